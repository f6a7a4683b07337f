#pragma once
// A schema of its own on the PostgreSQL server that ZN_TEST_PG names, made
// empty for one benchmark and dropped afterwards.
#include <QCoreApplication>
#include <QString>

#include "db/connection.h"
#include "rtl/exceptions.h"

namespace znbench {

struct EsquemaPostgres {
    EsquemaPostgres(const QString& keywords, const QString& nombre)
        : conn(db::ConnectionProfile::FromKeywords(QStringLiteral("postgres"), keywords)),
          esquema(nombre + QStringLiteral("_%1").arg(QCoreApplication::applicationPid())) {
        conn.ExecuteScript(QStringLiteral("SET client_min_messages TO WARNING; DROP SCHEMA IF EXISTS %1 CASCADE; "
                                          "CREATE SCHEMA %1; SET search_path TO %1")
                               .arg(esquema));
    }
    ~EsquemaPostgres() {
        try {
            conn.ExecuteScript(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(esquema));
        } catch (const rtl::Exception&) {
        }
    }
    db::Connection conn;
    QString esquema;
};

} // namespace znbench
