// The demo database file and the demo root of the suite's folders.
#include "support.h"

#include "demodb/demodb.h"
#include "rtl/exceptions.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace zntest;

namespace {

int Rows(const QString& file, const QString& sql)
{
    Db db(QStringLiteral("QSQLITE"), "file");
    db.get().setDatabaseName(file);
    EXPECT_TRUE(db.get().open());
    return Scalar(db.get(), sql).toInt();
}

} // namespace

TEST(BuildSqliteDemo, RebuildingGivesAFreshDatabaseAndLeavesNoTemporaryFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("demo.sqlite"));
    zdemo::BuildSqliteDemo(path);
    {
        Db db(QStringLiteral("QSQLITE"), "edit");
        db.get().setDatabaseName(path);
        ASSERT_TRUE(db.get().open());
        ASSERT_TRUE(Exec(db.get(), QStringLiteral("DELETE FROM BI_EMPLE WHERE COD_EMPR = 1")));
        ASSERT_TRUE(Exec(db.get(), QStringLiteral("INSERT INTO GN_DIGIF (COD_VARI, VAL_VARI) VALUES ('ZTEST', 'x')")));
    }
    zdemo::BuildSqliteDemo(path);
    EXPECT_EQ(Rows(path, QStringLiteral("SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPR = 1")), 60);
    EXPECT_EQ(Rows(path, QStringLiteral("SELECT COUNT(*) FROM GN_DIGIF WHERE COD_VARI = 'ZTEST'")), 0);
    EXPECT_EQ(Rows(path, QStringLiteral("SELECT COUNT(*) FROM NM_PACPE")), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("demo.sqlite")});
}

TEST(BuildSqliteDemo, WithoutNmPacpeTheFileLacksTheTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sin.sqlite"));
    zdemo::BuildSqliteDemo(path, false);
    EXPECT_EQ(Rows(path, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'NM_PACPE'")), 0);
    EXPECT_EQ(Rows(path, QStringLiteral("SELECT COUNT(*) FROM NM_PACAD")), 24);
}

TEST(BuildSqliteDemo, AFailedBuildLeavesNothingBehind)
{
    QTemporaryDir dir;
    // A folder where the file should go: the final rename cannot replace it.
    const QString path = dir.filePath(QStringLiteral("ocupado"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ocupado")));
    ASSERT_TRUE(QFile(path + QStringLiteral("/dentro.txt")).open(QIODevice::WriteOnly));
    EXPECT_THROW(zdemo::BuildSqliteDemo(path), rtl::EInOutError);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("ocupado")});
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("/dentro.txt")));
}

TEST(InstallDemoRoot, WritesSettingsFramesAndWorkFolder)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Zorvan"));
    zdemo::InstallDemoRoot(root);

    QFile ini(root + QStringLiteral("/Version/Textos.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray bytes = ini.readAll();
    EXPECT_TRUE(bytes.contains("[MONTOESCRITO]\r\n"));
    EXPECT_TRUE(bytes.contains("unidades=PESOS\r\n"));
    EXPECT_TRUE(bytes.contains("terminal=M/CTE\r\n"));
    EXPECT_TRUE(bytes.contains("[FormatoFechaServidor]\r\nFormato=yyyy-mm-dd\r\n"));
    EXPECT_TRUE(bytes.contains("[VERSION]\r\nMSSQL=N\r\n"));
    EXPECT_TRUE(bytes.contains("Configuraci\xf3n")); // code page 1252, not UTF-8
    EXPECT_FALSE(bytes.contains("\xc3\xb3"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    const QByteArray correo = bytes.mid(bytes.indexOf("[CORREO]"));
    EXPECT_TRUE(correo.contains("SERVIDOR=127.0.0.1\r\n"));
    EXPECT_FALSE(correo.contains("PASS"));

    for (const char* name : {"margen_1.jpg", "margen_2.jpg"}) {
        QImage frame(root + QStringLiteral("/Img/") + QLatin1String(name));
        EXPECT_EQ(frame.size(), QSize(794, 1123)) << name;
    }
    EXPECT_TRUE(QDir(root + QStringLiteral("/Tolm/nm/wrk")).exists());
}

TEST(InstallDemoRoot, KeepsWhatIsThereAndReusesFoldersInAnyCase)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("VERSION")));
    {
        QFile own(root + QStringLiteral("/VERSION/textos.ini"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("[CORREO]\r\nSERVIDOR=correo.local\r\n");
    }
    zdemo::InstallDemoRoot(root);
    zdemo::InstallDemoRoot(root); // a second run changes nothing either
    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Img"), QStringLiteral("Tolm"), QStringLiteral("VERSION")}));
    EXPECT_EQ(QDir(root + QStringLiteral("/VERSION")).entryList(QDir::Files), QStringList{QStringLiteral("textos.ini")});
    QFile own(root + QStringLiteral("/VERSION/textos.ini"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("[CORREO]\r\nSERVIDOR=correo.local\r\n"));
}
