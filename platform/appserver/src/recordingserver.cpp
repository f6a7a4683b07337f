/*
 * Answers server calls from scripted queues and logs them, so a caller can run without a database
 * and be checked afterwards. The Script methods fill one queue per kind of call, and must run
 * before the call they are meant to answer. A call first appends its arguments to the shared log,
 * then takes its answer, so a call that ends in an exception is logged too. When several answers
 * fit, they are given in script order and the last one keeps repeating. CallsTo reads the log back
 * by exact method name.
 */
#include "appserver/recordingserver.h"

#include "rtl/exceptions.h"

namespace appsrv {

void RecordingServer::ScriptFetch(const QString& provider, const PResultSet& result, const QString& textFragment)
{
    m_fetch.append({provider, textFragment, result, QString(), false});
}

void RecordingServer::ScriptFetchError(const QString& provider, const QString& message, const QString& textFragment)
{
    m_fetch.append({provider, textFragment, PResultSet(), message, true});
}

void RecordingServer::ScriptEjecutarSQL(int code, const QString& error) { m_ejecutar.append({code, error, {}, {}}); }

void RecordingServer::ScriptGeneric(int code, const rtl::Variant& reply) { m_generic.append({code, {}, reply, {}}); }

void RecordingServer::ScriptDiviPol(int code, const rtl::VariantArray& reply, const QString& error)
{
    m_divipol.append({code, error, {}, reply});
}

void RecordingServer::ScriptPaths(const QString& commaSeparatedPaths)
{
    m_paths.append({0, {}, commaSeparatedPaths, {}});
}

QVector<RecordedCall> RecordingServer::CallsTo(const QString& method) const
{
    QVector<RecordedCall> out;
    for (const RecordedCall& c : m_calls)
        if (c.method == method)
            out << c;
    return out;
}

// Takes the front answer but leaves the last one in place: with codes 1 and 2 scripted, three
// calls get 1, 2, 2. An empty queue gives a default-constructed answer.
RecordingServer::CodeAnswer RecordingServer::Next(QVector<CodeAnswer>& queue)
{
    if (queue.isEmpty())
        return {};
    return queue.size() > 1 ? queue.takeFirst() : queue.first();
}

PResultSet RecordingServer::Fetch(const QString& providerName, const QString& commandText,
                                  const QVector<PParamValue>& params)
{
    m_calls.append({QStringLiteral("Fetch"), providerName, commandText, params, {}});
    int best = -1;
    // The longest matching fragment wins, and on equal lengths the earliest scripted. An answer
    // without a fragment matches any text of its provider, so it serves as the fallback.
    for (int i = 0; i < m_fetch.size(); ++i) {
        const FetchAnswer& a = m_fetch[i];
        if (a.provider.compare(providerName, Qt::CaseInsensitive) != 0)
            continue;
        if (!a.fragment.isEmpty() && !commandText.contains(a.fragment, Qt::CaseInsensitive))
            continue;
        if (best < 0 || a.fragment.size() > m_fetch[best].fragment.size())
            best = i;
    }
    if (best < 0)
        return {};
    // A copy, because the removal below would leave a reference dangling.
    const FetchAnswer answer = m_fetch[best];
    // Consumed unless it is the last of its kind.
    for (int i = best + 1; i < m_fetch.size(); ++i) {
        if (m_fetch[i].provider.compare(answer.provider, Qt::CaseInsensitive) == 0 && m_fetch[i].fragment == answer.fragment) {
            m_fetch.removeAt(best);
            break;
        }
    }
    // Thrown after the removal, so a scripted failure is used up like a result and the next call
    // can succeed.
    if (answer.fails)
        throw rtl::EDatabaseError(answer.error);
    return answer.result;
}

int RecordingServer::EjecutarSQL(const rtl::VariantArray& statement, const rtl::VariantArray& /*extra*/, QString& error)
{
    // The first element is logged as the command text and the remaining ones as arguments.
    m_calls.append({QStringLiteral("EjecutarSQL"), {}, statement.isEmpty() ? QString() : rtl::VarToStr(statement[0]),
                    {}, statement.mid(1)});
    const CodeAnswer a = Next(m_ejecutar);
    error = a.error;
    return a.code;
}

rtl::Variant RecordingServer::BuscarFechaServidor()
{
    m_calls.append({QStringLiteral("BuscarFechaServidor"), {}, {}, {}, {}});
    return m_fecha;
}

int RecordingServer::Generic(rtl::VariantArray& request, rtl::Variant& reply)
{
    m_calls.append({QStringLiteral("Generic"), {}, request.isEmpty() ? QString() : rtl::VarToStr(request[0]), {}, request});
    // Unlike the other calls, an unscripted one leaves the caller's reply untouched.
    if (m_generic.isEmpty())
        return 0;
    const CodeAnswer a = Next(m_generic);
    reply = a.reply;
    return a.code;
}

int RecordingServer::DiviPol(const rtl::VariantArray& request, rtl::VariantArray& reply, QString& error)
{
    m_calls.append({QStringLiteral("DiviPol"), {}, {}, {}, request});
    const CodeAnswer a = Next(m_divipol);
    reply = a.replyArray;
    error = a.error;
    return a.code;
}

void RecordingServer::BuscarPathProgramaArreglo(rtl::VariantArray& programs, const QString& user, QString& userType,
                                                QString& userCode, rtl::Variant& reply)
{
    m_calls.append({QStringLiteral("BuscarPathProgramaArreglo"), {}, programs.isEmpty() ? QString() : rtl::VarToStr(programs[0]),
                    {}, {programs.isEmpty() ? rtl::Variant() : programs[0], user, userType, userCode}});
    const CodeAnswer a = Next(m_paths);
    // The paths travel as one comma-separated text inside a one-element array; unscripted, that
    // element is an empty text. The user type and code are logged but not changed.
    reply = rtl::VariantArray{a.reply.isValid() ? a.reply.toString() : QString()};
}

} // namespace appsrv
