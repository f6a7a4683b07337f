// Holiday postponement, interruption and enjoyment: the newest approved change
// of the typed holiday period must fit the option; the resolution then lists
// the period's history, the grant first and every earlier resolved change
// after it, each row with the figures of the change being resolved.
#include <QComboBox>
#include <QLineEdit>

#include "DNmVexla.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

namespace {

// Plain ASCII, so the Latin-1 conversion used for it is enough. The messages below carry accents
// and must go through Utf8, which would otherwise show as broken characters.
const char* const kProcesando = "Procesando Registros...";
const char* const kNoCumple = "El empleado no cumple con la condición!!";
const char* const kYaGenerada = "Ya se generó la Resolución No. %1!!";
const char* const kTieneAplazamiento = "El empleado tiene actualmente un Aplazamiento";
const char* const kTieneInterrupcion = "El empleado tiene actualmente una Interrupción";
// This and the next text are tails: ProcAplva appends one of them to the postponement or
// interruption sentence, hence the leading blank.
const char* const kNoProgramado = " y NO se Encuentra Programado el Disfrute";
const char* const kYaProgramado = " y YA tiene programado el Disfrute ";
const char* const kSinProgramar = "El Empleado NO Tiene Vacaciones Programadas para Disfrutar!!";
// An employee whose period has no approved change at all (or only one of an
// unknown kind) would otherwise be refused with nothing to read.
const char* const kSinNovedad = "El Empleado NO Tiene Novedades Aprobadas para el Periodo de Vacaciones %1!!";

// The descending SEC_APLA puts the newest approved change on row 1, and ProcAplva depends on that
// both for its checks and for the RecNo test. SEC_EMPL is fixed by a parameter, so it does not
// affect the order. The join repeats the period's own columns on every row. FEC_RESO exists in
// both tables, so the grant's copy needs the alias VAC_FRES to stay apart from the change's date.
const char* const kSqlNmAplva =
    "SELECT A.COD_EMPR, A.COD_EMPL, A.NRO_CONT, A.SEC_EMPL, A.SEC_APLA, A.FEC_APLA, A.TIP_INTE, A.IND_REAN, "
    "A.DIA_APLA, A.FEC_DISD, A.FEC_DISH, A.DIA_TOMA, A.NRO_RESO, A.FEC_RESO, A.OBS_ERVA, A.COD_RESP, "
    "B.FEC_DIS1, B.FEC_DIS2, B.FEC_CAU1, B.FEC_CAU2, B.DIA_ACUM, B.NUM_RESO AS VAC_NRES, B.FEC_RESO AS VAC_FRES, "
    "A.EST_PRVA "
    "FROM NM_APLVA A, NM_VACAC B "
    "WHERE B.COD_EMPR = A.COD_EMPR AND B.COD_EMPL = A.COD_EMPL AND B.NRO_CONT = A.NRO_CONT "
    "AND B.SEC_EMPL = A.SEC_EMPL "
    "AND A.COD_EMPR = :P_COD_EMPR AND A.COD_EMPL = :P_COD_EMPL AND A.NRO_CONT = :P_NRO_CONT "
    "AND A.SEC_EMPL = :P_SEC_EMPL AND A.EST_PRVA = 'A' "
    "ORDER BY A.SEC_EMPL DESC, A.SEC_APLA DESC";

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Options of the workspace that resolve a programmed enjoyment.
bool Programada(int opcion) { return opcion == 6 || opcion == 8; }

// The figures of the change being resolved: the newest approved one.
struct Solicitud {
    // Variants rather than dates, so that a null date in the query reaches the document rows still
    // null.
    rtl::Variant fecDisd, fecDish, fecApla;
    double diaApla = 0, diaToma = 0, codResp = 0;
};

} // namespace

