// The remembered signers: loaded with their names at start-up, saved from the
// edits, a missing or unreadable file, and an identification that no longer
// names an employee; the signer check of an identification edit.
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>

#include "fixture.h"
#include "rtl/inifile.h"

namespace {

using zntest::WorkspaceTest;

// Google Test builds a new fixture object for each test, so every test gets its own demo server.
class SignersTest : public WorkspaceTest {
protected:
    // Must run before Open, because the window reads the signers during its start-up. The position
    // and the issuer are fixed texts; an empty code stands for a signer that was not set.
    void WriteSigners(const char* subdir, const char* proyec, const char* reviso, const char* vbueno) {
        rtl::TIniFile ini(IniPath());
        ini.WriteString("FIRMA", "subdir", subdir);
        ini.WriteString("FIRMA", "cargo", "SUBDIRECTORA DE GESTIÓN HUMANA");
        ini.WriteString("FIRMA", "proyec", proyec);
        ini.WriteString("FIRMA", "reviso", reviso);
        ini.WriteString("FIRMA", "vbueno", vbueno);
        ini.WriteString("FIRMA", "expres", "LA DIRECCIÓN GENERAL");
    }
    // Two entries per signer, first names and then surnames, in the order sub-director, proyec,
    // reviso, vbueno. Entries 4 and 5 therefore belong to the reviso code.
    static QStringList Names(TFrmNmVexla& w) {
        QStringList out;
        for (QLineEdit* e : {w.EdtNomSubDire, w.EdtApeSubDire, w.EdtNomProye, w.EdtApeProye, w.EdtNomRevi,
                             w.EdtApeRevi, w.EdtNomVbno, w.EdtApeVbno})
            out << e->text();
        return out;
    }
    zntest::DemoServer demo;
};

TEST_F(SignersTest, RememberedSignersAreLoadedWithTheirNamesAndSavedBack) {
    // The empty third code must not count as an unknown employee: its two names stay empty, no
    // error is shown and the fourth signer is still loaded.
    WriteSigners("79100002", "79100003", "", "79100004");
    TFrmNmVexla& w = Open(demo.server());
    EXPECT_TRUE(dialogs.errors().isEmpty()) << qPrintable(dialogs.errors().join('\n'));
    EXPECT_EQ(w.EdtIdentSubDire->text(), "79100002");
    EXPECT_EQ(w.EdtCarFirm->text(), QString::fromUtf8("SUBDIRECTORA DE GESTIÓN HUMANA"));
    EXPECT_EQ(w.EdtExpReso->text(), QString::fromUtf8("LA DIRECCIÓN GENERAL"));
    EXPECT_EQ(Names(w), (QStringList{"LUCIA FERNANDA", "ARANGO MEJIA", "ALIRIO", "MONSALVE TORO", "", "",
                                     "BEATRIZ ELENA", "CARDONA OSPINA"}));

    // setText moves no focus, so the check made on leaving the edit is not triggered; the saving
    // has to take the codes from the edits as they stand.
    w.EdtIdentRevi->setText("79100001");
    w.EdtExpReso->setText("OTRA");
    w.GuardarFirmantes();
    // Opened after the saving, so it reads what was stored. The default ? tells a missing key from
    // one saved empty.
    const rtl::TIniFile ini(IniPath());
    const std::pair<const char*, const char*> keys[] = {{"subdir", "79100002"}, {"proyec", "79100003"},
                                                        {"reviso", "79100001"}, {"vbueno", "79100004"},
                                                        {"expres", "OTRA"}};
    for (const auto& [key, value] : keys)
        EXPECT_EQ(ini.ReadString("FIRMA", key, "?"), value) << key;
    // The position was not edited and must come through the saving unchanged, accent included.
    EXPECT_EQ(ini.ReadString("FIRMA", "cargo", "?"), QString::fromUtf8("SUBDIRECTORA DE GESTIÓN HUMANA"));
}

TEST_F(SignersTest, WithoutAReadableFileTheSignersStayEmptyAndTheWindowOpens) {
    for (bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "a folder in the file's place" : "no file");
        // With a folder at that path the name exists but cannot be opened as a file, a different
        // case from a name that is not there.
        if (unreadable)
            QDir().mkpath(IniPath());
        TFrmNmVexla& w = Open(demo.server());
        for (QLineEdit* e : {w.EdtIdentSubDire, w.EdtIdentProye, w.EdtIdentRevi, w.EdtIdentVbno, w.EdtCarFirm})
            EXPECT_TRUE(e->text().isEmpty()) << qPrintable(e->objectName());
        // Qt treats a null string and an empty one as equal, so eight null strings match eight
        // empty edits.
        EXPECT_EQ(Names(w), QStringList(8, QString()));
        EXPECT_TRUE(dialogs.errors().isEmpty());
        EXPECT_EQ(DtmNmVexla->gStCodiUsua, "ADMIN"); // the start-up went on
        // The window is closed so that the next round goes through the whole start-up again.
        Close();
    }
}

