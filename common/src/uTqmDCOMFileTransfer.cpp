/*
 * Sends files to the application server and fetches them through its Generic call, holding the
 * whole content in memory as a variant. A request is a variant array whose first element is the
 * operation's name. A zero result means success; otherwise the first element of the reply is taken
 * as the error text. Server refusals come back as false plus that text, while incomplete stream
 * reads and writes are thrown as EInOutError.
 */
#include "uTqmDCOMFileTransfer.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include "appserver/PDCOMConnection.h"
#include "os/files.h"
#include "rtl/exceptions.h"

namespace uTqmDCOMFileTransfer {

namespace {

// The server stores what it is given below its own folder: only the file's
// name leaves this machine, never the local folder it came from.
QString NombreSinCarpeta(const QString& ruta)
{
    // Both kinds of slash count, so C:\datos\a.txt gives a.txt. Without a separator lastIndexOf
    // returns -1 and mid(0) keeps the whole text.
    static const QRegularExpression separador(QStringLiteral("[\\\\/]"));
    return ruta.mid(ruta.lastIndexOf(separador) + 1);
}

QString TextoDeError(const rtl::Variant& respuesta)
{
    // A reply that cannot be read as a list gives an empty text, so a caller can receive false
    // with no message.
    const rtl::VariantArray elementos = respuesta.toList();
    return elementos.isEmpty() ? QString() : rtl::VarToStr(elementos.first());
}

// A byte array, or a variant array of byte values (the server takes either).
QByteArray BytesDe(const rtl::Variant& contenido)
{
    if (contenido.typeId() != QMetaType::QVariantList)
        return contenido.toByteArray();
    QByteArray bytes;
    // The cast keeps the low eight bits: 200 is stored as the byte 0xC8.
    for (const rtl::Variant& b : contenido.toList())
        bytes.append(static_cast<char>(rtl::VarToInt(b)));
    return bytes;
}

} // namespace

void GuardarVariantEnArchivo(const QString& archivo, const rtl::Variant& contenido)
{
    const std::unique_ptr<QFile> file = os::OpenExclusive(archivo, os::OpenMode::Create);
    EscribirVariantEnStream(contenido, *file);
    file->close();
}

void EscribirVariantEnStream(const rtl::Variant& contenido, QIODevice& stream)
{
    const QByteArray bytes = BytesDe(contenido);
    if (stream.write(bytes) != bytes.size())
        throw rtl::EInOutError(QStringLiteral("Stream write error"));
}

rtl::Variant LeerStreamEnVariant(QIODevice& stream, qint64 cantidad)
{
    QByteArray bytes(static_cast<qsizetype>(cantidad), '\0');
    qint64 leidos = 0;
    // One read may return fewer bytes than asked, hence the loop. A result of zero is an error
    // too, because a short array must not pass for the whole content. When cantidad is 0 nothing
    // is read and the array is empty.
    while (leidos < cantidad) {
        const qint64 n = stream.read(bytes.data() + leidos, cantidad - leidos);
        if (n <= 0)
            throw rtl::EInOutError(QStringLiteral("Stream read error"));
        leidos += n;
    }
    return bytes;
}

bool EnviarArchivoServidor(const QString& archivoLocal, const QString& carpetaRemota, PDCOMConnection& conexion,
                           QString& error)
{
    const std::unique_ptr<QFile> file = os::OpenExclusive(archivoLocal, os::OpenMode::Read);
    rtl::VariantArray solicitud{QStringLiteral("PutFile"), NombreSinCarpeta(archivoLocal), carpetaRemota,
                                LeerStreamEnVariant(*file, file->size())};
    rtl::Variant respuesta;
    // On success error keeps whatever the caller had in it, unlike in RecibirArchivoServidor,
    // which clears it first.
    if (conexion.AppServer().Generic(solicitud, respuesta) == 0)
        return true;
    error = TextoDeError(respuesta);
    return false;
}

bool RecibirArchivoServidor(const QString& archivoRemoto, const QString& archivoLocal, PDCOMConnection& conexion,
                            QString& error)
{
    error.clear();
    rtl::VariantArray solicitud{QStringLiteral("GetFile"), archivoRemoto};
    rtl::Variant respuesta;
    if (conexion.AppServer().Generic(solicitud, respuesta) != 0) {
        error = TextoDeError(respuesta);
        return false;
    }
    // The content is the second element. Its presence is checked before the local file is opened,
    // so a refused or incomplete reply does not touch that file.
    const rtl::VariantArray elementos = respuesta.toList();
    if (elementos.size() < 2) {
        error = QString::fromLatin1(kArchivoNoRecuperado);
        return false;
    }
    GuardarVariantEnArchivo(archivoLocal, elementos.at(1));
    return true;
}

} // namespace uTqmDCOMFileTransfer
