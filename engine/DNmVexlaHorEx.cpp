// Overtime and compensatory-time indemnity resolutions, and the walk over the
// selected contracts that every resolution process of the engine makes: empty
// the buffer, open the progress window, one buffer row per result row of the
// contract's query, close the window, refuse an empty buffer, make the document.
#include <QLineEdit>
#include <algorithm>

#include "DNmVexla.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "appserver/PDCOMConnection.h"
#include "controls/RadioGroup.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

namespace {

const char* const kSinEmpleados = "No existen empleados que cumplan con la condición!!";
const char* const kValidando = "Validando Empleados...";
const char* const kInsertando = "Insertando Empleado...";

// How many contracts ahead of the current one the walk tells the server, and
// how often it tells again after the server dropped what it was told.
constexpr int kContratosAdelantados = 8;
constexpr int kDescartesMaximos = 3;

// "Datos" of the workspace: 0 reads the pre-payroll, anything else the accumulated payroll.
const char* const kTablaPrenomina = "NM_PRENO";
const char* const kTablaAcumulados = "NM_ACUMU";

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The fields a buffer row is made from, found by name once per opening of
// the accruals (their fields are made again at each) rather than at every row.
struct Campos {
    // The accrual's and the contract's; the buffer's start with b.
    const PField *codEmpl = nullptr, *nroCont = nullptr, *canAcum = nullptr, *valAcum = nullptr;
    const PField *nombres = nullptr, *apellidos = nullptr;
    PField *bCodEmpl = nullptr, *bNroCont = nullptr, *bNomEmpl = nullptr, *bApeEmpl = nullptr;
    PField *bCanAcum = nullptr, *bValAcum = nullptr;

    void Ligar(PDataSet& b, const PDataSet& acumulado, const PDataSet& contrato) {
        codEmpl = &acumulado.FieldByName(QStringLiteral("COD_EMPL"));
        nroCont = &acumulado.FieldByName(QStringLiteral("NRO_CONT"));
        canAcum = &acumulado.FieldByName(QStringLiteral("CAN_ACUM"));
        valAcum = &acumulado.FieldByName(QStringLiteral("VAL_ACUM"));
        nombres = &contrato.FieldByName(QStringLiteral("DtfNmbEmpl"));
        apellidos = &contrato.FieldByName(QStringLiteral("DtfApeEmpl"));
        bCodEmpl = &b.FieldByName(QStringLiteral("COD_EMPL"));
        bNroCont = &b.FieldByName(QStringLiteral("NRO_CONT"));
        bNomEmpl = &b.FieldByName(QStringLiteral("NOM_EMPL"));
        bApeEmpl = &b.FieldByName(QStringLiteral("APE_EMPL"));
        bCanAcum = &b.FieldByName(QStringLiteral("CAN_ACUM"));
        bValAcum = &b.FieldByName(QStringLiteral("VAL_ACUM"));
    }

    // The first four fields of both buffers: who the accrual belongs to, with the
    // names the contract driver calculated (cut to the buffer's widths).
    void CopiarEmpleado() const {
        bCodEmpl->SetAsFloat(codEmpl->AsFloat());
        bNroCont->SetAsString(nroCont->AsString());
        bNomEmpl->SetAsString(nombres->AsString());
        bApeEmpl->SetAsString(apellidos->AsString());
    }

    // The last two fields of both buffers.
    void CopiarMontos() const {
        bCanAcum->SetAsFloat(canAcum->AsFloat());
        bValAcum->SetAsFloat(valAcum->AsFloat());
    }
};

// The overtime buffer's own fields.
struct CamposHorEx : Campos {
    const PField *codTnom = nullptr, *grupo = nullptr, *rmtNive = nullptr, *codConc = nullptr, *nomConc = nullptr;
    const PField *nomTnomContrato = nullptr, *nomNiveContrato = nullptr;
    PField *bCodTnom = nullptr, *bNomTnom = nullptr, *bRmtNive = nullptr, *bNomNive = nullptr;
    PField *bCodConc = nullptr, *bNomConc = nullptr;

