// Staff-plan appointments (option 3): the positions the user selected, their
// holder or temporary replacement, unit and job, one numbered document each;
// with "Enviar Correo" each document goes to its appointee as a PDF.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DGnEmail.h"
#include "DGnMailCliente.h"
#include "DNmVexla.h"
#include "Reabrir.h"
#include "DReporte.h"
#include "UGnLibre/ReConsultar.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "os/clock.h"
#include "os/paths.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "ui/dialogs.h"

namespace {

// No filter stands in this text, so by itself it selects the whole table. Opening it runs
// QryAcPlantCalcFields for the names, and ProcNombr then walks the rows.
const char* const kSqlPlanta = "SELECT * FROM AC_PLANT";
// Finds a unit by its level number and its code within that level, so the caller must know which
// level the code belongs to. kSqlDivGrup needs no level: it starts from the node's own number.
const char* const kSqlNomNive =
    "SELECT NOM_NIVE FROM GN_NIVEL WHERE COD_EMPR = :P_COD_EMPR AND COD_ARBO = :P_COD_ARBO "
    "AND IDE_ARBO = :P_IDE_ARBO AND NUM_NIVE = :P_NUM_NIVE AND COD_NIVE = :P_COD_NIVE";
// RMT_ANIV identifies the node in GN_ANIVE. The join carries that node's level and code over to
// GN_NIVEL, where the name is kept.
const char* const kSqlDivGrup =
    "SELECT A.RMT_ANIV, A.RMT_ANTE, B.NOM_NIVE FROM GN_ANIVE A, GN_NIVEL B "
    "WHERE B.COD_EMPR = A.COD_EMPR AND B.COD_ARBO = A.COD_ARBO AND B.IDE_ARBO = A.IDE_ARBO "
    "AND B.COD_NIVE = A.COD_NIVE AND B.NUM_NIVE = A.NUM_NIVE "
    "AND A.COD_EMPR = :P_COD_EMPR AND A.COD_ARBO = :P_COD_ARBO AND A.IDE_ARBO = :P_IDE_ARBO "
    "AND A.RMT_ANIV = :P_RMT_NIVE";
// The program code is compared in upper case on both sides, so a row stored as ZNMVEXLA still
// matches kPrograma. TIP_MAIL is compared exactly as given.
const char* const kSqlGnInfno =
    "SELECT ASU_NTOM, CUE_RPOM, COR_EMPL FROM GN_INFNO WHERE COD_EMPR = :P_COD_EMPR "
    "AND UPPER(COD_PROG) = UPPER(:P_COD_PROG) AND TIP_MAIL = :P_TIP_MAIL";
const char* const kSqlBuzon =
    "SELECT BOX_MAIL, EEE_MAIL FROM BI_EMPLE WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL";

const char* const kSinEmpleados = "No existen empleados que cumplan con la condición!!";
const char* const kProcesandoPlanta = "Procesando Planta...";
const char* const kGenerandoPdf = "Genernado PDF Local y Enviando Email ...";
const char* const kErrorReporte = "Error generando reporte para: %1 Mensaje: %2";
const char* const kSinBuzon = "Empleado: %1, no tiene parametrizado el correo (BOX_MAIL) en ZBiEmple. ";
const char* const kNoEnviados = "Correos no enviados:";
const char* const kRegistros = "Nro. de Registros: ";
const char* const kCarpetaPdf = "C:\\Zorvan\\Tolm\\nm\\wrk\\";
const char* const kPrograma = "ZNmVexla";
const char* const kTipoCorreo = "GE";
// The simple sender's pause after each mail, so the mail server is not flooded.
constexpr int kPausaCorreoMs = 800;

QString Utf8(const char* text) { return QString::fromUtf8(text); }
QString Latin(const char* text) { return QString::fromLatin1(text); }

// Identifications in file names and notes: the whole number, never in exponent form.
QString Identificacion(double id) { return QString::number(id, 'f', 0); }

} // namespace

