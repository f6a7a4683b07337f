#pragma once
// Folder paths of the suite and two small data-set helpers. None of them keeps
// state.
//
// NormalizarRuta works on the suite's own path texts, with '\' as separator. The
// per-user folders live outside the suite's root, in the platform's own folders,
// so the Ruta... functions compose their path in that form and hand it back as a
// native path ('/' separators) that the file functions open as it stands:
//   RutaAppDataSuite("ZNmVexla\\", true)
//     -> "<local application data>/Quillmere/Zorvan/ZNmVexla/", created.
#include <QString>

class PDataSet;

namespace uTqmUtils {

// The platform's number of the user's local (non-roaming) application data folder.
inline constexpr int CSIDL_LOCAL_APPDATA = 28;
// The suite's folder below the user's folders.
inline constexpr const char* kSubcarpetaSuite = "\\Quillmere\\Zorvan\\";

// The folder part (up to the last '\') trimmed of white space, doubled '\' made
// single (two leading ones of a network path kept), a '\' at its end, then the
// file name as given: " C:\Datos\\Sub\a.pdf" -> "C:\Datos\Sub\a.pdf".
QString NormalizarRuta(const QString& ruta);

// The special folder as the platform gives it (created when asked); an unknown
// number gives an empty text.
QString CarpetaEspecial(int carpeta, bool crear);

// The special folder followed by the sub-path, normalised. A sub-path that ends
// in '\' names a folder and the result ends in '/'; an empty sub-path gives the
// folder alone, without a separator at its end. With `crear` the folder part of
// the result (everything up to its last separator) is made with its parents;
// failing to make it does not fail the call. Nothing is made for a folder
// number the platform does not know.
QString RutaCarpetaEspecial(int carpeta, const QString& subRuta, bool crear);
QString RutaAppDataLocal(const QString& subRuta, bool crear);
// Below the local application data folder + "\Quillmere\Zorvan\".
QString RutaAppDataSuite(const QString& subRuta, bool crear);

// Replaces a string-list property of the data set, found by name in any letter
// case, by the text split into lines: the statement "SQL" of a query, or any
// QStringList property the class declares. False for no data set, no such
// property, a property of another kind, or a failure while assigning; it never
// throws.
bool AsignarTextoPropiedad(PDataSet* dataSet, const QString& propiedad, const QString& texto);

inline constexpr const char* kDataSetNoAsignado = "DataSet No Asignado";
inline constexpr const char* kCampoNoAsignado = "Campo No Asignado";

// The field's value in the current row as text; the default when it is null.
// No data set fails with rtl::EDatabaseError(kDataSetNoAsignado), no field of
// that name with rtl::EDatabaseError(kCampoNoAsignado).
QString CampoComoTexto(PDataSet* dataSet, const QString& campo, const QString& defecto);

} // namespace uTqmUtils
