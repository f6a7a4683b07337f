// Options 10, 16, 17 and 18 run from the workspace on the demo database as a new
// user runs them: each prepared resolution names the institution, cites the
// people and data of the demo and leaves no tag unfilled. With ZN_LAYOUT_SHOTS
// set to a folder, each is also written there as a PDF.
#include <QDir>

#include "demodb/demodb.h"
#include "demorun.h"
#include "fixture.h"
#include "report/PdfExport.h"
#include "report/Report.h"
#include "rtl/sysutils.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

class DemoTipos : public zntest::WorkspaceTest {
protected:
    zntest::DemoServer demo;
    QString usuario;

    // The option's screen filled as the user fills it; `seleccionar` makes the selection.
    const report::PreparedPages& Correr(int opcion, const char* documento, const char* numero,
                                        const std::function<void(TFrmNmVexla&)>& seleccionar) {
        zdemo::InstallDemoRoot(os::Root());
        TFrmNmVexla& w = Open(demo.server());
        if (!usuario.isEmpty())
            gStCodiUsua = usuario;
        w.CmbOpcRepo->setCurrentIndex(opcion);
        w.CmbOpcRepoClick(w.CmbOpcRepo);
        w.EdtCodDocu->setText(documento);
        w.EdtCodDocuExit(w.EdtCodDocu);
        w.EdtNroReso->setText(numero);
        zntest::FechasYFirmantesDemo(w);
        seleccionar(w);
        EXPECT_TRUE(w.BitBtnGenerar->isEnabled());
        return zntest::GenerarYPreparar(w, dialogs, opcion);
    }

    static void ExpectEnOrden(const report::PreparedPages& pages, const QStringList& partes) {
        ASSERT_GE(pages.Count(), 2);
        const QString todo = pages.Text().simplified();
        qsizetype desde = 0;
        for (const QString& parte : partes) {
            const qsizetype en = todo.indexOf(parte, desde);
            EXPECT_GE(en, 0) << qPrintable(parte) << " missing or out of order in:\n" << qPrintable(todo);
            if (en >= 0)
                desde = en;
        }
        EXPECT_FALSE(todo.contains(U("<<"))) << "a tag left unfilled";
    }
};

TEST_F(DemoTipos, TravelAllowancesListTheSelectedAllowancesOfTheSessionCompany) {
    const report::PreparedPages& pages = Correr(10, "11", "1451", [](TFrmNmVexla& w) {
        EXPECT_TRUE(w.ZNDBQbeViaticos->isVisibleTo(&w));
        EXPECT_TRUE(w.DBGFrmViaticos->isVisibleTo(&w));
        w.ZNDBQbeViaticos->Ejecutar({{"COD_EMPL", ">", "0", {}}});
    });
    ExpectEnOrden(pages, {U("INSTITUTO DEPARTAMENTAL DE EJEMPLO"), U("CONSIDERANDO:"), U("RESUELVE:"),
                          U("JUSTIFICACIÓN"), U("ALIRIO MONSALVE"), U("02-dic-26"), U("3,5"), U("837.500"),
                          U("ARTÍCULO SEGUNDO"), U("COMUNÍQUESE")});
    // Company 2's allowance of the same pay date is not there.
    EXPECT_FALSE(pages.Text().contains(U("Auditoría de afiliaciones")));
}

TEST_F(DemoTipos, IncapacityCitesEachIncapacityOfThePeriod) {
    const report::PreparedPages& pages = Correr(16, "17", "1452", [](TFrmNmVexla& w) {
        w.DBQbe1->Ejecutar({{"COD_EMPL", ">", "0", {}}});
    });
    ExpectEnOrden(pages, {U("CONSIDERANDO:"), U("Que la servidora pública"), U("INC-2026-118"), U("RESUELVE:"),
                          U("PERIDO INCAPACIDAD"), U("ARTÍCULO SEGUNDO"), U("CORREO ELECTRÓNICO"), U("COMUNÍQUESE")});
    // The one that starts the day before the period is not cited.
    EXPECT_FALSE(pages.Text().contains(U("INC-2026-101")));
}

