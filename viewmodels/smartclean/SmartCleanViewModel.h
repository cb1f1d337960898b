#pragma once

#include "core/models/CacheCategory.h"
#include "core/models/DeveloperTarget.h"
#include "core/models/FileItem.h"
#include "core/models/TrashOffer.h"
#include "core/services/RemovalResult.h"
#include "core/state/AppState.h"
#include "viewmodels/shared/CleanupReport.h"
#include "viewmodels/shared/ExclusionListWatch.h"
#include "viewmodels/shared/MeasureAgain.h"
#include "viewmodels/shared/OperationTracker.h"
#include "viewmodels/shared/SelectionSet.h"
#include "viewmodels/smartclean/SmartCleanRowModel.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <functional>
#include <memory>

class CacheEngine;
class DeveloperCleanEngine;
class TrashManager;

// The Smart Clean flow: a one-click analysis of the safe caches, the developer build junk and
// the Trash, a review in three sections with a selection, the confirmed clean-up (permanent
// deletion) and its outcome. It holds what the screen shows at each state (ready, analysing,
// review, cleaning, finished): the stage statuses, the progress and the step text of the
// running chain, the three lists and their selections, the selected totals, and the bytes the
// clean-up freed with what it could not remove.
//
// It runs the same engines as the Caches, Developer and Trash screens, instances of its own.
// The analysis writes the three scanned figures to the application state; the clean-up hands
// its freed total to the application's reclaim recorder and then writes the figures of three
// rescans. Both chains keep running, and keep writing the application state, after the screen
// has closed (they are driven from the application state's thread, the main thread).
//
// Main thread only. Starting an analysis cancels the one before (its results are dropped); an
// analysis cannot start while a clean-up runs. Clean-ups are counted: "Clean" while one runs
// does nothing. A kind with nothing selected is skipped without calling its engine.
class SmartCleanViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The home folder the engines work on: the user's own unless set before the first use.
    Q_PROPERTY(QString homePath READ homePath WRITE setHomePath NOTIFY homePathChanged)
    // The application state the figures are written to (App.state).
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(FlowState flowState READ flowState NOTIFY flowStateChanged)
    Q_PROPERTY(Stage currentStage READ currentStage NOTIFY stepChanged)
    // The status of each stage in stage order (caches, developer, Trash), as StageStatus values.
    Q_PROPERTY(QVariantList stageStatuses READ stageStatusValues NOTIFY stepChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stepChanged)
    Q_PROPERTY(QString currentStepText READ currentStepText NOTIFY stepChanged)
    Q_PROPERTY(bool isCleaning READ isCleaning NOTIFY isCleaningChanged)

    Q_PROPERTY(SmartCleanRowModel *cacheRows READ cacheRows CONSTANT)
    Q_PROPERTY(SmartCleanRowModel *developerRows READ developerRows CONSTANT)
    Q_PROPERTY(SmartCleanRowModel *trashRows READ trashRows CONSTANT)
    // All three lists are empty: the review shows the already-clean screen.
    Q_PROPERTY(bool isAlreadyClean READ isAlreadyClean NOTIFY listsChanged)
    // The review sections in stage order: [{stage, title, symbol, colorName, countText, count,
    // selectedCount, selectedBytes, balanceLines, allSelected}]. `balanceLines` ([{label, bytes,
    // bytesText}]) say what the section's figure holds beside its chosen rows' sizes, each a
    // row's own promise: the files whose names lie in several chosen items, and (taken off) the
    // chosen folders that a section above counts; with them the rows add up to the figure.
    Q_PROPERTY(QVariantList sections READ sectionValues NOTIFY selectionChanged)
    // The selection bar and legend in stage order: [{stage, label, colorName, bytes, share}],
    // `share` being the kind's part of the bar's width (0 when nothing is selected).
    Q_PROPERTY(QVariantList breakdown READ breakdownValues NOTIFY selectionChanged)
    Q_PROPERTY(qint64 selectedTotal READ selectedTotal NOTIFY selectionChanged)
    // What the chosen items hold of files that keep other names elsewhere: left out of the total.
    Q_PROPERTY(qint64 selectedSharedBytes READ selectedSharedBytes NOTIFY selectionChanged)
    Q_PROPERTY(int selectedItemCount READ selectedItemCount NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedCountText READ selectedCountText NOTIFY selectionChanged)

    // The finished state: the bytes the clean-up freed and how many items it could not remove.
    Q_PROPERTY(qint64 freedBytes READ freedBytes NOTIFY finishedChanged)
    Q_PROPERTY(int failureCount READ failureCount NOTIFY finishedChanged)
    Q_PROPERTY(Outcome outcome READ outcome NOTIFY finishedChanged)
    // With failures: "3 Items Could Not Be Removed" and a sentence that says they stay on disk.
    Q_PROPERTY(QString failureTitle READ failureTitle NOTIFY finishedChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY finishedChanged)
    // What another program had already taken from the chosen items since the review (a Trash
    // folder emptied in part, an item gone whole): "2.00 MB of the chosen items was already
    // gone: …"; empty when none. With the freed bytes and what stayed, it makes up the promise.
    Q_PROPERTY(QString alreadyGoneText READ alreadyGoneText NOTIFY finishedChanged)
    // How much of the promise was left because a chosen folder became a link (never followed):
    // "8.00 MB of the chosen items was left where it is: the folder that held it became a link
    // after the review."; empty when none.
    Q_PROPERTY(QString leftAsLinksText READ leftAsLinksText NOTIFY finishedChanged)
    // When nothing was removed: the line in place of the reclaimed bytes, naming one item or many.
    Q_PROPERTY(QString nothingRemovedText READ nothingRemovedText NOTIFY finishedChanged)
    // What the last clean-up could not remove, item by item (for the failure sheet).
    Q_PROPERTY(CleanupReport *cleanupReport READ cleanupReport CONSTANT)

