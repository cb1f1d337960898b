#include "viewmodels/spacelens/SunburstChart.h"

#include "viewmodels/spacelens/SpaceLensPresentation.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTransformNode>
#include <QStyleHints>
#include <optional>
#include <utility>

namespace {

std::optional<SpaceLensNode> nodeFrom(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<SpaceLensNode>())
        return std::nullopt;
    return value.value<SpaceLensNode>();
}

QString idOf(const QVariant &value)
{
    const auto node = nodeFrom(value);
    return node ? node->idText() : QString();
}

QVariant nodeOrNull(const SpaceLensNode *node)
{
    return node ? QVariant::fromValue(*node) : QVariant::fromValue(nullptr);
}

void collectColorNames(const SpaceLensNode &node, QStringList &names)
{
    for (const SpaceLensNode &child : node.children) {
        if (!names.contains(child.color))
            names.append(child.color);
        for (const SpaceLensNode &grandchild : child.children) {
            if (!names.contains(grandchild.color))
                names.append(grandchild.color);
        }
    }
}

} // namespace

SunburstChart::SunburstChart(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    m_clickTimer.setSingleShot(true);
    connect(&m_clickTimer, &QTimer::timeout, this, [this] { clickAt(m_pressPosition); });
}

QVariant SunburstChart::nodeValue() const { return QVariant::fromValue(node()); }

void SunburstChart::setNodeValue(const QVariant &node) { setNode(nodeFrom(node).value_or(SpaceLensNode{})); }

void SunburstChart::setNode(const SpaceLensNode &node)
{
    // A slice of another folder is pointed at once the pointer moves.
    m_pointedId.clear();
    m_painter.setLayout(Sunburst::Layout(node));
    QStringList names;
    collectColorNames(node, names);
    m_colorNames = names;
    m_layersDirty = true;
    update();
    emit nodeChanged();
    emit centreChanged();
}

void SunburstChart::setHoveredNode(const QVariant &node)
{
    if (nodeFrom(node) == nodeFrom(m_hovered))
        return;
    const QString previous = focusId();
    m_hovered = node;
    emit hoveredNodeChanged();
    focusMayHaveChanged(previous);
}

void SunburstChart::setSelectedNode(const QVariant &node)
{
    if (nodeFrom(node) == nodeFrom(m_selected))
        return;
    const QString previous = focusId();
    m_selected = node;
    emit selectedNodeChanged();
    focusMayHaveChanged(previous);
}

QVariant SunburstChart::focusNode() const
{
    if (nodeFrom(m_hovered))
        return m_hovered;
    if (nodeFrom(m_selected))
        return m_selected;
    return QVariant::fromValue(nullptr);
}

QString SunburstChart::focusId() const { return idOf(focusNode()); }

void SunburstChart::focusMayHaveChanged(const QString &previousFocusId)
{
    const auto focus = nodeFrom(focusNode());
    if (focus ? focus->idText() != previousFocusId : !previousFocusId.isEmpty()) {
        m_focus = focus ? std::optional<QUuid>(focus->id) : std::nullopt;
        m_overlayDirty = true;
        update();
        emit focusChanged();
    }
    emit centreChanged();
}

QVariantMap SunburstChart::centre() const
{
    const auto focus = nodeFrom(focusNode());
    const SpaceLensPresentation::CentreLabel label =
        SpaceLensPresentation::centreLabel(node(), focus ? &*focus : nullptr);
    return {
        {QStringLiteral("hasFocus"), label.hasFocus},
        {QStringLiteral("key"), label.key},
        {QStringLiteral("symbol"), label.symbol},
        {QStringLiteral("name"), label.name},
        {QStringLiteral("colorName"), label.colorName},
        {QStringLiteral("sizeText"), label.sizeText},
        {QStringLiteral("shareText"), label.shareText},
        {QStringLiteral("countText"), label.countText},
        {QStringLiteral("isDirectory"), label.isDirectory},
    };
}

void SunburstChart::setColors(const QVariantList &colors)
{
    if (colors == m_colors)
        return;
    m_colors = colors;
    QHash<QString, QColor> table;
    for (qsizetype i = 0; i < m_colorNames.size() && i < colors.size(); ++i)
        table.insert(m_colorNames.at(i), colors.at(i).value<QColor>());
    m_painter.setColors(table);
    m_layersDirty = true;
    update();
    emit colorsChanged();
}

QVariant SunburstChart::nodeAt(qreal x, qreal y) const
{
    const auto &layout = m_painter.layout();
    return nodeOrNull(layout.nodeAt(layout.hitTest(QPointF(x, y), Sunburst::Radii::forSize(size()))));
}

