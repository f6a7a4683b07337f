#pragma once
// The data grid: a read-only table over the data set of a data source. Each row
// is a row of the data set, each column a field (calculated ones too); the grid's
// current row and the data set's cursor follow each other.
#include <QList>
#include <QString>
#include <QTableView>

class PDataSource;
class PField;
class TZDataSetModel;

// A column of the grid, named by its field. An empty caption shows the field's
// DisplayLabel.
struct TZColumn {
    QString FieldName;
    QString Caption;
    int Width = 0; // pixels; 0 leaves the grid's own width
};

class TZorvanDBgrid : public QTableView {
    Q_OBJECT
public:
    explicit TZorvanDBgrid(QWidget* parent = nullptr);
    ~TZorvanDBgrid() override;

    PDataSource* DataSource() const;
    void SetDataSource(PDataSource* source);

    // Without columns the grid shows every visible field in the data set's order.
    // A column whose field the data set does not have stays empty.
    const QList<TZColumn>& Columns() const { return m_columns; }
    void SetColumns(const QList<TZColumn>& columns);
    void AddColumn(const QString& fieldName, const QString& caption = QString(), int width = 0);
    void ClearColumns();

    // The field shown in a grid column, or nullptr.
    PField* ColumnField(int column) const;
    // The text a cell shows (for callers and tests that read the grid as the user does).
    QString CellText(int row, int column) const;

signals:
    void DblClick();

private:
    void ApplyWidths();
    void FollowDataSet();
    void OnCurrentRowChanged(int row);

    TZDataSetModel* m_model;
    QList<TZColumn> m_columns;
    bool m_following = false;
};
