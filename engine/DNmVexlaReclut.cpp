// Appointment of the candidates a recruitment resolution names, and the record
// of their taking of office: one appointee row and one document per candidate,
// each document seeing the appointees made before it and itself.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DNmVexla.h"
#include "Reabrir.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

namespace {

// Sets up the data sets of a recruitment run and turns the selected candidates into appointee rows
// and documents. The selection QryRlNopro drives it: its open and close handlers set the form's
// buttons and count, and ProcesarNombrados walks its rows, gets names from the look-up methods,
// fills CdsRlNopro and calls CargaPlaDocu per candidate. Appointment and taking of office share
// CdsRlNopro and CdsDocPlan, so a run with rows replaces the results of the one before.
// CrearDatosReclutamiento has to run first, because it creates the look-up queries and the career
// list.
const char* const kSinEmpleados = "No existen empleados que cumplan con la condición!!";
const char* const kInsertando = "Insertando Empleado...";
const char* const kRegistros = "Nro. de Registros: ";

// The candidates of one resolution of the session company: a number that
// another company also gave must not list that company's candidates under
// this company's names and jobs. The condition stays inside, so the
// selection's own conditions name the columns without a table prefix.
const char* const kSqlRlNopro =
    "SELECT * FROM (SELECT N.COD_EMPL, D.NOM_EMPL, D.APE_EMPL, N.RMT_SOPE, N.NUM_OPEC, N.NUM_ROLE, N.RMT_PLAN, "
    "N.TIP_VINC, N.COD_CARG, N.RMT_DEPE, N.NRO_RESO, N.FEC_RESO "
    "FROM RL_NOPRO N INNER JOIN RL_DSOPE D "
    "ON N.COD_EMPR = D.COD_EMPR AND N.COD_EMPL = D.COD_EMPL AND N.NUM_OPEC = D.NUM_OPEC "
    "WHERE N.COD_EMPR = :PCODEMPR AND N.NRO_RESO = :PNRORESO) Q WHERE 1 = 1";

// Both the plan position and its level must match: a candidate whose RMT_DEPE is not the level of
// the AC_PLANT row gets no row, and so neither a dependency nor a tenure name.
const char* const kSqlDependen =
    "SELECT A.RMT_PLAN, A.RMT_NIVE, E.NOM_NIVE, A.TIP_VINC FROM AC_PLANT A, GN_ANIVE D, GN_NIVEL E "
    "WHERE A.RMT_NIVE = D.RMT_ANIV AND D.COD_EMPR = E.COD_EMPR AND D.COD_ARBO = E.COD_ARBO "
    "AND D.IDE_ARBO = E.IDE_ARBO AND D.NUM_NIVE = E.NUM_NIVE AND D.COD_NIVE = E.COD_NIVE "
    "AND D.IDE_NIVE = E.IDE_NIVE AND A.COD_EMPR = :PCODEMPR AND A.RMT_PLAN = :PRMTPLAN AND A.RMT_NIVE = :PRMTNIVE";
const char* const kSqlNmEscar = "SELECT COD_ESCA, NOM_ESCA FROM NM_ESCAR WHERE COD_EMPR = :PCODEMPR AND COD_ESCA = :PCODESCA";
// The role number is matched against the job code of BI_CARGO, and only jobs with ACT_ROLL 'S'
// give a name.
const char* const kSqlBiRoles =
    "SELECT A.NUM_ROLE, B.NOM_CARG FROM BI_ROLES A, BI_CARGO B WHERE A.COD_EMPR = :PCODEMPR "
    "AND A.NUM_ROLE = :PNUMROLE AND A.COD_EMPR = B.COD_EMPR AND A.NUM_ROLE = B.COD_CARG AND B.ACT_ROLL = 'S'";
const char* const kSqlRlDsope =
    "SELECT NUM_PUES FROM RL_DSOPE WHERE COD_EMPR = :PCODEMPR AND NUM_OPEC = :PNUMOPEC AND COD_EMPL = :PCODEMPL";
const char* const kSqlRlEmple = "SELECT EEE_MAIL FROM RL_EMPLE WHERE COD_EMPR = :PCODEMPR AND COD_EMPL = :PCODEMPL";
const char* const kSqlCargoCarrera =
    "SELECT C.COD_CARG, B.NOM_CARG FROM NM_CONTR C, BI_CARGO B WHERE C.COD_EMPR = :PCODEMPR "
    "AND C.COD_EMPL = :PCODEMPL AND C.IND_ACTI = :PINDACTI AND C.COD_GPRO = :PCODGPRO "
    "AND C.COD_EMPR = B.COD_EMPR AND C.COD_CARG = B.COD_CARG";
// Active contracts of prototype group 1 are the career staff.
const char* const kContratoActivo = "A";
const int kGrupoCarrera = 1;

// For literals with accented letters: the ó of "Identificación" is two bytes in UTF-8 and would
// show as two characters if read as Latin-1.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

} // namespace

