/*
 * Serves one canned HTTP reply per request on a loopback port the system picks, and records each
 * request it parses. The constructor starts listening at once. Each accepted socket is parented to
 * the server, and its readyRead feeds onReadable. That method collects bytes per socket until the
 * header block ends, stores the parsed Request, then answers, garbles or stays silent according to
 * the current Mode. respond() and setMode() only change what later requests get, and requests()
 * keeps them in arrival order.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A tiny HTTP server on 127.0.0.1 for tests: it answers every request with one canned
// response and remembers what it was asked. Runs on the test's thread (its event loop turns
// while the test waits on a signal).
class LocalHttpServer : public QObject
{
public:
    // One parsed request: the words of its request line, its header fields, and the header block
    // up to and including the blank line.
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray raw;
    };

    enum class Mode {
        answer,  // send the canned status and body
        garbage, // send bytes that are not HTTP and close
        silent,  // read the request and never answer
    };

    LocalHttpServer()
    {
        // Drains every pending connection per signal, since one newConnection can stand for
        // several sockets.
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Parenting to the server ties each socket's lifetime to it.
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
            }
        });
        // Port 0 lets the system choose a free port. If listening fails, isListening() reports
        // false and port() is 0.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString baseAddress() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

    // Switches back to answer mode, so a canned reply set after garbage or silent takes effect.
    void respond(int status, const QByteArray &body, const QByteArray &contentType = "application/json")
    {
        m_mode = Mode::answer;
        m_status = status;
        m_body = body;
        m_contentType = contentType;
    }
    void setMode(Mode mode) { m_mode = mode; }

    const QList<Request> &requests() const { return m_requests; }

private:
    void onReadable(QTcpSocket *socket)
    {
        // Bytes are kept per socket, so a request arriving in several reads is parsed only once
        // the blank line ends its headers.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        request.raw = buffer.left(end + 4);
        // Lines split on '\n' keep their '\r'; the trimmed() calls below strip it.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // A colon at position 0, or none at all, means there is no field name, so the line is
            // skipped.
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        m_requests.append(request);
        // Dropping the buffer means a later request on the same socket starts from empty.
        m_buffers.remove(socket);

        switch (m_mode) {
        case Mode::silent:
            return;
        case Mode::garbage:
            socket->write("this is not a web server\r\n\r\n");
            socket->disconnectFromHost();
            return;
        case Mode::answer:
            break;
        }
        QByteArray response = "HTTP/1.1 " + QByteArray::number(m_status) + " Canned\r\n";
        response += "Content-Type: " + m_contentType + "\r\n";
        response += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
        response += "Connection: close\r\n\r\n";
        response += m_body;
        socket->write(response);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QMap<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
    Mode m_mode = Mode::answer;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_contentType = "application/json";
};
