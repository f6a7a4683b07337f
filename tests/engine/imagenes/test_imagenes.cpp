// Pictures of the documents: the picture group a placeholder becomes, its size
// values, the bitmap converted beside itself, the files that leave the text as
// it was or fail, the signature tag of the filler, and template pictures
// fetched from the server's store into the per-user folder.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "engine_session.h"
#include "horex_fixture.h"
#include "report/Template.h"
#include "rtf/reader.h"
#include "rtl/exceptions.h"
#include "uTqmUtils.h"
#include "ui/scripteddialogs.h"

using zntest::EngineSession;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const char* const kNoSoportado = "ReplaceRTFStringWithImage: Image format is not supported.";
const char* const kTag = "<<imgfirm>>";

// A picture with some detail in it, so that its compressed data is not tiny.
QImage Imagen(int ancho, int alto) {
    QImage img(ancho, alto, QImage::Format_RGB32);
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho; ++x)
            img.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + 3 * y) % 256));
    return img;
}

QByteArray Bytes(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A template row whose picture field names `nombre`.
void Plantilla(PClientDataSet& plantilla, const char* campo, const char* nombre) {
    plantilla.AddField(campo, PFieldType::String, 255);
    plantilla.CreateDataSet();
    plantilla.Insert();
    plantilla.FieldByName(campo).SetAsString(nombre);
}

// What the server was asked to send.
class ServidorQueAnota : public zntest::WatchingServer {
public:
    using WatchingServer::WatchingServer;
    int Generic(rtl::VariantArray& request, rtl::Variant& reply) override {
        if (rtl::VarToStr(request.value(0)) == QLatin1String("GetFile"))
            pedidos << rtl::VarToStr(request.value(1));
        return WatchingServer::Generic(request, reply);
    }
    QStringList pedidos;
};

class Imagenes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureApp();
        s_db = new zntest::FixtureDatabase(QString());
    }
    static void TearDownTestSuite() {
        delete s_db;
        s_db = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(QImageReader::supportedImageFormats().contains("jpeg"))
            << "Qt's JPEG image plug-in (imageformats/libqjpeg.so) is not installed";
        ASSERT_TRUE(m_dir.isValid());
        m_xdg = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_dir.filePath("datos").toUtf8());
        m_session = std::make_unique<EngineSession>(m_servidor, 1);
        m_scoped = std::make_unique<ui::ScopedDialogs>(m_dialogs);
    }
    void TearDown() override {
        m_scoped.reset();
        m_session.reset();
        if (m_xdg.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_xdg);
    }

    QString Ruta(const QString& nombre) const { return m_dir.filePath(nombre); }
    QString Guardar(const QString& nombre, const QImage& img, const char* formato) {
        const QString ruta = Ruta(nombre);
        EXPECT_TRUE(img.save(ruta, formato)) << nombre.toStdString();
        return ruta;
    }
    // The text with the placeholder replaced; `error` gets the failure's message.
    QString Embeber(const QString& texto, const QString& archivo, QString* error = nullptr) {
        QString t = texto;
        try {
            ReplaceRTFStringWithJPGOrPNGImage(t, archivo, kTag);
        } catch (const rtl::Exception& e) {
            if (error)
                *error = e.message();
            else
                ADD_FAILURE() << e.message().toStdString();
        }
        return t;
    }
    QString CarpetaUsuario() const { return uTqmUtils::RutaAppDataSuite("ZNmVexla\\", false); }
    // A file into the server's store, as the template administration puts it there.
    void AlServidor(const QString& carpeta, const QString& nombre, const QByteArray& bytes) {
        rtl::VariantArray pedido{QStringLiteral("PutFile"), nombre, carpeta, bytes};
        rtl::Variant respuesta;
        ASSERT_EQ(s_db->server().Generic(pedido, respuesta), 0);
    }
    QString ErrorDe(const std::function<void()>& accion) {
        try {
            accion();
        } catch (const rtl::Exception& e) {
            return e.message();
        }
        return QString();
    }

    TDtmNmVexla& engine() { return m_session->engine(); }

    ui::ScriptedDialogs m_dialogs;
    static inline zntest::FixtureDatabase* s_db = nullptr;
    ServidorQueAnota m_servidor{s_db->server()};

