#pragma once

#include "core/engines/SpaceLensEngine.h"
#include "core/models/SpaceLensNode.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <cmath>
#include <random>

// Disk-explorer trees for tests, benchmarks and rendered fixtures, built in memory: nothing on
// disk is read. Children are sorted largest first and coloured by position, as a scan leaves
// them. Header-only so that the benchmarks can use it without the test framework.
namespace SpaceLensTrees {

inline SpaceLensNode item(const QString &name, qint64 size, bool isDirectory, QList<SpaceLensNode> children = {})
{
    SpaceLensNode node;
    node.id = QUuid::createUuid();
    node.name = name;
    node.path = QStringLiteral("/") + name;
    node.size = size;
    node.isDirectory = isDirectory;
    static const SpaceLensEngine colourer;
    colourer.sortAndColour(children);
    for (SpaceLensNode &child : children) {
        child.parentPath = node.path;
        child.path = node.path + QStringLiteral("/") + child.name;
        for (SpaceLensNode &grandchild : child.children) {
            grandchild.parentPath = child.path;
            grandchild.path = child.path + QStringLiteral("/") + grandchild.name;
        }
    }
    node.children = children;
    node.color = QStringLiteral("blue");
    return node;
}

inline SpaceLensNode file(const QString &name, qint64 size) { return item(name, size, false); }

inline SpaceLensNode folder(const QString &name, qint64 size, QList<SpaceLensNode> children = {})
{
    return item(name, size, true, std::move(children));
}

// A folder of `childCount` folders with `grandchildrenEach` files each, sizes spread over three
// orders of magnitude by a fixed seed; the folder and its children are as large as their contents.
inline SpaceLensNode wide(const QString &name, int childCount, int grandchildrenEach, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> exponent(3.0, 6.0);
    QList<SpaceLensNode> children;
    qint64 total = 0;
    for (int k = 0; k < childCount; ++k) {
        QList<SpaceLensNode> files;
        qint64 childSize = 0;
        for (int g = 0; g < grandchildrenEach; ++g) {
            const qint64 size = qint64(std::pow(10.0, exponent(random)));
            files.append(file(QStringLiteral("file-%1-%2.bin").arg(k).arg(g), size));
            childSize += size;
        }
        children.append(folder(QStringLiteral("folder-%1").arg(k), childSize, files));
        total += childSize;
    }
    return folder(name, total, children);
}

} // namespace SpaceLensTrees
