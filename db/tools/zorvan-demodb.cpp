// zorvan-demodb: builds the demo database file (and, when asked, the demo root
// of the suite's fixed folders) and prints the rows of each table.
#include "demodb/demodb.h"
#include "rtl/exceptions.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>

namespace {

// Converts to the console's local encoding, since the messages have accented letters, and adds the
// line end itself.
void Print(const QString& text, FILE* to = stdout)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
}

// Returns the exit code so that main can leave with it directly: 2 for a wrong command line,
// against 1 for a failed build.
int Usage()
{
    Print(QStringLiteral("Uso: zorvan-demodb [--sin-nm-pacpe] [--sin-institucion] [--raiz CARPETA] <archivo.sqlite>\n"
                         "  --sin-nm-pacpe   deja fuera la tabla opcional NM_PACPE\n"
                         "  --sin-institucion  apaga la marca de la institución (variable Z0000017)\n"
                         "  --raiz CARPETA   escribe también la raíz de demostración "
                         "(Version/Textos.ini, Img/, Tolm/nm/wrk/)"),
          stderr);
    return 2;
}

void PrintCounts(const QString& path)
{
    const QString name = QStringLiteral("zorvan-demodb-counts");
    {
        // The connection and its queries live in this inner block because Qt wants no copy of a
        // connection in use when removeDatabase is called on its name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Read-only keeps SQLite from creating an empty file when the path does not exist, so a
        // wrong path fails on opening.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            throw rtl::EDatabaseError(db.lastError().text());
        QStringList tables = db.tables();
        // Sorted so that two runs over the same tables print them in the same order.
        tables.sort();
        qint64 total = 0;
        for (const QString& table : tables) {
            QSqlQuery q(db);
            // The names come from the database's own catalogue.
            if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !q.next())
                throw rtl::EDatabaseError(q.lastError().text());
            const qint64 rows = q.value(0).toLongLong();
            total += rows;
            // A negative width pads on the right and a positive one on the left, so NM_PACPE gets
            // two blanks behind it and a count of 12 four in front.
            Print(QStringLiteral("%1 %2").arg(table, -10).arg(rows, 6));
        }
        Print(QStringLiteral("%1 %2 filas en %3 tablas").arg(QStringLiteral("TOTAL"), -10).arg(total, 6).arg(tables.size()));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool withNmPacpe = true;
    bool institucion = true;
    QString root;
    QString path;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // Options and path may come in any order. A "--raiz" with nothing after it fails its own
        // test, falls through to the leading-dash test and shows the usage, as does a second path.
        const QString& a = args[i];
        if (a == QLatin1String("--sin-nm-pacpe"))
            withNmPacpe = false;
        else if (a == QLatin1String("--sin-institucion"))
            institucion = false;
        else if (a == QLatin1String("--raiz") && i + 1 < args.size())
            root = args[++i];
        else if (a.startsWith(u'-') || !path.isEmpty())
            return Usage();
        else
            path = a;
    }
    if (path.isEmpty())
        return Usage();
    // The database is built and counted before the root folder is touched, so an rtl::Exception in
    // either step ends the run with code 1 and no root written.
    try {
        zdemo::BuildSqliteDemo(path, withNmPacpe, institucion);
        Print(QStringLiteral("Base de demostración creada: ") + path);
        PrintCounts(path);
        if (!root.isEmpty()) {
            zdemo::InstallDemoRoot(root);
            Print(QStringLiteral("Raíz de demostración lista: ") + root);
        }
    } catch (const rtl::Exception& e) {
        Print(e.message(), stderr);
        return 1;
    }
    return 0;
}
