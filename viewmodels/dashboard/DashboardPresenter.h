#pragma once

#include "core/state/AppState.h"
#include "viewmodels/dashboard/DashboardPresentation.h"
#include "viewmodels/dashboard/StorageBar.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What the dashboard screen shows of the application state. The dashboard keeps no state of its
// own beyond hover flags: this object reads the one AppState (and its file access and volume
// figures) on every change and hands the screen its sections, hero, scanning figures and storage
// bar, worked out by DashboardPresentation and StorageBar. It writes nothing but the current
// volume (the storage card's volume menu).
//
// Main thread only. Three groups of properties change together, each with its own signal, so
// that the elapsed-time ticker of a running scan redraws the scanning figures only; the lists
// are announced only when their contents changed, so that the views keep their delegates.
class DashboardPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    // The home folder whose volume the scan's figures split; the process's home by default.
    Q_PROPERTY(QString homePath READ homePath WRITE setHomePath NOTIFY storageChanged)

    // Hero and sections, and the application state's figures they show.
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY sectionsChanged)
    Q_PROPERTY(bool hasCompletedInitialScan READ hasCompletedInitialScan NOTIFY sectionsChanged)
    Q_PROPERTY(qint64 totalReclaimableBytes READ totalReclaimableBytes NOTIFY sectionsChanged)
    Q_PROPERTY(qint64 lifetimeBytes READ lifetimeBytes NOTIFY sectionsChanged)
    // Category title -> bytes, as the application state holds them.
    Q_PROPERTY(QVariantMap categoryBytes READ categoryBytes NOTIFY sectionsChanged)
    Q_PROPERTY(DashboardPresentation::Hero hero READ hero NOTIFY sectionsChanged)
    Q_PROPERTY(DashboardPresentation::CategoryArea categoryArea READ categoryArea NOTIFY sectionsChanged)
    Q_PROPERTY(QList<int> actionRecommended READ actionRecommended NOTIFY sectionListsChanged)
    Q_PROPERTY(QList<int> permissionNeeded READ permissionNeeded NOTIFY sectionListsChanged)
    Q_PROPERTY(QList<int> greatShape READ greatShape NOTIFY sectionListsChanged)
    Q_PROPERTY(QList<int> tools READ tools CONSTANT)
    Q_PROPERTY(QString lifetimeSentence READ lifetimeSentence NOTIFY sectionsChanged)

    // The running scan.
    Q_PROPERTY(QString percentText READ percentText NOTIFY scanChanged)
    Q_PROPERTY(QString stageLine READ stageLine NOTIFY scanChanged)
    Q_PROPERTY(QString itemsText READ itemsText NOTIFY scanChanged)
    Q_PROPERTY(QString foundText READ foundText NOTIFY scanChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY scanChanged)
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY scanChanged)
    Q_PROPERTY(double ringFraction READ ringFraction NOTIFY scanChanged)
    Q_PROPERTY(double barFraction READ barFraction NOTIFY scanChanged)
    // The category being scanned (a CleanCategory index), -1 when none is.
    Q_PROPERTY(int scanCategory READ scanCategory NOTIFY scanChanged)
    Q_PROPERTY(QString scanSymbol READ scanSymbol NOTIFY scanChanged)
    // One entry per scanned category in stage order: {category, title, symbol, state
    // ("pending" | "scanning" | "completed"), bytes, bytesText, statusLine}.
    Q_PROPERTY(QVariantList scanningCards READ scanningCards NOTIFY scanningCardsChanged)

    // The storage card.
    // [{id, title, category (-1 for none), bytes, colorName, helpText, shareText, fraction}]
    Q_PROPERTY(QVariantList segments READ segments NOTIFY segmentsChanged)
    Q_PROPERTY(bool splitsByScan READ splitsByScan NOTIFY storageChanged)
    Q_PROPERTY(QString capacitySubtitle READ capacitySubtitle NOTIFY storageChanged)
    Q_PROPERTY(int freePercent READ freePercent NOTIFY storageChanged)
    Q_PROPERTY(bool isLowStorage READ isLowStorage NOTIFY storageChanged)
    // The current volume's capacity could not be read: the card shows no figure of it.
    Q_PROPERTY(bool capacityUnknown READ capacityUnknown NOTIFY storageChanged)
    Q_PROPERTY(QString healthText READ healthText NOTIFY storageChanged)
    Q_PROPERTY(QString readoutHint READ readoutHint NOTIFY storageChanged)
    Q_PROPERTY(QString volumeName READ volumeName NOTIFY storageChanged)
    // [{name, path, isInternal, isCurrent}] in the volume list's order.
    Q_PROPERTY(QVariantList disks READ disks NOTIFY storageChanged)

