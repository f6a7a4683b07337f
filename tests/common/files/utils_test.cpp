// Path normalising, the per-user folders (on a private XDG_DATA_HOME) and the
// two data-set helpers.
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include "data/PClientDataSet.h"
#include "data/PQuery.h"
#include "rtl/exceptions.h"
#include "uTqmUtils.h"

using namespace uTqmUtils;

namespace {

// XDG_DATA_HOME pointed at a fresh folder for one test, put back afterwards.
class CarpetasDeUsuario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // The value alone cannot tell an unset variable from an empty one, so whether it was set
        // is kept separately.
        m_old = qgetenv("XDG_DATA_HOME");
        m_had = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        // Two levels that do not exist yet, so the tests can see which folders a call creates.
        appData = home.path() + QStringLiteral("/usuario/local");
        qputenv("XDG_DATA_HOME", appData.toLocal8Bit());
    }
    // Environment variables belong to the process, so a later test would otherwise use this
    // deleted folder.
    void TearDown() override
    {
        if (m_had)
            qputenv("XDG_DATA_HOME", m_old);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QTemporaryDir home;
    QString appData;

private:
    QByteArray m_old;
    bool m_had = false;
};

// A data set with a published list of texts, as a form's component may have.
class DataSetConLineas : public PClientDataSet {
    Q_OBJECT
    Q_PROPERTY(QStringList Lineas READ Lineas WRITE SetLineas)
public:
    // The code under test reaches the list through the property system by name. As the class is
    // declared in this source file, its meta-object code comes from the include on the last line.
    QStringList Lineas() const { return m_lineas; }
    void SetLineas(const QStringList& l) { m_lineas = l; }

private:
    QStringList m_lineas;
};

} // namespace

