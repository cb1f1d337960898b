#pragma once

#include "core/models/FileItem.h"
#include "core/services/RemovalResult.h"
#include "viewmodels/largefiles/LargeFileFilters.h"
#include "viewmodels/largefiles/LargeFileListModel.h"
#include "viewmodels/shared/CleanupReport.h"
#include "viewmodels/shared/OperationTracker.h"
#include "viewmodels/shared/RowSelection.h"
#include "viewmodels/shared/ScreenContent.h"
#include "viewmodels/shared/SelectionSet.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The state of the Large & Old Files screen: every file above 50,000,000 bytes in the user's
// Downloads, Documents, Desktop and Pictures folders (from the last scan, in walk order), the
// same files after the search, the filters and the sort order (the table's rows), the selection
// and the kind chart over all files; and the scans and the moves to the Trash. It never touches
// the application state: a move to the Trash frees nothing on the disk and is not recorded; it is
// handed to the reclaim recorder all the same, so that the figures it changes (the Trash's, a
// cache folder's) are measured again.
//
// Main thread only. Scans walk off the main thread and follow the shared OperationTracker rules
// (the latest started wins, a superseded one is stopped, busy until the latest ends); after each
// the selection keeps only files still listed. Moves to the Trash run on a worker through the
// deletion safety layer and are counted; a file that could not be moved stays listed and
// `cleanupReport` says why. Each change of a filter rebuilds the rows at once, also when the
// value stays the same; the costly part of a name sort is done once per scan, on the worker.
class LargeFilesViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The folders a scan walks: the user's standard folders unless set before a scan.
    Q_PROPERTY(QStringList scanRoots READ scanRoots WRITE setScanRoots NOTIFY scanRootsChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isCleaning READ isCleaning NOTIFY isCleaningChanged)
    Q_PROPERTY(CleanupReport *cleanupReport READ cleanupReport CONSTANT)
    // Where moves to the Trash are handed, so that the figures they change are measured again
    // (App.state.reclaimRecorder); nothing is recorded for them.
    Q_PROPERTY(ReclaimRecorder *reclaimRecorder READ reclaimRecorder WRITE setReclaimRecorder NOTIFY reclaimRecorderChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(LargeFiles::SizeFilter sizeFilter READ sizeFilter WRITE setSizeFilter NOTIFY sizeFilterChanged)
    Q_PROPERTY(LargeFiles::AgeFilter ageFilter READ ageFilter WRITE setAgeFilter NOTIFY ageFilterChanged)
    Q_PROPERTY(LargeFiles::KindFilter kindFilter READ kindFilter WRITE setKindFilter NOTIFY kindFilterChanged)
    Q_PROPERTY(LargeFiles::LocationFilter locationFilter READ locationFilter WRITE setLocationFilter NOTIFY locationFilterChanged)
    Q_PROPERTY(LargeFiles::SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    // The sort order by its menu entry (the case name the menu prints).
    Q_PROPERTY(QString sortOrderTitle READ sortOrderTitle WRITE setSortOrderTitle NOTIFY sortOrderChanged)
    Q_PROPERTY(QStringList sortOrderTitles READ sortOrderTitles CONSTANT)
    // The size chips: [{filter (a SizeFilter), title}] in chip order.
    Q_PROPERTY(QVariantList sizeChips READ sizeChips CONSTANT)

    Q_PROPERTY(LargeFileListModel *rows READ rows CONSTANT)
    Q_PROPERTY(int fileCount READ fileCount NOTIFY filesChanged)
    Q_PROPERTY(qint64 totalSize READ totalSize NOTIFY filesChanged)
    // [{id, kind (a KindFilter), title, colorName, bytes, fileCount, fraction, shareText, helpText}].
    Q_PROPERTY(QVariantList kindSlices READ kindSliceValues NOTIFY filesChanged)
    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY filteredChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // What moving the selected files frees once the Trash is emptied: a file with another name
    // elsewhere counts nothing, and is `selectedSharedSize` instead.
    Q_PROPERTY(qint64 selectedSize READ selectedSize NOTIFY selectionChanged)
    Q_PROPERTY(qint64 selectedSharedSize READ selectedSharedSize NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionSummary READ selectionSummary NOTIFY selectionChanged)
    Q_PROPERTY(QString trashSheetTitle READ trashSheetTitle NOTIFY selectionChanged)
    // The table's current row, the one the arrow keys move from (-1: none, or hidden).
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentRowChanged)
    Q_PROPERTY(ScreenContent::State contentState READ contentState NOTIFY contentStateChanged)
    Q_PROPERTY(QString filteredEmptyDescription READ filteredEmptyDescription NOTIFY searchTextChanged)

public:
    using LargeFile = LargeFiles::LargeFile;

    // What the model asks of the disk; tests and rendering fixtures put their own in. Empty
    // members mean the real ones.
    struct Operations {
        // Walks the roots and returns their large files, prepared (LargeFiles::prepare).
        std::function<QFuture<QList<LargeFile>>(const QStringList &roots)> scan;
        // Moves the files to the Trash.
        std::function<QFuture<RemovalResult>(const QList<FileItem> &files)> trash;
        // The time the age filter measures from.
        std::function<QDateTime()> now;
    };

    explicit LargeFilesViewModel(QObject *parent = nullptr);
    ~LargeFilesViewModel() override;

    // The real scan: walks `roots` off the calling thread and keeps the files above the
    // threshold, prepared; cancelling the future stops the walk.
    static QFuture<QList<LargeFile>> scanForLargeFiles(const QStringList &roots);
    // The user's Downloads, Documents, Desktop and Pictures folders, in this order, leaving out
    // each that is not configured or resolves to the home folder itself.
    static QStringList standardRoots();

    QStringList scanRoots() const { return m_scanRoots; }
    void setScanRoots(const QStringList &roots);
    // Replaces the real operations; members left empty stay real.
    void setOperations(Operations operations);

    bool isScanning() const { return m_tracker->isScanning(); }
    bool isCleaning() const { return m_tracker->isCleaning(); }
    CleanupReport *cleanupReport() const { return m_report; }
    ReclaimRecorder *reclaimRecorder() const { return m_recorder; }
    void setReclaimRecorder(ReclaimRecorder *recorder);

    QString searchText() const { return m_criteria.searchText; }
    void setSearchText(const QString &text);
    LargeFiles::SizeFilter sizeFilter() const { return m_criteria.size; }
    void setSizeFilter(LargeFiles::SizeFilter filter);
    LargeFiles::AgeFilter ageFilter() const { return m_criteria.age; }
    void setAgeFilter(LargeFiles::AgeFilter filter);
    LargeFiles::KindFilter kindFilter() const { return LargeFiles::kindFilterFor(m_criteria.kind); }
    void setKindFilter(LargeFiles::KindFilter filter);
    LargeFiles::LocationFilter locationFilter() const { return m_criteria.location; }
    void setLocationFilter(LargeFiles::LocationFilter filter);
    LargeFiles::SortOrder sortOrder() const { return m_criteria.order; }
    void setSortOrder(LargeFiles::SortOrder order);
    QString sortOrderTitle() const { return LargeFiles::rawValue(m_criteria.order); }
    // An unknown title changes nothing.
    void setSortOrderTitle(const QString &title);
    static QStringList sortOrderTitles();
    static QVariantList sizeChips();

    const QList<LargeFile> &allFiles() const { return m_allFiles; }
    const QList<LargeFile> &filteredFiles() const { return m_rows->rows(); }
    const QSet<QUuid> &selectedIDs() const { return m_selection.ids(); }
    LargeFileListModel *rows() const { return m_rows; }
    int fileCount() const { return int(m_allFiles.size()); }
    qint64 totalSize() const;
    int filteredCount() const { return m_rows->count(); }
    int selectedCount() const { return m_selection.count(); }
    // Over every listed file, also those the filters hide.
    qint64 selectedSize() const;
    qint64 selectedSharedSize() const;
    QList<LargeFiles::KindSlice> kindSlices() const { return LargeFiles::kindSlices(m_allFiles); }
    QVariantList kindSliceValues() const;
    ScreenContent::State contentState() const { return m_contentState; }
    QString filteredEmptyDescription() const;
    QString selectionSummary() const;
    QString trashSheetTitle() const;

    // Starts a scan; the previous files stay listed until it ends.
    Q_INVOKABLE void scanLargeFiles();
    // Moves every selected file (also those the filters hide) to the Trash; the selection
    // empties at once. Does nothing while a move runs. trashFinished(bytes) follows.
    Q_INVOKABLE void trashSelectedFiles();

    Q_INVOKABLE void toggleSelection(const QString &id);
    void toggleSelection(const QUuid &id);
    // The table's own row selection (see RowSelection): a click on the row `id`, with Ctrl
    // (`toggle`) and Shift (`extend`) as held.
    Q_INVOKABLE void selectRow(const QString &id, bool toggle = false, bool extend = false);
    // Up (-1) or Down (+1) from the current row, with Shift (`extend`) as held.
    Q_INVOKABLE void moveCurrentRow(int step, bool extend = false);
    int currentRow() const;
    Q_INVOKABLE void selectAllFiltered();
    // The id of the file in row `row` of the table ("" past its end).
    Q_INVOKABLE QString rowId(int row) const;
    Q_INVOKABLE void deselectAll();

    // A kind bar segment: filter to its kind, or show every kind when it is the filter already.
    Q_INVOKABLE void toggleKindFilter(LargeFiles::KindFilter kind);
    // "Clear Filters": the search, the size and the kind filters off; sort and selection stay.
    Q_INVOKABLE void clearFilters();
    // The opacity of the kind bar segment `sliceId` while `hoveredId` is hovered ("" for none)
    // under the kind filter `kindFilter` (passed so that a binding follows it).
    Q_INVOKABLE static double segmentOpacity(const QString &hoveredId, const QString &sliceId,
                                             LargeFiles::KindFilter kindFilter);

    // Rebuilds the rows from the files and the filters.
    void applyFilters();

signals:
    void reclaimRecorderChanged();
    void scanRootsChanged();
    void isScanningChanged();
    void isCleaningChanged();
    void searchTextChanged();
    void sizeFilterChanged();
    void ageFilterChanged();
    void kindFilterChanged();
    void locationFilterChanged();
    void sortOrderChanged();
    void filesChanged();
    void filteredChanged();
    void selectionChanged();
    void contentStateChanged();
    void currentRowChanged();
    // The search, a filter or the order changed, told once the rows stand in their new form so
    // that the table can show them from the top.
    void criteriaApplied();
    // A move to the Trash ended with the bytes of the files that went.
    void trashFinished(qint64 bytes);
    // A move whose worker gave no result; nothing changed.
    void trashFailed();

private:
    Operations &operations();
    QList<LargeFiles::LargeFile> selectedFiles() const;
    void applyScan(std::optional<QList<LargeFile>> found);
    void applyTrash(const RemovalResult &result, const QList<FileItem> &moved);
    void setAllFiles(QList<LargeFile> files);
    void selectionUpdated(bool changed);
    void updateContentState();
    QDateTime now();

    QStringList m_scanRoots;
    QFuture<QList<LargeFile>> m_latestScan;
    Operations m_operations;
    OperationTracker *m_tracker = nullptr;
    CleanupReport *m_report = nullptr;
    QPointer<ReclaimRecorder> m_recorder;

    QList<LargeFile> m_allFiles;
    SelectionSet<QUuid> m_selection;
    RowSelection<QUuid> m_rowSelection;
    LargeFiles::Criteria m_criteria;
    ScreenContent::State m_contentState = ScreenContent::State::Empty;
    LargeFileListModel *m_rows = nullptr;
};
