/*
 * Keeps an ordered list of field definitions, found by position or by name.
 */
#include "data/PFieldDefs.h"

#include "rtl/exceptions.h"

PFieldDef& PFieldDefs::Add(const QString& name, PFieldType type, int size, bool required)
{
    m_defs.append(PFieldDef{name, type, size, required});
    // Good only until the list changes: another append may move the items.
    return m_defs.last();
}

const PFieldDef& PFieldDefs::Items(int index) const
{
    if (index < 0 || index >= m_defs.size())
        throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_defs[index];
}

int PFieldDefs::IndexOf(const QString& name) const
{
    // Among duplicate names the first one added wins.
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
