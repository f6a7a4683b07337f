// The run command of the workspace: "&Procesar" checks the chosen option's
// parameters and reports every problem at once, hands them to the engine, runs
// the option's process and remembers the report that renders it; the preview
// and print buttons then work on that report.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "DNmVexla.h"
#include "DReporte.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "os/files.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "ui/guard.h"

namespace {

const char* const kValide = "Valide los siguientes errores:";
// Line breaks of the module's own messages.
const QChar kSalto = u'\r';

const char* const kFechasInvertidas = "La Fecha Final Debe Ser Mayor a la Fecha Inicial!!";
const char* const kMarco1 = "C:\\Zorvan\\Img\\margen_1.jpg";
const char* const kMarco2 = "C:\\Zorvan\\Img\\margen_2.jpg";

const char* const kSinReportes = "El conjunto de reportes no está disponible";

const int kLiquidacionDefinitiva = 14;
const int kNombramientos = 3;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

bool Vacio(const QLineEdit* e) { return e->text().isEmpty(); }

bool Entre(int opcion, int desde, int hasta) { return opcion >= desde && opcion <= hasta; }

// The resolution of each option: the report component that renders it and the
// engine's process, or for the holiday-change options the kind of change
// their shared process takes.
struct Despacho {
    const char* reporte;
    void (TDtmNmVexla::*proceso)() = nullptr;
    const char* tipoNovedad = nullptr; // ProcAplva's kind
};

const Despacho kDespacho[] = {
    {"frxRptHorEx", &TDtmNmVexla::ProcHorEx},
    {"frxRptComp1", &TDtmNmVexla::ProcCompe},
    {"frxRptComp2", &TDtmNmVexla::ProcCompe},
    {"frxRptNomb", &TDtmNmVexla::ProcNombr}, // after the sequence
    {"frxRptVacac", &TDtmNmVexla::ProcVacac},
    {"frxRptAplva", nullptr, "A"},
    {"frxRptAplva", nullptr, "A"},
    {"frxRptAplva", nullptr, "I"},
    {"frxRptAplva", nullptr, "I"},
    {"frxRptAplva", nullptr, "D"},
    {"frxRptViaticos", &TDtmNmVexla::ProcViat},
    {"frxRptCompDesc", &TDtmNmVexla::ProcCompDesc},
    {"frxRptIndeComp", &TDtmNmVexla::ProcIndeComp},
    {"frxRptComis", &TDtmNmVexla::ProcComis},
    {"frxRptLiqDe", &TDtmNmVexla::ProcLiqDe}, // without the institution flag the row below
    {"frxResTelet", &TDtmNmVexla::ProcTelet},
    {"frxResolIncap", &TDtmNmVexla::ProcResIncap},
    {"frxResolNomb", &TDtmNmVexla::ProcNombramiento},
    {"frxActaPoses", &TDtmNmVexla::ProcPosesion},
};
const Despacho kLiquidacionPorEmpleado = {"frxRptLiqdeEst", &TDtmNmVexla::ProcLiqDeEst};

const int kOpciones = static_cast<int>(std::size(kDespacho));

// "&Actualizar" writes back the number and date of these options' resolutions.
bool ActualizaResolucion(int opcion) { return opcion == 1 || opcion == 2 || Entre(opcion, 4, 9) || opcion == 11; }

} // namespace

void TFrmNmVexla::ConectarEjecucion() {
    connect(BitBtnGenerar, &QPushButton::clicked, this, ui::GuardedSlot([this] { BitBtnGenerarClick(BitBtnGenerar); }));
    for (QPushButton* b : {BitBtnPrelimin, BitBtnImprimir})
        connect(b, &QPushButton::clicked, this, ui::GuardedSlot([this, b] { BtnReporteClick(b); }));
}

TFrmNmVexla::IReportesCorrida* TFrmNmVexla::Reportes() const {
    return m_reportes ? m_reportes : dynamic_cast<IReportesCorrida*>(DtmReporte);
}