// QryRlNopro must already exist, since it is only configured here; the look-up queries and
// CdsEmplCarr are created.
void TDtmNmVexla::CrearDatosReclutamiento() {
    using T = PFieldType;
    PClientDataSet& q = *QryRlNopro;
    // The inner join drops a candidate without a matching RL_DSOPE row. The closing WHERE 1 = 1
    // lets further conditions be appended, each with a leading AND. PNRORESO is not bound here, so
    // whoever opens the selection has to supply it.
    q.SetCommandText(QString::fromLatin1(kSqlRlNopro));
    // A double holds whole numbers exactly up to 2^53, so identification numbers beyond the 32-bit
    // integer range keep every digit.
    q.AddField("COD_EMPL", T::Float, 0, Utf8("Identificación")).SetRequired(true);
    q.AddField("NOM_EMPL", T::String, 40, "Nombres");
    q.AddField("APE_EMPL", T::String, 40, "Apellidos");
    q.AddField("RMT_SOPE", T::Integer, 0, "Secuencial").SetRequired(true);
    q.AddField("NUM_OPEC", T::Integer, 0, Utf8("Número OPEC")).SetRequired(true);
    q.AddField("NUM_ROLE", T::FixedChar, 6, Utf8("Número Role"));
    q.AddField("RMT_PLAN", T::Integer, 0, "Id. Planta");
    q.AddField("TIP_VINC", T::String, 5, Utf8("Tipo Vinculación"));
    q.AddField("COD_CARG", T::FixedChar, 6, "Cargo");
    q.AddField("RMT_DEPE", T::Integer, 0, "Dependencia");
    q.AddField("NRO_RESO", T::String, 50, Utf8("Número Resolución"));
    q.AddField("FEC_RESO", T::DateTime, 0, Utf8("Fecha Resolución"));
    // Whoever opens the selection, it reads the session company only.
    q.BeforeOpen = [&q](PDataSet&) {
        // The parameter is looked up rather than assumed, so a command text without PCODEMPR still
        // opens.
        if (PParam* empresa = q.Params().FindParam(QStringLiteral("PCODEMPR")))
            empresa->SetAsInteger(ApplicationTag());
    };
    q.AfterOpen = [this](PDataSet& ds) { QryRlNoproAfterOpen(ds); };
    q.AfterClose = [this](PDataSet& ds) { QryRlNoproAfterClose(ds); };

    QryDependen = NuevaConsulta(QStringLiteral("QryDependen"), QString::fromLatin1(kSqlDependen));
    QryNmEscar = NuevaConsulta(QStringLiteral("QryNmEscar"), QString::fromLatin1(kSqlNmEscar));
    QryBiRoles = NuevaConsulta(QStringLiteral("QryBiRoles"), QString::fromLatin1(kSqlBiRoles));
    QryRlDsope = NuevaConsulta(QStringLiteral("QryRlDsope"), QString::fromLatin1(kSqlRlDsope));
    QryRlEmple = NuevaConsulta(QStringLiteral("QryRlEmple"), QString::fromLatin1(kSqlRlEmple));

    CdsEmplCarr = new PClientDataSet(QStringLiteral("CdsEmplCarr"), this);
    PClientDataSet& c = *CdsEmplCarr;
    c.AddField("SEC_REGI", T::Integer);
    c.AddField("COD_EMPL", T::Float);
    c.AddField("NOM_EMPL", T::String, 40);
    c.AddField("APE_EMPL", T::String, 60);
    c.AddField("COD_CARG", T::String, 6);
    c.AddField("NOM_CARG", T::String, 100);
    // The list is filled only by ProcesarNombrados and has no query behind it. Its structure comes
    // from the fields added above, so they must be declared before this call.
    c.CreateDataSet();
}

