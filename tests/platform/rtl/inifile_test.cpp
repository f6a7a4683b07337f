/*
 * Exercises TIniFile against real files in a temporary directory. A test typically puts raw bytes
 * on disk, reads or changes them through TIniFile and then compares the values or the whole file
 * byte by byte. The byte comparison is what shows that comments, blank lines and untouched keys
 * survive a write, and that line ends and encoding are right.
 */
#include "rtl/exceptions.h"
#include "rtl/inifile.h"
#include "rtl/sysutils.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "profile_fixture.h"

using namespace rtl;

namespace {
class IniFile : public ProfileTest {
protected:

    // Gives an empty array when the file cannot be opened, so a missing file and an empty one look
    // the same here.
    QByteArray Bytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void Write(const QByteArray& bytes) const
    {
        QFile f(path);
        // ASSERT needs a void function and leaves just this helper; the calling test would carry
        // on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The QFile destructor closes the file on return, so the bytes are written out before a
        // TIniFile reads them.
        f.write(bytes);
    }

    // Must stay declared before path, whose initializer calls dir.filePath; members are
    // initialized in order of declaration.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Textos.ini"));
};
} // namespace

TEST_F(IniFile, MissingFileReadsAsEmpty)
{
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("CORREO"), QStringLiteral("Servidor"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("CORREO"), QStringLiteral("Puerto"), 25), 25);
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("CORREO")));
    // Reading must not create the file.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniFile, SectionsAndKeysIgnoreLetterCase)
{
    // The blank after the format and the quotes around S are not part of the values read back.
    Write("; ajustes\r\n[FormatoFechaServidor]\r\nFormato = yyyy-mm-dd \r\n\r\n[VERSION]\r\nMSSQL=\"S\"\r\nVacia=\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("formatofechaservidor"), QStringLiteral("FORMATO"), QString()), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("version"), QStringLiteral("mssql"), QString()), QStringLiteral("S"));
    // A key that is present but empty gives the empty string; the default is for keys that are
    // absent.
    EXPECT_EQ(ini.ReadString(QStringLiteral("VERSION"), QStringLiteral("vacia"), QStringLiteral("def")), QString());
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Version"), QStringLiteral("VACIA")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Version"), QStringLiteral("Formato")));
}

TEST_F(IniFile, WritesChangeOnlyTheirLineAndUseCrLfAnd1252)
{
    // The input has bare line feeds on purpose: a write turns the line ends of the whole file into
    // CR LF.
    Write("; ajustes\n[FIRMA]\nNombre1=Ana\n\n[OTRA]\nx=1\n");
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("firma"), QStringLiteral("NOMBRE1"), QStringLiteral("Peña"));
    ini.WriteString(QStringLiteral("Firma"), QStringLiteral("Cargo1"), QStringLiteral("Jefe"));
    ini.WriteInteger(QStringLiteral("Nueva"), QStringLiteral("n"), 7);
    // The new Cargo1 goes after the last key of its section, before the blank line, and a new
    // section goes at the end. Existing names keep their spelling though the calls used another
    // case. The literal is split after \xF1 because the following "a" would be taken as another
    // hex digit.
    EXPECT_EQ(Bytes(), QByteArray("; ajustes\r\n[FIRMA]\r\nNombre1=Pe\xF1" "a\r\nCargo1=Jefe\r\n\r\n[OTRA]\r\nx=1\r\n"
                                  "[Nueva]\r\nn=7\r\n"));
    // A second object on the same file sees the writes at once.
    TIniFile other(path);
    EXPECT_EQ(other.ReadString(QStringLiteral("FIRMA"), QStringLiteral("nombre1"), QString()), QStringLiteral("Peña"));
    EXPECT_EQ(other.ReadInteger(QStringLiteral("NUEVA"), QStringLiteral("N"), 0), 7);
}

TEST_F(IniFile, TypedValuesRoundTrip)
{
    TIniFile ini(path);
    ini.WriteBool(QStringLiteral("S"), QStringLiteral("b"), true);
    ini.WriteFloat(QStringLiteral("S"), QStringLiteral("f"), 2.5);
    ini.WriteDate(QStringLiteral("S"), QStringLiteral("d"), EncodeDate(2024, 3, 5));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("hex"), QStringLiteral("0x10"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("bad"), QStringLiteral("doce"));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("b"), false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("S"), QStringLiteral("f"), 0), 2.5);
    // Floats are stored with the decimal separator of the settings, so the file holds a comma and
    // depends on them to read back.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("f"), QString()), QStringLiteral("2,5"));
    EXPECT_EQ(ini.ReadDate(QStringLiteral("S"), QStringLiteral("d"), 0), EncodeDate(2024, 3, 5));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("hex"), 0), 16);
    // Text that does not convert yields the default instead of an exception.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("bad"), -1), -1);
    EXPECT_EQ(ini.ReadDate(QStringLiteral("S"), QStringLiteral("bad"), 3.0), 3.0);
}

TEST_F(IniFile, SectionListingAndErasing)
{
    Write("[A]\r\nk1=1\r\n;c=2\r\nk2=2\r\n[Vacia]\r\n[B]\r\nz=9\r\n");
    TIniFile ini(path);
    TStringList list;
    ini.ReadSection(QStringLiteral("a"), list);
    EXPECT_EQ(list.ToQStringList(), (QStringList{QStringLiteral("k1"), QStringLiteral("k2")}));
    // The list still holds the keys from the call before; the expected result shows that it is
    // replaced, not extended.
    ini.ReadSections(list);
    EXPECT_EQ(list.ToQStringList(), (QStringList{QStringLiteral("A"), QStringLiteral("Vacia"), QStringLiteral("B")}));
    ini.ReadSectionValues(QStringLiteral("B"), list);
    EXPECT_EQ(list.ToQStringList(), QStringList{QStringLiteral("z=9")});
    // A section without keys counts as not existing, even though ReadSections lists it.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Vacia")));

    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("K1"));
    ini.EraseSection(QStringLiteral("b"));
    // The comment line inside A stays when the key above it goes, while erasing B removes its
    // header and its keys.
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\n;c=2\r\nk2=2\r\n[Vacia]\r\n"));
}

TEST_F(IniFile, AFileThatCannotBeWrittenFails)
{
    // The parent directories do not exist, so the write has to fail; constructing the object on
    // such a path does not throw.
    const QString bad = dir.filePath(QStringLiteral("no/such/dir/x.ini"));
    TIniFile ini(bad);
    try {
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        ADD_FAILURE();
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to %1").arg(bad));
    }
}
