/*
 * Google Test cases, with Qt signal spies, check the shared view-model pieces and the caches
 * screen built on them. The pieces are: taking results from futures, the tracker that tells scans
 * apart and counts running clean-ups, selection sets and desktop-style row selection, the paths
 * that tell rows apart, the row list model that turns a new row list into change signals, the
 * clean-up failure report, and the recorder of freed bytes. Held hands out futures whose end each
 * test decides, so a scan or clean-up can stay pending or end out of order. waitUntil or settle
 * then lets queued deliveries run before the checks. Several tests drive a piece through a table
 * of cases and compare signal counts and shown text with expected values.
 */
#include "core/platform/FileNames.h"
#include "core/services/FutureResult.h"
#include "core/state/ReclaimRecorder.h"
#include "viewmodels/caches/CachesViewModel.h"
#include "viewmodels/shared/CleanupReport.h"
#include "core/services/FileRemover.h"
#include "viewmodels/shared/OperationTracker.h"
#include "viewmodels/shared/RowDistinction.h"
#include "viewmodels/shared/RowListModel.h"
#include "viewmodels/shared/RowSelection.h"
#include "viewmodels/shared/SelectionSet.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QPromise>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// A future that ends when the test says so.
template <typename T>
struct Held {
    // The promise sits in a shared_ptr so that every copy of a Held drives the same promise. This
    // matters where Held values are appended to a QList and the copy in the list is finished
    // later.
    std::shared_ptr<QPromise<T>> promise = std::make_shared<QPromise<T>>();
    // Starting the promise at once makes the future count as running, not merely pending, until
    // finish or finishEmpty is called.
    Held() { promise->start(); }
    QFuture<T> future() const { return promise->future(); }
    void finish(const T &value)
    {
        // The value is added before finish, so a watcher that reacts to the end finds exactly one
        // result in the future.
        promise->addResult(value);
        promise->finish();
    }
    // This ends the future with no result at all. The tests expect FutureResult and
    // OperationTracker to hand that case on as an empty optional.
    void finishEmpty() { promise->finish(); }
};

