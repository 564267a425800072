#pragma once
// A parameterless callable bound to an object and an operation, possibly empty.
// Invoking an empty callback, or one whose object is gone, does nothing.
#include <functional>
#include <utility>

namespace engine {

class Callback {
public:
    Callback() = default;
    /// fn runs on Invoke while alive() holds; an empty alive means always.
    explicit Callback(std::function<void()> fn_, std::function<bool()> alive_ = {})
        : fn(std::move(fn_)), alive(std::move(alive_)) {}

    bool Empty() const { return !fn; }
    explicit operator bool() const { return !Empty() && (!alive || alive()); }
    void Invoke() const {
        if (!fn) return;
        if (alive && !alive()) return;
        fn();
    }
    void operator()() const { Invoke(); }
    void Clear() {
        fn = nullptr;
        alive = nullptr;
    }

private:
    std::function<void()> fn;
    std::function<bool()> alive;
};

}  // namespace engine