void TDtmNmVexla::CrearDatosNombramientos() {
    using T = PFieldType;
    PClientDataSet& planta = *QryAcPlant;
    planta.SetCommandText(Latin(kSqlPlanta));
    // The names are not columns of AC_PLANT. These calculated fields hold them, so ProcNombr can
    // read holder and replacement from the row like stored values.
    planta.AddCalcField("DtfNmbEmpl", T::String, 25, "Nombres");
    planta.AddCalcField("DtfApeEmpl", T::String, 40, "Apellidos");
    planta.AddCalcField("DtfNmbEmpr", T::String, 60, "Nombres Reemplazo");
    planta.AddCalcField("DtfApeEmpr", T::String, 40, "Apellidos Reemplazo");
    planta.OnCalcFields = [this](PDataSet& ds) { QryAcPlantCalcFields(ds); };
    planta.AfterOpen = [this](PDataSet& ds) { QryAcPlantAfterOpen(ds); };
    planta.AfterClose = [this](PDataSet& ds) { QryAcPlantAfterClose(ds); };

    // A data set in memory with no statement behind it: its columns are declared here, and
    // CreateDataSet makes it usable at once. ProcNombr empties and refills it on each run, and its
    // current row is what the tag filler and EnviarMail work from.
    CdsNombr = new PClientDataSet(QStringLiteral("CdsNombr"), this);
    CdsNombr->AddField("COD_SECC", T::Integer);
    CdsNombr->AddField("NOM_SECC", T::String, 90);
    CdsNombr->AddField("COD_EMPL", T::Float);
    CdsNombr->AddField("NOM_EMPL", T::String, 25);
    CdsNombr->AddField("APE_EMPL", T::String, 40);
    CdsNombr->AddField("DIV_ISIO", T::String, 180);
    CdsNombr->AddField("COD_EMPR", T::Integer);
    CdsNombr->AddField("COD_ARBO", T::Integer);
    CdsNombr->AddField("IDE_ARBO", T::String, 2);
    CdsNombr->AddField("RMT_NIVE", T::Integer);
    CdsNombr->AddField("COD_CARG", T::String, 12);
    CdsNombr->AddField("NOM_CARG", T::String, 80);
    CdsNombr->AddField("GRA_CARG", T::String, 2);
    CdsNombr->CreateDataSet();

    QryNomNive = NuevaConsulta(QStringLiteral("QryNomNive"), Latin(kSqlNomNive));
    QryDivGrup = NuevaConsulta(QStringLiteral("QryDivGrup"), Latin(kSqlDivGrup));
    QryGnInfno = NuevaConsulta(QStringLiteral("QryGnInfno"), Latin(kSqlGnInfno));
}

// ---- look-ups ------------------------------------------------------------------------------

QString TDtmNmVexla::NombreNivelArbol(int pInCodArbo, int pInNumNive, int pInCodNive, const QString& pStIdeArbo) {
    // The name is read only when Reabrir reports a row. A code missing from the tree gives an
    // empty string, not an error, so the document is still made, with that name blank.
    const bool hallado = Reabrir(*QryNomNive, [&](PParams& p) {
        p.ParamByName("P_COD_EMPR").SetAsSmallInt(ApplicationTag());
        p.ParamByName("P_COD_ARBO").SetAsInteger(pInCodArbo);
        p.ParamByName("P_IDE_ARBO").SetAsString(pStIdeArbo);
        p.ParamByName("P_NUM_NIVE").SetAsInteger(pInNumNive);
        p.ParamByName("P_COD_NIVE").SetAsInteger(pInCodNive);
    });
    return hallado ? QryNomNive->FieldByName("NOM_NIVE").AsString() : QString();
}

QString TDtmNmVexla::NombreDivision(int pInCodArbo, int pInRmtNive, const QString& pStIdeArbo) {
    // The caller's RMT_NIVE is matched against RMT_ANIV, the node number in GN_ANIVE. As in
    // NombreNivelArbol, a node that is not found gives an empty name.
    const bool hallado = Reabrir(*QryDivGrup, [&](PParams& p) {
        p.ParamByName("P_COD_EMPR").SetAsSmallInt(ApplicationTag());
        p.ParamByName("P_COD_ARBO").SetAsInteger(pInCodArbo);
        p.ParamByName("P_IDE_ARBO").SetAsString(pStIdeArbo);
        p.ParamByName("P_RMT_NIVE").SetAsInteger(pInRmtNive);
    });
    return hallado ? QryDivGrup->FieldByName("NOM_NIVE").AsString() : QString();
}

