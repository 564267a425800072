/*
 * Runs coroutine tasks in a small test world and checks when they start, resume and end. Most
 * tests start a task on a probe component, advance the world with Frames and compare the journal
 * lines handed over by Take. Take also empties the journal, so a call whose result is dropped
 * clears away the lines of the setup. Many of the coroutines hold a guard that notes its own
 * destruction, which makes visible the end of a task that was stopped while waiting and never
 * reached its last line.
 */
#include "engine/loop/FrameTask.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/engine/scene/Probe.h"

namespace engine::test {
namespace {

// Lives in a coroutine frame and notes when the frame is destroyed, so tests
// see exactly when a task has ended.
struct FrameGuard {
    // Where frames freed after the test world's journal is gone are noted.
    static inline Lines* lateLog = nullptr;
    Probe* owner;
    std::string name;
    // Runs when the coroutine returns, throws or is destroyed while it waits. lateLog is asked
    // first, so once it is set the notes go there even if the journal still exists.
    ~FrameGuard() {
        if (lateLog) lateLog->push_back(name + " freed");
        else if (Probe::journal)
            Probe::journal->Note(name + " freed");
    }
};

// Notes "name:i" at each resumption, n times, one frame apart.
FrameTask Ticks(Probe& p, std::string name, int n) {
    // The guard is created when the body begins to run, so a task whose first stretch never ran
    // notes no "freed".
    FrameGuard guard{&p, name};
    // With n = 2 the notes are name:0 in StartTask, name:1 one frame later and name:end in the
    // frame after that, so n waits take n frames.
    for (int i = 0; i < n; ++i) {
        p.journal->Note(name + ":" + std::to_string(i));
        co_await NextFrame();
    }
    p.journal->Note(name + ":end");
}

TEST(FrameTask, TheFirstStretchRunsInsideStartAndTheRestAfterTheFrameCallbacks) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    tw.Probed("B");
    TaskHandle h = a.StartTask(Ticks(a, "t", 2));
    EXPECT_EQ(tw.Take(), (Lines{"A:Create", "A:Activate", "B:Create", "B:Activate", "t:0"}));
    EXPECT_TRUE(h.Running());
    tw.Frames(1);
    // t:1 comes after B:Frame although the task belongs to A: tasks resume once the Frame hooks of
    // all objects have run.
    EXPECT_EQ(tw.Take(), (Lines{"A:SceneStart", "B:SceneStart", "A:Frame", "B:Frame", "t:1"}));
    tw.Frames(1);
    // The coroutine frame is freed in the same task phase in which the body ends, not at some
    // later cleanup.
    EXPECT_EQ(tw.Take(), (Lines{"A:Step", "B:Step", "A:Frame", "B:Frame", "t:end", "t freed"}));
    EXPECT_FALSE(h.Running());
    EXPECT_FALSE(h.Empty()) << "a handle stays set after its task ends";
    EXPECT_EQ(tw.world.Tasks().RunningCount(), 0u);
}

TEST(FrameTask, NextFrameFromInsideAFrameResumesInTheNextFramesTaskPhase) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    Probe& b = tw.Probed("B");
    // Starts the task from within A's Frame hook in frame 1, so t:0 lands between A:Frame and
    // B:Frame. Frame 1 still has its task phase ahead, and the new wait must not be met by it;
    // t:end belongs to frame 2.
    tw.journal.react = [&](Probe& p, std::string_view hook) {
        if (&p == &a && hook == "Frame" && tw.world.FrameCount() == 1) a.StartTask(Ticks(a, "t", 1));
    };
    tw.Frames(2);
    (void)b;
    EXPECT_EQ(tw.Take(),
              (Lines{"A:Create", "A:Activate", "B:Create", "B:Activate", "A:SceneStart", "B:SceneStart", "A:Frame",
                     "t:0", "B:Frame", "A:Step", "B:Step", "A:Frame", "B:Frame", "t:end", "t freed"}));
}

FrameTask WaitThenNote(Probe& p, float seconds, std::vector<long long>* resumedAt) {
    co_await WaitSeconds(seconds);
    resumedAt->push_back(p.GetWorld().FrameCount());
}

