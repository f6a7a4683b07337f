// PutFile and GetFile through Generic: files stay inside the store.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "appserver/localserver.h"
#include "db/connection.h"
#include "os/files.h"

#include <cerrno>

namespace {

// Drives the PutFile and GetFile actions of Generic against a store folder that sits one level
// below a temporary folder, so anything that escapes the store lands where a test can look for it.
// Put and Get pack the request as an array led by the action's name and hand back the server's
// code, where 0 is success. The reply is a list: item 0 holds the error text of a refusal, item 1
// the bytes of a file that was read. The refusal tests check the disk as well as the code, since a
// refused request must also leave nothing behind.
class GenericFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No test creates this folder, yet the link tests put links in it before their first Put,
        // so they rely on it existing once CreateLocalServer returns.
        root = outside.path() + QStringLiteral("/store");
        server = appsrv::CreateLocalServer(conn, root);
    }

    int Put(const QString& name, const QString& folder, const rtl::Variant& content, rtl::Variant& reply)
    {
        rtl::VariantArray request{QStringLiteral("PutFile"), name, folder, content};
        return server->Generic(request, reply);
    }
    int Get(const QString& name, rtl::Variant& reply)
    {
        // Unlike PutFile, which takes name and folder apart, GetFile takes one path relative to
        // the store.
        rtl::VariantArray request{QStringLiteral("GetFile"), name};
        return server->Generic(request, reply);
    }
    // value(0) gives an invalid variant when the reply is empty or no list, so this yields an
    // empty string where indexing would fail.
    static QString ErrorOf(const rtl::Variant& reply) { return reply.toList().value(0).toString(); }

    // The tests here call only Generic and load no tables, so an empty in-memory database is
    // enough.
    db::Connection conn{db::ConnectionProfile::SQLite(QStringLiteral(":memory:"))};
    QTemporaryDir outside;
    QString root;
    // Declared last so that it is destroyed first, ahead of the temporary folder and the
    // connection it was created with.
    std::unique_ptr<appsrv::IAppServer> server;
};

TEST_F(GenericFilesTest, PutThenGetGivesTheSameBytes)
{
    // The length is given because a plain C string would end at the NUL: 8 characters of text,
    // then NUL, 0xFF and CR make the 11 bytes.
    const QByteArray pdf("%PDF-1.4\0\xff\r\n", 11);
    rtl::Variant reply;
    // Neither folder exists yet, so Put has to create both levels, take backslashes as separators
    // and cope with the trailing one.
    ASSERT_EQ(Put(QStringLiteral("1001_1.pdf"), QStringLiteral("Liquidaciones\\2025\\"), pdf, reply), 0)
        << ErrorOf(reply).toStdString();
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/Liquidaciones/2025/1001_1.pdf")));

    ASSERT_EQ(Get(QStringLiteral("Liquidaciones\\2025\\1001_1.pdf"), reply), 0);
    ASSERT_EQ(reply.toList().size(), 2);
    EXPECT_EQ(reply.toList()[1].toByteArray(), pdf);
    ASSERT_EQ(Get(QStringLiteral("Liquidaciones/2025/1001_1.pdf"), reply), 0);

    // An empty file is an empty byte array both ways; a list of byte values is read as bytes.
    ASSERT_EQ(Put(QStringLiteral("vacio.txt"), QString(), QByteArray(), reply), 0);
    ASSERT_EQ(Get(QStringLiteral("vacio.txt"), reply), 0);
    EXPECT_TRUE(reply.toList()[1].toByteArray().isEmpty());
    // The values 0, 65 and 255 become the bytes 00 41 FF. In the expected literal the octal escape
    // ends at A, which is no octal digit.
    ASSERT_EQ(Put(QStringLiteral("b.bin"), QString(), QVariantList{0, 65, 255}, reply), 0);
    ASSERT_EQ(Get(QStringLiteral("b.bin"), reply), 0);
    EXPECT_EQ(reply.toList()[1].toByteArray(), QByteArray("\0A\xff", 3));
}