namespace {

// The chart's layers: at rest, all dimmed, and the focus's overlay; unused ones have no area.
// The dimmed layer and the overlay join the tree on the first hover, under a node that is already
// drawn. The software renderer places a node that joins later by the state it keeps for its
// parent, and it keeps state only for transform, clip, opacity and drawing nodes: under a plain
// node the layer would go to the window's origin instead of the item's. A transform node (with
// no transform of its own) gives the layers a parent it knows.
struct ChartNode : QSGTransformNode {
    QSGImageNode *resting = nullptr;
    QSGImageNode *dimmed = nullptr;
    QSGImageNode *overlay = nullptr;
};

void replaceImage(QQuickWindow *window, QSGImageNode *node, const QImage &image)
{
    // Some versions of the node delete the texture they own on replacement and some do not.
    QSGTexture *previous = node->texture();
    node->setOwnsTexture(false);
    node->setTexture(window->createTextureFromImage(image, QQuickWindow::TextureHasAlphaChannel));
    node->setOwnsTexture(true);
    delete previous;
}

// An image node joins the tree with its first texture: the software renderer cannot draw one
// without.
void showImage(QQuickWindow *window, QSGNode *parent, QSGImageNode *&node, const QImage &image)
{
    if (node) {
        replaceImage(window, node, image);
        return;
    }
    node = window->createImageNode();
    node->setFiltering(QSGTexture::Linear);
    node->setOwnsTexture(true);
    node->setTexture(window->createTextureFromImage(image, QQuickWindow::TextureHasAlphaChannel));
    parent->appendChildNode(node);
}

} // namespace

QSGNode *SunburstChart::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *root = static_cast<ChartNode *>(oldNode);
    if (width() <= 0 || height() <= 0 || node().children.isEmpty()) {
        delete root;
        m_layersDirty = true;
        return nullptr;
    }
    QQuickWindow *win = window();
    const qreal dpr = win->effectiveDevicePixelRatio();
    if (!root) {
        root = new ChartNode;
        m_layersDirty = true;
    }
    if (m_layersDirty || dpr != m_layerRatio) {
        showImage(win, root, root->resting, m_painter.renderLayer(SunburstPainter::Layer::Resting, dpr));
        m_dimmedReady = false;
        m_overlayDirty = true;
        m_layersDirty = false;
        m_layerRatio = dpr;
    }
    const std::optional<QUuid> focus = m_focus;
    if (focus && !m_dimmedReady) {
        showImage(win, root, root->dimmed, m_painter.renderLayer(SunburstPainter::Layer::Dimmed, dpr));
        m_dimmedReady = true;
    }
    if (m_overlayDirty) {
        const SunburstPainter::Overlay overlay = m_painter.renderOverlay(focus, dpr);
        if (!overlay.image.isNull())
            showImage(win, root, root->overlay, overlay.image);
        m_overlayRect = overlay.image.isNull() ? QRectF() : overlay.rect;
        m_overlayDirty = false;
    }
    root->resting->setRect(focus ? QRectF() : boundingRect());
    if (root->dimmed)
        root->dimmed->setRect(focus ? boundingRect() : QRectF());
    if (root->overlay)
        root->overlay->setRect(focus ? m_overlayRect : QRectF());
    return root;
}

void SunburstChart::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_painter.setSize(newGeometry.size());
        m_layersDirty = true;
        update();
    }
}

void SunburstChart::hoverEnterEvent(QHoverEvent *event) { hoverAt(event->position()); }

void SunburstChart::hoverMoveEvent(QHoverEvent *event) { hoverAt(event->position()); }

void SunburstChart::hoverLeaveEvent(QHoverEvent *)
{
    if (!std::exchange(m_pointedId, QString()).isEmpty())
        emit hoverRequested(QVariant::fromValue(nullptr));
}

void SunburstChart::hoverAt(QPointF point)
{
    // What the chart points at, whatever the host hovers now: a row of the list may hover the
    // same node, and the host learns that the chart has it now.
    const QVariant hit = nodeAt(point.x(), point.y());
    const QString id = idOf(hit);
    if (id == m_pointedId)
        return;
    m_pointedId = id;
    emit hoverRequested(hit);
}

void SunburstChart::mousePressEvent(QMouseEvent *event)
{
    m_pressPosition = event->position();
    event->accept();
}

void SunburstChart::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_swallowRelease) {
        m_swallowRelease = false;
        return;
    }
    // A single click waits to see whether a second one follows: a double click runs alone.
    m_clickTimer.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void SunburstChart::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    m_clickTimer.stop();
    m_swallowRelease = true;
    const auto target = nodeFrom(focusNode());
    if (target && target->isDirectory)
        emit drillDownRequested(QVariant::fromValue(*target));
}

void SunburstChart::clickAt(QPointF point) { emit selectRequested(nodeAt(point.x(), point.y())); }
