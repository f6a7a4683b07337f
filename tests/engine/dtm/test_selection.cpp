// What opening and closing the contract selection shows on the workspace, the
// probe of the optional permission table, and where the engine's data sets read.
#include "engine_session.h"

#include <QLabel>
#include <QPushButton>

#include "appserver/PDCOMConnection.h"
#include "appserver/recordingserver.h"

using zntest::DemoServer;
using zntest::EngineSession;

namespace {

class Selection : public zntest::DemoSuite {
protected:
    // Buttons as a previous successful run leaves them.
    static void AfterARun(TFrmNmVexla& w) {
        // A braced list in a range-for needs one element type, hence the casts to QWidget*.
        for (QWidget* b : {static_cast<QWidget*>(w.BitBtnGenerar), static_cast<QWidget*>(w.BitBtnActualiza),
                           static_cast<QWidget*>(w.BitBtnPrelimin), static_cast<QWidget*>(w.BitBtnImprimir)})
            b->setEnabled(true);
    }
};

} // namespace

TEST_F(Selection, OpeningShowsTheCountAndEnablesProcessingOnlyWithRows) {
    EngineSession session(demo(), 1);
    TFrmNmVexla& w = session.workspace();
    PClientDataSet& q = *session.engine().QryNmVexla;

    struct Caso {
        const char* condicion;
        bool procesar;
        const char* panel;
    };
    const Caso casos[] = {
        {"COD_EMPR = 1 AND COD_EMPL IN (79100005, 79100006, 79100007)", true, "Nro. de Registros: 3"},
        {"1 = 0", false, "Nro. de Registros: 0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.condicion);
        q.Close();
        // Comes after Close, which itself disables BitBtnGenerar. With the four buttons enabled
        // again just before Open, a disabled one afterwards is the work of Open: in the "1 = 0"
        // case that holds for processing too, not only for the other three.
        AfterARun(w);
        q.SetCommandText(QStringLiteral("SELECT * FROM NM_CONTR WHERE ") + QLatin1String(c.condicion));
        q.Open();
        EXPECT_EQ(w.BitBtnGenerar->isEnabled(), c.procesar);
        EXPECT_FALSE(w.BitBtnActualiza->isEnabled());
        EXPECT_FALSE(w.BitBtnPrelimin->isEnabled());
        EXPECT_FALSE(w.BitBtnImprimir->isEnabled());
        // Open writes the count without a trailing blank, even for zero, while Close writes "Nro.
        // de Registros: 0 " with one. The exact comparison therefore tells an opened empty
        // selection from a closed one.
        EXPECT_EQ(w.PnlEmple->text(), QLatin1String(c.panel));
    }
}

TEST_F(Selection, ClosingDisablesProcessingAndResetsTheCounterWithItsTrailingBlank) {
    EngineSession session(demo(), 1);
    TFrmNmVexla& w = session.workspace();
    PClientDataSet& q = *session.engine().QryNmVexla;
    q.SetCommandText(QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 79100005"));
    q.Open();
    // Without this precondition a button that was never enabled would pass the check after Close.
    ASSERT_TRUE(w.BitBtnGenerar->isEnabled());

    q.Close();
    EXPECT_FALSE(w.BitBtnGenerar->isEnabled());
    EXPECT_EQ(w.PnlEmple->text(), "Nro. de Registros: 0 ");
}

TEST(ExisNmPacpe, TellsWhetherThePermissionTableExists) {
    EnsureApp();
    for (bool conTabla : {true, false}) {
        SCOPED_TRACE(conTabla ? "with NM_PACPE" : "without NM_PACPE");
        // Declared before the session, so the session is destroyed first and does not outlive the
        // server it reads from. Each case builds its own database, since the table's presence is
        // decided when the file is made.
        DemoServer demo(conTabla);
        EngineSession session(demo.server(), 1);
        EXPECT_EQ(session.engine().ExisNmPacpe(), conTabla);
        EXPECT_FALSE(session.engine().CdsTemporal->Active());
        // The shared data set still serves the next caller after a failed probe.
        session.engine().CdsTemporal->SetCommandText(QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1"));
        session.engine().CdsTemporal->Open();
        EXPECT_EQ(session.engine().CdsTemporal->RecordCount(), 1);
    }
}

TEST(ExisNmPacpe, AnUnreachableServerReadsAsAnAbsentTable) {
    EnsureApp();
    appsrv::RecordingServer server;
    server.ScriptFetchError("DtsPTemporal", "No se pudo conectar con el servidor de aplicaciones");
    {
        // The inner block ends this session, which deletes the global engine and takes back the
        // session's server, before the unconnected engine below is made.
        EngineSession session(server, 1);
        EXPECT_FALSE(session.engine().ExisNmPacpe());
    }
    // Nor does an engine that has no connection yet fail.
    TDtmNmVexla unconnected;
    EXPECT_FALSE(unconnected.ExisNmPacpe());
}

TEST(Catalogue, EveryDataSetReadsFromItsProviderThroughTheWorkspacesConnection) {
    EnsureApp();
    struct Caso {
        const char* componente;
        const char* proveedor;
    };
    const Caso casos[] = {
        {"QryNmVexla", "DtsPNmVexla"}, {"QryBiEmple", "DtsPBiEmple"},   {"QryNmVicap", "DtsPNmVicap"},
        {"QryAcPlant", "DtsPAcPlant"}, {"QryRlNopro", "DtSRlNopro"},    {"CdsTemporal", "DtsPTemporal"},
        {"QryTemporal", "DtsPTemporal"}, {"QryAnexos", "DtsPNmPacad"},  {"QryActelet", "DtsAcTelet"},
        {"QryGnIteMo", "DtsGnItems"},  {"QryDependen", "DtsDepende"},   {"QryNmAcumu", "DtsPNmAcumu"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TDtmNmVexla::NombreProveedor(QLatin1String(c.componente)), QLatin1String(c.proveedor)) << c.componente;

    appsrv::RecordingServer server;
    EngineSession session(server, 1);
    TDtmNmVexla& e = session.engine();
    PClientDataSet* later = e.NuevaConsulta("QryNmCompe");
    const QList<PClientDataSet*> all = e.findChildren<PClientDataSet*>();
    // A lower bound, so that a data set added to the engine does not break the test but still goes
    // through the loop.
    EXPECT_GE(all.size(), 13);
    for (PClientDataSet* ds : all) {
        SCOPED_TRACE(ds->objectName().toStdString());
        // Buffers (Cds..., but for the ad-hoc CdsTemporal) live in memory and reach no server.
        const bool buffer = ds->objectName().startsWith(QLatin1String("Cds")) && ds->objectName() != QLatin1String("CdsTemporal");
        if (buffer) {
            EXPECT_EQ(ds->RemoteServer(), nullptr);
            EXPECT_TRUE(ds->ProviderName().isEmpty());
            continue;
        }
        // Compared by address: the data set has to use the workspace's own DCOMCnction, the object
        // EngineSession handed to ConectarServidor, and not an equal connection elsewhere.
        EXPECT_EQ(ds->RemoteServer(), &session.workspace().DCOMCnction);
        EXPECT_EQ(ds->ProviderName(), TDtmNmVexla::NombreProveedor(ds->objectName()));
    }
    // Checked against a literal because the loop compares with NombreProveedor itself and would
    // accept a wrong name given by both. QryNmCompe is not in the table above.
    EXPECT_EQ(later->ProviderName(), "DtsPNmCompe");
    ASSERT_NE(e.DtsRlNopro, nullptr);
    EXPECT_EQ(e.DtsRlNopro->objectName(), "DtsRlNopro");
    EXPECT_EQ(e.DtsRlNopro->DataSet(), e.QryRlNopro);
}