TEST(FrameTask, WaitSecondsCountsGameTime) {
    struct Case {
        float seconds;
        int frames;  // frames later that the wait ends
    };
    // The counts follow from 60 frames per second: 0.02 s is 1.2 frames and so ends in the second.
    // A wait of 0 still takes one frame. 0.1f is slightly more than a tenth of a second, yet must
    // end after 6 frames and not slip to 7.
    const Case cases[] = {
        {0, 1}, {1.0f / 60, 1}, {0.02f, 2}, {0.1f, 6}, {0.2f, 12}, {0.3f, 18}, {0.5f, 30}, {1, 60}, {2.5f, 150},
    };
    for (const Case& c : cases) {
        // Started between frames, the wait counts from the last frame's start;
        // later starts check that the clock keeps its precision.
        for (long long startFrame : {1, 7, 5000}) {
            SCOPED_TRACE(std::to_string(c.seconds) + " s from frame " + std::to_string(startFrame));
            ProbeWorld tw;
            Probe& a = tw.Probed("A");
            // Disabling the component silences its hooks but does not keep it from running tasks;
            // many tests below rely on this.
            a.SetEnabled(false);
            tw.Frames(static_cast<int>(startFrame));
            std::vector<long long> resumedAt;
            a.StartTask(WaitThenNote(a, c.seconds, &resumedAt));
            // Two frames more than needed are run, so that a wait ending late is recorded with its
            // wrong frame number, and a second resumption would be seen as well.
            tw.Frames(c.frames + 2);
            EXPECT_EQ(resumedAt, std::vector<long long>{startFrame + c.frames});
        }
    }
}

// With frames = 0 there is no wait at all and the child ends within the stretch that started it.
FrameTask Child(Probe& p, std::string name, int frames) {
    FrameGuard guard{&p, name};
    p.journal->Note(name + " begins on " + p.Object().Name());
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    p.journal->Note(name + " ends");
}

FrameTask Parent(Probe& p, int childFrames) {
    FrameGuard guard{&p, "parent"};
    p.journal->Note("parent begins");
    // The child runs on the same object as its parent, and its frame is freed before the parent's
    // next line runs.
    co_await Child(p, "child", childFrames);
    p.journal->Note("parent continues in frame " + std::to_string(p.GetWorld().FrameCount()));
}

TEST(FrameTask, AwaitingAnUnstartedTaskStartsItAndWaitsForItsEnd) {
    struct Case {
        int childFrames;
        Lines expected;
    };
    // Each "|" marks the start of another frame while the parent is still running. Without waits
    // everything happens inside StartTask, in frame 0. With 2, the child ends in frame 2 and the
    // parent continues in that same frame, not one later.
    const Case cases[] = {
        {0,
         {"parent begins", "child begins on A", "child ends", "child freed", "parent continues in frame 0",
          "parent freed"}},
        {2,
         {"parent begins", "child begins on A", "|", "|", "child ends", "child freed", "parent continues in frame 2",
          "parent freed"}},
    };
    for (const Case& c : cases) {
        ProbeWorld tw;
        // Created inactive so that the component can be disabled before its object is first
        // activated; otherwise its hooks would already have run.
        Probe& a = tw.ProbedInactive("A");
        a.SetEnabled(false);  // keep its own hooks out of the journal
        a.Object().SetActive(true);
        tw.Take();
        TaskHandle h = a.StartTask(Parent(a, c.childFrames));
        for (int i = 0; i < 3; ++i) {
            if (h.Running()) tw.journal.Note("|");
            tw.Frames(1);
        }
        Lines got = tw.Take();
        // The marks after the parent ended are not part of the case.
        while (!got.empty() && got.back() == "|") got.pop_back();
        EXPECT_EQ(got, c.expected) << c.childFrames;
    }
}

FrameTask AwaitHandle(Probe& p, TaskHandle other) {
    p.journal->Note("waiting");
    co_await other;
    p.journal->Note("released in frame " + std::to_string(p.GetWorld().FrameCount()));
}