// Runs at every opening of the selection. Generating is allowed only when there are rows;
// printing, preview and update go off even then, as they were enabled for an earlier selection's
// results.
void TDtmNmVexla::QryRlNoproAfterOpen(PDataSet& dataSet) {
    TFrmNmVexla* w = FrmNmVexla;
    // The data module can open the selection while the form does not exist; there is then nothing
    // to update.
    if (!w)
        return;
    w->BitBtnGenerar->setEnabled(dataSet.RecordCount() > 0);
    w->BitBtnImprimir->setEnabled(false);
    w->BitBtnPrelimin->setEnabled(false);
    w->BitBtnActualiza->setEnabled(false);
    w->PnlEmple->setText(QLatin1String(kRegistros) + QString::number(dataSet.RecordCount()));
}

// Closing turns off generating and resets the count, but leaves the print, preview and update
// buttons as they are.
void TDtmNmVexla::QryRlNoproAfterClose(PDataSet&) {
    TFrmNmVexla* w = FrmNmVexla;
    if (!w)
        return;
    w->BitBtnGenerar->setEnabled(false);
    w->PnlEmple->setText(QLatin1String(kRegistros) + QStringLiteral("0 "));
}

// --- look-ups -----------------------------------------------------------------------

void TDtmNmVexla::DependenciaVinculacion(int pInCodEmpr, int pInRmtPlan, int pInRmtDepe, QString& pStNomDepe,
                                         QString& pStTipPose) {
    // Cleared first, so a failed look-up cannot leave the previous candidate's names in the
    // caller's variables. A position found without its kind in NM_ESCAR returns the dependency
    // name and an empty tenure.
    pStNomDepe.clear();
    pStTipPose.clear();
    if (!Reabrir(*QryDependen, [&](PParams& p) {
            p.ParamByName(QStringLiteral("PCODEMPR")).SetAsInteger(pInCodEmpr);
            p.ParamByName(QStringLiteral("PRMTPLAN")).SetAsInteger(pInRmtPlan);
            p.ParamByName(QStringLiteral("PRMTNIVE")).SetAsInteger(pInRmtDepe);
        }))
        return;
    pStNomDepe = QryDependen->FieldByName(QStringLiteral("NOM_NIVE")).AsString().trimmed();
    // The tenure comes from the staff-plan position, not from the candidate's own TIP_VINC in the
    // selection.
    const QString vinculacion = QryDependen->FieldByName(QStringLiteral("TIP_VINC")).AsString();
    // The kinds of tenure are a catalogue of the session company.
    if (Reabrir(*QryNmEscar, [&](PParams& p) {
            p.ParamByName(QStringLiteral("PCODEMPR")).SetAsInteger(ApplicationTag());
            p.ParamByName(QStringLiteral("PCODESCA")).SetAsString(vinculacion);
        }))
        pStTipPose = QryNmEscar->FieldByName(QStringLiteral("NOM_ESCA")).AsString();
}

// Gives an empty name when the role has no active job, so the appointee row is still written, with
// a blank NOM_ROLE.
QString TDtmNmVexla::NombreRol(int pInCodEmpr, const QString& pStNumRole) {
    if (!Reabrir(*QryBiRoles, [&](PParams& p) {
            p.ParamByName(QStringLiteral("PCODEMPR")).SetAsInteger(pInCodEmpr);
            p.ParamByName(QStringLiteral("PNUMROLE")).SetAsString(pStNumRole);
        }))
        return QString();
    return QryBiRoles->FieldByName(QStringLiteral("NOM_CARG")).AsString();
}

// Returns 0 when there is no row for this candidate under this OPEC number, the same value the
// taking of office stores.
int TDtmNmVexla::NumeroPuesto(int pInCodEmpr, int pInNumOpec, double pFlCodEmpl) {
    if (!Reabrir(*QryRlDsope, [&](PParams& p) {
            p.ParamByName(QStringLiteral("PCODEMPR")).SetAsInteger(pInCodEmpr);
            p.ParamByName(QStringLiteral("PNUMOPEC")).SetAsInteger(pInNumOpec);
            p.ParamByName(QStringLiteral("PCODEMPL")).SetAsFloat(pFlCodEmpl);
        }))
        return 0;
    return QryRlDsope->FieldByName(QStringLiteral("NUM_PUES")).AsInteger();
}

QString TDtmNmVexla::CorreoCandidato(int pInCodEmpr, double pFlCodEmpl) {
    if (!Reabrir(*QryRlEmple, [&](PParams& p) {
            p.ParamByName(QStringLiteral("PCODEMPR")).SetAsInteger(pInCodEmpr);
            p.ParamByName(QStringLiteral("PCODEMPL")).SetAsFloat(pFlCodEmpl);
        }))
        return QString();
    return QryRlEmple->FieldByName(QStringLiteral("EEE_MAIL")).AsString();
}

