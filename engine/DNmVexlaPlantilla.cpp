// The template loader: one document row from the chosen template, each part
// filled by the tag filler in the mode its place in the document asks for.
// Also the making of the data sets the loader, the filler and the look-ups use.
#include <QCheckBox>
#include <QComboBox>
#include <QTextDocument>
#include <QTextEdit>

#include "DNmVexla.h"
#include "UNmVexla.h"
#include "os/files.h"
#include "parareport/Upararep.h"
#include "report/Template.h"
#include "rtl/exceptions.h"

namespace {

const char* const kNoExisteDocumento = "No Existe el Documento Seleccionado!!";

const char* const kSqlNmPacad =
    "SELECT * FROM NM_PACAD WHERE COD_EMPR = :P_COD_EMPR AND COD_TREP = :P_COD_TREP";
// Kept as the server has always received it.
const char* const kSqlGnReusc =
    " SELECT * FROM GN_REUSC      WHERE COD_EMPR =:PCODEMPR    AND  COD_USUA =:PCODUSUA  ";
const char* const kSqlGnNivel =
    "SELECT A.RMT_ANIV, A.RMT_ANTE, B.* FROM GN_ANIVE A, GN_NIVEL B "
    "WHERE B.COD_EMPR = A.COD_EMPR AND B.COD_ARBO = A.COD_ARBO AND B.IDE_ARBO = A.IDE_ARBO "
    "AND B.COD_NIVE = A.COD_NIVE AND B.NUM_NIVE = A.NUM_NIVE "
    "AND A.COD_EMPR = :P_COD_EMPR AND A.COD_ARBO = :P_COD_ARBO AND A.IDE_ARBO = :P_IDE_ARBO";
const char* const kSqlGnDivip =
    "SELECT NOM_MPIO FROM GN_DIVIP WHERE COD_PAIS = :P_COD_PAIS AND COD_DPTO = :P_COD_DPTO "
    "AND COD_MPIO = :P_COD_MPIO AND COD_LOCA = 0";

// The report option that, without the institution flag, makes one file or mail
// per employee: each document must then be alone in CdsDocPlan.
constexpr int kOpcLiquidacionDefinitiva = 14;

QString Latin(const char* text) { return QString::fromLatin1(text); }

void CamposPlantilla(PClientDataSet& q) {
    using T = PFieldType;
    q.AddField("COD_EMPR", T::SmallInt);
    q.AddField("COD_TREP", T::SmallInt);
    q.AddField("NOM_TREP", T::String, 255);
    q.AddField("TEX_ENCA", T::Memo);
    q.AddField("TEX_REPO", T::Memo);
    q.AddField("TEX_REP2", T::Memo);
    q.AddField("TEX_PIEP", T::Memo);
    q.AddField("USA_IFIR", T::FixedChar, 1);
    q.AddField("IMG_FIRM", T::String, 255);
    q.AddField("PRO_INGR", T::SmallInt);
    q.AddField("PRO_EGRE", T::SmallInt);
    q.AddField("USA_IPIE", T::FixedChar, 1);
    q.AddField("IMG_PIEP", T::String, 150);
    q.AddField("COD_PROF", T::Integer);
}

void Parametros(PClientDataSet& q, std::initializer_list<std::pair<const char*, PFieldType>> params) {
    for (const auto& [name, type] : params)
        q.Params().CreateParam(type, Latin(name));
}

// The workspace's switches as the loader reads them; without a workspace none is set.
int OpcionReporte() { return FrmNmVexla ? FrmNmVexla->CmbOpcRepo->currentIndex() : -1; }

bool ArchivosOCorreo() {
    return FrmNmVexla && (FrmNmVexla->chkPdf->isChecked() || FrmNmVexla->ChkEnvMail->isChecked());
}

// The user opens the annex for a run; until then the control is empty.
bool HayAnexo() { return FrmNmVexla && !FrmNmVexla->Anexos->document()->isEmpty(); }

// The footer picture as the report will print it: a regular file within the
// reports' size limit, read under the exclusive lock.
QByteArray LeerArchivo(const QString& path) { return os::ReadRegularFile(path, report::kMaxPictureBytes, true); }

} // namespace

