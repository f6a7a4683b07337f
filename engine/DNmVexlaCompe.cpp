// Compensatory-time resolution: one numbered article per pending request of
// the selected contracts, each with its own two texts from the template, then
// the four closing articles every such resolution ends with.
#include <QLineEdit>
#include <cmath>

#include "DNmVexla.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

namespace {

const char* const kSinEmpleados = "No existen empleados que cumplan con la condición!!";
const char* const kInsertando = "Insertando Empleado...";

// Pending requests (state 'P') to be enjoyed as time ('T'), first step of
// their request, whose worked period lies inside the run's, of employees who
// hold a position of the permanent plan.
const char* const kSqlNmCompe =
    "SELECT DISTINCT AP.COD_EMPL, AP.NRO_CONT, CO.COD_ESCA, ES.NOM_ESCA, TI.COD_TIPO, TI.NOM_TIPO, "
    "AP.DIA_APLA, AP.OBS_ERVA, CT.FEC_INIC, CT.FEC_FINA, AP.SEC_EMPL, AP.SEC_APLA, "
    "CO.COD_CARG, CA.NOM_CARG, CA.GRA_CARG, CO.COD_ARBO, CO.IDE_ARBO, CO.RMT_NIVE "
    "FROM NM_APLDE AP, NM_CTPRE CT, NM_CONTR CO, NM_ESCAR ES, BI_CARGO CA, AC_PLANT PL, AC_TIPLA TI "
    "WHERE CT.COD_EMPR = AP.COD_EMPR AND CT.COD_EMPL = AP.COD_EMPL AND CT.NRO_CONT = AP.NRO_CONT "
    "AND CT.FEC_PAGO = AP.FEC_PROC "
    "AND CO.COD_EMPR = AP.COD_EMPR AND CO.COD_EMPL = AP.COD_EMPL AND CO.NRO_CONT = AP.NRO_CONT "
    "AND ES.COD_EMPR = CO.COD_EMPR AND ES.COD_ESCA = CO.COD_ESCA "
    "AND CA.COD_EMPR = CO.COD_EMPR AND CA.COD_CARG = CO.COD_CARG "
    "AND PL.COD_EMPR = AP.COD_EMPR AND PL.COD_EMPL = AP.COD_EMPL "
    "AND TI.COD_EMPR = PL.COD_EMPR AND TI.COD_TIPO = PL.COD_TIPO "
    "AND TI.TIP_PLAN = 'P' "
    "AND AP.COD_EMPR = :P_COD_EMPR AND AP.COD_EMPL = :P_COD_EMPL AND AP.NRO_CONT = :P_NRO_CONT "
    "AND AP.SEC_APLA = 1 AND AP.EST_PRVA = 'P' AND AP.TIP_DISF = 'T' "
    "AND CT.FEC_INIC >= :P_FEC_INIC AND CT.FEC_FINA <= :P_FEC_FINA";

// Each closing article is one justified paragraph of its own.
const char* const kRtfCierre =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\viewkind4\\uc1\\pard\\qj\\lang9226\\fs24 ";
const char* const kFinCierre = "\\par }";
const char* const kCierreDisfrute =
    "El disfrute del tiempo compensatorio que se concede en la presente resolución deberá solicitarse ante "
    "la Subdirección de Gestión Humana, con el visto bueno del jefe inmediato.";
const char* const kCierreComunicar =
    "Comunicar de la presente resolución a los Funcionarios relacionados en los artículos del 1 al %1 de la misma.";
const char* const kCierreCopias =
    "Enviar copia de la presente resolución a la Oficina de Historias Laborales y copia simple al Grupo de "
    "Nómina de la Subdirección de Gestión Humana.";
const char* const kCierreVigencia = "La presente resolución rige a partir de la fecha de su expedición.";

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Hours worked as the request's observation states them: what follows its
// first colon, as a whole number; anything else counts as none.
int HorasLaboradas(const QString& observacion) {
    const qsizetype dosPuntos = observacion.indexOf(QLatin1Char(':'));
    int horas = 0;
    return rtl::TryStrToInt(dosPuntos >= 0 ? observacion.mid(dosPuntos + 1) : observacion, horas) ? horas : 0;
}

} // namespace

