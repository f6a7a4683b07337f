// Pictures of the documents: a template's signature or footer picture fetched
// from the application server into the module's per-user folder, and a picture
// file embedded into RTF text in place of a placeholder.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "DNmVexla.h"
#include "UNmVexla.h"
#include "os/files.h"
#include "os/paths.h"
#include "report/Template.h"
#include "rtl/exceptions.h"
#include "ui/dialogs.h"
#include "uTqmDCOMFileTransfer.h"
#include "uTqmUtils.h"

namespace {

const char* const kFormatoNoSoportado = "ReplaceRTFStringWithImage: Image format is not supported.";
const char* const kNoSeCarga = "No se puede cargar el archivo ";
const char* const kCorrupto = ". El archivo se encuentra corrupto.";
const char* const kErrorRecuperar = "Error al recuperar el archivo: ";
const char* const kNombreNoValido = "el nombre \"%1\" no nombra un archivo";
const char* const kSinServidor = "no hay conexión con el servidor de aplicaciones";

const char* const kCarpetaModulo = "ZNmVexla\\";

QString Latin(const char* text) { return QString::fromLatin1(text); }
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The suite's separator; the file names of templates may use either.
QString ConBarraInvertida(const QString& ruta) {
    QString s = ruta;
    return s.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString NombreSinCarpeta(const QString& ruta) {
    const QString r = ConBarraInvertida(ruta);
    return r.mid(r.lastIndexOf(QLatin1Char('\\')) + 1);
}

// The extension of the file name with its dot ("" without one).
QString Extension(const QString& ruta) {
    const QString nombre = NombreSinCarpeta(ruta);
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    return punto < 0 ? QString() : nombre.mid(punto);
}

QString ErrorCorrupto(const QString& ruta) {
    return Latin(kNoSeCarga) + NombreSinCarpeta(ruta) + Latin(kCorrupto);
}

// The whole picture is decoded, not only its header: a truncated or damaged
// file must not pass for a good one. Orientation tags are not applied; the
// size is the one the picture is stored with.
bool Decodificar(QIODevice& origen, bool png, int& ancho, int& alto) {
    QImageReader lector(&origen, png ? "png" : "jpeg");
    lector.setAutoTransform(false);
    lector.setDecideFormatFromContent(false);
    const QImage imagen = lector.read();
    if (imagen.isNull())
        return false;
    ancho = imagen.width();
    alto = imagen.height();
    return true;
}

// Pixels to the picture's size value: P x 1.333 to the nearest integer (an
// exact half to the even one), times 20. In integers, as a double product
// such as 500 x 1.333 = 666.5 is not exact and would round the other way.
long long ValorTamano(int pixeles) {
    const long long milesimas = static_cast<long long>(pixeles) * 1333;
    long long entero = milesimas / 1000;
    const long long resto = milesimas % 1000;
    if (resto > 500 || (resto == 500 && entero % 2 != 0))
        ++entero;
    return entero * 20;
}

// A picture is read only from a regular file within the reports' size limit:
// a device or a pipe under a picture's name would never end.
QByteArray LeerTodo(const QString& ruta) { return os::ReadRegularFile(ruta, report::kMaxPictureBytes, true); }

} // namespace

void DimensionesImagen(const QString& pStRuta, bool pBoPng, int& pInAncho, int& pInAlto) {
    QBuffer archivo;
    archivo.setData(LeerTodo(pStRuta));
    archivo.open(QIODevice::ReadOnly);
    if (!Decodificar(archivo, pBoPng, pInAncho, pInAlto))
        throw rtl::Exception(ErrorCorrupto(pStRuta));
}

void ConvertirBmpAJpg(const QString& pStBmp, const QString& pStJpg) {
    QImage mapa;
    if (!mapa.loadFromData(LeerTodo(pStBmp), "BMP"))
        throw rtl::EInOutError(QStringLiteral("Bitmap image is not valid: \"%1\"").arg(pStBmp));
    const QString destino = os::MapPath(pStJpg);
    if (!mapa.save(destino, "JPG"))
        throw rtl::EInOutError(QStringLiteral("Cannot create file \"%1\"").arg(pStJpg));
}

void ValidarImagen(const QString& pStRuta) {
    const QString extension = Extension(pStRuta).toUpper();
    if (extension != QLatin1String(".JPG") && extension != QLatin1String(".PNG"))
        return;
    int ancho = 0, alto = 0;
    try {
        DimensionesImagen(pStRuta, extension == QLatin1String(".PNG"), ancho, alto);
    } catch (const rtl::Exception&) {
        throw rtl::Exception(ErrorCorrupto(pStRuta));
    }
}

void ReplaceRTFStringWithJPGOrPNGImage(QString& strRTFFile, const QString& strImageFile,
                                       const QString& strStringToReplace) {
    // An empty placeholder stands nowhere (a text replace would put the picture
    // between every two characters).
    if (strStringToReplace.isEmpty() || !os::FileExists(strImageFile))
        return;
    QString imagen = strImageFile;
    const QString extension = Extension(strImageFile);
    if (extension.compare(QLatin1String(".BMP"), Qt::CaseInsensitive) == 0) {
        imagen = strImageFile.left(strImageFile.size() - extension.size()) + QStringLiteral(".jpg");
        ConvertirBmpAJpg(strImageFile, imagen);
    }

    const QByteArray datos = LeerTodo(imagen);

    const QString tipo = Extension(imagen).toUpper();
    const bool png = tipo == QLatin1String(".PNG");
    if (!png && tipo != QLatin1String(".JPG")) {
        ui::Dialogs().ShowError(Latin(kFormatoNoSoportado));
        return;
    }

    int ancho = 0, alto = 0;
    QBuffer origen;
    origen.setData(datos);
    origen.open(QIODevice::ReadOnly);
    if (!Decodificar(origen, png, ancho, alto))
        throw rtl::Exception(ErrorCorrupto(strImageFile));

    const QByteArray hex = datos.toHex().toUpper();
    QString grupo;
    grupo.reserve(hex.size() + 64);
    grupo += QLatin1String("{\\pict");
    grupo += QLatin1String(png ? "\\pngblip" : "\\jpegblip");
    grupo += QLatin1String("\\picw") + QString::number(ValorTamano(ancho));
    grupo += QLatin1String("\\pich") + QString::number(ValorTamano(alto));
    grupo += QLatin1String("\r\n");
    grupo += QLatin1String(hex);
    grupo += QLatin1Char('}');
    strRTFFile.replace(strStringToReplace, grupo, Qt::CaseSensitive);
}

QString RecibeArchivo(const QString& gStNomArchivo) {
    const QString carpeta = uTqmUtils::RutaAppDataSuite(Latin(kCarpetaModulo), true);
    const QString remoto = ConBarraInvertida(gStNomArchivo);
    // The name comes from the database: only its last component is used here,
    // so no name can place the copy outside the module's folder.
    const QString nombre = NombreSinCarpeta(remoto);
    if (nombre.isEmpty() || nombre == QLatin1String(".") || nombre == QLatin1String(".."))
        throw rtl::Exception(Latin(kErrorRecuperar) + Utf8(kNombreNoValido).arg(gStNomArchivo));
    if (!FrmNmVexla)
        throw rtl::Exception(Latin(kErrorRecuperar) + Utf8(kSinServidor));
    const QString local = carpeta + nombre;
    QString error;
    if (!uTqmDCOMFileTransfer::RecibirArchivoServidor(remoto, local, FrmNmVexla->DCOMCnction, error))
        throw rtl::Exception(Latin(kErrorRecuperar) + error);
    return local;
}

void TDtmNmVexla::ProcesarImagen(const PField& pCampo, QString& pStRutaLocal, bool pBoValidarImg) {
    const QString nombre = pCampo.AsString();
    if (nombre.isEmpty())
        return;
    const QString local = RecibeArchivo(nombre);
    if (pBoValidarImg)
        ValidarImagen(local);
    pStRutaLocal = local;
}
