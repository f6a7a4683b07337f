/*
 * Keeps one unowned pointer that each lookup consults; while it is null, a Qt instance built on
 * first use answers.
 */
#include "ui/dialogs.h"
#include "ui/qtdialogs.h"

namespace ui {

namespace {
IDialogs* g_installed = nullptr;

IDialogs& QtDefault() {
    static QtDialogs dialogs;
    return dialogs;
}
} // namespace

IDialogs& Dialogs() { return g_installed ? *g_installed : QtDefault(); }

IDialogs* SetDialogs(IDialogs* dialogs) {
    IDialogs* previous = g_installed;
    g_installed = dialogs;
    return previous;
}

} // namespace ui
