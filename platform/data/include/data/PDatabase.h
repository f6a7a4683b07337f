#pragma once
// A database connection as the queries of a data module use it: rows in (the
// row-source contract), statements out, and a transaction that the code itself
// starts and ends.
#include <QString>
#include <QVector>
#include "data/rowsource.h"
#include "rtl/variant.h"

class PDatabase : public PRowSource {
public:
    // The driver identifier the suite's statements branch on: "MSSQL" (SQL
    // Server), "ORA" (Oracle), "SQLite", "PG" (PostgreSQL).
    virtual QString DriverName() const = 0;
    // A statement with named parameters; the rows it changed. Outside a
    // transaction of the caller it commits at once.
    virtual int ExecSQL(const QString& sql, const QVector<PParamValue>& params) = 0;
    // The same with one value per '?' of the statement, in order.
    virtual int ExecSQLPositional(const QString& sql, const rtl::VariantArray& values) = 0;

    virtual bool InTransaction() const = 0;
    // Fails when a transaction of the caller is already open.
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
};