// An empty pStCodCarg is the answer "no active career contract"; ProcesarNombrados relies on it to
// decide whether the candidate enters the career list.
void TDtmNmVexla::CargoCarrera(int pInCodEmpr, double pFlCodEmpl, QString& pStCodCarg, QString& pStNomCarg) {
    pStCodCarg.clear();
    pStNomCarg.clear();
    // QryTemporal gets its SQL anew at each call, so any result another user of this query left
    // open is lost here. The text has to be set before Reabrir binds the parameters it names.
    QryTemporal->Close();
    QryTemporal->SetCommandText(QString::fromLatin1(kSqlCargoCarrera));
    if (!Reabrir(*QryTemporal, [&](PParams& p) {
            p.ParamByName(QStringLiteral("PCODEMPR")).SetAsInteger(pInCodEmpr);
            p.ParamByName(QStringLiteral("PCODEMPL")).SetAsFloat(pFlCodEmpl);
            p.ParamByName(QStringLiteral("PINDACTI")).SetAsString(QString::fromLatin1(kContratoActivo));
            p.ParamByName(QStringLiteral("PCODGPRO")).SetAsInteger(kGrupoCarrera);
        }))
        return;
    pStCodCarg = QryTemporal->FieldByName(QStringLiteral("COD_CARG")).AsString().trimmed();
    pStNomCarg = QryTemporal->FieldByName(QStringLiteral("NOM_CARG")).AsString();
}

// --- the processes --------------------------------------------------------------------

void TDtmNmVexla::ProcNombramiento() { ProcesarNombrados(true); }

// Same walk as the appointment, but without career look-up, sequence, OPEC number, position or
// mail address.
void TDtmNmVexla::ProcPosesion() { ProcesarNombrados(false); }

