#pragma once
// Dialogs for tests: answers come from queues filled beforehand, and every
// dialog that would have opened is recorded in order. A question with no queued
// answer gets the cancel answer (No, empty text, no date) and is counted, so a
// test can tell an unexpected question from an expected refusal.
#include <QList>
#include <QQueue>
#include "ui/dialogs.h"

namespace ui {

class ScriptedDialogs : public IDialogs {
public:
    enum class Kind { Message, Confirmation, Error, Directory, OpenFile, SaveFile, Date };
    struct Shown {
        Kind kind;
        QString text;  // message text, or the picker's caption
        QString start = {}; // the path a picker proposed (folder or file)
    };

    void QueueConfirm(bool yes) { m_confirms.enqueue(yes); }
    // One queue serves the three path pickers, in the order they are asked.
    void QueuePath(const QString& path) { m_paths.enqueue(path); }
    void QueueDate(std::optional<QDate> date) { m_dates.enqueue(date); }

    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts(Kind kind) const;
    QStringList errors() const { return texts(Kind::Error); }
    QStringList messages() const { return texts(Kind::Message); }
    int unanswered() const { return m_unanswered; }
    void clear();

    void ShowMessage(const QString& text) override;
    bool MessageDlg(const QString& text, DlgType type = DlgType::Confirmation) override;
    void ShowError(const QString& text) override;
    QString SelectDirectory(const QString& caption, const QString& startDir) override;
    QString OpenFileName(const QString& caption, const QString& startDir, const QString& filter) override;
    QString SaveFileName(const QString& caption, const QString& startDir, const QString& filter) override;
    std::optional<QDate> PickDate(const QString& caption, const QDate& initial) override;

private:
    QString nextPath(Kind kind, const QString& caption, const QString& start);

    QQueue<bool> m_confirms;
    QQueue<QString> m_paths;
    QQueue<std::optional<QDate>> m_dates;
    QList<Shown> m_shown;
    int m_unanswered = 0;
};

} // namespace ui