private:
    QTemporaryDir m_dir;
    QByteArray m_xdg;
    std::unique_ptr<EngineSession> m_session;
    std::unique_ptr<ui::ScopedDialogs> m_scoped;
};

} // namespace

TEST_F(Imagenes, PlaceholderBecomesThePictureGroupOfTheFile) {
    const QString png = Guardar("firma.PNG", Imagen(300, 100), "PNG");
    const QByteArray bytes = Bytes(png);
    ASSERT_NE(bytes.size() % 16, 0) << "the file should not fill whole blocks of 16 bytes";

    const QString texto = Embeber(QStringLiteral("{\\rtf1 A <<imgfirm>> B <<imgfirm>> C <<IMGFIRM>>}"), png);
    const QString grupo = "{\\pict\\pngblip\\picw8000\\pich2660\r\n" + QString::fromLatin1(bytes.toHex().toUpper()) + "}";
    EXPECT_EQ(texto, "{\\rtf1 A " + grupo + " B " + grupo + " C <<IMGFIRM>>}");
    EXPECT_EQ(grupo.size(), QStringLiteral("{\\pict\\pngblip\\picw8000\\pich2660\r\n}").size() + 2 * bytes.size());

    // The report set's reader finds the very file in it.
    const rtf::Document d = rtf::ParseRtf(texto);
    ASSERT_FALSE(d.blocks.empty());
    const auto& p = std::get<rtf::Paragraph>(d.blocks.front());
    int imagenes = 0;
    for (const rtf::Run& r : p.runs) {
        if (!r.picture)
            continue;
        ++imagenes;
        EXPECT_EQ(r.picture->format, rtf::Picture::Format::Png);
        EXPECT_EQ(r.picture->data, bytes);
        EXPECT_EQ(r.picture->picw, 8000);
        EXPECT_EQ(r.picture->pixelSize(), QSize(300, 100));
    }
    EXPECT_EQ(imagenes, 2);
}

TEST_F(Imagenes, SizeValuesRoundTheHalvesToEven) {
    // P x 1.333: 500 gives 666.5, 1500 gives 1999.5, 2500 gives 3332.5.
    struct Caso {
        int pixeles;
        int valor;
    };
    for (const Caso c : {Caso{300, 8000}, Caso{100, 2660}, Caso{500, 13320}, Caso{1500, 40000}, Caso{2500, 66640},
                         Caso{1, 20}, Caso{2, 60}}) {
        SCOPED_TRACE(c.pixeles);
        const QString png = Guardar(QStringLiteral("ancho%1.png").arg(c.pixeles), Imagen(c.pixeles, 2), "PNG");
        const QString texto = Embeber(kTag, png);
        EXPECT_TRUE(texto.startsWith(QStringLiteral("{\\pict\\pngblip\\picw%1\\pich60\r\n").arg(c.valor)))
            << texto.left(40).toStdString();
    }
    const QString jpg = Guardar("alto.jpg", Imagen(3, 2500), "JPG");
    EXPECT_TRUE(Embeber(kTag, jpg).startsWith("{\\pict\\jpegblip\\picw80\\pich66640\r\nFFD8"));
}

TEST_F(Imagenes, BitmapIsEmbeddedAsTheJpegWrittenBesideIt) {
    for (const char* nombre : {"firma.bmp", "firma.BMP", "firma.Bmp"}) {
        SCOPED_TRACE(nombre);
        QDir(Ruta(".")).remove("firma.jpg");
        const QString bmp = Guardar(nombre, Imagen(40, 30), "BMP");
        const QString texto = Embeber(kTag, bmp);
        const QByteArray jpg = Bytes(Ruta("firma.jpg"));
        ASSERT_FALSE(jpg.isEmpty());
        EXPECT_TRUE(jpg.startsWith("\xFF\xD8"));
        EXPECT_EQ(texto, "{\\pict\\jpegblip\\picw1060\\pich800\r\n" + QString::fromLatin1(jpg.toHex().toUpper()) + "}");
        EXPECT_TRUE(QFile::exists(bmp));
        QFile::remove(bmp);
    }
}