// Builds the in-memory rows that ProcAplva fills and the document is produced from. It has to run
// before ProcAplva, which dereferences CdsAplva without testing it.
void TDtmNmVexla::CrearDatosAplva() {
    using T = PFieldType;
    CdsAplva = new PClientDataSet(QStringLiteral("CdsAplva"), this);
    PClientDataSet& b = *CdsAplva;
    b.AddField("SEC_EMPL", T::SmallInt);
    b.AddField("COD_EMPL", T::Float);
    b.AddField("NRO_CONT", T::String, 12);
    b.AddField("NOM_EMPL", T::String, 25);
    b.AddField("APE_EMPL", T::String, 40);
    // Setting the kind also fills NOM_TIPI through this handler, so code that writes TIP_INTE
    // never sets the name itself.
    b.AddField("TIP_INTE", T::String, 1).OnValidate = [this](PField& f) { CdsAplvaTIP_INTEValidate(f); };
    b.AddField("NOM_TIPI", T::String, 20);
    b.AddField("DIA_APLA", T::Float);
    b.AddField("DIA_TOMA", T::Float);
    b.AddField("FEC_DISD", T::DateTime);
    b.AddField("FEC_DISH", T::DateTime);
    b.AddField("NRO_RESO", T::String, 10);
    b.AddField("FEC_RESO", T::DateTime);
    b.AddField("FEC_CAU1", T::DateTime);
    b.AddField("FEC_CAU2", T::DateTime);
    b.AddField("FEC_APLA", T::DateTime);
    // The fields ending in 2, with FEC_APLA, COD_RESP and DIA_PENV, hold the change being resolved
    // and repeat the same values on every row of a contract. Their namesakes without the 2 belong
    // to the row's own history entry.
    b.AddField("FEC_DISD2", T::DateTime);
    b.AddField("FEC_DISH2", T::DateTime);
    b.AddField("DIA_APLA2", T::Float);
    b.AddField("DIA_TOMA2", T::Float);
    b.AddField("COD_RESP", T::Float);
    b.AddField("DIA_PENV", T::Float);
    // Comes last because the data set is created from the fields defined above.
    b.CreateDataSet();
}

void TDtmNmVexla::CdsAplvaTIP_INTEValidate(PField& Sender) {
    const QString tipo = Sender.AsString();
    const char* nombre = tipo == QLatin1String("A")   ? "APLAZAMIENTO"
                         : tipo == QLatin1String("I") ? "INTERRUPCIÓN"
                         : tipo == QLatin1String("V") ? "AUTORIZACIÓN"
                                                      : nullptr;
    if (nombre)
        Sender.DataSet()->FieldByName(QStringLiteral("NOM_TIPI")).SetAsString(Utf8(nombre));
}

