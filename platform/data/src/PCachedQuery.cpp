#include "data/PCachedQuery.h"

#include "data/PDatabase.h"
#include "rtl/exceptions.h"

#include <algorithm>

PCachedQuery::PCachedQuery(QObject* parent) : PQuery(parent) {}

PCachedQuery::PCachedQuery(const QString& name, QObject* parent) : PQuery(name, parent) {}

void PCachedQuery::SetGeneratedField(const QString& fieldName, bool generated)
{
    m_generated.removeIf([&](const QString& n) { return n.compare(fieldName, Qt::CaseInsensitive) == 0; });
    if (generated)
        m_generated.append(fieldName);
}

bool PCachedQuery::IsGeneratedField(const QString& fieldName) const
{
    return m_generated.contains(fieldName, Qt::CaseInsensitive);
}

void PCachedQuery::RowPosted(bool inserted)
{
    if (!inserted)
        return;
    QStringList columns;
    Pending row;
    for (PField* f : Fields()) {
        if (f->Calculated() || IsGeneratedField(f->FieldName()))
            continue;
        columns << f->FieldName();
        row.values.append(f->Value());
    }
    // The fields do not change while the data set is open; a new open starts afresh.
    if (m_pending.isEmpty())
        m_columns = columns;
    m_pending.append(std::move(row));
}

int PCachedQuery::ApplyUpdates(int maxErrors)
{
    if (m_pending.isEmpty())
        return 0;
    auto* database = dynamic_cast<PDatabase*>(Connection());
    if (!database)
        Fail(QStringLiteral("No connection assigned"));
    if (m_table.trimmed().isEmpty())
        Fail(QStringLiteral("Table name for updates is missing"));

    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(m_table, m_columns.join(QStringLiteral(", ")));
    const QString place = QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                          QLatin1Char(')');
    int errors = 0;
    for (qsizetype from = 0; from < m_pending.size(); from += kRowsPerStatement) {
        const qsizetype rows = std::min<qsizetype>(kRowsPerStatement, m_pending.size() - from);
        rtl::VariantArray values;
        values.reserve(rows * m_columns.size());
        for (qsizetype i = from; i < from + rows; ++i)
            values += m_pending[i].values;
        try {
            database->ExecSQLPositional(head + QStringList(rows, place).join(QStringLiteral(", ")), values);
        } catch (const rtl::Exception& e) {
            m_lastError = e.message();
            errors += static_cast<int>(rows);
            if (maxErrors >= 0 && errors > maxErrors)
                break;
        }
    }
    return errors;
}
