/*
 * Holds the statements that the server runs for certain providers and fixes the form of the rows
 * they return. FindServerStatement looks a provider up in a constant table, and a null answer
 * means it has no statement here. Once the statement has run, ShapeResult takes its rows together
 * with the same table entry, replaces the column definitions and converts the values to match.
 * Columns are paired with values by position, not by name.
 */
#include "serverstatements.h"

#include <QDateTime>
#include "db/binder.h"

namespace appsrv {

namespace {

// Built on first use and constant from then on, so pointers to its entries stay valid until the
// program ends.
const QVector<ServerStatement>& Statements()
{
    // The column list of an entry must follow the order of its SELECT list, because ShapeResult
    // never compares names. Swapping two columns in only one of them would label values wrongly.
    static const QVector<ServerStatement> statements{
        // The resolution number and date of the employee's holiday record of one
        // settlement type: the latest record that has a number.
        {QStringLiteral("DtsPResVacac"),
         QStringLiteral("SELECT NUM_RESO, FEC_RESO FROM NM_VACAC"
                        " WHERE COD_EMPR = :PSMCOD_EMPR AND COD_EMPL = :PFLCOD_EMPL"
                        " AND NRO_CONT = :PSTNRO_CONT AND TIP_LIQU = :PSTTIP_LIQU"
                        " AND NUM_RESO IS NOT NULL"
                        " ORDER BY SEC_EMPL DESC"),
         {{QStringLiteral("NUM_RESO"), PFieldType::String, 12}, {QStringLiteral("FEC_RESO"), PFieldType::Date, 0}},
         true},
        // The bank, account number and account type of the employee's entity of one type.
        {QStringLiteral("DtsPTgCuent"),
         QStringLiteral("SELECT E.NOM_ENTI, C.NRO_CUEN, C.CLA_CUEN FROM BI_CUENT C"
                        " INNER JOIN NM_ENTID E ON E.COD_EMPR = C.COD_EMPR AND E.COD_ENTI = C.COD_ENTI"
                        " AND E.COD_SUCU = C.COD_SUCU AND E.TIP_ENTI = C.TIP_ENTI"
                        " WHERE C.COD_EMPR = :PSMCOD_EMPR AND C.TIP_ENTI = :PSTTIP_ENTI"
                        " AND C.COD_EMPL = :PFLCOD_EMPL AND C.NRO_CONT = :PSTNRO_CONT"
                        " ORDER BY C.COD_ENTI, C.COD_SUCU"),
         {{QStringLiteral("NOM_ENTI"), PFieldType::String, 100},
          {QStringLiteral("NRO_CUEN"), PFieldType::FixedChar, 30},
          {QStringLiteral("CLA_CUEN"), PFieldType::FixedChar, 10}},
         false},
        {QStringLiteral("DtsPTgAreas"),
         QStringLiteral("SELECT NOM_AREA FROM GN_AREAS WHERE COD_EMPR = :PSMCOD_EMPR AND COD_AREA = :PINCOD_AREA"),
         {{QStringLiteral("NOM_AREA"), PFieldType::String, 60}},
         false},
        // The process log of one session of a company, every user, program and
        // thread, in the order written.
        {QStringLiteral("DtsPGnDloge"),
         QStringLiteral("SELECT COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, TXT_ERRO FROM GN_DLOGE"
                        " WHERE COD_EMPR = :PSM_COD_EMPR AND RMT_LOGP = :PIN_RMT_LOGP"
                        " ORDER BY RMT_THRD, RMT_ERRO"),
         {{QStringLiteral("COD_EMPR"), PFieldType::SmallInt, 0},
          {QStringLiteral("RMT_LOGP"), PFieldType::Integer, 0},
          {QStringLiteral("COD_USUA"), PFieldType::FixedChar, 8},
          {QStringLiteral("COD_PROG"), PFieldType::FixedChar, 8},
          {QStringLiteral("FEC_PROC"), PFieldType::DateTime, 0},
          {QStringLiteral("RMT_ERRO"), PFieldType::Integer, 0},
          {QStringLiteral("TXT_ERRO"), PFieldType::Memo, 0}},
         false},
    };
    return statements;
}

// Brings a date to a date-time whether it arrives as a date, a date-time or stored text. Nulls
// pass through.
rtl::Variant AsDate(const rtl::Variant& v)
{
    if (rtl::VarIsNull(v) || v.typeId() == QMetaType::QDateTime)
        return v;
    // A plain date becomes the start of that day.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QDateTime dt = db::ParseStoredDate(v.toString());
    // Text that does not parse is kept as it came, so the value is not lost.
    return dt.isValid() ? rtl::Variant(dt) : v;
}

} // namespace

const ServerStatement* FindServerStatement(const QString& provider)
{
    for (const ServerStatement& s : Statements())
        if (s.provider.compare(provider, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// Works on its own copy of the result, which it returns.
PResultSet ShapeResult(PResultSet rs, const ServerStatement& stmt)
{
    // Relies on the statement's ORDER BY: with SEC_EMPL descending, rows 3, 2, 1 are cut to row 3.
    if (stmt.latestOnly && rs.rows.size() > 1)
        rs.rows.resize(1);
    rs.columns = stmt.columns;
    for (auto& row : rs.rows) {
        // Stops at the shorter of the two, so a row with fewer values than columns is not padded
        // and surplus values stay unconverted.
        for (int i = 0; i < stmt.columns.size() && i < row.size(); ++i) {
            // Non-date values become text even under a numeric column type: a number 5 in a
            // SmallInt column is handed on as "5". Nulls stay null, so they remain distinct from
            // empty text.
            const PFieldType t = stmt.columns[i].type;
            if (t == PFieldType::Date || t == PFieldType::DateTime)
                row[i] = AsDate(row[i]);
            else if (!rtl::VarIsNull(row[i]))
                row[i] = rtl::VarToStr(row[i]);
        }
    }
    return rs;
}

} // namespace appsrv