TEST(NormalizarRuta, CollapsesDoubledSeparatorsOfTheFolderOnly)
{
    // The path is split at the last backslash, and only the folder part is changed. Leading blanks
    // go, and the double backslash that opens a network path stays. A bare "a.txt" has an empty
    // folder, so it comes back with a backslash in front.
    const struct {
        const char* ruta;
        const char* esperada;
    } casos[] = {
        {"C:\\Datos\\\\Sub\\archivo.pdf", "C:\\Datos\\Sub\\archivo.pdf"},
        {"\\\\servidor\\carpeta\\a.txt", "\\\\servidor\\carpeta\\a.txt"},
        {"\\\\servidor\\\\carpeta\\a.txt", "\\\\servidor\\carpeta\\a.txt"},
        {"   C:\\Datos\\a.txt", "C:\\Datos\\a.txt"},
        {"C:\\Datos\\\\", "C:\\Datos\\"},
        {"C:\\Datos", "C:\\Datos"},
        // Pairs are taken left to right in one pass: three become two.
        {"C:\\Datos\\\\\\Sub\\a.txt", "C:\\Datos\\\\Sub\\a.txt"},
        // The file name is left as it is.
        {"C:\\Datos\\ a .txt", "C:\\Datos\\ a .txt"},
        {"a.txt", "\\a.txt"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NormalizarRuta(QString::fromLatin1(c.ruta)).toStdString(), c.esperada) << c.ruta;
}

TEST_F(CarpetasDeUsuario, SuiteFolderIsCreatedWithItsParents)
{
    // The per-user folder must not exist beforehand, or the test would not show that the parents
    // are created too.
    ASSERT_FALSE(QFileInfo::exists(appData));
    // The closing backslash marks the last component as a folder, so it is created as well.
    // Separators come back as forward slashes.
    const QString ruta = RutaAppDataSuite(QStringLiteral("ZNmVexla\\"), true);
    EXPECT_EQ(ruta, appData + QStringLiteral("/Quillmere/Zorvan/ZNmVexla/"));
    EXPECT_TRUE(QFileInfo(ruta).isDir());

    // Without the flag nothing is made; a file name at the end is not a folder.
    EXPECT_EQ(RutaAppDataSuite(QStringLiteral("Otro\\\\foto.jpg"), false),
              appData + QStringLiteral("/Quillmere/Zorvan/Otro/foto.jpg"));
    EXPECT_FALSE(QFileInfo::exists(appData + QStringLiteral("/Quillmere/Zorvan/Otro")));
    // The same path with the flag set makes the folder Otro but neither a file nor a folder named
    // foto.jpg.
    RutaAppDataSuite(QStringLiteral("Otro\\foto.jpg"), true);
    EXPECT_TRUE(QFileInfo(appData + QStringLiteral("/Quillmere/Zorvan/Otro")).isDir());
    EXPECT_FALSE(QFileInfo::exists(appData + QStringLiteral("/Quillmere/Zorvan/Otro/foto.jpg")));
}

TEST_F(CarpetasDeUsuario, EmptySubPathIsTheFolderAsThePlatformGivesIt)
{
    // With no sub path the folder is returned without a closing slash.
    EXPECT_EQ(RutaAppDataLocal(QString(), true), appData);
    // Its last component counts as a file name: only the folder above it is made.
    EXPECT_TRUE(QFileInfo(home.path() + QStringLiteral("/usuario")).isDir());
    EXPECT_FALSE(QFileInfo::exists(appData));
    EXPECT_EQ(CarpetaEspecial(CSIDL_LOCAL_APPDATA, false), appData);
}

TEST_F(CarpetasDeUsuario, UnknownFolderNumberGivesNothingAndMakesNothing)
{
    EXPECT_EQ(CarpetaEspecial(9999, true), QString());
    // An unknown number gives an empty folder, so the joined path starts at the root of the file
    // system. Although the flag asks for creation, nothing may be made there.
    EXPECT_EQ(RutaCarpetaEspecial(9999, QStringLiteral("ZNmVexla\\"), true), QStringLiteral("/ZNmVexla/"));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/ZNmVexla")));
}

TEST(CampoComoTexto, ValueAsTextDefaultForNullAndRefusals)
{
    PClientDataSet ds(QStringLiteral("CdsPrueba"));
    ds.AddField(QStringLiteral("NOM_EMPL"), PFieldType::String, 40);
    ds.AddField(QStringLiteral("NUM_DIAS"), PFieldType::Integer);
    ds.CreateDataSet();
    // Only the name is filled in, which leaves NUM_DIAS null for the default text to show. Field
    // names are found whatever their case.
    ds.Append();
    ds.FieldByName(QStringLiteral("NOM_EMPL")).SetAsString(QStringLiteral("ANA"));
    ds.Post();

    EXPECT_EQ(CampoComoTexto(&ds, QStringLiteral("nom_empl"), QStringLiteral("-")), QStringLiteral("ANA"));
    EXPECT_EQ(CampoComoTexto(&ds, QStringLiteral("NUM_DIAS"), QStringLiteral("-")), QStringLiteral("-"));

    // An unknown field or no data set raises an error even though a default is passed; the default
    // stands in for null values only.
    const struct {
        PDataSet* dataSet;
        const char* campo;
        const char* mensaje;
    } rechazos[] = {
        {&ds, "NO_EXISTE", kCampoNoAsignado},
        {nullptr, "NOM_EMPL", kDataSetNoAsignado},
    };
    for (const auto& r : rechazos) {
        try {
            CampoComoTexto(r.dataSet, QString::fromLatin1(r.campo), QStringLiteral("por defecto"));
            // Reached only when no exception came, which would otherwise pass unnoticed.
            ADD_FAILURE() << r.campo;
        } catch (const rtl::EDatabaseError& e) {
            EXPECT_EQ(e.message().toStdString(), r.mensaje);
        }
    }
}

TEST(AsignarTextoPropiedad, ReplacesStringListPropertiesOnly)
{
    PQuery query(QStringLiteral("QryPrueba"));
    // Property names match in any case. The text is split at CRLF and at a lone LF, and the query
    // gives it back with CRLF after each line, the last included. Setting it also finds the
    // parameter :A.
    ASSERT_TRUE(AsignarTextoPropiedad(&query, QStringLiteral("sql"), QStringLiteral("SELECT COD_EMPL\r\nFROM X\nWHERE A = :A")));
    EXPECT_EQ(query.SQL(), QStringLiteral("SELECT COD_EMPL\r\nFROM X\r\nWHERE A = :A\r\n"));
    EXPECT_EQ(query.Params().Count(), 1);

    DataSetConLineas conLineas;
    ASSERT_TRUE(AsignarTextoPropiedad(&conLineas, QStringLiteral("LINEAS"), QStringLiteral("uno\ndos")));
    EXPECT_EQ(conLineas.Lineas(), (QStringList{QStringLiteral("uno"), QStringLiteral("dos")}));

    // A client data set's command is a plain text, not a list; objectName is text too.
    PClientDataSet cds;
    // Properties that are not string lists return false and keep their value, as the empty
    // objectName below shows. An unknown property or a null object returns false too, without
    // raising.
    EXPECT_FALSE(AsignarTextoPropiedad(&cds, QStringLiteral("SQL"), QStringLiteral("SELECT 1")));
    EXPECT_FALSE(AsignarTextoPropiedad(&cds, QStringLiteral("objectName"), QStringLiteral("x")));
    EXPECT_EQ(cds.objectName(), QString());
    EXPECT_FALSE(AsignarTextoPropiedad(&query, QStringLiteral("NoExiste"), QStringLiteral("x")));
    EXPECT_FALSE(AsignarTextoPropiedad(nullptr, QStringLiteral("SQL"), QStringLiteral("x")));
}

#include "utils_test.moc"
