#pragma once
// A parameterless callable bound to an object and an operation, possibly empty.
// Invoking an empty callback, or one whose object is gone, does nothing.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity>
class InlineFunction;

/// A copyable callable like std::function, but one whose target, when it is no
/// larger than Capacity, lives inside the object: the snake's step makes and copies
/// many small callbacks, and std::function takes memory from the heap for every
/// target that holds a Ref. Larger targets go to the heap as before. A copy holds
/// its own copy of the target, as a std::function's does.
template <class R, std::size_t Capacity>
class InlineFunction<R(), Capacity> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&>>>
    InlineFunction(F&& f) {
        // Like std::function: an empty function or a null pointer makes an empty one.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (f == nullptr) return;
        } else if constexpr (IsStdFunction<D>::value) {
            if (!f) return;
        }
        if constexpr (Inline<D>) {
            ::new (static_cast<void*>(storage)) D(std::forward<F>(f));
            ops = &InlineOps<D>;
        } else {
            *reinterpret_cast<D**>(storage) = new D(std::forward<F>(f));
            ops = &HeapOps<D>;
        }
    }

    InlineFunction(const InlineFunction& o) : ops(o.ops) {
        if (ops) ops->copy(storage, o.storage);
    }
    InlineFunction(InlineFunction&& o) noexcept : ops(o.ops) {
        if (ops) {
            ops->move(storage, o.storage);
            o.ops = nullptr;
        }
    }
    InlineFunction& operator=(const InlineFunction& o) {
        if (this != &o) {
            InlineFunction copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& o) noexcept {
        if (this != &o) {
            Reset();
            if (o.ops) {
                o.ops->move(storage, o.storage);
                ops = o.ops;
                o.ops = nullptr;
            }
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return ops != nullptr; }
    bool operator==(std::nullptr_t) const { return ops == nullptr; }

    /// Calls the target; an empty one throws std::bad_function_call, as std::function does.
    R operator()() const {
        if (!ops) throw std::bad_function_call();
        return ops->call(const_cast<unsigned char*>(storage));
    }

private:
    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    template <class D>
    static constexpr bool Inline = sizeof(D) <= Capacity &&
                                   alignof(D) <= alignof(void*) && std::is_nothrow_move_constructible_v<D>;

    struct Ops {
        R (*call)(void*);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from) noexcept;  // leaves from destroyed
        void (*destroy)(void*) noexcept;
    };

    template <class D>
    static constexpr Ops InlineOps = {
        [](void* p) -> R { return (*static_cast<D*>(p))(); },
        [](void* to, const void* from) { ::new (to) D(*static_cast<const D*>(from)); },
        [](void* to, void* from) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* p) noexcept { static_cast<D*>(p)->~D(); },
    };
    template <class D>
    static constexpr Ops HeapOps = {
        [](void* p) -> R { return (**static_cast<D**>(p))(); },
        [](void* to, const void* from) { *static_cast<D**>(to) = new D(**static_cast<D* const*>(from)); },
        [](void* to, void* from) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* p) noexcept { delete *static_cast<D**>(p); },
    };

    void Reset() {
        if (ops) {
            const Ops* o = ops;
            ops = nullptr;
            o->destroy(storage);
        }
    }

    static_assert(Capacity >= sizeof(void*), "room for a pointer to a target on the heap");
    alignas(void*) unsigned char storage[Capacity];
    const Ops* ops = nullptr;
};

class Callback {
public:
    // Room for what the snake's segments bind: a corner piece's handle and the segment.
    using Action = InlineFunction<void(), 72>;
    // Room for a Ref, or a pointer to what one shares.
    using Check = InlineFunction<bool(), 16>;

    Callback() = default;
    /// fn runs on Invoke while alive() holds; an empty alive means always.
    explicit Callback(Action fn_, Check alive_ = {}) : fn(std::move(fn_)), alive(std::move(alive_)) {}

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
    Action fn;
    Check alive;
};

}  // namespace engine
