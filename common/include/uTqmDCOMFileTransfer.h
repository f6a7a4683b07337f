#pragma once
// Files to and from the companion application server, through its dispatch
// method Generic:
//   "PutFile": ["PutFile", file name without folder, remote folder, content]
//   "GetFile": ["GetFile", remote file name]; reply[1] is the content
// Generic answers 0 when done; otherwise reply[0] is the server's error text
// (a name the server will not store or serve is refused that way too).
// File contents travel as byte arrays (a QByteArray in the variant). None of
// these functions keeps state.
//
// Local files may be suite paths ("C:\Zorvan\...") or native ones. A local file
// that cannot be opened or created fails with the platform's file error
// (rtl::EInOutError), and failures of the remote call itself (no server
// attached, server gone) reach the caller unchanged: only the server's own
// refusals come back as a false result with the error text.
#include <QString>
#include "rtl/variant.h"

class PDCOMConnection;
class QIODevice;

namespace uTqmDCOMFileTransfer {

inline constexpr const char* kArchivoNoRecuperado = "Error: Archivo no recuperado";

// Creates the local file (an existing one is replaced), opened exclusively, and
// writes the bytes into it.
void GuardarVariantEnArchivo(const QString& archivo, const rtl::Variant& contenido);
// Writes every byte of the array to the open stream.
void EscribirVariantEnStream(const rtl::Variant& contenido, QIODevice& stream);
// Reads that many bytes from the stream into a byte array; a stream that holds
// fewer fails with rtl::EInOutError.
rtl::Variant LeerStreamEnVariant(QIODevice& stream, qint64 cantidad);

// Sends the local file under its own name (its folder stays here) into the
// remote folder, which may be empty. True when the server took it; otherwise
// false with the server's error text in `error`, which is left alone on success.
bool EnviarArchivoServidor(const QString& archivoLocal, const QString& carpetaRemota, PDCOMConnection& conexion,
                           QString& error);

// Fetches the remote file, named as the server knows it, into the local file.
// True when received and written; false with the server's error text, or with
// kArchivoNoRecuperado when the server answered without content (the local file
// is then not created). `error` is cleared first.
bool RecibirArchivoServidor(const QString& archivoRemoto, const QString& archivoLocal, PDCOMConnection& conexion,
                            QString& error);

} // namespace uTqmDCOMFileTransfer
