#pragma once
// Frame tasks: coroutines owned by a component. Starting one runs its first
// stretch at once; afterwards the world resumes it after the frame callbacks,
// when its wait is over:
//   co_await NextFrame();        the next frame
//   co_await WaitSeconds(0.5f);  game time
//   co_await OtherTask(...);     starts it (bound to the same component) and waits for its end
//   co_await handle;             waits for a started task to end
// A task ends with its object, when its object is deactivated, or by its handle.
// An exception inside a task is logged and ends only that task.
// Pass task parameters by value: the coroutine outlives the caller's frame.
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "engine/loop/Coro.h"
#include "engine/scene/Ref.h"

namespace engine {

class Component;
class TaskScheduler;

namespace detail {
enum class TaskWait { None, NextFrame, Seconds, Task };

struct TaskState;

// Coroutine frames and task states are small blocks (engine/scene/Blocks.h): a step of the
// snake starts dozens of tasks, and the heap would otherwise be asked for each of them.
void* TaskAllocate(std::size_t size);
void TaskFree(void* p, std::size_t size) noexcept;

// A counted reference to a task state. Tasks live on the world's one thread, so the
// count is a plain number. A state outlives its coroutine while a handle still asks
// after it (Running, co_await); it goes when the last reference does.
class TaskRef {
public:
    TaskRef() = default;
    TaskRef(const TaskRef& o) noexcept;
    TaskRef(TaskRef&& o) noexcept : p(o.p) { o.p = nullptr; }
    TaskRef& operator=(const TaskRef& o) noexcept;
    TaskRef& operator=(TaskRef&& o) noexcept;
    ~TaskRef();
    /// A new state, with this the only reference to it.
    static TaskRef Make();
    TaskState* get() const { return p; }
    TaskState* operator->() const { return p; }
    TaskState& operator*() const { return *p; }
    explicit operator bool() const { return p != nullptr; }
    void reset() noexcept;

private:
    TaskState* p = nullptr;
};

struct TaskState {
    coro::coroutine_handle<> handle;
    Ref<Component> owner;
    TaskScheduler* scheduler = nullptr;
    TaskWait wait = TaskWait::None;
    long long suspendedFrame = 0;
    double wakeTime = 0;
    TaskRef awaited;
    bool awaitedIsChild = false;  // started by co_await on an unstarted task: ends with this one
    bool running = false;
    bool done = false;
    bool stopRequested = false;
    bool counted = false;  // counted among its owner's tasks (Component::ownedTasks)
    unsigned refs = 0;
    std::exception_ptr error;
};

void ReleaseTaskState(TaskState* s) noexcept;

inline TaskRef::TaskRef(const TaskRef& o) noexcept : p(o.p) {
    if (p) ++p->refs;
}
inline TaskRef& TaskRef::operator=(const TaskRef& o) noexcept {
    if (o.p) ++o.p->refs;
    reset();
    p = o.p;
    return *this;
}
inline TaskRef& TaskRef::operator=(TaskRef&& o) noexcept {
    if (this != &o) {
        reset();
        p = o.p;
        o.p = nullptr;
    }
    return *this;
}
inline TaskRef::~TaskRef() { reset(); }
inline void TaskRef::reset() noexcept {
    TaskState* s = p;
    p = nullptr;
    if (s && --s->refs == 0) ReleaseTaskState(s);
}
}  // namespace detail

class FrameTask {
public:
    struct promise_type {
        detail::TaskState* state = nullptr;
        FrameTask get_return_object() { return FrameTask(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {
            if (state) state->error = std::current_exception();
        }
        static void* operator new(std::size_t size) { return detail::TaskAllocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { detail::TaskFree(p, size); }
    };

    FrameTask(FrameTask&& o) noexcept : handle(o.handle) { o.handle = nullptr; }
    FrameTask& operator=(FrameTask&& o) noexcept;
    FrameTask(const FrameTask&) = delete;
    ~FrameTask();

    struct Awaiter;
    /// Awaiting an unstarted task starts it for the awaiting task's component and waits for its end.
    Awaiter operator co_await() &&;

private:
    friend class TaskScheduler;
    explicit FrameTask(coro::coroutine_handle<promise_type> h) : handle(h) {}
    coro::coroutine_handle<promise_type> handle;
};

/// A handle to a started task. Empty until assigned; stays set after the task ends.
class TaskHandle {
public:
    TaskHandle() = default;
    bool Empty() const { return !everSet; }
    explicit operator bool() const { return everSet; }
    /// True while the task has not ended.
    bool Running() const;
    /// Ends the task (at once, or when it next waits if it is running right now).
    void Stop();
    void Reset() {
        state.reset();
        everSet = false;
    }

    struct Awaiter;
    Awaiter operator co_await() const;

private:
    friend class TaskScheduler;
    friend struct FrameTask::Awaiter;
    explicit TaskHandle(detail::TaskRef s) : state(std::move(s)), everSet(true) {}
    // Keeps only the small state, not the coroutine: an ended task's frame is freed at its end.
    detail::TaskRef state;
    bool everSet = false;
};

/// Waits until the next frame's task phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<FrameTask::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Waits seconds of game time (at least until the next frame).
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<FrameTask::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct FrameTask::Awaiter {
    FrameTask task;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(coro::coroutine_handle<FrameTask::promise_type> h);
    void await_resume() const noexcept {}
};

struct TaskHandle::Awaiter {
    detail::TaskRef target;
    bool await_ready() const noexcept { return !target || target->done; }
    bool await_suspend(coro::coroutine_handle<FrameTask::promise_type> h);
    void await_resume() const noexcept {}
};

/// Runs the tasks of one world. The world drives it once per frame.
class TaskScheduler {
public:
    TaskScheduler() = default;
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    /// Binds task to owner and runs its first stretch.
    TaskHandle Start(Component& owner, FrameTask task);
    /// Resumes every task whose wait is over; frame and time are the current frame's.
    void ResumeDue(long long frame, double time);
    /// Ends every task bound to owner.
    void StopOwnedBy(const Component& owner);
    void StopAll();
    std::size_t RunningCount() const;

    long long Frame() const { return frame; }
    double Time() const { return time; }
    /// Called by the world at the start of each frame.
    void SetClock(long long frame_, double time_) {
        frame = frame_;
        time = time_;
    }

private:
    friend struct NextFrame;
    friend struct WaitSeconds;
    friend struct FrameTask::Awaiter;
    friend struct TaskHandle::Awaiter;
    friend class TaskHandle;
    void Resume(const detail::TaskRef& s);
    /// Resume once owner (s's, alive and active) has been checked.
    void Run(const detail::TaskRef& s, Component& owner);
    void Finish(detail::TaskState& s);
    void Stop(const detail::TaskRef& s);
    bool Due(const detail::TaskState& s) const;

    std::vector<detail::TaskRef> tasks;
    long long frame = 0;
    double time = 0;
};

}  // namespace engine
