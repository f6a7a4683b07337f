// Authorisation to enjoy compensatory time: per pending request of the
// selected contracts, the recognition it draws on (step 1, which gives the
// resolution cited) and the enjoyments granted before it (later steps), then
// one document for the whole run.
#include <QLineEdit>
#include <cmath>

#include "DNmVexla.h"
#include "DReporte.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

namespace {

// Holds an accented letter, so it has to be turned into a QString with fromUtf8; fromLatin1, used
// for the SQL here, would garble it.
const char* const kSinEmpleados = "No existen empleados que cumplan con la condición!!";

// The requests still without a resolution of employees who hold a position of
// the permanent plan; one row per request and set of figures, at its latest
// step.
const char* const kSqlComSoli =
    "SELECT A.COD_EMPR, A.COD_EMPL, A.NRO_CONT, A.COD_CONC, A.SEC_EMPL, MAX(A.SEC_APLA) AS SEC_APLA, "
    "A.EST_PRVA, A.DIA_APLA, A.FEC_DISD, A.FEC_DISH, A.DIA_TOMA, A.FEC_PROC, B.COD_TIPO, C.NOM_TIPO "
    "FROM NM_APLDE A, AC_PLANT B, AC_TIPLA C "
    "WHERE B.COD_EMPR = A.COD_EMPR AND B.COD_EMPL = A.COD_EMPL "
    "AND C.COD_EMPR = B.COD_EMPR AND C.COD_TIPO = B.COD_TIPO "
    "AND A.COD_EMPR = :P_COD_EMPR AND A.COD_EMPL = :P_COD_EMPL AND A.NRO_CONT = :P_NRO_CONT "
    "AND C.TIP_PLAN = 'P' AND A.NRO_RESO IS NULL "
    "GROUP BY A.COD_EMPR, A.COD_EMPL, A.NRO_CONT, A.COD_CONC, A.SEC_EMPL, A.EST_PRVA, A.DIA_APLA, "
    "A.FEC_DISD, A.FEC_DISH, A.DIA_TOMA, A.FEC_PROC, B.COD_TIPO, C.NOM_TIPO "
    "ORDER BY A.SEC_EMPL, SEC_APLA";

// The approved or requested steps of one request before the given one.
const char* const kSqlDiaToma =
    "SELECT COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, SEC_EMPL, SEC_APLA, EST_PRVA, DIA_APLA, FEC_DISD, "
    "FEC_DISH, DIA_TOMA, NRO_RESO, FEC_RESO, COD_ARBO, IDE_ARBO, COD_NIV1, COD_NIV2 FROM NM_APLDE "
    "WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT "
    "AND SEC_EMPL = :P_SEC_EMPL AND SEC_APLA < :P_SEC_APLA AND EST_PRVA IN ('A', 'S') "
    "ORDER BY SEC_EMPL, SEC_APLA";

// A node is found by its code and its level number together, within one tree of the company;
// lugarExpedicion chooses the two values as a pair.
const char* const kSqlLugExpe =
    "SELECT NOM_NIVE FROM GN_NIVEL WHERE COD_EMPR = :P_COD_EMPR AND COD_ARBO = :P_COD_ARBO "
    "AND IDE_ARBO = :P_IDE_ARBO AND COD_NIVE = :P_COD_NIVE AND NUM_NIVE = :P_NUM_NIVE";

// Both buffers name the employee and the contract first, as the contract has them.
void CamposEmpleado(PClientDataSet& b) {
    using T = PFieldType;
    // These five are filled together by delEmpleado in ProcCompDesc; a field added here needs its
    // value there, and appears in both buffers.
    b.AddField("COD_EMPR", T::SmallInt);
    b.AddField("COD_EMPL", T::Float);
    b.AddField("NOM_EMPL", T::String, 25);
    b.AddField("APE_EMPL", T::String, 40);
    b.AddField("NRO_CONT", T::String, 12);
}

// Days are whole; halves go to the even number, as every rounding of the suite does.
int Dias(const PField& f) { return static_cast<int>(std::nearbyint(f.AsFloat())); }

} // namespace

