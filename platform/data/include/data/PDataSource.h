#pragma once
// The link between a data set and the controls bound to it.
#include <QObject>
#include "data/PDataSet.h"

class PDataSource : public QObject {
    Q_OBJECT
public:
    explicit PDataSource(QObject* parent = nullptr);
    ~PDataSource() override;

    PDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(PDataSet* dataSet);
    // A disabled source passes nothing on.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    PDataSetState State() const;

signals:
    // Opened, closed, scrolled, posted, inserted, cancelled, emptied.
    void dataChanged();
    // A field of the row being edited took a new value.
    void recordChanged(PField* field);
    void stateChanged();

private:
    friend class PDataSet;
    PDataSet* m_dataSet = nullptr;
    bool m_enabled = true;
};
