// Holiday resolution: the holiday periods of the selected contracts that
// payroll paid on the pay date and that no resolution has granted yet.
#include <QLineEdit>

#include "DNmVexla.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

namespace {

// Gathers holiday periods into CdsVacac and passes them to CargaPlaDocu. CrearDatosVacaciones must
// run first, since it creates the query and the buffer and sets the buffer's order. ProcVacac then
// reopens QryNmVacac for each contract visited, using that contract's keys and the shared pay date
// gDtFecPago, and joins each period found with the names held by the contract. One contract can
// therefore give several rows.
const char* const kSinEmpleados = "No existen empleados que cumplan con la condición!!";
const char* const kInsertando = "Insertando Empleado...";

// The pay date is matched by equality, not as a range. The null test on NUM_RESO leaves out
// periods that already carry a resolution number.
const char* const kSqlNmVacac =
    "SELECT * FROM NM_VACAC WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL "
    "AND NRO_CONT = :P_NRO_CONT AND FEC_PAGO = :P_FEC_PAGO AND NUM_RESO IS NULL";

} // namespace

void TDtmNmVexla::CrearDatosVacaciones() {
    using T = PFieldType;
    QryNmVacac = NuevaConsulta("QryNmVacac", QString::fromLatin1(kSqlNmVacac));

    CdsVacac = new PClientDataSet(QStringLiteral("CdsVacac"), this);
    CdsVacac->AddField("SEC_EMPL", T::SmallInt);
    CdsVacac->AddField("COD_EMPL", T::Float);
    CdsVacac->AddField("NRO_CONT", T::String, 12);
    CdsVacac->AddField("NOM_EMPL", T::String, 25);
    CdsVacac->AddField("APE_EMPL", T::String, 40);
    CdsVacac->AddField("RMT_NIVE", T::Integer);
    CdsVacac->AddField("NOM_NIVE", T::String, 90);
    CdsVacac->AddField("FEC_DIS1", T::DateTime);
    CdsVacac->AddField("FEC_DIS2", T::DateTime);
    CdsVacac->AddField("FEC_CAU1", T::DateTime);
    CdsVacac->AddField("FEC_CAU2", T::DateTime);
    CdsVacac->CreateDataSet();
    // Read by employee and then by the first day of enjoyment, whatever the
    // order the database gave the periods in.
    CdsVacac->SetIndexFieldNames(QStringLiteral("COD_EMPL;FEC_DIS1"));
}

void TDtmNmVexla::ProcVacac() {
    // Converted before the buffer is emptied, so a code that cannot be converted ends the process
    // with the earlier rows still in place and no contract visited.
    const int codigoDocumento = rtl::StrToInt(FrmNmVexla->EdtCodDocu->text());
    PClientDataSet& b = *CdsVacac;
    b.EmptyDataSet();

    TFrmInfoP50& info = *FrmInfoP50;
    RecorrerContratos([&] {
        const PClientDataSet& contrato = *QryNmVexla;
        PClientDataSet& q = *QryNmVacac;
        // The query must be closed before it is bound again, or the loop below would go over the
        // previous contract's periods.
        q.Close();
        const PParams& p = q.Params();
        // The contract's own company: a selection may cross companies.
        p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(contrato.FieldByName(QStringLiteral("COD_EMPR")).AsInteger());
        p.ParamByName(QStringLiteral("P_COD_EMPL")).SetAsFloat(contrato.FieldByName(QStringLiteral("COD_EMPL")).AsFloat());
        p.ParamByName(QStringLiteral("P_NRO_CONT")).SetAsString(contrato.FieldByName(QStringLiteral("NRO_CONT")).AsString());
        p.ParamByName(QStringLiteral("P_FEC_PAGO")).SetAsDateTime(gDtFecPago);
        q.Open();
        // A stop takes effect after the period being written.
        for (; !q.Eof() && info.ContinuarProceso(); q.Next()) {
            info.MensajeDelProceso(QString::fromLatin1(kInsertando));
            // Where the row is inserted does not matter, because the index on COD_EMPL and
            // FEC_DIS1 decides its place.
            b.Insert();
            auto campo = [&](const char* nombre) -> PField& { return b.FieldByName(QString::fromLatin1(nombre)); };
            auto fila = [&](const char* nombre) -> const PField& { return q.FieldByName(QString::fromLatin1(nombre)); };
            auto delContrato = [&](const char* nombre) -> const PField& {
                return contrato.FieldByName(QString::fromLatin1(nombre));
            };
            // The sequence is the period's own, read from NM_VACAC, not a counter like the one in
            // ProcTelet; numbers may repeat between employees.
            campo("SEC_EMPL").SetAsInteger(fila("SEC_EMPL").AsInteger());
            campo("COD_EMPL").SetAsFloat(delContrato("COD_EMPL").AsFloat());
            campo("NRO_CONT").SetAsString(delContrato("NRO_CONT").AsString());
            campo("NOM_EMPL").SetAsString(delContrato("DtfNmbEmpl").AsString());
            campo("APE_EMPL").SetAsString(delContrato("DtfApeEmpl").AsString());
            campo("RMT_NIVE").SetAsInteger(delContrato("RMT_NIVE").AsInteger());
            campo("NOM_NIVE").SetAsString(delContrato("DtfNmbNive").AsString());
            // The four dates have the same names in the query and in the buffer, so one list
            // serves both sides; they are copied as values, without a conversion to a typed date.
            for (const char* fecha : {"FEC_DIS1", "FEC_DIS2", "FEC_CAU1", "FEC_CAU2"})
                campo(fecha).SetValue(fila(fecha).Value());
            b.Post();
        }
    });

    // Also reached when the process is stopped before the first period is written; the exception
    // keeps CargaPlaDocu from running on an empty buffer.
    if (b.IsEmpty())
        throw rtl::Exception(QString::fromUtf8(kSinEmpleados));
    CargaPlaDocu(codigoDocumento, b);
}