TEST(FrameTask, AwaitingAHandleWaitsUntilThatTaskEndsHoweverItEnds) {
    enum class End { Finishes, Stopped, ObjectDeactivated, ObjectDestroyed };
    struct Case {
        End how;
        const char* released;
    };
    // The tasks start after frame 1. Left alone, the ticker notes w:1 in frame 2 and ends in frame
    // 3. A stop or a deactivation takes effect inside frame 2's Frame hook, so the waiter is
    // released in that frame. A destroyed object lasts until the end of frame 2, past the task
    // phase, which leaves the waiter to frame 3.
    const Case cases[] = {
        {End::Finishes, "released in frame 3"},  // the ticker ends in frame 3's task phase
        {End::Stopped, "released in frame 2"},
        {End::ObjectDeactivated, "released in frame 2"},
        {End::ObjectDestroyed, "released in frame 3"},  // destroyed at the end of frame 2
    };
    for (const Case& c : cases) {
        ProbeWorld tw;
        Probe& worker = tw.Probed("Worker");
        Probe& waiter = tw.Probed("Waiter");
        tw.Frames(1);
        TaskHandle work = worker.StartTask(Ticks(worker, "w", 2));
        waiter.StartTask(AwaitHandle(waiter, work));
        tw.Take();
        tw.journal.react = [&](Probe& p, std::string_view hook) {
            // Acts once, in the worker's own Frame hook of frame 2, which runs before that frame's
            // task phase.
            if (&p != &worker || hook != "Frame" || tw.world.FrameCount() != 2) return;
            if (c.how == End::Stopped) work.Stop();
            if (c.how == End::ObjectDeactivated) worker.Object().SetActive(false);
            if (c.how == End::ObjectDestroyed) tw.world.Destroy(worker.Object());
        };
        tw.Frames(3);
        Lines got = tw.Take();
        // Exactly one match is asked for, so a waiter that is released twice fails as well as one
        // that is never released.
        EXPECT_EQ(std::count(got.begin(), got.end(), c.released), 1) << static_cast<int>(c.how);
        EXPECT_EQ(std::count(got.begin(), got.end(), "w freed"), 1);
    }
    // A handle that never ran, or whose task has long ended, does not wait at all.
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    a.StartTask(AwaitHandle(a, TaskHandle()));
    // No frame has been run since StartTask, so "released" as the last line means that awaiting an
    // empty handle did not suspend.
    EXPECT_TRUE(tw.journal.lines.back().rfind("released", 0) == 0);
}

TEST(FrameTask, ATaskEndsWithItsObjectAndItsFrameIsFreed) {
    enum class End { Destroyed, ParentDestroyed, Deactivated, ParentDeactivated, ComponentDestroyed, Stopped, StopAll };
    struct Case {
        End how;
        bool freedAtOnce;  // otherwise at the end of the frame
    };
    // Destroy is carried out at the end of the frame, so the task gets one more resumption.
    // Deactivating and stopping free the coroutine frame before the call returns.
    const Case cases[] = {
        {End::Destroyed, false},  {End::ParentDestroyed, false},  {End::ComponentDestroyed, false},
        {End::Deactivated, true}, {End::ParentDeactivated, true}, {End::Stopped, true},
        {End::StopAll, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        ProbeWorld tw;
        Probe& parent = tw.Probed("Parent");
        // A is placed under Parent so that destroying or deactivating the parent has to reach the
        // task through the hierarchy.
        Probe& a = tw.Probed("A", &parent.Object());
        TaskHandle h = a.StartTask(Ticks(a, "t", 100));
        tw.Frames(1);
        tw.Take();
        switch (c.how) {
            case End::Destroyed: tw.world.Destroy(a.Object()); break;
            case End::ParentDestroyed: tw.world.Destroy(parent.Object()); break;
            case End::ComponentDestroyed: tw.world.Destroy(a); break;
            case End::Deactivated: a.Object().SetActive(false); break;
            case End::ParentDeactivated: parent.Object().SetActive(false); break;
            case End::Stopped: h.Stop(); break;
            case End::StopAll: a.StopAllTasks(); break;
        }
        Lines now = tw.Take();
        EXPECT_EQ(std::count(now.begin(), now.end(), "t freed"), c.freedAtOnce ? 1 : 0);
        EXPECT_EQ(h.Running(), !c.freedAtOnce);
        tw.Frames(1);
        Lines frame = tw.Take();
        if (!c.freedAtOnce) {
            // Still alive through this frame's task phase, gone at its end.
            EXPECT_EQ(std::count(frame.begin(), frame.end(), "t:2"), 1);
            EXPECT_EQ(std::count(frame.begin(), frame.end(), "t freed"), 1);
        }
        // t:0 ran in StartTask and t:1 in the first frame, so t:2 is the last note a destroyed
        // object can give, and t:3 would mean that the task outlived it.
        EXPECT_EQ(std::count(frame.begin(), frame.end(), "t:3"), 0);
        EXPECT_FALSE(h.Running());
        if (c.how == End::Deactivated || c.how == End::ParentDeactivated) {
            // Coming back does not bring the task back.
            a.Object().SetActive(true);
            parent.Object().SetActive(true);
            tw.Frames(2);
            Lines later = tw.Take();
            EXPECT_EQ(std::count_if(later.begin(), later.end(), [](auto& l) { return l.rfind("t:", 0) == 0; }), 0);
        }
        tw.Frames(1);
        EXPECT_EQ(tw.world.Tasks().RunningCount(), 0u);
    }
}

// The handle is passed by address because it does not exist until StartTask returns. The first
// wait is needed for the same reason: it lets the caller assign the handle before the body uses
// it.
FrameTask StopsItself(Probe& p, TaskHandle* self) {
    FrameGuard guard{&p, "self"};
    co_await NextFrame();
    // A coroutine cannot be destroyed while its own code is running, so this stop only takes
    // effect at the next wait, where the frame is freed.
    self->Stop();
    p.journal->Note("runs on to its next wait");
    co_await NextFrame();
    p.journal->Note("never");
}

TEST(FrameTask, AStopFromInsideEndsTheTaskAtItsNextWait) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    a.SetEnabled(false);
    tw.Take();
    TaskHandle h;
    h = a.StartTask(StopsItself(a, &h));
    tw.Frames(3);
    EXPECT_EQ(tw.Take(), (Lines{"runs on to its next wait", "self freed"}));
    EXPECT_FALSE(h.Running());
}

