// What a Loader, a Repeater, an Instantiator or a view's delegate makes can be taken down half
// made: a screen is built between frames and the state moves on while it builds. A Qt Quick
// layout does not survive that (a half-destroyed layout asks its parent layout to lay out again,
// and the program crashes), so what they make has a plain item at its root (LayoutHolder) around
// any layout. These tests read the application's QML and find every object that one of them
// makes, following the application's own components to their roots. They also find list views
// that build rows ahead of sight: such rows are made between frames, apart from the screen's own
// build, and were taken down half made when their row or their screen went.
#include "viewmodels/shell/ShellInfo.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

namespace {

// QML files by their type name ("CacheRow" for CacheRow.qml).
using Sources = QHash<QString, QString>;

const QSet<QString> layoutTypes{QStringLiteral("RowLayout"), QStringLiteral("ColumnLayout"), QStringLiteral("GridLayout"),
                                QStringLiteral("StackLayout")};
// Types whose default property is their delegate.
const QSet<QString> delegateContainers{QStringLiteral("Repeater"), QStringLiteral("Instantiator")};
// Properties that hold what a loader or a view makes.
const QSet<QString> madeProperties{QStringLiteral("delegate"), QStringLiteral("sourceComponent")};

// The source without comments, and with the text of every string literal blanked.
QString withoutCommentsAndStrings(const QString &source)
{
    QString out;
    out.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        const QChar next = i + 1 < source.size() ? source.at(i + 1) : QChar();
        if (c == u'/' && next == u'/') {
            while (i < source.size() && source.at(i) != u'\n')
                ++i;
            out.append(u'\n');
        } else if (c == u'/' && next == u'*') {
            i += 2;
            while (i + 1 < source.size() && !(source.at(i) == u'*' && source.at(i + 1) == u'/'))
                ++i;
            ++i;
            out.append(u' ');
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            out.append(c);
            for (++i; i < source.size() && source.at(i) != c; ++i) {
                if (source.at(i) == u'\\')
                    ++i;
            }
            out.append(c);
        } else {
            out.append(c);
        }
    }
    return out;
}

// One object declaration: its type, the property it is assigned to ("" for a default-property
// child), and the object it is declared in (-1: the file's root or a JavaScript block between).
struct Declaration {
    QString type;
    QString property;
    int parent = -1;
    bool inlineComponent = false;
    QString body; // between its braces, comments and strings left out
};

QList<Declaration> declarationsOf(const QString &source)
{
    static const QRegularExpression opening(QStringLiteral(
        R"((?:\b(component)\s+)?(?:\b([a-z_][\w.]*)\s*:\s*)?\b([A-Z]\w*(?:\.[A-Z]\w*)*)\s*\{$)"));
    const QString text = withoutCommentsAndStrings(source);
    QList<Declaration> found;
    // The open braces: the index of the object each opened, or -1 for any other block.
    QList<int> open;
    QList<qsizetype> openedAt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'}') {
            if (!open.isEmpty()) {
                if (open.last() >= 0)
                    found[open.last()].body = text.mid(openedAt.last() + 1, i - openedAt.last() - 1);
                open.removeLast();
                openedAt.removeLast();
            }
            continue;
        }
        if (text.at(i) != u'{')
            continue;
        // What stands before the brace on its line.
        const qsizetype lineStart = text.lastIndexOf(u'\n', i) + 1;
        const QString before = text.mid(lineStart, i - lineStart + 1).trimmed();
        const QRegularExpressionMatch match = opening.match(before.section(u';', -1).trimmed());
        openedAt.append(i);
        if (!match.hasMatch()) {
            open.append(-1);
            continue;
        }
        Declaration declaration;
        declaration.inlineComponent = !match.captured(1).isEmpty();
        declaration.property = declaration.inlineComponent ? QString() : match.captured(2);
        declaration.type = match.captured(3).section(u'.', -1);
        declaration.parent = open.isEmpty() ? -1 : open.last();
        open.append(int(found.size()));
        found.append(declaration);
    }
    return found;
}

