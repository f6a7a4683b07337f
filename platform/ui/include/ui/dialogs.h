#pragma once
// Every message, confirmation, picker and error the system shows goes through
// one interface, so that windows stay testable: the real one opens Qt dialogs,
// the scripted one answers from a queue and records what was shown.
#include <QDate>
#include <QString>
#include <optional>

namespace ui {

// The icon a confirmation carries; the buttons are Yes and No, or Yes, No and
// Cancel for MessageDlgYesNoCancel.
enum class DlgType { Confirmation, Warning, Information, Error };
enum class DlgAnswer { Yes, No, Cancel };

class IDialogs {
public:
    virtual ~IDialogs() = default;

    // Plain message with an OK button.
    virtual void ShowMessage(const QString& text) = 0;
    // Yes/No question; true when the user answered Yes.
    virtual bool MessageDlg(const QString& text, DlgType type = DlgType::Confirmation) = 0;
    // The same question with a Cancel button beside Yes and No.
    virtual DlgAnswer MessageDlgYesNoCancel(const QString& text, DlgType type = DlgType::Confirmation)
    {
        return MessageDlg(text, type) ? DlgAnswer::Yes : DlgAnswer::No;
    }
    // The error display: what a window shows for a failure that reached it.
    virtual void ShowError(const QString& text) = 0;

    // Pickers answer an empty text (or no date) when the user cancels.
    virtual QString SelectDirectory(const QString& caption, const QString& startDir) = 0;
    virtual QString OpenFileName(const QString& caption, const QString& startDir, const QString& filter) = 0;
    // The open picker with an "open read-only" box; readOnly tells whether it was ticked.
    virtual QString OpenFileNameReadOnly(const QString& caption, const QString& startDir, const QString& filter,
                                         bool& readOnly)
    {
        readOnly = false;
        return OpenFileName(caption, startDir, filter);
    }
    virtual QString SaveFileName(const QString& caption, const QString& startDir, const QString& filter) = 0;
    virtual std::optional<QDate> PickDate(const QString& caption, const QDate& initial) = 0;
};

// The dialogs in use. Until SetDialogs installs others these are the Qt ones.
IDialogs& Dialogs();
// Installs `dialogs` (not owned) and answers the previous ones; nullptr goes back to the Qt dialogs.
IDialogs* SetDialogs(IDialogs* dialogs);

// Installs dialogs for the lifetime of a scope (tests, modal sub-flows).
class ScopedDialogs {
public:
    explicit ScopedDialogs(IDialogs& dialogs) : m_previous(SetDialogs(&dialogs)) {}
    ~ScopedDialogs() { SetDialogs(m_previous); }
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    IDialogs* m_previous;
};

} // namespace ui
