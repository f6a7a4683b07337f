// PutFile and GetFile through Generic: files stay inside the store.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "appserver/localserver.h"
#include "db/connection.h"

namespace {

class GenericFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        rtl::VariantArray request{QStringLiteral("GetFile"), name};
        return server->Generic(request, reply);
    }
    static QString ErrorOf(const rtl::Variant& reply) { return reply.toList().value(0).toString(); }

    db::Connection conn{db::ConnectionProfile::SQLite(QStringLiteral(":memory:"))};
    QTemporaryDir outside;
    QString root;
    std::unique_ptr<appsrv::IAppServer> server;
};

TEST_F(GenericFilesTest, PutThenGetGivesTheSameBytes)
{
    const QByteArray pdf("%PDF-1.4\0\xff\r\n", 11);
    rtl::Variant reply;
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
    ASSERT_EQ(Put(QStringLiteral("b.bin"), QString(), QVariantList{0, 65, 255}, reply), 0);
    ASSERT_EQ(Get(QStringLiteral("b.bin"), reply), 0);
    EXPECT_EQ(reply.toList()[1].toByteArray(), QByteArray("\0A\xff", 3));
}

TEST_F(GenericFilesTest, NamesOutsideTheStoreAreRefused)
{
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
    secret.close();
    ASSERT_TRUE(QFile::link(outside.path(), root + QStringLiteral("/afuera")));
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/nuevo.txt"), root + QStringLiteral("/colgante.txt")));

    rtl::Variant reply;
    EXPECT_NE(Get(QStringLiteral("afuera\\secreto.txt"), reply), 0);
    EXPECT_NE(Put(QStringLiteral("secreto.txt"), QStringLiteral("afuera"), QByteArray("si"), reply), 0);
    EXPECT_NE(Put(QStringLiteral("x.txt"), QStringLiteral("afuera\\sub"), QByteArray("si"), reply), 0);
    EXPECT_NE(Put(QStringLiteral("colgante.txt"), QString(), QByteArray("si"), reply), 0);
    EXPECT_FALSE(QDir(outside.path() + QStringLiteral("/sub")).exists());
    EXPECT_FALSE(QFile::exists(outside.path() + QStringLiteral("/nuevo.txt")));
    ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
    EXPECT_EQ(secret.readAll(), QByteArray("no"));
}

TEST_F(GenericFilesTest, MissingFilesAndUnknownActionsAnswerWithTheReason)
{
    rtl::Variant reply;
    EXPECT_NE(Get(QStringLiteral("no-existe.jpg"), reply), 0);
    EXPECT_TRUE(ErrorOf(reply).contains(QLatin1String("no-existe.jpg")));
    rtl::VariantArray request{QStringLiteral("DeleteFile"), QStringLiteral("x")};
    EXPECT_NE(server->Generic(request, reply), 0);
    EXPECT_FALSE(ErrorOf(reply).isEmpty());
    rtl::VariantArray shortPut{QStringLiteral("PutFile"), QStringLiteral("x")};
    EXPECT_NE(server->Generic(shortPut, reply), 0);
}

} // namespace
