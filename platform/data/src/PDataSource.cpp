/*
 * Ties a view of data to at most one data set, detaching from the old before attaching to the new.
 * SetDataSet and SetEnabled emit signals only if the source is then enabled; a disabled source
 * reports Inactive.
 */
#include "data/PDataSource.h"

PDataSource::PDataSource(QObject* parent) : QObject(parent) {}

PDataSource::~PDataSource()
{
    if (m_dataSet)
        m_dataSet->DetachSource(this);
}

void PDataSource::SetDataSet(PDataSet* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->DetachSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->AttachSource(this);
    if (m_enabled) {
        emit stateChanged();
        emit dataChanged();
    }
}

void PDataSource::SetEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (m_enabled) {
        emit stateChanged();
        emit dataChanged();
    }
}

PDataSetState PDataSource::State() const
{
    return m_dataSet && m_enabled ? m_dataSet->State() : PDataSetState::Inactive;
}
