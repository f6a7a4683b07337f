// Final settlement of the leavers (option 14 with the institution flag): per
// contract with income accruals of the definitive-settlement payroll, a header
// with the leaving data, the incomes, the deductions of every kind and the
// severance bases with their total; then one document row over the last header.
#include <QHash>
#include <QLineEdit>
#include <cmath>

#include "DNmVexla.h"
#include "UGnLibre.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

namespace {

const char* const kSinEmpleados = "No existen empleados que cumplan con la condición!!";
const char* const kInsertando = "Insertando Empleado...";
const char* const kIngresos = "Insertando Conceptos Ingreso...";
const char* const kEgresos = "Insertando Conceptos Egreso...";
const char* const kAportes = "Insertando Aportes...";
const char* const kLibranzas = "Insertando Libranzas...";
const char* const kReintegros = "Insertando Reintegros...";
const char* const kValidandoCesantias = "Validando Cesantías...";
const char* const kInsertandoBases = "Insertando Bases Cesantías...";

// The definitive-settlement payroll, and the holiday records it settled.
const char* const kNominaDefinitiva = "D";

// The concept ranges of each kind of deduction (both ends in); 4506 to 4509 and
// 4520, among others, belong to none.
const char* const kRangoEgresos =
    " AND ((A.COD_CONC >= 4500 AND A.COD_CONC <= 4505) OR (A.COD_CONC >= 4510 AND A.COD_CONC <= 4517)"
    " OR A.COD_CONC = 5418)";
// Each range opens with a blank and AND because AbrirAcumLiqDe joins it to the end of its WHERE
// clause; without the blank it would run into the name of the last parameter. The alias A must
// stay the one that query gives NM_ACUMU.
const char* const kRangoAportes = " AND (A.COD_CONC >= 4550 AND A.COD_CONC <= 4588)";
const char* const kRangoLibranzas = " AND (A.COD_CONC >= 4538 AND A.COD_CONC <= 4540)";
const char* const kRangoReintegros = " AND (A.COD_CONC >= 3001 AND A.COD_CONC <= 3504)";

// The inner join to NM_CONCE drops an accrual whose concept is not in the catalogue of its
// company. There is no ORDER BY, so the copied rows keep the order the server gives; one could not
// be put here, because further conditions are appended after the last line.
const char* const kSqlAcumLiqDe =
    "SELECT A.COD_CONC, B.NOM_CONC, A.CAN_ACUM, A.VAL_ACUM FROM NM_ACUMU A, NM_CONCE B "
    "WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_CONC = B.COD_CONC AND A.COD_EMPR = :P_COD_EMPR "
    "AND A.COD_EMPL = :P_COD_EMPL AND A.NRO_CONT = :P_NRO_CONT AND A.TIP_NOMI = :P_TIP_NOMI "
    "AND B.TIP_CONC = :P_TIP_CONC";
const char* const kSqlPerVacas =
    "SELECT FEC_CAU1, FEC_CAU2 FROM NM_VACAC WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL "
    "AND NRO_CONT = :P_NRO_CONT AND TIP_LIQU = :P_TIP_LIQU";
// In the order they were liquidated, so the header keeps the days of the last one.
const char* const kSqlNmRcedi =
    "SELECT DISTINCT COD_EMPL, NRO_CONT, FEC_DESD, FEC_HAST, DIA_TRAB, DIA_NOTR, FEC_CESA, VAL_PCES, VAL_PINT, "
    "RMT_CESA, VAL_SCES, PER_LIQU, BAS_LIQU, VAL_CESA FROM NM_CESAN WHERE COD_EMPR = :P_COD_EMPR "
    "AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT AND FEC_CESA >= :P_FEC_INIC "
    "AND FEC_CESA <= :P_FEC_FINA ORDER BY FEC_CESA, RMT_CESA";
// DISTINCT folds equal rows into one, and FEC_LIQU takes part though the loader does not read it:
// two otherwise equal income bases of 500 count once, as 500, when the date is the same, and as
// 1000 when it differs. Dropping FEC_LIQU from the list would fold these too.
const char* const kSqlNmBases =
    "SELECT DISTINCT A.COD_CONC, A.VAL_BASE, A.FEC_LIQU, C.NOM_CONC, C.TIP_CONC, A.COD_PROT "
    "FROM NM_BASES A, NM_CONCE C WHERE A.COD_EMPR = C.COD_EMPR AND A.COD_CONC = C.COD_CONC "
    "AND A.PRO_CESO = 'C' AND A.COD_EMPR = :P_COD_EMPR AND A.COD_EMPL = :P_COD_EMPL "
    "AND A.NRO_CONT = :P_NRO_CONT AND A.FEC_BASE >= :P_FECINC AND A.FEC_BASE <= :P_FECFINA "
    "AND A.OBS_ERVA LIKE '%DEFINITIVA%' ORDER BY A.COD_CONC";
const char* const kSqlConCes =
    "SELECT COD_CONC, NOM_CONC, TIP_CONC FROM NM_CONCE WHERE COD_EMPR = :P_COD_EMPR "
    "AND (DIA_CONT = :P_COD_CONC OR CON_REAJ = :P_COD_CONC)";
const char* const kSqlNmProto =
    "SELECT POR_PROM FROM NM_PROTO WHERE COD_EMPR = :P_COD_EMPR AND COD_CONC = :P_COD_CONC "
    "AND COD_PROT = :P_COD_PROT";

const char* const kPromedio = "PROMEDIO";
const char* const kDozavo = "1/12";
const char* const kSinProtocolo = " - ";

QString Utf8(const char* text) { return QString::fromUtf8(text); }
QString Latin(const char* text) { return QString::fromLatin1(text); }

PField& F(const PDataSet& ds, const char* name) { return ds.FieldByName(Latin(name)); }

// Company, identification and contract of the current contract, the first
// three fields of every settlement buffer.
void CopiarContrato(PDataSet& destino, const PDataSet& contrato) {
    F(destino, "COD_EMPR").SetAsInteger(F(contrato, "COD_EMPR").AsInteger());
    // The identification travels as a floating value: a ten-digit one such as 3000000000 exceeds a
    // 32-bit integer, while a double holds whole numbers exactly up to 2 to the 53rd.
    F(destino, "COD_EMPL").SetAsFloat(F(contrato, "COD_EMPL").AsFloat());
    F(destino, "NRO_CONT").SetAsString(F(contrato, "NRO_CONT").AsString());
}

// The callback adds the fields first, since CreateDataSet shapes the set from the ones defined by
// then. The new set is handed to its owner, and the caller keeps a plain pointer.
PClientDataSet* Buffer(QObject* owner, const char* name, const std::function<void(PClientDataSet&)>& campos) {
    auto* b = new PClientDataSet(Latin(name), owner);
    campos(*b);
    b->CreateDataSet();
    return b;
}

void CamposContrato(PClientDataSet& b) {
    b.AddField("COD_EMPR", PFieldType::SmallInt);
    b.AddField("COD_EMPL", PFieldType::Float);
    b.AddField("NRO_CONT", PFieldType::String, 12);
}

void CamposAcumulado(PClientDataSet& b) {
    CamposContrato(b);
    b.AddField("COD_CONC", PFieldType::SmallInt);
    b.AddField("NOM_CONC", PFieldType::String, 40);
    b.AddField("CAN_ACUM", PFieldType::Float);
    b.AddField("VAL_ACUM", PFieldType::Float);
}

} // namespace