// Makes the three queries and the two in-memory buffers that ProcCompDesc works with. It must have
// run before that method, which dereferences all five pointers without creating them.
void TDtmNmVexla::CrearDatosCompDesc() {
    using T = PFieldType;
    QryComSoli = NuevaConsulta(QStringLiteral("QryComSoli"), QString::fromLatin1(kSqlComSoli));
    QryDiaToma = NuevaConsulta(QStringLiteral("QryDiaToma"), QString::fromLatin1(kSqlDiaToma));
    QryLugExpe = NuevaConsulta(QStringLiteral("QryLugExpe"), QString::fromLatin1(kSqlLugExpe));

    CdsCompDesc = new PClientDataSet(QStringLiteral("CdsCompDesc"), this);
    PClientDataSet& d = *CdsCompDesc;
    CamposEmpleado(d);
    d.AddField("COD_CONC", T::SmallInt);
    d.AddField("SEC_EMPL", T::SmallInt);
    d.AddField("SEC_APLA", T::SmallInt);
    d.AddField("DIA_APLA", T::Float);
    d.AddField("FEC_DISD", T::DateTime);
    d.AddField("FEC_DISH", T::DateTime);
    d.AddField("DIA_TOMA", T::Float);
    d.AddField("DIA_DISF", T::Float);
    d.AddField("NRO_RESO", T::String, 10);
    d.AddField("FEC_RESO", T::DateTime);
    d.AddField("OBS_ERVA", T::String, 255);
    d.AddField("TIP_DISF", T::String, 1);
    d.AddField("TIP_REGI", T::String, 1);
    d.AddField("FEC_APLA", T::DateTime);
    d.AddField("PRE_SCRI", T::String, 1);
    d.AddField("INT_PRES", T::String, 1);
    d.AddField("FEC_INTE", T::DateTime);
    d.AddField("NRO_INTE", T::String, 10);
    d.AddField("FEC_PROC", T::DateTime);
    d.AddField("EST_PRVA", T::String, 1);
    d.AddField("DIA_SOLI", T::Float);
    d.AddField("COD_TIPO", T::SmallInt);
    d.AddField("NOM_TIPO", T::String, 50);
    d.AddField("LUG_EXPE", T::String, 90);
    d.CreateDataSet();
    // The index decides which request the document's tags read, since ProcCompDesc finishes on
    // desc.Last(). With rows 7/5/3 and 12/2/1 (employee, request, step) the last is 12/2/1,
    // whichever contract was walked first.
    d.SetIndexFieldNames(QStringLiteral("COD_EMPL;SEC_EMPL;SEC_APLA"));

    CdsCompDisf = new PClientDataSet(QStringLiteral("CdsCompDisf"), this);
    PClientDataSet& g = *CdsCompDisf;
    CamposEmpleado(g);
    g.AddField("SEC_EMPL", T::SmallInt);
    g.AddField("SEC_APLA", T::SmallInt);
    g.AddField("DIA_DISF", T::Float);
    g.AddField("NRO_RESO", T::String, 10);
    g.AddField("FEC_RESO", T::DateTime);
    g.AddField("NRO_RECO", T::String, 10);
    g.AddField("FEC_RECO", T::DateTime);
    g.AddField("COD_TIPO", T::SmallInt);
    g.AddField("NOM_TIPO", T::String, 50);
    g.CreateDataSet();
    g.SetIndexFieldNames(QStringLiteral("COD_EMPL;SEC_EMPL;SEC_APLA"));
}

