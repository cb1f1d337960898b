// What a Loader, a Repeater, an Instantiator or a view's delegate makes can be taken down half
// made: a screen is built between frames and the state moves on while it builds. A Qt Quick
// layout does not survive that (a half-destroyed layout asks its parent layout to lay out again,
// and the program crashes), so what they make has a plain item at its root (LayoutHolder) around
// any layout. These tests read the application's QML and find every object that one of them
// makes, following the application's own components (files and inline components) to their
// roots. They also find list views that build rows ahead of sight: such rows are made between
// frames, apart from the screen's own build, and were taken down half made when their row or
// their screen went. The Quick tests and the renders check the same on the objects they build
// (SceneObjects::buildFaults); these find it also where no test builds it.
#include "viewmodels/shell/ShellInfo.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// QML files by their type name ("CacheRow" for CacheRow.qml).
using Sources = QHash<QString, QString>;

const QSet<QString> layoutTypes{QStringLiteral("RowLayout"), QStringLiteral("ColumnLayout"), QStringLiteral("GridLayout"),
                                QStringLiteral("StackLayout")};
const QSet<QString> listTypes{QStringLiteral("ListView"), QStringLiteral("GridView")};
// Types whose default property is their delegate.
const QSet<QString> delegateContainers{QStringLiteral("Repeater"), QStringLiteral("Instantiator")};
// Properties that hold what a loader or a view makes.
const QSet<QString> madeProperties{QStringLiteral("delegate"), QStringLiteral("sourceComponent")};

// The source with its comments blanked out and, unless `keepStrings`, the text of its string
// literals too; line breaks and offsets stay those of the source.
QString blanked(const QString &source, bool keepStrings)
{
    QString out = source;
    const auto blank = [&out](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < out.size(); ++k) {
            if (out.at(k) != u'\n')
                out[k] = u' ';
        }
    };
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        const QChar next = i + 1 < source.size() ? source.at(i + 1) : QChar();
        if (c == u'/' && next == u'/') {
            qsizetype end = source.indexOf(u'\n', i);
            end = end < 0 ? source.size() : end;
            blank(i, end);
            i = end;
        } else if (c == u'/' && next == u'*') {
            qsizetype end = source.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? source.size() : end + 2;
            blank(i, end);
            i = end - 1;
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            qsizetype end = i + 1;
            while (end < source.size() && source.at(end) != c)
                end += source.at(end) == u'\\' ? 2 : 1;
            if (!keepStrings)
                blank(i + 1, end);
            i = end;
        }
    }
    return out;
}

// One object declaration: its type as written ("RowLayout", "Layouts.StackLayout",
// "DashboardHero.CleanHero"), the property it is assigned to ("" for a default-property child),
// the inline component it defines ("component Name: Type"), the object it is declared in (-1:
// the file's root, or only script between) and where its braces stand.
struct Declaration {
    QString type;
    QString property;
    QString component;
    int parent = -1;
    qsizetype open = 0;
    qsizetype close = 0;
};

struct File {
    QString code;        // comments and strings blanked
    QString withStrings; // comments blanked
    QList<Declaration> declarations;

    // What stands between the declaration's braces, what nested blocks hold blanked out.
    QString ownPart(const Declaration &declaration) const
    {
        QString own = code.mid(declaration.open + 1, declaration.close - declaration.open - 1);
        int depth = 0;
        for (QChar &c : own) {
            const bool nested = depth > 0 || c == u'{';
            depth += c == u'{' ? 1 : c == u'}' ? -1 : 0;
            if (nested && c != u'\n')
                c = u' ';
        }
        return own;
    }
};

// An object opens with its type and a brace, which may stand on a line of its own; the type may
// be assigned to a property (one declared there too), define an inline component, or be a value
// source ("Behavior on x").
File parse(const QString &source)
{
    static const QRegularExpression opening(QStringLiteral(
        R"((?:^|\n)\s*(?:component\s+(\w+)\s*:\s*)?(?:(?:(?:readonly|required|default)\s+)*property\s+[\w.<>]+\s+)?)"
        R"((?:([A-Za-z_][\w.]*)\s*:\s*)?([A-Z]\w*(?:\.[A-Z]\w*)*)(?:\s+on\s+[\w.]+)?\s*$)"));
    static const QString boundaries = QStringLiteral("{};[,");
    File file{blanked(source, false), blanked(source, true), {}};
    const QString &text = file.code;
    // The open braces: the index of the object each opened, or -1 for any other block.
    QList<int> open;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'}' && !open.isEmpty()) {
            if (const int closed = open.takeLast(); closed >= 0)
                file.declarations[closed].close = i;
            continue;
        }
        if (text.at(i) != u'{')
            continue;
        // The statement before the brace: back to the last brace, semicolon, list or list item.
        qsizetype start = i - 1;
        while (start >= 0 && !boundaries.contains(text.at(start)))
            --start;
        const QRegularExpressionMatch match = opening.match(text.mid(start + 1, i - start - 1));
        if (!match.hasMatch()) {
            open.append(-1);
            continue;
        }
        Declaration declaration{match.captured(3), match.captured(2), match.captured(1), open.isEmpty() ? -1 : open.last(), i, text.size()};
        open.append(int(file.declarations.size()));
        file.declarations.append(declaration);
    }
    return file;
}

