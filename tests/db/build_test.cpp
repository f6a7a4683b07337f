// The demo database file and the demo root of the suite's folders.
#include "support.h"

#include "demodb/demodb.h"
#include "rtl/exceptions.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "os/files.h"

#include <cerrno>

using namespace zntest;

namespace {

// Opens the finished file on its own and returns one query's value as an int, so the tests read
// what is stored on disk. The open is checked with EXPECT because ASSERT macros return without a
// value and so need a void function.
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
        // The braces end the life of db before the second build, which puts a new file at the same
        // path.
        Db db(QStringLiteral("QSQLITE"), "edit");
        db.get().setDatabaseName(path);
        ASSERT_TRUE(db.get().open());
        // Both edits must be undone by the rebuild: the 60 employees of company 1 come back and
        // the ZTEST row goes. A build that kept the existing file would give 0 and 1 below instead
        // of 60 and 0.
        ASSERT_TRUE(Exec(db.get(), QStringLiteral("DELETE FROM BI_EMPLE WHERE COD_EMPR = 1")));
        ASSERT_TRUE(Exec(db.get(), QStringLiteral("INSERT INTO GN_DIGIF (COD_VARI, VAL_VARI) VALUES ('ZTEST', 'x')")));
    }
    zdemo::BuildSqliteDemo(path);
    EXPECT_EQ(Rows(path, QStringLiteral("SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPR = 1")), 60);
    EXPECT_EQ(Rows(path, QStringLiteral("SELECT COUNT(*) FROM GN_DIGIF WHERE COD_VARI = 'ZTEST'")), 0);
    EXPECT_EQ(Rows(path, QStringLiteral("SELECT COUNT(*) FROM NM_PACPE")), 2);
    // Hidden is part of the filter so that a leftover whose name starts with a dot is listed too.
    // The comparison is with the whole list, so one extra file of whatever name fails the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("demo.sqlite")});
}