// Creates the buffers and then the queries that the settlement methods use through plain pointers
// with no null test, so it has to run before ProcLiqDe, ProcLiqDeEst or their helpers.
bool TDtmNmVexla::CrearDatosLiqDe() {
    using T = PFieldType;
    CdsLiqDe = Buffer(this, "CdsLiqDe", [](PClientDataSet& b) {
        CamposContrato(b);
        b.AddField("NOM_EMPL", T::String, 25);
        b.AddField("APE_EMPL", T::String, 40);
        b.AddField("DIR_RESI", T::String, 100);
        b.AddField("FEC_REVI", T::DateTime);
        b.AddField("FEC_DEJA", T::DateTime);
        b.AddField("RES_DEJA", T::String, 10);
        b.AddField("FEC_RESO", T::DateTime);
        // This field and the next four stay unset when the header is added; CargarBasesCesantias
        // fills them later, and only if the contract has a severance row in the period.
        b.AddField("DIA_NOTR", T::Float);
        b.AddField("DIA_TRAB", T::Float);
        b.AddField("FAC_TIEM", T::Float);
        b.AddField("VAL_TCES", T::Float);
        b.AddField("VAL_TCEP", T::Float);
        b.AddField("UBI_CONT", T::String, 90);
        b.AddField("FEC_INVA", T::DateTime);
        b.AddField("FEC_FIVA", T::DateTime);
    });
    CdsAcumIngr = Buffer(this, "CdsAcumIngr", CamposAcumulado);
    CdsAcumEgr = Buffer(this, "CdsAcumEgr", CamposAcumulado);
    CdsAcumApo = Buffer(this, "CdsAcumApo", CamposAcumulado);
    CdsAcumLib = Buffer(this, "CdsAcumLib", CamposAcumulado);
    CdsAcumEmb = Buffer(this, "CdsAcumEmb", CamposAcumulado);
    CdsAcumRei = Buffer(this, "CdsAcumRei", CamposAcumulado);
    CdsBaseCes = Buffer(this, "CdsBaseCes", [](PClientDataSet& b) {
        CamposContrato(b);
        b.AddField("COD_CONC", T::SmallInt);
        b.AddField("NOM_CONC", T::String, 40);
        b.AddField("UNI_LIQU", T::String, 20);
        b.AddField("VAL_BASE", T::Float);
    });

    QryAcumLiqDe = NuevaConsulta("QryAcumLiqDe", Latin(kSqlAcumLiqDe));
    QryPerVacas = NuevaConsulta("QryPerVacas", Latin(kSqlPerVacas));
    QryNmRcedi = NuevaConsulta("QryNmRcedi", Latin(kSqlNmRcedi));
    QryNmBases = NuevaConsulta("QryNmBases", Latin(kSqlNmBases));
    QryConCes = NuevaConsulta("QryConCes", Latin(kSqlConCes));
    QryNmProto = NuevaConsulta("QryNmProto", Latin(kSqlNmProto));
    return true;
}

