#pragma once
// A stand-in application server for unit tests: it keeps every call it gets and
// answers what the test scripted.
#include <QString>
#include <QVector>
#include "appserver/appserver.h"

namespace appsrv {

struct RecordedCall {
    QString method;            // "Fetch", "EjecutarSQL", "BuscarFechaServidor", "Generic", "DiviPol",
                               // "BuscarPathProgramaArreglo"
    QString provider;          // Fetch
    QString text;              // Fetch: command text; EjecutarSQL: statement[0]
    QVector<PParamValue> params; // Fetch
    rtl::VariantArray args;    // EjecutarSQL: the values after the text; Generic and DiviPol: the request;
                               // BuscarPathProgramaArreglo: programs, user, user type, user code
};

class RecordingServer : public IAppServer {
public:
    // Fetch answers: the first scripted answer whose provider matches (letter case
    // ignored) and whose fragment is empty or occurs in the command text; a longer
    // fragment wins. Answers with the same provider and fragment are given in
    // order, the last one again and again. Unscripted: an empty result set.
    void ScriptFetch(const QString& provider, const PResultSet& result, const QString& textFragment = {});
    // That fetch throws rtl::EDatabaseError(message).
    void ScriptFetchError(const QString& provider, const QString& message, const QString& textFragment = {});

    // Answers of the methods, in order, the last one repeated. Unscripted:
    // EjecutarSQL 0, Generic 0 with the reply untouched, DiviPol 0 with an empty
    // reply, BuscarPathProgramaArreglo an empty text, BuscarFechaServidor the
    // moment set by SetFechaServidor (empty until then).
    void ScriptEjecutarSQL(int code, const QString& error = {});
    void ScriptGeneric(int code, const rtl::Variant& reply);
    void ScriptDiviPol(int code, const rtl::VariantArray& reply, const QString& error = {});
    void ScriptPaths(const QString& commaSeparatedPaths);
    void SetFechaServidor(const rtl::Variant& moment) { m_fecha = moment; }

    const QVector<RecordedCall>& Calls() const { return m_calls; }
    QVector<RecordedCall> CallsTo(const QString& method) const;
    void ClearCalls() { m_calls.clear(); }

    PResultSet Fetch(const QString& providerName, const QString& commandText,
                     const QVector<PParamValue>& params) override;
    int EjecutarSQL(const rtl::VariantArray& statement, const rtl::VariantArray& extra, QString& error) override;
    rtl::Variant BuscarFechaServidor() override;
    int Generic(rtl::VariantArray& request, rtl::Variant& reply) override;
    int DiviPol(const rtl::VariantArray& request, rtl::VariantArray& reply, QString& error) override;
    void BuscarPathProgramaArreglo(rtl::VariantArray& programs, const QString& user, QString& userType,
                                   QString& userCode, rtl::Variant& reply) override;

private:
    struct FetchAnswer {
        QString provider;
        QString fragment;
        PResultSet result;
        QString error;
        bool fails = false;
    };
    struct CodeAnswer {
        int code = 0;
        QString error;
        rtl::Variant reply;
        rtl::VariantArray replyArray;
    };
    static CodeAnswer Next(QVector<CodeAnswer>& queue);

    QVector<RecordedCall> m_calls;
    QVector<FetchAnswer> m_fetch;
    QVector<CodeAnswer> m_ejecutar, m_generic, m_divipol, m_paths;
    rtl::Variant m_fecha;
};

} // namespace appsrv
