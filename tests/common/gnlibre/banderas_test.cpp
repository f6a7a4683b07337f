// Run markers, table sequences (also from several processes at once), free
// file names and the stopwatches.
#include "support.h"

#include "os/clock.h"
#include "os/files.h"
#include "rtl/exceptions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <unistd.h>

using namespace zntest;

namespace {

const rtl::TDateTime kFecha = rtl::EncodeDate(2026, 12, 30);

class Secuencia : public GnLibreTest {
protected:
    // Reads the stored counter of company 1 only; the name must be given in upper case, as it is
    // stored.
    int Contador(const char* tabla)
    {
        return rtl::VarToInt(Scalar(QStringLiteral("SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = 1 AND NOM_TABL = :T"),
                                    {P("T", QString::fromLatin1(tabla))}));
    }
    // Adds keys 1 to hasta, so the highest key in the table equals hasta for that company.
    void Marcas(int empresa, int hasta)
    {
        for (int i = 1; i <= hasta; ++i)
            Exec(QStringLiteral("INSERT INTO GN_DLOGF (COD_EMPR, RMT_FLAG) VALUES (:E, :F)"), {P("E", empresa), P("F", i)});
    }
};

TEST_P(Secuencia, TheCounterAndTheTablesHighestKey)
{
    // The request holds company, table and key column, in that order. The table name is in lower
    // case on purpose.
    const rtl::VariantArray pedido{1, QStringLiteral("gn_dlogf"), QStringLiteral("RMT_FLAG")};
    // No counter and no rows for the company: 1, with the table's name in upper case.
    Marcas(2, 9);
    // Company 2 already has keys up to 9. Getting 1 and not 10 shows that the highest key is taken
    // per company.
    EXPECT_EQ(dtm->GenerarRMT(pedido), 1);
    EXPECT_EQ(Contador("GN_DLOGF"), 1);

    struct Caso { int contador; int alto; int esperado; };
    // The next number is one more than the larger of counter and highest key: 40 and 45 give 46,
    // 50 and 45 give 51. This skips keys that were inserted without drawing a number.
    for (const Caso& c : {Caso{40, 45, 46}, Caso{50, 45, 51}, Caso{45, 45, 46}}) {
        Exec(QStringLiteral("DELETE FROM GN_DLOGF WHERE COD_EMPR = 1"));
        Marcas(1, c.alto);
        Exec(QStringLiteral("UPDATE GN_CORMT SET RMT_MAXI = :M WHERE COD_EMPR = 1"), {P("M", c.contador)});
        EXPECT_EQ(dtm->GenerarRMT(pedido), c.esperado) << c.contador << "/" << c.alto;
        // The number handed out is also the one stored, so the next draw continues from it.
        EXPECT_EQ(Contador("GN_DLOGF"), c.esperado);
    }
    // A null counter counts as 0: the table's highest key goes on.
    Exec(QStringLiteral("UPDATE GN_CORMT SET RMT_MAXI = NULL WHERE COD_EMPR = 1"));
    EXPECT_EQ(dtm->GenerarRMT(pedido), 46);
    // All these draws used one counter row; none added a second.
    EXPECT_EQ(rtl::VarToInt(Scalar(QStringLiteral("SELECT COUNT(*) FROM GN_CORMT"))), 1);
}

TEST_P(Secuencia, NamesThatAreNoIdentifiersAreRefusedBeforeAnyStatement)
{
    // This module has no database connection. A statement sent before the name check would fail
    // with a different message, so the prefix tested below shows which came first.
    TDtmGnLibre sinConexion;
    for (const char* tabla : {"GN DLOGF", "GN_DLOGF'", "GN_DLOGF;DROP TABLE GN_CORMT", "", "\"GN_DLOGF\""}) {
        const QString m = MessageOf([&] {
            sinConexion.GenerarRMT({1, QString::fromLatin1(tabla), QStringLiteral("RMT_FLAG")});
        });
        EXPECT_TRUE(m.startsWith(QStringLiteral("GenerarRMT: "))) << m.toStdString();
        // The key column goes through the same check as the table name, here on the connected
        // module.
        EXPECT_TRUE(MessageOf([&] { dtm->GenerarRMT({1, QStringLiteral("GN_DLOGF"), QString::fromLatin1(tabla)}); })
                        .startsWith(QStringLiteral("GenerarRMT: ")));
    }
    // None of the refused requests left a counter row.
    EXPECT_EQ(rtl::VarToInt(Scalar(QStringLiteral("SELECT COUNT(*) FROM GN_CORMT"))), 0);
}

// Sessions in processes of their own draw numbers of one table together.
TEST_P(Secuencia, NoNumberIsHandedOutTwiceAcrossProcesses)
{
    // A file database serializes every writer and syncs at each commit: fewer there.
    const int procesos = IsPostgres() ? 8 : 4;
    // That makes 8 × 500 = 4000 numbers on PostgreSQL and 4 × 50 = 200 on SQLite.
    const int cada = IsPostgres() ? 500 : 50;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (IsPostgres()) {
        env.insert(QStringLiteral("ZN_RMT_DRIVER"), QStringLiteral("PG"));
        // The children open connections of their own, which would not look in the schema of this
        // test unless told its name.
        env.insert(QStringLiteral("ZN_RMT_SCHEMA"), rtl::VarToStr(Scalar(QStringLiteral("SELECT current_schema()"))));
    } else {
        // A file the processes share, with the schema's two tables.
        const QString archivo = root->filePath(QStringLiteral("rmt.db"));
        // Closed at the end of this block, before the first child starts. The primary key allows
        // one counter row per company and table.
        db::Connection archivoDb(db::ConnectionProfile::SQLite(archivo));
        archivoDb.ExecuteScript(QStringLiteral(
            "CREATE TABLE GN_CORMT (COD_EMPR INTEGER, NOM_TABL TEXT, RMT_MAXI INTEGER, PRIMARY KEY (COD_EMPR, NOM_TABL));"
            "CREATE TABLE GN_DLOGF (COD_EMPR INTEGER, RMT_FLAG INTEGER)"));
        env.insert(QStringLiteral("ZN_RMT_DRIVER"), QStringLiteral("SQLite"));
        env.insert(QStringLiteral("ZN_RMT_FILE"), archivo);
    }
    env.insert(QStringLiteral("ZN_RMT_COUNT"), QString::number(cada));
    std::vector<std::unique_ptr<QProcess>> hijos;
    for (int i = 0; i < procesos; ++i) {
        auto p = std::make_unique<QProcess>();
        // The only setting that differs between children. Each process takes a copy of the
        // environment, so changing it for the next one does not affect those already started.
        env.insert(QStringLiteral("ZN_RMT_OUT"), root->filePath(QStringLiteral("rmt_%1.txt").arg(i)));
        p->setProcessEnvironment(env);
        // Passes the output of the children through, so their failure messages appear in this run.
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        // Starts this same test program again, limited to the worker test; the link under /proc
        // names the running executable.
        p->start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                 {QStringLiteral("--gtest_filter=RmtWorker.Draw")});
        hijos.push_back(std::move(p));
    }
    QSet<int> vistos;
    // Waiting begins only after every child was started, since otherwise they would run one after
    // another and never compete.
    for (int i = 0; i < procesos; ++i) {
        ASSERT_TRUE(hijos[i]->waitForFinished(120000));
        EXPECT_EQ(hijos[i]->exitCode(), 0);
        QFile f(root->filePath(QStringLiteral("rmt_%1.txt").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList numeros = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Catches a child that stopped early, which would leave no duplicates to find.
        EXPECT_EQ(numeros.size(), cada);
        for (const QString& n : numeros) {
            EXPECT_FALSE(vistos.contains(n.toInt())) << "twice: " << n.toStdString();
            vistos.insert(n.toInt());
        }
    }
    // Beyond being distinct, the numbers must fill 1 to the total without gaps, so no draw may
    // lose a number.
    EXPECT_EQ(vistos.size(), procesos * cada);
    for (int n = 1; n <= procesos * cada; ++n)
        ASSERT_TRUE(vistos.contains(n)) << n;
}

// One process of the test above; skipped when run on its own.
TEST(RmtWorker, Draw)
{
    // The variable is set only by the parent test; without it the worker has no database to use.
    const QString driver = qEnvironmentVariable("ZN_RMT_DRIVER");
    if (driver.isEmpty())
        GTEST_SKIP() << "a worker of Secuencia.NoNumberIsHandedOutTwiceAcrossProcesses";
    TDtmGnLibre m;
    m.DBGnLibre.SetDriverName(driver);
    if (driver == QLatin1String("PG")) {
        // The server details come from the same variable as in the parent, which the child
        // inherits with the environment.
        const db::ConnectionProfile p =
            db::ConnectionProfile::FromKeywords(QStringLiteral("postgres"), qEnvironmentVariable("ZN_TEST_PG"));
        m.DBGnLibre.Server = p.host;
        m.DBGnLibre.Port = p.port;
        m.DBGnLibre.DatabaseName = p.database;
        m.DBGnLibre.UserName = p.user;
        m.DBGnLibre.Password = p.password;
        const QString schema = qEnvironmentVariable("ZN_RMT_SCHEMA");
        // Has to be set before Open, because it runs once the connection is made and selects the
        // schema that holds the two tables.
        m.DBGnLibre.AfterConnect = [schema](db::Database& d) {
            d.connection().ExecuteScript(QStringLiteral("SET search_path TO %1").arg(schema));
        };
    } else {
        m.DBGnLibre.DatabaseName = qEnvironmentVariable("ZN_RMT_FILE");
    }
    m.DBGnLibre.Open();
    QFile out(qEnvironmentVariable("ZN_RMT_OUT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const int n = qEnvironmentVariableIntValue("ZN_RMT_COUNT");
    // One number per line, which is how the parent splits the file.
    for (int i = 0; i < n; ++i)
        out.write(QByteArray::number(m.GenerarRMT({1, QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG")})) + '\n');
}

TEST_P(Secuencia, MarkersGoToTheTableAndTheFile)
{
    dtm->gSmCodigoEmpresa = 1;
    dtm->gInRmtLogP = 77;
    dtm->gStCodProg = QStringLiteral("NMVEXLA");
    // Opens the marker file and prepares the table side. The folder did not have to exist, and the
    // Windows path is found below the test root.
    dtm->InicBanderas(QStringLiteral("C:\\Zorvan\\Tolm\\banderas\\corrida.txt"), *database, QStringLiteral("ADMIN"), kFecha);
    EXPECT_TRUE(QDir(root->filePath(QStringLiteral("Tolm/banderas"))).exists());
    ASSERT_NE(dtm->gQrTemporalB, nullptr);
    // The request later used to draw a key for each marker, built from the company code set above.
    EXPECT_EQ(dtm->gDataIB, (rtl::VariantArray{1, QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG")}));
    dtm->GenerarBandera(QStringLiteral("inicio"));
    dtm->GenerarBandera(QStringLiteral("fin"));
    // Closing frees the query object and clears the open flag.
    dtm->CerrarBanderas(0, 0);
    EXPECT_EQ(dtm->gQrTemporalB, nullptr);
    EXPECT_FALSE(dtm->gBoBanderasAbierto);

    // Both markers got consecutive keys from the sequence, so ordering by key gives the order in
    // which they were written.
    const PResultSet r = conn->Fetch(
        QString(), QStringLiteral("SELECT RMT_FLAG, TXT_FLAG, COD_USUA, COD_PROG, RMT_LOGP FROM GN_DLOGF ORDER BY RMT_FLAG"), {});
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(rtl::VarToInt(r.rows[0][0]), 1);
    EXPECT_EQ(rtl::VarToStr(r.rows[1][1]), QStringLiteral("fin"));
    EXPECT_EQ(rtl::VarToInt(r.rows[1][0]), 2);
    // Trimmed, so that blanks a backend may add to the column do not matter.
    EXPECT_EQ(rtl::VarToStr(r.rows[0][2]).trimmed(), QStringLiteral("ADMIN"));
    EXPECT_EQ(rtl::VarToInt(r.rows[0][4]), 77);
    QFile f(root->filePath(QStringLiteral("Tolm/banderas/corrida.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("inicio\r\nfin\r\n"));
    // Once closed, a further marker raises an error and is not silently dropped.
    EXPECT_THROW(dtm->GenerarBandera(QStringLiteral("tarde")), rtl::EDatabaseError);
}

// Runs the parameterised tests above once for each backend; the fixtures below need no database.
ZN_INSTANTIATE_BACKENDS(Secuencia);

// ---------------------------------------------------------------------------
// Free file names

class Archivos : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Ruta(const QString& nombre) const { return dir.filePath(nombre); }
    // Makes an empty file, since only its presence and permissions count in these tests.
    void Crear(const QString& nombre) const
    {
        QFile f(Ruta(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

TEST_F(Archivos, NumberedNames)
{
    const QString base = Ruta(QStringLiteral("informe.txt"));
    // The name is only proposed; no file is created by the call.
    EXPECT_EQ(TDtmGnLibre::GenerarSecuenciaArchivo(base, false), Ruta(QStringLiteral("informe_001.txt")));
    Crear(QStringLiteral("informe_001.txt"));
    Crear(QStringLiteral("informe_002.txt"));
    EXPECT_EQ(TDtmGnLibre::GenerarSecuenciaArchivo(base, false), Ruta(QStringLiteral("informe_003.txt")));
    // With true, an existing file that nobody holds may be used again, so 001 is returned. With
    // false, existing files are skipped and the answer is 003.
    EXPECT_EQ(TDtmGnLibre::GenerarSecuenciaArchivo(base, true), Ruta(QStringLiteral("informe_001.txt")));
    EXPECT_EQ(TDtmGnLibre::GenerarSecuenciaArchivo(Ruta(QStringLiteral("informe")), false), Ruta(QStringLiteral("informe_001")));
    // The base ends where the extension first stands.
    EXPECT_EQ(TDtmGnLibre::GenerarSecuenciaArchivo(Ruta(QStringLiteral("a.txt.txt")), false), Ruta(QStringLiteral("a_001.txt")));
    // The separators of a Windows path are kept in the result.
    EXPECT_EQ(TDtmGnLibre::GenerarSecuenciaArchivo(QStringLiteral("C:\\tmp\\informe.txt"), false),
              QStringLiteral("C:\\tmp\\informe_001.txt"));
}

TEST_F(Archivos, RandomNamesHaveThreeDigitsUpTo099)
{
    // Candidates run from 000 to 099, so the first digit is always 0.
    const QRegularExpression forma(QStringLiteral("^.*/errores0[0-9][0-9]\\.log$"));
    for (int i = 0; i < 200; ++i) {
        QString nombre;
        TDtmGnLibre::GenerarSecuenciaArchivo(Ruta(QStringLiteral("errores")), QStringLiteral("log"), nombre);
        EXPECT_TRUE(forma.match(nombre).hasMatch()) << nombre.toStdString();
    }
}

TEST_F(Archivos, RandomNamesGiveUpWhenEveryCandidateIsHeld)
{
    // The test makes files unwritable through their permissions, which do not stop root.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes to read-only files";
    // Occupies all hundred names, lleno000.log to lleno099.log, so whichever number is drawn
    // cannot be opened for writing.
    for (int i = 0; i < 100; ++i) {
        const QString nombre = QStringLiteral("lleno%1.log").arg(i, 3, 10, QLatin1Char('0'));
        Crear(nombre);
        QFile::setPermissions(Ruta(nombre), QFileDevice::ReadOwner);
    }
    QString nombre = QStringLiteral("sin cambio");
    EXPECT_THROW(TDtmGnLibre::GenerarSecuenciaArchivo(Ruta(QStringLiteral("lleno")), QStringLiteral("log"), nombre),
                 rtl::EInOutError);
    // On failure the caller's variable keeps its value, so it must not be read as a new name.
    EXPECT_EQ(nombre, QStringLiteral("sin cambio"));
}

TEST_F(Archivos, ArchivoenUsoSeesAnotherProcesssLock)
{
    // A file that does not exist is not in use, and asking does not raise.
    EXPECT_FALSE(TDtmGnLibre::ArchivoenUso(Ruta(QStringLiteral("falta.txt"))));
    Crear(QStringLiteral("libre.txt"));
    EXPECT_FALSE(TDtmGnLibre::ArchivoenUso(Ruta(QStringLiteral("libre.txt"))));

    QProcess otro;
    // flock holds the lock while cat waits for its input to end.
    otro.start(QStringLiteral("flock"), {QStringLiteral("-x"), QStringLiteral("-o"), Ruta(QStringLiteral("libre.txt")),
                                         QStringLiteral("cat")});
    ASSERT_TRUE(otro.waitForStarted());
    bool enUso = false;
    // Started means only that the process runs; the lock follows a little later. The loop asks up
    // to 100 times, 50 ms apart, so about 5 seconds at most.
    for (int i = 0; i < 100 && !enUso; ++i) {
        enUso = TDtmGnLibre::ArchivoenUso(Ruta(QStringLiteral("libre.txt")));
        if (!enUso)
            QThread::msleep(50);
    }
    EXPECT_TRUE(enUso);
    // A name whose numbered files are all held goes past them.
    Crear(QStringLiteral("libre_001.txt"));
    // Ends the input of cat, so the command finishes and the lock is released.
    otro.closeWriteChannel();
    ASSERT_TRUE(otro.waitForFinished());
    EXPECT_FALSE(TDtmGnLibre::ArchivoenUso(Ruta(QStringLiteral("libre.txt"))));

    // The suite's own exclusive open counts as in use too.
    auto propio = os::OpenExclusive(Ruta(QStringLiteral("libre_001.txt")), os::OpenMode::ReadWrite);
    EXPECT_TRUE(TDtmGnLibre::ArchivoenUso(Ruta(QStringLiteral("libre_001.txt"))));
    // 001 is held, so even when existing files may be reused the search moves on to 002.
    EXPECT_EQ(TDtmGnLibre::GenerarSecuenciaArchivo(Ruta(QStringLiteral("libre.txt")), true), Ruta(QStringLiteral("libre_002.txt")));

    // A file that cannot be written counts as in use too. Root could still write to it, so the
    // check is left out there.
    if (::geteuid() != 0) {
        Crear(QStringLiteral("solo.txt"));
        QFile::setPermissions(Ruta(QStringLiteral("solo.txt")), QFileDevice::ReadOwner);
        EXPECT_TRUE(TDtmGnLibre::ArchivoenUso(Ruta(QStringLiteral("solo.txt"))));
    }
}

// ---------------------------------------------------------------------------
// Stopwatches

TEST(Cronometro, SpansPerStopwatchAndRefusals)
{
    os::FixedClock reloj(rtl::EncodeDate(2026, 12, 30) + rtl::EncodeTime(10, 0, 0, 0));
    // The clock is shared by the whole process and points to a local object, so it is put back at
    // the end of the test before that object goes away.
    os::SetClock(&reloj);
    TDtmGnLibre::IniciarCronometro(1);
    reloj.AdvanceMs(30000);
    TDtmGnLibre::IniciarCronometro(2);
    reloj.AdvanceMs(60000);
    // Spans are in days. Stopwatch 1 ran for 30 + 60 = 90 seconds and stopwatch 2 for the last 60,
    // so each keeps its own start time.
    EXPECT_NEAR(TDtmGnLibre::GetTiempoCronometro(1), 90.0 / 86400, 1e-9);
    EXPECT_NEAR(TDtmGnLibre::GetTiempoCronometro(2), 60.0 / 86400, 1e-9);
    // Reading does not reset; starting again does.
    EXPECT_NEAR(TDtmGnLibre::GetTiempoCronometro(1), 90.0 / 86400, 1e-9);
    // Starting returns the time at which the stopwatch was started, and restarting sets its span
    // to zero.
    EXPECT_DOUBLE_EQ(TDtmGnLibre::Cronometro(1, QLatin1Char('I')), reloj.Now());
    EXPECT_DOUBLE_EQ(TDtmGnLibre::GetTiempoCronometro(1), 0);

    for (char accion : {'i', 'r', 'X', ' '})
        EXPECT_EQ(MessageOf([&] { TDtmGnLibre::Cronometro(1, QLatin1Char(accion)); }),
                  QStringLiteral("Accion inválida para la función Cronometro"));
    // A stopwatch number outside the range is refused too, at both ends: 0 as well as 6 and 255.
    for (int n : {0, 6, 255})
        EXPECT_THROW(TDtmGnLibre::Cronometro(static_cast<uint8_t>(n), QLatin1Char('I')), rtl::Exception);
    os::SetClock(nullptr);
}

} // namespace
