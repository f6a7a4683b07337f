// Files to and from the application server: through the in-process server on a
// temporary SQLite file and file store, and through the recording stand-in where
// the exact request or an unusual reply matters.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "appserver/PDCOMConnection.h"
#include "appserver/localserver.h"
#include "appserver/recordingserver.h"
#include "db/connection.h"
#include "os/files.h"
#include "os/paths.h"
#include "rtl/exceptions.h"
#include "uTqmDCOMFileTransfer.h"

using namespace uTqmDCOMFileTransfer;

namespace {

// Every byte value once, followed by a PDF header between line ends, 268 bytes in all. Zero bytes,
// CR, LF and values above 127 would show any text conversion or cut on the way.
QByteArray TodosLosBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(static_cast<char>(i));
    return b + QByteArray("\r\n%PDF-1.4\r\n");
}

class Transferencia : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // Windows paths under C:\Zorvan are looked up below this root, so C:\Zorvan\Tolm\nm\wrk is
        // the folder made on the next line.
        os::SetRoot(tmp.filePath(QStringLiteral("raiz")));
        ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("raiz/Tolm/nm/wrk"))));
        ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("local"))));
        conn = std::make_unique<db::Connection>(db::ConnectionProfile::SQLite(tmp.filePath(QStringLiteral("servidor.db"))));
        // The server works on the open connection by reference, so the connection is created
        // first. The store folder is handed over without being created here.
        server = appsrv::CreateLocalServer(*conn, Almacen());
        dcom.SetAppServer(server.get());
    }
    // Clears the process-wide root, which otherwise would name a deleted folder in the next test.
    void TearDown() override { os::SetRoot(QString()); }

    // Tests read this folder directly, to see what the server stored without going through a
    // fetch.
    QString Almacen() const { return tmp.filePath(QStringLiteral("almacen")); }
    QString Local(const QString& name) const { return tmp.filePath(QStringLiteral("local/") + name); }

    // A failed assertion here leaves only this helper; the calling test goes on.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // The marker text tells a file that cannot be opened from an empty one.
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    }

    // Declaration order matters, since members are destroyed in reverse: first the client
    // connection, then the server it points to, then the database that server uses, and last the
    // folder holding the database file.
    QTemporaryDir tmp;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<appsrv::IAppServer> server;
    PDCOMConnection dcom;
};

} // namespace

TEST_F(Transferencia, RoundTripKeepsEveryByteAndStoresTheFileUnderItsOwnName)
{
    const QByteArray contenido = TodosLosBytes();
    Write(tmp.filePath(QStringLiteral("raiz/Tolm/nm/wrk/Liquidacion 77.pdf")), contenido);

    // A successful send leaves the error text alone, so the caller cannot rely on it being
    // cleared; the fetch further down does clear it.
    QString error = QStringLiteral("sin tocar");
    ASSERT_TRUE(EnviarArchivoServidor(QStringLiteral("C:\\Zorvan\\Tolm\\nm\\wrk\\Liquidacion 77.pdf"),
                                      QStringLiteral("liquidaciones"), dcom, error));
    EXPECT_EQ(error, QStringLiteral("sin tocar"));
    EXPECT_EQ(Read(Almacen() + QStringLiteral("/liquidaciones/Liquidacion 77.pdf")), contenido);

    // An empty remote folder is the store itself; a native local path works the same.
    Write(Local(QStringLiteral("firma.png")), "PNG");
    ASSERT_TRUE(EnviarArchivoServidor(Local(QStringLiteral("firma.png")), QString(), dcom, error));
    EXPECT_EQ(Read(Almacen() + QStringLiteral("/firma.png")), QByteArray("PNG"));

    // Fetching replaces a longer local file of that name and clears the error text.
    const QString destino = Local(QStringLiteral("copia.pdf"));
    // 4096 bytes against the 268 that arrive: were the old file not cut, its tail would remain and
    // the comparison would fail.
    Write(destino, QByteArray(4096, 'x'));
    ASSERT_TRUE(RecibirArchivoServidor(QStringLiteral("liquidaciones\\Liquidacion 77.pdf"), destino, dcom, error));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(Read(destino), contenido);
}

