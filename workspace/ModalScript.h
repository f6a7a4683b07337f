#pragma once
// Tests and scripts drive the module's modal windows: while a script is set for a
// window class, a modal showing runs the window's show handler and then the
// script, in place of the modal loop; the showing ends as the script left it.
#include <QDialog>
#include <functional>
#include <utility>
#include "ui/guard.h"

template <class W>
class ModalScript {
public:
    using Script = std::function<void(W&)>;

    static Script Set(Script script) {
        Script previous = std::move(Current());
        Current() = std::move(script);
        return previous;
    }

    // The dialog's result. `show` is what the window does when it shows.
    static int Run(W& window, const std::function<void()>& show) {
        if (!Current())
            return window.exec();
        window.setResult(QDialog::Rejected);
        ui::Guarded(show);
        Current()(window);
        return window.result();
    }

private:
    static Script& Current() {
        static Script script;
        return script;
    }
};

// Installs a script for one scope.
template <class W>
class ScopedModalScript {
public:
    explicit ScopedModalScript(typename ModalScript<W>::Script script)
        : m_previous(ModalScript<W>::Set(std::move(script))) {}
    ~ScopedModalScript() { ModalScript<W>::Set(std::move(m_previous)); }
    ScopedModalScript(const ScopedModalScript&) = delete;
    ScopedModalScript& operator=(const ScopedModalScript&) = delete;

private:
    typename ModalScript<W>::Script m_previous;
};
