/*
 * Reads and changes INI text without a cache: each call loads the file afresh, and a change writes
 * all of its lines back. IniLines does the parsing, where a section is looked up first and the key
 * is then searched within its body. The typed readers and writers only convert text and leave the
 * file work to ReadString and WriteString.
 */
#include "rtl/inifile.h"
#include "rtl/cp1252.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <QFile>
#include <QSaveFile>

namespace rtl {

namespace {

// The file as lines; comments, blank lines and the order of everything are kept
// so that a write changes only the line it means.
struct IniLines {
    QStringList lines;

    // A file that cannot be opened yields no lines, so readers fall back to their defaults.
    static IniLines Load(const QString& path)
    {
        IniLines ini;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return ini;
        TStringList list;
        list.SetText(FromCp1252(f.readAll()));
        ini.lines = list.ToQStringList();
        return ini;
    }

    void Save(const QString& path) const
    {
        QByteArray bytes;
        for (const QString& l : lines)
            bytes += ToCp1252(l) + "\r\n";
        // QSaveFile writes to a temporary file and replaces the target on commit, so a failed
        // write leaves the old file in place.
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            throw EInOutError(QStringLiteral("Unable to write to %1").arg(path));
    }

    static bool IsHeader(const QString& line, QString* name = nullptr)
    {
        const QString t = line.trimmed();
        if (!t.startsWith(QLatin1Char('[')))
            return false;
        // Text after the bracket is ignored: "[Main] x" is the header "Main". Without a closing
        // bracket the line is no header and does not end a section.
        const int close = t.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        if (name)
            *name = t.mid(1, close - 1).trimmed();
        return true;
    }

    static bool IsEntry(const QString& line, QString& key, QString* value = nullptr)
    {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char(';')))
            return false;
        // The first equals sign splits the line, so "a=b=c" is key "a" with value "b=c". A line
        // that begins with one has no key and is no entry.
        const int eq = t.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return false;
        key = t.left(eq).trimmed();
        if (key.isEmpty())
            return false;
        if (value)
            *value = t.mid(eq + 1).trimmed();
        return true;
    }

    // [first, last) of the section's body; first = -1 when there is no such section.
    std::pair<int, int> Body(const QString& section) const
    {
        const int n = static_cast<int>(lines.size());
        for (int i = 0; i < n; ++i) {
            QString name;
            // The first section with a matching name wins; a later one of the same name is not
            // searched.
            if (IsHeader(lines[i], &name) && SameText(name, section)) {
                int end = i + 1;
                while (end < n && !IsHeader(lines[end]))
                    ++end;
                // The header sits at first - 1, which EraseSection relies on. An empty section
                // gives two equal indexes and so differs from a missing one.
                return {i + 1, end};
            }
        }
        return {-1, -1};
    }

    int FindKey(const QString& section, const QString& key, QString* value = nullptr) const
    {
        const auto [first, last] = Body(section);
        // IsEntry fills value for entries that do not match too, so value means something only
        // when the result is not negative. The test on first keeps a missing section from indexing
        // at -1.
        for (int i = first; first >= 0 && i < last; ++i) {
            QString k;
            if (IsEntry(lines[i], k, value) && SameText(k, key))
                return i;
        }
        return -1;
    }
};

