// The list dialog behind the look-up buttons, on a recording server: what it
// sends (the statement with its bound values, first with a condition that is
// never true), the captions, the column search, the accepted row's values and
// what a cancel leaves.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "DLLUFORM.h"
#include "appserver/PDCOMConnection.h"
#include "appserver/recordingserver.h"
#include "controls/ZNDBQbe.h"
#include "controls/ZNDBQbeDialog.h"
#include "controls/ZNavegador.h"
#include "controls/ZPField.h"
#include "controls/ZnCmbCodigo.h"
#include "controls/ZorvanDBgrid.h"
#include "data/PClientDataSet.h"
#include "fixtures.h"
#include "os/clock.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/formatsettings.h"
#include "ui/scripteddialogs.h"

namespace {

using T = PFieldType;

// Columns COD_TREP (whole number), NOM_TREP and NRO_CONT (texts); the run with the
// never-true condition answers the columns alone.
PResultSet Lista(bool conFilas = true) {
    // A false `conFilas` leaves `rs.rows` empty, so the answer has three columns and no rows.
    // Tests also use that form as a base and fill in rows of their own.
    PResultSet rs;
    rs.columns = {{"COD_TREP", T::SmallInt, 0}, {"NOM_TREP", T::String, 60}, {"NRO_CONT", T::String, 12}};
    if (conFilas)
        rs.rows = {{1, "Carlos Pérez", "1234"},
                   {2, "Ana María", "7100"},
                   {3, "ANABEL", "7900"},
                   {4, "O'Brien'; DROP TABLE NM_PACAD; --", "7950"}};
    return rs;
}

// Each test drives the one `dlg` through `Usar`, which hands `campo` to `EjecutarCaptura` while a
// script plays the user. `server` records what was sent, `campo.Valores` holds what came back. The
// scoped guards are declared after the objects they refer to, so they are destroyed before them,
// and `dlg` is built once both guards are in place.
class LookupDialogTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture is built. The fixture holds `dlg`, a widget, and Qt
    // allows no widget before the application object exists.
    static void SetUpTestSuite() { EnsureApp(); }

    void SetUp() override {
        conexion.SetAppServer(&server);
        campo.SQL = {"SELECT COD_TREP, NOM_TREP, NRO_CONT", "FROM NM_PACAD"};
        campo.Variables = {"COD_TREP", "NOM_TREP"};
        campo.Titulos = {"Código", "Nombre", "Contrato"};
        campo.Titulo = " Lista de Documentos";
        campo.Conexion = &conexion;
        // `Captura` is a global pointer, here aimed at the fixture's own dialog. `TearDown`
        // empties it because `dlg` dies with the fixture and the pointer would be left dangling.
        Captura = &dlg;
    }
    void TearDown() override {
        Captura = nullptr;
        // The format settings belong to the process. One test here blanks the short date format
        // and has it replaced, and the tests after it must not inherit that.
        rtl::ResetFormatSettings();
    }

    // The server's answers (the first scripted for a text wins): the list given, or
    // the four rows when a test gives none.
    void Responder(const PResultSet& filas) {
        server.ScriptFetch("DtsPTemporal", filas);
        // The third argument ties this answer to statements containing that text, so the first run
        // of a use gets the columns without rows.
        server.ScriptFetch("DtsPTemporal", Lista(false), "1=0");
        m_respondido = true;
    }

    // One use of the look-up button with `script` in the user's place.
    bool Usar(const std::function<void(TCaptura&)>& script) {
        // A test with its own rows calls `Responder` before `Usar`. The flag then keeps the four
        // default rows from being scripted as well, and also stops a second use from scripting
        // them again.
        if (!m_respondido)
            Responder(Lista());
        ScopedCapturaScript s(script);
        // True when a row was picked, by the button or by a double click; false after a cancel or
        // a script that does nothing.
        return EjecutarCaptura(campo);
    }

    static QString Titulo(TCaptura& d, int columna) {
        return d.DBGrid1->model()->headerData(columna, Qt::Horizontal).toString();
    }
    // Sends the keys one at a time, so each letter makes its own search step and can be dropped on
    // its own. A `setText` would pass no key through the box.
    static void Teclear(TCaptura& d, const char* texto) { QTest::keyClicks(d.edtBusqueda, texto); }
    static void ElegirCampo(TCaptura& d, int indice) {
        d.CmbCampos->SetItemIndex(indice);
        // A combo box emits `activated` for a user's choice, not for an index set from code, so
        // the helper emits it to make the dialog react to the new column.
        emit d.CmbCampos->activated(indice);
    }

