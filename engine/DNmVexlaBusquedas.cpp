// The engine's small questions about a person, a job, a node of the
// organisation, an entity or a place. Each is one query through the
// application server (the catalogues' from the walk's memory while one runs)
// and answers the empty text when nothing matches; only the server's own
// failures reach the caller.
#include <QSet>

#include "DNmVexla.h"
#include "Reabrir.h"
#include "parareport/Upararep.h"
#include "rtl/sysutils.h"

namespace {

const char* const kSqlSexo = "SELECT SEX_EMPL FROM BI_EMPLE WHERE COD_EMPR = :PCODEMPR AND COD_EMPL = :PCODEMPL";
const char* const kSqlCargoPlanta = "SELECT COD_CARG FROM AC_PLANT WHERE COD_EMPR = :PCODEMPR AND COD_EMPL = :PCODEMPL";
const char* const kSqlEntidad =
    "SELECT NOM_ENTI FROM NM_ENTID WHERE COD_EMPR = :PCODEMPR AND COD_ENTI = :PCODENTI "
    "AND COD_SUCU = :PCODSUCU AND TIP_ENTI = :PTIPENTI";

// The parent links come from the database: a walk that meets a node twice, or
// goes deeper than any real tree, ends where it is (the text then ends in " - ").
constexpr int kProfundidadMaxima = 64;

QString Latin(const char* text) { return QString::fromLatin1(text); }

// An ad-hoc statement on the company and the employee.
bool ConsultarEmpleado(PClientDataSet& consulta, const char* sql, int empresa, double empleado) {
    consulta.Close();
    consulta.SetCommandText(Latin(sql));
    return Reabrir(consulta, [&](PParams& p) {
        p.ParamByName("PCODEMPR").SetAsInteger(empresa);
        p.ParamByName("PCODEMPL").SetAsFloat(empleado);
    });
}

} // namespace

QString TDtmNmVexla::NombreEmpleado(int pSmCodEmpr, const QString& pStTipo, double pFlCodEmpl) {
    if (!Reabrir(*QryBiEmple, [&](PParams& p) {
            p.ParamByName("P_COD_EMPR").SetAsSmallInt(pSmCodEmpr);
            p.ParamByName("P_COD_EMPL").SetAsFloat(pFlCodEmpl);
        }))
        return QString();
    const QString nombres = QryBiEmple->FieldByName("NOM_EMPL").AsString();
    const QString apellidos = QryBiEmple->FieldByName("APE_EMPL").AsString();
    if (pStTipo == QLatin1String("N"))
        return nombres;
    if (pStTipo == QLatin1String("A"))
        return apellidos;
    if (pStTipo == QLatin1String("C"))
        return nombres + QLatin1Char(' ') + apellidos;
    return QString();
}

QString TDtmNmVexla::NombreConcepto(int pSmCodEmpr, int pSmCodConc) {
    if (!Reabrir(*QryNmConce, [&](PParams& p) {
            p.ParamByName("P_COD_EMPR").SetAsSmallInt(pSmCodEmpr);
            p.ParamByName("P_COD_CONC").SetAsSmallInt(pSmCodConc);
        }))
        return QString();
    return QryNmConce->FieldByName("NOM_CONC").AsString();
}

QString TDtmNmVexla::NombreNivel(int pInRmtNive) {
    if (!Reabrir(*QryNivel, [&](PParams& p) {
            p.ParamByName("P_COD_EMPR").SetAsSmallInt(ApplicationTag());
            p.ParamByName("P_RMT_NIVE").SetAsInteger(pInRmtNive);
        }))
        return QString();
    return QryNivel->FieldByName("NOM_NIVE").AsString();
}

QString TDtmNmVexla::UbicacionNivel(const QString& pStCodEmpr, const QString& pStCodArbo,
                                    const QString& pStIdeArbo, int pInRmtNive) {
    if (pStCodEmpr.isEmpty() || pStCodArbo.isEmpty() || pStIdeArbo.isEmpty())
        return QString();
    // The whole tree once; the walk up from the node is made in memory.
    Reabrir(*QryGnNivel, [&](PParams& p) {
        p.ParamByName("P_COD_EMPR").SetAsSmallInt(rtl::StrToInt(pStCodEmpr));
        p.ParamByName("P_COD_ARBO").SetAsSmallInt(rtl::StrToInt(pStCodArbo));
        p.ParamByName("P_IDE_ARBO").SetAsString(pStIdeArbo);
    }, Catalogo(*QryGnNivel));
    gStNomUbic.clear();
    ArmarUbicacion(pInRmtNive, QString());
    return gStNomUbic;
}