// Works in three stages for each contract: check the newest change against the option, copy its
// figures, then walk the changes from newest to oldest to build the history. A refusal at any
// contract throws and ends the whole run before a document is loaded. pStTipInte is the kind the
// newest change must have; option 9 ignores it.
void TDtmNmVexla::ProcAplva(const QString& pStTipInte) {
    const int codigoDocumento = rtl::StrToInt(FrmNmVexla->EdtCodDocu->text());
    const int opcion = FrmNmVexla->CmbOpcRepo->currentIndex();
    PClientDataSet& b = *CdsAplva;
    PClientDataSet& q = *QryNmAplva;
    PClientDataSet& contratos = *QryNmVexla;
    TFrmInfoP50& info = *FrmInfoP50;

    // Rows of an earlier run, including one that ended in an exception, would otherwise mix with
    // the new history.
    b.EmptyDataSet();
    q.Close();
    q.SetCommandText(QString::fromLatin1(kSqlNmAplva));

    // Both helpers work on the current record, so what fila returns changes as the loop below
    // moves q.
    auto fila = [&](const char* nombre) -> const PField& { return q.FieldByName(QString::fromLatin1(nombre)); };
    auto campo = [&](const char* nombre) -> PField& { return b.FieldByName(QString::fromLatin1(nombre)); };

    // The contract walk has no stop: the stop button ends one contract's requests only.
    for (contratos.First(); !contratos.Eof(); contratos.Next()) {
        // Closed before the parameters change, so that Open runs the query again for this
        // contract.
        q.Close();
        const PParams& p = q.Params();
        p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(contratos.FieldByName(QStringLiteral("COD_EMPR")).AsInteger());
        p.ParamByName(QStringLiteral("P_COD_EMPL")).SetAsFloat(contratos.FieldByName(QStringLiteral("COD_EMPL")).AsFloat());
        p.ParamByName(QStringLiteral("P_NRO_CONT")).SetAsString(contratos.FieldByName(QStringLiteral("NRO_CONT")).AsString());
        p.ParamByName(QStringLiteral("P_SEC_EMPL")).SetAsInteger(gInSecEmpl);
        q.Open();

        // Every check reads the newest approved change; none reads as empty.
        const QString tipo = q.IsEmpty() ? QString() : fila("TIP_INTE").AsString();
        const bool reanuda = !q.IsEmpty() && fila("IND_REAN").AsString() == QLatin1String("S");
        // The refusal text is prepared before knowing whether it is needed, and describes the
        // state found rather than the one asked for. Example: option 6 with a newest change of
        // kind A and IND_REAN other than S gives the postponement sentence followed by the
        // not-programmed tail.
        QString rechazo = tipo == QLatin1String("A")   ? Utf8(kTieneAplazamiento)
                          : tipo == QLatin1String("I") ? Utf8(kTieneInterrupcion)
                                                       : QString();
        if (rechazo.isEmpty())
            rechazo = Utf8(kSinNovedad).arg(gInSecEmpl);
        else if (Programada(opcion) && !reanuda)
            rechazo += Utf8(kNoProgramado);
        else if ((opcion == 5 || opcion == 7) && reanuda)
            rechazo += Utf8(kYaProgramado);
        // Option 9 accepts a change of whatever kind as long as IND_REAN is S. The other options
        // need the requested kind, and IND_REAN must be S for options 6 and 8 and must not be S
        // for the rest.
        if (opcion == 9) {
            if (!reanuda)
                throw rtl::Exception(Utf8(kSinProgramar));
        } else if (tipo != pStTipInte || reanuda != Programada(opcion)) {
            throw rtl::Exception(rechazo);
        }

        if (!q.IsEmpty())
            info.Inicializar(q.RecordCount(), true);

        // Copied now, while q stands on row 1; the walk below moves to older changes, yet each
        // history row still needs these figures.
        Solicitud resuelta;
        resuelta.fecDisd = fila("FEC_DISD").Value();
        resuelta.fecDish = fila("FEC_DISH").Value();
        resuelta.fecApla = fila("FEC_APLA").Value();
        resuelta.diaApla = fila("DIA_APLA").AsFloat();
        resuelta.diaToma = fila("DIA_TOMA").AsFloat();
        resuelta.codResp = fila("COD_RESP").AsFloat();

        // One row of the period's history, in front of the row posted or
        // updated last.
        auto InsertarAplva = [&](const QString& tipInte, const rtl::Variant& nroReso, double diaApla,
                                 const rtl::Variant& fecReso, const rtl::Variant& fecDisd,
                                 const rtl::Variant& fecDish) {
            // Insert places the record before the current one, which turns the newest-first walk
            // into an oldest-first list. With changes 3, 2 and 1, where 3 is being resolved, row 2
            // goes in, then 1 before it, then the grant, giving grant, 1, 2.
            b.Insert();
            campo("SEC_EMPL").SetAsInteger(fila("SEC_EMPL").AsInteger());
            campo("COD_EMPL").SetAsFloat(fila("COD_EMPL").AsFloat());
            campo("NRO_CONT").SetAsString(fila("NRO_CONT").AsString());
            campo("NOM_EMPL").SetAsString(contratos.FieldByName(QStringLiteral("DtfNmbEmpl")).AsString());
            campo("APE_EMPL").SetAsString(contratos.FieldByName(QStringLiteral("DtfApeEmpl")).AsString());
            // Also sets NOM_TIPI through the field's validation.
            campo("TIP_INTE").SetAsString(tipInte);
            campo("DIA_APLA").SetAsFloat(diaApla);
            // Days left to enjoy after this entry: 15 accumulated with 5 postponed gives 10, and
            // the grant, which passes 0, gives the full 15.
            campo("DIA_TOMA").SetAsFloat(fila("DIA_ACUM").AsFloat() - diaApla);
            campo("FEC_DISD").SetValue(fecDisd);
            campo("FEC_DISH").SetValue(fecDish);
            campo("NRO_RESO").SetValue(nroReso);
            campo("FEC_RESO").SetValue(fecReso);
            campo("FEC_CAU1").SetValue(fila("FEC_CAU1").Value());
            campo("FEC_CAU2").SetValue(fila("FEC_CAU2").Value());
            campo("FEC_APLA").SetValue(resuelta.fecApla);
            campo("FEC_DISD2").SetValue(resuelta.fecDisd);
            campo("FEC_DISH2").SetValue(resuelta.fecDish);
            campo("DIA_APLA2").SetAsFloat(resuelta.diaApla);
            campo("DIA_TOMA2").SetAsFloat(resuelta.diaToma);
            campo("COD_RESP").SetAsFloat(resuelta.codResp);
            // Pending days of the change being resolved, not of this row: 8 postponed less 3 taken
            // leaves 5.
            campo("DIA_PENV").SetAsFloat(resuelta.diaApla - resuelta.diaToma);
            b.Post();
        };

        const double codEmpl = contratos.FieldByName(QStringLiteral("COD_EMPL")).AsFloat();
        const QString nombre = contratos.FieldByName(QStringLiteral("DtfNmbEmpl")).AsString() + QLatin1Char(' ') +
                               contratos.FieldByName(QStringLiteral("DtfApeEmpl")).AsString();
        // A stop only leaves this loop; the grant row is still added and the next contract still
        // processed.
        for (q.First(); !q.Eof() && info.ContinuarProceso(); q.Next()) {
            info.EmpleadoActual(codEmpl, nombre);
            info.MensajeDelProceso(QString::fromLatin1(kProcesando));
            const QString numero = fila("NRO_RESO").AsString();
            // A change without a resolution number adds no row. That is the normal case for row 1,
            // the change being resolved, whose figures travel in resuelta instead.
            if (fila("EST_PRVA").AsString() == QLatin1String("A") && !numero.isEmpty()) {
                if (q.RecNo() == 1) {
                    // The change being resolved has its resolution already.
                    info.close();
                    throw rtl::Exception(Utf8(kYaGenerada).arg(numero));
                }
                const bool programado = fila("IND_REAN").AsString() == QLatin1String("S");
                // Two changes under one resolution make one row, of the older change's kind.
                if (!programado && b.Locate(QStringLiteral("NRO_RESO"), {numero})) {
                    // Only the kind and its name change; days and dates stay those of the newer
                    // change that created the row.
                    b.Edit();
                    campo("TIP_INTE").SetAsString(fila("TIP_INTE").AsString());
                    b.Post();
                } else {
                    // A programmed change is listed as V whatever its own kind, and always gets
                    // its own row.
                    InsertarAplva(programado ? QStringLiteral("V") : fila("TIP_INTE").AsString(), fila("NRO_RESO").Value(),
                                  fila("DIA_APLA").AsFloat(), fila("FEC_RESO").Value(), fila("FEC_DISD").Value(),
                                  fila("FEC_DISH").Value());
                }
            }
            info.EmpleadoActualTerminado();
        }

        // The grant itself, also after a stop: the period as it was resolved.
        InsertarAplva(QStringLiteral("V"), fila("VAC_NRES").Value(), 0, fila("VAC_FRES").Value(),
                      fila("FEC_DIS1").Value(), fila("FEC_DIS2").Value());
    }

    info.Finalizar();
    // Each contract that passes the checks adds at least its grant, so an empty set here means
    // there was no contract to walk.
    if (b.IsEmpty())
        throw rtl::Exception(Utf8(kNoCumple));
    // The request tags read the change being resolved of the last contract.
    q.First();
    CargaPlaDocu(codigoDocumento, b);
    // The body again with the job and location tags of the current contract.
    PDataSet& doc = *CdsDocPlan;
    doc.Edit();
    // Starts again from the template text in TEX_REPO, so whatever TEX_DOCU held is replaced, not
    // extended.
    doc.FieldByName(QStringLiteral("TEX_DOCU"))
        .SetAsString(ReemplazaTags(QryNmPacad->FieldByName(QStringLiteral("TEX_REPO")).AsString(), b, false));
    doc.Post();
}