// 12345 is the second code checked. The first signer keeps the names already found, and the valid
// fourth code is never looked up, because the failure ends the start-up there.
TEST_F(SignersTest, AnIdentificationNoLongerFoundIsShownAndTheLaterStepsAreSkipped) {
    WriteSigners("79100002", "12345", "", "79100004");
    TFrmNmVexla& w = Open(demo.server());
    EXPECT_EQ(dialogs.errors(), QStringList{"No Existe el Empleado!!"});
    // The window must survive the failed step, as everything below reads it through the reference.
    ASSERT_EQ(FrmNmVexla, &w);
    EXPECT_EQ(w.EdtIdentProye->text(), "12345");
    // Checked in order: the sub-director before, the approver not at all.
    EXPECT_EQ(Names(w), (QStringList{"LUCIA FERNANDA", "ARANGO MEJIA", "", "", "", "", "", ""}));
    // A full start-up sets the user, the report preview and this grid's source after the signers,
    // so all three still being empty shows where it stopped.
    EXPECT_TRUE(DtmNmVexla->gStCodiUsua.isEmpty());
    EXPECT_TRUE(w.RptPreview().isEmpty());
    EXPECT_EQ(w.DBgridRlNopr->DataSource(), nullptr);
}

TEST_F(SignersTest, LeavingAnIdentificationEditChecksIt) {
    TFrmNmVexla& w = Open(demo.server());
    // sendEvent delivers the event before it returns and does not take ownership, so the event can
    // live on the stack and the edit's names can be read on the next line, with no real focus
    // needed.
    auto leave = [&](QLineEdit* e, const char* text) {
        e->setText(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(e, &out);
    };
    leave(w.EdtIdentRevi, "79100003");
    EXPECT_EQ(w.EdtNomRevi->text(), "ALIRIO");
    EXPECT_EQ(w.EdtApeRevi->text(), "MONSALVE TORO");

    leave(w.EdtIdentRevi, "81200001"); // an employee of company 2 only
    // The messages add up over the test, so a list of exactly one also proves that the valid code
    // before it raised none.
    EXPECT_EQ(dialogs.errors(), QStringList{"No Existe el Empleado!!"});
    EXPECT_TRUE(w.EdtNomRevi->text().isEmpty());
    EXPECT_EQ(w.EdtIdentRevi->text(), "81200001");

    // A valid code first, so that there are names the bad one could wrongly clear. An unknown
    // number clears them, while a text that is no number fails in the conversion and leaves them.
    leave(w.EdtIdentRevi, "79100004");
    leave(w.EdtIdentRevi, "abc");
    EXPECT_EQ(dialogs.errors().last(), "'abc' is not a valid floating point value");
    EXPECT_EQ(w.EdtNomRevi->text(), "BEATRIZ ELENA"); // nothing changed by a code that is no number

    // An empty edit clears both names, unlike abc, which left the previous employee's in place.
    leave(w.EdtIdentRevi, "");
    EXPECT_TRUE(w.EdtNomRevi->text().isEmpty());
    EXPECT_TRUE(w.EdtApeRevi->text().isEmpty());

    // The sub-director's edit has its own check; the shared one also serves it.
    w.EdtIdentSubDire->setText("79100001");
    w.IdentChange(w.EdtIdentSubDire);
    EXPECT_EQ(w.EdtNomSubDire->text(), "HERNANDO");
    // The shared check fills in the names only and leaves the signer's position alone.
    EXPECT_TRUE(w.EdtCarFirm->text().isEmpty());
}

} // namespace
