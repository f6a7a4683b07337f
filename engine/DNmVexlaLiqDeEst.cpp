// Final settlement per employee (option 14 without the institution flag): one
// document per selected contract, which "Generar PDFs" keeps as a PDF in the
// chosen folder and "Enviar Correo" uploads for the server to mail to the
// employee; the outcome of every mail goes to a result file shown at the end.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "DNmVexla.h"
#include "DReporte.h"
#include "UGnLibre.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "appserver/PDCOMConnection.h"
#include "os/files.h"
#include "os/paths.h"
#include "os/viewer.h"
#include "parareport/Upararep.h"
#include "rtl/cp1252.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "uTqmDCOMFileTransfer.h"
#include "uTqmUtils.h"

namespace {

const char* const kSinEmpleados = "No existen empleados que cumplan con la condición!!";
const char* const kValidando = "Validando Empleados...";
const char* const kInsertando = "Insertando Empleado...";
const char* const kGenerando = "Generando Reporte...";
const char* const kEnviandoArchivo = "Enviando Archivo...";
const char* const kEnviandoCorreo = "Enviando Correo...";
const char* const kErrorPdf = "Error generando PDF.";
const char* const kErrorEnvio = "Error al enviar el PDF al servidor: ";
const char* const kCorreoEnviado = " : correo enviado con éxito.";

const char* const kFuncionCorreo = "EnvioCorreo";
const char* const kReporte = "frxRptLiqdeEst";

// Below the suite's per-user folder.
const char* const kCarpetaTemporal = "Tmp\\ZNmVexla\\Cli\\";
const char* const kResultadoCorreo = "Tmp\\ZNmVexla\\MailLog.txt";
// The result file's lines end as the suite's text files do.
const char* const kFinLinea = "\r\n";

QString Utf8(const char* text) { return QString::fromUtf8(text); }
QString Latin(const char* text) { return QString::fromLatin1(text); }

// The identification as the file names and the result lines write it.
QString Identificacion(double codEmpl) { return QString::number(static_cast<qlonglong>(std::llround(codEmpl))); }

// The per-user temporary folders hold documents of named employees: only the
// user may read them.
void SoloDelUsuario(const QString& carpeta) {
    QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString CarpetaPrivada(const QString& subRuta) {
    const QString ruta = uTqmUtils::RutaAppDataSuite(subRuta, true);
    // Tmp\ZNmVexla and, for the PDFs, Cli below it.
    const QString base = uTqmUtils::RutaAppDataSuite(QStringLiteral("Tmp\\ZNmVexla\\"), true);
    SoloDelUsuario(base);
    SoloDelUsuario(QFileInfo(ruta).absolutePath());
    return ruta;
}

// The chosen folder with its separator: a suite path takes '\', a local one '/'.
QString CarpetaElegida(const QString& carpeta) {
    if (carpeta.endsWith(QLatin1Char('\\')) || carpeta.endsWith(QLatin1Char('/')))
        return carpeta;
    return carpeta + (carpeta.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/'));
}

} // namespace

QString TDtmNmVexla::RutaTemporalPdf() { return CarpetaPrivada(Latin(kCarpetaTemporal)); }

QString TDtmNmVexla::RutaResultadoCorreo() { return CarpetaPrivada(Latin(kResultadoCorreo)); }

void TDtmNmVexla::ProcLiqDeEst() {
    TFrmNmVexla& w = *FrmNmVexla;
    const bool pdfs = w.chkPdf->isChecked();
    const bool correo = w.ChkEnvMail->isChecked();

    CdsLiqDe->EmptyDataSet();
    CdsDocPlan->EmptyDataSet();
    gSmCodEmpr = ApplicationTag();
    const int codigo = rtl::StrToInt(w.EdtCodDocu->text());
    UGnLibre::ReConsultar(*QryNmPacad, {ApplicationTag(), codigo});

    // The template's pictures, fetched and proved readable before any document.
    gStRutaLocalImgFirm.clear();
    const PClientDataSet& plantilla = *QryNmPacad;
    if (plantilla.FieldByName("USA_IFIR").AsString() == QLatin1String("S"))
        ProcesarImagen(plantilla.FieldByName("IMG_FIRM"), gStRutaLocalImgFirm, true);
    if (plantilla.FieldByName("USA_IPIE").AsString() == QLatin1String("S"))
        ProcesarImagen(plantilla.FieldByName("IMG_PIEP"), gStRutaLocalImgPiep, true);

    QStringList resultados;
    TDtmReporte* reportes = DtmReporte;
    TFrmInfoP50& info = *FrmInfoP50;
    bool primero = true;
    RecorrerContratos([&] {
        if (primero)
            info.MensajeDelProceso(Latin(kValidando));
        primero = false;
        info.MensajeDelProceso(Latin(kInsertando));
        const PClientDataSet& contrato = *QryNmVexla;
        AgregarEncabezadoLiqDe(false);
        // With a box on, the loader leaves this contract's document alone in CdsDocPlan.
        CargaPlaDocu(codigo, *CdsLiqDe);

        const double codEmpl = contrato.FieldByName("COD_EMPL").AsFloat();
        const QString nroCont = contrato.FieldByName("NRO_CONT").AsString();
        // The number as the option-14 step of the filler left it for this contract.
        const QString nombre = Identificacion(codEmpl) + QLatin1Char('_') + QString::number(gInNroReso) +
                               QStringLiteral(".pdf");
        if (pdfs)
            gStRutaPdf = CarpetaElegida(gStRutArch) + nombre;
        else if (correo)
            gStRutaPdf = RutaTemporalPdf() + nombre;
        if (!pdfs && !correo)
            return;

        info.MensajeDelProceso(Latin(kGenerando));
        // The export writes without asking, fonts embedded and pages drawn as
        // vectors; it keeps the set's document information.
        try {
            if (!reportes)
                throw rtl::Exception(Utf8(kErrorPdf));
            reportes->ExportarPdf(reportes->Componente(Latin(kReporte)), os::MapPath(gStRutaPdf));
        } catch (...) {
            throw rtl::Exception(Utf8(kErrorPdf));
        }
        if (!correo)
            return;

        info.MensajeDelProceso(Latin(kEnviandoArchivo));
        QString error;
        if (!m_servidor || !uTqmDCOMFileTransfer::EnviarArchivoServidor(os::MapPath(gStRutaPdf), QString(),
                                                                        *m_servidor, error))
            throw rtl::Exception(Utf8(kErrorEnvio) + error);

        const rtl::VariantArray parametros{ApplicationTag(), w.CodiUsua(),
                                           codEmpl, nroCont, nombre};
        info.MensajeDelProceso(Latin(kEnviandoCorreo));
        rtl::Variant resultado;
        QString errorCorreo;
        const int respuesta = w.ExecRemoteFunction(Latin(kFuncionCorreo), parametros, resultado, errorCorreo);
        const QString linea = QStringLiteral("Empleado: ") + Identificacion(codEmpl) + QStringLiteral(" Contrato: ") +
                              nroCont;
        resultados << (respuesta == 0 ? linea + Utf8(kCorreoEnviado) : linea + QStringLiteral(" : ") + errorCorreo);

        if (!pdfs && os::FileExists(os::MapPath(gStRutaPdf)))
            os::DeleteFile(os::MapPath(gStRutaPdf));
    });

    if (CdsLiqDe->IsEmpty())
        throw rtl::Exception(Utf8(kSinEmpleados));

    if (correo && !resultados.isEmpty()) {
        const QString archivo = RutaResultadoCorreo();
        os::WriteFileWhole(archivo, rtl::ToCp1252(resultados.join(Latin(kFinLinea)) + Latin(kFinLinea)));
        os::FileViewer().Open(archivo);
    }
}
