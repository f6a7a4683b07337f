#pragma once
// Field definitions of an in-memory buffer, turned into fields by CreateDataSet.
#include <QString>
#include <QVector>
#include "data/rowsource.h"

struct PFieldDef {
    QString Name;
    PFieldType DataType = PFieldType::Unknown;
    int Size = 0;
    bool Required = false;
};

class PFieldDefs {
public:
    PFieldDef& Add(const QString& name, PFieldType type, int size = 0, bool required = false);
    int Count() const { return static_cast<int>(m_defs.size()); }
    // Fails with rtl::EListError "List index out of bounds (%d)".
    const PFieldDef& Items(int index) const;
    int IndexOf(const QString& name) const; // -1 when absent; letter case ignored
    void Clear() { m_defs.clear(); }

private:
    QVector<PFieldDef> m_defs;
};
