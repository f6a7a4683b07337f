// Travel-allowance resolution: the allowances of one pay date that the user
// selected are the rows the report prints; the process only makes the
// document, whose employee tags name the traveller of the current allowance.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DNmVexla.h"
#include "UNmVexla.h"
#include "parareport/Upararep.h"
#include "rtl/datetime.h"
#include "rtl/sysutils.h"

namespace {

const char* const kRegistros = "Nro. de Registros: ";

// The allowances of the session company only: the selection would otherwise
// list every company's under this company's names.
const char* const kSqlNmVicap =
    "SELECT COD_EMPR, COD_RESP, COD_EMPL, NRO_CONT, COD_CARG, COD_NIVE, SUE_BASI, COD_CCOS, COD_ESCA, COD_ARBO, "
    "IDE_ARBO, COD_NIV1, COD_NIV2, COD_NIV3, COD_NIV4, COD_NIV5, COD_NIV6, COD_NIV7, RMT_NIVE, NUM_DIAS, "
    "CIU_ORIG, CIU_DEST, FEC_INIC, FEC_FINA, DIA_PERN, DIA_NPER, VAL_VITR, TOT_VIAT, DES_COMI, MOT_VIAT "
    "FROM NM_VICAP WHERE FEC_PAGO = :P_FEC_PAGO AND COD_EMPR = :P_COD_EMPR";
const char* const kSqlBiEmpleViat =
    "SELECT COD_EMPL, NOM_EMPL, APE_EMPL FROM BI_EMPLE WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL";
// The contracts the document's contract tags read, when no selection opened them.
const char* const kSqlContratosEmpresa = "SELECT * FROM (%1) C WHERE C.COD_EMPR = :P_COD_EMPR_VIAT";

const char* const kMeses[] = {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"};

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// "05-ene-24": day, month abbreviation and the year's third to fifth characters.
QString FechaViatico(rtl::TDateTime fecha) {
    uint16_t ano = 0, mes = 0, dia = 0;
    rtl::DecodeDate(fecha, ano, mes, dia);
    return QStringLiteral("%1-%2-%3")
        .arg(dia, 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kMeses[(mes + 11) % 12]))
        .arg(QString::number(ano).mid(2, 3));
}

} // namespace

