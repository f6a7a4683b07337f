// Service commissions: one row per commission of the selected contracts lying
// wholly within the run's period, each with its own text from the template's
// body naming the commission's job and node; read by the commission's dates.
#include <QLineEdit>

#include "DNmVexla.h"
#include "UGnLibre/ReConsultar.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

namespace {

const char* const kSinEmpleados = "No existen empleados que cumplan con la condición!!";
const char* const kInsertando = "Insertando Empleado...";

// Reason 303 of the staff movements: a service commission.
const char* const kSqlNmComis =
    "SELECT * FROM NM_COMIS WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL "
    "AND NRO_CONT = :P_NRO_CONT AND FEC_INIC >= :P_FEC_INIC AND FEC_FINA <= :P_FEC_FINA AND COD_MAUS = 303";
const char* const kSqlGnAnive =
    "SELECT COD_ARBO, IDE_ARBO, NUM_NIVE, COD_NIVE, RMT_ANTE FROM GN_ANIVE "
    "WHERE COD_EMPR = :P_COD_EMPR AND RMT_ANIV = :P_RMT_ANIV";

QString Latin(const char* text) { return QString::fromLatin1(text); }
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The field's value for a positional re-run: null stays null, so the re-run
// keeps the value its parameter last had.
QVariant Valor(const PField& f, QVariant valor) { return f.IsNull() ? QVariant() : valor; }

} // namespace

bool TDtmNmVexla::CrearDatosComisiones() {
    using T = PFieldType;
    QryNmComis = NuevaConsulta(QStringLiteral("QryNmComis"), Latin(kSqlNmComis));
    QryGnAnive = NuevaConsulta(QStringLiteral("QryGnAnive"), Latin(kSqlGnAnive));

    CdsComis = new PClientDataSet(QStringLiteral("CdsComis"), this);
    CdsComis->AddField("COD_EMPR", T::SmallInt);
    CdsComis->AddField("COD_EMPL", T::Float);
    CdsComis->AddField("NOM_EMPL", T::String, 25);
    CdsComis->AddField("APE_EMPL", T::String, 40);
    CdsComis->AddField("NRO_CONT", T::String, 12);
    CdsComis->AddField("FEC_INIC", T::DateTime);
    CdsComis->AddField("FEC_FINA", T::DateTime);
    CdsComis->AddField("COD_ARBO", T::Integer);
    CdsComis->AddField("IDE_ARBO", T::String, 2);
    CdsComis->AddField("RMT_NIVE", T::Integer);
    CdsComis->AddField("COD_CARG", T::String, 6);
    CdsComis->AddField("NOM_CARG", T::String, 40);
    CdsComis->AddField("GRA_CARG", T::String, 4);
    CdsComis->AddField("TEX_COMI", T::Memo);
    CdsComis->CreateDataSet();
    CdsComis->SetIndexFieldNames(QStringLiteral("FEC_INIC;FEC_FINA"));
    return true;
}

void TDtmNmVexla::ProcComis() {
    PClientDataSet& b = *CdsComis;
    b.EmptyDataSet();
    // The template's body is at hand for every commission; a code that is no
    // number fails here, before the walk.
    QryNmPacad->Params().ParamByName(QStringLiteral("P_COD_TREP")).SetDataType(PFieldType::SmallInt);
    UGnLibre::ReConsultar(*QryNmPacad, {QVariant::fromValue<short>(ApplicationTag()), FrmNmVexla->EdtCodDocu->text()});

    const PClientDataSet& contrato = *QryNmVexla;
    PClientDataSet& comision = *QryNmComis;
    TFrmInfoP50& info = *FrmInfoP50;
    RecorrerContratos([&] {
        comision.Close();
        const PParams& p = comision.Params();
        p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(contrato.FieldByName(QStringLiteral("COD_EMPR")).AsInteger());
        p.ParamByName(QStringLiteral("P_COD_EMPL")).SetAsFloat(contrato.FieldByName(QStringLiteral("COD_EMPL")).AsFloat());
        p.ParamByName(QStringLiteral("P_NRO_CONT")).SetAsString(contrato.FieldByName(QStringLiteral("NRO_CONT")).AsString());
        p.ParamByName(QStringLiteral("P_FEC_INIC")).SetAsDateTime(gDtFecInic);
        p.ParamByName(QStringLiteral("P_FEC_FINA")).SetAsDateTime(gDtFecFina);
        comision.Open();
        for (; !comision.Eof(); comision.Next()) {
            info.MensajeDelProceso(Latin(kInsertando));
            const PField& empresa = comision.FieldByName(QStringLiteral("COD_EMPR"));
            const PField& nodo = comision.FieldByName(QStringLiteral("RMT_ANIV"));
            const PField& cargo = comision.FieldByName(QStringLiteral("COD_CARG"));
            b.Insert();
            b.FieldByName(QStringLiteral("COD_EMPR")).SetAsInteger(empresa.AsInteger());
            b.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(comision.FieldByName(QStringLiteral("COD_EMPL")).AsFloat());
            b.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(comision.FieldByName(QStringLiteral("NRO_CONT")).AsString());
            b.FieldByName(QStringLiteral("NOM_EMPL")).SetAsString(contrato.FieldByName(QStringLiteral("DtfNmbEmpl")).AsString());
            b.FieldByName(QStringLiteral("APE_EMPL")).SetAsString(contrato.FieldByName(QStringLiteral("DtfApeEmpl")).AsString());
            b.FieldByName(QStringLiteral("FEC_INIC")).SetAsDateTime(comision.FieldByName(QStringLiteral("FEC_INIC")).AsDateTime());
            b.FieldByName(QStringLiteral("FEC_FINA")).SetAsDateTime(comision.FieldByName(QStringLiteral("FEC_FINA")).AsDateTime());

            UGnLibre::ReConsultar(*QryGnAnive, {Valor(empresa, empresa.AsInteger()), Valor(nodo, nodo.AsInteger())});
            b.FieldByName(QStringLiteral("COD_ARBO")).SetAsInteger(QryGnAnive->FieldByName(QStringLiteral("COD_ARBO")).AsInteger());
            b.FieldByName(QStringLiteral("IDE_ARBO")).SetAsString(QryGnAnive->FieldByName(QStringLiteral("IDE_ARBO")).AsString());
            b.FieldByName(QStringLiteral("RMT_NIVE")).SetAsInteger(nodo.AsInteger());

            // The job look-up is the contract driver's too, which re-binds it for
            // every contract: the re-run compares with what it holds now.
            UGnLibre::ReConsultar(*QryBiCargo, {Valor(empresa, empresa.AsInteger()), Valor(cargo, cargo.AsString())});
            b.FieldByName(QStringLiteral("COD_CARG")).SetAsString(cargo.AsString());
            b.FieldByName(QStringLiteral("NOM_CARG")).SetAsString(QryBiCargo->FieldByName(QStringLiteral("NOM_CARG")).AsString());
            b.FieldByName(QStringLiteral("GRA_CARG")).SetAsString(QryBiCargo->FieldByName(QStringLiteral("GRA_CARG")).AsString());

            // Filled while the new row is current, so its job and node tags name
            // the commission's own.
            b.FieldByName(QStringLiteral("TEX_COMI")).SetAsString(
                ReemplazaTags(QryNmPacad->FieldByName(QStringLiteral("TEX_REPO")).AsString(), b, true));
            b.Post();
        }
    });

    if (b.IsEmpty())
        throw rtl::Exception(Utf8(kSinEmpleados));
    CargaPlaDocu(rtl::StrToInt(FrmNmVexla->EdtCodDocu->text()), b);
}
