#pragma once
// Parameters of a data set's statement, by name and by position, in the order in
// which they first stand in the command text.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>
#include "data/rowsource.h"
#include "rtl/datetime.h"
#include "rtl/variant.h"

class QObject;

class PParam {
public:
    explicit PParam(const QString& name, PFieldType dataType = PFieldType::Unknown,
                    PParamType paramType = PParamType::Input)
        : m_name(name), m_dataType(dataType), m_paramType(paramType) {}

    const QString& Name() const { return m_name; }
    PFieldType DataType() const { return m_dataType; }
    void SetDataType(PFieldType type) { m_dataType = type; }
    PParamType ParamType() const { return m_paramType; }
    void SetParamType(PParamType kind) { m_paramType = kind; }

    // Never assigned, cleared or set to null.
    bool IsNull() const { return rtl::VarIsEmptyOrNull(m_value); }
    void Clear() { m_value = rtl::Unassigned(); }
    const rtl::Variant& Value() const { return m_value; }
    // An undeclared parameter takes its type from the value.
    void SetValue(const rtl::Variant& value);

    // The typed setters declare the type as well.
    void SetAsString(const QString& value);
    void SetAsSmallInt(int value);
    void SetAsInteger(int value);
    void SetAsLargeInt(qlonglong value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDate(rtl::TDateTime value);
    void SetAsDateTime(rtl::TDateTime value);

    QString AsString() const { return rtl::VarToStr(m_value); }
    int AsInteger() const { return rtl::VarToInt(m_value); }
    double AsFloat() const { return rtl::VarToFloat(m_value); }
    rtl::TDateTime AsDateTime() const { return rtl::VarToDateTime(m_value); }

private:
    void Assign(PFieldType type, const rtl::Variant& value);

    QString m_name;
    PFieldType m_dataType;
    PParamType m_paramType;
    rtl::Variant m_value;
};

class PParams {
public:
    // owner: the data set whose name prefixes the messages (may be null).
    explicit PParams(const QObject* owner = nullptr) : m_owner(owner) {}
    PParams(const PParams&) = delete;
    PParams& operator=(const PParams&) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    // Fails with rtl::EListError "List index out of bounds (%d)".
    PParam& Items(int index) const;
    PParam& operator[](int index) const { return Items(index); }
    // Letter case ignored.
    PParam* FindParam(const QString& name) const;
    // Fails with rtl::EDatabaseError "Parameter '%s' not found".
    PParam& ParamByName(const QString& name) const;
    PParam& CreateParam(PFieldType dataType, const QString& name, PParamType paramType = PParamType::Input);
    void Clear() { m_items.clear(); }
    // The same parameters as `other`, with their types, kinds and values.
    void Assign(const PParams& other);

    // Rebuilds the list from a statement's ":NAME" markers; a parameter whose name
    // stays keeps its type, kind and value.
    void ParseCommandText(const QString& commandText);
    // The markers of a statement, each name once, in order of first appearance.
    // Text inside quotes and "::" casts hold no parameters.
    static QStringList ParseNames(const QString& commandText);

    // The list as it travels to a row source.
    QVector<PParamValue> ToValues() const;

private:
    const QObject* m_owner;
    std::vector<std::unique_ptr<PParam>> m_items;
};
