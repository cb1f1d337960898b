/*
 * Tests AccessPoll, which probes full disk access and repeats the probe on a schedule while its
 * view is active. PollRig gives it a PermissionMonitor whose probe counts its calls and answers a
 * switchable flag. It also gives it a scheduler that only queues each wait, and the test then ends
 * those waits by hand, oldest first, through fireNext. Each test drives setActive and checks the
 * probe count, the pending waits, running() and the signals.
 */
#include "viewmodels/shell/AccessPoll.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A permission monitor over a switchable answer, and a scheduler whose waits the test ends by hand.
struct PollRig {
    bool granted = false;
    int probes = 0;
    // The probe counts each call and answers `granted`; the other three arguments do nothing or
    // return fixed lists.
    PermissionMonitor monitor{PermissionMonitor::Probe{[this](const QString &) {
                                                           ++probes;
                                                           return granted;
                                                       },
                                                       [](const QString &) {}, [] { return QStringList{"/probe"}; },
                                                       [] { return QStringList{}; }}};
    struct Wait {
        int ms;
        std::function<void()> fire;
    };
    std::vector<Wait> waits;
    AccessPoll poll;

    PollRig()
    {
        // Waits are recorded as (delay, callback) instead of starting a timer, so no round runs
        // until fireNext.
        poll.setScheduler([this](int ms, std::function<void()> fire) { waits.push_back({ms, std::move(fire)}); });
        poll.setPermissions(&monitor);
    }

    // Ends the oldest wait still pending.
    void fireNext()
    {
        ASSERT_FALSE(waits.empty());
        // The wait is taken out of the queue before it fires, so any wait its callback schedules
        // is appended behind the others.
        auto wait = std::move(waits.front());
        waits.erase(waits.begin());
        wait.fire();
    }
};

TEST(AccessPoll, ProbesAtOnceThenOncePerIntervalUntilAccessIsGranted)
{
    PollRig rig;
    QSignalSpy granted(&rig.poll, &AccessPoll::accessGranted);
    EXPECT_EQ(rig.probes, 0) << "nothing happens before the view asks";

    rig.poll.setActive(true);
    // The first probe runs inside setActive; the next round waits 1200 ms.
    EXPECT_EQ(rig.probes, 1) << "the first probe runs without a wait";
    ASSERT_EQ(rig.waits.size(), 1u);
    EXPECT_EQ(rig.waits.front().ms, 1200);
    EXPECT_TRUE(rig.poll.running());

    rig.fireNext();
    EXPECT_EQ(rig.probes, 2);
    ASSERT_EQ(rig.waits.size(), 1u) << "one round pending at a time";

    // The flag flips before the wait fires, so that round's probe finds access granted.
    rig.granted = true;
    rig.fireNext();
    EXPECT_EQ(rig.probes, 3);
    EXPECT_EQ(granted.count(), 1);
    EXPECT_TRUE(rig.monitor.hasFullDiskAccess());
    EXPECT_FALSE(rig.poll.running());
    EXPECT_TRUE(rig.waits.empty()) << "the poll ends with the grant";
}

TEST(AccessPoll, EndsWhenTheViewStopsAskingAndNeverRunsTwice)
{
    PollRig rig;
    rig.poll.setActive(true);
    ASSERT_EQ(rig.waits.size(), 1u);

    rig.poll.setActive(false);
    EXPECT_FALSE(rig.poll.running());
    // The callback queued by the closed showing still runs here, yet it probes and schedules
    // nothing.
    rig.fireNext();
    EXPECT_EQ(rig.probes, 1) << "a round pending when the sheet closed probes nothing";
    EXPECT_TRUE(rig.waits.empty()) << "and schedules nothing";

    // Shown again while a round of the earlier showing is still pending: only the new poll runs.
    rig.poll.setActive(true);
    rig.poll.setActive(false);
    rig.poll.setActive(true);
    // Each setActive(true) probes once at once: 1 earlier plus 2 here gives 3, with one wait
    // queued by each showing.
    EXPECT_EQ(rig.probes, 3);
    ASSERT_EQ(rig.waits.size(), 2u);
    rig.fireNext(); // left over from the closed showing
    EXPECT_EQ(rig.probes, 3);
    EXPECT_TRUE(rig.waits.size() == 1u);
    // Only the wait of the current showing probes (count 4) and queues the next round.
    rig.fireNext();
    EXPECT_EQ(rig.probes, 4);
    EXPECT_EQ(rig.waits.size(), 1u);
}

TEST(AccessPoll, AccessKnownAtTheStartOfARound)
{
    struct Case {
        const char *name;
        bool stopsWhenAlreadyGranted;
        int probes;
        int grantedSignals;
    };
    const Case cases[] = {
        {"the onboarding step ends quietly", true, 0, 0},
        {"the prompt probes and announces it", false, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PollRig rig;
        rig.granted = true;
        // The probe runs once so the monitor already knows access is granted; the count is then
        // reset, so only the probes made by setActive are counted.
        rig.monitor.checkFullDiskAccess();
        rig.probes = 0;
        rig.poll.setProperty("stopsWhenAlreadyGranted", c.stopsWhenAlreadyGranted);
        QSignalSpy granted(&rig.poll, &AccessPoll::accessGranted);

        rig.poll.setActive(true);
        EXPECT_EQ(rig.probes, c.probes);
        EXPECT_EQ(granted.count(), c.grantedSignals);
        EXPECT_FALSE(rig.poll.running());
        EXPECT_TRUE(rig.waits.empty());
    }
}

TEST(AccessPoll, DismissalFollowsTheGrantOnlyWhileTheSheetIsShown)
{
    struct Case {
        const char *name;
        std::function<void(PollRig &)> meanwhile;
        int dismissals;
    };
    const Case cases[] = {
        {"left alone", [](PollRig &) {}, 1},
        {"closed by the user", [](PollRig &rig) { rig.poll.setActive(false); }, 0},
        {"closed and shown again", [](PollRig &rig) {
             rig.poll.setActive(false);
             rig.poll.setActive(true);
         }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PollRig rig;
        // After the grant, dismissal waits 2000 ms; the wait checked below is that delay.
        rig.poll.setProperty("dismissDelayMs", 2000);
        QSignalSpy dismissed(&rig.poll, &AccessPoll::dismissRequested);
        rig.poll.setActive(true);
        rig.granted = true;
        rig.fireNext();
        ASSERT_EQ(rig.waits.size(), 1u);
        EXPECT_EQ(rig.waits.front().ms, 2000);

        // Runs between the grant and the end of the dismissal wait; a close in this gap cancels
        // the dismissal, even if the sheet is shown again.
        c.meanwhile(rig);
        rig.fireNext();
        EXPECT_EQ(dismissed.count(), c.dismissals);
    }
}

TEST(AccessPoll, WithoutAMonitorNothingRuns)
{
    // No monitor is set, so activating starts no poll and schedules nothing.
    AccessPoll poll;
    int scheduled = 0;
    poll.setScheduler([&](int, std::function<void()>) { ++scheduled; });
    poll.setActive(true);
    EXPECT_FALSE(poll.running());
    EXPECT_EQ(scheduled, 0);
}

} // namespace