void TDtmNmVexla::ArmarUbicacion(int pInRmtNive, const QString& pStIdeNive) {
    PClientDataSet& arbol = *QryGnNivel;
    QSet<int> vistos;
    int nodo = pInRmtNive;
    QString identificador = pStIdeNive;
    for (int profundidad = 0; profundidad < kProfundidadMaxima && !vistos.contains(nodo); ++profundidad) {
        vistos.insert(nodo);
        // The first row of the node; below the first step, the one of the level
        // identifier its child carries.
        bool hallado = false;
        for (arbol.First(); !arbol.Eof(); arbol.Next()) {
            if (arbol.FieldByName("RMT_ANIV").AsInteger() == nodo &&
                (identificador.isEmpty() || arbol.FieldByName("IDE_NIVE").AsString() == identificador)) {
                hallado = true;
                break;
            }
        }
        if (!hallado || arbol.FieldByName("NUM_NIVE").IsNull())
            return;
        gStNomUbic += arbol.FieldByName("NOM_NIVE").AsString();
        const PField& padre = arbol.FieldByName("RMT_ANTE");
        if (padre.IsNull() || padre.AsInteger() == 0)
            return;
        gStNomUbic += QLatin1String(" - ");
        nodo = padre.AsInteger();
        identificador = arbol.FieldByName("IDE_NIVE").AsString();
    }
}

QString TDtmNmVexla::SexoEmpleado(int pSmCodEmpr, double pFlCodEmpl) {
    if (!ConsultarEmpleado(*CdsTemporal, kSqlSexo, pSmCodEmpr, pFlCodEmpl))
        return QString();
    return CdsTemporal->FieldByName("SEX_EMPL").AsString();
}

void TDtmNmVexla::CargoTitular(int pCodEmpr, double pCodEmpl, QString& pCodCarg, QString& pNomCarg,
                               QString& pStGracarg) {
    // With several staff-plan rows the first the server gives counts.
    if (ConsultarEmpleado(*CdsTemporal, kSqlCargoPlanta, pCodEmpr, pCodEmpl))
        pCodCarg = CdsTemporal->FieldByName("COD_CARG").AsString();
    NombreCargo(pCodCarg, pNomCarg, pStGracarg);
}

void TDtmNmVexla::NombreCargo(const QString& pStCodCarg, QString& pStNomCarg, QString& pStGraCarg) {
    NombreGradoCargo(ApplicationTag(), pStCodCarg, pStGraCarg, pStNomCarg);
}

void TDtmNmVexla::NombreGradoCargo(int pInCodEmpr, const QString& pStCodCarg, QString& pStGraCarg,
                                   QString& pStNomCarg) {
    pStGraCarg.clear();
    pStNomCarg.clear();
    if (!Reabrir(*QryBiCargo, [&](PParams& p) {
            p.ParamByName("P_COD_EMPR").SetAsSmallInt(pInCodEmpr);
            p.ParamByName("P_COD_CARG").SetAsString(pStCodCarg);
        }, Catalogo(*QryBiCargo)))
        return;
    pStNomCarg = QryBiCargo->FieldByName("NOM_CARG").AsString();
    pStGraCarg = QryBiCargo->FieldByName("GRA_CARG").AsString();
}

QString TDtmNmVexla::NombreEntidad(int pInCodEmpr, int pInCodEnti, const QString& pStTipInca) {
    // Work accidents are covered by the occupational-risk insurer, anything
    // else by the health insurer; the main branch (0) names the entity.
    const QString tipo = pStTipInca == QLatin1String("ATR") ? QStringLiteral("ARP") : QStringLiteral("EPS");
    QryTemporal->Close();
    QryTemporal->SetCommandText(Latin(kSqlEntidad));
    if (!Reabrir(*QryTemporal, [&](PParams& p) {
            p.ParamByName("PCODEMPR").SetAsInteger(pInCodEmpr);
            p.ParamByName("PCODENTI").SetAsInteger(pInCodEnti);
            p.ParamByName("PCODSUCU").SetAsInteger(0);
            p.ParamByName("PTIPENTI").SetAsString(tipo);
        }, Catalogo(*QryTemporal)))
        return QString();
    return QryTemporal->FieldByName("NOM_ENTI").AsString();
}

QString TDtmNmVexla::NombreMunicipio(int pSmCodPais, int pSmCodDpto, int pSmCodMpio) {
    // Municipality 0 is the department's own row.
    if (!Reabrir(*QryGnDivip, [&](PParams& p) {
            p.ParamByName("P_COD_PAIS").SetAsSmallInt(pSmCodPais);
            p.ParamByName("P_COD_DPTO").SetAsSmallInt(pSmCodDpto);
            p.ParamByName("P_COD_MPIO").SetAsSmallInt(pSmCodMpio);
        }))
        return QString();
    return QryGnDivip->FieldByName("NOM_MPIO").AsString();
}