// Leaves QryPerVacas open on the contract's settled holidays for AgregarEncabezadoLiqDe, which
// reads it without checking whose rows they are; it must therefore run for the same contract
// before the header is added.
void TDtmNmVexla::AbrirPeriodosVacaciones(int pSmCodEmpr, const QString& pStNroCont, const QString& pStTipLiqu,
                                          double pFlCodEmpl) {
    PClientDataSet& q = *QryPerVacas;
    q.Close();
    q.Params().ParamByName("P_COD_EMPR").SetAsSmallInt(pSmCodEmpr);
    q.Params().ParamByName("P_COD_EMPL").SetAsFloat(pFlCodEmpl);
    q.Params().ParamByName("P_NRO_CONT").SetAsString(pStNroCont);
    q.Params().ParamByName("P_TIP_LIQU").SetAsString(pStTipLiqu);
    q.Open();
}

// Reopens pQry for the contract that is current in QryNmVexla. The earlier result is lost, so its
// rows must have been copied before. pStCondicion becomes part of the SQL text itself: the callers
// pass one of the fixed ranges, or an empty text for no further limit.
void TDtmNmVexla::AbrirAcumLiqDe(PClientDataSet& pQry, const QString& pStTipNomi, const QString& pStTipConc,
                                 const QString& pStCondicion) {
    const PClientDataSet& contrato = *QryNmVexla;
    pQry.Close();
    pQry.SetCommandText(Latin(kSqlAcumLiqDe) + pStCondicion);
    pQry.Params().ParamByName("P_COD_EMPR").SetAsSmallInt(F(contrato, "COD_EMPR").AsInteger());
    pQry.Params().ParamByName("P_COD_EMPL").SetAsFloat(F(contrato, "COD_EMPL").AsFloat());
    pQry.Params().ParamByName("P_NRO_CONT").SetAsString(F(contrato, "NRO_CONT").AsString());
    pQry.Params().ParamByName("P_TIP_NOMI").SetAsString(pStTipNomi);
    pQry.Params().ParamByName("P_TIP_CONC").SetAsString(pStTipConc);
    pQry.Open();
}

// Appends to pCds whatever QryAcumLiqDe holds at that moment, so the matching AbrirAcumLiqDe has
// to come before it. Rows of earlier contracts stay. When ContinuarProceso answers false the loop
// ends and the rows already posted remain.
void TDtmNmVexla::CopiarAcumLiqDe(PClientDataSet& pCds, const QString& pStMensaje) {
    TFrmInfoP50& info = *FrmInfoP50;
    const PClientDataSet& q = *QryAcumLiqDe;
    for (QryAcumLiqDe->First(); !q.Eof() && info.ContinuarProceso(); QryAcumLiqDe->Next()) {
        info.MensajeDelProceso(pStMensaje);
        pCds.Append();
        CopiarContrato(pCds, *QryNmVexla);
        F(pCds, "COD_CONC").SetAsInteger(F(q, "COD_CONC").AsInteger());
        F(pCds, "NOM_CONC").SetAsString(F(q, "NOM_CONC").AsString());
        F(pCds, "CAN_ACUM").SetAsFloat(F(q, "CAN_ACUM").AsFloat());
        F(pCds, "VAL_ACUM").SetAsFloat(F(q, "VAL_ACUM").AsFloat());
        pCds.Post();
    }
}