void TDtmNmVexla::CrearDatosPlantilla() {
    using T = PFieldType;

    QryNmPacad = NuevaConsulta("QryNmPacad", Latin(kSqlNmPacad));
    CamposPlantilla(*QryNmPacad);
    QryAnexos = NuevaConsulta("QryAnexos", Latin(kSqlNmPacad));
    CamposPlantilla(*QryAnexos);

    CdsDocPlan = new PClientDataSet(QStringLiteral("CdsDocPlan"), this);
    CdsDocPlan->AddField("COD_DOCU", T::SmallInt);
    CdsDocPlan->AddField("ENC_DOCU", T::Memo);
    CdsDocPlan->AddField("TEX_DOCU", T::Memo);
    CdsDocPlan->AddField("PIE_DOCU", T::Memo);
    CdsDocPlan->AddField("TEX_DOC2", T::Memo);
    CdsDocPlan->AddField("ANE_DOCU", T::Memo);
    CdsDocPlan->AddField("IMG_FIRM", T::String, 255);
    CdsDocPlan->AddField("IMG_PIEP", T::Blob);
    CdsDocPlan->AddField("ENC_PAGI", T::Memo);
    CdsDocPlan->CreateDataSet();

    // The server holds these statements; the values travel in this order.
    QryResVacac = NuevaConsulta("QryResVacac");
    Parametros(*QryResVacac, {{"PSMCOD_EMPR", T::SmallInt}, {"PFLCOD_EMPL", T::Float},
                              {"PSTNRO_CONT", T::String}, {"PSTTIP_LIQU", T::String}});
    QryResVacac->AddField("NUM_RESO", T::String, 12);
    QryResVacac->AddField("FEC_RESO", T::Date);
    QryTgCuent = NuevaConsulta("QryTgCuent");
    Parametros(*QryTgCuent, {{"PSMCOD_EMPR", T::SmallInt}, {"PSTTIP_ENTI", T::String},
                             {"PFLCOD_EMPL", T::Float}, {"PSTNRO_CONT", T::String}});
    QryTgCuent->AddField("NOM_ENTI", T::String, 100);
    QryTgCuent->AddField("NRO_CUEN", T::FixedChar, 30);
    QryTgCuent->AddField("CLA_CUEN", T::FixedChar, 10);
    QryTgAreas = NuevaConsulta("QryTgAreas");
    Parametros(*QryTgAreas, {{"PSMCOD_EMPR", T::SmallInt}, {"PINCOD_AREA", T::Integer}});
    QryTgAreas->AddField("NOM_AREA", T::String, 60);

    QryGnNivel = NuevaConsulta("QryGnNivel", Latin(kSqlGnNivel));
    QryGnDivip = NuevaConsulta("QryGnDivip", Latin(kSqlGnDivip));
    QryTemporal = NuevaConsulta("QryTemporal");
    // The holiday-change requests: the tags of the request being resolved read
    // these fields, also before any run has opened it (closed, they read empty).
    QryNmAplva = NuevaConsulta("QryNmAplva");
    const struct {
        const char* nombre;
        PFieldType tipo;
        int largo;
    } solicitud[] = {
        {"COD_EMPR", T::SmallInt, 0}, {"COD_EMPL", T::Float, 0},     {"NRO_CONT", T::String, 12},
        {"SEC_EMPL", T::SmallInt, 0}, {"SEC_APLA", T::SmallInt, 0},  {"FEC_APLA", T::DateTime, 0},
        {"TIP_INTE", T::String, 1},   {"IND_REAN", T::String, 1},    {"DIA_APLA", T::Float, 0},
        {"FEC_DISD", T::DateTime, 0}, {"FEC_DISH", T::DateTime, 0},  {"DIA_TOMA", T::Float, 0},
        {"NRO_RESO", T::String, 10},  {"FEC_RESO", T::DateTime, 0},  {"OBS_ERVA", T::Memo, 0},
        {"COD_RESP", T::Float, 0},    {"FEC_DIS1", T::DateTime, 0},  {"FEC_DIS2", T::DateTime, 0},
        {"FEC_CAU1", T::DateTime, 0}, {"FEC_CAU2", T::DateTime, 0},  {"DIA_ACUM", T::Float, 0},
        {"VAC_NRES", T::String, 12},  {"VAC_FRES", T::DateTime, 0},  {"EST_PRVA", T::String, 1},
    };
    for (const auto& f : solicitud)
        QryNmAplva->AddField(Latin(f.nombre), f.tipo, f.largo);
}

