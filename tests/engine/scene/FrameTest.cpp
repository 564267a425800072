// The frame loop: input, physics steps owed by game time, frame callbacks,
// tasks and the end of the frame, in that order.
#include <gtest/gtest.h>

#include "tests/engine/scene/Probe.h"

namespace engine::test {
namespace {

TEST(Frame, PhysicsStepsAreOwedByGameTime) {
    ProbeWorld tw;
    tw.Probed("A");
    int stepsThisFrame = 0;
    std::vector<int> perFrame;
    // A is the only probe, so one "Step" is one physics step. Steps run before the frame hook, so
    // the count taken there is that of the same frame, and it starts again from zero.
    tw.journal.react = [&](Probe&, std::string_view hook) {
        if (hook == "Step") {
            ++stepsThisFrame;
            EXPECT_FLOAT_EQ(tw.world.DeltaTime(), 0.02f);
        }
        if (hook == "Frame") {
            EXPECT_FLOAT_EQ(tw.world.DeltaTime(), 1.0f / 60);
            perFrame.push_back(stepsThisFrame);
            stepsThisFrame = 0;
        }
    };
    tw.Frames(60);
    int total = 0;
    for (int n : perFrame) {
        EXPECT_TRUE(n == 0 || n == 1) << "a 0.02 s step never falls twice in a 1/60 s frame";
        total += n;
    }
    EXPECT_EQ(total, 50);
    // Goes on to 600 frames in all. perFrame still holds the first 60 entries, so the sum starts
    // over: ten seconds at 0.02 s make 500 steps.
    tw.Frames(600 - 60);
    total = 0;
    for (int n : perFrame) total += n;
    EXPECT_EQ(total, 500) << "no drift over ten seconds";
    EXPECT_EQ(tw.world.FrameCount(), 600);
    EXPECT_DOUBLE_EQ(tw.world.Time(), 599.0 / 60) << "game time at the start of the frame";
}

TEST(Frame, RunsInputStepsCallbacksTasksAndTheEndInOrder) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    tw.Probed("B");
    tw.Frames(1);  // the next frame owes one step
    tw.Take();
    // What each hook sees of this frame's input.
    tw.journal.react = [&tw](Probe& p, std::string_view hook) {
        if (hook == "Step" || hook == "Frame")
            tw.journal.Note(p.Object().Name() + (tw.world.GetInput().KeyDown(Key::Z) ? " sees Z" : " sees none"));
    };
    // The probe is passed as a parameter and not captured: a coroutine keeps its parameters in its
    // own frame, while captures would die with the temporary lambda at the end of this statement.
    a.StartTask([](Probe& self) -> FrameTask {
        co_await NextFrame();
        self.Note("Task");
        self.GetWorld().Destroy(self.Object());
    }(a));
    tw.PressKey(Key::Z);
    EXPECT_EQ(tw.Take(), (Lines{"A:Step", "A sees Z", "B:Step", "B sees Z", "A:Frame", "A sees Z", "B:Frame",
                                "B sees Z", "A:Task", "A:Deactivate", "A:Destroy"}));
    tw.Frames(1);
    EXPECT_EQ(tw.Take(), (Lines{"B:Step", "B sees none", "B:Frame", "B sees none"})) << "input lasts one frame";
}

TEST(Frame, RendererRunsAfterTasksAndBeforeTheEnd) {
    ProbeWorld tw;
    Probe& a = tw.Probed("A");
    tw.world.SetRenderer([&tw](World&) { tw.journal.Note("render"); });
    a.StartTask([](Probe& self) -> FrameTask {
        for (;;) {
            co_await NextFrame();
            self.Note("Task");
        }
    }(a));
    // Marks A before the frame runs; it still gets its scene start, frame hook and task, is there
    // when the renderer runs, and goes only after that.
    tw.world.Destroy(a.Object());
    tw.Take();
    tw.Frames(1);
    EXPECT_EQ(tw.Take(), (Lines{"A:SceneStart", "A:Frame", "A:Task", "render", "A:Deactivate", "A:Destroy"}));
}

}  // namespace
}  // namespace engine::test
