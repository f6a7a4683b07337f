/*
 * Shows each dialog modally and turns its outcome into a plain value, so a call returns only once
 * the user has closed the dialog. Parent and caption are looked up anew for every call, from
 * whichever window is active then. Simple pickers go to Qt's static file dialogs, while the
 * read-only picker and the date picker build their own dialog on the stack. Closing a dialog
 * without choosing gives the negative or empty answer.
 */
#include "ui/qtdialogs.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QCheckBox>
#include <QMessageBox>
#include <QVBoxLayout>

namespace ui {

namespace {
// Null when no window of the application is active; the dialog then opens without a parent.
QWidget* Owner() { return QApplication::activeWindow(); }

QMessageBox::Icon IconOf(DlgType type) {
    switch (type) {
    case DlgType::Warning: return QMessageBox::Warning;
    case DlgType::Information: return QMessageBox::Information;
    case DlgType::Error: return QMessageBox::Critical;
    // Leaves the switch for the question icon, which also serves a value outside the enum.
    case DlgType::Confirmation: break;
    }
    return QMessageBox::Question;
}
} // namespace

QString QtDialogs::Title() {
    // The caption of the window the message belongs to, as a desktop program
    // titles its messages; the program's display name when it has one.
    if (const QWidget* owner = Owner(); owner && !owner->windowTitle().isEmpty())
        return owner->windowTitle();
    // Reached when there is no active window or its title is empty.
    const QString display = QGuiApplication::applicationDisplayName();
    return display.isEmpty() ? QCoreApplication::applicationName() : display;
}

void QtDialogs::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, Title(), text, QMessageBox::Ok, Owner());
    box.exec();
}

bool QtDialogs::MessageDlg(const QString& text, DlgType type) {
    QMessageBox box(IconOf(type), Title(), text, QMessageBox::Yes | QMessageBox::No, Owner());
    box.setDefaultButton(QMessageBox::Yes);
    // Anything but Yes counts as a refusal, closing the box included.
    return box.exec() == QMessageBox::Yes;
}

DlgAnswer QtDialogs::MessageDlgYesNoCancel(const QString& text, DlgType type) {
    QMessageBox box(IconOf(type), Title(), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Owner());
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return DlgAnswer::Yes;
    case QMessageBox::No:
        return DlgAnswer::No;
    // Covers the Cancel button and any other way of closing the box, so dismissal is never taken
    // for a No.
    default:
        return DlgAnswer::Cancel;
    }
}

void QtDialogs::ShowError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, Title(), text, QMessageBox::Ok, Owner());
    box.exec();
}

QString QtDialogs::SelectDirectory(const QString& caption, const QString& startDir) {
    return QFileDialog::getExistingDirectory(Owner(), caption, startDir);
}

QString QtDialogs::OpenFileName(const QString& caption, const QString& startDir, const QString& filter) {
    return QFileDialog::getOpenFileName(Owner(), caption, startDir, filter);
}

QString QtDialogs::OpenFileNameReadOnly(const QString& caption, const QString& startDir, const QString& filter,
                                        bool& readOnly) {
    // Qt's own dialog, since the platform's has no room for the box.
    QFileDialog dialog(Owner(), caption, startDir, filter);
    // Must come before the layout is used below: only Qt's own dialog has widgets and a layout
    // that can take the check box.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The dialog is its parent and deletes it, so the box is valid only until this method returns.
    auto* box = new QCheckBox(QStringLiteral("Abrir como de solo lectura"), &dialog);
    box->setObjectName(QStringLiteral("ChkSoloLectura"));
    // The cast gives null if the layout is not a grid, and the box is then not placed in it.
    // Otherwise it takes a new last row across all columns.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    // Set before the dialog runs, so a cancelled pick leaves the caller with false rather than an
    // old value.
    readOnly = false;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    readOnly = box->isChecked();
    return dialog.selectedFiles().front();
}

QString QtDialogs::SaveFileName(const QString& caption, const QString& startDir, const QString& filter) {
    return QFileDialog::getSaveFileName(Owner(), caption, startDir, filter);
}

std::optional<QDate> QtDialogs::PickDate(const QString& caption, const QDate& initial) {
    QDialog dialog(Owner());
    dialog.setWindowTitle(caption.isEmpty() ? Title() : caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* calendar = new QCalendarWidget(&dialog);
    // With an invalid initial date the calendar keeps its own default selection.
    if (initial.isValid())
        calendar->setSelectedDate(initial);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Double-clicking a day or pressing Enter on it accepts at once, without the OK button.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return calendar->selectedDate();
}

} // namespace ui