    void Ligar(PDataSet& b, const PDataSet& acumulado, const PDataSet& contrato) {
        Campos::Ligar(b, acumulado, contrato);
        codTnom = &acumulado.FieldByName(QStringLiteral("COD_TNOM"));
        grupo = &acumulado.FieldByName(QStringLiteral("COD_GPRO"));
        rmtNive = &acumulado.FieldByName(QStringLiteral("RMT_NIVE"));
        codConc = &acumulado.FieldByName(QStringLiteral("COD_CONC"));
        nomConc = &acumulado.FieldByName(QStringLiteral("DtfNmbConc"));
        nomTnomContrato = &contrato.FieldByName(QStringLiteral("DtfNmbTnom"));
        nomNiveContrato = &contrato.FieldByName(QStringLiteral("DtfNmbNive"));
        bCodTnom = &b.FieldByName(QStringLiteral("COD_TNOM"));
        bNomTnom = &b.FieldByName(QStringLiteral("NOM_TNOM"));
        bRmtNive = &b.FieldByName(QStringLiteral("RMT_NIVE"));
        bNomNive = &b.FieldByName(QStringLiteral("NOM_NIVE"));
        bCodConc = &b.FieldByName(QStringLiteral("COD_CONC"));
        bNomConc = &b.FieldByName(QStringLiteral("NOM_CONC"));
    }
};

} // namespace

void TDtmNmVexla::CrearBuffersProcesos() {
    using T = PFieldType;
    auto nuevo = [this](const char* name) { return new PClientDataSet(QString::fromLatin1(name), this); };

    CdsHorEx = nuevo("CdsHorEx");
    CdsHorEx->AddField("COD_EMPL", T::Float);
    CdsHorEx->AddField("NRO_CONT", T::String, 12);
    CdsHorEx->AddField("NOM_EMPL", T::String, 25);
    CdsHorEx->AddField("APE_EMPL", T::String, 40);
    CdsHorEx->AddField("COD_TNOM", T::SmallInt);
    CdsHorEx->AddField("NOM_TNOM", T::String, 40);
    CdsHorEx->AddField("RMT_NIVE", T::Integer);
    CdsHorEx->AddField("NOM_NIVE", T::String, 90);
    CdsHorEx->AddField("COD_CONC", T::SmallInt);
    CdsHorEx->AddField("NOM_CONC", T::String, 40);
    CdsHorEx->AddField("CAN_ACUM", T::Float);
    CdsHorEx->AddField("VAL_ACUM", T::Float);
    CdsHorEx->CreateDataSet();

    CdsIndeComp = nuevo("CdsIndeComp");
    CdsIndeComp->AddField("COD_EMPL", T::Float);
    CdsIndeComp->AddField("NRO_CONT", T::String, 12);
    CdsIndeComp->AddField("NOM_EMPL", T::String, 25);
    CdsIndeComp->AddField("APE_EMPL", T::String, 40);
    CdsIndeComp->AddField("CAN_ACUM", T::Float);
    CdsIndeComp->AddField("VAL_ACUM", T::Float);
    CdsIndeComp->CreateDataSet();
}

void TDtmNmVexla::ArmarSqlAcumulados(const QString& tabla) {
    QryNmAcumu->Close();
    QryNmAcumu->SetCommandText(QString());
    QryNmAcumu->SetCommandText(QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" ") +
                               QStringLiteral("WHERE COD_EMPR = :P_COD_EMPR ") +
                               QStringLiteral("  AND COD_EMPL = :P_COD_EMPL ") +
                               QStringLiteral("  AND NRO_CONT = :P_NRO_CONT ") +
                               QStringLiteral("  AND FEC_ACUM = :P_FEC_ACUM ") +
                               QStringLiteral("  AND FEC_INIC >= :P_FEC_INIC ") +
                               QStringLiteral("  AND FEC_INIC <= :P_FEC_FINA ") +
                               QStringLiteral("  AND COD_CONC IN ( ") +
                               QStringLiteral("SELECT COD_CONC FROM NM_PROTO ") +
                               QStringLiteral("WHERE COD_EMPR = :P_COD_EMPR ") +
                               QStringLiteral("  AND COD_PROT = :P_COD_PROT ") + QStringLiteral(")"));
}

