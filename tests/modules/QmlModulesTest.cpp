// Every QML module the application imports must be installed: a missing one is only reported
// when the file that imports it loads, and Qt's own dialogs load their implementation (with its
// imports) only when they open. These tests compile every QML file of the application and open
// every dialog it can show, in a real engine, and fail on any import that does not resolve.
#include "tests/shots/fixtures/ShellStateFixture.h"
#include "tests/shots/fixtures/SpaceLensFixture.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMetaMethod>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(TallowbrackenPlugin)
Q_IMPORT_QML_PLUGIN(Tallowbracken_ViewModelsPlugin)

namespace {

const QString moduleFolder = QStringLiteral(":/qt/qml/Tallowbracken");

// Collects what the engine and Qt's dialogs print while it is installed.
class MessageCapture
{
public:
    MessageCapture()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList missingModules() const
    {
        QMutexLocker lock(&m_mutex);
        return m_messages.filter(QRegularExpression(QStringLiteral("module \"[^\"]+\" is not installed")));
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_current) {
            QMutexLocker lock(&s_current->m_mutex);
            s_current->m_messages.append(message);
        }
        if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, message);
    }

    static inline MessageCapture *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_messages;
};

QStringList applicationQmlFiles()
{
    QStringList files;
    QDirIterator it(moduleFolder, {QStringLiteral("*.qml")}, QDir::Files);
    while (it.hasNext())
        files.append(it.next().mid(moduleFolder.size() + 1));
    files.sort();
    return files;
}

QString sourceOf(const QString &file)
{
    QFile source(moduleFolder + QLatin1Char('/') + file);
    return source.open(QIODevice::ReadOnly) ? QString::fromUtf8(source.readAll()) : QString();
}

class QmlModules : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // As the application does before its first engine.
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        ShellStateFixture::registerType();
        SpaceLensFixture::registerType();
    }

    void SetUp() override
    {
        // A dialog lists its current folder, which starts as the working folder.
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(home.path());
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    void TearDown() override { QDir::setCurrent(m_previousFolder); }

    TempHome home;
    MessageCapture messages;
    QQmlEngine engine;

private:
    QString m_previousFolder;
};

TEST_F(QmlModules, EveryApplicationFileLoads)
{
    const QStringList files = applicationQmlFiles();
    ASSERT_TRUE(files.contains(QStringLiteral("Main.qml"))) << "the application's QML files are compiled in";
    for (const QString &file : files) {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Tallowbracken/") + file));
        EXPECT_TRUE(component.isReady()) << file.toStdString() << ": " << component.errorString().toStdString();
    }
    EXPECT_EQ(messages.missingModules(), QStringList());
}

// A window holding the view that declares a dialog, and the control of that view which opens it.
struct DialogHost
{
    const char *declaredIn;
    const char *hostBody;
    const char *opener;
};

void PrintTo(const DialogHost &host, std::ostream *os) { *os << host.declaredIn; }

const DialogHost dialogHosts[] = {
    {"SpaceLensView.qml",
     "SpaceLensFixture { id: fixture }\n"
     "SpaceLensView { anchors.fill: parent; Component.onCompleted: { fixture.useSampleLocations(viewModel); "
     "fixture.holdScans(viewModel) } }\n",
     "chooseFolder"},
};

class ApplicationDialog : public QmlModules, public ::testing::WithParamInterface<DialogHost> {};

bool inherits(const QObject *object, const char *className)
{
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), className) == 0)
            return true;
    }
    return false;
}

// Presses a button or picks a menu entry the way a click does: through the signal its handler
// listens to.
bool activate(QObject *control)
{
    for (const char *signal : {"clicked()", "triggered()"}) {
        if (control->metaObject()->indexOfSignal(signal) >= 0)
            return QMetaObject::invokeMethod(control, QByteArray(signal).chopped(2).constData());
    }
    return false;
}

TEST_P(ApplicationDialog, OpensWithItsImplementation)
{
    const DialogHost host = GetParam();
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\nimport Tallowbracken\nimport Tallowbracken.Fixtures\n"
                                 "Window {\nwidth: 1100\nheight: 720\nvisible: true\n")
                          + host.hostBody + "}\n",
                      QUrl(QStringLiteral("qrc:/dialog-host.qml")));
    std::unique_ptr<QObject> window(component.create());
    ASSERT_TRUE(window) << component.errorString().toStdString();

    QObject *opener = window->findChild<QObject *>(QString::fromLatin1(host.opener));
    ASSERT_TRUE(opener) << "no control named " << host.opener;
    QList<QObject *> dialogs;
    for (QObject *object : window->findChildren<QObject *>()) {
        if (inherits(object, "QQuickAbstractDialog"))
            dialogs.append(object);
    }
    ASSERT_EQ(dialogs.size(), 1) << "one dialog in the view of " << host.declaredIn;
    ASSERT_FALSE(dialogs.first()->property("visible").toBool());

    ASSERT_TRUE(activate(opener));
    EXPECT_EQ(messages.missingModules(), QStringList());
    EXPECT_TRUE(dialogs.first()->property("visible").toBool()) << "the dialog opens";
    QMetaObject::invokeMethod(dialogs.first(), "close");
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, ApplicationDialog, ::testing::ValuesIn(dialogHosts),
                         [](const ::testing::TestParamInfo<DialogHost> &info) {
                             return QString::fromLatin1(info.param.declaredIn).section(QLatin1Char('.'), 0, 0).toStdString();
                         });

// A file that starts using Qt's dialogs joins the table above, so that its dialog is opened too.
TEST(QmlDialogs, EveryFileWithADialogIsOpenedAbove)
{
    QStringList declaring;
    for (const QString &file : applicationQmlFiles()) {
        if (sourceOf(file).contains(QRegularExpression(QStringLiteral("^import QtQuick\\.Dialogs\\b"),
                                                       QRegularExpression::MultilineOption)))
            declaring.append(file);
    }
    QStringList opened;
    for (const DialogHost &host : dialogHosts)
        opened.append(QString::fromLatin1(host.declaredIn));
    opened.sort();
    EXPECT_EQ(declaring, opened);
}

} // namespace