// Runs queued events until nothing is left to deliver, without a time-based guess.
void settle()
{
    // A fixed count of five passes is used. Each processEvents call can post further events, and
    // the next pass delivers those.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// ---- Taking a future's result

TEST(FutureResult, CancelledEmptyAndFailedFuturesGiveNothing)
{
    // A ready future with a value is the one case in this test where take gives something back.
    EXPECT_EQ(FutureResult::take(QtFuture::makeReadyFuture(7)), std::optional<int>(7));

    Held<int> empty;
    empty.finishEmpty();
    EXPECT_EQ(FutureResult::take(empty.future()), std::nullopt);

    Held<int> cancelled;
    // The cancel comes through a fresh future of the same promise, before any result. finish(3)
    // still runs afterwards, and take must still give nothing.
    cancelled.promise->future().cancel();
    cancelled.finish(3);
    EXPECT_EQ(FutureResult::take(cancelled.future()), std::nullopt);

    Held<int> failed;
    // The exception is set on the promise before it ends without a result. take must turn the
    // stored failure into an empty optional rather than throw.
    failed.promise->setException(std::make_exception_ptr(std::runtime_error("disk gone")));
    failed.finishEmpty();
    EXPECT_EQ(FutureResult::take(failed.future()), std::nullopt);
}

TEST(FutureResult, NothingComesBackToADestroyedContext)
{
    Held<int> held;
    bool called = false;
    {
        QObject context;
        // The context is destroyed at the end of this block while the future is still running.
        // Delivery is tied to the context's lifetime, so the lambda must never run even after
        // settle.
        FutureResult::whenFinished(&context, held.future(), [&](std::optional<int>) { called = true; });
    }
    held.finish(1);
    settle();
    EXPECT_FALSE(called);
}

TEST(FutureResult, AStreamIsFollowedInOrderAndACancelledOneDeliversNothingMore)
{
    Held<int> stream;
    // A result that is already in the future when forEachResult attaches must still be delivered,
    // before the ones added later.
    stream.promise->addResult(1); // before anyone follows it
    QObject context;
    QList<int> seen;
    int ends = 0;
    FutureResult::forEachResult(&context, stream.future(), [&](int value) { seen.append(value); }, [&] { ++ends; });
    settle();
    EXPECT_EQ(seen, QList<int>({1}));
    stream.promise->addResult(2);
    stream.promise->addResult(3);
    settle();
    EXPECT_EQ(seen, QList<int>({1, 2, 3}));
    // Results alone never call the end callback; only the end of the future does, as the next
    // steps check.
    EXPECT_EQ(ends, 0);
    stream.finishEmpty();
    ASSERT_TRUE(waitUntil([&] { return ends == 1; }));

    Held<int> cancelled;
    QList<int> late;
    bool ended = false;
    FutureResult::forEachResult(&context, cancelled.future(), [&](int value) { late.append(value); }, [&] { ended = true; });
    // Cancelling before the 9 is added means forEachResult must drop everything. The end callback
    // still runs once the future finishes, so a caller can always tidy up.
    cancelled.promise->future().cancel();
    cancelled.promise->addResult(9);
    cancelled.finishEmpty();
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_TRUE(late.isEmpty());
}

// ---- Scans: generations, with a slow engine

TEST(OperationTracker, OnlyTheLatestScanAppliesAndASupersededOneIsCancelled)
{
    OperationTracker tracker;
    QSignalSpy scanning(&tracker, &OperationTracker::isScanningChanged);
    QStringList applied;
    int ended = 0;
    Held<QString> slow;
    Held<QString> fast;

    // Each scan gets a handler for its result and an end callback. Only the newest scan's handler
    // may run, while every scan's end callback runs.
    tracker.scan(slow.future(), [&](std::optional<QString> r) { applied.append(r.value_or("nothing")); }, [&] { ++ended; });
    EXPECT_TRUE(tracker.isScanning());
    tracker.scan(fast.future(), [&](std::optional<QString> r) { applied.append(r.value_or("nothing")); }, [&] { ++ended; });
    // Starting a second scan cancels the first scan's future, because its result can no longer
    // apply.
    EXPECT_TRUE(slow.future().isCanceled()) << "the superseded scan was not cancelled";
    EXPECT_FALSE(fast.future().isCanceled());

    fast.finish("fast");
    ASSERT_TRUE(waitUntil([&] { return ended == 1; }));
    EXPECT_FALSE(tracker.isScanning());
    // The slow future still finishes after cancellation. Its end callback runs and raises ended to
    // 2, but its value must not reach applied.
    slow.finish("slow"); // the slow engine ignores cancellation and ends last
    ASSERT_TRUE(waitUntil([&] { return ended == 2; }));
    EXPECT_EQ(applied, QStringList{"fast"});
    EXPECT_FALSE(tracker.isScanning());
    // Two changes are expected: true when the first scan starts and false when the fast one ends.
    // The second scan call does not signal again, and the slow scan's late end does not either.
    EXPECT_EQ(scanning.count(), 2);
    // pendingFutures counts every future the tracker still watches, superseded ones included. So
    // it reaches 0 only after the slow one has ended too.
    EXPECT_EQ(tracker.pendingFutures(), 0);
}

TEST(OperationTracker, AnOlderScanEndingFirstLeavesTheTrackerScanning)
{
    OperationTracker tracker;
    Held<int> first;
    Held<int> second;
    QList<int> applied;
    tracker.scan(first.future(), [&](std::optional<int> r) { applied.append(r.value_or(-1)); });
    tracker.scan(second.future(), [&](std::optional<int> r) { applied.append(r.value_or(-1)); });
    // The older scan ends first. The tracker stops watching it, leaving one pending future, but
    // stays scanning and applies nothing until the newest scan ends.
    first.finish(1);
    ASSERT_TRUE(waitUntil([&] { return tracker.pendingFutures() == 1; }));
    EXPECT_TRUE(tracker.isScanning());
    EXPECT_TRUE(applied.isEmpty());
    // The newest scan ending empty is still applied, as an empty optional. That turns into -1
    // through value_or.
    second.finishEmpty(); // the latest scan gave nothing: applied as absent, and the scan is over
    ASSERT_TRUE(waitUntil([&] { return !tracker.isScanning(); }));
    EXPECT_EQ(applied, QList<int>{-1});
}

// ---- Clean-ups: counted

TEST(OperationTracker, CleaningLastsUntilEveryCleanUpAndEveryPassedOnHoldHasEnded)
{
    OperationTracker tracker;
    QSignalSpy cleaning(&tracker, &OperationTracker::isCleaningChanged);
    Held<int> a;
    Held<int> b;
    OperationTracker::CleanupHold kept;
    // A handler that takes a CleanupHold as a second parameter keeps its clean-up counted for as
    // long as it owns the hold. A handler with only the result releases it when it returns.
    tracker.clean(a.future(), [&](std::optional<int>, OperationTracker::CleanupHold hold) { kept = std::move(hold); });
    tracker.clean(b.future(), [](std::optional<int>) {});
    EXPECT_TRUE(tracker.isCleaning());
    EXPECT_EQ(tracker.runningCleanups(), 2);

    a.finish(1);
    b.finish(2);
    // Both futures have ended here, yet the kept hold must keep isCleaning true and
    // runningCleanups at 1.
    ASSERT_TRUE(waitUntil([&] { return tracker.pendingFutures() == 0; }));
    EXPECT_TRUE(tracker.isCleaning()) << "a clean-up that passed on its hold still runs";
    EXPECT_EQ(tracker.runningCleanups(), 1);
    // Releasing the last hold is enough to end cleaning at once, with no event loop turn.
    // isCleaningChanged then shows two changes: on, then off.
    kept.reset();
    EXPECT_FALSE(tracker.isCleaning());
    EXPECT_EQ(cleaning.count(), 2);
}

TEST(OperationTracker, ARescanKeepsItsCleanUpCountedUntilItEndsAlsoWhenANewerScanSupersedesIt)
{
    OperationTracker tracker;
    Held<int> cleanup;
    Held<int> rescan;
    Held<int> newer;
    QList<int> applied;
    QList<bool> cleaningAtEnd;
    tracker.clean(cleanup.future(), [&](std::optional<int>, OperationTracker::CleanupHold hold) {
        // The clean-up's hold is handed to rescan. The clean-up then stays counted until the
        // rescan ends, even though its own future has finished.
        tracker.rescan(std::move(hold), rescan.future(), [&](std::optional<int> r) { applied.append(r.value_or(-1)); },
                       [&] { cleaningAtEnd.append(tracker.isCleaning()); });
    });
    cleanup.finish(1);
    ASSERT_TRUE(waitUntil([&] { return tracker.isScanning(); }));
    EXPECT_TRUE(tracker.isCleaning()) << "the clean-up ended before its rescan";

    // A newer plain scan supersedes the rescan. The rescan's result will be dropped, but its hold
    // must still be released when it ends.
    tracker.scan(newer.future(), [&](std::optional<int> r) { applied.append(r.value_or(-1)); });
    rescan.finish(2); // ignores its cancellation
    ASSERT_TRUE(waitUntil([&] { return cleaningAtEnd.size() == 1; }));
    EXPECT_FALSE(tracker.isCleaning()) << "a superseded rescan kept its clean-up running";
    // The hold is released before the end callback runs, so the callback already sees isCleaning
    // as false.
    EXPECT_EQ(cleaningAtEnd, QList<bool>{false}) << "the end was told while the clean-up still counted";
    EXPECT_TRUE(applied.isEmpty());
    // The superseded rescan ending does not end scanning, because the newer scan is still running.
    EXPECT_TRUE(tracker.isScanning());
    newer.finish(3);
    ASSERT_TRUE(waitUntil([&] { return !tracker.isScanning(); }));
    EXPECT_EQ(applied, QList<int>{3});
}

TEST(OperationTracker, AHoldMayOutliveItsTracker)
{
    OperationTracker::CleanupHold hold;
    {
        OperationTracker tracker;
        // holdCleanup gives a hold with no future behind it, and that alone turns cleaning on.
        hold = tracker.holdCleanup();
        EXPECT_TRUE(tracker.isCleaning());
    }
    // The hold is reset only after the tracker is gone.
    hold.reset(); // must not touch the destroyed tracker
    SUCCEED();
}

// ---- Selection

TEST(SelectionSet, KeepsOnlyListedIdsAfterARescan)
{
    struct Row {
        QString id;
        qint64 size;
    };
    const auto idOf = [](const Row &r) { return r.id; };
    const struct {
        QSet<QString> selected;
        QList<Row> listed;
        QSet<QString> kept;
    } cases[] = {
        {{"a", "b"}, {{"a", 1}, {"b", 2}, {"c", 3}}, {"a", "b"}}, // all still listed
        {{"a", "gone"}, {{"a", 1}, {"c", 3}}, {"a"}},              // a vanished row drops out
        {{"a"}, {}, {}},                                          // an empty rescan
        {{}, {{"a", 1}}, {}},                                     // nothing is added
    };
    for (const auto &c : cases) {
        SelectionSet<QString> selection;
        selection.replace(c.selected);
        // keepListed drops every selected id that is not among the listed rows and never adds one.
        // It returns whether the set changed, which each row of the table checks against the sets
        // themselves.
        const bool changed = selection.keepListed(c.listed, idOf);
        EXPECT_EQ(selection.ids(), c.kept);
        EXPECT_EQ(changed, c.kept != c.selected);
    }

    SelectionSet<QString> selection;
    const QList<Row> rows{{"a", 10}, {"b", 20}, {"c", 40}};
    // The predicate picks b (20) and c (40). A second call with the same picks changes nothing and
    // must return false.
    EXPECT_TRUE(selection.insertWhere(rows, idOf, [](const Row &r) { return r.size > 15; }));
    EXPECT_FALSE(selection.insertWhere(rows, idOf, [](const Row &r) { return r.size > 15; })) << "no change, no notice";
    // sum adds the sizes of the selected rows only: 20 + 40 = 60, with a's 10 left out.
    EXPECT_EQ(selection.sum(rows, idOf, [](const Row &r) { return r.size; }), 60);
    // toggle takes out an id that is selected, leaving only c.
    EXPECT_TRUE(selection.toggle("b"));
    EXPECT_EQ(selection.ids(), (QSet<QString>{"c"}));
    // removeAll takes the ids of all the given rows out of the selection and reports that it did
    // so.
    EXPECT_TRUE(selection.removeAll(rows, idOf));
    EXPECT_TRUE(selection.isEmpty());
}

// ---- A table's row selection

namespace {

// One pointer or key gesture on a table: a click on a row (with Ctrl and Shift as held) or an
// arrow key (step -1 for Up, +1 for Down, with Shift as held).
struct Gesture {
    QString row;
    int step = 0;
    bool ctrl = false;
    bool shift = false;
};
Gesture click(const char *row) { return {QString::fromLatin1(row)}; }
Gesture ctrlClick(const char *row) { return {QString::fromLatin1(row), 0, true}; }
Gesture shiftClick(const char *row) { return {QString::fromLatin1(row), 0, false, true}; }
Gesture ctrlShiftClick(const char *row) { return {QString::fromLatin1(row), 0, true, true}; }
// A gesture with a nonzero step is an arrow key. Its row field stays empty because play then calls
// move instead of click.
Gesture down(bool shift = false) { return {{}, 1, false, shift}; }
Gesture up(bool shift = false) { return {{}, -1, false, shift}; }

// Plays the gestures over `rows`; every gesture must say whether it changed the selection.
void play(RowSelection<QString> &table, SelectionSet<QString> &selection, const QStringList &rows,
          const QList<Gesture> &gestures)
{
    const auto idOf = [](const QString &id) { return id; };
    for (const Gesture &g : gestures) {
        const QSet<QString> before = selection.ids();
        // The step decides whether the gesture is played as an arrow key (move) or as a click.
        const bool changed = g.step != 0 ? table.move(selection, rows, idOf, g.step, g.shift)
                                         : table.click(selection, rows, idOf, g.row, g.ctrl, g.shift);
        // Every call must report a change exactly when the set of ids differs from before. A
        // gesture that changes nothing must say false.
        EXPECT_EQ(changed, selection.ids() != before);
    }
}

} // namespace

TEST(RowDistinction, AFolderIsShownFromHomeAndOnlyForRowsThatShareTheirTitle)
{
    struct Case {
        const char *path;
        const char *home;
        const char *shown;
    };
    // Home is replaced by ~ only at a whole path component. A trailing slash on home is ignored,
    // so "/home/us" is not under "/home/u". A home of "/" or an empty home leaves paths unchanged.
    for (const Case &c : {Case{"/home/u/.cache/yarn", "/home/u", "~/.cache/yarn"},
                          Case{"/home/u/.cache/yarn", "/home/u/", "~/.cache/yarn"},
                          Case{"/home/u", "/home/u", "~"},
                          Case{"/home/us/.cache/yarn", "/home/u", "/home/us/.cache/yarn"},
                          Case{"/opt/cache", "/home/u", "/opt/cache"},
                          Case{"/opt/cache", "/", "/opt/cache"},
                          Case{"/opt/cache", "", "/opt/cache"}})
        EXPECT_EQ(RowDistinction::pathFromHome(QString::fromUtf8(c.path), QString::fromUtf8(c.home)), QString::fromUtf8(c.shown))
            << c.path << " from " << c.home;
    // FileNames::decode turns raw bytes that are not UTF-8 into a QString. pathFromHome must still
    // shorten the home prefix and show the odd byte written out as an escape.
    const QString latin1 = FileNames::decode(QByteArray("/home/u/caf\xE9"));
    EXPECT_EQ(RowDistinction::pathFromHome(latin1, QStringLiteral("/home/u")), QStringLiteral("~/caf\\xE9"));

    struct Row {
        int id;
        QString title;
        QString path;
    };
    const QList<Row> rows{{1, "Yarn", "/home/u/.cache/yarn"}, {2, "npm", "/home/u/.npm"},
                          {3, "Yarn", "/home/u/Library/Caches/Yarn"}, {4, "yarn", "/home/u/yarn"},
                          {5, "Code", ""}, {6, "Code", "/home/u/.config/Code"}};
    // Only rows whose title occurs more than once, compared with case, get a path, keyed by the
    // row's id. So both Yarn rows get one. The npm row and the yarn row do not, and the Code row
    // with an empty path is left out although its title repeats.
    const QHash<int, QString> paths = RowDistinction::distinguishingPaths(
        rows, [](const Row &r) { return r.id; }, [](const Row &r) { return r.title; }, [](const Row &r) { return r.path; },
        QStringLiteral("/home/u"));
    // A title differing only in case is another title; a row without a folder shows none.
    EXPECT_EQ(paths, (QHash<int, QString>{{1, "~/.cache/yarn"}, {3, "~/Library/Caches/Yarn"}, {6, "~/.config/Code"}}));
}

TEST(RowSelection, ClicksAndArrowKeysWorkLikeADesktopTable)
{
    const QStringList rows{"a", "b", "c", "d", "e"};
    const struct {
        const char *what;
        QSet<QString> ticked; // ticked by checkboxes before the gestures
        QList<Gesture> gestures;
        QSet<QString> selected;
        // current is the row index that currentIndex reports after the gestures. It is -1 when
        // there is no current row among the listed rows.
        int current;
    } cases[] = {
        {"a click selects the row alone", {"a", "e"}, {click("c")}, {"c"}, 2},
        {"Ctrl+click adds a row", {}, {click("b"), ctrlClick("d")}, {"b", "d"}, 3},
        {"Ctrl+click keeps ticked rows", {"a"}, {ctrlClick("c")}, {"a", "c"}, 2},
        {"Ctrl+click takes a selected row out", {}, {click("b"), ctrlClick("b")}, {}, 1},
        {"Shift+click takes the range down", {}, {click("b"), shiftClick("d")}, {"b", "c", "d"}, 3},
        {"Shift+click takes the range up", {}, {click("d"), shiftClick("b")}, {"b", "c", "d"}, 1},
        {"the anchor stays through Shift+clicks", {}, {click("b"), shiftClick("d"), shiftClick("a")}, {"a", "b"}, 0},
        {"Ctrl+click moves the anchor", {}, {click("a"), ctrlClick("d"), shiftClick("e")}, {"d", "e"}, 4},
        {"Ctrl+Shift+click adds the range", {"a"}, {ctrlClick("c"), ctrlShiftClick("e")}, {"a", "c", "d", "e"}, 4},
        {"Shift+click without an anchor is a click", {"a"}, {shiftClick("c"), shiftClick("e")}, {"c", "d", "e"}, 4},
        {"a click on a row not listed changes nothing", {"a"}, {click("zz")}, {"a"}, -1},
        {"Down from no current row takes the first", {"c"}, {down()}, {"a"}, 0},
        {"Up from no current row takes the last", {}, {up()}, {"e"}, 4},
        {"Down moves the row alone", {}, {click("b"), down(), down()}, {"d"}, 3},
        {"Down stops at the last row", {}, {click("e"), down()}, {"e"}, 4},
        {"Up stops at the first row", {}, {click("a"), up()}, {"a"}, 0},
        {"Shift+Down extends from the anchor", {}, {click("b"), down(true), down(true)}, {"b", "c", "d"}, 3},
        {"Shift+Up shrinks back toward the anchor", {}, {click("b"), down(true), down(true), up(true)}, {"b", "c"}, 2},
        {"Shift+Up crosses the anchor", {}, {click("c"), down(true), up(true), up(true)}, {"b", "c"}, 1},
        {"a plain arrow after Shift collapses", {}, {click("c"), up(true), down()}, {"c"}, 2},
        {"Shift+arrow after a click range", {}, {click("a"), shiftClick("c"), down(true)}, {"a", "b", "c", "d"}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RowSelection<QString> table;
        SelectionSet<QString> selection;
        // Ticked ids go straight into the selection set. RowSelection has no anchor or current row
        // at first, so the first gesture starts from nothing.
        selection.replace(c.ticked);
        play(table, selection, rows, c.gestures);
        EXPECT_EQ(selection.ids(), c.selected);
        // Trace for "Shift+Up crosses the anchor": a click on c sets anchor and current at index
        // 2. Shift+Down gives {c, d} with current 3. Shift+Up gives {c} at 2, and another Shift+Up
        // gives {b, c} at 1.
        EXPECT_EQ(table.currentIndex(rows, [](const QString &id) { return id; }), c.current);
    }
}

TEST(RowSelection, TheAnchorAndTheCurrentRowFollowTheirRowsThroughSortsAndFilters)
{
    const auto idOf = [](const QString &id) { return id; };
    RowSelection<QString> table;
    SelectionSet<QString> selection;
    // A click on b makes b both the anchor and the current row. They are kept as ids, not indexes,
    // which the following steps rely on.
    play(table, selection, {"a", "b", "c", "d", "e"}, {click("b")});

    const QStringList resorted{"e", "d", "c", "b", "a"};
    // In the reversed order b sits at index 3, so currentIndex looks the current row up again in
    // the rows passed in.
    EXPECT_EQ(table.currentIndex(resorted, idOf), 3);
    // The anchor b is at index 3 and d is at index 1. The range covers indexes 1 to 3 of the new
    // order, which gives d, c and b.
    play(table, selection, resorted, {shiftClick("d")});
    EXPECT_EQ(selection.ids(), (QSet<QString>{"b", "c", "d"})) << "the range runs in the rows' new order";

    // The filters hide the anchor: Shift+click is a plain click; they hide the current row:
    // the arrow keys start again from the first or the last row.
    const QStringList filtered{"a", "c", "e"};
    // The anchor b is not among the filtered rows, so this Shift+click acts as a plain click. It
    // selects c alone and makes c the new anchor, at index 1.
    play(table, selection, filtered, {shiftClick("c")});
    EXPECT_EQ(selection.ids(), QSet<QString>{"c"});
    EXPECT_EQ(table.anchorIndex(filtered, idOf), 1);
    // The current row c is filtered out, so Down starts from the first row and selects a.
    play(table, selection, {"a", "e"}, {down()});
    EXPECT_EQ(selection.ids(), QSet<QString>{"a"});
    // With no rows, neither move may change the selection. play also checks that both report no
    // change.
    play(table, selection, {}, {down(), up(true)});
    EXPECT_EQ(selection.ids(), QSet<QString>{"a"}) << "an empty table changes nothing";
}

// ---- Row list base

namespace {

// The defaulted equality lets the test compare a whole row list with one EXPECT_EQ, id and text
// alike.
struct Item {
    int id;
    QString text;
    friend bool operator==(const Item &, const Item &) = default;
};

class ItemModel : public RowListModel
{
public:
    using RowListModel::RowListModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Invalid indexes and any role other than display get an empty QVariant, as
        // QAbstractItemModelTester expects.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
            return {};
        return m_rows.at(index.row()).text;
    }
    void setRows(const QList<Item> &rows)
    {
        // replaceRows receives the model's own list, the new list and the key of a row. It matches
        // rows by id and decides which signals to emit while it replaces m_rows.
        replaceRows(m_rows, rows, [](const Item &item) { return item.id; });
    }
    // The rows are public so that the test can compare them directly with the expected list.
    QList<Item> m_rows;
};

} // namespace

TEST(RowListModel, KeptOrderBecomesInsertsRemovalsAndInPlaceUpdatesAnythingElseAReset)
{
    // Many rows, and every other one of them: a change in that many separate steps resets, and
    // so does any change of thousands of rows.
    QList<Item> many, everyOther, firstHalf, thousands, thousandsLess;
    // many holds ids 0 to 399. everyOther holds the 200 even ids, each a separate gap. firstHalf
    // holds ids 0 to 199, so the rest is one block.
    for (int i = 0; i < 400; ++i) {
        many.append({i, QString::number(i)});
        if (i % 2 == 0)
            everyOther.append(many.last());
        if (i < 200)
            firstHalf.append(many.last());
    }
    // thousandsLess is the 5000 rows without id 0. One removal of one row must still become a
    // reset at that size.
    for (int i = 0; i < 5000; ++i) {
        thousands.append({i, QString::number(i)});
        if (i > 0)
            thousandsLess.append(thousands.last());
    }
    // The numbers count signals per kind. For "widened", ids 0, 2 and 4 are new at three separate
    // places, which gives three rowsInserted. "changed and removed" removes id 2 and then updates
    // the rows that are left in one dataChanged.
    const struct {
        const char *name;
        QList<Item> before;
        QList<Item> after;
        int resets, removed, inserted, changed;
    } cases[] = {
        {"narrowed", {{1, "a"}, {2, "b"}, {3, "c"}}, {{1, "a"}, {3, "c"}}, 0, 1, 0, 0},
        {"widened", {{1, "a"}, {3, "c"}}, {{0, "z"}, {1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}, 0, 0, 3, 0},
        {"one row changed in place", {{1, "a"}, {2, "b"}}, {{1, "a"}, {2, "B"}}, 0, 0, 0, 1},
        {"changed and removed", {{1, "a"}, {2, "b"}, {3, "c"}}, {{1, "A"}, {3, "C"}}, 0, 1, 0, 1},
        {"new order", {{1, "a"}, {2, "b"}}, {{2, "b"}, {1, "a"}}, 1, 0, 0, 0},
        {"nothing in common", {{1, "a"}}, {{5, "e"}}, 1, 0, 0, 0},
        {"the same", {{1, "a"}}, {{1, "a"}}, 0, 0, 0, 0},
        {"narrowed in many steps", many, everyOther, 1, 0, 0, 0},
        {"widened in many steps", everyOther, many, 1, 0, 0, 0},
        {"narrowed in one step of many rows", many, firstHalf, 0, 1, 0, 0},
        {"one of thousands of rows removed", thousands, thousandsLess, 1, 0, 0, 0},
    };
    for (const auto &c : cases) {
        ItemModel model;
        // The fatal tester checks that every signal sequence from the model is consistent with the
        // rows it reports.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The first fill happens before the spies exist, so only the change from before to after
        // is counted.
        model.setRows(c.before);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy count(&model, &RowListModel::countChanged);
        model.setRows(c.after);
        EXPECT_EQ(model.m_rows, c.after) << c.name;
        EXPECT_EQ(model.count(), c.after.size()) << c.name;
        EXPECT_EQ(resets.count(), c.resets) << c.name;
        EXPECT_EQ(removed.count(), c.removed) << c.name;
        EXPECT_EQ(inserted.count(), c.inserted) << c.name;
        EXPECT_EQ(changed.count(), c.changed) << c.name;
        // countChanged fires only when the size changes. "nothing in common" resets from one row
        // to one row and must not emit it.
        EXPECT_EQ(count.count(), c.before.size() == c.after.size() ? 0 : 1) << c.name;
        for (int row = 0; row < model.count(); ++row)
            EXPECT_EQ(model.index(row).data().toString(), c.after.at(row).text) << c.name;
    }
}

// ---- Failures after a clean-up

TEST(CleanupReport, ShowsEachItemLeftAndWhatWasFreed)
{
    CleanupReport report;
    QSignalSpy changed(&report, &CleanupReport::changed);
    // A report whose result has no failures emits no change, whatever was freed.
    report.report(RemovalResult{4096, {}});
    EXPECT_FALSE(report.hasFailures());
    EXPECT_EQ(changed.count(), 0) << "a clean-up that removed everything shows nothing";

    report.report(RemovalResult{2048 * 1024, {{"/h/c/one", "Permission denied"}, {"/h/c/two", "Device or resource busy"}}});
    EXPECT_TRUE(report.hasFailures());
    EXPECT_EQ(report.title(), "2 Items Could Not Be Removed");
    // 2048 * 1024 bytes are shown as 2.00 MB, so sizes are written in steps of 1024.
    EXPECT_EQ(report.message(), "2.00 MB was freed. 2 items could not be removed and are still on disk.");
    const QVariantList failures = report.failureValues();
    ASSERT_EQ(failures.size(), 2);
    // failureValues keeps the order of the result's failures. Each entry is a map with a path key
    // and a message key.
    EXPECT_EQ(failures[1].toMap().value("path").toString(), "/h/c/two");
    EXPECT_EQ(failures[1].toMap().value("message").toString(), "Device or resource busy");

    report.report(RemovalResult{0, {{"/h/c/one", "Permission denied"}}});
    EXPECT_EQ(report.title(), "1 Item Could Not Be Removed");
    EXPECT_EQ(report.message(), "Nothing was freed. 1 item could not be removed and is still on disk.");

    report.dismiss();
    EXPECT_FALSE(report.hasFailures());
    EXPECT_TRUE(report.title().isEmpty());
    // Three changes were emitted: two reports with failures and the dismiss. The first report,
    // without failures, emitted none.
    EXPECT_EQ(changed.count(), 3);

    // A screen that moves to the Trash says so.
    report.setMovesToTrash(true);
    report.report(RemovalResult{1024, {{"/h/a", "Permission denied"}, {"/h/b", "Read-only file system"}}});
    EXPECT_EQ(report.title(), "2 Items Could Not Be Moved to the Trash");
    EXPECT_EQ(report.message(), "1.00 KB was moved to the Trash. 2 items could not be moved to the Trash and are still where they were.");
    // A name that is not UTF-8 is shown with its byte written out.
    const QString latin1 = FileNames::decode("/h/c/caf\xE9");
    report.report(RemovalResult{0, {{latin1, latin1 + QStringLiteral(": Permission denied")}}});
    const QVariantMap shown = report.failureValues().value(0).toMap();
    EXPECT_EQ(shown.value("path").toString(), "/h/c/caf\\xE9");
    EXPECT_EQ(shown.value("message").toString(), "/h/c/caf\\xE9: Permission denied");
}

TEST(CleanupReport, SaysWhatWasDoneAndWhichItemsAreStillOnDiskAlreadyGoneOrLeftAsLinks)
{
    // A failure with only a path and a message is a plain item left behind.
    const RemovalFailure stuck{"/h/a", "Permission denied"};
    const RemovalFailure busy{"/h/b", "Device or resource busy"};
    // The third field set marks an item that was already gone. It is counted apart from items left
    // behind.
    const RemovalFailure gone{"/h/c", "It is no longer there.", true};
    // Kept on purpose: the user excluded it (in the exclusion list's words, as the engines say it).
    const RemovalFailure excluded{"/h/d/", FileRemoverError::exclusionProtected("/h/d").description()};
    // The fourth field set marks a chosen folder that is a link now.
    const RemovalFailure linked{"/h/f", "It is a link now.", false, true};
    // Kept on purpose: another volume is mounted there, which no removal enters.
    const RemovalFailure mounted{"/h/g/mnt", FileRemoverError::mountPointProtected("/h/g/mnt").description()};
    struct Case {
        const char *what;
        bool movesToTrash;
        RemovalResult result;
        const char *message;
        // What was already gone is counted apart: it is not an item that could not be moved.
        const char *title;
    };
    const QList<Case> cases{
        {"one item left, some freed", false, {557056, {stuck}}, "544 KB was freed. 1 item could not be removed and is still on disk.",
         "1 Item Could Not Be Removed"},
        {"several left, nothing freed", false, {0, {stuck, busy}},
         "Nothing was freed. 2 items could not be removed and are still on disk.", "2 Items Could Not Be Removed"},
        {"one left, moved", true, {1024, {stuck}},
         "1.00 KB was moved to the Trash. 1 item could not be moved to the Trash and is still where it was.",
         "1 Item Could Not Be Moved to the Trash"},
        {"several left, nothing moved", true, {0, {stuck, busy}},
         "Nothing was moved to the Trash. 2 items could not be moved to the Trash and are still where they were.",
         "2 Items Could Not Be Moved to the Trash"},
        {"gone, not on disk", true, {2048, {gone}}, "2.00 KB was moved to the Trash. 1 item was already gone.",
         "1 Item Was Already Gone"},
        {"several gone", true, {0, {gone, gone}}, "Nothing was moved to the Trash. 2 items were already gone.",
         "2 Items Were Already Gone"},
        {"moved, left and gone", true, {4096, {stuck, busy, stuck, busy, gone}},
         "4.00 KB was moved to the Trash. 4 items could not be moved to the Trash and are still where they were. "
         "1 item was already gone.",
         "4 Items Could Not Be Moved to the Trash, 1 Was Already Gone"},
        {"gone and left", false, {0, {stuck, gone, gone}},
         "Nothing was freed. 1 item could not be removed and is still on disk. 2 items were already gone.",
         "1 Item Could Not Be Removed, 2 Were Already Gone"},
        // What the user excluded was kept, not left behind.
        {"kept because excluded", false, {0, {excluded}}, "Nothing was freed. 1 item was kept because it is in the exclusion list.",
         "1 Excluded Item Was Kept"},
        {"kept, left and gone", false, {8192, {excluded, stuck, excluded, gone}},
         "8.00 KB was freed. 1 item could not be removed and is still on disk. 2 items were kept because they are in "
         "the exclusion list. 1 item was already gone.",
         "1 Item Could Not Be Removed, 2 Excluded Items Were Kept, 1 Was Already Gone"},
        {"kept and gone, moved", true, {0, {gone, excluded}},
         "Nothing was moved to the Trash. 1 item was kept because it is in the exclusion list. 1 item was already gone.",
         "1 Excluded Item Was Kept, 1 Was Already Gone"},
        // Words that merely end like a refusal of another path are no refusal of this one.
        {"another path's words", false, {0, {{"/h/e", FileRemoverError::exclusionProtected("/h/d").description()}}},
         "Nothing was freed. 1 item could not be removed and is still on disk.", "1 Item Could Not Be Removed"},
        // A chosen folder that is a link now was left on purpose, and says why.
        {"left as a link", false, {4096, {linked}},
         "4.00 KB was freed. 1 chosen folder is a link now and was left as it is: a link is not followed.",
         "1 Item Was Left as a Link"},
        {"left, gone and left as links", false, {0, {linked, stuck, gone, linked}},
         "Nothing was freed. 1 item could not be removed and is still on disk. 1 item was already gone. "
         "2 chosen folders are links now and were left as they are: a link is not followed.",
         "1 Item Could Not Be Removed, 1 Was Already Gone, 2 Were Left as Links"},
        // A mount point kept inside a chosen folder is counted as kept, not as removed nor as left.
        {"a mount point kept", false, {4096, {mounted}},
         "4.00 KB was freed. 1 item was kept because another volume is mounted there.", "1 Mount Point Was Kept"},
        {"mount points kept beside the rest, moved", true, {0, {mounted, excluded, stuck, mounted}},
         "Nothing was moved to the Trash. 1 item could not be moved to the Trash and is still where it was. 1 item was "
         "kept because it is in the exclusion list. 2 items were kept because other volumes are mounted there.",
         "1 Item Could Not Be Moved to the Trash, 1 Excluded Item Was Kept, 2 Mount Points Were Kept"},
        {"another path's mount words", false, {0, {{"/h/g", FileRemoverError::mountPointProtected("/h/g/mnt").description()}}},
         "Nothing was freed. 1 item could not be removed and is still on disk.", "1 Item Could Not Be Removed"},
        {"gone and left as a link", false, {0, {gone, linked}},
         "Nothing was freed. 1 item was already gone. 1 chosen folder is a link now and was left as it is: a link is "
         "not followed.",
         "1 Item Was Already Gone, 1 Was Left as a Link"},
    };
    // Each case uses a fresh report, so no movesToTrash setting or earlier failure carries over.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CleanupReport report;
        report.setMovesToTrash(c.movesToTrash);
        report.report(c.result);
        EXPECT_EQ(report.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(report.title(), QString::fromUtf8(c.title));
    }
}

// While the excluded folders are not known, every item is left with the same long reason: the
// report gives it once, and each item's line only says that it was left where it is.
TEST(CleanupReport, TheReasonTheExclusionsAreNotKnownIsSaidOncePerReport)
{
    const QString reason = QStringLiteral("The stored preferences in /h/.config/T/T.prefs could not be read (garbage), so "
                                          "the excluded folders are not known. Nothing is removed until they are known.");
    const QString later = QStringLiteral("The excluded folders stored in /h/.config/T/T.prefs could not be read.");
    RemovalResult result{0, {}};
    // All 25 items carry the same long reason that the excluded folders are unknown. It is built
    // with each item's own path.
    for (int i = 0; i < 25; ++i) {
        const QString path = QStringLiteral("/h/.cache/row%1").arg(i);
        result.addFailure(path, FileRemoverError::exclusionsUnknown(path, reason).description());
    }
    result.addFailure("/h/x", "Permission denied");
    // A second, different reason for unknown exclusions is added last. Each distinct reason must
    // appear once in the message, in the order they first occur.
    result.addFailure("/h/.cache/other/", FileRemoverError::exclusionsUnknown("/h/.cache/other", later).description());

    CleanupReport report;
    report.report(result);
    EXPECT_EQ(report.title(), "27 Items Could Not Be Removed");
    EXPECT_EQ(report.message(), "Nothing was freed. 27 items could not be removed and are still on disk. " + reason + u' ' + later);
    // The shared reason is given once in the message, however many items carry it.
    EXPECT_EQ(report.message().count(reason), 1);
    const QVariantList failures = report.failureValues();
    ASSERT_EQ(failures.size(), 27);
    EXPECT_EQ(failures[3].toMap().value("path").toString(), "/h/.cache/row3");
    // Each item whose reason was moved into the message shows a short fixed line instead. Item 25,
    // a plain failure, keeps its own message.
    EXPECT_EQ(failures[3].toMap().value("message").toString(), "Left where it is while the excluded folders are not known.");
    EXPECT_EQ(failures[25].toMap().value("message").toString(), "Permission denied");
    EXPECT_EQ(failures[26].toMap().value("message").toString(), "Left where it is while the excluded folders are not known.");
    // leftBehind builds the finished screen's sentence from a RemovalResult without a report
    // object, and must give each reason once as well.
    EXPECT_EQ(CleanupReport::leftBehind(result).count(later), 1) << "the finished screen's sentence says it once too";
}

// ---- Recording what clean-ups free

TEST(ReclaimRecorder, RecordsOnlyBytesAboveZeroFromFinishedCleanUps)
{
    QList<qint64> recorded;
    // The callback gets the category and byte count of each finished clean-up. The category check
    // confirms that track passes its category through.
    ReclaimRecorder recorder([&](CleanCategory category, qint64 bytes) {
        EXPECT_EQ(category, CleanCategory::caches);
        recorded.append(bytes);
    });
    Held<RemovalResult> freed, nothing, noResult;
    recorder.track(CleanCategory::caches, freed.future());
    recorder.track(CleanCategory::caches, nothing.future());
    recorder.track(CleanCategory::caches, noResult.future());
    // pendingCount counts the tracked futures that have not ended yet.
    EXPECT_EQ(recorder.pendingCount(), 3);
    // A result that lists failures still records its freed bytes when they are above zero. The
    // empty RemovalResult and the future with no result record nothing.
    freed.finish(RemovalResult{500, {{"/x", "busy"}}}); // a partial clean-up still freed its bytes
    nothing.finish(RemovalResult{});
    noResult.finishEmpty();
    ASSERT_TRUE(waitUntil([&] { return recorder.pendingCount() == 0; }));
    EXPECT_EQ(recorded, QList<qint64>{500});
}

// The fixture comes from TempHomeTest and gives the tests their own home directory, used below
// through home.
class ScreenCleanUpTest : public TempHomeTest
{
};

TEST_F(ScreenCleanUpTest, ACleanUpIsRecordedAfterItsScreenHasGone)
{
    qint64 recorded = 0;
    ReclaimRecorder recorder([&](CleanCategory, qint64 bytes) { recorded += bytes; });
    Held<RemovalResult> clean;
    // The category's path lies under the temporary home. Its size of 9000 stands apart from the
    // 8000 that the clean-up reports freed.
    CacheCategory record;
    record.id = QUuid::createUuid();
    record.displayName = "Big";
    record.path = home.filePath("Library/Caches/big");
    record.size = 9000;

    auto vm = std::make_unique<CachesViewModel>();
    vm->setReclaimRecorder(&recorder);
    // The first operation scans and gives the one category at once. The second cleans and returns
    // the held future, so the clean-up stays running until the test finishes it.
    vm->setOperations({[record] { return QtFuture::makeReadyFuture(QList<CacheCategory>{record}); },
                       [&](const QList<CacheCategory> &) { return clean.future(); }});
    vm->scanCaches();
    ASSERT_TRUE(waitUntil([&] { return vm->categoryCount() == 1; }));
    vm->cleanSelected();
    // The view model is destroyed while its clean-up is still running. The recorder tracks the
    // future apart from the screen, so the 8000 bytes are still recorded.
    vm.reset(); // the user left the screen
    clean.finish(RemovalResult{8000, {}});
    ASSERT_TRUE(waitUntil([&] { return recorder.pendingCount() == 0; }));
    EXPECT_EQ(recorded, 8000);
}

TEST_F(ScreenCleanUpTest, APartialCleanUpKeepsTheRowAndShowsWhatWasLeft)
{
    CacheCategory kept;
    kept.id = QUuid::createUuid();
    kept.displayName = "Stubborn";
    kept.path = home.filePath("Library/Caches/stubborn");
    kept.size = 9000;
    QList<Held<RemovalResult>> cleans;
    CachesViewModel vm;
    vm.setOperations({[kept] { return QtFuture::makeReadyFuture(QList<CacheCategory>{kept}); },
                      [&](const QList<CacheCategory> &) {
                          // Each clean-up gets its own Held in the list. The test finishes them by
                          // index in the order the clean-ups were started.
                          cleans.append(Held<RemovalResult>());
                          return cleans.last().future();
                      }});
    vm.scanCaches();
    ASSERT_TRUE(waitUntil([&] { return vm.categoryCount() == 1; }));
    // The spy is made before the first clean-up starts, so each categoryCleaned signal it counts
    // belongs to a single-category clean-up here.
    QSignalSpy single(&vm, &CachesViewModel::categoryCleaned);
    vm.cleanCache(kept.id.toString());
    // The clean-up frees 1000 of the 9000 bytes and reports one item left inside the folder. The
    // row and its selection stay, and the report lists that item.
    cleans[0].finish(RemovalResult{1000, {{kept.path + "/locked", "Operation not permitted"}}});
    ASSERT_TRUE(waitUntil([&] { return single.count() == 1; }));
    EXPECT_EQ(vm.categoryCount(), 1) << "a folder with items left still shows its row";
    EXPECT_TRUE(vm.selectedIDs().contains(kept.id));
    ASSERT_TRUE(vm.cleanupReport()->hasFailures());
    EXPECT_EQ(vm.cleanupReport()->failureValues()[0].toMap().value("path").toString(), kept.path + "/locked");

    // The report is dismissed before the second clean-up. The final check for no failures then
    // does not depend on whether a new report clears the old one.
    vm.cleanupReport()->dismiss();
    vm.cleanCache(kept.id.toString());
    cleans[1].finish(RemovalResult{8000, {}});
    ASSERT_TRUE(waitUntil([&] { return single.count() == 2; }));
    EXPECT_EQ(vm.categoryCount(), 0);
    EXPECT_TRUE(vm.selectedIDs().isEmpty());
    EXPECT_FALSE(vm.cleanupReport()->hasFailures());
}