void TDtmNmVexla::CrearDatosViaticos() {
    using T = PFieldType;
    PClientDataSet& q = *QryNmVicap;
    q.SetCommandText(QString::fromLatin1(kSqlNmVicap));
    const struct {
        const char* nombre;
        PFieldType tipo;
        int largo;
        const char* titulo;
    } campos[] = {
        {"COD_EMPR", T::SmallInt, 0, "Empresa"},
        {"COD_RESP", T::Float, 0, "Solicitante"},
        {"COD_EMPL", T::Float, 0, "Funcionario"},
        {"NRO_CONT", T::String, 12, "Nro Contrato"},
        {"COD_CARG", T::String, 6, "Código Cargo"},
        {"COD_NIVE", T::String, 2, "Nivel Cargo"},
        {"SUE_BASI", T::Float, 0, "Sueldo Básico"},
        {"COD_CCOS", T::SmallInt, 0, "Centro Costos"},
        {"COD_ESCA", T::SmallInt, 0, "Estado Cargo"},
        {"COD_ARBO", T::SmallInt, 0, "Código Árbol"},
        {"IDE_ARBO", T::String, 2, "Identificador Árbol"},
        {"COD_NIV1", T::Integer, 0, "Nivel 1"},
        {"COD_NIV2", T::Integer, 0, "Nivel 2"},
        {"COD_NIV3", T::Integer, 0, "Nivel 3"},
        {"COD_NIV4", T::Integer, 0, "Nivel 4"},
        {"COD_NIV5", T::Integer, 0, "Nivel 5"},
        {"COD_NIV6", T::Integer, 0, "Nivel 6"},
        {"COD_NIV7", T::Integer, 0, "Nivel 7"},
        {"RMT_NIVE", T::Integer, 0, "Identificador Nivel"},
        {"NUM_DIAS", T::Float, 0, "Número Días"},
        {"CIU_ORIG", T::String, 30, "Origen"},
        {"CIU_DEST", T::FixedChar, 60, "Destino"},
        {"FEC_INIC", T::DateTime, 0, "Fecha Inicial"},
        {"FEC_FINA", T::DateTime, 0, "Fecha Final"},
        {"DIA_PERN", T::Float, 0, "Días Pernoctados"},
        {"DIA_NPER", T::Float, 0, "Días No Pernoctados"},
        {"VAL_VITR", T::Float, 0, "Valor Unitario Pasajes Terrestres"},
        {"TOT_VIAT", T::Float, 0, "Total Viáticos"},
        {"DES_COMI", T::Memo, 0, "Justificación"},
        {"MOT_VIAT", T::FixedChar, 1, "Motivo Viatico"},
    };
    for (const auto& c : campos)
        q.AddField(QLatin1String(c.nombre), c.tipo, c.largo, Utf8(c.titulo));
    q.FieldByName(QStringLiteral("DES_COMI")).SetVisible(false);
    q.AddCalcField("DtfDiaPern", T::Float);
    q.AddCalcField("DtfNmbSolic", T::String, 200, "Nombre Solicitante");
    q.AddCalcField("DtfNmbEmpl", T::String, 200, "Nombre Funcionario");
    q.AddCalcField("DtfFecInic", T::String, 10).SetVisible(false);
    q.AddCalcField("DtfFecFina", T::String, 10).SetVisible(false);
    q.AddCalcField("DtfDescComi", T::String, 200, Utf8("Justificación"));
    // Whoever opens the selection, it reads the session company only.
    q.BeforeOpen = [&q](PDataSet&) {
        if (PParam* empresa = q.Params().FindParam(QStringLiteral("P_COD_EMPR")))
            empresa->SetAsSmallInt(ApplicationTag());
    };
    q.OnCalcFields = [this](PDataSet& ds) { QryNmVicapCalcFields(ds); };
    q.AfterOpen = [this](PDataSet& ds) { QryNmVicapAfterOpen(ds); };
    q.AfterClose = [this](PDataSet& ds) { QryNmVicapAfterClose(ds); };

    QryBiEmpleViat = NuevaConsulta(QStringLiteral("QryBiEmpleViat"), QString::fromLatin1(kSqlBiEmpleViat));
    QryBiEmpleViat->AddField("COD_EMPL", T::Float);
    QryBiEmpleViat->AddField("NOM_EMPL", T::String, 25);
    QryBiEmpleViat->AddField("APE_EMPL", T::String, 40);

    CdsViaticos = new PClientDataSet(QStringLiteral("CdsViaticos"), this);
    CdsViaticos->AddField("COD_EMPL", T::Float);
    CdsViaticos->AddField("NOM_EMPL", T::String, 25);
    CdsViaticos->AddField("APE_EMPL", T::String, 40);
    CdsViaticos->CreateDataSet();
}

void TDtmNmVexla::QryNmVicapCalcFields(PDataSet& ds) {
    // First names and surnames of an employee of the session company; empty
    // when there is none, null when no identification is given.
    auto nombre = [&](const char* campo, const char* destino) {
        const PField& codigo = ds.FieldByName(QLatin1String(campo));
        PField& salida = ds.FieldByName(QLatin1String(destino));
        if (codigo.IsNull())
            return;
        PClientDataSet& e = *QryBiEmpleViat;
        e.Close();
        e.Params().ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(ApplicationTag());
        e.Params().ParamByName(QStringLiteral("P_COD_EMPL")).SetAsFloat(codigo.AsFloat());
        e.Open();
        salida.SetAsString(e.IsEmpty() ? QString()
                                       : e.FieldByName(QStringLiteral("NOM_EMPL")).AsString() + QLatin1Char(' ') +
                                             e.FieldByName(QStringLiteral("APE_EMPL")).AsString());
    };
    nombre("COD_RESP", "DtfNmbSolic");
    nombre("COD_EMPL", "DtfNmbEmpl");

    const PField& comision = ds.FieldByName(QStringLiteral("DES_COMI"));
    if (!comision.AsString().isEmpty())
        ds.FieldByName(QStringLiteral("DtfDescComi")).SetAsString(comision.AsString());
    ds.FieldByName(QStringLiteral("DtfFecInic")).SetAsString(FechaViatico(ds.FieldByName(QStringLiteral("FEC_INIC")).AsDateTime()));
    ds.FieldByName(QStringLiteral("DtfFecFina")).SetAsString(FechaViatico(ds.FieldByName(QStringLiteral("FEC_FINA")).AsDateTime()));

    PField& dias = ds.FieldByName(QStringLiteral("DtfDiaPern"));
    dias.Clear();
    const PField& pernoctados = ds.FieldByName(QStringLiteral("DIA_PERN"));
    const PField& sinPernoctar = ds.FieldByName(QStringLiteral("DIA_NPER"));
    if (!pernoctados.IsNull() && !sinPernoctar.IsNull())
        dias.SetAsFloat(pernoctados.AsFloat() + sinPernoctar.AsFloat() / 2);
}

