// The company change: help paths asked for and attached, the session user, the
// institution flag read through a bound parameter, the annex tab, and a server
// failure that stops the change where it happens.
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>

#include "fixture.h"

namespace {

using zntest::WorkspaceTest;

PResultSet Vari(std::initializer_list<const char*> values) {
    PResultSet rs;
    rs.columns = {{"VAL_VARI", PFieldType::String, 80}};
    for (const char* v : values)
        rs.rows.append({QString::fromLatin1(v)});
    return rs;
}

bool AnexoVisible(TFrmNmVexla& w) { return w.PgCtrlFirmas->isTabVisible(w.PgCtrlFirmas->indexOf(w.TabAnexo)); }

TEST_F(WorkspaceTest, CompanyChangeAsksTheHelpPathsAndReadsTheFlag) {
    CompaniesServer server;
    server.ScriptPaths("/ayuda/pacad,/ayuda/tprot,/ayuda/e1,/ayuda/e2,/ayuda/e3");
    // The flag row at start-up, none for company 7, "N" (padded) for company 12.
    server.ScriptFetch("DtsPTemporal", Vari({"S"}), "GN_DIGIF");
    server.ScriptFetch("DtsPTemporal", Vari({}), "GN_DIGIF");
    server.ScriptFetch("DtsPTemporal", Vari({"N  "}), "GN_DIGIF");
    TFrmNmVexla& w = Open(server, false);
    // The report set's company data.
    PClientDataSet* empresa = DtmReporte->QryEmpresa;
    ASSERT_NE(empresa, nullptr);
    w.FormCreate();

    // In order: the company data, the help paths, the flag.
    QStringList order;
    for (const auto& c : server.Calls())
        if (c.provider == "DtsPEmpresa" || c.method == "BuscarPathProgramaArreglo" || c.text.contains("GN_DIGIF"))
            order << (c.provider.isEmpty() ? c.method : c.provider);
    EXPECT_EQ(order, (QStringList{"DtsPEmpresa", "BuscarPathProgramaArreglo", "DtsPTemporal"}));
    EXPECT_TRUE(empresa->Active());
    EXPECT_EQ(empresa->Params().ParamByName("P_COD_EMPR").Value(), QVariant(1));

    const auto paths = server.CallsTo("BuscarPathProgramaArreglo");
    ASSERT_EQ(paths.size(), 1);
    EXPECT_EQ(paths[0].args[0].toString(),
              "\"ZNmPacad\",\"ZNmTprot\",\"ZBiEmple\",\"ZBiEmple\",\"ZBiEmple\",\"ZBiEmple\"");
    EXPECT_EQ(paths[0].args[1].toString(), "ADMIN clave 1U");
    EXPECT_EQ(paths[0].args[2].toString(), "U");
    EXPECT_EQ(paths[0].args[3].toString(), "ADMIN");

    const std::tuple<QLabel*, const char*, const char*> links[] = {
        {w.LblCodDocu, "/ayuda/pacad", "COD_TREP"}, {w.LblCodProt, "/ayuda/tprot", "COD_PROT"},
        {w.LblSubDire, "/ayuda/e1", "COD_EMPL"},    {w.LblProye, "/ayuda/e2", "COD_EMPL"},
        {w.LblRevis, "/ayuda/e3", "COD_EMPL"},      {w.LblVsBno, "", "COD_EMPL"}, // the reply fell short
    };
    for (const auto& [label, path, key] : links) {
        EXPECT_EQ(w.ZInfoAyuda1->Path(label), path) << qPrintable(label->objectName());
        EXPECT_EQ(w.ZInfoAyuda1->Llave(label), key) << qPrintable(label->objectName());
    }
    EXPECT_EQ(gStUsuario, "ADMIN");

    QVector<appsrv::RecordedCall> flagReads;
    for (const auto& c : server.CallsTo("Fetch"))
        if (c.text.contains("GN_DIGIF"))
            flagReads << c;
    ASSERT_EQ(flagReads.size(), 1);
    EXPECT_EQ(flagReads[0].provider, "DtsPTemporal");
    EXPECT_FALSE(flagReads[0].text.contains("Z0000017"));
    ASSERT_EQ(flagReads[0].params.size(), 1);
    EXPECT_EQ(flagReads[0].params[0].name, "COD_VARI");
    EXPECT_EQ(flagReads[0].params[0].value.toString(), "Z0000017");
    EXPECT_TRUE(gBoVesk);
    EXPECT_TRUE(AnexoVisible(w));
    EXPECT_TRUE(Shown(w.CkbExWord)); // option 0 with the flag on

    // No row keeps the flag; a row without "S" clears it.
    gStCodiUsua = "NOMINA01";
    w.cmbEmpresa->setCurrentIndex(w.cmbEmpresa->findData(7));
    EXPECT_TRUE(gBoVesk);
    EXPECT_TRUE(AnexoVisible(w));
    EXPECT_EQ(gStUsuario, "NOMINA01");
    EXPECT_EQ(server.CallsTo("BuscarPathProgramaArreglo").last().args[1].toString(), "NOMINA01 clave 7U");
    EXPECT_EQ(empresa->Params().ParamByName("P_COD_EMPR").Value(), QVariant(7));

    w.cmbEmpresa->setCurrentIndex(w.cmbEmpresa->findData(12));
    EXPECT_FALSE(gBoVesk);
    EXPECT_FALSE(AnexoVisible(w));
    // The option screen stays as it was chosen.
    EXPECT_TRUE(Shown(w.CkbExWord));
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(WorkspaceTest, AServerFailureInTheCompanyChangeIsShownAndStopsIt) {
    CompaniesServer server;
    server.ScriptFetch("DtsPTemporal", Vari({"S"}), "GN_DIGIF");
    TFrmNmVexla& w = Open(server);
    ASSERT_TRUE(AnexoVisible(w));

    server.ScriptFetchError("DtsPTemporal", "Invalid object name 'GN_DIGIF'", "FROM GN_DIGIF WHERE");
    gBoVesk = false;
    w.cmbEmpresa->setCurrentIndex(w.cmbEmpresa->findData(7));
    EXPECT_EQ(dialogs.errors(), QStringList{"Invalid object name 'GN_DIGIF'"});
    EXPECT_EQ(server.CallsTo("BuscarPathProgramaArreglo").size(), 2); // the steps before it ran
    EXPECT_TRUE(AnexoVisible(w));                                      // the one after it did not
}

TEST_F(WorkspaceTest, OnTheDemoDatabaseTheFlagIsOnForEveryCompany) {
    zntest::DemoServer demo;
    TFrmNmVexla& w = Open(demo.server());
    EXPECT_TRUE(gBoVesk);
    EXPECT_TRUE(gBoExisNmPacpe);
    w.cmbEmpresa->setCurrentIndex(w.cmbEmpresa->findData(2));
    EXPECT_TRUE(gBoVesk);
    EXPECT_TRUE(AnexoVisible(w));
    EXPECT_TRUE(dialogs.errors().isEmpty()) << qPrintable(dialogs.errors().join('\n'));
}

// Contracts, their calculated names and the template come from one company: a
// selection made before the change is closed, and the next one reads the new
// company only.
TEST_F(WorkspaceTest, ACompanyChangeEmptiesTheSelectionAndTheNextReadsTheNewCompany) {
    zntest::DemoServer demo;
    {
        rtl::VariantArray sql{QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR) VALUES (?, ?)"), 3,
                              QStringLiteral("EMPRESA SIN CONTRATOS")};
        QString error;
        ASSERT_NE(demo.server().EjecutarSQL(sql, {}, error), 1) << qPrintable(error);
    }
    TFrmNmVexla& w = Open(demo.server());
    TDtmNmVexla& dtm = *DtmNmVexla;
    PClientDataSet& contratos = *dtm.QryNmVexla;
    w.DBQbe1->Ejecutar({{"COD_EMPL", ">", "0", {}}});
    ASSERT_GT(contratos.RecordCount(), 0);

    const struct {
        int empresa;
        bool conContratos;
    } casos[] = {{2, true}, {3, false}, {1, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.empresa);
        // A template a run left open is company 1's.
        dtm.QryNmPacad->Params().ParamByName("P_COD_EMPR").SetAsSmallInt(1);
        dtm.QryNmPacad->Params().ParamByName("P_COD_TREP").SetAsSmallInt(1);
        dtm.QryNmPacad->Open();
        w.cmbEmpresa->setCurrentIndex(w.cmbEmpresa->findData(c.empresa));
        EXPECT_FALSE(contratos.Active());
        EXPECT_FALSE(dtm.QryNmPacad->Active());
        EXPECT_FALSE(w.BitBtnGenerar->isEnabled());
        EXPECT_EQ(w.DBQbe1->Empresa(), QString::number(c.empresa));

        w.DBQbe1->Ejecutar({{"COD_EMPL", ">", "0", {}}});
        EXPECT_EQ(contratos.RecordCount() > 0, c.conContratos);
        EXPECT_EQ(w.PnlEmple->text().contains(QRegularExpression(QStringLiteral(": 0\\s*$"))), !c.conContratos);
        for (contratos.First(); !contratos.Eof(); contratos.Next()) {
            EXPECT_EQ(contratos.FieldByName("COD_EMPR").AsInteger(), c.empresa);
            EXPECT_FALSE(contratos.FieldByName("DtfNmbEmpl").AsString().isEmpty());
            EXPECT_FALSE(contratos.FieldByName("DtfApeEmpl").AsString().isEmpty());
        }
    }
    EXPECT_TRUE(dialogs.errors().isEmpty()) << qPrintable(dialogs.errors().join('\n'));
}

} // namespace