void TDtmNmVexla::CrearDatosResoluciones() {
    using T = PFieldType;
    auto nuevo = [this](const char* name) { return new PClientDataSet(QString::fromLatin1(name), this); };

    QryNmCompe = NuevaConsulta("QryNmCompe", QString::fromLatin1(kSqlNmCompe));

    CdsCompe = nuevo("CdsCompe");
    CdsCompe->AddField("NRO_ARTI", T::Integer);
    CdsCompe->AddField("COD_EMPL", T::Float);
    CdsCompe->AddField("NOM_EMPL", T::String, 25);
    CdsCompe->AddField("APE_EMPL", T::String, 40);
    CdsCompe->AddField("NRO_CONT", T::String, 12);
    CdsCompe->AddField("COD_CARG", T::String, 6);
    CdsCompe->AddField("NOM_CARG", T::String, 40);
    CdsCompe->AddField("GRA_CARG", T::String, 4);
    CdsCompe->AddField("COD_ESCA", T::String, 6);
    CdsCompe->AddField("NOM_ESCA", T::String, 40);
    CdsCompe->AddField("COD_TIPO", T::String, 6);
    CdsCompe->AddField("NOM_TIPO", T::String, 50);
    CdsCompe->AddField("HOR_LABO", T::Integer);
    CdsCompe->AddField("DIA_COMP", T::Integer);
    CdsCompe->AddField("ARB_DEPE", T::String, 720);
    CdsCompe->AddField("FEC_INIC", T::DateTime);
    CdsCompe->AddField("FEC_FINA", T::DateTime);
    CdsCompe->AddField("SEC_EMPL", T::SmallInt);
    CdsCompe->AddField("SEC_APLA", T::SmallInt);
    CdsCompe->AddField("TEX_DOC1", T::Memo);
    CdsCompe->AddField("TEX_DOC2", T::Memo);
    CdsCompe->CreateDataSet();

    CrearDatosVacaciones();
    CrearDatosAplva();
}

