// The coded parameters of the workspace: the document with its permissions, its
// default protocol and the annex; the protocol; the signers' lists and the
// sub-director's check.
#include <QComboBox>
#include <QTest>
#include <QTextEdit>

#include "controls/ZNDBQbeDialog.h"
#include "lookups_fixture.h"

namespace {

using zntest::DemoServer;
using zntest::ListaVista;
using zntest::LookupsTest;

// A code that does not exist and one reserved for another user get the same message.
const char* const kSinPermiso = "No Existe el Documento o No Tiene Permisos!!";
const char* const kSinPrototipo = "No Existe el Prototipo!!";

// GoogleTest builds a new fixture for each test, so each has a `DemoServer` of its own, made with
// the default argument. The test that needs a server without the permission table declares another
// one.
class CodesTest : public LookupsTest {
protected:
    DemoServer demo;
};

TEST_F(CodesTest, DocumentsFollowThePermissionRows) {
    TFrmNmVexla& w = Open(demo.server());
    // The cases below mean nothing without the permission table, so the test stops here if the
    // flag says it is absent.
    ASSERT_TRUE(gBoExisNmPacpe);
    // 13 belongs to ADMIN alone, 19 to NOMINA01 alone; the others to nobody in particular.
    const struct {
        const char* usuario;
        int codigo;
        bool admitido;
    } casos[] = {{"ADMIN", 19, false}, {"ADMIN", 13, true},   {"ADMIN", 2, true},
                 {"NOMINA01", 13, false}, {"NOMINA01", 19, true}, {"NOMINA02", 19, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("%1 %2").arg(c.usuario).arg(c.codigo).toStdString());
        // The user changes while the window is open, so the check has to read the current one each
        // time the edit is left.
        gStCodiUsua = c.usuario;
        dialogs.clear();
        // A marker: a refused code must empty the name, and an admitted one must replace it.
        w.EdtNmbDocu->setText("ANTERIOR");
        Salir(w.EdtCodDocu, QString::number(c.codigo));
        // A refused code stays in its edit for the user to correct; only the name is emptied and
        // the link closed.
        EXPECT_EQ(w.EdtCodDocu->text(), QString::number(c.codigo));
        EXPECT_EQ(DtmNmVexla->QryLinDocu->Active(), c.admitido);
        if (c.admitido) {
            EXPECT_TRUE(dialogs.errors().isEmpty()) << qPrintable(dialogs.errors().join('\n'));
            EXPECT_FALSE(w.EdtNmbDocu->text().isEmpty());
            EXPECT_NE(w.EdtNmbDocu->text(), "ANTERIOR");
        } else {
            EXPECT_EQ(dialogs.errors(), QStringList{kSinPermiso});
            EXPECT_TRUE(w.EdtNmbDocu->text().isEmpty());
        }
    }

    // The list applies the same rule.
    for (const char* usuario : {"ADMIN", "NOMINA01"}) {
        gStCodiUsua = usuario;
        const ListaVista v = Buscar(w.ZPFldCodDocu, Cancelar);
        // There are 22 templates, and each of these users misses the one reserved for the other,
        // which leaves 21.
        EXPECT_EQ(v.filas.size(), 21) << usuario;
        EXPECT_EQ(v.Contar("COD_TREP", "13"), gStCodiUsua == "ADMIN" ? 1 : 0);
        EXPECT_EQ(v.Contar("COD_TREP", "19"), gStCodiUsua == "NOMINA01" ? 1 : 0);
        EXPECT_EQ(v.columnas, (QStringList{"COD_TREP", "NOM_TREP"}));
        EXPECT_EQ(v.titulos, (QStringList{"Código", "Nombre"}));
    }
}

TEST_F(CodesTest, WithoutThePermissionTableEveryTemplateIsOpen) {
    DemoServer sinTabla(false);
    TFrmNmVexla& w = Open(sinTabla.server());
    ASSERT_FALSE(gBoExisNmPacpe);
    // With the permission table 19 is reserved for one user; without it the code is admitted, and
    // the list below shows all 22 templates.
    Salir(w.EdtCodDocu, "19");
    EXPECT_TRUE(dialogs.errors().isEmpty()) << qPrintable(dialogs.errors().join('\n'));
    EXPECT_EQ(w.EdtNmbDocu->text(), QString::fromUtf8("ACTA DE POSESIÓN"));
    EXPECT_EQ(Buscar(w.ZPFldCodDocu, Cancelar).filas.size(), 22);
}

TEST_F(CodesTest, TheDocumentBringsItsDefaultProtocol) {
    TFrmNmVexla& w = Open(demo.server());
    Salir(w.EdtCodDocu, "1");
    // Leaving the document edit also fills the protocol edits and opens the protocol's link, with
    // no second edit to leave.
    EXPECT_EQ(w.EdtCodProt->text(), "10");
    EXPECT_EQ(w.EdtNmbProt->text(), "HORAS EXTRAS Y RECARGOS");
    EXPECT_TRUE(DtmNmVexla->QryLinProt->Active());

    // No default protocol: both protocol edits emptied, its link closed.
    Salir(w.EdtCodDocu, "2");
    EXPECT_TRUE(dialogs.errors().isEmpty());
    EXPECT_TRUE(w.EdtCodProt->text().isEmpty());
    EXPECT_TRUE(w.EdtNmbProt->text().isEmpty());
    EXPECT_FALSE(DtmNmVexla->QryLinProt->Active());
}

TEST_F(CodesTest, AMissingDefaultProtocolStopsBeforeTheAnnex) {
    TFrmNmVexla& w = Open(demo.server());
    ApplicationTag() = 2;
    Salir(w.EdtCodDocu, "1");
    {
        // The script stands in for the user in the editor that `BitBtn4` opens. The block ends its
        // scope before the next document is entered.
        ScopedRichEditorScript editor([](TFrmRichEditor& e) { e.Editor->setPlainText("ANEXO DE LA CORRIDA"); });
        w.BitBtn4->click();
    }
    ASSERT_EQ(w.Anexos->toPlainText(), "ANEXO DE LA CORRIDA");

    // Document, protocol and annex are handled in that order. The document's name is already set
    // when protocol 99 fails, and the annex step is not reached.
    Salir(w.EdtCodDocu, "5"); // its protocol 99 does not exist
    EXPECT_EQ(dialogs.errors(), QStringList{kSinPrototipo});
    EXPECT_EQ(w.EdtNmbDocu->text(), QString::fromUtf8("RESOLUCIÓN DE VACACIONES"));
    EXPECT_EQ(w.EdtCodProt->text(), "99");
    EXPECT_TRUE(w.EdtNmbProt->text().isEmpty());
    EXPECT_FALSE(DtmNmVexla->QryLinProt->Active());
    EXPECT_EQ(w.Anexos->toPlainText(), "ANEXO DE LA CORRIDA");
    // The edit begun by `BitBtn4` is still pending. A document whose protocol is found, or that
    // has none, would have dropped it.
    EXPECT_EQ(DtmNmVexla->QryAnexos->State(), PDataSetState::Edit);
}

TEST_F(CodesTest, CodesThatAreNoNumbersChangeNothing) {
    TFrmNmVexla& w = Open(demo.server());
    Salir(w.EdtCodDocu, "1");
    // Opens the director's link too, so that the loop can see all three links stay open after a
    // bad text.
    Salir(w.EdtIdentSubDire, "79100002");
    dialogs.clear();
    // The names beside the codes, which a code that is no number leaves alone.
    auto nombres = [&] {
        return QStringList{w.EdtNmbDocu->text(), w.EdtNmbProt->text(), w.EdtNomSubDire->text(), w.EdtCarFirm->text()};
    };
    // Taken after valid codes, so the comparison is with filled names, not empty ones.
    const QStringList antes = nombres();
    const struct {
        QLineEdit* edit;
        const char* texto;
        const char* mensaje;
    } casos[] = {{w.EdtCodDocu, "1a", "'1a' is not a valid integer value"},
                 {w.EdtCodProt, "diez", "'diez' is not a valid integer value"},
                 {w.EdtIdentSubDire, "79.100.002x", "'79.100.002x' is not a valid floating point value"}};
    for (const auto& c : casos) {
        // A text that can't be converted stops the check before it touches anything: names and
        // links keep the state of the last valid code. A number that is not found, in contrast,
        // empties the name and closes the link.
        dialogs.clear();
        Salir(c.edit, c.texto);
        EXPECT_EQ(dialogs.errors(), QStringList{c.mensaje});
        EXPECT_EQ(nombres(), antes) << c.texto;
        EXPECT_EQ(c.edit->text(), c.texto);
        EXPECT_TRUE(DtmNmVexla->QryLinDocu->Active());
        EXPECT_TRUE(DtmNmVexla->QryLinProt->Active());
        EXPECT_TRUE(DtmNmVexla->QryLinDire->Active());
    }
}

TEST_F(CodesTest, TheAnnexIsEditedInTheBufferAndDroppedByTheNextDocument) {
    TFrmNmVexla& w = Open(demo.server());
    int editores = 0;
    // Stays registered for the whole test and counts the editors opened. It also checks that the
    // editor starts with the annex text of the template.
    ScopedRichEditorScript editor([&](TFrmRichEditor& e) {
        ++editores;
        EXPECT_TRUE(e.Editor->toPlainText().startsWith("ANEXO No. 1")) << qPrintable(e.Editor->toPlainText());
        e.Editor->setPlainText(QString::fromUtf8("Anexo de la Resolución <<numreso>>"));
    });

    // Before any document: the data layer refuses, and no editor opens.
    w.BitBtn4->click();
    EXPECT_EQ(dialogs.errors(), QStringList{"QryAnexos: Cannot perform this operation on a closed dataset"});
    EXPECT_EQ(editores, 0);

    // Any document opens the annex on template 0 and empties the annex control.
    w.Anexos->setPlainText("de antes");
    Salir(w.EdtCodDocu, "2");
    PClientDataSet& anexos = *DtmNmVexla->QryAnexos;
    ASSERT_TRUE(anexos.Active());
    EXPECT_EQ(anexos.FieldByName("COD_TREP").AsInteger(), 0);
    EXPECT_TRUE(w.Anexos->document()->isEmpty());
    // Kept to prove later that the edited text was discarded and not saved.
    const QString original = anexos.FieldByName("TEX_REP2").AsString();

    w.BitBtn4->click();
    EXPECT_EQ(editores, 1);
    EXPECT_EQ(w.Anexos->toPlainText(), QString::fromUtf8("Anexo de la Resolución <<numreso>>"));
    EXPECT_EQ(anexos.State(), PDataSetState::Edit) << "never posted";
    const QString editado = anexos.FieldByName("TEX_REP2").AsString();
    // The control shows plain text while the field holds the same content as RTF, with the
    // <<numreso>> mark unbroken.
    EXPECT_TRUE(editado.startsWith("{\\rtf"));
    EXPECT_TRUE(editado.contains("<<numreso>>"));

    // The next document cancels the pending edit and reads the annex again: the dataset is back in
    // browse state with the original text.
    Salir(w.EdtCodDocu, "1");
    EXPECT_EQ(anexos.State(), PDataSetState::Browse);
    EXPECT_EQ(anexos.FieldByName("TEX_REP2").AsString(), original);
    EXPECT_TRUE(w.Anexos->document()->isEmpty());
}

TEST_F(CodesTest, ProtocolsListedAreOfTypePButAnyTypePassesTheCheck) {
    TFrmNmVexla& w = Open(demo.server());
    // Accepting a row fills the code and the name and opens the protocol's link straight away.
    const ListaVista v = Buscar(w.ZPFldCodProt, Fila("COD_PROT", "11"));
    EXPECT_EQ(v.Columna("COD_PROT"), (QStringList{"10", "11", "20", "21"}));
    EXPECT_EQ(w.EdtCodProt->text(), "11");
    EXPECT_EQ(w.EdtNmbProt->text(), QString::fromUtf8("INDEMNIZACIÓN COMPENSATORIOS Y DESCANSOS"));
    ASSERT_TRUE(DtmNmVexla->QryLinProt->Active());
    EXPECT_EQ(DtmNmVexla->QryLinProt->FieldByName("COD_PROT").AsInteger(), 11);

    // Protocol 30 is not among the four listed, yet typing it is accepted: the check is wider than
    // the list.
    Salir(w.EdtCodProt, "30");
    EXPECT_EQ(w.EdtNmbProt->text(), QString::fromUtf8("BASES DE CESANTÍAS"));
    Salir(w.EdtCodProt, "99");
    EXPECT_EQ(dialogs.errors(), QStringList{kSinPrototipo});
    EXPECT_TRUE(w.EdtNmbProt->text().isEmpty());
    EXPECT_FALSE(DtmNmVexla->QryLinProt->Active());
    // An empty code is no error, so the count stays at the one message from 99.
    Salir(w.EdtCodProt, "");
    EXPECT_EQ(dialogs.errors().size(), 1);
}

TEST_F(CodesTest, TheSubDirectorListDependsOnTheOption) {
    TFrmNmVexla& w = Open(demo.server());

    // A signer option: registered signers, with their post.
    w.CmbOpcRepo->setCurrentIndex(0);
    // The option decides both the source of the list and its columns. Under option 0 there is a
    // fourth column with the post, and picking a row fills it in.
    ListaVista v = Buscar(w.ZPFldSubDire, Fila("COD_EMPL", "79100002"));
    EXPECT_EQ(v.columnas, (QStringList{"COD_EMPL", "NOM_EMPL", "APE_EMPL", "NOM_FIRM"}));
    EXPECT_EQ(v.titulos, (QStringList{"Identificación", "Nombres", "Apellidos", "Cargo"}));
    EXPECT_EQ(v.filas.size(), 4);
    EXPECT_EQ(w.EdtIdentSubDire->text(), "79100002");
    EXPECT_EQ(w.EdtNomSubDire->text(), "LUCIA FERNANDA");
    EXPECT_EQ(w.EdtApeSubDire->text(), "ARANGO MEJIA");
    EXPECT_EQ(w.EdtCarFirm->text(), QString::fromUtf8("SUBDIRECTORA DE GESTIÓN HUMANA"));

    // "Resolución Viáticos": employees with active contracts; the post is kept.
    w.CmbOpcRepo->setCurrentIndex(10);
    // This list has no column for the post, so a pick must leave the text set here alone.
    w.EdtCarFirm->setText("JEFE DE VIAJES");
    v = Buscar(w.ZPFldSubDire, Fila("COD_EMPL", "79100005"));
    EXPECT_EQ(v.columnas, (QStringList{"COD_EMPL", "NOM_EMPL", "APE_EMPL"}));
    EXPECT_EQ(v.titulos, (QStringList{"Identificación", "Nombres", "Apellidos"}));
    // The list has a row for each active contract, so an employee with two appears twice.
    EXPECT_EQ(v.Contar("COD_EMPL", "79100025"), 2);
    EXPECT_EQ(w.EdtNomSubDire->text(), "FABIAN ENRIQUE");
    EXPECT_EQ(w.EdtCarFirm->text(), "JEFE DE VIAJES");

    // No option chosen: refused before any list.
    w.CmbOpcRepo->setCurrentIndex(-1);
    dialogs.clear();
    v = Buscar(w.ZPFldSubDire, Cancelar);
    // The list never opened, so the script did not run and the flag kept its initial false.
    EXPECT_FALSE(v.mostrada);
    EXPECT_EQ(dialogs.errors(), QStringList{"Debe Escoger un Tipo de Reporte"});
}

TEST_F(CodesTest, TheSignerListsShowEachActiveContract) {
    TFrmNmVexla& w = Open(demo.server());
    const ListaVista v = Buscar(w.ZPFldProye, Fila("COD_EMPL", "79100025"));
    EXPECT_EQ(v.columnas, (QStringList{"COD_EMPL", "NOM_EMPL", "APE_EMPL"}));
    EXPECT_EQ(v.titulos, (QStringList{"Identificación", "Nombre", "Apellido"}));
    // The count is of contracts, not of people: one employee accounts for two of the 56 rows.
    EXPECT_EQ(v.filas.size(), 56);
    EXPECT_EQ(v.Contar("COD_EMPL", "79100025"), 2);
    EXPECT_EQ(v.Contar("COD_EMPL", "79100053"), 0) << "an ended contract";
    EXPECT_EQ(w.EdtIdentProye->text(), "79100025");
    EXPECT_FALSE(w.EdtNomProye->text().isEmpty());
    // A pick writes the code and the name only; the link is opened by the check that runs when the
    // edit is left.
    EXPECT_FALSE(DtmNmVexla->QryLinProy->Active()) << "the link follows when the edit is left";

    // A cancelled pick leaves the reviewer as it was.
    w.EdtIdentRevi->setText("79100001");
    w.EdtNomRevi->setText("HERNANDO");
    Buscar(w.ZPFldRevi, Cancelar);
    EXPECT_EQ(w.EdtIdentRevi->text(), "79100001");
    EXPECT_EQ(w.EdtNomRevi->text(), "HERNANDO");
}

TEST_F(CodesTest, TheSubDirectorCheckReadsSignersOnlyForSignerOptions) {
    TFrmNmVexla& w = Open(demo.server());
    // Code 79100005 appears under both options: it is refused under 0, where a registered signer
    // is required, and found under 10, where an employee is enough.
    const struct {
        int opcion;
        const char* codigo;
        const char* error;
        const char* nombres;
        const char* cargo;
    } casos[] = {
        {0, "79100002", nullptr, "LUCIA FERNANDA", "SUBDIRECTORA DE GESTIÓN HUMANA"},
        {0, "79100005", "No Existe el Empleado como Firmante!!", "", ""},
        {10, "79100005", nullptr, "FABIAN ENRIQUE", ""},
        {10, "12345", "No Existe el Empleado!!", "", ""},
        {0, "", nullptr, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("%1 %2").arg(c.opcion).arg(c.codigo).toStdString());
        w.CmbOpcRepo->setCurrentIndex(c.opcion);
        // Markers that show which edits the check rewrites. The post is emptied in every case but
        // the first, even under option 10, where a pick from the list would keep it.
        w.EdtCarFirm->setText("CARGO ANTERIOR");
        w.EdtNomSubDire->setText("ANTERIOR");
        dialogs.clear();
        Salir(w.EdtIdentSubDire, c.codigo);
        // A null `error` stands for no message at all.
        EXPECT_EQ(dialogs.errors(), c.error ? QStringList{c.error} : QStringList{});
        EXPECT_EQ(w.EdtNomSubDire->text(), c.nombres);
        EXPECT_EQ(w.EdtCarFirm->text(), QString::fromUtf8(c.cargo));
        // The link is open only after a code was found. An empty code raises no error but leaves
        // it closed.
        EXPECT_EQ(DtmNmVexla->QryLinDire->Active(), !c.error && *c.codigo);
        EXPECT_EQ(w.EdtIdentSubDire->text(), c.codigo);
    }
}

TEST_F(CodesTest, ALookUpValueWithQuotesAndKeywordsIsFoundExactly) {
    TFrmNmVexla& w = Open(demo.server());
    const QString nombre = "O'BRIEN'); DELETE FROM NM_PACAD; --";
    // The name has quotes and SQL words in it, so it is written with bound values; the new
    // template gets code 50.
    Ejecutar(demo.server(), "INSERT INTO NM_PACAD (COD_EMPR, COD_TREP, NOM_TREP) VALUES (?, ?, ?)", {1, 50, nombre});
    w.ZPFldCodDocu->AsignarSQL();
    // Copied before the list is used, to prove afterwards that narrowing it did not alter the
    // button's own statement.
    const QStringList sqlAntes = w.ZPFldCodDocu->SQL;

    // Narrowed by the list's own query-by-example on the name.
    int filas = -1;
    {
        // Two dialogs nest here: the list's script clicks `ZNDBQbe1`, and the condition dialog
        // that opens is answered by this one. Both must be registered before the button is
        // clicked.
        ScopedQbeScript qbe([&](TZNDBQbeDialog& q) {
            q.AgregarCondicion({"NOM_TREP", "=", nombre, {}});
            q.accept();
        });
        ScopedCapturaScript script([&](TCaptura& d) {
            d.ZNDBQbe1->click();
            filas = d.CdsTmp->RecordCount();
            d.BitBtnAceptar->click();
        });
        w.ZPFldCodDocu->click();
    }
    EXPECT_EQ(filas, 1);
    EXPECT_EQ(w.EdtCodDocu->text(), "50");
    EXPECT_EQ(w.EdtNmbDocu->text(), nombre);
    EXPECT_TRUE(dialogs.errors().isEmpty()) << qPrintable(dialogs.errors().join('\n'));

    // The statement of the button is what it was, and the next list is whole.
    EXPECT_EQ(w.ZPFldCodDocu->SQL, sqlAntes);
    // The 21 templates that a user owning one reserved code can see, and the inserted one: the
    // condition did not stick to the button.
    EXPECT_EQ(Buscar(w.ZPFldCodDocu, Cancelar).filas.size(), 22);
    EXPECT_FALSE(sqlAntes.join('\n').contains("ADMIN"));
}

} // namespace