TEST_F(DemoTipos, AppointmentListsEveryAppointeeOnce) {
    const report::PreparedPages& pages = Correr(17, "18", "0452", [](TFrmNmVexla& w) {
        w.ZNDBQbeRlNopr->Ejecutar({});
    });
    ExpectEnOrden(pages, {U("CONSIDERANDO:"), U("RESUELVE:"), U("EMPLEO A NOMBRAR"), U("SEBASTIAN"),
                          U("JORGE ELIECER"), U("ARTÍCULO SEGUNDO"), U("EMPLEO TITULAR"), U("ARTÍCULO CUARTO"),
                          U("COMUNÍQUESE")});
    EXPECT_EQ(pages.Text().count(U("SEBASTIAN PEÑUELA ROJAS")), 2); // the table and the mail list
}

TEST_F(DemoTipos, TakingOfficeMakesARecordPerAppointee) {
    // The demo keeps the record's template for the payroll clerk.
    usuario = "NOMINA01";
    const report::PreparedPages& pages = Correr(18, "19", "450", [](TFrmNmVexla& w) {
        w.ZNDBQbeRlNopr->Ejecutar({});
    });
    // Each record on its own page, the latest made first.
    ExpectEnOrden(pages, {U("ACTA DE POSESIÓN"), U("RIGOBERTO FAJARDO LUNA"), U("EL POSESIONADO"),
                          U("ACTA DE POSESIÓN"), U("ACTA DE POSESIÓN"), U("DANIELA QUIROGA ESPINEL")});
    // Company 2's candidates of its own resolution 450 never show.
    EXPECT_FALSE(pages.Text().contains(U("CIFUENTES")));
    EXPECT_EQ(pages.Count(), 3);
}

TEST_F(DemoTipos, EnjoymentAuthorisationCitesTheRecognitionAndTheEnjoymentGranted) {
    // Employee 32's request is at step 3: recognised by resolution 45 (10 days),
    // 4 days enjoyed under resolution 60.
    const report::PreparedPages& pages = Correr(11, "12", "1453", [](TFrmNmVexla& w) {
        w.DBQbe1->Ejecutar({{"COD_EMPL", "=", "79100032", {}}});
    });
    const QString todo = pages.Text().simplified();
    qsizetype desde = 0;
    for (const QString& parte :
         {U("INSTITUTO DEPARTAMENTAL DE EJEMPLO"), U("Que mediante resolución 45 de fecha"),
          U("se le reconocieron 10 días hábiles"), U("Expedida en"), U("solicitó autorización"),
          U("Que el mencionado Funacionario de PLANTA GLOBAL disfrutó 4 día(s)"),
          U("autorizados mediante resolución 60"), U("ARTÍCULO PRIMERO"), U("Parágrafo:"), U("le quedan SEIS (6)")}) {
        const qsizetype en = todo.indexOf(parte, desde);
        EXPECT_GE(en, 0) << qPrintable(parte) << " missing or out of order in:\n" << qPrintable(todo);
        if (en >= 0)
            desde = en;
    }
    EXPECT_FALSE(todo.contains(U("<<"))) << "a tag left unfilled";
}

TEST_F(DemoTipos, CompensatoryTimeClosesWithTheSecondBodyAfterTheArticles) {
    const struct {
        int opcion;
        const char* documento;
        const char* considera;  // the report's own considering paragraph
    } casos[] = {{1, "2", "Decreto 1268"}, {2, "3", "formatos de control de horas extras"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcion);
        const report::PreparedPages& pages = Correr(c.opcion, c.documento, "1701", [](TFrmNmVexla& w) {
            w.DBQbe1->Ejecutar({{"COD_EMPL", ">", "0", {}}});
        });
        const QString todo = pages.Text().simplified();
        qsizetype desde = 0;
        for (const QString& parte :
             {U("CONSIDERANDO:"), U(c.considera), U("RESUELVE:"), U("Articulo 1°"), U("Reconocer a ADRIANA DUQUE GALLEGO"),
              U("Comunicar de la presente resolución"), U("rige a partir de la fecha de su expedición"),
              U("COMUNÍQUESE Y CÚMPLASE")}) {
            const qsizetype en = todo.indexOf(parte, desde);
            EXPECT_GE(en, 0) << qPrintable(parte) << " missing or out of order in:\n" << qPrintable(todo);
            if (en >= 0)
                desde = en;
        }
        EXPECT_FALSE(todo.contains(U("<<"))) << "a tag left unfilled";
    }
}

} // namespace
