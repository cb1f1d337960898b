/*
 * Polls the exclusion list on a timer started in the constructor, which seeds the revision,
 * entries and unknown reason from the store so the first look reports only real change. Each look
 * compares the preferences revision first and reads the list only when the revision moved.
 */
#include "viewmodels/shared/ExclusionListWatch.h"

#include "core/services/ExclusionManager.h"
#include "core/services/Preferences.h"

#include <QTimer>

ExclusionListWatch::ExclusionListWatch(QObject *parent, int intervalMs)
    : QObject(parent)
    , m_revision(Preferences::shared().revision())
    , m_entries(ExclusionManager::shared().userExclusionSnapshot())
    , m_unknown(ExclusionManager::shared().unknownReason())
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(intervalMs);
    connect(m_timer, &QTimer::timeout, this, &ExclusionListWatch::check);
    m_timer->start();
}

void ExclusionListWatch::check()
{
    const quint64 revision = Preferences::shared().revision();
    // An unchanged revision means nothing was stored, so the list is not read.
    if (revision == m_revision)
        return;
    m_revision = revision;
    QStringList entries = ExclusionManager::shared().userExclusionSnapshot();
    std::optional<QString> unknown = ExclusionManager::shared().unknownReason();
    // The revision moves for any stored preference, so a change elsewhere advances m_revision but
    // emits nothing.
    if (entries == m_entries && unknown == m_unknown)
        return;
    m_entries = std::move(entries);
    m_unknown = std::move(unknown);
    emit changed();
}

bool ExclusionListWatch::isExcluded(const QString &path) { return ExclusionManager::shared().isExcluded(path); }
