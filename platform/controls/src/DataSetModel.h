#pragma once
// The table model behind the data grid: rows of a data set read through its data
// source, one column per shown field. Rows other than the current one are read
// without moving the cursor and kept until the data set changes.
#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include "data/PDataSource.h"
#include "rtl/variant.h"

struct TZColumn;

class TZDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TZDataSetModel(QObject* parent = nullptr);

    PDataSource* Source() const { return m_source; }
    void SetSource(PDataSource* source);
    void SetColumns(const QList<TZColumn>& columns);

    PDataSet* DataSet() const;
    bool Active() const;
    // The field of a model column, or nullptr.
    PField* FieldAt(int column) const;
    QString Text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The data set opened, closed, moved or changed; the grid follows its cursor.
    void DataSetChanged();

private:
    struct Shown {
        QString fieldName;
        QString caption;
    };
    void Refresh();
    QStringList Layout() const;
    const QVector<rtl::Variant>& RowValues(int row) const;

    QPointer<PDataSource> m_source;
    QList<Shown> m_requested; // the grid's own columns; empty = every visible field
    QList<Shown> m_shown;
    QVector<int> m_fieldIndex; // per shown column: index in the data set's field list, or -1
    QStringList m_layout;      // field names and types the shown columns were built from
    int m_rows = 0;
    mutable QHash<int, QVector<rtl::Variant>> m_cache;
};

// A cell's value as the grid writes it: dates in the session's short date format
// (with the time when there is one), numbers as the platform writes them, null empty.
QString DisplayText(const rtl::Variant& value);
