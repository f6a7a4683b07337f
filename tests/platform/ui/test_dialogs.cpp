/*
 * Checks the dialog double that answers questions from queues and records what was shown, and the
 * swapping of the process-wide dialogs object. Answers are queued first, then the calls are made,
 * and finally the record is read. The last test reaches the double through the global accessor, as
 * application code would.
 */
#include <gtest/gtest.h>

#include "ui/dialogs.h"
#include "ui/scripteddialogs.h"

using ui::ScriptedDialogs;

TEST(ScriptedDialogs, AnswersFromQueuesAndRecordsInOrder) {
    ScriptedDialogs d;
    d.QueueConfirm(true);
    d.QueueConfirm(false);
    d.QueuePath("/tmp/out");
    d.QueueDate(QDate(2024, 2, 29));

    d.ShowMessage("hecho");
    EXPECT_TRUE(d.MessageDlg("¿Continuar?"));
    EXPECT_FALSE(d.MessageDlg("¿Seguro?"));
    EXPECT_EQ(d.SelectDirectory("Carpeta", ""), "/tmp/out");
    EXPECT_EQ(d.PickDate("Fecha", QDate()), QDate(2024, 2, 29));
    d.ShowError("falló");

    // Six calls give six records in call order: message, two confirmations, directory, date and
    // error. Index 3 is therefore the directory question.
    ASSERT_EQ(d.shown().size(), 6);
    EXPECT_EQ(d.shown()[1].kind, ScriptedDialogs::Kind::Confirmation);
    EXPECT_EQ(d.shown()[1].text, "¿Continuar?");
    EXPECT_EQ(d.shown()[3].kind, ScriptedDialogs::Kind::Directory);
    EXPECT_EQ(d.errors(), QStringList{"falló"});
    EXPECT_EQ(d.messages(), QStringList{"hecho"});
    EXPECT_EQ(d.unanswered(), 0);
}

TEST(ScriptedDialogs, UnqueuedQuestionsGetTheCancelAnswerAndAreCounted) {
    ScriptedDialogs d;
    EXPECT_FALSE(d.MessageDlg("¿Borrar?"));
    EXPECT_TRUE(d.OpenFileName("Abrir", "", "*.rtf").isEmpty());
    EXPECT_TRUE(d.SaveFileName("Guardar", "", "*.rtf").isEmpty());
    // The suggested date is not taken as an answer; a missing one comes back as no value.
    EXPECT_FALSE(d.PickDate("Fecha", QDate(2024, 1, 1)).has_value());
    EXPECT_EQ(d.unanswered(), 4);
}

TEST(Dialogs, SetDialogsSwapsAndScopedDialogsRestores) {
    ui::IDialogs& original = ui::Dialogs();
    ScriptedDialogs outer, inner;
    {
        ui::ScopedDialogs a(outer);
        EXPECT_EQ(&ui::Dialogs(), &outer);
        {
            // Scopes nest: the inner one puts back outer, not the original, so they must end in
            // reverse order.
            ui::ScopedDialogs b(inner);
            ui::Dialogs().ShowMessage("x");
        }
        EXPECT_EQ(&ui::Dialogs(), &outer);
    }
    EXPECT_EQ(&ui::Dialogs(), &original);
    EXPECT_EQ(inner.messages(), QStringList{"x"});
    EXPECT_TRUE(outer.shown().isEmpty());
}
