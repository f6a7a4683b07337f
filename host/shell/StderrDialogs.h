#pragma once
// Dialogs for unattended runs (--screenshot): messages and errors go to standard
// error, questions get No and pickers nothing, so no modal window waits for a user.
#include <cstdio>
#include "ui/dialogs.h"

class StderrDialogs : public ui::IDialogs {
public:
    void ShowMessage(const QString& text) override { Print("message", text); }
    bool MessageDlg(const QString& text, ui::DlgType = ui::DlgType::Confirmation) override {
        Print("question (answered No)", text);
        return false;
    }
    void ShowError(const QString& text) override { Print("error", text); }
    QString SelectDirectory(const QString&, const QString&) override { return {}; }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QDate> PickDate(const QString&, const QDate&) override { return std::nullopt; }

private:
    static void Print(const char* kind, const QString& text) {
        std::fprintf(stderr, "zorvan-host: %s: %s\n", kind, text.toLocal8Bit().constData());
    }
};