TEST_F(Imagenes, FilesThatLeaveTheTextOrFail) {
    const QString texto = QStringLiteral("antes <<imgfirm>> despues");

    // No file, or no placeholder: nothing happens.
    EXPECT_EQ(Embeber(texto, Ruta("no_existe.png")), texto);
    QString sinMarca = texto;
    ReplaceRTFStringWithJPGOrPNGImage(sinMarca, Guardar("buena.png", Imagen(4, 4), "PNG"), QString());
    EXPECT_EQ(sinMarca, texto);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());

    // Other extensions: the dialog, and the text as it was.
    QImage img = Imagen(10, 10);
    for (const char* nombre : {"firma.jpeg", "firma.gif"}) {
        m_dialogs.clear();
        const QString ruta = Guardar(nombre, img, "JPG");
        EXPECT_EQ(Embeber(texto, ruta), texto);
        EXPECT_EQ(m_dialogs.errors(), QStringList{kNoSoportado});
    }

    // A picture that does not decode whole, named without its folder.
    const QByteArray png = Bytes(Guardar("entera.png", Imagen(200, 200), "PNG"));
    Escribir(Ruta("cortada.png"), png.left(png.size() * 2 / 3));
    Escribir(Ruta("basura.jpg"), QByteArray("esto no es una imagen"));
    for (const char* nombre : {"cortada.png", "basura.jpg"}) {
        SCOPED_TRACE(nombre);
        QString error;
        EXPECT_EQ(Embeber(texto, Ruta(nombre), &error), texto);
        EXPECT_EQ(error, QStringLiteral("No se puede cargar el archivo %1. El archivo se encuentra corrupto.").arg(nombre));
        EXPECT_EQ(ErrorDe([&] { ValidarImagen(Ruta(nombre)); }), error);
    }
    // A pipe, or a file past the size limit, under a picture's name is refused
    // the same way without being read (a pipe nobody writes to would never end).
    ASSERT_EQ(::mkfifo(QFile::encodeName(Ruta("tuberia.png")).constData(), 0600), 0);
    {
        QFile enorme(Ruta("enorme.jpg"));
        ASSERT_TRUE(enorme.open(QIODevice::WriteOnly) && enorme.resize(report::kMaxPictureBytes + 1));
    }
    for (const char* nombre : {"tuberia.png", "enorme.jpg"})
        EXPECT_EQ(ErrorDe([&] { ValidarImagen(Ruta(nombre)); }),
                  QStringLiteral("No se puede cargar el archivo %1. El archivo se encuentra corrupto.").arg(nombre));
    // Validation passes good pictures and files of any other kind.
    EXPECT_EQ(ErrorDe([&] { ValidarImagen(Ruta("entera.png")); }), QString());
    EXPECT_EQ(ErrorDe([&] { ValidarImagen(Ruta("firma.gif")); }), QString());
}

TEST_F(Imagenes, SignatureTagTakesTheLocalPictureOnlyInLowerCase) {
    PClientDataSet buffer(QStringLiteral("CdsHorEx"));
    buffer.AddField("COD_EMPL", PFieldType::Float);
    buffer.CreateDataSet();
    const QString texto = QStringLiteral("<<imgfirm>> <<IMGFIRM>>");

    engine().gStRutaLocalImgFirm.clear();
    EXPECT_EQ(engine().ReemplazaTags(texto, buffer, true), texto);

    engine().gStRutaLocalImgFirm = Guardar("firma_local.png", Imagen(30, 10), "PNG");
    const QString lleno = engine().ReemplazaTags(texto, buffer, true);
    EXPECT_TRUE(lleno.startsWith("{\\pict\\pngblip\\picw800\\pich260\r\n89504E47")) << lleno.left(60).toStdString();
    EXPECT_TRUE(lleno.endsWith("} <<IMGFIRM>>"));

    // A local picture that is gone leaves the tag.
    engine().gStRutaLocalImgFirm = Ruta("borrada.png");
    EXPECT_EQ(engine().ReemplazaTags(texto, buffer, true), texto);
}