void TFrmNmVexla::ValidarParametros(QString& pStErrores) {
    const int opcion = CmbOpcRepo->currentIndex();
    const bool porEmpleado = !gBoVesk && opcion == kLiquidacionDefinitiva;
    const PClientDataSet& contratos = *DtmNmVexla->QryNmVexla;

    const struct {
        bool falla;
        const char* mensaje;
    } chequeos[] = {
        {opcion < 0, "Debe Escoger un Tipo de Reporte"},
        {(Entre(opcion, 5, 9) || opcion == 11) && contratos.RecordCount() > 1, "Debe Seleccionar Unicamente 1 Empleado"},
        {Vacio(EdtCodDocu), "Debe Seleccionar un Documento"},
        {EdtCodProt->isEnabled() && Vacio(EdtCodProt), "Debe Seleccionar un Prototipo"},
        // The per-employee settlement numbers its resolutions itself.
        {EdtNroReso->isEnabled() && Vacio(EdtNroReso) && !porEmpleado, "Debe Digitar Número de Resolución"},
        {EdtFecInic->isEnabled() && Vacio(EdtFecInic), "Debe Seleccionar la Fecha Inicial"},
        {EdtFecFina->isEnabled() && Vacio(EdtFecFina), "Debe Seleccionar la Fecha Final"},
        {Vacio(EdtFecProc), "Debe Seleccionar la Fecha Proceso"},
        {EdtFecPago->isEnabled() && Vacio(EdtFecPago), "Debe Seleccionar la Fecha Pago"},
        {Vacio(EdtExpReso), "Debe Digitar Quien Expide la Resolución"},
        {Vacio(EdtNomSubDire), "Debe Seleccionar Sub Director(a)"},
        {Entre(opcion, 5, 9) && Vacio(EdtSecEmpl), "Debe seleccionar el secuencial"},
        {porEmpleado && chkPdf->isChecked() && Vacio(EdtRutArch), "Debe seleccionar la ruta para los archivos pdf"},
    };
    pStErrores.clear();
    for (const auto& c : chequeos)
        if (c.falla)
            pStErrores += Utf8(c.mensaje) + kSalto;
}

void TFrmNmVexla::AsignarParametros() {
    TDtmNmVexla& e = *DtmNmVexla;
    auto entero = [](const QLineEdit* ed, int& campo) {
        if (!Vacio(ed))
            campo = rtl::StrToInt(ed->text());
    };
    auto fecha = [](const QLineEdit* ed, rtl::TDateTime& campo) {
        if (!Vacio(ed))
            campo = rtl::StrToDateTime(ed->text());
    };
    auto nombre = [](const QLineEdit* nombres, const QLineEdit* apellidos) {
        return nombres->text() + QLatin1Char(' ') + apellidos->text();
    };

    entero(EdtNroReso, e.gInNroReso);
    entero(EdtCodProt, e.gInCodProt);
    fecha(EdtFecInic, e.gDtFecInic);
    fecha(EdtFecFina, e.gDtFecFina);
    e.gDtFecProc = rtl::StrToDateTime(EdtFecProc->text());
    fecha(EdtFecPago, e.gDtFecPago);
    e.gStExpReso = EdtExpReso->text();
    e.gStSubDire = nombre(EdtNomSubDire, EdtApeSubDire);
    e.gStProyect = nombre(EdtNomProye, EdtApeProye);
    e.gStRevisso = nombre(EdtNomRevi, EdtApeRevi);
    e.gStVisbuen = nombre(EdtNomVbno, EdtApeVbno);
    e.gStCarFirm = EdtCarFirm->text();
    e.gStCarFirma = EdtCarFirm->text();
    e.gDoCodSuDir = rtl::StrToFloat(EdtIdentSubDire->text());

    // A period given backwards stops the run before the signers are remembered.
    // Equal dates pass; a date not yet given (0) is not compared.
    if (e.gDtFecInic > 0 && e.gDtFecFina > 0 && e.gDtFecInic > e.gDtFecFina)
        throw rtl::Exception(Utf8(kFechasInvertidas));

    entero(EdtSecEmpl, e.gInSecEmpl);
    GuardarFirmantes();
    // The page frames are printed only when both pictures are there.
    const bool marcos = os::FileExists(QString::fromLatin1(kMarco1)) && os::FileExists(QString::fromLatin1(kMarco2));
    if (IReportesCorrida* reportes = Reportes())
        reportes->AsignarImpMarco(marcos ? QStringLiteral("S") : QStringLiteral("N"));

    e.gStNumCdp.clear();
    if (!Vacio(EdtNumCdp))
        e.gStNumCdp = EdtNumCdp->text();
    e.gDtFecCdp = 0;
    fecha(EdtFecCdp, e.gDtFecCdp);
    if (!Vacio(EdtRutArch))
        e.gStRutArch = EdtRutArch->text();
}