// ---- the staff-plan selection ----------------------------------------------------------------

void TDtmNmVexla::QryAcPlantCalcFields(PDataSet& ds) {
    // The company comes from the row itself, while the tree look-ups take it from
    // ApplicationTag().
    const int empresa = ds.FieldByName("COD_EMPR").AsInteger();
    auto nombres = [&](const char* campo, const char* nombre, const char* apellido) {
        const PField& id = ds.FieldByName(QString::fromLatin1(campo));
        // No one (null or 0) has no name; asking would only cost a query.
        const bool alguien = !id.IsNull() && id.AsFloat() != 0;
        ds.FieldByName(QString::fromLatin1(nombre)).SetAsString(alguien ? NombreEmpleado(empresa, "N", id.AsFloat()) : QString());
        ds.FieldByName(QString::fromLatin1(apellido)).SetAsString(alguien ? NombreEmpleado(empresa, "A", id.AsFloat()) : QString());
    };
    // The same helper serves both people of a position. With COD_EMPL 100 and COD_RTEM 0, the
    // holder's two names are looked up and the replacement's two are set to empty strings.
    nombres("COD_EMPL", "DtfNmbEmpl", "DtfApeEmpl");
    nombres("COD_RTEM", "DtfNmbEmpr", "DtfApeEmpr");
}

void TDtmNmVexla::QryAcPlantAfterOpen(PDataSet& dataSet) {
    // The workspace answers a staff-plan selection as it answers a contract selection.
    QryNmVexlaAfterOpen(dataSet);
}

void TDtmNmVexla::QryAcPlantAfterClose(PDataSet&) {
    // The selection can close when no workspace exists; there are then no buttons or count to
    // reset.
    TFrmNmVexla* w = FrmNmVexla;
    if (!w)
        return;
    // "&Procesar" stays as it is: the contract selection may still hold rows.
    w->BitBtnPrelimin->setEnabled(false);
    w->BitBtnImprimir->setEnabled(false);
    w->PnlEmple->setText(Latin(kRegistros) + QStringLiteral("0 "));
}

// ---- the run -----------------------------------------------------------------------------------