FrameTask Deactivates(Probe& p) {
    FrameGuard guard{&p, "deactivator"};
    co_await NextFrame();
    // The object's Deactivate hook runs inside this call, before the next note. The task is ended
    // by it as well, but as the task is itself running it goes on to its next wait.
    p.Object().SetActive(false);
    p.journal->Note("after deactivating");
    co_await NextFrame();
    p.journal->Note("never");
}

TEST(FrameTask, ATaskThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    // Gets the first frame, with its SceneStart, out of the way, so that the expected lines hold a
    // plain frame.
    tw.Frames(1);
    a.StartTask(Deactivates(a));
    tw.Take();
    tw.Frames(2);
    EXPECT_EQ(tw.Take(), (Lines{"A:Step", "A:Frame", "A:Deactivate", "after deactivating", "deactivator freed"}));
}

// With afterFrames = 0 the exception is thrown inside StartTask, before any wait, and must not
// reach the code that called it.
FrameTask Throws(Probe& p, int afterFrames) {
    FrameGuard guard{&p, "thrower"};
    for (int i = 0; i < afterFrames; ++i) co_await NextFrame();
    throw std::runtime_error("boom");
}

// The exception stops at the child. The parent is resumed as if the child had ended normally and
// is not told of the failure.
FrameTask AwaitsThrower(Probe& p) {
    co_await Throws(p, 1);
    p.journal->Note("the parent goes on");
}

TEST(FrameTask, AnExceptionIsLoggedAndEndsOnlyThatTask) {
    for (int afterFrames : {0, 1}) {
        SCOPED_TRACE(afterFrames);
        ProbeWorld tw;
        Probe& a = tw.Probed("A");
        a.SetEnabled(false);
        TaskHandle other = a.StartTask(Ticks(a, "other", 3));
        TaskHandle bad = a.StartTask(Throws(a, afterFrames));
        TaskHandle parent = a.StartTask(AwaitsThrower(a));
        tw.Frames(4);
        EXPECT_FALSE(bad.Running());
        // Two errors are logged: one from the task started directly and one from the child that
        // the parent awaits.
        EXPECT_EQ(tw.log.Count("Frame task on \"A\" ended by an error: boom"), 2);
        Lines got = tw.Take();
        EXPECT_EQ(std::count(got.begin(), got.end(), "thrower freed"), 2);
        EXPECT_EQ(std::count(got.begin(), got.end(), "other:end"), 1);
        EXPECT_EQ(std::count(got.begin(), got.end(), "the parent goes on"), 1);
        EXPECT_TRUE(a.Object().ActiveInHierarchy());
    }
}