// The type at the root of a component: a Qt type as it stands, an application file's type
// followed to the root of that file.
QString rootTypeOf(const QString &type, const Sources &sources, int depth = 0)
{
    if (depth > 20 || !sources.contains(type))
        return type;
    const QList<Declaration> declarations = declarationsOf(sources.value(type));
    for (const Declaration &declaration : declarations) {
        if (declaration.parent == -1 && !declaration.inlineComponent)
            return rootTypeOf(declaration.type, sources, depth + 1);
    }
    return type;
}

// Each place where something made later has a layout at its root: "File.qml: delegate
// RowLayout", with the root's type after the declared one where they differ.
QStringList layoutRoots(const Sources &sources, const QStringList &loadedFiles = {})
{
    QStringList found;
    for (auto file = sources.cbegin(); file != sources.cend(); ++file) {
        const QList<Declaration> declarations = declarationsOf(file.value());
        for (const Declaration &declaration : declarations) {
            const QString parentType = declaration.parent >= 0 ? declarations.at(declaration.parent).type : QString();
            QString what;
            if (madeProperties.contains(declaration.property))
                what = declaration.property;
            else if (declaration.property.isEmpty() && parentType == QStringLiteral("Component"))
                what = QStringLiteral("Component");
            else if (declaration.property.isEmpty() && delegateContainers.contains(rootTypeOf(parentType, sources)))
                what = parentType + QStringLiteral(" delegate");
            if (what.isEmpty())
                continue;
            const QString root = rootTypeOf(declaration.type, sources);
            if (layoutTypes.contains(root))
                found.append(QStringLiteral("%1.qml: %2 %3%4").arg(file.key(), what, declaration.type,
                                                                    root == declaration.type ? QString() : QStringLiteral(" (%1)").arg(root)));
        }
    }
    for (const QString &file : loadedFiles) {
        const QString root = rootTypeOf(file, sources);
        if (layoutTypes.contains(root))
            found.append(QStringLiteral("%1.qml: loaded by the window, %2").arg(file, root));
    }
    found.sort();
    return found;
}

// The body's own lines: what nested objects and blocks hold is left out.
QString ownPart(const QString &body)
{
    QString own;
    int depth = 0;
    for (const QChar c : body) {
        if (c == u'{')
            ++depth;
        else if (c == u'}')
            --depth;
        else if (depth == 0)
            own.append(c);
    }
    return own;
}

// Each list view that builds rows ahead of sight: "File.qml: ListView". Those rows are made
// between frames, apart from anything that would stop them when their row or their screen goes.
QStringList listsBuildingAhead(const Sources &sources)
{
    static const QRegularExpression inSightOnly(QStringLiteral(R"(\bcacheBuffer\s*:\s*0\b)"));
    QStringList found;
    for (auto file = sources.cbegin(); file != sources.cend(); ++file) {
        for (const Declaration &declaration : declarationsOf(file.value())) {
            const QString root = rootTypeOf(declaration.type, sources);
            if ((root == QStringLiteral("ListView") || root == QStringLiteral("GridView")) && root == declaration.type
                && !ownPart(declaration.body).contains(inSightOnly))
                found.append(QStringLiteral("%1.qml: %2").arg(file.key(), declaration.type));
        }
    }
    found.sort();
    return found;
}

Sources applicationSources()
{
    Sources sources;
    QDirIterator it(QStringLiteral(":/qt/qml/Tallowbracken"), {QStringLiteral("*.qml")}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            sources.insert(QFileInfo(file.fileName()).completeBaseName(), QString::fromUtf8(file.readAll()));
    }
    return sources;
}

// The files the window loads as its destinations' screens.
QStringList screenFiles()
{
    ShellInfo info;
    QStringList files;
    for (int category = 0; category < 32; ++category) {
        const QString file = QFileInfo(info.screenUrl(category).path()).completeBaseName();
        if (!file.isEmpty() && !files.contains(file))
            files.append(file);
    }
    return files;
}

struct Shape {
    const char *name;
    Sources sources;
    QStringList loaded;
    QStringList expected;
};

void PrintTo(const Shape &shape, std::ostream *os) { *os << shape.name; }