void TDtmNmVexla::ProcNombr() {
    // Both forms are dereferenced without a test, so the workspace and the progress form must
    // exist before this is called. The selection must be open too, as the loop reads it directly.
    TFrmNmVexla& w = *FrmNmVexla;
    TFrmInfoP50& info = *FrmInfoP50;
    PClientDataSet& planta = *QryAcPlant;
    PClientDataSet& nombr = *CdsNombr;
    // Read once before the loop, so changing the check box during a run does not mix mailed and
    // unmailed documents.
    const bool conCorreo = w.ChkEnvMail->isChecked();

    nombr.EmptyDataSet();
    // EnviarMail adds a note here for each appointee without a mailbox. Clearing it first keeps
    // the notes of an earlier run out of the closing message.
    gSlEnviados.Clear();
    info.Inicializar(planta.RecordCount(), true);
    info.MensajeDelProceso(Utf8(kProcesandoPlanta));
    // Without mail this is the only time the run empties CdsDocPlan, so the documents of all
    // positions gather there.
    CdsDocPlan->EmptyDataSet();
    planta.First();
    // ContinuarProceso can end the loop before the last position. Rows and documents already made
    // stay, and the closing steps below still run.
    while (!planta.Eof() && info.ContinuarProceso()) {
        // Raised before the document is built, so each position's tags are filled with its own
        // number already in place.
        ++gInSecReso;
        // Progress shows the holder even when the document is made out to the replacement.
        info.EmpleadoActual(planta.FieldByName("COD_EMPL").AsFloat(),
                            planta.FieldByName("DtfNmbEmpl").AsString() + QLatin1Char(' ') +
                                planta.FieldByName("DtfApeEmpl").AsString());

        // A replacement takes the holder's place in code, first names and surnames together. With
        // COD_EMPL 100 and COD_RTEM 200 the appointee is 200; with COD_RTEM 0 it is 100.
        const bool reemplazo = planta.FieldByName("COD_RTEM").AsFloat() > 0;
        QString nomCarg, graCarg;
        NombreCargo(planta.FieldByName("COD_CARG").AsString(), nomCarg, graCarg);
        // One row per position. After Post the cursor stays on this row, and both CargaPlaDocu and
        // EnviarMail depend on that, so nothing may move it before the mail is sent.
        nombr.Insert();
        nombr.FieldByName("COD_SECC").SetAsInteger(planta.FieldByName("COD_NIV2").AsInteger());
        // COD_NIV2 is a code of level 2, hence the fixed 2 passed as the level.
        nombr.FieldByName("NOM_SECC").SetAsString(NombreNivelArbol(planta.FieldByName("COD_ARBO").AsInteger(), 2,
                                                                   planta.FieldByName("COD_NIV2").AsInteger(),
                                                                   planta.FieldByName("IDE_ARBO").AsString()));
        nombr.FieldByName("COD_EMPL").SetAsFloat(planta.FieldByName(reemplazo ? "COD_RTEM" : "COD_EMPL").AsFloat());
        nombr.FieldByName("NOM_EMPL").SetAsString(planta.FieldByName(reemplazo ? "DtfNmbEmpr" : "DtfNmbEmpl").AsString());
        nombr.FieldByName("APE_EMPL").SetAsString(planta.FieldByName(reemplazo ? "DtfApeEmpr" : "DtfApeEmpl").AsString());
        nombr.FieldByName("DIV_ISIO").SetAsString(NombreDivision(planta.FieldByName("COD_ARBO").AsInteger(),
                                                                 planta.FieldByName("RMT_NIVE").AsInteger(),
                                                                 planta.FieldByName("IDE_ARBO").AsString()));
        nombr.FieldByName("COD_EMPR").SetAsInteger(planta.FieldByName("COD_EMPR").AsInteger());
        nombr.FieldByName("COD_ARBO").SetAsInteger(planta.FieldByName("COD_ARBO").AsInteger());
        nombr.FieldByName("IDE_ARBO").SetAsString(planta.FieldByName("IDE_ARBO").AsString());
        nombr.FieldByName("RMT_NIVE").SetAsInteger(planta.FieldByName("RMT_NIVE").AsInteger());
        nombr.FieldByName("COD_CARG").SetAsString(planta.FieldByName("COD_CARG").AsString());
        nombr.FieldByName("NOM_CARG").SetAsString(nomCarg);
        nombr.FieldByName("GRA_CARG").SetAsString(graCarg);
        nombr.Post();

        // With mail each PDF holds its own position's document alone.
        if (conCorreo)
            CdsDocPlan->EmptyDataSet();
        // The code typed by the user picks the template only if none is open; later positions
        // reuse the open one. A template that does not exist raises an exception and ends the run.
        CargaPlaDocu(rtl::StrToInt(w.EdtCodDocu->text()), nombr);

        if (conCorreo) {
            info.MensajeDelProceso(Utf8(kGenerandoPdf));
            // EnviarMail uses this global as the company in both of its queries, so it must be set
            // before that call.
            gSmCodEmpr = ApplicationTag();
            // Used in the file name and in the error text. 79123456 gives
            // Actaposesion_79123456.pdf, where Qt's default format would give 7.91235e+07.
            const QString id = Identificacion(nombr.FieldByName("COD_EMPL").AsFloat());
            const QString carpeta = os::MapPath(Latin(kCarpetaPdf));
            const QString pdf = QDir(carpeta).filePath(QStringLiteral("Actaposesion_") + id + QStringLiteral(".pdf"));
            try {
                if (!QDir().mkpath(carpeta))
                    throw rtl::EInOutError(QStringLiteral("No se puede crear la carpeta ") + carpeta);
                // The name depends only on the appointee, so a second position for the same
                // person, or a later run, meets an existing file. It is removed first, and a
                // failure to remove it stops the run before an old PDF could be mailed.
                if (QFile::exists(pdf) && !QFile::remove(pdf))
                    throw rtl::EInOutError(QStringLiteral("No se puede reemplazar el archivo ") + pdf);
                if (!DtmReporte)
                    throw rtl::Exception(QStringLiteral("El conjunto de reportes no está disponible"));
                DtmReporte->ExportarPdf(DtmReporte->Reporte(QStringLiteral("frxRptNomb")), pdf);
            } catch (const rtl::Exception& e) {
                // Folder, file and report errors are all rethrown with the appointee's
                // identification. Passing both values in one arg call keeps a %1 inside the
                // message from being replaced in turn. The exception leaves the loop, so later
                // positions are not processed.
                throw rtl::Exception(Utf8(kErrorReporte).arg(id, e.message()));
            }
            EnviarMail(Latin(kTipoCorreo), pdf, gSlEnviados);
        }

        info.EmpleadoActualTerminado();
        planta.Next();
    }
    info.Finalizar();
    // Empty when the selection had no rows or the run was stopped before the first one. Finalizar
    // comes first so that progress is closed before the exception is raised.
    if (nombr.IsEmpty())
        throw rtl::Exception(Utf8(kSinEmpleados));
    // Nobody would learn who was left without a mail otherwise.
    if (gSlEnviados.Count() > 0)
        ui::Dialogs().ShowMessage(Utf8(kNoEnviados) + QLatin1Char('\r') + gSlEnviados.Text());
}