void TDtmNmVexla::QryNmVicapAfterOpen(PDataSet& dataSet) {
    TFrmNmVexla* w = FrmNmVexla;
    if (w) {
        w->BitBtnPrelimin->setEnabled(dataSet.RecordCount() > 0);
        w->BitBtnImprimir->setEnabled(dataSet.RecordCount() > 0);
    }
    // The document's contract tags read the contract driver. Its statement after
    // an option choice has no condition; opened from here it reads the session
    // company's contracts only, and the selection's own statement is put back
    // so that the contract selection builds on it as before.
    PClientDataSet& contratos = *QryNmVexla;
    if (!contratos.Active()) {
        const QString base = contratos.CommandText();
        contratos.SetCommandText(QString::fromLatin1(kSqlContratosEmpresa).arg(base));
        contratos.Params().ParamByName(QStringLiteral("P_COD_EMPR_VIAT")).SetAsSmallInt(ApplicationTag());
        try {
            contratos.Open();
        } catch (...) {
            contratos.SetCommandText(base);
            throw;
        }
        contratos.SetCommandText(base);
    }
    if (w)
        w->PnlEmple->setText(QLatin1String(kRegistros) + QString::number(contratos.RecordCount()));
}

void TDtmNmVexla::QryNmVicapAfterClose(PDataSet& dataSet) {
    TFrmNmVexla* w = FrmNmVexla;
    if (!w)
        return;
    const bool filas = dataSet.Active() && dataSet.RecordCount() > 0;
    w->BitBtnPrelimin->setEnabled(filas);
    w->BitBtnImprimir->setEnabled(filas);
    w->PnlEmple->setText(QLatin1String(kRegistros) + QStringLiteral("0"));
}

void TDtmNmVexla::ProcViat() {
    // The employee tags name the traveller of the allowance the selection shows;
    // without one they stay empty (never another resolution's employee).
    PClientDataSet& b = *CdsViaticos;
    b.EmptyDataSet();
    const PClientDataSet& viaticos = *QryNmVicap;
    if (viaticos.Active() && !viaticos.IsEmpty() && !viaticos.FieldByName(QStringLiteral("COD_EMPL")).IsNull()) {
        b.Insert();
        b.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(viaticos.FieldByName(QStringLiteral("COD_EMPL")).AsFloat());
        QryBiEmpleViat->Close();
        QryBiEmpleViat->Params().ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(ApplicationTag());
        QryBiEmpleViat->Params().ParamByName(QStringLiteral("P_COD_EMPL")).SetAsFloat(
            viaticos.FieldByName(QStringLiteral("COD_EMPL")).AsFloat());
        QryBiEmpleViat->Open();
        if (!QryBiEmpleViat->IsEmpty()) {
            b.FieldByName(QStringLiteral("NOM_EMPL")).SetAsString(QryBiEmpleViat->FieldByName(QStringLiteral("NOM_EMPL")).AsString());
            b.FieldByName(QStringLiteral("APE_EMPL")).SetAsString(QryBiEmpleViat->FieldByName(QStringLiteral("APE_EMPL")).AsString());
        }
        b.Post();
    }

    CargaPlaDocu(rtl::StrToInt(FrmNmVexla->EdtCodDocu->text()), b);
    // The body again with the job and location tags of the current contract.
    PDataSet& doc = *CdsDocPlan;
    doc.Edit();
    doc.FieldByName(QStringLiteral("TEX_DOCU")).SetAsString(
        ReemplazaTags(QryNmPacad->FieldByName(QStringLiteral("TEX_REPO")).AsString(), b, false));
    doc.Post();
}