public:
    enum class FlowState { Ready, Analyzing, Review, Cleaning, Finished };
    Q_ENUM(FlowState)
    // The three stages of both chains, and the three kinds of the review, in order.
    enum class Stage { Caches = 1, Developer = 2, Trash = 3 };
    Q_ENUM(Stage)
    enum class StageStatus { Pending, Active, Completed };
    Q_ENUM(StageStatus)
    // Everything selected was removed; some was not; nothing was freed and something failed.
    enum class Outcome { Success, PartialFailure, NothingRemoved };
    Q_ENUM(Outcome)

    // What the flow asks of its engines; tests and rendering fixtures put their own in.
    struct Operations {
        std::function<QFuture<QList<CacheCategory>>()> scanCaches;
        std::function<QFuture<QList<DeveloperTarget>>()> scanDeveloper;
        std::function<QFuture<QList<TrashOffer>>()> listTrash;
        std::function<QFuture<RemovalResult>(const QList<CacheCategory> &)> cleanCaches;
        std::function<QFuture<RemovalResult>(const QList<DeveloperTarget> &)> cleanDeveloper;
        std::function<QFuture<RemovalResult>(const QList<FileItem> &)> deleteTrash;
        // The short pause before a chain shows its result (0.3 s).
        std::function<QFuture<bool>()> pause;
        // Measure listed items again when the exclusions inside them have changed; empty: never.
        MeasureAgain<CacheCategory>::Measure measureCaches{};
        MeasureAgain<DeveloperTarget>::Measure measureDeveloper{};
    };

    // The operations of these engines, with the real pause.
    static Operations operationsOver(std::shared_ptr<CacheEngine> caches, std::shared_ptr<DeveloperCleanEngine> developer,
                                     std::shared_ptr<TrashManager> trash);

    explicit SmartCleanViewModel(QObject *parent = nullptr);
    ~SmartCleanViewModel() override;

    QString homePath() const;
    void setHomePath(const QString &path);
    AppState *appState() const { return m_appState; }
    void setAppState(AppState *state);
    // Replaces the engines' operations (the model's own engines are then never made).
    void setOperations(Operations operations);

    FlowState flowState() const { return m_flowState; }
    Stage currentStage() const { return m_currentStage; }
    StageStatus stageStatus(Stage stage) const { return m_stageStatuses.at(index(stage)); }
    QVariantList stageStatusValues() const;
    double progress() const { return m_progress; }
    QString currentStepText() const { return m_currentStepText; }
    bool isCleaning() const { return m_tracker->isCleaning(); }

    SmartCleanRowModel *cacheRows() const { return m_rows.at(0); }
    SmartCleanRowModel *developerRows() const { return m_rows.at(1); }
    SmartCleanRowModel *trashRows() const { return m_rows.at(2); }
    SmartCleanRowModel *rows(Stage stage) const { return m_rows.at(index(stage)); }
    const QList<CacheCategory> &safeCaches() const { return m_safeCaches; }
    const QList<DeveloperTarget> &devTargets() const { return m_devTargets; }
    const QList<TrashOffer> &trashItems() const { return m_trashItems; }
    bool isAlreadyClean() const;

    const QSet<QUuid> &selectedIDs(Stage stage) const { return m_selection.at(index(stage)).ids(); }
    qint64 selectedBytes(Stage stage) const;
    qint64 selectedTotal() const;
    qint64 selectedSharedBytes() const;
    int selectedItemCount() const;
    QString selectedCountText() const;
    QVariantList sectionValues() const;
    QVariantList breakdownValues() const;

    qint64 freedBytes() const { return m_freedBytes; }
    int failureCount() const { return m_failureCount; }
    Outcome outcome() const;
    QString failureTitle() const;
    QString failureText() const;
    QString nothingRemovedText() const;
    QString alreadyGoneText() const;
    qint64 alreadyGoneBytes() const { return m_alreadyGoneBytes; }
    QString leftAsLinksText() const;
    CleanupReport *cleanupReport() const { return m_report; }

    // The screen's start: an analysis begins at once only after a completed full scan.
    Q_INVOKABLE void start();
    // Runs a new analysis (cancelling the one that runs); nothing while a clean-up runs.
    Q_INVOKABLE void startAnalysis();
    // Back to the ready state; the running engine call ends and its result is dropped.
    Q_INVOKABLE void cancelAnalysis();
    // The confirmed clean-up of the selection; nothing unless the review is shown and no
    // clean-up runs.
    Q_INVOKABLE void confirmClean();
    // The flow returns to ready and the dashboard is selected.
    Q_INVOKABLE void backToDashboard();

    Q_INVOKABLE void selectAllSafe();
    Q_INVOKABLE void deselectAll();
    // A section's checkbox: every item of the kind, or none.
    Q_INVOKABLE void setKindSelected(Stage stage, bool selected);
    // A row's checkbox.
    Q_INVOKABLE void setItemSelected(Stage stage, const QString &id, bool selected);
    // Drops the caches and developer items that are excluded now, as a new analysis would, and
    // measures again those with an exclusion inside that their size does not reflect: done when
    // the exclusion list changes, and before the confirmation shows what will go.
    Q_INVOKABLE void recheckExclusions();

    static QString stageTitle(Stage stage);