TEST_F(Transferencia, ServerRefusalsComeBackAsItsErrorText)
{
    // This file really exists one level above the store, so the refusals of "..\fuera.txt" below
    // cannot be explained by a file that is not there.
    Write(tmp.filePath(QStringLiteral("fuera.txt")), "fuera del almacen");
    Write(Local(QStringLiteral("a.txt")), "a");
    const QString destino = Local(QStringLiteral("recibido.txt"));

    // Climbing out with either separator, absolute paths of both styles, and a plain name the
    // store does not hold. Each must return false, name the path as the caller wrote it, and leave
    // no local file behind.
    for (const char* remoto : {"..\\fuera.txt", "../fuera.txt", "/etc/hostname", "C:\\fuera.txt", "no_hay.pdf"}) {
        QString error;
        EXPECT_FALSE(RecibirArchivoServidor(QString::fromLatin1(remoto), destino, dcom, error)) << remoto;
        EXPECT_TRUE(error.contains(QString::fromLatin1(remoto))) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(destino)) << remoto;
    }

    QString error;
    EXPECT_FALSE(EnviarArchivoServidor(Local(QStringLiteral("a.txt")), QStringLiteral("..\\.."), dcom, error));
    EXPECT_FALSE(error.isEmpty());
    // From the store, "..\.." leads to the parent of the temporary folder. The check looks there
    // and also one level lower, where a single step up would have put the file.
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("a.txt"))));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(tmp.path()).absolutePath() + QStringLiteral("/a.txt")));
}

TEST_F(Transferencia, RequestsCarryTheNameWithoutFolderAndTheBytes)
{
    appsrv::RecordingServer grabador;
    // Replaces the in-process server for this test; the recorder keeps the arguments of each call.
    // The two sends need no scripted reply to succeed.
    dcom.SetAppServer(&grabador);
    Write(Local(QStringLiteral("vacio.pdf")), QByteArray());
    Write(tmp.filePath(QStringLiteral("raiz/Tolm/nm/wrk/r.pdf")), "r");

    QString error;
    ASSERT_TRUE(EnviarArchivoServidor(Local(QStringLiteral("vacio.pdf")), QString(), dcom, error));
    ASSERT_TRUE(EnviarArchivoServidor(QStringLiteral("C:\\Zorvan\\Tolm\\nm\\wrk\\r.pdf"), QStringLiteral("pdf\\2025"),
                                      dcom, error));
    // A fetch reply is an array with the error text first and the content second, under result
    // code 0.
    grabador.ScriptGeneric(0, rtl::VariantArray{QString(), QByteArray("jpg")});
    ASSERT_TRUE(RecibirArchivoServidor(QStringLiteral("img\\logo.jpg"), Local(QStringLiteral("logo.jpg")), dcom, error));
    EXPECT_EQ(Read(Local(QStringLiteral("logo.jpg"))), QByteArray("jpg"));

    // Sends and fetches both go through the one method Generic, and the first argument says which
    // operation is meant.
    const auto calls = grabador.CallsTo(QStringLiteral("Generic"));
    ASSERT_EQ(calls.size(), 3);
    const rtl::VariantArray& vacio = calls[0].args;
    ASSERT_EQ(vacio.size(), 4);
    EXPECT_EQ(vacio[0].toString(), QStringLiteral("PutFile"));
    EXPECT_EQ(vacio[1].toString(), QStringLiteral("vacio.pdf"));
    EXPECT_EQ(vacio[2].toString(), QString());
    // The type is checked as well, because a null value would also convert to an empty byte array.
    // An empty file has to travel as content of length zero.
    EXPECT_EQ(vacio[3].typeId(), QMetaType::QByteArray);
    EXPECT_TRUE(vacio[3].toByteArray().isEmpty());

    EXPECT_EQ(calls[1].args, (rtl::VariantArray{QStringLiteral("PutFile"), QStringLiteral("r.pdf"),
                                                QStringLiteral("pdf\\2025"), QByteArray("r")}));
    // The remote name goes as the caller gives it.
    EXPECT_EQ(calls[2].args, (rtl::VariantArray{QStringLiteral("GetFile"), QStringLiteral("img\\logo.jpg")}));
}

TEST_F(Transferencia, RepliesWithoutContentOrWithAnError)
{
    const QString destino = Local(QStringLiteral("logo.jpg"));
    // The result code decides. With 0 but no content, the fixed text kArchivoNoRecuperado is
    // given. With any of the other codes tried, the first element of the reply becomes the error,
    // and content sent along, as in the last row, is not written.
    const struct {
        int codigo;
        rtl::Variant respuesta;
        const char* error;
    } casos[] = {
        {0, rtl::VariantArray{QString()}, kArchivoNoRecuperado},
        {0, rtl::Variant(), kArchivoNoRecuperado},
        {1, rtl::VariantArray{QStringLiteral("Disco lleno")}, "Disco lleno"},
        {7, rtl::VariantArray{QStringLiteral("Sin permiso"), QByteArray("ignorado")}, "Sin permiso"},
    };
    for (const auto& c : casos) {
        // A new recorder for each case, so no scripted reply is left over from the one before.
        appsrv::RecordingServer grabador;
        grabador.ScriptGeneric(c.codigo, c.respuesta);
        dcom.SetAppServer(&grabador);
        // Starts with an old text to show that a failed fetch replaces it.
        QString error = QStringLiteral("anterior");
        EXPECT_FALSE(RecibirArchivoServidor(QStringLiteral("logo.jpg"), destino, dcom, error));
        EXPECT_EQ(error.toStdString(), c.error);
        EXPECT_FALSE(QFileInfo::exists(destino));
    }

    appsrv::RecordingServer grabador;
    // A send reports a refusal in the same way, with the server's own text.
    grabador.ScriptGeneric(1, rtl::VariantArray{QStringLiteral("Carpeta remota inexistente")});
    dcom.SetAppServer(&grabador);
    Write(Local(QStringLiteral("a.pdf")), "a");
    QString error;
    EXPECT_FALSE(EnviarArchivoServidor(Local(QStringLiteral("a.pdf")), QStringLiteral("x"), dcom, error));
    EXPECT_EQ(error, QStringLiteral("Carpeta remota inexistente"));
}

