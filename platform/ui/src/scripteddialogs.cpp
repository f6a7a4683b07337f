/*
 * Records each call first and then takes the next answer from the matching queue, so a question
 * without an answer still shows up in the record. The variants with Cancel and with the read-only
 * box are not overridden: the base class routes them through MessageDlg and OpenFileName, so they
 * share those queues and never answer Cancel or read-only.
 */
#include "ui/scripteddialogs.h"

namespace ui {

QStringList ScriptedDialogs::texts(Kind kind) const {
    QStringList out;
    for (const Shown& s : m_shown)
        if (s.kind == kind)
            out << s.text;
    return out;
}

void ScriptedDialogs::clear() {
    m_confirms.clear();
    m_paths.clear();
    m_dates.clear();
    m_shown.clear();
    // Unused answers go along with the record, so nothing carries over into the next scenario.
    m_unanswered = 0;
}

void ScriptedDialogs::ShowMessage(const QString& text) { m_shown.append({Kind::Message, text}); }

bool ScriptedDialogs::MessageDlg(const QString& text, DlgType) {
    m_shown.append({Kind::Confirmation, text});
    if (m_confirms.isEmpty()) {
        ++m_unanswered;
        return false;
    }
    return m_confirms.dequeue();
}

void ScriptedDialogs::ShowError(const QString& text) { m_shown.append({Kind::Error, text}); }

QString ScriptedDialogs::nextPath(Kind kind, const QString& caption, const QString& start) {
    m_shown.append({kind, caption, start});
    if (m_paths.isEmpty()) {
        ++m_unanswered;
        return QString();
    }
    // A queued empty path plays a user who cancels and is not counted as unanswered.
    return m_paths.dequeue();
}

QString ScriptedDialogs::SelectDirectory(const QString& caption, const QString& startDir) {
    return nextPath(Kind::Directory, caption, startDir);
}

QString ScriptedDialogs::OpenFileName(const QString& caption, const QString& startDir, const QString&) {
    return nextPath(Kind::OpenFile, caption, startDir);
}

QString ScriptedDialogs::SaveFileName(const QString& caption, const QString& startDir, const QString&) {
    return nextPath(Kind::SaveFile, caption, startDir);
}

std::optional<QDate> ScriptedDialogs::PickDate(const QString& caption, const QDate&) {
    m_shown.append({Kind::Date, caption});
    if (m_dates.isEmpty()) {
        ++m_unanswered;
        return std::nullopt;
    }
    // Likewise, a queued nullopt is an expected cancel.
    return m_dates.dequeue();
}

} // namespace ui
