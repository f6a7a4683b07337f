/*
 * Holds the parameters of a command. ParseCommandText builds the list from the ":name" marks in
 * the text, values are then set by name or position, and ToValues copies everything out for the
 * call to the database. Names match without regard to case. The list owns its parameters, so a
 * reference handed out lasts until ParseCommandText drops that parameter or Assign rebuilds the
 * list.
 */
#include "data/PParams.h"

#include <QObject>
#include <algorithm>
#include "fieldvalues.h"
#include "rtl/exceptions.h"

namespace {

PFieldType TypeOfValue(const rtl::Variant& v)
{
    switch (v.typeId()) {
    case QMetaType::Short: case QMetaType::UShort: return PFieldType::SmallInt;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: return PFieldType::Integer;
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
        return PFieldType::LargeInt;
    case QMetaType::Double: case QMetaType::Float: return PFieldType::Float;
    case QMetaType::Bool: return PFieldType::Boolean;
    case QMetaType::QDateTime: return PFieldType::DateTime;
    case QMetaType::QDate: return PFieldType::Date;
    case QMetaType::QString: return PFieldType::String;
    case QMetaType::QByteArray: return PFieldType::Blob;
    default: return PFieldType::Unknown;
    }
}

} // namespace

void PParam::SetValue(const rtl::Variant& value)
{
    // A type is derived only while there is none. An int given to an untyped parameter makes it
    // Integer, and a text given later replaces the value but leaves Integer in place.
    if (m_dataType == PFieldType::Unknown)
        m_dataType = TypeOfValue(value);
    m_value = value;
}

// Unlike SetValue, replaces the type whatever it was before.
void PParam::Assign(PFieldType type, const rtl::Variant& value)
{
    m_dataType = type;
    m_value = value;
}

void PParam::SetAsString(const QString& value) { Assign(PFieldType::String, value); }
void PParam::SetAsSmallInt(int value) { Assign(PFieldType::SmallInt, value); }
void PParam::SetAsInteger(int value) { Assign(PFieldType::Integer, value); }
void PParam::SetAsLargeInt(qlonglong value) { Assign(PFieldType::LargeInt, value); }
void PParam::SetAsFloat(double value) { Assign(PFieldType::Float, value); }
void PParam::SetAsBoolean(bool value) { Assign(PFieldType::Boolean, value); }
void PParam::SetAsDate(rtl::TDateTime value) { Assign(PFieldType::Date, rtl::Variant(pdata_detail::LocalDateTime(value))); }
void PParam::SetAsDateTime(rtl::TDateTime value) { Assign(PFieldType::DateTime, rtl::Variant(pdata_detail::LocalDateTime(value))); }

PParam& PParams::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *m_items[static_cast<size_t>(index)];
}

PParam* PParams::FindParam(const QString& name) const
{
    for (const auto& p : m_items)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

PParam& PParams::ParamByName(const QString& name) const
{
    if (PParam* p = FindParam(name))
        return *p;
    QString message = QStringLiteral("Parameter '%1' not found").arg(name);
    if (m_owner && !m_owner->objectName().isEmpty())
        message = m_owner->objectName() + QStringLiteral(": ") + message;
    throw rtl::EDatabaseError(message);
}

PParam& PParams::CreateParam(PFieldType dataType, const QString& name, PParamType paramType)
{
    m_items.push_back(std::make_unique<PParam>(name, dataType, paramType));
    return *m_items.back();
}

// Rebuilds the list in order of first appearance, but carries over the parameters whose names are
// still in use, with their types and values. Going from ":a :b" to ":b :c" keeps b, drops a and
// creates c.
void PParams::ParseCommandText(const QString& commandText)
{
    std::vector<std::unique_ptr<PParam>> next;
    for (const QString& name : ParseNames(commandText)) {
        auto kept = std::find_if(m_items.begin(), m_items.end(), [&](const std::unique_ptr<PParam>& p) {
            // Entries already moved to the new list leave null pointers behind, hence the test of
            // p before its name is read.
            return p && p->Name().compare(name, Qt::CaseInsensitive) == 0;
        });
        next.push_back(kept != m_items.end() ? std::move(*kept) : std::make_unique<PParam>(name));
    }
    m_items = std::move(next);
}

QStringList PParams::ParseNames(const QString& text)
{
    QStringList names;
    const int n = text.size();
    auto wordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        // Marks inside quotes are not parameters. A doubled quote closes one stretch and opens the
        // next, so 'it''s :x' is passed over whole. A quote that is never closed ends the scan,
        // with the names found so far.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int close = text.indexOf(c, i + 1);
            if (close < 0)
                break;
            i = close;
            continue;
        }
        if (c != QLatin1Char(':'))
            continue;
        if (i + 1 < n && text[i + 1] == QLatin1Char(':')) {
            // A cast ("x::int") and the type name after it.
            i += 2;
            while (i < n && wordChar(text[i]))
                ++i;
            // The loop adds one again, so stepping back lets the character after the type name be
            // examined. Without it the parameter in "::int:a" would be lost.
            --i;
            continue;
        }
        int end = i + 1;
        while (end < n && wordChar(text[end]))
            ++end;
        // A colon with no word character behind it, as in ":=", names nothing.
        if (end == i + 1)
            continue;
        const QString name = text.mid(i + 1, end - i - 1);
        // A name used twice gives one parameter, spelled as it first appears: ":id or :ID" yields
        // just "id".
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
        i = end - 1;
    }
    return names;
}

void PParams::Assign(const PParams& other)
{
    m_items.clear();
    m_items.reserve(other.m_items.size());
    // Copies the parameters themselves, so setting a value in one list does not reach the other.
    for (const auto& p : other.m_items)
        m_items.push_back(std::make_unique<PParam>(*p));
}

QVector<PParamValue> PParams::ToValues() const
{
    QVector<PParamValue> values;
    values.reserve(Count());
    // Whatever IsNull() accepts leaves in one form, rtl::Null().
    for (const auto& p : m_items)
        values.append(PParamValue{p->Name(), p->DataType(), p->ParamType(), p->IsNull() ? rtl::Null() : p->Value()});
    return values;
}
