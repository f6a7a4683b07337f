/*
 * Builds folder paths in the suite's backslash form and hands them back with '/', and reads or
 * sets dataset text by name. The AppData functions only add their fixed part and end in
 * RutaCarpetaEspecial, which joins, normalises, creates the folder if asked and converts back. The
 * two dataset helpers differ on failure: setting a property reports false, reading a field throws.
 */
#include "uTqmUtils.h"

#include <QMetaProperty>
#include <QStringList>
#include "data/PDataSet.h"
#include "data/PQuery.h"
#include "os/paths.h"
#include "rtl/exceptions.h"
#include "rtl/stringlist.h"

namespace uTqmUtils {

namespace {

const QChar kBarra = QLatin1Char('\\');

QString IncluirBarraFinal(const QString& ruta)
{
    return ruta.endsWith(kBarra) ? ruta : ruta + kBarra;
}

// The platform's folders come with '/', the suite composes with '\'.
QString ASeparadorSuite(QString ruta) { return ruta.replace(QLatin1Char('/'), kBarra); }
QString ASeparadorNativo(QString ruta) { return ruta.replace(kBarra, QLatin1Char('/')); }

} // namespace

// Collapses doubled backslashes in the folder part and leaves the file name alone. The leading
// pair of a network path is collapsed too, so one is put back: \\srv\\dir\a.txt becomes
// \\srv\dir\a.txt. Text with no backslash is all file name, and its empty folder becomes a single
// backslash: a.txt gives \a.txt.
QString NormalizarRuta(const QString& ruta)
{
    const qsizetype corte = ruta.lastIndexOf(kBarra) + 1;
    QString carpeta = ruta.left(corte).trimmed();
    const QString archivo = ruta.mid(corte);

    const bool esDeRed = carpeta.startsWith(QLatin1String("\\\\"));
    carpeta.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    if (esDeRed)
        carpeta.prepend(kBarra);
    return IncluirBarraFinal(carpeta) + archivo;
}

QString CarpetaEspecial(int carpeta, bool crear)
{
    return os::SpecialFolder(carpeta, crear);
}

QString RutaCarpetaEspecial(int carpeta, const QString& subRuta, bool crear)
{
    // Kept apart from ruta because NormalizarRuta turns an empty path into a backslash, which
    // would hide that the platform gave no folder.
    const QString base = CarpetaEspecial(carpeta, false);
    QString ruta = ASeparadorSuite(base);
    if (!subRuta.isEmpty())
        ruta = IncluirBarraFinal(ruta) + ASeparadorSuite(subRuta);
    ruta = NormalizarRuta(ruta);

    // Without a folder from the platform the path would hang from the file
    // system's root: nothing is made there.
    if (crear && !base.isEmpty()) {
        const QString carpetaDeLaRuta = ASeparadorNativo(ruta.left(ruta.lastIndexOf(kBarra)));
        if (!carpetaDeLaRuta.isEmpty())
            os::EnsureDir(carpetaDeLaRuta);
    }
    return ASeparadorNativo(ruta);
}

QString RutaAppDataLocal(const QString& subRuta, bool crear)
{
    return RutaCarpetaEspecial(CSIDL_LOCAL_APPDATA, subRuta, crear);
}

QString RutaAppDataSuite(const QString& subRuta, bool crear)
{
    // The two pieces are joined as they are, with no separator added between them.
    return RutaAppDataLocal(QString::fromLatin1(kSubcarpetaSuite) + subRuta, crear);
}

bool AsignarTextoPropiedad(PDataSet* dataSet, const QString& propiedad, const QString& texto)
{
    if (!dataSet)
        return false;
    try {
        rtl::TStringList lineas;
        lineas.SetText(texto);

        // The SQL of a PQuery goes through SetSQL and does not depend on the property lookup
        // below.
        if (auto* query = qobject_cast<PQuery*>(dataSet);
            query && propiedad.compare(QLatin1String("SQL"), Qt::CaseInsensitive) == 0) {
            query->SetSQL(lineas.Text());
            return true;
        }

        const QMetaObject* meta = dataSet->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            if (propiedad.compare(QLatin1String(p.name()), Qt::CaseInsensitive) != 0)
                continue;
            // The first name that matches decides: if that property is not a writable string list
            // the answer is false and the search stops.
            if (p.metaType().id() != QMetaType::QStringList || !p.isWritable())
                return false;
            QStringList valor;
            for (int l = 0; l < lineas.Count(); ++l)
                valor << lineas[l];
            return p.write(dataSet, valor);
        }
        return false;
    } catch (...) {
        return false;
    }
}

QString CampoComoTexto(PDataSet* dataSet, const QString& campo, const QString& defecto)
{
    if (!dataSet)
        throw rtl::EDatabaseError(QString::fromLatin1(kDataSetNoAsignado));
    const PField* field = dataSet->FindField(campo);
    if (!field)
        throw rtl::EDatabaseError(QString::fromLatin1(kCampoNoAsignado));
    // The default replaces null only; a missing dataset or field has already thrown.
    return field->IsNull() ? defecto : field->AsString();
}

} // namespace uTqmUtils
