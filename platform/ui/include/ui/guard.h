#pragma once
// Exceptions must not travel into Qt's event loop: every event handler that can
// fail runs under Guarded, which shows the failure through the error display.
#include <concepts>
#include <functional>
#include <utility>

namespace ui {

// Runs fn; an rtl::Exception or std::exception it throws is shown with
// Dialogs().ShowError and swallowed. Answers true when fn finished normally.
bool Guarded(const std::function<void()>& fn);

// Wraps a handler for connect(): the slot runs under Guarded and takes whatever
// arguments the handler takes, so Qt can drop the signal's extra ones.
template <class F>
class GuardedSlotFn {
public:
    explicit GuardedSlotFn(F f) : m_f(std::move(f)) {}
    template <class... A>
        requires std::invocable<F&, A...>
    void operator()(A&&... args) {
        Guarded([&] { std::invoke(m_f, std::forward<A>(args)...); });
    }

private:
    F m_f;
};

template <class F>
GuardedSlotFn<std::decay_t<F>> GuardedSlot(F&& f) {
    return GuardedSlotFn<std::decay_t<F>>(std::forward<F>(f));
}

// One run at a time. A RunGuard takes the run when none is in progress and
// gives it back when it goes out of scope; a second guard made meanwhile holds
// nothing (test it with operator bool) and the caller refuses the run.
class RunGuard {
public:
    RunGuard();
    ~RunGuard();
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

    explicit operator bool() const { return m_holds; }
    static bool Busy();

private:
    bool m_holds;
};

} // namespace ui