QString Unquote(const QString& v)
{
    // Strips one matching pair: "abc" in quotes loses both, while a quote at one end stays. The
    // size test keeps a single quote character from counting as its own pair.
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')))
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    QString value;
    // A key that is present with nothing after the equals sign returns an empty string, not the
    // default.
    if (IniLines::Load(m_fileName).FindKey(section, key, &value) < 0)
        return defaultValue;
    return Unquote(value);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    const QString s = ReadString(section, key, QString());
    // Goes through StrToIntDef, so "$1F" reads as 31 and text that is no number gives the default.
    return s.isEmpty() ? defaultValue : StrToIntDef(s, defaultValue);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // Nonzero integers are true. A word such as "yes" is no integer and gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const
{
    return StrToFloatDef(ReadString(section, key, QString()), defaultValue);
}

TDateTime TIniFile::ReadDate(const QString& section, const QString& key, TDateTime defaultValue) const
{
    return StrToDateDef(ReadString(section, key, QString()), defaultValue);
}

TDateTime TIniFile::ReadDateTime(const QString& section, const QString& key, TDateTime defaultValue) const
{
    TDateTime v = 0;
    // v counts only after a successful parse; otherwise the caller's default is returned.
    return TryStrToDateTime(ReadString(section, key, QString()), v) ? v : defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    IniLines ini = IniLines::Load(m_fileName);
    const int at = ini.FindKey(section, key);
    if (at >= 0) {
        QString existing;
        // Takes the key as the file spells it, so an update keeps that spelling. Indentation and
        // blanks around the equals sign go: "  Size = 3" becomes "Size=4".
        IniLines::IsEntry(ini.lines[at], existing);
        ini.lines[at] = existing + QLatin1Char('=') + value;
    } else {
        const auto [first, last] = ini.Body(section);
        const QString line = key + QLatin1Char('=') + value;
        if (first < 0) {
            // A missing section is created at the end of the file together with its first entry.
            ini.lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
        } else {
            // After the section's last entry, before the blank lines that close it.
            int pos = last;
            // With the body "a=1" and a blank line, the new entry goes between them, so the gap
            // before the next header stays.
            while (pos > first && ini.lines[pos - 1].trimmed().isEmpty())
                --pos;
            ini.lines.insert(pos, line);
        }
    }
    ini.Save(m_fileName);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    // Written as digits because ReadBool parses an integer.
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    WriteString(section, key, FloatToStr(value));
}

void TIniFile::WriteDate(const QString& section, const QString& key, TDateTime value)
{
    WriteString(section, key, DateToStr(value));
}

void TIniFile::WriteDateTime(const QString& section, const QString& key, TDateTime value)
{
    WriteString(section, key, DateTimeToStr(value));
}

void TIniFile::ReadSection(const QString& section, TStringList& keys) const
{
    // Cleared before the lookup, so a missing section leaves an empty list and not the caller's
    // old contents.
    keys.Clear();
    const IniLines ini = IniLines::Load(m_fileName);
    const auto [first, last] = ini.Body(section);
    for (int i = first; first >= 0 && i < last; ++i) {
        QString k;
        if (IniLines::IsEntry(ini.lines[i], k))
            keys.Add(k);
    }
}

void TIniFile::ReadSections(TStringList& sections) const
{
    sections.Clear();
    // The loop's reference to the lines member extends the life of the whole temporary until the
    // loop ends.
    for (const QString& l : IniLines::Load(m_fileName).lines) {
        QString name;
        if (IniLines::IsHeader(l, &name))
            sections.Add(name);
    }
}

void TIniFile::ReadSectionValues(const QString& section, TStringList& lines) const
{
    lines.Clear();
    const IniLines ini = IniLines::Load(m_fileName);
    const auto [first, last] = ini.Body(section);
    for (int i = first; first >= 0 && i < last; ++i) {
        QString k, v;
        // Entries are rebuilt from the trimmed key and the unquoted value, so they can differ from
        // the text in the file.
        if (IniLines::IsEntry(ini.lines[i], k, &v))
            lines.Add(k + QLatin1Char('=') + Unquote(v));
    }
}

bool TIniFile::SectionExists(const QString& section) const
{
    TStringList keys;
    ReadSection(section, keys);
    // Counts entries, so a header followed only by comments or blank lines reports false.
    return keys.Count() > 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    return IniLines::Load(m_fileName).FindKey(section, key) >= 0;
}

void TIniFile::EraseSection(const QString& section)
{
    IniLines ini = IniLines::Load(m_fileName);
    const auto [first, last] = ini.Body(section);
    if (first < 0)
        return;
    // Starts one line before the body to take the header along. Comments and blank lines up to the
    // next header go too.
    ini.lines.erase(ini.lines.begin() + (first - 1), ini.lines.begin() + last);
    ini.Save(m_fileName);
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    IniLines ini = IniLines::Load(m_fileName);
    const int at = ini.FindKey(section, key);
    // Returns before Save, so the file is not rewritten when there is nothing to delete.
    if (at < 0)
        return;
    ini.lines.removeAt(at);
    ini.Save(m_fileName);
}

} // namespace rtl