// Adds one header from the current contract and leaves it as the current row of CdsLiqDe, where
// CargarBasesCesantias later edits it. ProcLiqDe passes true to take the holiday span;
// ProcLiqDeEst passes false and gets the span from revision to leaving.
void TDtmNmVexla::AgregarEncabezadoLiqDe(bool pBoPeriodos) {
    const PClientDataSet& contrato = *QryNmVexla;
    PClientDataSet& h = *CdsLiqDe;
    h.Append();
    CopiarContrato(h, contrato);
    F(h, "NOM_EMPL").SetAsString(F(contrato, "DtfNmbEmpl").AsString());
    F(h, "APE_EMPL").SetAsString(F(contrato, "DtfApeEmpl").AsString());

    // Street, municipality and department of residence; a name not found leaves
    // its piece empty between the separators.
    QString municipio, departamento;
    const PClientDataSet& empleado = *QryBiEmple;
    if (empleado.Active() && !empleado.IsEmpty()) {
        const int pais = F(empleado, "PAI_RESI").AsInteger();
        const int dpto = F(empleado, "DTO_RESI").AsInteger();
        municipio = NombreMunicipio(pais, dpto, F(empleado, "MPI_RESI").AsInteger());
        departamento = NombreMunicipio(pais, dpto, 0);
    }
    F(h, "DIR_RESI").SetAsString(F(contrato, "DtfDirResi").AsString() + QStringLiteral(", ") + municipio +
                                 QStringLiteral(", ") + departamento);
    // These dates have to be in the header before the span is worked out, because the case without
    // holidays reads FEC_REVI and FEC_DEJA back from it.
    for (const char* campo : {"FEC_REVI", "FEC_DEJA", "FEC_RESO"})
        F(h, campo).SetAsVariant(F(contrato, campo).Value());
    F(h, "RES_DEJA").SetAsString(F(contrato, "RES_DEJA").AsString());
    F(h, "UBI_CONT").SetAsString(NombreNivel(F(contrato, "RMT_NIVE").AsInteger()));

    // The span of the settled holidays as the server lists them; without any,
    // from the last revision to the leaving.
    const PClientDataSet& periodos = *QryPerVacas;
    // The flag matters even when QryPerVacas is open: ProcLiqDeEst does not reopen it, so rows of
    // a contract from an earlier run could still be there.
    if (pBoPeriodos && periodos.Active() && !periodos.IsEmpty()) {
        QryPerVacas->First();
        F(h, "FEC_INVA").SetAsVariant(F(periodos, "FEC_CAU1").Value());
        QryPerVacas->Last();
        F(h, "FEC_FIVA").SetAsVariant(F(periodos, "FEC_CAU2").Value());
    } else {
        F(h, "FEC_INVA").SetAsVariant(F(h, "FEC_REVI").Value());
        F(h, "FEC_FIVA").SetAsVariant(F(h, "FEC_DEJA").Value());
    }
    h.Post();
}

// The three kinds share QryAcumLiqDe, so each pair of open and copy must finish before the next
// one opens; two opens in a row would lose the first kind. The range of kRangoEgresos is loaded by
// ProcLiqDe itself.
void TDtmNmVexla::CargarDescuentosLiqDe() {
    const QString d = Latin(kNominaDefinitiva);
    const QString e = QStringLiteral("E");
    AbrirAcumLiqDe(*QryAcumLiqDe, d, e, Latin(kRangoAportes));
    CopiarAcumLiqDe(*CdsAcumApo, Utf8(kAportes));
    AbrirAcumLiqDe(*QryAcumLiqDe, d, e, Latin(kRangoLibranzas));
    CopiarAcumLiqDe(*CdsAcumLib, Utf8(kLibranzas));
    AbrirAcumLiqDe(*QryAcumLiqDe, d, e, Latin(kRangoReintegros));
    CopiarAcumLiqDe(*CdsAcumRei, Utf8(kReintegros));
}

