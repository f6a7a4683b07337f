/*
 * Exercises the file functions of os against a temporary folder that stands in for C:\Zorvan. The
 * fixture sets that folder as the root and puts one small file in it; the tests call os with suite
 * paths, in varying case, and look at the result through Write and Read, which use the real path
 * directly. That way a mistake in path translation cannot hide itself. The root is shared state of
 * the process, so TearDown resets it.
 */
#include "os/files.h"
#include "os/paths.h"
#include "rtl/exceptions.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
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

    // The path starts with a slash and is appended to the root. A failed ASSERT here leaves this
    // helper, not the test that called it.
    void Write(const QString& rel, const QByteArray& bytes)
    {
        QFile f(root.path() + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read(const QString& rel)
    {
        QFile f(root.path() + rel);
        // The marker tells a file that is absent from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir root;
};

} // namespace

TEST_F(OsFiles, ExistenceTakesSuitePathsAndTellsFilesFromFolders)
{
    // Neither the folder nor the name has the case it has on disk; the lookup has to find them all
    // the same.
    EXPECT_TRUE(os::FileExists(QStringLiteral("C:\\Zorvan\\IMG\\MARGEN_1.JPG")));
    // A native path is taken as it is.
    EXPECT_TRUE(os::FileExists(root.path() + QStringLiteral("/Img/margen_1.jpg")));
    EXPECT_FALSE(os::FileExists(QStringLiteral("C:\\Zorvan\\Img")));
    EXPECT_TRUE(os::DirectoryExists(QStringLiteral("C:\\Zorvan\\img")));
    // The same folder and name on another drive are not mapped to the root.
    EXPECT_FALSE(os::FileExists(QStringLiteral("D:\\Img\\margen_1.jpg")));
}

TEST_F(OsFiles, CopyHonoursFailIfExists)
{
    const QString src = QStringLiteral("C:\\Zorvan\\Img\\margen_1.jpg");
    EXPECT_TRUE(os::CopyFile(src, QStringLiteral("C:\\Zorvan\\Img\\copia.jpg"), true));
    EXPECT_EQ(Read(QStringLiteral("/Img/copia.jpg")), QByteArray("jpeg"));

    Write(QStringLiteral("/Img/copia.jpg"), "old");
    // The refusal has to leave the target untouched, which the "old" read back confirms.
    EXPECT_FALSE(os::CopyFile(src, QStringLiteral("C:\\Zorvan\\Img\\copia.jpg"), true));
    EXPECT_EQ(Read(QStringLiteral("/Img/copia.jpg")), QByteArray("old"));
    EXPECT_TRUE(os::CopyFile(src, QStringLiteral("C:\\Zorvan\\Img\\copia.jpg"), false));
    EXPECT_EQ(Read(QStringLiteral("/Img/copia.jpg")), QByteArray("jpeg"));

    EXPECT_FALSE(os::CopyFile(QStringLiteral("C:\\Zorvan\\Img\\none.jpg"), QStringLiteral("C:\\Zorvan\\x.jpg"), false));
    // Copying a file onto itself is refused even when overwriting is allowed, and the source must
    // keep its bytes.
    EXPECT_FALSE(os::CopyFile(src, src, false));
    EXPECT_EQ(Read(QStringLiteral("/Img/margen_1.jpg")), QByteArray("jpeg"));
}

TEST_F(OsFiles, DeleteReportsWhetherAFileWent)
{
    EXPECT_TRUE(os::DeleteFile(QStringLiteral("C:\\Zorvan\\img\\Margen_1.jpg")));
    // The first call removed the file, so there is nothing left to delete; a folder gives false as
    // well.
    EXPECT_FALSE(os::DeleteFile(QStringLiteral("C:\\Zorvan\\img\\Margen_1.jpg")));
    EXPECT_FALSE(os::DeleteFile(QStringLiteral("C:\\Zorvan\\Img")));
}

TEST_F(OsFiles, ExclusiveOpenShutsOutOtherExclusiveOpeners)
{
    const QString path = QStringLiteral("C:\\Zorvan\\Img\\margen_1.jpg");
    {
        // The lock lasts as long as this object, hence the block around it.
        auto held = os::OpenExclusive(path, os::OpenMode::Read);
        EXPECT_EQ(held->readAll(), QByteArray("jpeg"));
        try {
            // Create empties the file, so the lock has to be obtained before any truncation.
            os::OpenExclusive(path, os::OpenMode::Create);
            ADD_FAILURE();
        } catch (const rtl::EInOutError& e) {
            // The message quotes the path as the caller gave it, not the translated one.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path))) << e.what();
        }
        // The refused create did not empty the file under its holder.
        EXPECT_EQ(Read(QStringLiteral("/Img/margen_1.jpg")), QByteArray("jpeg"));
    }
    auto created = os::OpenExclusive(path, os::OpenMode::Create);
    created->write("new");
    // Closes the file, so that the bytes are on disk before Read opens it again.
    created.reset();
    EXPECT_EQ(Read(QStringLiteral("/Img/margen_1.jpg")), QByteArray("new"));

    try {
        // ReadWrite does not make a missing file, and its message says "open" where Create says
        // "create".
        os::OpenExclusive(QStringLiteral("C:\\Zorvan\\Img\\none.jpg"), os::OpenMode::ReadWrite);
        ADD_FAILURE();
    } catch (const rtl::EInOutError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot open file \"C:\\Zorvan\\Img\\none.jpg\". ")));
    }
}