TEST(BuildSqliteDemo, WithoutNmPacpeTheFileLacksTheTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sin.sqlite"));
    // The false argument leaves NM_PACPE out of the schema. Its absence is then read from the
    // catalogue, because a SELECT on a table that does not exist would be an error and not a count
    // of 0.
    zdemo::BuildSqliteDemo(path, false);
    EXPECT_EQ(Rows(path, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'NM_PACPE'")), 0);
    // The rest of the data has to load without the optional table: 22 templates of company 1 and 4
    // of company 2 make 26.
    EXPECT_EQ(Rows(path, QStringLiteral("SELECT COUNT(*) FROM NM_PACAD")), 26);
}

TEST(BuildSqliteDemo, AFailedBuildLeavesNothingBehind)
{
    QTemporaryDir dir;
    // A folder where the file should go: the final rename cannot replace it.
    const QString path = dir.filePath(QStringLiteral("ocupado"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ocupado")));
    // The unnamed QFile is destroyed at the end of the statement, which leaves an empty file in
    // the folder. It shows afterwards whether the failed build emptied or replaced the folder.
    ASSERT_TRUE(QFile(path + QStringLiteral("/dentro.txt")).open(QIODevice::WriteOnly));
    EXPECT_THROW(zdemo::BuildSqliteDemo(path), rtl::EInOutError);
    // AllEntries lists files and folders alike, so the blocking folder must be the one thing left:
    // neither a half-built database nor a temporary file may stand beside it.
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
    // Opened without the Text flag, which would turn \r\n into \n on reading and make the line-end
    // checks below fail.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray bytes = ini.readAll();
    EXPECT_TRUE(bytes.contains("[MONTOESCRITO]\r\n"));
    EXPECT_TRUE(bytes.contains("unidades=PESOS\r\n"));
    EXPECT_TRUE(bytes.contains("terminal=M/CTE\r\n"));
    // Matching the header and the key as one string also proves that the key stands directly under
    // its section.
    EXPECT_TRUE(bytes.contains("[FormatoFechaServidor]\r\nFormato=yyyy-mm-dd\r\n"));
    EXPECT_TRUE(bytes.contains("[VERSION]\r\nMSSQL=N\r\n"));
    EXPECT_TRUE(bytes.contains("Configuraci\xf3n")); // code page 1252, not UTF-8
    // The bytes c3 b3 are the same accented letter in UTF-8, so finding them would mean the file
    // was written in the wrong encoding.
    EXPECT_FALSE(bytes.contains("\xc3\xb3"));
    // Each \r\n contains one \n, so equal counts mean that no line ends in a bare \n.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    // The slice runs from the header to the end of the file, so the PASS check covers the mail
    // section and whatever follows it.
    const QByteArray correo = bytes.mid(bytes.indexOf("[CORREO]"));
    EXPECT_TRUE(correo.contains("SERVIDOR=127.0.0.1\r\n"));
    EXPECT_FALSE(correo.contains("PASS"));

    for (const char* name : {"margen_1.jpg", "margen_2.jpg"}) {
        QImage frame(root + QStringLiteral("/Img/") + QLatin1String(name));
        // A QImage that could not be loaded is null and has size 0 x 0, so this one comparison
        // also catches a missing or undecodable frame.
        EXPECT_EQ(frame.size(), QSize(794, 1123)) << name;
    }
    EXPECT_TRUE(QDir(root + QStringLiteral("/Tolm/nm/wrk")).exists());
}

TEST(InstallDemoRoot, KeepsWhatIsThereAndReusesFoldersInAnyCase)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // The folder is made in upper case and the settings file below in lower case, unlike the names
    // a clean install uses. On a case-sensitive file system an exact-name lookup would miss both
    // and create a second set.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("VERSION")));
    {
        QFile own(root + QStringLiteral("/VERSION/textos.ini"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("[CORREO]\r\nSERVIDOR=correo.local\r\n");
    }
    zdemo::InstallDemoRoot(root);
    zdemo::InstallDemoRoot(root); // a second run changes nothing either
    // A duplicate "Version" folder would appear here as a fifth entry. The parentheses around the
    // expected list keep the commas inside its braces from splitting the macro's arguments.
    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("AppServer"), QStringLiteral("Img"), QStringLiteral("Tolm"), QStringLiteral("VERSION")}));
    EXPECT_EQ(QDir(root + QStringLiteral("/VERSION")).entryList(QDir::Files), QStringList{QStringLiteral("textos.ini")});
    QFile own(root + QStringLiteral("/VERSION/textos.ini"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    // A settings file with different but complete contents is kept byte for byte, unlike the
    // shortened one in RepairsFilesThatACutRunLeftShort, which has to be replaced.
    EXPECT_EQ(own.readAll(), QByteArray("[CORREO]\r\nSERVIDOR=correo.local\r\n"));
}

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. Where presence
// matters, the tests check QFile::exists as well.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the file or replaces its contents; the parent folder must exist already. A failed ASSERT
// here returns from Put alone, and the calling test goes on.
void Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every file under root is one of the demo's own and whole: the settings file
// and frames byte for byte as a clean install writes them, nothing under a
// temporary name. Missing files are allowed (a later run writes them).
void ExpectOnlyWholeFiles(const QString& root, const QString& cleanRoot)
{
    const QStringList allowed{QStringLiteral("Version/Textos.ini"), QStringLiteral("Img/margen_1.jpg"),
                              QStringLiteral("Img/margen_2.jpg"), QStringLiteral("Img/firma_director.jpg")};
    // Lists the direct files of the two folders. A folder that does not exist gives an empty list
    // and passes, in line with missing files being allowed.
    for (const QString& folder : {QStringLiteral("Version"), QStringLiteral("Img")})
        for (const QString& name : QDir(root + u'/' + folder).entryList(QDir::Files | QDir::Hidden)) {
            const QString rel = folder + u'/' + name;
            EXPECT_TRUE(allowed.contains(rel)) << rel.toStdString();
            EXPECT_EQ(Bytes(root + u'/' + rel), Bytes(cleanRoot + u'/' + rel)) << rel.toStdString();
        }
}

} // namespace

TEST(InstallDemoRoot, RepairsFilesThatACutRunLeftShort)
{
    // One root is installed without disturbance and serves as the reference; the other receives
    // the damaged files.
    QTemporaryDir clean, dir;
    zdemo::InstallDemoRoot(clean.path());
    const QString root = dir.path();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("Version")) && QDir(root).mkpath(QStringLiteral("Img")));
    const QByteArray ini = Bytes(clean.filePath(QStringLiteral("Version/Textos.ini")));
    const QByteArray frame = Bytes(clean.filePath(QStringLiteral("Img/margen_1.jpg")));
    // Three degrees of damage: half of the settings file, a frame without its last 100 bytes, and
    // an empty frame. A check for mere existence would take all three as done.
    Put(root + QStringLiteral("/Version/Textos.ini"), ini.left(ini.size() / 2));
    Put(root + QStringLiteral("/Img/margen_1.jpg"), frame.left(frame.size() - 100));
    Put(root + QStringLiteral("/Img/margen_2.jpg"), QByteArray());
    zdemo::InstallDemoRoot(root);
    ExpectOnlyWholeFiles(root, clean.path());
    // ExpectOnlyWholeFiles accepts missing files, so a run that just deleted the cut ones would
    // pass it; this loop requires that they were written again.
    for (const char* name : {"Version/Textos.ini", "Img/margen_1.jpg", "Img/margen_2.jpg"})
        EXPECT_TRUE(QFile::exists(root + u'/' + QLatin1String(name))) << name;
}

TEST(InstallDemoRoot, OnAFullDiskItSaysSoAndLeavesNoCutFile)
{
    QTemporaryDir clean, dir;
    zdemo::InstallDemoRoot(clean.path());
    const QString disk = dir.filePath(QStringLiteral("disco"));
    const QString copy = dir.filePath(QStringLiteral("copia"));
    ASSERT_TRUE(QDir().mkpath(disk));
    // A disk of 48 KB holds the settings file and one frame, not both: the
    // command runs on one mounted in a private namespace, and what it left is
    // copied out before the namespace goes.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=48k zn-prueba \"$1\" || exit 99; "
        "\"$2\" --raiz \"$1/Zorvan\" \"$3\" >/dev/null; rc=$?; cp -a \"$1/Zorvan\" \"$4\"; exit $rc");
    QProcess p;
    // unshare -rm maps the user to root in new user and mount namespaces, so that mount can work
    // without real root rights. After the script, "sh" fills $0, then come $1 the mount point, $2
    // the program, $3 the database and $4 the copy. The script keeps the program's exit code in rc
    // because cp would overwrite $?.
    p.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                                        QStringLiteral("sh"), disk, QStringLiteral(ZN_DEMODB_PATH),
                                        dir.filePath(QStringLiteral("demo.sqlite")), copy});
    // False if the process does not start, takes over 60 seconds or crashes, or if the script
    // returns 99 because the mount failed; the else branch then takes over.
    const bool ran = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() != 99;
    if (ran) {
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_NE(p.exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String("no queda espacio en el disco"))) << err.toStdString();
        // The message has to name the file that did not fit, here the second frame.
        EXPECT_TRUE(err.contains(QLatin1String("margen_2.jpg"))) << err.toStdString();
        // Checks the copy, since the mounted disk went with its namespace. The path copia must not
        // exist beforehand, or cp would place Zorvan inside it instead of giving it that name.
        ExpectOnlyWholeFiles(copy, clean.path());
    } else {
        // Where no disk can be mounted, the file layer fails the writes instead.
        const QString root = dir.filePath(QStringLiteral("inyectado"));
        os::InjectWriteFailure(ENOSPC, 1000);
        try {
            zdemo::InstallDemoRoot(root);
            // ADD_FAILURE records the failure without leaving the test, so the reset after the try
            // block still runs.
            ADD_FAILURE() << "a full disk went unnoticed";
        } catch (const rtl::EInOutError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("no queda espacio en el disco"))) << e.what();
        }
        // The last run below happens in this same process and has to write files, so the injected
        // failure is withdrawn first.
        os::InjectWriteFailure(0);
        ExpectOnlyWholeFiles(root, clean.path());
    }
    // With room again, the next run completes the root.
    const QString again = ran ? copy : dir.filePath(QStringLiteral("inyectado"));
    // Starts from the incomplete root of whichever branch ran, so it shows that a failed install
    // can simply be repeated.
    zdemo::InstallDemoRoot(again);
    ExpectOnlyWholeFiles(again, clean.path());
    EXPECT_TRUE(QFile::exists(again + QStringLiteral("/Img/margen_2.jpg")));
}
