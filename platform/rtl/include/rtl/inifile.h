#pragma once
// Settings files: [section] headers and key=value lines, code page 1252 text with
// CR LF line ends. Sections and keys are found without regard to letter case.
// Every read looks at the file as it is on disk and every write rewrites it at
// once, so two objects on one file see each other and a crash loses nothing.
// A missing file reads as empty and is created by the first write.
#include <QString>
#include "rtl/datetime.h"
#include "rtl/stringlist.h"

namespace rtl {

class TIniFile {
public:
    explicit TIniFile(QString fileName) : m_fileName(std::move(fileName)) {}

    const QString& FileName() const { return m_fileName; }

    // The value as written, blanks around it trimmed and one pair of matching
    // quotes removed; the default when the key is missing.
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Decimal or "0x" hexadecimal; the default when missing or no number.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // A whole number other than 0 is true.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    // Numbers and dates in the process-wide format profile.
    double ReadFloat(const QString& section, const QString& key, double defaultValue) const;
    TDateTime ReadDate(const QString& section, const QString& key, TDateTime defaultValue) const;
    TDateTime ReadDateTime(const QString& section, const QString& key, TDateTime defaultValue) const;

    // Failures to write: EInOutError "Unable to write to <file>".
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteFloat(const QString& section, const QString& key, double value);
    void WriteDate(const QString& section, const QString& key, TDateTime value);
    void WriteDateTime(const QString& section, const QString& key, TDateTime value);

    // True when the section holds at least one key.
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    void ReadSection(const QString& section, TStringList& keys) const;
    void ReadSections(TStringList& sections) const;
    // "key=value" lines of the section.
    void ReadSectionValues(const QString& section, TStringList& lines) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    // Writes are immediate; kept for callers that flush explicitly.
    void UpdateFile() {}

private:
    QString m_fileName;
};

} // namespace rtl