TEST_F(OsFiles, BoundedReadsTakeRegularFilesUpToTheLimitOnly)
{
    const QString path = QStringLiteral("C:\\Zorvan\\Img\\margen_1.jpg");
    // The limit is inclusive: the file has exactly 4 bytes. With a limit of 3 it is refused, not
    // cut short.
    EXPECT_EQ(os::ReadRegularFile(path, 4), QByteArray("jpeg"));
    EXPECT_EQ(os::ReadRegularFile(path, 4, true), QByteArray("jpeg"));
    const auto refused = [](const QString& p, qint64 limit, const char* reason) {
        try {
            os::ReadRegularFile(p, limit);
            ADD_FAILURE() << p.toStdString();
        } catch (const rtl::EInOutError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(p))) << e.what();
            EXPECT_TRUE(e.message().contains(QLatin1String(reason))) << e.what();
        }
    };
    refused(path, 3, "larger than 3 bytes");
    // A device has no end to read to, so the kind of file has to be checked and not just its size.
    refused(QStringLiteral("/dev/zero"), 1 << 20, "not a regular file");
    refused(QStringLiteral("C:\\Zorvan\\Img"), 1 << 20, "not a regular file");
    refused(QStringLiteral("C:\\Zorvan\\Img\\none.jpg"), 1 << 20, "");
    {
        auto held = os::OpenExclusive(path, os::OpenMode::Read);
        // With the third argument set, the read fails while someone holds the file exclusively;
        // without it the holder is ignored.
        EXPECT_THROW(os::ReadRegularFile(path, 4, true), rtl::EInOutError);
        EXPECT_EQ(os::ReadRegularFile(path, 4), QByteArray("jpeg"));
    }
}

TEST_F(OsFiles, WholeWritesReplaceTheFileOrLeaveItAsItWas)
{
    const QString path = QStringLiteral("C:\\Zorvan\\Img\\margen_1.jpg");
    const QString native = root.path() + QStringLiteral("/Img/margen_1.jpg");
    // Narrow permissions make a replacement file created with the usual defaults stand out.
    ASSERT_TRUE(QFile::setPermissions(native, QFile::ReadOwner | QFile::WriteOwner));
    os::WriteFileWhole(path, "nuevo");
    EXPECT_EQ(Read(QStringLiteral("/Img/margen_1.jpg")), QByteArray("nuevo"));
    // The replaced file keeps its permissions (owner only here).
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_FALSE(QFile::permissions(native) & others);

    // Makes the write fail as on a full disk, after which the old content has to be intact.
    os::InjectWriteFailure(ENOSPC, 2);
    try {
        os::WriteFileWhole(path, "otro contenido");
        ADD_FAILURE();
    } catch (const rtl::EInOutError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No se pudo escribir \"%1\": no queda espacio en el disco").arg(path));
    }
    // Switches the injected failure off again, as it would otherwise reach later writes.
    os::InjectWriteFailure(0);
    EXPECT_EQ(Read(QStringLiteral("/Img/margen_1.jpg")), QByteArray("nuevo"));
    // No partly written file may stay behind, not even a hidden one.
    EXPECT_EQ(QDir(root.path() + QStringLiteral("/Img")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("margen_1.jpg")});
    // A missing folder is reported as an error.
    EXPECT_THROW(os::WriteFileWhole(QStringLiteral("C:\\Zorvan\\NoHay\\x.txt"), "x"), rtl::EInOutError);
}
