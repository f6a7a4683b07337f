/*
 * Keeps a list of strings, sorted on request, and turns it into and out of line text, delimited
 * text, name/value lines and files. SetText and SetDelimitedText clear the list and pass each item
 * to Add, so sorted order and the duplicate rule also hold for parsed text. While the list is
 * sorted, Add and IndexOf rely on Find, a binary search that needs the items in the order Compare
 * gives under the present CaseSensitive. LoadFromFile and SaveToFile only convert bytes and leave
 * the line handling to SetText and Text.
 */
#include "rtl/stringlist.h"
#include "rtl/cp1252.h"
#include "rtl/exceptions.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

namespace rtl {

namespace {
const QString kOnSorted = QStringLiteral("Operation not allowed on sorted list");
}

void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int TStringList::Compare(const QString& a, const QString& b) const
{
    return a.compare(b, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

int TStringList::Add(const QString& s)
{
    // Duplicates has no effect on an unsorted list: the string goes to the end even when it is
    // there already.
    if (!m_sorted) {
        m_items.append(s);
        return Count() - 1;
    }
    int index = 0;
    if (Find(s, index)) {
        if (Duplicates == TDuplicates::dupIgnore)
            return index;
        if (Duplicates == TDuplicates::dupError)
            throw EListError(QStringLiteral("String list does not allow duplicates"));
    }
    // Find left the insertion point in index. For an accepted duplicate that is the first equal
    // item, so the new one lands in front of its equals.
    m_items.insert(index, s);
    return index;
}

void TStringList::AddStrings(const TStringList& other)
{
    for (const QString& s : other.m_items)
        Add(s);
}

void TStringList::Insert(int index, const QString& s)
{
    if (m_sorted)
        throw EListError(kOnSorted);
    // Unlike CheckIndex this lets index equal Count(), which appends.
    if (index < 0 || index > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    m_items.insert(index, s);
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    m_items.removeAt(index);
}

// The reference points into m_items, so a caller must copy the string before changing the list.
const QString& TStringList::Strings(int index) const
{
    CheckIndex(index);
    return m_items[index];
}

void TStringList::SetStrings(int index, const QString& s)
{
    if (m_sorted)
        throw EListError(kOnSorted);
    CheckIndex(index);
    m_items[index] = s;
}

int TStringList::IndexOf(const QString& s) const
{
    if (m_sorted) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    // Takes the first match, as Find does for a sorted list.
    for (int i = 0; i < Count(); ++i)
        if (Compare(m_items[i], s) == 0)
            return i;
    return -1;
}

// Sets index in both cases: to the first equal item when found, else to the place where s belongs.
// In a, b, b, c a search for b hits 1, moves hi to 0, passes a and ends with lo = 1.
bool TStringList::Find(const QString& s, int& index) const
{
    // The first of equal items, so duplicates accepted stay together.
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = Compare(m_items[mid], s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            // A hit does not stop the search; it goes on to the left for an earlier equal item.
            hi = mid - 1;
            if (c == 0)
                found = true;
        }
    }
    index = lo;
    return found;
}

void TStringList::Sort()
{
    // Stable, so strings equal but for letter case keep their relative order when CaseSensitive is
    // off.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [this](const QString& a, const QString& b) { return Compare(a, b) < 0; });
}

void TStringList::SetSorted(bool sorted)
{
    // Sorts only on the change from unsorted to sorted. Equal items already present stay whatever
    // Duplicates says, and switching off leaves the order as it is.
    if (sorted && !m_sorted)
        Sort();
    m_sorted = sorted;
}

QString TStringList::Text() const
{
    QString out;
    // The last item gets a line end too. SetText adds no empty item for it, so the count survives
    // a round trip unless an item itself holds a line break.
    for (const QString& s : m_items)
        out += s + QStringLiteral("\r\n");
    return out;
}

void TStringList::SetText(const QString& text)
{
    Clear();
    int i = 0;
    const int n = text.size();
    while (i < n) {
        int j = i;
        while (j < n && text[j] != QLatin1Char('\r') && text[j] != QLatin1Char('\n'))
            ++j;
        Add(text.mid(i, j - i));
        // CR LF, a lone CR and a lone LF each end one line: "a\r\n\r\nb" gives a, an empty item
        // and b.
        if (j < n && text[j] == QLatin1Char('\r'))
            ++j;
        if (j < n && text[j] == QLatin1Char('\n'))
            ++j;
        i = j;
    }
}

QString TStringList::DelimitedText() const
{
    // A single empty item is written as two quote characters, because an empty result already
    // stands for an empty list.
    if (Count() == 1 && m_items[0].isEmpty())
        return QString(2, QuoteChar);
    QString out;
    for (int i = 0; i < Count(); ++i) {
        const QString& s = m_items[i];
        // Blanks force quotes only when StrictDelimiter is off, since only then does the reader
        // split on them.
        const bool quote = std::any_of(s.begin(), s.end(), [this](QChar c) {
            return c == QuoteChar || c == Delimiter || (!StrictDelimiter && c.unicode() <= ' ');
        });
        if (i > 0)
            out += Delimiter;
        if (quote) {
            QString inner = s;
            // Inner quotes are doubled: with " as QuoteChar, a "b" becomes "a ""b""".
            inner.replace(QuoteChar, QString(2, QuoteChar));
            out += QuoteChar + inner + QuoteChar;
        } else {
            out += s;
        }
    }
    return out;
}

void TStringList::SetDelimitedText(const QString& text)
{
    Clear();
    int i = 0;
    const int n = text.size();
    auto isBlank = [&](int k) { return k < n && text[k].unicode() >= 1 && text[k].unicode() <= ' '; };
    if (!StrictDelimiter)
        while (isBlank(i))
            ++i;
    while (i < n) {
        QString item;
        if (text[i] == QuoteChar) {
            // A quoted item ends at a lone quote; a doubled quote is one quote.
            ++i;
            // Delimiters and blanks are plain text in here. Without a closing quote the item runs
            // to the end of the text.
            while (i < n) {
                if (text[i] == QuoteChar) {
                    if (i + 1 < n && text[i + 1] == QuoteChar) {
                        item += QuoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const int from = i;
            while (i < n && text[i] != Delimiter && (StrictDelimiter || text[i].unicode() > ' '))
                ++i;
            item = text.mid(from, i - from);
        }
        Add(item);
        if (!StrictDelimiter)
            while (isBlank(i))
                ++i;
        if (i < n && text[i] == Delimiter) {
            // A delimiter as the very last character stands for one more, empty item: "a," gives a
            // and an empty string. The outer loop ends there and would not add it.
            if (i + 1 == n)
                Add(QString());
            do
                ++i;
            while (!StrictDelimiter && isBlank(i));
        }
    }
}

QString TStringList::CommaText() const
{
    // Works on a copy because this method is const; StrictDelimiter comes along with its present
    // value.
    TStringList copy(*this);
    copy.Delimiter = QLatin1Char(',');
    copy.QuoteChar = QLatin1Char('"');
    return copy.DelimitedText();
}

void TStringList::SetCommaText(const QString& text)
{
    const QChar delimiter = Delimiter, quote = QuoteChar;
    Delimiter = QLatin1Char(',');
    QuoteChar = QLatin1Char('"');
    SetDelimitedText(text);
    Delimiter = delimiter;
    QuoteChar = quote;
}

QString TStringList::Names(int index) const
{
    const QString& s = Strings(index);
    const int p = s.indexOf(NameValueSeparator);
    return p < 0 ? QString() : s.left(p);
}

QString TStringList::ValueFromIndex(int index) const
{
    const QString& s = Strings(index);
    const int p = s.indexOf(NameValueSeparator);
    return p < 0 ? QString() : s.mid(p + 1);
}

int TStringList::IndexOfName(const QString& name) const
{
    // Walks the whole list even when sorted, as the order is that of full lines and not of names.
    // Lines without a separator are passed over.
    for (int i = 0; i < Count(); ++i) {
        const QString& s = m_items[i];
        const int p = s.indexOf(NameValueSeparator);
        if (p >= 0 && Compare(s.left(p), name) == 0)
            return i;
    }
    return -1;
}

// An absent name and a name with an empty value both give an empty string; IndexOfName tells them
// apart.
QString TStringList::Values(const QString& name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : ValueFromIndex(i);
}

void TStringList::SetValues(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    // An empty value removes the line instead of storing "name=".
    if (value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    const QString line = name + NameValueSeparator + value;
    if (i < 0) {
        Add(line);
    } else if (m_sorted) {
        // The new value can change where the line sorts, so it is taken out and added again rather
        // than overwritten in place.
        m_items.removeAt(i);
        Add(line);
    } else {
        m_items[i] = line;
    }
}

void TStringList::LoadFromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    // A byte order mark decides the encoding. Without one the bytes are read through FromCp1252,
    // the counterpart of what SaveToFile writes.
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decode(*bom);
        SetText(decode(bytes));
    } else {
        SetText(FromCp1252(bytes));
    }
}

void TStringList::SaveToFile(const QString& path) const
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, f.errorString()));
    const QByteArray bytes = ToCp1252(Text());
    // The flush pushes out QFile's buffer, so that a write error shows up here and not unnoticed
    // at closing.
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, f.errorString()));
}

} // namespace rtl