TEST(FrameTask, TasksStartedOnAnInactiveObjectDoNotRun) {
    ProbeWorld tw;
    Probe& parent = tw.ProbedInactive("Parent");
    Probe& a = tw.Probed("A", &parent.Object());
    // A refused start still returns a handle, one that is not running, and the log names the
    // object by its path. Activating the object later does not make up for the start.
    TaskHandle h = a.StartTask(Ticks(a, "t", 1));
    EXPECT_FALSE(h.Running());
    EXPECT_TRUE(tw.Take().empty()) << "not even its first stretch runs";
    EXPECT_TRUE(tw.log.Contains("Parent/A"));
    parent.Object().SetActive(true);
    tw.Frames(2);
    Lines got = tw.Take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "t:0"), 0);
}

// Parameters passed by value are copied into the coroutine frame and live as long as the task. The
// probe is a reference, which works because a task ends with its component.
FrameTask KeepsItsParameters(Probe& p, std::string text, std::vector<int> numbers, Vec3 where) {
    co_await NextFrame();
    co_await WaitSeconds(0.1f);
    std::string line = text + ":";
    for (int n : numbers) line += std::to_string(n);
    p.journal->Note(line + " " + where.ToString());
}

TEST(FrameTask, ParametersByValueOutliveTheCaller) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    a.SetEnabled(false);
    tw.Take();
    {
        std::string text(64, 'x');  // too long for the small-string buffer
        std::vector<int> numbers{1, 2, 3};
        Vec3 where{1.2f, 0.6f, 0};
        a.StartTask(KeepsItsParameters(a, text, numbers, where));
        // The caller's variables are overwritten and then go out of scope while the task waits, so
        // a task that only referred to them would print wrong values.
        text.assign(64, 'y');
        numbers.assign(100, 9);
    }
    // One frame for NextFrame and 6 for the 0.1 s end the task in frame 7, well within these 10.
    tw.Frames(10);
    EXPECT_EQ(tw.Take(), (Lines{std::string(64, 'x') + ":123 (1.2, 0.6, 0.0)"}));
}

// Each level starts the next before reaching its own wait, so the starts are nested and depth 3 is
// the first to wait.
FrameTask Spawner(Probe& p, int depth) {
    p.journal->Note("depth " + std::to_string(depth));
    if (depth < 3) p.StartTask(Spawner(p, depth + 1));
    co_await NextFrame();
    p.journal->Note("depth " + std::to_string(depth) + " resumed");
}

TEST(FrameTask, TasksMayStartTasks) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    a.SetEnabled(false);
    tw.Take();
    a.StartTask(Spawner(a, 1));
    EXPECT_EQ(tw.Take(), (Lines{"depth 1", "depth 2", "depth 3"}));
    tw.Frames(1);
    // Tasks resume in the order in which they were started, not in the order in which they began
    // to wait, which would be 3, 2, 1.
    EXPECT_EQ(tw.Take(), (Lines{"depth 1 resumed", "depth 2 resumed", "depth 3 resumed"}));
}

TEST(FrameTask, StoppingAParentEndsTheChildItStarted) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    a.SetEnabled(false);
    tw.Take();
    TaskHandle h = a.StartTask(Parent(a, 50));
    tw.Frames(1);
    h.Stop();
    // The waiting child is freed before the parent that awaits it, and neither notes its last
    // line.
    EXPECT_EQ(tw.Take(), (Lines{"parent begins", "child begins on A", "child freed", "parent freed"}));
    // 60 frames are more than the 50 the child would have waited, so a child left behind would
    // show itself here.
    tw.Frames(60);
    EXPECT_TRUE(tw.Take().empty());
}

TEST(FrameTask, ShuttingDownTheWorldFreesWaitingTasks) {
    Lines got;
    {
        ProbeWorld tw;
        Probe& a = tw.Probed("A");
        a.StartTask(Ticks(a, "t", 100));
        a.StartTask(Parent(a, 100));
        tw.Frames(2);
        // Set while the world still exists, so that the guards freed by its destruction write to
        // got, which is declared outside the scope and outlives it.
        FrameGuard::lateLog = &got;
    }
    // Cleared at once, because got is a local variable and later guards must not write through a
    // pointer to it.
    FrameGuard::lateLog = nullptr;
    for (const char* freed : {"t freed", "child freed", "parent freed"})
        EXPECT_EQ(std::count(got.begin(), got.end(), freed), 1) << freed;
}

