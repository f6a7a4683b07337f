/*
 * Runs statements on a PostgreSQL session through libpq and turns results into typed rows. Run
 * executes at once and can keep a prepared statement per SQL text; SendAhead puts a kept one into
 * the pipeline and records it in m_ahead, where TakeAhead finds it later. The server answers in
 * the order sent, so results are read front to back, and m_unread counts those still owed. Run and
 * Command call Drain first, because libpq refuses its synchronous calls in pipeline mode.
 * ReadPgResult passes each non-null cell through RawValue and ConvertValue.
 */
#include "postgres.h"
#include "db/binder.h"
#include "db/dialect.h"
#include "resultreader.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <cmath>
#include <cstring>
#include <libpq-fe.h>

namespace db::detail {

void PgResultFree::operator()(pg_result* r) const { PQclear(r); }

namespace {

// The values as texts (byte arrays as bytes), with the arrays libpq reads them from.
struct PgValues {
    // Owns the memory that pointers refers to. It gets its full size before the first pointer is
    // taken and must not be resized afterwards; the object has to live until the libpq call that
    // uses it has returned.
    std::vector<QByteArray> bytes;
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    std::vector<int> formats;

    explicit PgValues(const QVector<QVariant>& values)
    {
        const auto n = static_cast<size_t>(values.size());
        bytes.resize(n);
        pointers.assign(n, nullptr);
        lengths.assign(n, 0);
        formats.assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const QVariant& v = values[static_cast<qsizetype>(i)];
            // The pointer stays null, which libpq sends as SQL NULL. An empty text differs: its
            // pointer is set and its length is 0.
            if (v.isNull())
                continue;
            QByteArray& b = bytes[i];
            switch (v.typeId()) {
            case QMetaType::Bool:
                b = v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                b = QByteArray::number(v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float: {
                const double d = v.toDouble();
                // The spellings PostgreSQL reads for the special values. Other numbers get the
                // shortest text that reads back as the same double, so 0.1 travels as 0.1 and
                // loses no digits.
                b = std::isnan(d)   ? QByteArrayLiteral("NaN")
                    : std::isinf(d) ? (d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity"))
                                    : QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
                break;
            }
            case QMetaType::QByteArray:
                b = v.toByteArray();
                formats[i] = 1; // as bytes, without escaping
                break;
            default:
                b = v.toString().toUtf8();
                // A text value travels up to its first NUL: the rest would be lost unseen.
                if (b.contains('\0'))
                    throw EDbError(DbErrorKind::Other,
                                   QStringLiteral("Un texto contiene el carácter nulo, que la base de datos no guarda"));
                break;
            }
            pointers[i] = b.constData();
            lengths[i] = static_cast<int>(b.size());
        }
    }
};

bool Succeeded(const pg_result* r) { return PgSucceeded(r); }

// The same value: of the same type, and equal.
bool SameValues(const QVector<QVariant>& a, const QVector<QVariant>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QVariant& x = a[i];
        const QVariant& y = b[i];
        // The types are compared first because QVariant finds an int 1 equal to a 64-bit 1. Two
        // nulls of one type count as the same value.
        if (x.typeId() != y.typeId() || x.isNull() != y.isNull() || (!x.isNull() && x != y))
            return false;
    }
    return true;
}

// Values longer than this are not sent ahead: with at most kAheadMax such
// statements, what waits unread in the sockets stays well below what they
// hold, so that sending never waits on a server that waits for its results to
// be read.
constexpr qsizetype kAheadBytes = 512;

// PostgreSQL's type identifiers (pg_type oids) of the columns.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kMoney = 790, kDate = 1082, kTime = 1083, kTimestamp = 1114,
              kTimestamptz = 1184, kTimetz = 1266, kNumeric = 1700;

// Reads one cell that is not null, in the text format every statement here asks for with its last
// argument 0. The result is a plain value by the column's oid; ConvertValue then gives it the form
// of the column's field type.
QVariant RawValue(const char* text, int length, Oid type)
{
    switch (type) {
    case kBool:
        return text[0] == 't';
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        // fromRawData only wraps the text without copying it, which holds because the result
        // outlives the conversion.
        return QByteArray::fromRawData(text, length).toLongLong();
    case kFloat4:
    case kFloat8:
    case kNumeric:
    case kMoney: {
        bool ok = false;
        // A money text with a currency sign, such as $12.50, does not parse, matches none of the
        // special names below and comes back as text.
        const double d = QByteArray::fromRawData(text, length).toDouble(&ok);
        if (ok)
            return d;
        if (qstricmp(text, "NaN") == 0)
            return qQNaN();
        if (qstricmp(text, "Infinity") == 0)
            return qInf();
        if (qstricmp(text, "-Infinity") == 0)
            return -qInf();
        return QString::fromUtf8(text, length);
    }
    case kDate:
        return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case kTime:
    case kTimetz:
        // Eight characters are HH:MM:SS, so fractions and zone are dropped: 14:30:05.25+02 gives
        // 14:30:05.
        return QTime::fromString(QString::fromLatin1(text, qMin(length, 8)), Qt::ISODate);
    case kTimestamp:
        return ParseStoredDate(QString::fromLatin1(text, length));
    case kTimestamptz: {
        QString iso = QString::fromLatin1(text, length);
        // Brings the server's text to the ISO form Qt reads: "2024-05-01 10:00:00+02" becomes
        // "2024-05-01T10:00:00+02:00". An offset with minutes, such as +05:30, has a colon in the
        // tested place and stays as it is.
        iso.replace(10, 1, QLatin1Char('T'));
        if (iso.size() > 3 && (iso.at(iso.size() - 3) == QLatin1Char('+') || iso.at(iso.size() - 3) == QLatin1Char('-')))
            iso += QStringLiteral(":00");
        return QDateTime::fromString(iso, Qt::ISODate).toLocalTime();
    }
    case kBytea: {
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        // Copies the bytes, since the buffer belongs to libpq and is freed on the next line.
        QByteArray out(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
        PQfreemem(bytes);
        return out;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

} // namespace

// A null result counts as a failure, because PQresultStatus answers PGRES_FATAL_ERROR for it.
// ReadResult and Drain rely on this for a session lost before its answer came.
bool PgSucceeded(const pg_result* r)
{
    const ExecStatusType s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

PgStatements::~PgStatements() = default; // the server frees them with the session

bool PgStatements::Lost() const { return m_ended || PQstatus(m_conn) == CONNECTION_BAD; }

bool PgStatements::Ended(const pg_result* result)
{
    // The server's word that it ends the session (shutdown, a terminated
    // backend, a broken link), which may come before the client library has
    // seen the socket close.
    const char* code = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // Four characters cover the group 57P01, 57P02 and so on. Once set, m_ended stays set, so
    // Lost() keeps answering true even while libpq still takes the socket for open.
    if (code && (qstrncmp(code, "57P0", 4) == 0 || qstrncmp(code, "08", 2) == 0))
        m_ended = true;
    return Lost();
}

void PgStatements::ReleasePending()
{
    // The answers are freed unread and the names forgotten either way, so a DEALLOCATE that fails
    // is not tried again.
    for (const QByteArray& name : m_toRelease)
        PgResult(PQexec(m_conn, ("DEALLOCATE " + name).constData()));
    m_toRelease.clear();
}

EDbError PgStatements::Failure(const QString& text, const pg_result* result)
{
    // Records the end of the session before the error goes out, so that whoever catches it can
    // already ask Lost().
    Ended(result);
    const EDbError error = PgFailure(m_conn, result);
    auto it = m_byText.find(text);
    if (it != m_byText.end()) {
        // Released once the transaction the failure ended is gone.
        m_toRelease.push_back(it->second);
        m_byText.erase(it);
    }
    return error;
}

PgResult PgStatements::Run(const QString& text, const QVector<QVariant>& values, bool keep)
{
    // Leaves pipeline mode so that the calls in Execute are accepted. Results read here stay in
    // m_ahead, and TakeAhead can still hand them out afterwards.
    Drain();
    PgResult r = Execute(text, values, keep);
    if (Succeeded(r.get()))
        return r;
    throw Failure(text, r.get());
}

bool PgStatements::SendAhead(const QString& text, const QVector<QVariant>& values)
{
    // Names waiting in m_toRelease come from a failed statement. Execute releases them with
    // synchronous calls, so nothing is sent ahead until a Run has done so.
    if (static_cast<int>(m_ahead.size()) >= kAheadMax || !m_toRelease.empty() || Lost())
        return false;
    // Only a statement already prepared can go ahead, since preparing a new one would mean waiting
    // for the server's answer.
    const auto kept = m_byText.find(text);
    if (kept == m_byText.end())
        return false;
    std::optional<PgValues> v;
    try {
        v.emplace(values);
    } catch (const EDbError&) {
        return false; // refused when it is asked for
    }
    // The limit applies to the values together: two texts of 256 bytes still go ahead, while one
    // byte more makes the caller run the statement the usual way.
    qsizetype bytes = 0;
    for (const QByteArray& b : v->bytes)
        bytes += b.size();
    if (bytes > kAheadBytes)
        return false;
    if (PQpipelineStatus(m_conn) == PQ_PIPELINE_OFF && !PQenterPipelineMode(m_conn))
        return false;
    // A sync after each statement: a failure aborts only its own, and the
    // server sends each result as soon as it is made.
    if (!PQsendQueryPrepared(m_conn, kept->second.constData(), static_cast<int>(values.size()), v->pointers.data(),
                             v->lengths.data(), v->formats.data(), 0)) {
        if (Lost())
            m_loss = PgFailure(m_conn, nullptr);
        return false;
    }
    // Recorded only after the send succeeded, so that m_ahead mirrors the order of the answers on
    // the wire. An entry without a matching answer would give each later statement the result of
    // its neighbour.
    m_ahead.push_back(Sent{text, values, nullptr, false});
    ++m_unread;
    if (!PQpipelineSync(m_conn) && Lost())
        m_loss = PgFailure(m_conn, nullptr);
    return true;
}

// Reads the answer of one entry. PQgetResult hands out whatever comes next on the connection, so
// the entry must be the oldest one unread; TakeAhead and Drain both walk from the front to keep to
// this.
void PgStatements::ReadResult(Sent& a)
{
    a.read = true;
    // Counted down before the session is tested, so that a lost session leaves no answer counted
    // as owed for an entry already marked read.
    --m_unread;
    if (Lost()) {
        a.result.reset(); // a null result reads as the session's failure
        return;
    }
    a.result.reset(PQgetResult(m_conn));
    // The end of its results, then its sync.
    while (pg_result* more = PQgetResult(m_conn))
        PQclear(more);
    if (!Lost())
        PgResult(PQgetResult(m_conn));
}

void PgStatements::LeavePipeline()
{
    // libpq refuses to leave pipeline mode while results are outstanding, hence the test of
    // m_unread.
    if (m_unread == 0 && PQpipelineStatus(m_conn) != PQ_PIPELINE_OFF)
        PQexitPipelineMode(m_conn);
}

// With A, B and C waiting, asking for C reads and drops A and B, then returns C. Of two equal
// entries the one sent first is taken. The result handed out may itself be a failure, or null
// after a loss; nothing is thrown for it here, so the caller has to test it.
std::optional<PgResult> PgStatements::TakeAhead(const QString& text, const QVector<QVariant>& values)
{
    auto match = m_ahead.begin();
    while (match != m_ahead.end() && !(match->text == text && SameValues(match->values, values)))
        ++match;
    // Without a match nothing is dropped: what was sent ahead goes on waiting, and the caller runs
    // the statement itself.
    if (match == m_ahead.end())
        return std::nullopt;
    const auto position = match - m_ahead.begin();
    for (auto i = 0; i < position; ++i) {
        Sent& skipped = m_ahead.front();
        if (!skipped.read)
            ReadResult(skipped);
        // Success is noted before pop_front, which destroys the entry and frees its result.
        const bool failed = !Succeeded(skipped.result.get());
        m_ahead.pop_front();
        if (failed) {
            Drain();
            return std::nullopt;
        }
    }
    Sent& taken = m_ahead.front();
    if (!taken.read)
        ReadResult(taken);
    PgResult r = std::move(taken.result);
    m_ahead.pop_front();
    LeavePipeline();
    return r;
}

bool PgStatements::Drain()
{
    // Noted before the lists change: a loss is recorded below only when something was still
    // waiting for an answer from this session.
    const bool owed = m_unread > 0 || !m_ahead.empty();
    if (m_unread > 0) {
        for (Sent& a : m_ahead)
            if (!a.read)
                ReadResult(a);
        // Keeps the results before the first failure: if the third of five failed, the first two
        // stay and the other three are erased. When none failed, the iterator is at the end and
        // nothing is erased.
        auto failed = m_ahead.begin();
        while (failed != m_ahead.end() && Succeeded(failed->result.get()))
            ++failed;
        // Ended is asked for the failed result because the server may announce the end of the
        // session there while the socket still looks open. A loss found earlier is kept, since it
        // is the first cause.
        if (failed != m_ahead.end() && Ended(failed->result.get()) && !m_loss)
            m_loss = PgFailure(m_conn, failed->result.get());
        m_ahead.erase(failed, m_ahead.end());
        m_unread = 0;
    }
    if (Lost()) {
        // Nothing waiting is answered from a session that is gone.
        if (owed && !m_loss)
            m_loss = PgFailure(m_conn, nullptr);
        m_ahead.clear();
        return false;
    }
    LeavePipeline();
    return PQtransactionStatus(m_conn) == PQTRANS_INERROR;
}

void PgStatements::Discard()
{
    // Unwanted results have to be read as well, or the connection could not leave pipeline mode.
    // Drain may keep the successful ones, so they are cleared after it.
    Drain();
    m_ahead.clear();
}

std::optional<EDbError> PgStatements::TakeLoss()
{
    std::optional<EDbError> loss = std::move(m_loss);
    // A moved-from optional still counts as holding a value; without the reset the same loss would
    // be reported again.
    m_loss.reset();
    return loss;
}

PgResult PgStatements::Execute(const QString& text, const QVector<QVariant>& values, bool keep)
{
    // Built before anything is sent, so a value that is refused throws while the session and the
    // kept statements are unchanged.
    const PgValues v(values);
    const int n = static_cast<int>(values.size());
    // In a failed transaction the server refuses DEALLOCATE, and ReleasePending would forget the
    // names all the same. They wait until the transaction is over.
    if (!m_toRelease.empty() && PQtransactionStatus(m_conn) != PQTRANS_INERROR)
        ReleasePending();
    if (!keep) {
        const QByteArray utf8 = text.toUtf8();
        return PgResult(PQexecParams(m_conn, utf8.constData(), n, nullptr, v.pointers.data(), v.lengths.data(),
                                     v.formats.data(), 0));
    }
    auto it = m_byText.find(text);
    if (it == m_byText.end()) {
        // The 65th different text empties the whole store instead of choosing one statement to
        // drop; texts still in use are prepared again at their next run.
        if (static_cast<int>(m_byText.size()) >= kMax) {
            for (const auto& [t, name] : m_byText)
                m_toRelease.push_back(name);
            m_byText.clear();
            ReleasePending();
        }
        // The number grows with each attempt, failed ones included, so a name that may still exist
        // on the server is not taken twice in this session.
        const QByteArray name = "zn_" + QByteArray::number(++m_serial);
        const QByteArray utf8 = text.toUtf8();
        // No parameter types are given, so the server infers each from its place in the statement.
        PgResult made(PQprepare(m_conn, name.constData(), utf8.constData(), 0, nullptr));
        // A text that could not be prepared is not entered in m_byText, so Failure finds nothing
        // to release for it.
        if (!Succeeded(made.get()))
            return made;
        it = m_byText.emplace(text, name).first;
    }
    return PgResult(PQexecPrepared(m_conn, it->second.constData(), n, v.pointers.data(), v.lengths.data(),
                                   v.formats.data(), 0));
}

void PgStatements::Command(const char* sql)
{
    Drain();
    PgResult r(PQexec(m_conn, sql));
    if (!Succeeded(r.get()))
        throw PgFailure(m_conn, r.get());
}

EDbError PgFailure(pg_conn* conn, const pg_result* result)
{
    // Without a result, or with one that has no message, the connection's last error supplies the
    // text.
    QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)).trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    const QString code = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    // Tested before the text and the code, so that a lost session gives kind Connection even when
    // its message would classify as something else.
    if (PQstatus(conn) == CONNECTION_BAD)
        return EDbError(DbErrorKind::Connection, text, code);
    // The extended protocol's refusal of a second statement, in our words.
    if (text.contains(QLatin1String("cannot insert multiple commands into a prepared statement")))
        return EDbError(DbErrorKind::Syntax, SeveralStatementsMessage(), code);
    return EDbError(ClassifyError(Dialect::PostgreSQL, code, text), text, code);
}

namespace {

// A column as the server describes it: its name, type and modifier. A walk
// reads the same few statements thousands of times, so the columns made of
// each description are kept instead of being named and typed again.
PColumnDef PgColumn(const pg_result* result, int i)
{
    thread_local QHash<QByteArray, PColumnDef> byDescription;
    const char* name = PQfname(result, i);
    const auto length = static_cast<size_t>(qstrlen(name));
    const Oid type = PQftype(result, i);
    const int mod = PQfmod(result, i);
    char buffer[128];
    QByteArray made;
    char* key = buffer;
    const size_t size = length + sizeof type + sizeof mod;
    // The key is the name followed by the raw bytes of type and modifier. With four bytes for each
    // of these, a name of up to 120 bytes fits the buffer and the lookup allocates nothing.
    if (size > sizeof buffer) {
        made.resize(static_cast<qsizetype>(size));
        key = made.data();
    }
    memcpy(key, name, length);
    memcpy(key + length, &type, sizeof type);
    memcpy(key + length + sizeof type, &mod, sizeof mod);
    const QByteArray lookup = QByteArray::fromRawData(key, static_cast<qsizetype>(size));
    auto it = byDescription.constFind(lookup);
    if (it == byDescription.cend()) {
        // Bounds the memory of each thread. Clearing cannot harm columns returned earlier, because
        // they were handed out by value.
        if (byDescription.size() >= 1024)
            byDescription.clear();
        // The key is copied here, since lookup only points into the local buffer. The modifier of
        // a sized text includes four bytes of header: VARCHAR(20) reports 24 and gives 20, and -1,
        // for no size, gives 0.
        it = byDescription.insert(QByteArray(key, static_cast<qsizetype>(size)),
                                  PostgresColumn(QString::fromUtf8(name, static_cast<qsizetype>(length)),
                                                 static_cast<int>(type), mod >= 4 ? mod - 4 : 0));
    }
    return *it;
}

} // namespace

PResultSet ReadPgResult(const pg_result* result)
{
    PResultSet rs;
    const int count = PQnfields(result);
    std::vector<Oid> types(static_cast<size_t>(count));
    rs.columns.reserve(count);
    for (int i = 0; i < count; ++i) {
        types[static_cast<size_t>(i)] = PQftype(result, i);
        rs.columns << PgColumn(result, i);
    }
    const int rows = PQntuples(result);
    rs.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVector<rtl::Variant> row;
        row.reserve(count);
        for (int i = 0; i < count; ++i) {
            // Has to be asked first: PQgetvalue returns an empty text for a null, which would look
            // like an empty value.
            if (PQgetisnull(result, r, i)) {
                row << rtl::Null();
                continue;
            }
            row << ConvertValue(RawValue(PQgetvalue(result, r, i), PQgetlength(result, r, i),
                                         types[static_cast<size_t>(i)]),
                                rs.columns[i]);
        }
        rs.rows << row;
    }
    return rs;
}

int PgRowsAffected(const pg_result* result)
{
    // PQcmdTuples takes a pointer that is not const, hence the cast. It gives the count as text,
    // and an empty text for commands that count no rows, which becomes 0.
    const char* n = PQcmdTuples(const_cast<pg_result*>(result));
    return n && *n ? atoi(n) : 0;
}

} // namespace db::detail
