#pragma once
// The suite's database for development and tests: the schema in its SQLite and
// PostgreSQL forms, the demo data set of a fictional institution, and the demo
// root of the suite's fixed folders (settings file, page frames, work folder).
//
// Every statement text comes from resources compiled into the library, so a
// program or test using it works from any folder.
#include <QString>

class QSqlDatabase;

namespace zdemo {

enum class Dialect { Sqlite, Postgres };

// Creates every suite table on an open, empty database. Without withNmPacpe the
// optional per-user template permission table is left out, as in installations
// that do not have it. Fails with rtl::EDatabaseError.
void ApplySchema(QSqlDatabase& db, Dialect d, bool withNmPacpe = true);

// Loads the demo data set into a database that has the schema. The template
// permissions are loaded only when NM_PACPE exists. Fails with rtl::EDatabaseError.
void LoadDemoData(QSqlDatabase& db);

// Runs a script of statements separated by ';' at the end of a line (outside
// quotes; '--' comments are skipped) in one transaction. On the first failing
// statement everything is rolled back and rtl::EDatabaseError names the
// statement's number and the database's text.
void ExecScript(QSqlDatabase& db, const QString& sqlText);

// Builds a complete demo database file at path, replacing what is there. The
// database is built beside it under a temporary name and renamed into place
// only when complete, so a failure leaves no half-built file behind. Without
// `institucion` the institution flag (suite variable Z0000017) is off, as in
// the installations that make one settlement document per employee.
void BuildSqliteDemo(const QString& path, bool withNmPacpe = true, bool institucion = true);

// Text of one part of a demo template of company 1: part is one of the column
// names "TEX_ENCA", "TEX_REPO", "TEX_REP2", "TEX_PIEP". Empty when the template
// or part does not exist.
QString DemoTemplatesRtf(int codTrep, const QString& part);

// Writes the demo root of the suite's fixed folders under rootDir, leaving
// whatever is already there: Version/Textos.ini, Img/margen_1.jpg and
// Img/margen_2.jpg, the empty work folder Tolm/nm/wrk/, and the templates'
// signature and footer pictures in the server's file store AppServer/. Fails
// with rtl::EInOutError.
void InstallDemoRoot(const QString& rootDir);

// Resource texts, for tools and tests that want them whole.
QString SchemaText(Dialect d);
QString DemoDataText();

} // namespace zdemo