using Files = QHash<QString, File>;

Files parsed(const Sources &sources)
{
    Files files;
    for (auto source = sources.cbegin(); source != sources.cend(); ++source)
        files.insert(source.key(), parse(source.value()));
    return files;
}

// Where an application type is defined: the root of its file, or an inline component of the
// file it is used in ("CleanHero") or named with its file ("DashboardHero.CleanHero"). Null for
// a Qt type.
const Declaration *definitionOf(const QString &type, const QString &usedIn, const Files &files, QString *definedIn)
{
    const QStringList parts = type.split(u'.');
    const auto inlineComponent = [&](const QString &fileName, const QString &name) -> const Declaration * {
        const auto file = files.constFind(fileName);
        if (file == files.cend())
            return nullptr;
        for (const Declaration &declaration : file->declarations) {
            if (declaration.component == name) {
                *definedIn = fileName;
                return &declaration;
            }
        }
        return nullptr;
    };
    if (parts.size() == 2)
        return inlineComponent(parts.at(0), parts.at(1));
    if (parts.size() != 1)
        return nullptr;
    if (const Declaration *declaration = inlineComponent(usedIn, type))
        return declaration;
    const auto file = files.constFind(type);
    if (file == files.cend())
        return nullptr;
    for (const Declaration &declaration : file->declarations) {
        if (declaration.parent == -1 && declaration.component.isEmpty()) {
            *definedIn = type;
            return &declaration;
        }
    }
    return nullptr;
}

// The Qt type at the root of a type used in `usedIn`: an application type followed to its root.
QString rootTypeOf(const QString &type, const QString &usedIn, const Files &files, int depth = 0)
{
    QString definedIn;
    const Declaration *definition = depth < 20 ? definitionOf(type, usedIn, files, &definedIn) : nullptr;
    return definition ? rootTypeOf(definition->type, definedIn, files, depth + 1) : type.section(u'.', -1);
}

// The files a loader's own `source:` bindings name ("Part" for "parts/Part.qml").
QStringList loadedSources(const File &file, const Declaration &loader)
{
    static const QRegularExpression binding(QStringLiteral(R"(\bsource\s*:)"));
    static const QRegularExpression literal(QStringLiteral(R"(["'`]([^"'`]*\.qml)["'`])"));
    QStringList loaded;
    const QString own = file.ownPart(loader);
    for (auto match = binding.globalMatch(own); match.hasNext();) {
        const qsizetype from = loader.open + 1 + match.next().capturedEnd();
        const qsizetype lineEnd = file.code.indexOf(u'\n', from);
        const QString value = file.withStrings.mid(from, (lineEnd < 0 ? file.code.size() : lineEnd) - from).section(u';', 0, 0);
        for (auto name = literal.globalMatch(value); name.hasNext();)
            loaded.append(QFileInfo(name.next().captured(1)).completeBaseName());
    }
    return loaded;
}

// Each place where something made later has a layout at its root: "File.qml: delegate
// RowLayout", with the root's type after the declared one where they differ.
QStringList layoutRoots(const Sources &sources, const QStringList &loadedFiles = {})
{
    const Files files = parsed(sources);
    QStringList found;
    const auto report = [&found, &files](const QString &file, const QString &what, const QString &type) {
        const QString root = rootTypeOf(type, file, files);
        if (layoutTypes.contains(root))
            found.append(QStringLiteral("%1.qml: %2 %3%4").arg(file, what, type, root == type ? QString() : QStringLiteral(" (%1)").arg(root)));
    };
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        for (const Declaration &declaration : file->declarations) {
            const Declaration *parent = declaration.parent >= 0 ? &file->declarations.at(declaration.parent) : nullptr;
            const QString parentRoot = parent ? rootTypeOf(parent->type, file.key(), files) : QString();
            if (madeProperties.contains(declaration.property))
                report(file.key(), declaration.property, declaration.type);
            else if (declaration.property.isEmpty() && parentRoot == QStringLiteral("Component"))
                report(file.key(), QStringLiteral("Component"), declaration.type);
            else if (declaration.property.isEmpty() && delegateContainers.contains(parentRoot))
                report(file.key(), parent->type + QStringLiteral(" delegate"), declaration.type);
            if (rootTypeOf(declaration.type, file.key(), files) == QStringLiteral("Loader")) {
                for (const QString &loaded : loadedSources(*file, declaration))
                    report(file.key(), QStringLiteral("source"), loaded);
            }
        }
    }
    for (const QString &file : loadedFiles)
        report(file, QStringLiteral("loaded by the window,"), file);
    found.sort();
    return found;
}