// ---- the mail of one appointment -------------------------------------------------------------------

void TDtmNmVexla::EnviarMail(const QString& pStTipMail, const QString& pStAdjunto, rtl::TStringList& pSlEnviados) {
    gDtmGnEmail = new TDtmGnEmail(this);
    gDtmGnEmailC = new TDtmGnMailCliente(this);

    // The values are in the order of the statement's parameters: company, program, mail type.
    UGnLibre::ReConsultar(*QryGnInfno, {gSmCodEmpr, Latin(kPrograma), pStTipMail});
    if (QryGnInfno->IsEmpty())
        return;
    const QString asunto = QryGnInfno->FieldByName("ASU_NTOM").AsString();
    const QString cuerpo = QryGnInfno->FieldByName("CUE_RPOM").AsString();
    // Only "S" in COR_EMPL lets the mail go out. Any other value ends here, as a missing row does
    // above, with no note added.
    if (QryGnInfno->FieldByName("COR_EMPL").AsString() != QLatin1String("S"))
        return;

    // Taken from the row ProcNombr has just posted, so the mail goes to the replacement when there
    // is one.
    const double empleado = CdsNombr->FieldByName("COD_EMPL").AsFloat();
    // A shared query object with no statement of its own, so it is closed and given its text on
    // every call. The address is copied out before it is closed again.
    PClientDataSet& buzon = *QryTemporal;
    buzon.Close();
    buzon.SetCommandText(Latin(kSqlBuzon));
    buzon.Params().ParamByName("P_COD_EMPR").SetAsSmallInt(gSmCodEmpr);
    buzon.Params().ParamByName("P_COD_EMPL").SetAsFloat(empleado);
    buzon.Open();
    // A mailbox of blanks names no one.
    const QString destino = buzon.IsEmpty() ? QString() : buzon.FieldByName("BOX_MAIL").AsString().trimmed();
    buzon.Close();
    if (destino.isEmpty()) {
        // A missing mailbox does not stop the run: the note is kept for the closing message and
        // the next position follows. The PDF has already been written and stays in the folder.
        pSlEnviados.Add(Utf8(kSinBuzon).arg(Identificacion(empleado)));
        return;
    }
    gDtmGnEmailC->EnvCorreo(QryAcPlant->RemoteServer(), gStCodiUsua, asunto, cuerpo, pStAdjunto, destino, QString(),
                            QString());
    // Reached only after a mail was handed over, so skipped appointees cost no wait. The pause
    // holds up the run itself: 50 mails add 40 seconds.
    os::Sleeper().Sleep(kPausaCorreoMs);
}
