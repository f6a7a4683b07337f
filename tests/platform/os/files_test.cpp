#include "os/files.h"
#include "os/paths.h"
#include "rtl/exceptions.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class OsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        os::SetRoot(root.path());
        QDir().mkpath(root.path() + QStringLiteral("/Img"));
        Write(QStringLiteral("/Img/margen_1.jpg"), "jpeg");
    }
    void TearDown() override { os::SetRoot(QString()); }

    void Write(const QString& rel, const QByteArray& bytes)
    {
        QFile f(root.path() + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read(const QString& rel)
    {
        QFile f(root.path() + rel);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir root;
};

} // namespace

TEST_F(OsFiles, ExistenceTakesSuitePathsAndTellsFilesFromFolders)
{
    EXPECT_TRUE(os::FileExists(QStringLiteral("C:\\Zorvan\\IMG\\MARGEN_1.JPG")));
    EXPECT_TRUE(os::FileExists(root.path() + QStringLiteral("/Img/margen_1.jpg")));
    EXPECT_FALSE(os::FileExists(QStringLiteral("C:\\Zorvan\\Img")));
    EXPECT_TRUE(os::DirectoryExists(QStringLiteral("C:\\Zorvan\\img")));
    EXPECT_FALSE(os::FileExists(QStringLiteral("D:\\Img\\margen_1.jpg")));
}

TEST_F(OsFiles, CopyHonoursFailIfExists)
{
    const QString src = QStringLiteral("C:\\Zorvan\\Img\\margen_1.jpg");
    EXPECT_TRUE(os::CopyFile(src, QStringLiteral("C:\\Zorvan\\Img\\copia.jpg"), true));
    EXPECT_EQ(Read(QStringLiteral("/Img/copia.jpg")), QByteArray("jpeg"));

    Write(QStringLiteral("/Img/copia.jpg"), "old");
    EXPECT_FALSE(os::CopyFile(src, QStringLiteral("C:\\Zorvan\\Img\\copia.jpg"), true));
    EXPECT_EQ(Read(QStringLiteral("/Img/copia.jpg")), QByteArray("old"));
    EXPECT_TRUE(os::CopyFile(src, QStringLiteral("C:\\Zorvan\\Img\\copia.jpg"), false));
    EXPECT_EQ(Read(QStringLiteral("/Img/copia.jpg")), QByteArray("jpeg"));

    EXPECT_FALSE(os::CopyFile(QStringLiteral("C:\\Zorvan\\Img\\none.jpg"), QStringLiteral("C:\\Zorvan\\x.jpg"), false));
    EXPECT_FALSE(os::CopyFile(src, src, false));
    EXPECT_EQ(Read(QStringLiteral("/Img/margen_1.jpg")), QByteArray("jpeg"));
}

TEST_F(OsFiles, DeleteReportsWhetherAFileWent)
{
    EXPECT_TRUE(os::DeleteFile(QStringLiteral("C:\\Zorvan\\img\\Margen_1.jpg")));
    EXPECT_FALSE(os::DeleteFile(QStringLiteral("C:\\Zorvan\\img\\Margen_1.jpg")));
    EXPECT_FALSE(os::DeleteFile(QStringLiteral("C:\\Zorvan\\Img")));
}

TEST_F(OsFiles, ExclusiveOpenShutsOutOtherExclusiveOpeners)
{
    const QString path = QStringLiteral("C:\\Zorvan\\Img\\margen_1.jpg");
    {
        auto held = os::OpenExclusive(path, os::OpenMode::Read);
        EXPECT_EQ(held->readAll(), QByteArray("jpeg"));
        try {
            os::OpenExclusive(path, os::OpenMode::Create);
            ADD_FAILURE();
        } catch (const rtl::EInOutError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path))) << e.what();
        }
        // The refused create did not empty the file under its holder.
        EXPECT_EQ(Read(QStringLiteral("/Img/margen_1.jpg")), QByteArray("jpeg"));
    }
    auto created = os::OpenExclusive(path, os::OpenMode::Create);
    created->write("new");
    created.reset();
    EXPECT_EQ(Read(QStringLiteral("/Img/margen_1.jpg")), QByteArray("new"));

    try {
        os::OpenExclusive(QStringLiteral("C:\\Zorvan\\Img\\none.jpg"), os::OpenMode::ReadWrite);
        ADD_FAILURE();
    } catch (const rtl::EInOutError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot open file \"C:\\Zorvan\\Img\\none.jpg\". ")));
    }
}
