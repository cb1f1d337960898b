#include "app/StartupFeedback.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstring>
#include <memory>

namespace StartupFeedback {
namespace {

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window)
{
    const std::unique_ptr<xcb_query_tree_reply_t, FreeReply> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    return tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
}

// A message of the startup-notification protocol goes to the root window in pieces of 20 bytes,
// its terminating NUL included: the first of type _NET_STARTUP_INFO_BEGIN, the rest
// _NET_STARTUP_INFO, each naming the sender's window so that receivers can put them together.
void sendStartupMessage(xcb_connection_t *connection, xcb_window_t root, xcb_window_t sender, const QByteArray &message)
{
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE)
        return;
    const qsizetype length = message.size() + 1;
    for (qsizetype sent = 0; sent < length; sent += 20) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = sent == 0 ? begin : more;
        std::memcpy(event.data.data8, message.constData() + sent, size_t(std::min<qsizetype>(20, length - sent)));
        xcb_send_event(connection, false, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
    }
}

void raiseOnX11(QWindow *window, xcb_connection_t *connection, const QByteArray &startupId)
{
    const auto id = xcb_window_t(window->winId());
    const xcb_window_t root = rootOf(connection, id);
    // Window managers that keep focus from windows nobody asked for read the launch's time from
    // the id on the window (as on a window that a launch maps).
    const xcb_atom_t startupIdAtom = atom(connection, "_NET_STARTUP_ID");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    if (startupIdAtom != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, startupIdAtom, utf8, 8, uint32_t(startupId.size()),
                            startupId.constData());
    window->requestActivate();
    if (root != XCB_WINDOW_NONE)
        sendStartupMessage(connection, root, id, removeMessage(startupId));
    xcb_flush(connection);
}

} // namespace

QByteArray removeMessage(const QByteArray &startupId)
{
    // A value with a space, a quote or a backslash is quoted, with those two escaped.
    QByteArray value = startupId;
    if (value.contains(' ') || value.contains('"') || value.contains('\\')) {
        value.replace('\\', "\\\\");
        value.replace('"', "\\\"");
        value = '"' + value + '"';
    }
    return QByteArrayLiteral("remove: ID=") + value;
}

void raiseFor(QWindow *window, const SingleInstance::StartupIdentity &launch)
{
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Qt's Wayland windows activate with the token in the environment, once. Launchers that
        // set only the startup id there give it the token's value.
        const QByteArray token = launch.activationToken.isEmpty() ? launch.startupId : launch.activationToken;
        if (!token.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", token);
        window->requestActivate();
        return;
    }
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && !launch.startupId.isEmpty()) {
        raiseOnX11(window, x11->connection(), launch.startupId);
        return;
    }
    window->requestActivate();
}

} // namespace StartupFeedback
