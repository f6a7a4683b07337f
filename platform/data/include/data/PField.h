#pragma once
// One column of a data set as the code sees it: a typed view on the cell of the
// current row (or of the edit buffer while a row is inserted or edited).
#include <QByteArray>
#include <QString>
#include <functional>
#include "data/rowsource.h"
#include "rtl/datetime.h"
#include "rtl/variant.h"

class PDataSet;

enum class PFieldKind { Data, Calculated };

class PField {
public:
    PField(const PField&) = delete;
    PField& operator=(const PField&) = delete;

    const QString& FieldName() const { return m_name; }
    PFieldType DataType() const { return m_type; }
    // Texts: characters. A String/FixedChar/WideString field declared without a size has 20;
    // a text column taken as it comes from a result without a size has 0 (no limit).
    int Size() const { return m_size; }
    PFieldKind FieldKind() const { return m_kind; }
    bool Calculated() const { return m_kind == PFieldKind::Calculated; }
    // Position in the data set's field list.
    int Index() const { return m_index; }
    PDataSet* DataSet() const { return m_dataSet; }

    QString DisplayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void SetDisplayLabel(const QString& label) { m_label = label; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }

    bool IsNull() const;
    void Clear();

    // Null reads as rtl::Null(); dates as QDateTime, blobs as QByteArray.
    rtl::Variant Value() const;
    void SetValue(const rtl::Variant& value);
    rtl::Variant AsVariant() const { return Value(); }
    void SetAsVariant(const rtl::Variant& value) { SetValue(value); }

    // A null cell reads as "", 0, day 0 or false. Numbers and dates as text follow
    // the session's formats (rtl::FormatSettings); text also takes the database's
    // "yyyy-MM-dd HH:mm:ss" dates and numbers written with a point.
    // Bytes and text meet in code page 1252.
    QString AsString() const;
    void SetAsString(const QString& value);
    int AsInteger() const;
    void SetAsInteger(int value);
    qlonglong AsLargeInt() const;
    void SetAsLargeInt(qlonglong value);
    double AsFloat() const;
    void SetAsFloat(double value);
    rtl::TDateTime AsDateTime() const;
    void SetAsDateTime(rtl::TDateTime value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& value);

    // Called after a new value is in the buffer; a throw restores the former value.
    std::function<void(PField&)> OnValidate;
    // Called after the value was accepted.
    std::function<void(PField&)> OnChange;

private:
    friend class PDataSet;
    PField(PDataSet* owner, const QString& name, PFieldType type, int size, PFieldKind kind, bool persistent);

    const rtl::Variant& Cell() const;
    void Store(const rtl::Variant& raw);

    PDataSet* m_dataSet;
    QString m_name;
    PFieldType m_type;
    int m_size;
    PFieldKind m_kind;
    bool m_persistent;
    QString m_label;
    bool m_visible = true;
    bool m_required = false;
    int m_index = -1;
    int m_slot = -1; // position in the row (data fields) or in the calculated buffer
};
