/*
 * Gives typed access to one cell of the data set that owns the field. The field keeps no value
 * itself: reads go through Cell(), and writes go through SetValue, which brings the value to its
 * storage form, and then Store. The typed getters convert on the way out and turn a null cell into
 * 0, false or an empty result, so IsNull is the way to tell a null from a real zero.
 */
#include "data/PField.h"

#include <cmath>
#include "data/PDataSet.h"
#include "fieldvalues.h"
#include "rtl/cp1252.h"

using namespace pdata_detail;

PField::PField(PDataSet* owner, const QString& name, PFieldType type, int size, PFieldKind kind, bool persistent)
    : m_dataSet(owner), m_name(name), m_type(type), m_size(size), m_kind(kind), m_persistent(persistent)
{
}

const rtl::Variant& PField::Cell() const { return m_dataSet->CellOf(*this); }

bool PField::IsNull() const { return !Cell().isValid(); }

void PField::Clear() { Store(rtl::Variant()); }

rtl::Variant PField::Value() const { return Outside(Cell()); }

void PField::SetValue(const rtl::Variant& value) { Store(ToStorage(m_type, m_size, value, m_name)); }

// Writes first and validates afterwards, so OnValidate can read the new value through the field
// itself. If it throws, the old value returns and neither OnChange nor FieldChanged is reached.
void PField::Store(const rtl::Variant& raw)
{
    rtl::Variant& cell = m_dataSet->WritableCellOf(*this);
    // A copy, since the next assignment overwrites what the reference points to.
    const rtl::Variant before = cell;
    cell = raw;
    if (OnValidate) {
        try {
            OnValidate(*this);
        } catch (...) {
            // Looked up again, because the handler runs foreign code and the reference taken
            // before it may no longer hold.
            m_dataSet->WritableCellOf(*this) = before;
            throw;
        }
    }
    if (OnChange)
        OnChange(*this);
    m_dataSet->FieldChanged(*this);
}

QString PField::AsString() const { return TextOf(m_type, Cell()); }

void PField::SetAsString(const QString& value) { SetValue(value); }

int PField::AsInteger() const
{
    const rtl::Variant& c = Cell();
    if (!c.isValid())
        return 0;
    if (rtl::VarIsStr(c))
        return ParseInt(AsString());
    return rtl::VarToInt(c);
}

void PField::SetAsInteger(int value) { SetValue(value); }

qlonglong PField::AsLargeInt() const
{
    const rtl::Variant& c = Cell();
    if (!c.isValid())
        return 0;
    if (rtl::VarIsStr(c))
        return ParseLargeInt(AsString());
    // Whole numbers skip the route through double, which is exact only up to 2^53.
    if (c.typeId() == QMetaType::LongLong || c.typeId() == QMetaType::Int)
        return c.toLongLong();
    return std::llround(rtl::VarToFloat(c));
}

void PField::SetAsLargeInt(qlonglong value) { SetValue(value); }

double PField::AsFloat() const
{
    const rtl::Variant& c = Cell();
    if (!c.isValid())
        return 0.0;
    if (rtl::VarIsStr(c))
        return ParseFloat(AsString());
    return rtl::VarToFloat(c);
}

void PField::SetAsFloat(double value) { SetValue(value); }

rtl::TDateTime PField::AsDateTime() const
{
    const rtl::Variant& c = Cell();
    if (!c.isValid())
        return 0.0;
    if (rtl::VarIsStr(c))
        return ParseDateTime(AsString(), PFieldType::DateTime);
    return rtl::VarToDateTime(c);
}

void PField::SetAsDateTime(rtl::TDateTime value)
{
    // A date-time given to a number field is its day count.
    if (IsDate(m_type) || IsText(m_type) || IsLongText(m_type))
        SetValue(rtl::VarFromDateTime(value));
    else
        SetValue(value);
}

bool PField::AsBoolean() const
{
    const rtl::Variant& c = Cell();
    if (!c.isValid())
        return false;
    if (rtl::VarIsStr(c)) {
        const QString s = AsString();
        // Only the first character counts: "Yes" and "true" give true, "No" and "0" give false.
        return !s.isEmpty() && QStringLiteral("TtYy1").contains(s[0]);
    }
    return rtl::VarToBool(c);
}

void PField::SetAsBoolean(bool value) { SetValue(value); }

QByteArray PField::AsBytes() const
{
    const rtl::Variant& c = Cell();
    if (c.typeId() == QMetaType::QByteArray)
        return c.toByteArray();
    return rtl::ToCp1252(AsString());
}

void PField::SetAsBytes(const QByteArray& value) { SetValue(value); }