const Shape shapes[] = {
    {"a repeater's delegate",
     {{"List", "Item {\n    Repeater {\n        model: 2\n        delegate: RowLayout { Text {} }\n    }\n}\n"}},
     {},
     {"List.qml: delegate RowLayout"}},
    {"a repeater's default child",
     {{"List", "Item {\n    Repeater {\n        model: [1, 2]\n        ColumnLayout {\n            spacing: 2\n        }\n    }\n}\n"}},
     {},
     {"List.qml: Repeater delegate ColumnLayout"}},
    {"a view's delegate that is an application component",
     {{"Card", "import QtQuick.Layouts\n// A card.\nColumnLayout {\n    id: card\n    RowLayout {}\n}\n"},
      {"List", "Item {\n    ListView {\n        model: 3\n        delegate: Card {\n            width: 10\n        }\n    }\n}\n"}},
     {},
     {"List.qml: delegate Card (ColumnLayout)"}},
    {"a loader's component",
     {{"Screen", "Item {\n    Loader { sourceComponent: part }\n    Component {\n        id: part\n        GridLayout { columns: 2 }\n    }\n"
                 "    Loader { sourceComponent: Layouts.StackLayout {} }\n}\n"}},
     {},
     {"Screen.qml: Component GridLayout", "Screen.qml: sourceComponent StackLayout"}},
    {"an instantiator's component",
     {{"Entries", "Instantiator {\n    property int leading: 0\n}\n"},
      {"Menu", "Item {\n    Entries {\n        model: 2\n        RowLayout {}\n    }\n}\n"}},
     {},
     {"Menu.qml: Entries delegate RowLayout"}},
    {"a screen the window loads", {{"Screen", "ColumnLayout {\n}\n"}}, {"Screen"}, {"Screen.qml: loaded by the window, ColumnLayout"}},
    {"a layout inside a plain root",
     {{"LayoutHolder", "Item {\n    implicitWidth: 1\n}\n"},
      {"List", "Item {\n    Repeater {\n        delegate: LayoutHolder {\n            RowLayout { anchors.fill: parent }\n        }\n    }\n"
               "    Component { id: c; Item { ColumnLayout {} } }\n    RowLayout { Repeater { Item {} } }\n"
               "    function f() { if (x) { return { a: 1 } } }\n    // delegate: RowLayout {\n    property string s: \"delegate: RowLayout {\"\n}\n"}},
     {},
     {}},
};

TEST(QmlListsBuildingAhead, AreFoundUnlessTheyBuildOnlyInSight)
{
    const Sources sources{
        {"Rows", "ListView {\n    cacheBuffer: 0 // only in sight\n    delegate: Item {}\n}\n"},
        {"Ahead", "Item {\n    ListView {\n        model: 3\n        delegate: Item { property int cacheBuffer: 0 }\n    }\n"
                  "    Rows { model: 2 }\n    GridView { cacheBuffer: 0 }\n    GridView { cacheBuffer: 320 }\n}\n"}};
    EXPECT_EQ(listsBuildingAhead(sources), (QStringList{"Ahead.qml: GridView", "Ahead.qml: ListView"}));
}

TEST(QmlListsBuildingAhead, NoListOfTheApplicationBuildsRowsAhead)
{
    const QStringList found = listsBuildingAhead(applicationSources());
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

class LayoutRootShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(LayoutRootShapes, AreFoundWhereALoaderOrARepeaterMakesThem)
{
    EXPECT_EQ(layoutRoots(GetParam().sources, GetParam().loaded), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutRootShapes, ::testing::ValuesIn(shapes), [](const ::testing::TestParamInfo<Shape> &info) {
    return QString::fromLatin1(info.param.name).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_")).toStdString();
});

TEST(QmlLayoutRoots, NothingTheApplicationMakesLaterHasALayoutAtItsRoot)
{
    const Sources sources = applicationSources();
    ASSERT_TRUE(sources.contains(QStringLiteral("Main"))) << "the application's QML files are compiled in";
    ASSERT_TRUE(sources.contains(QStringLiteral("LayoutHolder")));
    const QStringList screens = screenFiles();
    ASSERT_FALSE(screens.isEmpty());
    for (const QString &screen : screens)
        EXPECT_TRUE(sources.contains(screen)) << screen.toStdString();
    const QStringList found = layoutRoots(sources, screens);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

} // namespace