namespace {

TEST_F(CodesTest, AFailedCheckPutsTheFocusBackIntoItsEdit) {
    TFrmNmVexla& w = Open(demo.server());
    w.show();
    w.activateWindow();
    // Qt reports a focus widget only while a window is active, so the checks below need the window
    // shown and activated first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // A disabled edit can't take the focus, so the protocol edit is enabled by hand.
    w.EdtCodProt->setEnabled(true);
    const std::pair<QLineEdit*, const char*> casos[] = {
        {w.EdtCodDocu, "19"}, {w.EdtCodProt, "99"}, {w.EdtIdentSubDire, "12345"}};
    for (const auto& [edit, codigo] : casos) {
        SCOPED_TRACE(edit->objectName().toStdString());
        dialogs.clear();
        edit->setFocus();
        edit->setText(codigo);
        // Moves the real focus, unlike `Salir`, which only sends the event. The check runs on the
        // way out and must pull the focus back without failing a second time.
        w.EdtNroReso->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(dialogs.errors().size(), 1);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        edit->clear(); // so that moving on is no second failure
    }
}

} // namespace

namespace {

// Every exit check runs when the user moves to another control of the window,
// and never when another window or a pop-up takes the focus for a moment.
TEST_F(CodesTest, ExitChecksRunOnlyWhenTheUserMovesToAnotherControl) {
    TFrmNmVexla& w = Open(demo.server());
    const std::pair<QLineEdit*, const char*> casos[] = {
        {w.EdtCodDocu, "No Existe el Documento o No Tiene Permisos!!"},
        {w.EdtCodProt, "No Existe el Prototipo!!"},
        {w.EdtIdentSubDire, "No Existe el Empleado como Firmante!!"},
        {w.EdtIdentProye, "No Existe el Empleado!!"},
        {w.EdtIdentRevi, "No Existe el Empleado!!"},
        {w.EdtIdentVbno, "No Existe el Empleado!!"}};
    for (const auto& [edit, mensaje] : casos) {
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->setText("99");
        // Both reasons mean that the focus is away for a moment and not that the user has finished
        // with the edit.
        for (Qt::FocusReason razon : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
            dialogs.clear();
            QFocusEvent out(QEvent::FocusOut, razon);
            QApplication::sendEvent(edit, &out);
            EXPECT_TRUE(dialogs.errors().isEmpty()) << qPrintable(dialogs.errors().join('\n'));
        }
        dialogs.clear();
        // The same "99", left with the Tab reason, does fail. This proves that the silence above
        // came from the reason and not from a code that would have passed.
        Salir(edit, "99");
        EXPECT_EQ(dialogs.errors(), QStringList{QString::fromUtf8(mensaje)});
        edit->clear();
    }
}

} // namespace