void TDtmNmVexla::CargaPlaDocu(int pInCodDocu, PDataSet& pCds) {
    // An open template is used as it is: a run of several documents reads it
    // once, and the workspace closes it whenever another code is chosen.
    if (!QryNmPacad->Active()) {
        QryNmPacad->Close();
        QryNmPacad->Params().ParamByName("P_COD_EMPR").SetAsSmallInt(ApplicationTag());
        QryNmPacad->Params().ParamByName("P_COD_TREP").SetAsSmallInt(pInCodDocu);
        QryNmPacad->Open();
    }
    if (QryNmPacad->IsEmpty())
        throw rtl::Exception(Latin(kNoExisteDocumento));
    const PDataSet& plantilla = *QryNmPacad;
    gStTexEnca = plantilla.FieldByName("TEX_ENCA").AsString();

    if (OpcionReporte() == kOpcLiquidacionDefinitiva && !gBoVesk && ArchivosOCorreo())
        CdsDocPlan->EmptyDataSet();

    PDataSet& doc = *CdsDocPlan;
    doc.Insert();
    try {
        doc.FieldByName("COD_DOCU").SetAsInteger(plantilla.FieldByName("COD_TREP").AsInteger());
        // The order counts: what the filler leaves in the engine (the option-14
        // resolution number, the income and deduction totals) reaches the parts after.
        doc.FieldByName("ENC_DOCU").SetAsString(ReemplazaTags(gStTexEnca, pCds, true));
        doc.FieldByName("TEX_DOCU").SetAsString(
            ReemplazaTags(plantilla.FieldByName("TEX_REPO").AsString(), pCds, true));

        // A GN_REUSC row for the user suppresses the second body of every document.
        CdsTemporal->Close();
        CdsTemporal->SetCommandText(Latin(kSqlGnReusc));
        CdsTemporal->Params().ParamByName("PCODEMPR").SetAsInteger(ApplicationTag());
        CdsTemporal->Params().ParamByName("PCODUSUA").SetAsString(gStUsuario);
        CdsTemporal->Open();
        if (CdsTemporal->IsEmpty())
            doc.FieldByName("TEX_DOC2").SetAsString(
                ReemplazaTags(plantilla.FieldByName("TEX_REP2").AsString(), pCds, false));

        doc.FieldByName("PIE_DOCU").SetAsString(
            ReemplazaTags(plantilla.FieldByName("TEX_PIEP").AsString(), pCds, false));

        // The annex as the user left it in the editor: the edit buffer, never posted.
        if (HayAnexo())
            doc.FieldByName("ANE_DOCU").SetAsString(
                ReemplazaTags(QryAnexos->FieldByName("TEX_REP2").AsString(), pCds, false));

        const PField& firma = plantilla.FieldByName("IMG_FIRM");
        if (!firma.IsNull()) {
            doc.FieldByName("IMG_FIRM").SetAsString(firma.AsString());
            gStImgFirm = firma.AsString();
        }

        // Only the per-employee final settlement fetches the footer picture; before
        // it has run there is no local copy and the field stays null.
        if (plantilla.FieldByName("USA_IPIE").AsString() == QLatin1String("S") &&
            !plantilla.FieldByName("IMG_PIEP").IsNull() && !gStRutaLocalImgPiep.isEmpty())
            doc.FieldByName("IMG_PIEP").SetAsBytes(LeerArchivo(gStRutaLocalImgPiep));

        doc.Post();
    } catch (...) {
        doc.Cancel();
        throw;
    }
}