TEST_F(Imagenes, TemplatePictureIsFetchedIntoThePerUserFolderUnderItsBareName) {
    const QByteArray jpg = [] {
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        Imagen(20, 20).save(&buf, "JPG");
        return b;
    }();
    AlServidor("img", "firma.jpg", jpg);

    const QString local = RecibeArchivo("img/firma.jpg");
    EXPECT_EQ(m_servidor.pedidos, QStringList{"img\\firma.jpg"});
    EXPECT_EQ(local, CarpetaUsuario() + "firma.jpg");
    EXPECT_EQ(Bytes(local), jpg);

    // Through the template field, checked.
    PClientDataSet plantilla(QStringLiteral("QryNmPacad"));
    Plantilla(plantilla, "IMG_FIRM", "img\\firma.jpg");
    QString ruta = "previa";
    engine().ProcesarImagen(plantilla.FieldByName("IMG_FIRM"), ruta, true);
    EXPECT_EQ(ruta, local);

    // An empty field asks nothing and changes nothing.
    m_servidor.pedidos.clear();
    plantilla.FieldByName("IMG_FIRM").Clear();
    engine().ProcesarImagen(plantilla.FieldByName("IMG_FIRM"), ruta, true);
    EXPECT_TRUE(m_servidor.pedidos.isEmpty());
    EXPECT_EQ(ruta, local);
}

TEST_F(Imagenes, FailedFetchOrCheckLeavesTheLocalPath) {
    const QString prefijo = QStringLiteral("Error al recuperar el archivo: ");
    // Names that name no file are refused here, without asking the server.
    for (const char* nombre : {"", ".", "..", "img/", "img\\..", "a/./."}) {
        SCOPED_TRACE(nombre);
        const QString error = ErrorDe([&] { RecibeArchivo(QString::fromLatin1(nombre)); });
        EXPECT_TRUE(error.startsWith(prefijo)) << error.toStdString();
        EXPECT_GT(error.size(), prefijo.size());
    }
    EXPECT_TRUE(m_servidor.pedidos.isEmpty());

    // The server's own refusals and a file it does not have come with its text.
    for (const char* nombre : {"..\\..\\secreto.jpg", "no_esta.jpg"}) {
        SCOPED_TRACE(nombre);
        const QString error = ErrorDe([&] { RecibeArchivo(QString::fromLatin1(nombre)); });
        EXPECT_TRUE(error.startsWith(prefijo)) << error.toStdString();
        EXPECT_GT(error.size(), prefijo.size());
    }
    EXPECT_TRUE(QDir(CarpetaUsuario()).entryList(QDir::Files).isEmpty());

    // A fetched file that does not decode stays in the folder; the path does not change.
    AlServidor("", "rota.png", QByteArray("\x89PNG\r\n\x1a\n-roto-", 14));
    PClientDataSet plantilla(QStringLiteral("QryNmPacad"));
    Plantilla(plantilla, "IMG_PIEP", "rota.png");
    QString ruta = "previa";
    EXPECT_EQ(ErrorDe([&] { engine().ProcesarImagen(plantilla.FieldByName("IMG_PIEP"), ruta, true); }),
              "No se puede cargar el archivo rota.png. El archivo se encuentra corrupto.");
    EXPECT_EQ(ruta, "previa");
    EXPECT_TRUE(QFile::exists(CarpetaUsuario() + "rota.png"));
    // Unchecked, the same file is taken.
    engine().ProcesarImagen(plantilla.FieldByName("IMG_PIEP"), ruta, false);
    EXPECT_EQ(ruta, CarpetaUsuario() + "rota.png");
}
