#pragma once
// A row source over tables held in memory, for data-set tests. A provider name (or,
// for queries, the statement) picks the table; parameters bound to columns narrow
// its rows to those whose column equals the parameter's value.
#include <QHash>
#include <QString>
#include <QVector>
#include "data/rowsource.h"
#include "rtl/exceptions.h"
#include "rtl/variant.h"

class MemRowSource : public PRowSource {
public:
    struct Table {
        PResultSet result;
        QHash<QString, int> columnOfParam; // parameter name (upper case) -> column
    };

    Table& SetTable(const QString& key, QVector<PColumnDef> columns, QVector<QVector<rtl::Variant>> rows = {})
    {
        Table& t = m_tables[key];
        t.result.columns = std::move(columns);
        t.result.rows = std::move(rows);
        t.columnOfParam.clear();
        return t;
    }

    // Rows are kept only when column `column` equals the value of parameter `param`.
    void Bind(const QString& key, const QString& param, const QString& column)
    {
        Table& t = m_tables[key];
        for (int i = 0; i < t.result.columns.size(); ++i)
            if (t.result.columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
                t.columnOfParam[param.toUpper()] = i;
    }

    PResultSet Fetch(const QString& providerName, const QString& commandText,
                     const QVector<PParamValue>& params) override
    {
        ++calls;
        lastProvider = providerName;
        lastCommand = commandText;
        lastParams = params;
        if (!failWith.isEmpty())
            throw rtl::EDatabaseError(failWith);
        const QString key = providerName.isEmpty() ? commandText : providerName;
        auto it = m_tables.constFind(key);
        if (it == m_tables.constEnd())
            throw rtl::EDatabaseError(QStringLiteral("No table for '%1'").arg(key));
        PResultSet out;
        out.columns = it->result.columns;
        for (const auto& row : it->result.rows) {
            bool keep = true;
            for (const PParamValue& p : params) {
                const auto col = it->columnOfParam.constFind(p.name.toUpper());
                if (col != it->columnOfParam.constEnd() && !rtl::VarEquals(row.value(*col), p.value))
                    keep = false;
            }
            if (keep)
                out.rows.append(row);
        }
        return out;
    }

    // Announcements are recorded, and taken up when sendsAhead is set.
    bool SendsAhead() const override { return sendsAhead; }
    bool Announce(const QString& providerName, const QString& commandText,
                  const QVector<PParamValue>& params) override
    {
        announced.append({providerName, commandText, params});
        return sendsAhead;
    }
    struct Announcement {
        QString provider;
        QString command;
        QVector<PParamValue> params;
    };
    bool sendsAhead = false;
    QVector<Announcement> announced;

    int calls = 0;
    QString lastProvider;
    QString lastCommand;
    QVector<PParamValue> lastParams;
    QString failWith; // when set, every fetch fails with this text

private:
    QHash<QString, Table> m_tables;
};
