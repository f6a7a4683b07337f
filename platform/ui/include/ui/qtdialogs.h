#pragma once
// The dialogs as the user sees them: Qt message boxes and file dialogs, parented
// to the active window, captioned with the application's title.
#include "ui/dialogs.h"

namespace ui {

class QtDialogs : public IDialogs {
public:
    void ShowMessage(const QString& text) override;
    bool MessageDlg(const QString& text, DlgType type = DlgType::Confirmation) override;
    DlgAnswer MessageDlgYesNoCancel(const QString& text, DlgType type = DlgType::Confirmation) override;
    void ShowError(const QString& text) override;
    QString SelectDirectory(const QString& caption, const QString& startDir) override;
    QString OpenFileName(const QString& caption, const QString& startDir, const QString& filter) override;
    QString OpenFileNameReadOnly(const QString& caption, const QString& startDir, const QString& filter,
                                 bool& readOnly) override;
    QString SaveFileName(const QString& caption, const QString& startDir, const QString& filter) override;
    std::optional<QDate> PickDate(const QString& caption, const QDate& initial) override;

    // The caption of messages: the application's display name, else its name.
    static QString Title();
};

} // namespace ui
