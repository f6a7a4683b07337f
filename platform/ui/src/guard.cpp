/*
 * Turns exceptions into error displays, and keeps one process-wide flag that marks a run in
 * progress.
 */
#include "ui/guard.h"

#include <QString>
#include <exception>
#include "rtl/exceptions.h"
#include "ui/dialogs.h"

namespace ui {

bool Guarded(const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const rtl::Exception& e) {
        Dialogs().ShowError(e.message());
    } catch (const std::exception& e) {
        Dialogs().ShowError(QString::fromUtf8(e.what()));
    }
    return false;
}

namespace {
bool g_running = false;
}

RunGuard::RunGuard() : m_holds(!g_running) {
    if (m_holds)
        g_running = true;
}

RunGuard::~RunGuard() {
    // Only the guard that took the run clears the flag; a refused one leaves it set.
    if (m_holds)
        g_running = false;
}

bool RunGuard::Busy() { return g_running; }

} // namespace ui
