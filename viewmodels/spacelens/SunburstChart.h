#pragma once

#include "core/models/SpaceLensNode.h"
#include "viewmodels/spacelens/SunburstPainter.h"

#include <QPointF>
#include <QQuickItem>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <QtQml/qqmlregistration.h>

// The disk explorer's two-ring chart of one folder: its children in the inner ring, their
// children in the outer ring, drawn by SunburstPainter and hit-tested by Sunburst::Layout. It
// owns no state of the screen: the host gives it the folder and the hovered and selected nodes
// (SpaceLensNode values, or null) and handles its requests:
//   hoverRequested(node or null) on every pointer move that lands on another node than the chart
//     pointed at before (whatever node the host hovers: a row of the list beside may hover the
//     same one), and null when the pointer leaves after pointing at a node;
//   selectRequested(node or null) for a click, by the node under the press (null: clear the
//     selection); it comes once the double-click interval has passed without a second click;
//   drillDownRequested(node) for a double click while the focus (hovered, else selected) is a
//     folder, its children loaded or not (the host loads them).
// `colorNames` lists the colour names the folder uses; the view answers with `colors`, the
// same names resolved in the current appearance. Main thread.
class SunburstChart : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariant node READ nodeValue WRITE setNodeValue NOTIFY nodeChanged)
    Q_PROPERTY(QVariant hoveredNode READ hoveredNode WRITE setHoveredNode NOTIFY hoveredNodeChanged)
    Q_PROPERTY(QVariant selectedNode READ selectedNode WRITE setSelectedNode NOTIFY selectedNodeChanged)
    Q_PROPERTY(QVariant focusNode READ focusNode NOTIFY focusChanged)
    // The centre label: {hasFocus, key, symbol, name, colorName, sizeText, shareText, countText,
    // isDirectory}.
    Q_PROPERTY(QVariantMap centre READ centre NOTIFY centreChanged)
    Q_PROPERTY(QStringList colorNames READ colorNames NOTIFY nodeChanged)
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY colorsChanged)

public:
    explicit SunburstChart(QQuickItem *parent = nullptr);

    QVariant nodeValue() const;
    void setNodeValue(const QVariant &node);
    void setNode(const SpaceLensNode &node);
    const SpaceLensNode &node() const { return m_painter.layout().node(); }

    QVariant hoveredNode() const { return m_hovered; }
    void setHoveredNode(const QVariant &node);
    QVariant selectedNode() const { return m_selected; }
    void setSelectedNode(const QVariant &node);
    QVariant focusNode() const;
    QVariantMap centre() const;
    QStringList colorNames() const { return m_colorNames; }
    QVariantList colors() const { return m_colors; }
    void setColors(const QVariantList &colors);

    // The node under a point of the item, or null.
    Q_INVOKABLE QVariant nodeAt(qreal x, qreal y) const;

signals:
    void nodeChanged();
    void hoveredNodeChanged();
    void selectedNodeChanged();
    void focusChanged();
    void centreChanged();
    void colorsChanged();
    void hoverRequested(const QVariant &node);
    void selectRequested(const QVariant &node);
    void drillDownRequested(const QVariant &node);

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void hoverAt(QPointF point);
    void clickAt(QPointF point);
    void focusMayHaveChanged(const QString &previousFocusId);
    QString focusId() const;

    SunburstPainter m_painter;
    QVariant m_hovered;
    QVariant m_selected;
    QStringList m_colorNames;
    QVariantList m_colors;
    std::optional<QUuid> m_focus;
    QString m_pointedId; // the node the chart last pointed at while the pointer is over it; empty: none
    // The layers' state, kept between sync passes (see updatePaintNode).
    bool m_layersDirty = true;
    bool m_dimmedReady = false;
    bool m_overlayDirty = true;
    qreal m_layerRatio = 0;
    QRectF m_overlayRect;
    QTimer m_clickTimer;
    QPointF m_pressPosition;
    bool m_swallowRelease = false;
};