    appsrv::RecordingServer server;
    PDCOMConnection conexion;
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped{dialogs};
    os::FixedClock clock{rtl::EncodeDate(2025, 6, 1)};
    os::ScopedClock scopedClock{clock};
    TCaptura dlg;
    TZPField campo;

private:
    bool m_respondido = false;
};

// The never-true condition joins the statement with WHERE when it has none and with AND when it
// has one, also when the keyword is in lower case. The second run sends the statement as it was
// given.
TEST_F(LookupDialogTest, TheStatementTravelsWithItsValuesOnEveryRun) {
    const struct {
        QStringList sql;
        const char* vacia;
    } casos[] = {
        {{"SELECT COD_TREP, NOM_TREP, NRO_CONT", "FROM NM_PACAD"}, " WHERE 1=0"},
        {{"SELECT COD_TREP, NOM_TREP, NRO_CONT FROM NM_PACAD", "  where COD_EMPR = :P_COD_EMPR",
          "  AND COD_USUA = :P_COD_USUA"},
         " AND 1=0"},
    };
    // The quotes would show in the statement if the value were pasted into it; it has to arrive as
    // a parameter instead.
    const QString usuario = "X' OR '1'='1";
    for (const auto& c : casos) {
        SCOPED_TRACE(c.vacia);
        // The recorder keeps calls from earlier cases, and the count of two below is meant for one
        // use.
        server.ClearCalls();
        campo.SQL = c.sql;
        campo.Parametros = {{"P_COD_EMPR", T::SmallInt, PParamType::Input, 1},
                            {"P_COD_USUA", T::String, PParamType::Input, usuario}};
        // The first statement names no parameters, so its list must be empty; the second keeps
        // both, in the order they were declared.
        if (!c.sql.join(' ').contains(":P_"))
            campo.Parametros.clear();
        EXPECT_FALSE(Usar([](TCaptura&) {}));

        const QVector<appsrv::RecordedCall> llamadas = server.CallsTo("Fetch");
        // An assertion, not an expectation, because the lines below index both calls.
        ASSERT_EQ(llamadas.size(), 2);
        const QString base = c.sql.join('\n');
        EXPECT_EQ(llamadas[0].text, base + c.vacia);
        EXPECT_EQ(llamadas[1].text, base);
        // Both runs carry the same parameters in the same order, the one with the never-true
        // condition included.
        for (const appsrv::RecordedCall& l : llamadas) {
            EXPECT_EQ(l.provider, "DtsPTemporal");
            EXPECT_FALSE(l.text.contains(usuario));
            ASSERT_EQ(l.params.size(), campo.Parametros.size());
            for (int i = 0; i < l.params.size(); ++i) {
                EXPECT_EQ(l.params[i].name, campo.Parametros[i].name);
                EXPECT_EQ(l.params[i].value, campo.Parametros[i].value);
            }
        }
        EXPECT_FALSE(dlg.CdsTmp->Active()) << "closed after the use";
    }
}

TEST_F(LookupDialogTest, ARejectedStatementFailsBeforeTheDialogShows) {
    // Scripted before `Usar` adds its default answers. The first answer for a text wins, so this
    // error beats the columns-only one for "1=0" and the first run fails.
    server.ScriptFetchError("DtsPTemporal", "Invalid object name 'NM_PACAX'", "1=0");
    bool mostrado = false;
    QStringList antes = {"sin tocar"};
    campo.Valores = antes;
    EXPECT_THROW(Usar([&](TCaptura&) { mostrado = true; }), rtl::EDatabaseError);
    EXPECT_FALSE(mostrado);
    // The exception leaves the previous results in place, and the dataset ends up closed just as
    // after a normal use.
    EXPECT_EQ(campo.Valores, antes);
    EXPECT_FALSE(dlg.CdsTmp->Active());
}