void TDtmNmVexla::ProcCompe() {
    const int codigoDocumento = rtl::StrToInt(FrmNmVexla->EdtCodDocu->text());
    PClientDataSet& b = *CdsCompe;
    b.EmptyDataSet();
    int articulo = 1;

    // A missing template stops the run before any employee is read; the row
    // it makes sees the empty buffer and is not the one printed.
    CargaPlaDocu(codigoDocumento, b);
    const PDataSet& plantilla = *QryNmPacad;
    const QString cuerpo = plantilla.FieldByName(QStringLiteral("TEX_REPO")).AsString();
    const QString cuerpo2 = plantilla.FieldByName(QStringLiteral("TEX_REP2")).AsString();

    TFrmInfoP50& info = *FrmInfoP50;
    RecorrerContratos([&] {
        const PClientDataSet& contrato = *QryNmVexla;
        PClientDataSet& q = *QryNmCompe;
        q.Close();
        const PParams& p = q.Params();
        p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(contrato.FieldByName(QStringLiteral("COD_EMPR")).AsInteger());
        p.ParamByName(QStringLiteral("P_COD_EMPL")).SetAsFloat(contrato.FieldByName(QStringLiteral("COD_EMPL")).AsFloat());
        p.ParamByName(QStringLiteral("P_NRO_CONT")).SetAsString(contrato.FieldByName(QStringLiteral("NRO_CONT")).AsString());
        p.ParamByName(QStringLiteral("P_FEC_INIC")).SetAsDateTime(gDtFecInic);
        p.ParamByName(QStringLiteral("P_FEC_FINA")).SetAsDateTime(gDtFecFina);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            info.MensajeDelProceso(QString::fromLatin1(kInsertando));
            b.Insert();
            auto campo = [&](const char* nombre) -> PField& { return b.FieldByName(QString::fromLatin1(nombre)); };
            auto fila = [&](const char* nombre) -> const PField& { return q.FieldByName(QString::fromLatin1(nombre)); };
            auto delContrato = [&](const char* nombre) { return contrato.FieldByName(QString::fromLatin1(nombre)).AsString(); };
            campo("NRO_ARTI").SetAsInteger(articulo);
            campo("COD_EMPL").SetAsFloat(fila("COD_EMPL").AsFloat());
            campo("NOM_EMPL").SetAsString(delContrato("DtfNmbEmpl"));
            campo("APE_EMPL").SetAsString(delContrato("DtfApeEmpl"));
            campo("NRO_CONT").SetAsString(fila("NRO_CONT").AsString());
            // The job as the contract holds it, not as the request's join found it.
            campo("COD_CARG").SetAsString(delContrato("COD_CARG"));
            campo("NOM_CARG").SetAsString(delContrato("DtfNmbCarg"));
            campo("GRA_CARG").SetAsString(delContrato("DtfGraCarg"));
            campo("COD_ESCA").SetAsString(fila("COD_ESCA").AsString());
            campo("NOM_ESCA").SetAsString(fila("NOM_ESCA").AsString());
            campo("COD_TIPO").SetAsString(QString::number(fila("COD_TIPO").AsInteger()));
            campo("NOM_TIPO").SetAsString(fila("NOM_TIPO").AsString());
            campo("HOR_LABO").SetAsInteger(HorasLaboradas(fila("OBS_ERVA").AsString()));
            // Halves go to the even number, as every rounding of the suite does.
            campo("DIA_COMP").SetAsInteger(static_cast<int>(std::nearbyint(fila("DIA_APLA").AsFloat())));
            campo("ARB_DEPE").SetAsString(UbicacionNivel(delContrato("COD_EMPR"), delContrato("COD_ARBO"),
                                                         delContrato("IDE_ARBO"),
                                                         contrato.FieldByName(QStringLiteral("RMT_NIVE")).AsInteger()));
            campo("FEC_INIC").SetValue(fila("FEC_INIC").Value());
            campo("FEC_FINA").SetValue(fila("FEC_FINA").Value());
            campo("SEC_EMPL").SetAsInteger(fila("SEC_EMPL").AsInteger());
            campo("SEC_APLA").SetAsInteger(fila("SEC_APLA").AsInteger());
            // Filled while the new article is current, so that the buffer tags
            // show this article and the job tags this contract.
            campo("TEX_DOC1").SetAsString(ReemplazaTags(cuerpo, b, false));
            campo("TEX_DOC2").SetAsString(ReemplazaTags(cuerpo2, b, false));
            b.Post();
            ++articulo;
        }
    });

    if (b.IsEmpty())
        throw rtl::Exception(Utf8(kSinEmpleados));

    const int ultimoEmpleado = articulo - 1;
    for (const QString& frase : {Utf8(kCierreDisfrute), Utf8(kCierreComunicar).arg(ultimoEmpleado),
                                 Utf8(kCierreCopias), Utf8(kCierreVigencia)}) {
        b.Insert();
        b.FieldByName(QStringLiteral("NRO_ARTI")).SetAsInteger(articulo++);
        b.FieldByName(QStringLiteral("TEX_DOC2")).SetAsString(QString::fromLatin1(kRtfCierre) + frase +
                                                              QString::fromLatin1(kFinCierre));
        b.Post();
    }
    b.SetIndexFieldNames(QStringLiteral("NRO_ARTI"));

    // The document printed: filled against the finished buffer.
    CargaPlaDocu(codigoDocumento, b);
}