public:
    explicit DashboardPresenter(QObject *parent = nullptr);

    AppState *appState() const { return m_state; }
    void setAppState(AppState *state);
    QString homePath() const { return m_homePath; }
    void setHomePath(const QString &path);

    bool isScanning() const { return m_state && m_state->isScanning(); }
    bool hasCompletedInitialScan() const { return m_state && m_state->hasCompletedInitialScan(); }
    qint64 totalReclaimableBytes() const { return m_state ? m_state->totalReclaimableBytes() : 0; }
    qint64 lifetimeBytes() const { return m_state ? m_state->lifetimeBytesReclaimed() : 0; }
    QVariantMap categoryBytes() const { return m_state ? m_state->categoryBytesValue() : QVariantMap(); }
    DashboardPresentation::Hero hero() const;
    DashboardPresentation::CategoryArea categoryArea() const;
    QList<int> actionRecommended() const { return m_actionRecommended; }
    QList<int> permissionNeeded() const { return m_permissionNeeded; }
    QList<int> greatShape() const { return m_greatShape; }
    QList<int> tools() const;
    QString lifetimeSentence() const;

    QString percentText() const;
    QString stageLine() const;
    QString itemsText() const;
    QString foundText() const;
    QString elapsedText() const;
    QString currentPath() const;
    double ringFraction() const;
    double barFraction() const;
    int scanCategory() const;
    QString scanSymbol() const;
    QVariantList scanningCards() const { return m_scanningCards; }

    QList<StorageBarSegment> segmentList() const;
    QVariantList segments() const { return m_segments; }
    bool splitsByScan() const;
    QString capacitySubtitle() const;
    int freePercent() const;
    bool isLowStorage() const;
    bool capacityUnknown() const;
    QString healthText() const;
    QString readoutHint() const;
    QString volumeName() const;
    QVariantList disks() const;

    // The category card's bar share of the total.
    Q_INVOKABLE double cardShare(qint64 reclaimableBytes, qint64 totalBytes) const;
    // A segment's width in a bar `barWidth` wide.
    Q_INVOKABLE double segmentWidth(qint64 bytes, double barWidth) const;
    // The widths of `segments` in a bar `barWidth` wide, which they fill and never overrun.
    Q_INVOKABLE QVariantList segmentWidths(double barWidth) const;
    // Shows another volume: it becomes the current one and its figures are read at once.
    Q_INVOKABLE void selectVolume(const QString &path);

signals:
    void appStateChanged();
    void sectionsChanged();
    void sectionListsChanged();
    void scanChanged();
    void scanningCardsChanged();
    void segmentsChanged();
    void storageChanged();

private:
    void connectState();
    void updateSections();
    void updateScan();
    void updateStorage();
    // The current volume's capacity as the card shows it: none while it is read or unknown.
    std::optional<VolumeCapacity> capacity() const;

    QPointer<AppState> m_state;
    QString m_homePath;
    QList<QMetaObject::Connection> m_connections;
    QList<int> m_actionRecommended;
    QList<int> m_permissionNeeded;
    QList<int> m_greatShape;
    QVariantList m_scanningCards;
    QVariantList m_segments;
};