TEST_F(LookupDialogTest, CaptionsHeadTheColumnsAndTheChooser) {
    Usar([&](TCaptura& d) {
        EXPECT_EQ(d.windowTitle(), " Lista de Documentos");
        EXPECT_EQ(d.LblVersion->text(), QString::fromUtf8("Versión 25.0 2025"));
        EXPECT_EQ(d.CdsTmp->RecordCount(), 4);
        EXPECT_EQ((QStringList{Titulo(d, 0), Titulo(d, 1), Titulo(d, 2)}),
                  (QStringList{"Código", "Nombre", "Contrato"}));
        // `Codigos` gives the column names and `Items` the captions at the same positions; the
        // chooser starts on the first column.
        EXPECT_EQ(d.CmbCampos->Codigos(), (QStringList{"COD_TREP", "NOM_TREP", "NRO_CONT"}));
        EXPECT_EQ(d.CmbCampos->Items(), (QStringList{"Código", "Nombre", "Contrato"}));
        EXPECT_EQ(d.CmbCampos->Codigo(), "COD_TREP");
        EXPECT_TRUE(d.BitBtnAceptar->isEnabled());
    });
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // Fewer captions than columns: said at both openings; the names head the grid.
    campo.Titulos = {"Código", "Nombre"};
    Usar([&](TCaptura& d) {
        // With two captions for three columns the grid drops the captions altogether, while the
        // chooser keeps the two it has and uses the name for the third only.
        EXPECT_EQ((QStringList{Titulo(d, 0), Titulo(d, 1), Titulo(d, 2)}),
                  (QStringList{"COD_TREP", "NOM_TREP", "NRO_CONT"}));
        EXPECT_EQ(d.CmbCampos->Items(), (QStringList{"Código", "Nombre", "NRO_CONT"}));
    });
    EXPECT_EQ(dialogs.messages(), QStringList(2, "[Error en TITULOS][Falta definicion de titulos]"));

    // No captions: the names, without a word.
    dialogs.clear();
    campo.Titulos.clear();
    // An empty list is not treated as a short one: the chooser shows the names and no message
    // appears.
    Usar([&](TCaptura& d) { EXPECT_EQ(d.CmbCampos->Items(), d.CmbCampos->Codigos()); });
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(LookupDialogTest, IncrementalSearchFindsByTheChosenColumn) {
    Usar([&](TCaptura& d) {
        PClientDataSet& ds = *d.CdsTmp;
        ElegirCampo(d, 2); // NRO_CONT, a text
        Teclear(d, "7");
        // "7" stops at 7100 in row 2, and "79" at 7900 in row 3, the first of the two contracts
        // that begin so. Row 4 has 7950.
        EXPECT_EQ(ds.RecNo(), 2);
        Teclear(d, "9");
        EXPECT_EQ(d.edtBusqueda->text(), "79");
        EXPECT_EQ(ds.RecNo(), 3);
        Teclear(d, "8"); // no "798": the row stays
        EXPECT_EQ(ds.RecNo(), 3);

        ElegirCampo(d, 1); // NOM_TREP; choosing a column empties both searches
        EXPECT_TRUE(d.edtBusqueda->text().isEmpty());
        Teclear(d, "ana");
        EXPECT_EQ(ds.RecNo(), 2) << "case ignored, beginning of the value";
        // The letters add up: "ana" fits rows 2 and 3 and stops at the first, "anab" fits row 3
        // only.
        Teclear(d, "b");
        EXPECT_EQ(ds.RecNo(), 3);

        // A letter in a number column is dropped; the value box is emptied with it.
        ElegirCampo(d, 0);
        Teclear(d, "4");
        EXPECT_EQ(ds.RecNo(), 4);
        d.edtValor->setText("x");
        Teclear(d, "a");
        EXPECT_EQ(d.edtBusqueda->text(), "4");
        EXPECT_TRUE(d.edtValor->text().isEmpty());
        EXPECT_EQ(ds.RecNo(), 4);
        EXPECT_TRUE(dialogs.shown().isEmpty());

        // Search by value: the value goes into the incremental search.
        d.edtValor->setText("1");
        // The button carries the value over to the search box and moves to its row. With "zz" the
        // search box goes back to "1", the last text that was accepted, and the value box is
        // emptied.
        d.SpeedButton1->click();
        EXPECT_EQ(d.edtBusqueda->text(), "1");
        EXPECT_EQ(ds.RecNo(), 1);
        d.edtValor->setText("zz");
        d.SpeedButton1->click();
        EXPECT_EQ(d.edtBusqueda->text(), "1") << "a value that is no number is rolled back";
        EXPECT_TRUE(d.edtValor->text().isEmpty());
    });
}

// Quotes and the pattern characters of SQL are plain characters to the search.
TEST_F(LookupDialogTest, SearchTextsWithQuotesAndPatternCharactersMatchLiterally) {
    // Takes the three columns and replaces the rows with texts that would be confused if % or _
    // matched other characters.
    PResultSet rs = Lista(false);
    rs.rows = {{1, "50 DIAS", "1"}, {2, "5X% ANUAL", "2"}, {3, "5%_ ANUAL", "3"}, {4, "O'BRIEN", "4"}, {5, "OXBRIEN", "5"}};
    Responder(rs);
    Usar([&](TCaptura& d) {
        PClientDataSet& ds = *d.CdsTmp;
        ElegirCampo(d, 1);
        const struct {
            const char* texto;
            // Read as a pattern, "5%" would stop at row 1, "50 DIAS"; taken literally, it first
            // fits row 3.
            int fila;
        } casos[] = {{"5%", 3}, {"5%_", 3}, {"o'", 4}, {"o'b", 4}, {"ox", 5}};
        for (const auto& c : casos) {
            SCOPED_TRACE(c.texto);
            d.edtBusqueda->clear();
            // Back on row 1 before each text. No case expects that row, so a search that finds
            // nothing can't pass by staying where the last one ended.
            ds.First();
            Teclear(d, c.texto);
            EXPECT_EQ(ds.RecNo(), c.fila);
        }
    });
    // The search works on the rows already fetched: the typed text reaches no statement.
    for (const appsrv::RecordedCall& c : server.CallsTo("Fetch"))
        EXPECT_FALSE(c.text.contains("5%")) << qPrintable(c.text);
}

TEST_F(LookupDialogTest, TheAcceptedRowGivesTheNamedColumnsInTheirOrder) {
    // Spaces around a name and its case don't matter. `FVariables` below shows the names trimmed
    // and in capitals.
    campo.Variables = {" nom_trep ", "cod_trep", "NRO_CONT"};
    const std::pair<const char*, std::function<void(TCaptura&)>> formas[] = {
        {"Aceptar", [](TCaptura& d) { d.BitBtnAceptar->click(); }},
        // Closing this way answers Cancel; the pick counts all the same.
        {"double click", [](TCaptura& d) { emit d.DBGrid1->DblClick(); }},
    };
    for (const auto& forma : formas) {
        // Plain names: clang 14 lets no lambda capture a structured binding.
        const char* const nombre = forma.first;
        const std::function<void(TCaptura&)>& aceptar = forma.second;
        SCOPED_TRACE(nombre);
        // Reset for each way of accepting, so the second can't pass on the values left by the
        // first.
        campo.Valores = {"antes"};
        const bool ok = Usar([&](TCaptura& d) {
            d.CdsTmp->SetRecNo(4);
            aceptar(d);
        });
        EXPECT_TRUE(ok);
        // The values follow the order of `Variables`, not that of the columns, and the number
        // comes back as the text "4".
        EXPECT_EQ(campo.Valores, (QStringList{"O'Brien'; DROP TABLE NM_PACAD; --", "4", "7950"}));
        EXPECT_EQ(dlg.FVariables, (QStringList{"NOM_TREP", "COD_TREP", "NRO_CONT"}));
    }

    // Cancel, and a second use after it: nothing changed, nothing kept.
    campo.Valores = {"antes"};
    // Leaves text in both boxes before cancelling. The same dialog object serves the next use,
    // which must open with them empty.
    EXPECT_FALSE(Usar([](TCaptura& d) {
        d.edtBusqueda->setText("7");
        d.edtValor->setText("3");
        d.BitBtn2->click();
    }));
    EXPECT_EQ(campo.Valores, QStringList{"antes"});
    campo.Titulo = " Lista de Prototipos";
    Usar([](TCaptura& d) {
        EXPECT_EQ(d.windowTitle(), " Lista de Prototipos");
        EXPECT_TRUE(d.edtBusqueda->text().isEmpty());
        EXPECT_TRUE(d.edtValor->text().isEmpty());
        EXPECT_TRUE(d.FValores.isEmpty());
    });
    EXPECT_EQ(campo.Valores, QStringList{"antes"});
}

TEST_F(LookupDialogTest, AnEmptyListOffersNothingToAccept) {
    Responder(Lista(false));
    campo.Valores = {"antes"};
    EXPECT_FALSE(Usar([](TCaptura& d) {
        EXPECT_FALSE(d.BitBtnAceptar->isEnabled());
        // On a list with rows a double click picks one; here it must yield no values, and the use
        // still answers false.
        emit d.DBGrid1->DblClick();
        EXPECT_TRUE(d.FValores.isEmpty());
    }));
    EXPECT_EQ(campo.Valores, QStringList{"antes"});
}

TEST_F(LookupDialogTest, BadColumnNamesAreReported) {
    // An empty name: said with its line; the pick counts, one text per name.
    campo.Variables = {"COD_TREP", " ", "NOM_TREP"};
    EXPECT_TRUE(Usar([](TCaptura& d) {
        d.CdsTmp->SetRecNo(2);
        d.BitBtnAceptar->click();
    }));
    EXPECT_EQ(dialogs.messages(), QStringList{"[Error en VARIABLES][Linea (2) vacia ]"});
    // Row 2 gives "2" for the first name. The blank name and the one after it stay empty, but the
    // list still has an entry for each of the three.
    EXPECT_EQ(campo.Valores, (QStringList{"2", "", ""}));

    // A column the list does not have: the data layer's message, and the dialog
    // stays open for a cancel that leaves the results alone.
    campo.Variables = {"COD_TREP", "COD_PROF"};
    campo.Valores = {"antes"};
    EXPECT_FALSE(Usar([](TCaptura& d) {
        d.BitBtnAceptar->click();
        // The failed pick must not close the dialog as accepted, or the caller would take it for a
        // result.
        EXPECT_NE(d.result(), QDialog::Accepted);
        d.BitBtn2->click();
    }));
    EXPECT_EQ(dialogs.errors(), QStringList{"CdsTmp: Field 'COD_PROF' not found"});
    EXPECT_EQ(campo.Valores, QStringList{"antes"});
}

TEST_F(LookupDialogTest, WithATagTheConditionsComeFirstAndValuesStayBound) {
    campo.Tag = 1;
    const QString valor = "O'Brien'; DROP TABLE NM_PACAD; --";
    int dialogos = 0;
    // Registered before the use, since with `Tag` set to 1 the dialog for conditions opens during
    // it, exactly once.
    ScopedQbeScript qbe([&](TZNDBQbeDialog& q) {
        ++dialogos;
        q.AgregarCondicion({"NOM_TREP", "=", valor, {}});
        q.accept();
    });
    EXPECT_FALSE(Usar([&](TCaptura&) {}));
    EXPECT_EQ(dialogos, 1);

    const QVector<appsrv::RecordedCall> llamadas = server.CallsTo("Fetch");
    ASSERT_EQ(llamadas.size(), 2) << "no run of the whole list";
    EXPECT_TRUE(llamadas[0].text.endsWith(" WHERE 1=0"));
    // The condition is added after the button's own statement, which stays whole at the front.
    EXPECT_TRUE(llamadas[1].text.startsWith(campo.SQL.join('\n')));
    EXPECT_FALSE(llamadas[1].text.contains("O'Brien"));
    bool ligado = false;
    // One parameter holding the value is enough. The comparison ignores case and any text around
    // the value.
    for (const PParamValue& p : llamadas[1].params)
        ligado = ligado || p.value.toString().contains(valor, Qt::CaseInsensitive);
    EXPECT_TRUE(ligado);
}

TEST_F(LookupDialogTest, ABlankShortDateFormatIsGivenOneForTheWholeProcess) {
    rtl::FormatSettings().ShortDateFormat = "  ";
    // The dialog's query control and the process-wide settings end up with the same format.
    Usar([](TCaptura& d) { EXPECT_EQ(d.ZNDBQbe1->FormatoFecha, "dd/MM/yyyy"); });
    EXPECT_EQ(rtl::FormatSettings().ShortDateFormat, "dd/MM/yyyy");
}

TEST_F(LookupDialogTest, TheNavigatorMovesWithinTheList) {
    Usar([](TCaptura& d) {
        TZNavegador& n = *d.ZNavegador1;
        // The list opens on its first row, so only the forward moves are enabled; at the last row
        // it is the other way round.
        EXPECT_FALSE(n.Boton(nbFirst)->isEnabled());
        EXPECT_FALSE(n.Boton(nbPrior)->isEnabled());
        EXPECT_TRUE(n.Boton(nbNext)->isEnabled());
        n.Boton(nbLast)->click();
        EXPECT_EQ(d.CdsTmp->RecNo(), 4);
        EXPECT_FALSE(n.Boton(nbNext)->isEnabled());
        EXPECT_TRUE(n.Boton(nbPrior)->isEnabled());
        n.Boton(nbPrior)->click();
        EXPECT_EQ(d.CdsTmp->RecNo(), 3);
        n.Boton(nbFirst)->click();
        EXPECT_EQ(d.CdsTmp->RecNo(), 1);
    });
    // Closed after the use: nothing to move.
    EXPECT_FALSE(dlg.ZNavegador1->Boton(nbNext)->isEnabled());
    EXPECT_FALSE(dlg.BitBtnAceptar->isEnabled());
}

} // namespace