// Builds the severance rows of the current contract and their signed total, then writes days and
// totals to the header, which must be posted and still current in CdsLiqDe. With one severance
// row, an income base of 1000 and a deduction base of 200, neither merged, give two rows and a
// total of 800; with 180 days worked the factor is 0.5 and VAL_TCEP is 400.
void TDtmNmVexla::CargarBasesCesantias() {
    TFrmInfoP50& info = *FrmInfoP50;
    const PClientDataSet& contrato = *QryNmVexla;
    const int empresa = ApplicationTag();
    info.MensajeDelProceso(Utf8(kValidandoCesantias));
    double total = 0;

    auto abrir = [&](PClientDataSet& q, const char* inicio, const char* fin) {
        q.Close();
        q.Params().ParamByName("P_COD_EMPR").SetAsSmallInt(F(contrato, "COD_EMPR").AsInteger());
        q.Params().ParamByName("P_COD_EMPL").SetAsFloat(F(contrato, "COD_EMPL").AsFloat());
        q.Params().ParamByName("P_NRO_CONT").SetAsString(F(contrato, "NRO_CONT").AsString());
        q.Params().ParamByName(Latin(inicio)).SetAsDateTime(gDtFecInic);
        q.Params().ParamByName(Latin(fin)).SetAsDateTime(gDtFecFina);
        q.Open();
    };
    // The merge looks among this contract's bases only: the other contracts'
    // rows stay in the buffer for the report. Every one of this contract's rows
    // is made below, so their places are known without searching the buffer,
    // whose length grows with the run.
    QHash<int, PBookmark> propias;
    // Moves CdsBaseCes to the row when it finds one, and the caller edits that row without
    // searching again. A concept not added yet, or a bookmark no longer valid, answers false and
    // leaves the cursor alone.
    auto buscar = [&](int concepto) {
        const auto it = propias.constFind(concepto);
        if (it == propias.constEnd() || !CdsBaseCes->BookmarkValid(*it))
            return false;
        CdsBaseCes->GotoBookmark(*it);
        return true;
    };

    abrir(*QryNmRcedi, "P_FEC_INIC", "P_FEC_FINA");
    const PClientDataSet& cesantia = *QryNmRcedi;
    for (QryNmRcedi->First(); !cesantia.Eof() && info.ContinuarProceso(); QryNmRcedi->Next()) {
        // Every severance row reads the same bases again, and they count again.
        abrir(*QryNmBases, "P_FECINC", "P_FECFINA");
        const PClientDataSet& base = *QryNmBases;
        for (QryNmBases->First(); !base.Eof() && info.ContinuarProceso(); QryNmBases->Next()) {
            info.MensajeDelProceso(Utf8(kInsertandoBases));
            const int concepto = F(base, "COD_CONC").AsInteger();
            const double valor = F(base, "VAL_BASE").AsFloat();
            const bool ingreso = F(base, "TIP_CONC").AsString().trimmed() == QLatin1String("I");
            const double signo = ingreso ? 1.0 : -1.0;

            UGnLibre::ReConsultar(*QryConCes, {empresa, concepto});
            // The base adds to (or takes from) the row of every concept that
            // names it as its days or readjustment concept.
            int fusionadas = 0;
            for (QryConCes->First(); !QryConCes->Eof(); QryConCes->Next()) {
                // A concept can only be matched once its own row has been made, so the ascending
                // COD_CONC order of kSqlNmBases takes part in deciding which bases merge and which
                // get a row.
                if (!buscar(F(*QryConCes, "COD_CONC").AsInteger()))
                    continue;
                CdsBaseCes->Edit();
                F(*CdsBaseCes, "VAL_BASE").SetAsFloat(F(*CdsBaseCes, "VAL_BASE").AsFloat() + signo * valor);
                CdsBaseCes->Post();
                // Counted once per row changed: a deduction base of 200 merged into two rows
                // lowers the total by 400.
                total += signo * valor;
                ++fusionadas;
            }
            // A merged base gets no row of its own and adds no entry to propias; its amount is
            // already in the total.
            if (fusionadas > 0)
                continue;

            PClientDataSet& b = *CdsBaseCes;
            b.Append();
            CopiarContrato(b, contrato);
            F(b, "COD_CONC").SetAsInteger(concepto);
            F(b, "NOM_CONC").SetAsString(F(base, "NOM_CONC").AsString());
            UGnLibre::ReConsultar(*QryNmProto, {empresa, concepto, F(base, "COD_PROT").AsInteger()});
            QString unidad = Latin(kSinProtocolo);
            // Rounded before comparing, so 99.6 gives PROMEDIO, while 8.33 rounds to 8 and gives
            // 1/12.
            if (QryNmProto->Active() && !QryNmProto->IsEmpty())
                unidad = std::lround(F(*QryNmProto, "POR_PROM").AsFloat()) == 100 ? Latin(kPromedio)
                                                                                  : Latin(kDozavo);
            F(b, "UNI_LIQU").SetAsString(unidad);
            // A new row shows the base as read, whatever its sign in the total.
            F(b, "VAL_BASE").SetAsFloat(valor);
            b.Post();
            // The first row of a concept keeps the entry. When a second severance row lists the
            // same concept again, a further row is added, but later merges still go to the first
            // one. The bookmark is taken after Post, once the row has its place.
            if (!propias.contains(concepto))
                propias.insert(concepto, b.GetBookmark());
            total += signo * valor;
        }

        // Written inside the loop, so the days are those of one severance row while the total
        // covers that row and the ones before it.
        PClientDataSet& h = *CdsLiqDe;
        h.Edit();
        F(h, "DIA_NOTR").SetAsFloat(F(cesantia, "DIA_NOTR").AsFloat());
        F(h, "DIA_TRAB").SetAsFloat(F(cesantia, "DIA_TRAB").AsFloat());
        F(h, "FAC_TIEM").SetAsFloat(F(cesantia, "DIA_TRAB").AsFloat() / 360.0);
        F(h, "VAL_TCES").SetAsFloat(total);
        F(h, "VAL_TCEP").SetAsFloat(F(h, "FAC_TIEM").AsFloat() * F(h, "VAL_TCES").AsFloat());
        h.Post();
    }
}