// Here the awaited child is the one running when its parent is stopped. The parent is only waiting
// and is freed at once; the child runs on to its next wait and must not resume a parent that is
// gone.
FrameTask StopsItsAwaiter(Probe& p, TaskHandle* awaiter) {
    FrameGuard guard{&p, "child"};
    co_await NextFrame();
    awaiter->Stop();
    p.journal->Note("child runs on after stopping its parent");
    co_await NextFrame();
    p.journal->Note("never");
}

FrameTask AwaitsTheStopper(Probe& p, TaskHandle* self) {
    FrameGuard guard{&p, "parent"};
    co_await StopsItsAwaiter(p, self);
    p.journal->Note("never");
}

TEST(FrameTask, AChildMayStopTheParentThatAwaitsIt) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    a.SetEnabled(false);
    tw.Take();
    TaskHandle parent;
    parent = a.StartTask(AwaitsTheStopper(a, &parent));
    tw.Frames(3);
    // The order is the reverse of stopping a parent from outside, where the child is freed first.
    EXPECT_EQ(tw.Take(), (Lines{"parent freed", "child runs on after stopping its parent", "child freed"}));
    EXPECT_FALSE(parent.Running());
    // Both ends must be taken off the count, although they happen at different moments.
    EXPECT_EQ(tw.world.Tasks().RunningCount(), 0u);
}

// A component's running tasks are counted, so that switching off an object passes over
// the components without any. However its other tasks ended before, the one a component
// still runs must end with its object, and so must one started after it came back.
TEST(FrameTask, TheTasksStillRunningEndWithTheirObjectHoweverTheOthersEnded) {
    enum class Other { RanOut, Stopped, StoppedFromInside, Threw, ChildRanOut, StartedInactive };
    for (Other how : {Other::RanOut, Other::Stopped, Other::StoppedFromInside, Other::Threw, Other::ChildRanOut,
                      Other::StartedInactive}) {
        SCOPED_TRACE(static_cast<int>(how));
        ProbeWorld tw;
        Probe& a = tw.Probed("A");
        a.SetEnabled(false);
        TaskHandle other;
        // Each case ends the other task by a different route. The child in ChildRanOut ends
        // separately from its parent on the same component, and the start in StartedInactive is
        // refused, so it must not be counted as running.
        switch (how) {
            case Other::RanOut: other = a.StartTask(Ticks(a, "other", 1)); break;
            case Other::Stopped:
                other = a.StartTask(Ticks(a, "other", 100));
                other.Stop();
                break;
            case Other::StoppedFromInside: other = a.StartTask(StopsItself(a, &other)); break;
            case Other::Threw: other = a.StartTask(Throws(a, 1)); break;
            case Other::ChildRanOut: other = a.StartTask(Parent(a, 1)); break;
            case Other::StartedInactive:
                a.Object().SetActive(false);
                other = a.StartTask(Ticks(a, "other", 1));
                a.Object().SetActive(true);
                break;
        }
        TaskHandle kept = a.StartTask(Ticks(a, "kept", 100));
        // Three frames are enough for the other task to end in each case, while the kept one, with
        // 100 waits, is still running.
        tw.Frames(3);
        ASSERT_FALSE(other.Running());
        ASSERT_TRUE(kept.Running());
        tw.Take();
        a.Object().SetActive(false);
        // The component is disabled and gives no Deactivate line, so this is all that may appear.
        // If ending the other task had lowered the count once too often, the component would be
        // passed over and the kept task would live on.
        EXPECT_EQ(tw.Take(), (Lines{"kept freed"}));
        EXPECT_FALSE(kept.Running());

        a.Object().SetActive(true);
        TaskHandle again = a.StartTask(Ticks(a, "again", 100));
        tw.Frames(1);
        tw.Take();
        // Only the component is destroyed this time, not its object. That takes effect at the end
        // of the frame, so one more frame has to run before the check.
        tw.world.Destroy(a);
        tw.Frames(1);
        Lines got = tw.Take();
        EXPECT_EQ(std::count(got.begin(), got.end(), "again freed"), 1);
        EXPECT_EQ(tw.world.Tasks().RunningCount(), 0u);
    }
}

}  // namespace
}  // namespace engine::test