// Whether the declaration, or the type it is made of, says how far ahead it builds.
bool setsCacheBuffer(const Declaration &declaration, const QString &file, const Files &files, int depth = 0)
{
    static const QRegularExpression setting(QStringLiteral(R"(\bcacheBuffer\s*:)"));
    if (files.value(file).ownPart(declaration).contains(setting))
        return true;
    QString definedIn;
    const Declaration *definition = depth < 20 ? definitionOf(declaration.type, file, files, &definedIn) : nullptr;
    return definition && setsCacheBuffer(*definition, definedIn, files, depth + 1);
}

// Each list view that builds rows ahead of sight: "File.qml: ListView" for one that leaves
// Qt's default, "File.qml: cacheBuffer: 320" for each value other than 0 set anywhere (where
// the list is declared, where it is used, in a script or a state). Those rows are made between
// frames, apart from anything that would stop them when their row or their screen goes.
QStringList listsBuildingAhead(const Sources &sources)
{
    static const QRegularExpression setting(QStringLiteral(R"(\bcacheBuffer\s*(:|=(?!=))\s*([^;}\n]*))"));
    const Files files = parsed(sources);
    QStringList found;
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        for (auto match = setting.globalMatch(file->code); match.hasNext();) {
            const QRegularExpressionMatch next = match.next();
            if (next.captured(2).trimmed() != QStringLiteral("0"))
                found.append(QStringLiteral("%1.qml: cacheBuffer%2 %3")
                                 .arg(file.key(), next.captured(1) == QLatin1String(":") ? QStringLiteral(":") : QStringLiteral(" ="),
                                      next.captured(2).trimmed()));
        }
        for (const Declaration &declaration : file->declarations) {
            if (listTypes.contains(rootTypeOf(declaration.type, file.key(), files)) && !setsCacheBuffer(declaration, file.key(), files))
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

std::string testName(const char *name)
{
    return QString::fromLatin1(name).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_")).toStdString();
}

const Shape layoutShapes[] = {
    {"a repeater's delegate",
     {{"List", "Item {\n    Repeater {\n        model: 2\n        delegate: RowLayout { Text {} }\n    }\n}\n"}},
     {},
     {"List.qml: delegate RowLayout"}},
    {"a repeater's default child",
     {{"List", "Item {\n    Repeater {\n        model: [1, 2]\n        ColumnLayout {\n            spacing: 2\n        }\n    }\n}\n"}},
     {},
     {"List.qml: Repeater delegate ColumnLayout"}},
    {"braces on the next line",
     {{"List", "Item\n{\n    Repeater\n    {\n        delegate: RowLayout\n        {\n        }\n    }\n    Component\n    {\n        id: c\n"
               "        ColumnLayout\n        {\n        }\n    }\n}\n"}},
     {},
     {"List.qml: Component ColumnLayout", "List.qml: delegate RowLayout"}},
    {"a view's delegate that is an application component",
     {{"Card", "import QtQuick.Layouts\n// A card.\nColumnLayout {\n    id: card\n    RowLayout {}\n}\n"},
      {"List", "Item {\n    ListView {\n        model: 3\n        delegate: Card {\n            width: 10\n        }\n    }\n}\n"}},
     {},
     {"List.qml: delegate Card (ColumnLayout)"}},
    {"an inline component",
     {{"Hero", "Item {\n    Loader { sourceComponent: clean }\n    Component { id: clean; CleanHero { spacing: 4 } }\n"
               "    component CleanHero: RowLayout {\n        Text {}\n    }\n    component Plain: Item {}\n"
               "    Loader { sourceComponent: Plain {} }\n}\n"},
      {"List", "Repeater {\n    delegate: Hero.CleanHero {}\n}\n"}},
     {},
     {"Hero.qml: Component CleanHero (RowLayout)", "List.qml: delegate Hero.CleanHero (RowLayout)"}},
    {"a loader's component",
     {{"Screen", "Item {\n    Loader { sourceComponent: part }\n    Component {\n        id: part\n        GridLayout { columns: 2 }\n    }\n"
                 "    Loader { sourceComponent: Layouts.StackLayout {} }\n}\n"}},
     {},
     {"Screen.qml: Component GridLayout", "Screen.qml: sourceComponent Layouts.StackLayout (StackLayout)"}},
    {"a loader's source file",
     {{"Part", "RowLayout {}\n"},
      {"Plain", "Item {}\n"},
      {"Holder", "Loader {}\n"},
      {"Screen", "Item {\n    Loader { source: \"Part.qml\" }\n    Loader {\n        active: true\n        source: wide ? Qt.resolvedUrl(\"parts/Part.qml\") : \"Plain.qml\"\n    }\n"
                 "    Holder { source: 'Plain.qml' }\n    Holder { source: 'Part.qml'; active: true }\n}\n"}},
     {},
     {"Screen.qml: source Part (RowLayout)", "Screen.qml: source Part (RowLayout)", "Screen.qml: source Part (RowLayout)"}},
    {"an instantiator's component",
     {{"Entries", "Instantiator {\n    property int leading: 0\n}\n"},
      {"Menu", "Item {\n    Entries {\n        model: 2\n        RowLayout {}\n    }\n}\n"}},
     {},
     {"Menu.qml: Entries delegate RowLayout"}},
    {"a screen the window loads", {{"Screen", "ColumnLayout {\n}\n"}}, {"Screen"}, {"Screen.qml: loaded by the window, Screen (ColumnLayout)"}},
    {"a layout inside a plain root",
     {{"LayoutHolder", "Item {\n    implicitWidth: 1\n}\n"},
      {"List", "Item {\n    Repeater {\n        delegate: LayoutHolder {\n            RowLayout { anchors.fill: parent }\n        }\n    }\n"
               "    Component { id: c; Item { ColumnLayout {} } }\n    RowLayout { Repeater { Item {} } }\n"
               "    function f() { if (x) { return { a: 1 } } }\n    // delegate: RowLayout {\n    property string s: \"delegate: RowLayout {\"\n"
               "    Behavior on opacity { NumberAnimation {} }\n    property Component c: Component { Item {} }\n}\n"}},
     {},
     {}},
};

class LayoutRootShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(LayoutRootShapes, AreFoundWhereALoaderOrARepeaterMakesThem)
{
    EXPECT_EQ(layoutRoots(GetParam().sources, GetParam().loaded), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutRootShapes, ::testing::ValuesIn(layoutShapes),
                         [](const ::testing::TestParamInfo<Shape> &info) { return testName(info.param.name); });

const Shape listShapes[] = {
    {"lists declared",
     {{"Ahead", "Item {\n    ListView {\n        model: 3\n        delegate: Item { property int cacheBuffer: 0 }\n    }\n"
                "    GridView { cacheBuffer: 0 }\n    GridView\n    {\n        cacheBuffer: 320\n    }\n}\n"}},
     {},
     {"Ahead.qml: ListView", "Ahead.qml: cacheBuffer: 320"}},
    {"a list used with a setting of its own",
     {{"Rows", "ListView {\n    cacheBuffer: 0 // only in sight\n    delegate: Item {}\n}\n"},
      {"Screen", "Item {\n    Rows { model: 2 }\n    Rows { cacheBuffer: 400 }\n    Rows\n    {\n        id: rows; cacheBuffer: rows.height\n    }\n}\n"}},
     {},
     {"Screen.qml: cacheBuffer: 400", "Screen.qml: cacheBuffer: rows.height"}},
    {"a list of an inline component",
     {{"Screen", "Item {\n    component Rows: ListView { model: 2 }\n    Rows {}\n    component Held: ListView { cacheBuffer: 0 }\n    Held {}\n}\n"}},
     {},
     {"Screen.qml: ListView", "Screen.qml: Rows"}},
    {"a setting in a script or a state",
     {{"Screen", "Item {\n    ListView { id: list; cacheBuffer: 0 }\n    Component.onCompleted: list.cacheBuffer = 400\n"
                 "    function check() { return list.cacheBuffer === 0 }\n"
                 "    states: State { PropertyChanges { target: list; cacheBuffer: 200 } }\n}\n"}},
     {},
     {"Screen.qml: cacheBuffer = 400", "Screen.qml: cacheBuffer: 200"}},
};

class ListShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(ListShapes, AreFoundUnlessTheyBuildOnlyInSight) { EXPECT_EQ(listsBuildingAhead(GetParam().sources), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Shapes, ListShapes, ::testing::ValuesIn(listShapes),
                         [](const ::testing::TestParamInfo<Shape> &info) { return testName(info.param.name); });

TEST(QmlListsBuildingAhead, NoListOfTheApplicationBuildsRowsAhead)
{
    const QStringList found = listsBuildingAhead(applicationSources());
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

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
