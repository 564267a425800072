#include "engine/loop/FrameTask.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Blocks.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace detail {
void* TaskAllocate(std::size_t size) { return AllocateBlock(size); }

void TaskFree(void* p, std::size_t size) noexcept { FreeBlock(p, size); }

TaskRef TaskRef::Make() {
    TaskRef r;
    r.p = new (TaskAllocate(sizeof(TaskState))) TaskState();
    r.p->refs = 1;
    return r;
}

void ReleaseTaskState(TaskState* s) noexcept {
    s->~TaskState();
    TaskFree(s, sizeof(TaskState));
}
}  // namespace detail

FrameTask& FrameTask::operator=(FrameTask&& o) noexcept {
    if (this != &o) {
        if (handle) handle.destroy();
        handle = o.handle;
        o.handle = nullptr;
    }
    return *this;
}

FrameTask::~FrameTask() {
    if (handle) handle.destroy();
}

FrameTask::Awaiter FrameTask::operator co_await() && { return Awaiter{std::move(*this)}; }

bool TaskHandle::Running() const { return state && !state->done; }

void TaskHandle::Stop() {
    if (state && !state->done) {
        detail::TaskRef s = state;  // held: stopping may free whatever holds this handle
        s->scheduler->Stop(s);
    }
}

TaskHandle::Awaiter TaskHandle::operator co_await() const { return Awaiter{state}; }

void NextFrame::await_suspend(coro::coroutine_handle<FrameTask::promise_type> h) const {
    auto* s = h.promise().state;
    s->wait = detail::TaskWait::NextFrame;
    s->suspendedFrame = s->scheduler->frame;
}

void WaitSeconds::await_suspend(coro::coroutine_handle<FrameTask::promise_type> h) const {
    auto* s = h.promise().state;
    s->wait = detail::TaskWait::Seconds;
    s->suspendedFrame = s->scheduler->frame;
    // A float duration is off its decimal value by up to one part in 2^24 (0.1f is
    // 1.5e-9 s more than 0.1), which the frame clock would otherwise count as one
    // frame more. The slack stays far below a frame for any wait the game makes.
    double d = static_cast<double>(seconds);
    s->wakeTime = s->scheduler->time + d - (1e-6 + std::fabs(d) * 1e-6);
}

bool FrameTask::Awaiter::await_suspend(coro::coroutine_handle<FrameTask::promise_type> h) {
    auto* parent = h.promise().state;
    Component* owner = parent->owner.Get();
    if (!owner) return false;
    TaskHandle child = parent->scheduler->Start(*owner, std::move(task));
    const detail::TaskRef& cs = child.state;
    if (!cs || cs->done) return false;
    parent->wait = detail::TaskWait::Task;
    parent->awaited = cs;
    parent->awaitedIsChild = true;
    return true;
}

bool TaskHandle::Awaiter::await_suspend(coro::coroutine_handle<FrameTask::promise_type> h) {
    auto* s = h.promise().state;
    s->wait = detail::TaskWait::Task;
    s->awaited = target;
    s->awaitedIsChild = false;
    return true;
}

TaskScheduler::~TaskScheduler() { StopAll(); }

TaskHandle TaskScheduler::Start(Component& owner, FrameTask task) {
    detail::TaskRef s = detail::TaskRef::Make();
    auto h = task.handle;
    task.handle = nullptr;
    s->handle = h;
    s->owner = Ref<Component>(&owner);
    s->scheduler = this;
    h.promise().state = s.get();
    if (!owner.Object().ActiveInHierarchy()) {
        Log("Frame task not started: object \"" + owner.Object().Path() + "\" is inactive");
        Finish(*s);
        return TaskHandle(std::move(s));
    }
    s->counted = true;
    ++owner.ownedTasks;
    tasks.push_back(s);
    // Its owner was found active just above: the first stretch runs without asking again.
    Run(s, owner);
    return TaskHandle(std::move(s));
}

void TaskScheduler::Resume(const detail::TaskRef& s) {
    Component* owner = s->owner.Get();
    if (!owner || !owner->Object().ActiveInHierarchy()) {
        Finish(*s);
        return;
    }
    Run(s, *owner);
}

void TaskScheduler::Run(const detail::TaskRef& s, Component& owner) {
    s->wait = detail::TaskWait::None;
    s->awaited.reset();
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->error) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(s->error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {}
        Log("Frame task on \"" + owner.Object().Path() + "\" ended by an error: " + what);
    }
    if (s->error || s->stopRequested || s->handle.done()) Finish(*s);
}

void TaskScheduler::Finish(detail::TaskState& s) {
    if (s.done) return;
    s.done = true;
    if (s.counted) {
        s.counted = false;
        if (Component* owner = s.owner.Get()) --owner->ownedTasks;
    }
    if (s.awaited && s.awaitedIsChild && !s.awaited->done) Stop(s.awaited);
    s.awaited.reset();
    if (s.handle) {
        auto h = s.handle;
        s.handle = nullptr;
        h.destroy();
    }
}

void TaskScheduler::Stop(const detail::TaskRef& s) {
    if (s->done) return;
    if (s->running) {
        s->stopRequested = true;
        return;
    }
    Finish(*s);
}

bool TaskScheduler::Due(const detail::TaskState& s) const {
    switch (s.wait) {
        case detail::TaskWait::NextFrame: return frame > s.suspendedFrame;
        case detail::TaskWait::Seconds: return frame > s.suspendedFrame && time + 1e-9 >= s.wakeTime;
        case detail::TaskWait::Task: return !s.awaited || s.awaited->done;
        case detail::TaskWait::None: return false;
    }
    return false;
}

void TaskScheduler::ResumeDue(long long frame_, double time_) {
    SetClock(frame_, time_);
    // Repeat while something ran: a task that ends in this pass releases the
    // tasks waiting for it in the same frame. Waits begun in this pass are not
    // due before the next frame, so the loop ends.
    bool progress = true;
    while (progress) {
        progress = false;
        // The tasks of this moment, by index: tasks started meanwhile join the end of
        // the list (nothing leaves it before the pass is over) and wait for the next pass.
        const std::size_t count = tasks.size();
        for (std::size_t i = 0; i < count && i < tasks.size(); ++i) {
            if (tasks[i]->done || tasks[i]->running || !Due(*tasks[i])) continue;
            detail::TaskRef s = tasks[i];
            Resume(s);
            progress = true;
        }
    }
    tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [](auto& s) { return s->done; }), tasks.end());
}

void TaskScheduler::StopOwnedBy(const Component& owner) {
    // Most components have no task: their count says so without a look through the list.
    if (owner.ownedTasks == 0) return;
    auto snapshot = tasks;
    for (auto& s : snapshot) {
        if (!s->done && s->owner.Get() == &owner) Stop(s);
        if (owner.ownedTasks == 0) break;
    }
}

void TaskScheduler::StopAll() {
    auto snapshot = tasks;
    for (auto& s : snapshot) {
        s->running = false;
        Finish(*s);
    }
    tasks.clear();
}

std::size_t TaskScheduler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(tasks.begin(), tasks.end(), [](auto& s) { return !s->done; }));
}

}  // namespace engine