TEST_F(GenericFilesTest, NamesOutsideTheStoreAreRefused)
{
    // The pairs climb by name, by folder, and by a folder that goes down one level and up two. The
    // rest are absolute paths, drive letters, a network path and an empty file name.
    struct Case {
        const char* name;
        const char* folder;
    } cases[] = {
        {"..\\escape.txt", ""},       {"escape.txt", ".."},         {"escape.txt", "a\\..\\..\\"},
        {"/tmp/escape.txt", ""},      {"escape.txt", "/tmp"},       {"C:\\Zorvan\\escape.txt", ""},
        {"escape.txt", "C:\\Zorvan"}, {"\\\\servidor\\x.txt", ""},  {"", "carpeta"},
    };
    for (const Case& c : cases) {
        rtl::Variant reply;
        EXPECT_NE(Put(QString::fromUtf8(c.name), QString::fromUtf8(c.folder), QByteArray("x"), reply), 0)
            << c.folder << " " << c.name;
        EXPECT_FALSE(ErrorOf(reply).isEmpty());
        // The parts are joined without a separator, so the third case asks for a\..\..\escape.txt.
        const QString joined = QString::fromUtf8(c.folder) + QString::fromUtf8(c.name);
        EXPECT_NE(Get(joined, reply), 0) << joined.toStdString();
    }
    EXPECT_FALSE(QFile::exists(outside.path() + QStringLiteral("/escape.txt")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/escape.txt")));
}

TEST_F(GenericFilesTest, LinksLeadingOutOfTheStoreAreRefused)
{
    QFile secret(outside.path() + QStringLiteral("/secreto.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("no");
    // Closing flushes the text and lets the same object be opened again for the final comparison.
    secret.close();
    // QFile::link takes the target first and the link second: afuera in the store stands for the
    // whole outer folder.
    ASSERT_TRUE(QFile::link(outside.path(), root + QStringLiteral("/afuera")));
    // This link's target does not exist. QFile::exists answers false for such a link, while
    // opening it for writing would create the file outside.
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/nuevo.txt"), root + QStringLiteral("/colgante.txt")));

    rtl::Variant reply;
    EXPECT_NE(Get(QStringLiteral("afuera\\secreto.txt"), reply), 0);
    EXPECT_NE(Put(QStringLiteral("secreto.txt"), QStringLiteral("afuera"), QByteArray("si"), reply), 0);
    // sub is missing behind the link, so the refusal has to come before missing folders are
    // created; otherwise outside/sub would appear.
    EXPECT_NE(Put(QStringLiteral("x.txt"), QStringLiteral("afuera\\sub"), QByteArray("si"), reply), 0);
    EXPECT_NE(Put(QStringLiteral("colgante.txt"), QString(), QByteArray("si"), reply), 0);
    EXPECT_FALSE(QDir(outside.path() + QStringLiteral("/sub")).exists());
    EXPECT_FALSE(QFile::exists(outside.path() + QStringLiteral("/nuevo.txt")));
    ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
    EXPECT_EQ(secret.readAll(), QByteArray("no"));
}

TEST_F(GenericFilesTest, LinkChainsAreFollowedToTheirEnd)
{
    // store/hop1 -> store/hop2 -> outside/nuevo.txt (missing), and the same chain
    // through folders: every hop lies in the store but the last.
    const QString store = root + QStringLiteral("/");
    // Resolving hop1 by a single step gives hop2, still inside the store; only the end of the
    // chain shows that it leaves.
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/nuevo.txt"), store + QStringLiteral("hop2")));
    ASSERT_TRUE(QFile::link(store + QStringLiteral("hop2"), store + QStringLiteral("hop1")));
    ASSERT_TRUE(QFile::link(outside.path(), store + QStringLiteral("dir2")));
    ASSERT_TRUE(QFile::link(store + QStringLiteral("dir2"), store + QStringLiteral("dir1")));

    rtl::Variant reply;
    EXPECT_NE(Put(QStringLiteral("hop1"), QString(), QByteArray("si"), reply), 0);
    // The text is checked so that a Put that failed for another reason, such as a write error,
    // does not pass as a refusal.
    EXPECT_TRUE(ErrorOf(reply).contains(QLatin1String("no permitido"))) << ErrorOf(reply).toStdString();
    EXPECT_NE(Put(QStringLiteral("x.txt"), QStringLiteral("dir1"), QByteArray("si"), reply), 0);
    EXPECT_NE(Put(QStringLiteral("x.txt"), QStringLiteral("dir1\\a\\b"), QByteArray("si"), reply), 0);
    EXPECT_FALSE(QFile::exists(outside.path() + QStringLiteral("/nuevo.txt")));
    EXPECT_FALSE(QFile::exists(outside.path() + QStringLiteral("/x.txt")));
    EXPECT_FALSE(QDir(outside.path() + QStringLiteral("/a")).exists());

    // Once the chain's end exists outside, reading through it is refused as well.
    QFile end(outside.path() + QStringLiteral("/nuevo.txt"));
    ASSERT_TRUE(end.open(QIODevice::WriteOnly));
    end.write("afuera");
    end.close();
    EXPECT_NE(Get(QStringLiteral("hop1"), reply), 0);
    // The same Put as before, but now the chain ends at an existing file, which must keep its
    // content.
    EXPECT_NE(Put(QStringLiteral("hop1"), QString(), QByteArray("si"), reply), 0);
    ASSERT_TRUE(end.open(QIODevice::ReadOnly));
    EXPECT_EQ(end.readAll(), QByteArray("afuera"));

    // A chain that stays in the store leads to its own end, both ways.
    ASSERT_EQ(Put(QStringLiteral("real.txt"), QStringLiteral("datos"), QByteArray("uno"), reply), 0);
    ASSERT_TRUE(QFile::link(store + QStringLiteral("datos/real.txt"), store + QStringLiteral("dentro2")));
    ASSERT_TRUE(QFile::link(store + QStringLiteral("dentro2"), store + QStringLiteral("dentro1")));
    // The write must go through both links into datos/real.txt. Had dentro1 been replaced by a
    // plain file, the real one would still read "uno".
    ASSERT_EQ(Put(QStringLiteral("dentro1"), QString(), QByteArray("dos"), reply), 0) << ErrorOf(reply).toStdString();
    ASSERT_EQ(Get(QStringLiteral("datos\\real.txt"), reply), 0);
    EXPECT_EQ(reply.toList()[1].toByteArray(), QByteArray("dos"));
    ASSERT_EQ(Get(QStringLiteral("dentro1"), reply), 0);
    EXPECT_EQ(reply.toList()[1].toByteArray(), QByteArray("dos"));
}

TEST_F(GenericFilesTest, ControlCharactersInNamesAreRefused)
{
    // The first name needs its length, 3 + 1 + 4 = 8, to carry the NUL inside it.
    const QString cases[] = {
        QString::fromUtf8("nul\0.txt", 8), QStringLiteral("linea\nnueva.txt"), QStringLiteral("tab\t.txt"),
        QStringLiteral("esc\x1b[1m.txt"), QStringLiteral("del\x7f.txt"),
    };
    for (const QString& name : cases) {
        rtl::Variant reply;
        EXPECT_NE(Put(name, QString(), QByteArray("x"), reply), 0) << name.toStdString();
        EXPECT_TRUE(ErrorOf(reply).contains(QLatin1String("caracteres de control"))) << ErrorOf(reply).toStdString();
        // The message may describe the name but must not carry its raw NUL along.
        EXPECT_FALSE(ErrorOf(reply).contains(QChar(0)));
        // The same text is tried as a folder, with a harmless file name, so both parts of the path
        // have to be examined.
        EXPECT_NE(Put(QStringLiteral("x.txt"), name, QByteArray("x"), reply), 0) << name.toStdString();
        EXPECT_NE(Get(name, reply), 0);
    }
    // Folders and hidden entries count too, as a late refusal could leave a created folder. This
    // must run before the accepted Put below fills the store.
    EXPECT_TRUE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // Letters beyond ASCII are no control characters.
    rtl::Variant reply;
    EXPECT_EQ(Put(QStringLiteral("Resolución_ñ.pdf"), QStringLiteral("Año"), QByteArray("x"), reply), 0);
}

TEST_F(GenericFilesTest, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    rtl::Variant reply;
    ASSERT_EQ(Put(QStringLiteral("acta.pdf"), QString(), QByteArray("versión completa"), reply), 0);
    // The failure stays set for both Puts, one over an existing file and one for a new name. Their
    // codes are kept and checked only after it is switched off, so Get runs without it.
    os::InjectWriteFailure(ENOSPC, 3);
    const int rc = Put(QStringLiteral("acta.pdf"), QString(), QByteArray(4096, 'n'), reply);
    const int rcNew = Put(QStringLiteral("otra.pdf"), QString(), QByteArray(4096, 'n'), reply);
    os::InjectWriteFailure(0);
    EXPECT_NE(rc, 0);
    EXPECT_NE(rcNew, 0);
    // Both Puts share the reply, so this is the message for otra.pdf, the later one.
    EXPECT_TRUE(ErrorOf(reply).contains(QLatin1String("no queda espacio en el disco"))) << ErrorOf(reply).toStdString();
    ASSERT_EQ(Get(QStringLiteral("acta.pdf"), reply), 0);
    EXPECT_EQ(reply.toList()[1].toByteArray(), QByteArray("versión completa"));
    // Nothing is left behind under a temporary name, and no part of the new file.
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("acta.pdf")});
}

TEST_F(GenericFilesTest, MissingFilesAndUnknownActionsAnswerWithTheReason)
{
    rtl::Variant reply;
    EXPECT_NE(Get(QStringLiteral("no-existe.jpg"), reply), 0);
    EXPECT_TRUE(ErrorOf(reply).contains(QLatin1String("no-existe.jpg")));
    rtl::VariantArray request{QStringLiteral("DeleteFile"), QStringLiteral("x")};
    EXPECT_NE(server->Generic(request, reply), 0);
    EXPECT_FALSE(ErrorOf(reply).isEmpty());
    // Folder and content are absent; a short request must be answered with an error code.
    rtl::VariantArray shortPut{QStringLiteral("PutFile"), QStringLiteral("x")};
    EXPECT_NE(server->Generic(shortPut, reply), 0);
}

} // namespace