// Shared body of both processes; pBoNombramiento is true for the appointment. Each pass looks up
// the names, posts the appointee row, adds the career row if there is one, then builds the
// document.
void TDtmNmVexla::ProcesarNombrados(bool pBoNombramiento) {
    TFrmInfoP50& info = *FrmInfoP50;
    PClientDataSet& sel = *QryRlNopro;
    // A closed selection counts as empty and ends in the same message as one without rows.
    const int filas = sel.Active() ? sel.RecordCount() : 0;
    info.Inicializar(filas, true);
    // An empty selection leaves the former run's appointees and documents alone.
    if (filas == 0)
        throw rtl::Exception(Utf8(kSinEmpleados));
    // The cursor may stand anywhere, for example at the end after a former run, and the loop would
    // then skip candidates.
    sel.First();

    int secRegi = 0;
    int secCarr = 0;
    PClientDataSet& r = *CdsRlNopro;
    PClientDataSet& carrera = *CdsEmplCarr;
    CdsDocPlan->EmptyDataSet();
    // Drops the sort order the former run set, so rows are not reordered while they are being
    // added; this run's order is set after the loop.
    r.SetIndexFieldNames(QString());
    r.EmptyDataSet();
    // The taking of office does not fill the career list, so it keeps the one from the last
    // appointment.
    if (pBoNombramiento)
        carrera.EmptyDataSet();

    const int empresa = ApplicationTag();
    // Read once before the loop, so every document of the run uses the same code. Text that is not
    // a whole number raises an exception here.
    const int documento = rtl::StrToInt(FrmNmVexla->EdtCodDocu->text());
    // These references are taken once and follow the cursor: after each Next they read the new
    // current row.
    const PField& codEmpl = sel.FieldByName(QStringLiteral("COD_EMPL"));
    const PField& nomEmpl = sel.FieldByName(QStringLiteral("NOM_EMPL"));
    const PField& apeEmpl = sel.FieldByName(QStringLiteral("APE_EMPL"));
    auto campo = [&r](const char* nombre) -> PField& { return r.FieldByName(QLatin1String(nombre)); };

    sel.DisableControls();
    // Enables the controls again on every way out, including an exception from a look-up or from
    // CargaPlaDocu; without it the grid would stay frozen.
    struct Controles {
        PDataSet& ds;
        ~Controles() { ds.EnableControls(); }
    } controles{sel};
    // When ContinuarProceso turns false the loop stops between candidates: rows and documents
    // already made remain, and the sort order and Finalizar still follow.
    while (!sel.Eof() && info.ContinuarProceso()) {
        const double cedula = codEmpl.AsFloat();
        info.EmpleadoActual(cedula, nomEmpl.AsString() + QLatin1Char(' ') + apeEmpl.AsString());
        info.MensajeDelProceso(Utf8(kInsertando));

        ++secRegi;
        // A fixed-length code can come padded with blanks; trimming makes "101   " into "101"
        // before it is looked up and stored.
        const QString codCarg = sel.FieldByName(QStringLiteral("COD_CARG")).AsString().trimmed();
        const int rmtPlan = sel.FieldByName(QStringLiteral("RMT_PLAN")).AsInteger();
        const QString numRole = sel.FieldByName(QStringLiteral("NUM_ROLE")).AsString().trimmed();
        QString grado, cargo, dependencia, vinculacion, carreraCod, carreraNom;
        NombreGradoCargo(empresa, codCarg, grado, cargo);
        DependenciaVinculacion(empresa, rmtPlan, sel.FieldByName(QStringLiteral("RMT_DEPE")).AsInteger(), dependencia,
                               vinculacion);
        if (pBoNombramiento)
            CargoCarrera(empresa, cedula, carreraCod, carreraNom);

        r.Insert();
        // The taking of office leaves SEC_REGI and NUM_OPEC unset, which is why its rows are
        // sorted by COD_EMPL at the end.
        if (pBoNombramiento) {
            campo("SEC_REGI").SetAsInteger(secRegi);
            campo("NUM_OPEC").SetAsInteger(sel.FieldByName(QStringLiteral("NUM_OPEC")).AsInteger());
        }
        campo("COD_EMPL").SetAsFloat(cedula);
        campo("NOM_EMPL").SetAsString(nomEmpl.AsString());
        campo("APE_EMPL").SetAsString(apeEmpl.AsString());
        campo("NRO_RESO").SetAsString(sel.FieldByName(QStringLiteral("NRO_RESO")).AsString());
        campo("COD_CARG").SetAsString(codCarg);
        campo("NOM_CARG").SetAsString(cargo);
        // Holds the name of the tenure kind, not its code. Field names here are also what the
        // buffer tags of ReemplazaTags read: tippose takes TIP_POSE, ubicaci NOM_DEPE and boxmail
        // BOX_MAIL.
        campo("TIP_POSE").SetAsString(vinculacion);
        campo("RMT_DEPE").SetAsInteger(sel.FieldByName(QStringLiteral("RMT_DEPE")).AsInteger());
        campo("NOM_DEPE").SetAsString(dependencia);
        campo("NUM_ROLE").SetAsString(numRole);
        campo("NOM_ROLE").SetAsString(NombreRol(empresa, numRole));
        if (pBoNombramiento) {
            campo("RMT_PLAN").SetAsInteger(rmtPlan);
            campo("NUM_PUES").SetAsInteger(
                NumeroPuesto(empresa, sel.FieldByName(QStringLiteral("NUM_OPEC")).AsInteger(), cedula));
            campo("BOX_MAIL").SetAsString(CorreoCandidato(empresa, cedula));
        } else {
            // The record of taking office cites no staff-plan position.
            campo("RMT_PLAN").SetAsInteger(0);
            campo("NUM_PUES").SetAsInteger(0);
        }
        // Must come before CargaPlaDocu, so that the candidate's own row is already among the
        // appointees when the document is built.
        r.Post();

        if (pBoNombramiento && !carreraCod.isEmpty()) {
            // Career rows have their own numbering: if the first and third of three candidates are
            // career staff, they get 1 and 2 here but 1 and 3 in CdsRlNopro.
            ++secCarr;
            carrera.Insert();
            carrera.FieldByName(QStringLiteral("SEC_REGI")).SetAsInteger(secCarr);
            carrera.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(cedula);
            carrera.FieldByName(QStringLiteral("NOM_EMPL")).SetAsString(nomEmpl.AsString());
            carrera.FieldByName(QStringLiteral("APE_EMPL")).SetAsString(apeEmpl.AsString());
            carrera.FieldByName(QStringLiteral("COD_CARG")).SetAsString(carreraCod);
            carrera.FieldByName(QStringLiteral("NOM_CARG")).SetAsString(carreraNom);
            carrera.Post();
        }

        if (pBoNombramiento)
            gCdsMail = CdsRlNopro;
        // r stands on the row just posted, with no sort order set that could have moved it.
        CargaPlaDocu(documento, r);

        info.EmpleadoActualTerminado();
        sel.Next();
    }

    // Set only now, when all rows are in: appointments in the order of the selection, takings of
    // office by identification number.
    r.SetIndexFieldNames(QLatin1String(pBoNombramiento ? "SEC_REGI" : "COD_EMPL"));
    info.Finalizar();
}
