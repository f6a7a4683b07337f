#pragma once
// A list of texts with the platform's list rules: lines, delimited text with
// quoting, name=value lines, optional sorted order, files in code page 1252.
#include <QString>
#include <QStringList>

namespace rtl {

class TStringList {
public:
    enum class TDuplicates { dupIgnore, dupAccept, dupError };

    TStringList() = default;
    explicit TStringList(const QStringList& items) : m_items(items) {}

    // In a sorted list the text goes to its place (and a duplicate is handled as
    // Duplicates says); otherwise to the end. Returns the index.
    int Add(const QString& s);
    void AddStrings(const TStringList& other);
    void Insert(int index, const QString& s);
    void Delete(int index);
    void Clear() { m_items.clear(); }
    int Count() const { return static_cast<int>(m_items.size()); }

    // Outside 0..Count()-1: EListError "List index out of bounds (<index>)".
    const QString& Strings(int index) const;
    void SetStrings(int index, const QString& s);
    const QString& operator[](int index) const { return Strings(index); }

    // Comparisons follow CaseSensitive (off by default).
    int IndexOf(const QString& s) const;
    // Binary search of a sorted list: true when found; index is the place either way.
    bool Find(const QString& s, int& index) const;
    void Sort();
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);

    // Every line followed by CR LF; reading splits at CR LF, CR or LF.
    QString Text() const;
    void SetText(const QString& text);
    // Items joined by Delimiter; an item holding the delimiter, the quote or (unless
    // StrictDelimiter) a blank or control character is quoted with QuoteChar doubled
    // inside. Reading drops blanks between items unless StrictDelimiter, in which
    // case only the delimiter separates.
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);
    // DelimitedText with ',' and '"'.
    QString CommaText() const;
    void SetCommaText(const QString& text);

    // name=value lines (NameValueSeparator). A line without the separator has an
    // empty name. Setting an empty value removes the line.
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    int IndexOfName(const QString& name) const;
    QString Values(const QString& name) const;
    void SetValues(const QString& name, const QString& value);

    // Reading honours a byte-order mark (UTF-8, UTF-16) and is code page 1252
    // otherwise; writing is code page 1252. Failures: EInOutError.
    void LoadFromFile(const QString& path);
    void SaveToFile(const QString& path) const;

    const QStringList& ToQStringList() const { return m_items; }
    QStringList::const_iterator begin() const { return m_items.cbegin(); }
    QStringList::const_iterator end() const { return m_items.cend(); }

    QChar Delimiter = QLatin1Char(',');
    QChar QuoteChar = QLatin1Char('"');
    bool StrictDelimiter = false;
    QChar NameValueSeparator = QLatin1Char('=');
    bool CaseSensitive = false;
    TDuplicates Duplicates = TDuplicates::dupIgnore;

private:
    void CheckIndex(int index) const;
    int Compare(const QString& a, const QString& b) const;

    QStringList m_items;
    bool m_sorted = false;
};

} // namespace rtl