signals:
    void homePathChanged();
    void appStateChanged();
    void flowStateChanged();
    void stepChanged();
    void isCleaningChanged();
    void listsChanged();
    void selectionChanged();
    void finishedChanged();
    // An analysis reached its review; a clean-up reached its finished state.
    void analysisFinished();
    void cleanupFinished(qint64 freedBytes);

private:
    struct AnalysisRun;
    struct CleaningRun;
    enum class Chain { Analysis, Cleaning };

    static int index(Stage stage) { return int(stage) - 1; }
    // Every developer target but the user's own build archives.
    QSet<QUuid> safeDevTargetIDs() const;
    // The chosen bytes of each kind, a folder chosen twice counted under the first kind, and what
    // they hold beside the chosen rows' own sizes. The items at the paths of `leftOut` count as
    // not chosen.
    struct ChosenBytes {
        std::array<qint64, 3> bytes{};
        // Files whose names lie in several chosen items: no row counts them alone, the kind whose
        // items bring their last names does.
        std::array<qint64, 3> sharedWithOthers{};
        // The chosen folders' bytes that a kind above counted first, by that kind's index.
        std::array<QHash<int, qint64>, 3> countedAbove{};
        // What the chosen items share with files elsewhere, left out of every kind.
        qint64 sharedElsewhere = 0;
    };
    ChosenBytes chosenBytes(const QSet<QString> &leftOut = {}) const;
    static QVariantList balanceLines(const ChosenBytes &chosen, Stage stage);
    // What the choice promised of the items at `paths`: the promise less that of the choice
    // without them.
    qint64 promisedAt(const QSet<QString> &paths) const;
    Operations &operations();
    // Makes the chain's assignments of one of its four steps (1 to 4).
    void applyStep(Chain chain, int step);
    void setFlowState(FlowState state);
    // A new list, with the default choice or with `selected`.
    void setCaches(QList<CacheCategory> caches, std::optional<QSet<QUuid>> selected = std::nullopt);
    void setDevTargets(QList<DeveloperTarget> targets, std::optional<QSet<QUuid>> selected = std::nullopt);
    void setTrashItems(QList<TrashOffer> items);
    void showList(Stage stage, const QList<SmartCleanRowModel::Row> &rows, QSet<QUuid> selected);
    void selectionUpdated(Stage stage, bool changed);
    void finishCleaning(const RemovalResult &result);

    static void runAnalysis(const std::shared_ptr<AnalysisRun> &run);
    static void runCleaningStage(const std::shared_ptr<CleaningRun> &run, Stage stage);
    static void refreshFigures(const std::shared_ptr<CleaningRun> &run);

    QString m_homePath;
    QPointer<AppState> m_appState;
    std::optional<Operations> m_operations;
    OperationTracker *m_tracker = nullptr;
    CleanupReport *m_report = nullptr;
    ExclusionListWatch *m_exclusions = nullptr;
    std::shared_ptr<AnalysisRun> m_analysis;

    FlowState m_flowState = FlowState::Ready;
    Stage m_currentStage = Stage::Caches;
    std::array<StageStatus, 3> m_stageStatuses{StageStatus::Pending, StageStatus::Pending, StageStatus::Pending};
    double m_progress = 0;
    QString m_currentStepText;

    QList<CacheCategory> m_safeCaches;
    QList<DeveloperTarget> m_devTargets;
    MeasureAgain<CacheCategory> m_cachesAgain;
    MeasureAgain<DeveloperTarget> m_devTargetsAgain;
    QList<TrashOffer> m_trashItems;
    std::array<SmartCleanRowModel *, 3> m_rows{};
    std::array<SelectionSet<QUuid>, 3> m_selection;

    qint64 m_freedBytes = 0;
    qint64 m_alreadyGoneBytes = 0;
    qint64 m_leftAsLinksBytes = 0;
    int m_failureCount = 0;
};