// Hands the step below to RecorrerContratos; the helpers for header, accruals and bases take the
// contract from the current row of QryNmVexla instead of an argument, so nothing in the step may
// move that query. The buffers are global to the run, which is why they are emptied before the
// walk and not inside it.
void TDtmNmVexla::ProcLiqDe() {
    // Every set gathers the rows of every settled contract, emptied once here:
    // the report prints each header with its own concepts and bases.
    for (PClientDataSet* b : {CdsLiqDe, CdsAcumIngr, CdsAcumEgr, CdsAcumApo, CdsAcumLib, CdsAcumEmb, CdsAcumRei,
                              CdsBaseCes})
        b->EmptyDataSet();
    const int codigo = rtl::StrToInt(FrmNmVexla->EdtCodDocu->text());
    UGnLibre::ReConsultar(*QryNmPacad, {ApplicationTag(), codigo});

    TFrmInfoP50& info = *FrmInfoP50;
    const QString d = Latin(kNominaDefinitiva);
    RecorrerContratos([&] {
        const PClientDataSet& contrato = *QryNmVexla;
        // Opened without a range so that any income concept counts. The rows stay open through the
        // holiday and header steps, which do not touch this query, and are copied afterwards.
        AbrirAcumLiqDe(*QryAcumLiqDe, d, QStringLiteral("I"), QString());
        // Only a contract the definitive payroll paid is settled.
        if (QryAcumLiqDe->IsEmpty())
            return;
        info.MensajeDelProceso(Latin(kInsertando));
        AbrirPeriodosVacaciones(F(contrato, "COD_EMPR").AsInteger(), F(contrato, "NRO_CONT").AsString(), d,
                                F(contrato, "COD_EMPL").AsFloat());
        AgregarEncabezadoLiqDe(true);
        CopiarAcumLiqDe(*CdsAcumIngr, Utf8(kIngresos));
        AbrirAcumLiqDe(*QryAcumLiqDe, d, QStringLiteral("E"), Latin(kRangoEgresos));
        CopiarAcumLiqDe(*CdsAcumEgr, Utf8(kEgresos));
        CargarDescuentosLiqDe();
        CargarBasesCesantias();
    });

    // Tested after the walk and not per contract: one skipped for lack of income passes in silence
    // as long as another was settled.
    if (CdsLiqDe->IsEmpty())
        throw rtl::Exception(Utf8(kSinEmpleados));
    CargaPlaDocu(codigo, *CdsLiqDe);
}