// For each contract the walk reads the requests without a resolution, and for each request its
// earlier steps: step 1 refreshes the recognition, later steps become CdsCompDisf rows, and the
// request itself becomes a CdsCompDesc row. The first day and the total of days are known only
// after the last request, so they are written back in a second pass. The document is composed
// once, after the whole walk.
void TDtmNmVexla::ProcCompDesc() {
    PClientDataSet& desc = *CdsCompDesc;
    PClientDataSet& disf = *CdsCompDisf;
    PClientDataSet& solicitudes = *QryComSoli;
    PClientDataSet& pasos = *QryDiaToma;
    // The buffers are members and outlive the run; without emptying them, rows of an earlier run
    // would be printed again and would hide an empty result from the check after the walk.
    desc.EmptyDataSet();
    disf.EmptyDataSet();

    // The place where the recognition was issued: the level-1 node when it was
    // issued there, otherwise its level-2 node; empty when the node is gone.
    auto lugarExpedicion = [this](int empresa, int arbol, const QString& ideArbol, int nivel1, int nivel2) {
        PClientDataSet& q = *QryLugExpe;
        q.Close();
        const PParams& p = q.Params();
        p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(empresa);
        p.ParamByName(QStringLiteral("P_COD_ARBO")).SetAsSmallInt(arbol);
        p.ParamByName(QStringLiteral("P_IDE_ARBO")).SetAsString(ideArbol);
        // Code and level must switch on the same test. With nivel1 = 1 the search is for node 1 of
        // level 1; with nivel1 = 3 and nivel2 = 7 it is for node 7 of level 2, and nivel1 is not
        // used.
        p.ParamByName(QStringLiteral("P_COD_NIVE")).SetAsInteger(nivel1 == 1 ? 1 : nivel2);
        p.ParamByName(QStringLiteral("P_NUM_NIVE")).SetAsInteger(nivel1 == 1 ? 1 : 2);
        q.Open();
        return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("NOM_NIVE")).AsString();
    };

    TDtmReporte* reportes = DtmReporte;
    ReconocimientoCompDesc& reco = m_reconocimiento;
    // The recognition is kept in a member, so what the previous run left there is cleared before
    // the first contract.
    reco = {};
    RecorrerContratos([&] {
        const PClientDataSet& contrato = *QryNmVexla;
        // The return type is spelled out because a lambda would otherwise deduce a plain PField
        // and return a copy instead of the data set's own field.
        auto delContrato = [&](const char* nombre) -> const PField& {
            return contrato.FieldByName(QString::fromLatin1(nombre));
        };
        const int empresa = delContrato("COD_EMPR").AsInteger();
        const double empleado = delContrato("COD_EMPL").AsFloat();
        const QString nroCont = delContrato("NRO_CONT").AsString();
        // Serves both the request query and the step query, which works only while their
        // statements name these three parameters alike.
        auto contratoEn = [&](const PParams& p) {
            p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(empresa);
            p.ParamByName(QStringLiteral("P_COD_EMPL")).SetAsFloat(empleado);
            p.ParamByName(QStringLiteral("P_NRO_CONT")).SetAsString(nroCont);
        };
        // Takes the base data set so that it can fill either buffer; it has to be called between
        // Append and Post, while the new row is being edited. The names come from the contract
        // row, as neither query selects them.
        auto delEmpleado = [&](PDataSet& b) {
            b.FieldByName(QStringLiteral("COD_EMPR")).SetAsInteger(empresa);
            b.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(empleado);
            b.FieldByName(QStringLiteral("NOM_EMPL")).SetAsString(delContrato("DtfNmbEmpl").AsString());
            b.FieldByName(QStringLiteral("APE_EMPL")).SetAsString(delContrato("DtfApeEmpl").AsString());
            b.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(nroCont);
        };

        // Closed first so that Open runs the statement again with this contract's keys; the same
        // order is kept for the steps further down.
        solicitudes.Close();
        contratoEn(solicitudes.Params());
        solicitudes.Open();
        // Declared inside the walk's callback, like the total below, so both start afresh with
        // every contract. An unset variant means that no start date has been seen yet.
        rtl::Variant inicio; // the employee's earliest enjoyment start
        int totalTomados = 0;
        auto solicitud = [&](const char* nombre) -> const PField& {
            return solicitudes.FieldByName(QString::fromLatin1(nombre));
        };
        for (; !solicitudes.Eof(); solicitudes.Next()) {
            const int secEmpl = solicitud("SEC_EMPL").AsInteger();
            const int secApla = solicitud("SEC_APLA").AsInteger();
            pasos.Close();
            contratoEn(pasos.Params());
            pasos.Params().ParamByName(QStringLiteral("P_SEC_EMPL")).SetAsSmallInt(secEmpl);
            // The statement compares with "less than", so the request's own step is left out: at
            // step 4 it can give steps 1 to 3, and at step 1 it gives nothing and the loop below
            // is skipped.
            pasos.Params().ParamByName(QStringLiteral("P_SEC_APLA")).SetAsSmallInt(secApla);
            pasos.Open();
            auto paso = [&](const char* nombre) -> const PField& { return pasos.FieldByName(QString::fromLatin1(nombre)); };
            for (; !pasos.Eof(); pasos.Next()) {
                const int numero = paso("SEC_APLA").AsInteger();
                // The steps arrive in ascending order, so when step 1 is among them it is read
                // before the others, and the rows made from those can cite its resolution number
                // and date.
                if (numero == 1) {
                    reco.nroReso = paso("NRO_RESO").AsString();
                    // Carried as a variant, not as a date, so that a missing resolution date can
                    // reach the buffers as null.
                    reco.fecReso = paso("FEC_RESO").Value();
                    // Rounded to whole days by Dias: 2.5 gives 2 and 3.5 gives 4.
                    reco.diaApla = Dias(paso("DIA_APLA"));
                    reco.lugExpe = lugarExpedicion(paso("COD_EMPR").AsInteger(), paso("COD_ARBO").AsInteger(),
                                                   paso("IDE_ARBO").AsString(), paso("COD_NIV1").AsInteger(),
                                                   paso("COD_NIV2").AsInteger());
                } else if (numero > 1) {
                    disf.Append();
                    delEmpleado(disf);
                    disf.FieldByName(QStringLiteral("SEC_EMPL")).SetAsInteger(secEmpl);
                    // This is the step of the request being processed, not the enjoyment's own
                    // number. A request at step 4 with granted steps 2 and 3 gives two rows, both
                    // with 4 here, which share their employee, request and step key with the
                    // request's row in CdsCompDesc.
                    disf.FieldByName(QStringLiteral("SEC_APLA")).SetAsInteger(secApla);
                    disf.FieldByName(QStringLiteral("DIA_DISF")).SetAsFloat(Dias(paso("DIA_TOMA")));
                    disf.FieldByName(QStringLiteral("NRO_RESO")).SetAsString(paso("NRO_RESO").AsString());
                    disf.FieldByName(QStringLiteral("FEC_RESO")).SetValue(paso("FEC_RESO").Value());
                    disf.FieldByName(QStringLiteral("NRO_RECO")).SetAsString(reco.nroReso);
                    disf.FieldByName(QStringLiteral("FEC_RECO")).SetValue(reco.fecReso);
                    disf.FieldByName(QStringLiteral("COD_TIPO")).SetAsInteger(solicitud("COD_TIPO").AsInteger());
                    disf.FieldByName(QStringLiteral("NOM_TIPO")).SetAsString(solicitud("NOM_TIPO").AsString());
                    disf.Post();
                }
            }

            // Appended only after the step loop, because the resolution, its date, its days and
            // its place come from the recognition that loop fills.
            desc.Append();
            delEmpleado(desc);
            desc.FieldByName(QStringLiteral("COD_CONC")).SetAsInteger(solicitud("COD_CONC").AsInteger());
            desc.FieldByName(QStringLiteral("SEC_EMPL")).SetAsInteger(secEmpl);
            desc.FieldByName(QStringLiteral("SEC_APLA")).SetAsInteger(secApla);
            desc.FieldByName(QStringLiteral("DIA_APLA")).SetAsFloat(reco.diaApla);
            desc.FieldByName(QStringLiteral("NRO_RESO")).SetAsString(reco.nroReso);
            desc.FieldByName(QStringLiteral("FEC_RESO")).SetValue(reco.fecReso);
            desc.FieldByName(QStringLiteral("FEC_PROC")).SetValue(solicitud("FEC_PROC").Value());
            desc.FieldByName(QStringLiteral("COD_TIPO")).SetAsInteger(solicitud("COD_TIPO").AsInteger());
            desc.FieldByName(QStringLiteral("NOM_TIPO")).SetAsString(solicitud("NOM_TIPO").AsString());
            desc.FieldByName(QStringLiteral("LUG_EXPE")).SetAsString(reco.lugExpe);
            desc.Post();

            // Each request is rounded before it is added, so two requests of half a day count as 0
            // and not as 1.
            totalTomados += Dias(solicitud("DIA_TOMA"));
            const PField& desde = solicitud("FEC_DISD");
            // The first request sets the start even when its date is null, and the test then stays
            // open for the next one. Starts of 10 March, null and 3 March give 10 March, no
            // change, then 3 March.
            if (rtl::VarIsEmptyOrNull(inicio) || (!desde.IsNull() && desde.AsDateTime() < rtl::VarToDateTime(inicio)))
                inicio = desde.Value();
            // Days recognised less days taken: 5 and 3 leave 2. A request with nothing left does
            // not touch the report module, so that module ends up with the figures of the last
            // request read that still had days pending.
            const int pendientes = Dias(solicitud("DIA_APLA")) - Dias(solicitud("DIA_TOMA"));
            if (pendientes > 0 && reportes) {
                reportes->gInDiaPend = pendientes;
                reportes->gStResReco = reco.nroReso;
                reportes->gDtFecReco = rtl::VarToDateTime(reco.fecReso);
            }
        }

        // Every request of the employee cites the employee's first day and
        // total of days, not its own.
        for (desc.First(); !desc.Eof(); desc.Next()) {
            // The buffer already holds the rows of the contracts walked before this one, so other
            // employees' rows are passed over.
            if (desc.FieldByName(QStringLiteral("COD_EMPL")).AsFloat() != empleado)
                continue;
            // Neither field changed here belongs to the index, so the row keeps its place and Next
            // moves on to the following one. Changing a key field inside this loop could make it
            // skip or repeat rows.
            desc.Edit();
            desc.FieldByName(QStringLiteral("FEC_DISD")).SetValue(inicio);
            // Two requests of 2 and 3 days under this contract both show 5.
            desc.FieldByName(QStringLiteral("DIA_DISF")).SetAsFloat(totalTomados);
            desc.Post();
        }
    });

    // Checked before the template is loaded, so a run that found no request ends without making a
    // document.
    if (desc.IsEmpty())
        throw rtl::Exception(QString::fromUtf8(kSinEmpleados));

    // The buffer tags read the last request in index order.
    desc.Last();
    // This has to come before the lines below: they read the two bodies from the template query
    // and edit the current row of CdsDocPlan, and both are left ready by this call. The document
    // code is converted only here, so one that is no number fails after the walk.
    CargaPlaDocu(rtl::StrToInt(FrmNmVexla->EdtCodDocu->text()), desc);
    const PDataSet& plantilla = *QryNmPacad;
    PDataSet& doc = *CdsDocPlan;
    doc.Edit();
    doc.FieldByName(QStringLiteral("TEX_DOCU"))
        .SetAsString(ReemplazaTags(plantilla.FieldByName(QStringLiteral("TEX_REPO")).AsString(), desc, false));
    // Filled whatever the user's setting on second bodies made of it above.
    doc.FieldByName(QStringLiteral("TEX_DOC2"))
        .SetAsString(ReemplazaTags(plantilla.FieldByName(QStringLiteral("TEX_REP2")).AsString(), desc, false));
    doc.Post();
}
