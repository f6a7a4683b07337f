// The write-back of a resolution number: one update statement per source row,
// run by the application server with every value bound.
#include "DNmVexla.h"
#include "appserver/PDCOMConnection.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"

namespace {

const char* const kErrorActualizando = "Error Actualizando Resolucion :";

// The audit columns every write of the module leaves: who, when (the server's
// clock, not the workstation's) and that the row was modified.
QList<TDtmNmVexla::ValorColumna> CamposAuditoria(const rtl::Variant& horaServidor) {
    return {{QStringLiteral("ACT_USUA"), gStCodiUsua},
            {QStringLiteral("ACT_HORA"), horaServidor},
            {QStringLiteral("ACT_ESTA"), QStringLiteral("M")}};
}

} // namespace

void TDtmNmVexla::UpdateReso(const QString& pStTabla, const QList<ValorColumna>& pValores,
                             const QList<ValorColumna>& pLlaves, const QString& pStCampoNumero) {
    // Without the workspace's connection the write-back fails as any server call does.
    const PDCOMConnection sinConexion;
    appsrv::IAppServer& servidor = (m_servidor ? *m_servidor : sinConexion).AppServer();
    QList<ValorColumna> asignados = pValores;
    asignados += CamposAuditoria(servidor.BuscarFechaServidor());

    // The values follow their parameters in the order these stand in the text.
    QString sql = QStringLiteral("UPDATE ") + pStTabla + QStringLiteral(" SET ");
    rtl::VariantArray sentencia{QString()};
    for (qsizetype i = 0; i < asignados.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(", ");
        sql += asignados[i].columna + QStringLiteral(" = :P_") + asignados[i].columna;
        sentencia.append(asignados[i].valor);
    }
    sql += QStringLiteral(" WHERE ");
    for (const ValorColumna& llave : pLlaves) {
        // A key column may also be set (its parameter then needs its own name).
        sql += llave.columna + QStringLiteral(" = :W_") + llave.columna + QStringLiteral(" AND ");
        sentencia.append(llave.valor);
    }
    // A number once written is never overwritten.
    sql += pStCampoNumero + QStringLiteral(" IS NULL");
    sentencia[0] = sql;

    QString error;
    if (servidor.EjecutarSQL(sentencia, rtl::VariantArray(), error) == 1)
        throw rtl::Exception(QString::fromLatin1(kErrorActualizando) + error);
}
