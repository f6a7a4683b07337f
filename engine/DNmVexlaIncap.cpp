// Incapacity resolution: for every selected contract the sick leave that starts
// in the run's period, with the insurer that covers it and the employee's job
// and mailboxes; the list tags of the template turn the rows into the recitals
// and the table of the resolution.
#include <QLineEdit>

#include "DNmVexla.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

namespace {

const char* const kSinEmpleados = "No existen empleados que cumplan con la condición!!";
const char* const kValidando = "Validando Incapacidades...";
const char* const kInsertando = "Insertando Empleado...";

// Several incapacities of one contract may start in the period; the resolution
// cites the earliest (then the one registered first), whatever order the
// database would return them in.
const char* const kSqlIncapacidad =
    "SELECT I.COD_EMPL, I.NRO_CONT, I.COD_CONC, I.TIP_INCA, I.NUM_RESO, I.NUM_INPR, I.NUM_DIAS, I.NUM_DIAT, "
    "I.FEC_DESD, I.FEC_HAST, I.COD_ENTI, E.EEE_MAIL, E.BOX_MAIL, C.COD_CARG, C.COD_ARBO, C.IDE_ARBO, C.RMT_NIVE "
    "FROM NM_INCAP I "
    "INNER JOIN BI_EMPLE E ON E.COD_EMPR = I.COD_EMPR AND E.COD_EMPL = I.COD_EMPL "
    "INNER JOIN NM_CONTR C ON C.COD_EMPR = I.COD_EMPR AND C.COD_EMPL = I.COD_EMPL AND C.NRO_CONT = I.NRO_CONT "
    "WHERE I.COD_EMPR = :PCODEMPR AND I.COD_EMPL = :PCODEMPL AND I.NRO_CONT = :PNROCONT "
    "AND I.FEC_DESD BETWEEN :PFECINIC AND :PFECFINA "
    "ORDER BY I.FEC_DESD, I.NUM_INPR";

QString Utf8(const char* text) { return QString::fromUtf8(text); }

void Copiar(PDataSet& destino, const PDataSet& origen, const char* campo) {
    destino.FieldByName(QLatin1String(campo)).SetValue(origen.FieldByName(QLatin1String(campo)).Value());
}

} // namespace

void TDtmNmVexla::CrearDatosIncapacidad() {
    using T = PFieldType;
    QryNmIncap = NuevaConsulta(QStringLiteral("QryNmIncap"), QString::fromLatin1(kSqlIncapacidad));
    PClientDataSet& q = *QryNmIncap;
    q.AddField("COD_EMPL", T::Float);
    q.AddField("NRO_CONT", T::String, 12);
    q.AddField("COD_CONC", T::SmallInt);
    q.AddField("TIP_INCA", T::String, 3);
    q.AddField("NUM_RESO", T::String, 20);
    q.AddField("NUM_INPR", T::String, 20);
    q.AddField("NUM_DIAS", T::Float);
    q.AddField("NUM_DIAT", T::Float);
    q.AddField("FEC_DESD", T::DateTime);
    q.AddField("FEC_HAST", T::DateTime);
    q.AddField("COD_ENTI", T::SmallInt);
    q.AddField("EEE_MAIL", T::String, 250);
    q.AddField("BOX_MAIL", T::String, 250);
    q.AddField("COD_CARG", T::String, 6);
    q.AddField("COD_ARBO", T::SmallInt);
    q.AddField("IDE_ARBO", T::String, 2);
    q.AddField("RMT_NIVE", T::Integer);
}

void TDtmNmVexla::ProcResIncap() {
    PClientDataSet& b = *CdsNmIncap;
    // A former run's order would place the new rows; they are ordered at the end.
    b.SetIndexFieldNames(QString());
    b.EmptyDataSet();
    TFrmInfoP50& info = *FrmInfoP50;
    PClientDataSet& contratos = *QryNmVexla;
    PClientDataSet& q = *QryNmIncap;
    const int empresa = ApplicationTag();

    RecorrerContratos([&] {
        const double empleado = contratos.FieldByName(QStringLiteral("COD_EMPL")).AsFloat();
        q.Close();
        PParams& p = q.Params();
        p.ParamByName(QStringLiteral("PCODEMPR")).SetAsInteger(empresa);
        p.ParamByName(QStringLiteral("PCODEMPL")).SetAsFloat(empleado);
        p.ParamByName(QStringLiteral("PNROCONT")).SetAsString(contratos.FieldByName(QStringLiteral("NRO_CONT")).AsString());
        p.ParamByName(QStringLiteral("PFECINIC")).SetAsDateTime(gDtFecInic);
        p.ParamByName(QStringLiteral("PFECFINA")).SetAsDateTime(gDtFecFina);
        q.Open();
        q.First();
        // One incapacity per contract: the resolution cites the first of the period.
        if (q.IsEmpty())
            return;
        info.MensajeDelProceso(Utf8(kInsertando));
        QString grado, cargo;
        NombreGradoCargo(empresa, q.FieldByName(QStringLiteral("COD_CARG")).AsString(), grado, cargo);
        const QString entidad = NombreEntidad(empresa, q.FieldByName(QStringLiteral("COD_ENTI")).AsInteger(),
                                              q.FieldByName(QStringLiteral("TIP_INCA")).AsString());
        b.Insert();
        b.FieldByName(QStringLiteral("COD_EMPR")).SetAsInteger(empresa);
        b.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(contratos.FieldByName(QStringLiteral("NRO_CONT")).AsString());
        b.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(empleado);
        b.FieldByName(QStringLiteral("NOM_EMPL")).SetAsString(contratos.FieldByName(QStringLiteral("DtfNmbEmpl")).AsString());
        b.FieldByName(QStringLiteral("APE_EMPL")).SetAsString(contratos.FieldByName(QStringLiteral("DtfApeEmpl")).AsString());
        for (const char* campo : {"COD_CONC", "TIP_INCA", "NUM_RESO", "NUM_INPR", "NUM_DIAS", "FEC_DESD", "FEC_HAST",
                                  "COD_ENTI", "BOX_MAIL", "EEE_MAIL"})
            Copiar(b, q, campo);
        b.FieldByName(QStringLiteral("NOM_ENTI")).SetAsString(entidad);
        b.FieldByName(QStringLiteral("EMP_MAIL")).SetAsString(QString());
        Copiar(b, q, "COD_CARG");
        b.FieldByName(QStringLiteral("GRA_CARG")).SetAsString(grado);
        b.FieldByName(QStringLiteral("NOM_CARG")).SetAsString(cargo);
        for (const char* campo : {"COD_ARBO", "IDE_ARBO", "RMT_NIVE"})
            Copiar(b, q, campo);
        b.Post();
    }, kValidando);

    // The list tags and the report read the employees by identification.
    b.SetIndexFieldNames(QStringLiteral("COD_EMPL"));
    if (b.IsEmpty())
        throw rtl::Exception(Utf8(kSinEmpleados));
    CargaPlaDocu(rtl::StrToInt(FrmNmVexla->EdtCodDocu->text()), b);
}