void TDtmNmVexla::LigarAcumulados(PParams& p) const {
    const PClientDataSet& contrato = *QryNmVexla;
    p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(ApplicationTag());
    p.ParamByName(QStringLiteral("P_COD_EMPL")).SetAsFloat(contrato.FieldByName(QStringLiteral("COD_EMPL")).AsFloat());
    p.ParamByName(QStringLiteral("P_NRO_CONT")).SetAsString(contrato.FieldByName(QStringLiteral("NRO_CONT")).AsString());
    p.ParamByName(QStringLiteral("P_FEC_ACUM")).SetAsDateTime(gDtFecPago);
    p.ParamByName(QStringLiteral("P_FEC_INIC")).SetAsDateTime(gDtFecInic);
    p.ParamByName(QStringLiteral("P_FEC_FINA")).SetAsDateTime(gDtFecFina);
    p.ParamByName(QStringLiteral("P_COD_PROT")).SetAsSmallInt(gInCodProt);
}

void TDtmNmVexla::AbrirAcumulados() {
    PClientDataSet& q = *QryNmAcumu;
    q.Close();
    LigarAcumulados(q.Params());
    q.Open();
}

void TDtmNmVexla::RecorrerContratos(const std::function<void()>& porContrato, const char* pStMensaje,
                                    const std::function<bool()>& anunciar) {
    TFrmInfoP50& info = *FrmInfoP50;
    PClientDataSet& contratos = *QryNmVexla;
    // The selection grid stays where it is during the walk: following every
    // contract it would name every row it shows again at each one.
    contratos.DisableControls();
    struct Controles {
        PDataSet& ds;
        ~Controles() { ds.EnableControls(); }
    } controles{contratos};
    // The catalogues every contract names again (classes, groups, levels,
    // jobs, entities, concepts) are read once per walk, and the server reads
    // the walk's thousands of small queries as one pass.
    const MemoriaCatalogos memoria(*this);
    info.Inicializar(contratos.RecordCount(), true);
    contratos.First();
    // The contracts stay open for the whole walk: their fields are found once.
    const PField& codigo = contratos.FieldByName(QStringLiteral("COD_EMPL"));
    const PField& nombres = contratos.FieldByName(QStringLiteral("DtfNmbEmpl"));
    const PField& apellidos = contratos.FieldByName(QStringLiteral("DtfApeEmpl"));
    // Told ahead: the contracts after the current one up to kContratosAdelantados,
    // once the current one has asked what it asks (the server knows its
    // statements by then). The server answers from what it was told only the
    // very same requests, and drops what was told and not asked for; when it
    // dropped everything (a write, an error) the telling starts again from the
    // next contract, and a walk that makes it do so again and again stops telling.
    PDCOMConnection* const adelante = m_servidor && m_servidor->SendsAhead() ? m_servidor : nullptr;
    int siguiente = 0; // the next contract to tell (RecNo)
    int descartes = 0;
    auto anunciarSiguientes = [&] {
        const int actual = contratos.RecNo();
        if (adelante->Announced() == 0) {
            if (siguiente > actual + 1 && ++descartes > kDescartesMaximos)
                return;
            siguiente = actual + 1;
        }
        siguiente = std::max(siguiente, actual + 1);
        const int hasta = std::min(actual + kContratosAdelantados, contratos.RecordCount());
        for (; siguiente <= hasta; ++siguiente) {
            bool dicho = false;
            contratos.Peek(siguiente, [&] { dicho = AnunciarCamposContrato() && (!anunciar || anunciar()); });
            if (!dicho)
                break;
        }
    };
    // The stop button is heard while the window processes events, so it takes
    // effect before the next contract, never inside one.
    while (!contratos.Eof() && info.ContinuarProceso()) {
        info.EmpleadoActual(codigo.AsFloat(), nombres.AsString() + QLatin1Char(' ') + apellidos.AsString());
        info.MensajeDelProceso(QString::fromUtf8(pStMensaje ? pStMensaje : kValidando));
        porContrato();
        if (adelante && descartes <= kDescartesMaximos)
            anunciarSiguientes();
        info.EmpleadoActualTerminado();
        contratos.Next();
    }
    info.Finalizar();
}