TEST_F(Transferencia, LocalFileAndConnectionFailuresReachTheCaller)
{
    // Refusals by the server come back as false with a text, but trouble with the local file or
    // having no server raises an exception. Callers have to handle both ways.
    appsrv::RecordingServer grabador;
    dcom.SetAppServer(&grabador);
    QString error;

    // A missing local file and one held by another exclusive opener.
    EXPECT_THROW(EnviarArchivoServidor(Local(QStringLiteral("no_hay.pdf")), QString(), dcom, error), rtl::EInOutError);
    Write(Local(QStringLiteral("ocupado.pdf")), "x");
    {
        // Holds the file until the block ends; the read after the block needs it to be released.
        const auto ocupado = os::OpenExclusive(Local(QStringLiteral("ocupado.pdf")), os::OpenMode::ReadWrite);
        EXPECT_THROW(EnviarArchivoServidor(Local(QStringLiteral("ocupado.pdf")), QString(), dcom, error),
                     rtl::EInOutError);
        // The reply is a good one, so the failure can only come from writing the local file.
        grabador.ScriptGeneric(0, rtl::VariantArray{QString(), QByteArray("nuevo")});
        EXPECT_THROW(RecibirArchivoServidor(QStringLiteral("ocupado.pdf"), Local(QStringLiteral("ocupado.pdf")), dcom,
                                            error),
                     rtl::EInOutError);
    }
    // The held file keeps its old content: the failed fetch did not empty it first.
    EXPECT_EQ(Read(Local(QStringLiteral("ocupado.pdf"))), QByteArray("x"));
    // Sends open the local file before they call the server, so both failed sends made no request.
    EXPECT_EQ(grabador.CallsTo(QStringLiteral("Generic")).size(), 1); // only the fetch reached the server

    // Has no server set, so even with a readable local file the send ends in a database error.
    PDCOMConnection sinServidor;
    Write(Local(QStringLiteral("a.pdf")), "a");
    EXPECT_THROW(EnviarArchivoServidor(Local(QStringLiteral("a.pdf")), QString(), sinServidor, error),
                 rtl::EDatabaseError);
    EXPECT_THROW(RecibirArchivoServidor(QStringLiteral("a.pdf"), Local(QStringLiteral("b.pdf")), sinServidor, error),
                 rtl::EDatabaseError);
}

TEST(FlujosDeBytes, StreamsAndFilesTakeTheByteArray)
{
    QTemporaryDir tmp;
    const QString archivo = tmp.filePath(QStringLiteral("bytes.bin"));
    GuardarVariantEnArchivo(archivo, TodosLosBytes());
    // A variant array of byte values is written the same way.
    GuardarVariantEnArchivo(tmp.filePath(QStringLiteral("lista.bin")), rtl::VariantArray{0, 255, 13, 10});

    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Reads from the current position, so the two reads together cover the file: 3 bytes, then 268
    // - 3 = 265. The length is given explicitly because the literal starts with a zero byte.
    EXPECT_EQ(LeerStreamEnVariant(f, 3).toByteArray(), QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(LeerStreamEnVariant(f, f.size() - 3).toByteArray(), TodosLosBytes().mid(3));
    // At the end of the stream, asking for one more byte raises an error and does not return a
    // shorter result.
    EXPECT_THROW(LeerStreamEnVariant(f, 1), rtl::EInOutError);

    QFile lista(tmp.filePath(QStringLiteral("lista.bin")));
    ASSERT_TRUE(lista.open(QIODevice::ReadOnly));
    // The list 0, 255, 13, 10 becomes four single bytes, with no line-end conversion.
    EXPECT_EQ(lista.readAll(), QByteArray("\x00\xff\r\n", 4));
}