void TFrmNmVexla::EjecutarOpcion(int opcion) {
    if (!Entre(opcion, 0, kOpciones - 1))
        return;
    const Despacho& d =
        opcion == kLiquidacionDefinitiva && !gBoVesk ? kLiquidacionPorEmpleado : kDespacho[opcion];
    const QString reporte = QString::fromLatin1(d.reporte);
    IReportesCorrida* reportes = Reportes();
    gFrRepo = reportes ? reportes->Reporte(reporte) : nullptr;
    if (opcion == kNombramientos)
        gInSecReso = rtl::StrToInt(EdtSecEmpl->text());
    if (d.tipoNovedad)
        DtmNmVexla->ProcAplva(QString::fromLatin1(d.tipoNovedad));
    else
        (DtmNmVexla->*d.proceso)();
}

void TFrmNmVexla::BitBtnGenerarClick(QObject*) {
    // The progress window lets events through; a second click meanwhile runs nothing.
    ui::RunGuard corrida;
    if (!corrida)
        return;

    gUpdated = false;
    QString errores;
    ValidarParametros(errores);
    if (!errores.isEmpty())
        throw rtl::Exception(Utf8(kValide) + kSalto + errores);
    AsignarParametros();

    const int opcion = CmbOpcRepo->currentIndex();
    TDtmNmVexla& e = *DtmNmVexla;
    // Whatever the process did, the selection is closed (which disables
    // "&Procesar" and clears the counter) and the progress window goes away:
    // every run needs a new selection.
    auto cerrar = [&] {
        e.QryNmVexla->Close();
        e.QryAcPlant->Close();
        FrmInfoP50->close();
    };
    try {
        EjecutarOpcion(opcion);
    } catch (...) {
        cerrar();
        throw;
    }
    cerrar();

    BitBtnGenerar->setEnabled(false);
    BitBtnPrelimin->setEnabled(true);
    BitBtnImprimir->setEnabled(true);
    // The per-employee settlement sent its documents to files or mail.
    if (!gBoVesk && opcion == kLiquidacionDefinitiva && (chkPdf->isChecked() || ChkEnvMail->isChecked())) {
        BitBtnPrelimin->setEnabled(false);
        BitBtnImprimir->setEnabled(false);
    }
}

void TFrmNmVexla::BtnReporteClick(QObject* sender) {
    IReportesCorrida* set = Reportes();
    if (!set)
        throw rtl::Exception(Utf8(kSinReportes));
    IReportesCorrida& reportes = *set;
    reportes.ReiniciarPaginas();
    if (sender == BitBtnPrelimin) {
        // A box left checked under an option that hides it does not count.
        if (CkbExWord->isVisibleTo(this) && CkbExWord->isChecked())
            ExportarWord();
        else
            reportes.Previsualizar(gFrRepo);
    } else if (sender == BitBtnImprimir) {
        reportes.Imprimir(gFrRepo);
    }
    BitBtnActualiza->setEnabled(!gUpdated && ActualizaResolucion(CmbOpcRepo->currentIndex()));
}