void TDtmNmVexla::ProcesarAcumulados(PClientDataSet& buffer, const std::function<void()>& agregar,
                                     const std::function<void()>& alAbrir) {
    buffer.EmptyDataSet();
    ArmarSqlAcumulados(QString::fromLatin1(FrmNmVexla->RdGrpTabla->ItemIndex() == 0 ? kTablaPrenomina
                                                                                      : kTablaAcumulados));
    TFrmInfoP50& info = *FrmInfoP50;
    const QString insertando = QString::fromLatin1(kInsertando);
    RecorrerContratos([&] {
        AbrirAcumulados();
        if (alAbrir)
            alAbrir();
        // Open leaves it on its first row (going there again would name its
        // concept once more).
        for (; !QryNmAcumu->Eof(); QryNmAcumu->Next()) {
            info.MensajeDelProceso(insertando);
            // In front of the row posted last: the buffer reads in the reverse
            // order of the walk, and the last row made stays current.
            buffer.Insert();
            agregar();
            buffer.Post();
        }
    }, nullptr, [&] { return QryNmAcumu->Announce([&](PParams& p) { LigarAcumulados(p); }); });

    if (buffer.IsEmpty())
        throw rtl::Exception(Utf8(kSinEmpleados));
    // The code is read only now, so a run that found nothing says so whatever
    // the edit holds; a code that is no number fails here, with the buffer filled.
    CargaPlaDocu(rtl::StrToInt(FrmNmVexla->EdtCodDocu->text()), buffer);
}

void TDtmNmVexla::ProcHorEx() {
    PClientDataSet& b = *CdsHorEx;
    CamposHorEx f;
    ProcesarAcumulados(
        b,
        [&] {
            f.CopiarEmpleado();
            f.bCodTnom->SetAsInteger(f.codTnom->AsInteger());
            // Only the contracts of group 1 carry their payroll class behind the group
            // name; a missing group counts as none.
            f.bNomTnom->SetAsString(!f.grupo->IsNull() && f.grupo->AsInteger() == 1
                                        ? gStNomGprot + QStringLiteral(" (") + f.nomTnomContrato->AsString() +
                                              QLatin1Char(')')
                                        : gStNomGprot);
            f.bRmtNive->SetAsInteger(f.rmtNive->AsInteger());
            // The level shown is the contract's, not the accrual's.
            f.bNomNive->SetAsString(f.nomNiveContrato->AsString());
            f.bCodConc->SetAsInteger(f.codConc->AsInteger());
            f.bNomConc->SetAsString(f.nomConc->AsString());
            f.CopiarMontos();
        },
        [&] { f.Ligar(b, *QryNmAcumu, *QryNmVexla); });
}

void TDtmNmVexla::ProcIndeComp() {
    PClientDataSet& b = *CdsIndeComp;
    Campos f;
    ProcesarAcumulados(
        b,
        [&] {
            f.CopiarEmpleado();
            f.CopiarMontos();
        },
        [&] { f.Ligar(b, *QryNmAcumu, *QryNmVexla); });
}
