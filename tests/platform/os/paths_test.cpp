/*
 * Checks how os::MapPath turns drive paths under C:\Zorvan into paths below a root on disk, and
 * how that root and the special folders are chosen. The MappedRoot tests run against a real
 * temporary tree, because letter case is settled by what exists there; the later ones steer the
 * environment through a scoped guard. The root set by os::SetRoot outlives a single test, so it is
 * handed back as a null string once a test is done with it.
 */
#include "os/paths.h"
#include "rtl/exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A private root holding Version/Textos.ini and Tolm/nm/wrk/.
class MappedRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/Version")));
        ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/Tolm/nm/wrk")));
        // Opening for writing creates the file; it stays empty, since the tests look at its name
        // and not at its content.
        QFile f(root.path() + QStringLiteral("/Version/Textos.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        os::SetRoot(root.path());
    }
    // A null string drops the explicit root, so a later test does not inherit a folder that
    // QTemporaryDir is about to delete.
    void TearDown() override { os::SetRoot(QString()); }

    QString R(const char* rest) const { return root.path() + QString::fromLatin1(rest); }

    QTemporaryDir root;
};

// Gives a variable a value for one scope and restores the earlier state at its end. The name is
// kept as a pointer, so it must outlive the guard; the callers pass literals.
class EnvVar {
public:
    EnvVar(const char* name, const QString& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        // Null means unset; an empty string that is not null would define the variable as empty.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~EnvVar()
    {
        // Restoring m_old alone would leave a variable that had not been set defined as empty.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST_F(MappedRoot, ExistingComponentsAreFoundInAnyLetterCase)
{
    // In the last case the doubled backslash and the dot drop out and ".." cancels x, though no x
    // exists, leaving Version/Textos.ini. A trailing separator survives, as in the Wrk case.
    const struct { const char* windows; const char* mapped; } cases[] = {
        {"C:\\Zorvan\\Version\\Textos.ini", "/Version/Textos.ini"},
        {"C:\\ZORVAN\\version\\TEXTOS.INI", "/Version/Textos.ini"},
        {"c:/zorvan/VERSION/textos.ini", "/Version/Textos.ini"},
        {"C:\\Zorvan\\tolm\\NM\\Wrk\\", "/Tolm/nm/wrk/"},
        {"C:\\Zorvan", ""},
        {"C:\\Zorvan\\\\Version\\.\\x\\..\\Textos.ini", "/Version/Textos.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(os::MapPath(QString::fromLatin1(c.windows)), R(c.mapped)) << c.windows;
}

TEST_F(MappedRoot, MissingComponentsKeepTheGivenSpelling)
{
    // TOLM exists and becomes Tolm; the missing file name keeps its capitals.
    EXPECT_EQ(os::MapPath(QStringLiteral("C:\\Zorvan\\TOLM\\nm\\wrk\\ZNmVexla.ini")), R("/Tolm/nm/wrk/ZNmVexla.ini"));
    EXPECT_EQ(os::MapPath(QStringLiteral("C:\\Zorvan\\Img\\Margen_1.JPG")), R("/Img/Margen_1.JPG"));
    EXPECT_EQ(os::MapPath(QStringLiteral("C:\\Zorvan\\version\\Nuevo\\A.txt")), R("/Version/Nuevo/A.txt"));
}

TEST_F(MappedRoot, NativeAndRelativePathsAreLeftAlone)
{
    for (const char* p : {"/etc/hosts", "datos/a.txt", "", "..\\x"})
        EXPECT_EQ(os::MapPath(QString::fromLatin1(p)), QString::fromLatin1(p)) << p;
}

TEST_F(MappedRoot, DrivePathsOutsideTheSuiteFolderAreRefused)
{
    // The check applies after ".." is resolved: C:\Zorvan\..\Windows is C:\Windows, outside the
    // folder.
    for (const char* p : {"C:\\Zorvan\\..\\Windows\\win.ini", "D:\\Datos\\a.txt", "C:\\Zorvan\\..\\..\\etc\\passwd", "C:\\"})
        EXPECT_THROW(os::MapPath(QString::fromLatin1(p)), rtl::EInOutError) << p;
    // ".." cannot climb out of the root from inside it either.
    EXPECT_EQ(os::MapPath(QStringLiteral("C:\\Zorvan\\..\\Zorvan\\Version")), R("/Version"));
}

TEST_F(MappedRoot, EnsureDirCreatesMappedFolders)
{
    EXPECT_TRUE(os::EnsureDir(QStringLiteral("C:\\Zorvan\\TOLM\\nm\\wrk\\pdf\\2024")));
    EXPECT_TRUE(QFileInfo(R("/Tolm/nm/wrk/pdf/2024")).isDir());
}

TEST(OsRoot, PrecedenceIsSettingThenEnvironmentThenDataHome)
{
    // An explicit root outranks the environment and would hide the cases below.
    os::SetRoot(QString());
    {
        EnvVar root("ZORVAN_ROOT", QString());
        EnvVar xdg("XDG_DATA_HOME", QStringLiteral("/srv/data"));
        EXPECT_EQ(os::Root(), QStringLiteral("/srv/data/zorvan"));
        EXPECT_EQ(os::LocalAppDataDir(), QStringLiteral("/srv/data"));
    }
    {
        EnvVar root("ZORVAN_ROOT", QString());
        EnvVar xdg("XDG_DATA_HOME", QString());
        EXPECT_EQ(os::Root(), QDir::homePath() + QStringLiteral("/.local/share/zorvan"));
    }
    // Lives to the end of the test, so the last check can see the environment take over again once
    // the setting is cleared.
    EnvVar root("ZORVAN_ROOT", QStringLiteral("/opt/zorvan/"));
    EXPECT_EQ(os::Root(), QStringLiteral("/opt/zorvan"));
    os::SetRoot(QStringLiteral("/var/zorvan"));
    EXPECT_EQ(os::Root(), QStringLiteral("/var/zorvan"));
    EXPECT_EQ(os::MapPath(QStringLiteral("C:\\Zorvan\\Img\\margen_1.jpg")), QStringLiteral("/var/zorvan/Img/margen_1.jpg"));
    os::SetRoot(QString());
    EXPECT_EQ(os::Root(), QStringLiteral("/opt/zorvan"));
}

TEST(OsSpecialFolders, LocalAppDataIsNumber28)
{
    QTemporaryDir home;
    EnvVar xdg("XDG_DATA_HOME", home.path() + QStringLiteral("/share"));
    EXPECT_EQ(os::SpecialFolder(28, false), home.path() + QStringLiteral("/share"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/share")));
    // The added 0x8000 bit creates the folder even though the second argument is false; the call
    // before it left the disk untouched.
    EXPECT_EQ(os::SpecialFolder(28 | 0x8000, false), home.path() + QStringLiteral("/share"));
    EXPECT_TRUE(QFileInfo(home.path() + QStringLiteral("/share")).isDir());
    EXPECT_EQ(os::SpecialFolder(9999, true), QString());
}
