#include "controls/ZorvanDBgrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include "DataSetModel.h"
#include "data/PDataSet.h"
#include "ui/guard.h"

TZorvanDBgrid::TZorvanDBgrid(QWidget* parent) : QTableView(parent), m_model(new TZDataSetModel(this)) {
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);

    connect(m_model, &TZDataSetModel::DataSetChanged, this, &TZorvanDBgrid::FollowDataSet);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TZorvanDBgrid::ApplyWidths);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { OnCurrentRowChanged(current.row()); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { emit DblClick(); });
}

TZorvanDBgrid::~TZorvanDBgrid() = default;

PDataSource* TZorvanDBgrid::DataSource() const { return m_model->Source(); }

void TZorvanDBgrid::SetDataSource(PDataSource* source) { m_model->SetSource(source); }

void TZorvanDBgrid::SetColumns(const QList<TZColumn>& columns) {
    m_columns = columns;
    m_model->SetColumns(m_columns);
}

void TZorvanDBgrid::AddColumn(const QString& fieldName, const QString& caption, int width) {
    m_columns.append({fieldName, caption, width});
    m_model->SetColumns(m_columns);
}

void TZorvanDBgrid::ClearColumns() {
    m_columns.clear();
    m_model->SetColumns(m_columns);
}

PField* TZorvanDBgrid::ColumnField(int column) const { return m_model->FieldAt(column); }

QString TZorvanDBgrid::CellText(int row, int column) const { return m_model->Text(row, column); }

void TZorvanDBgrid::ApplyWidths() {
    for (int i = 0; i < m_columns.size() && i < m_model->columnCount(); ++i)
        if (m_columns[i].Width > 0)
            setColumnWidth(i, m_columns[i].Width);
}

// The data set moved (or opened): the grid's current row follows it.
void TZorvanDBgrid::FollowDataSet() {
    PDataSet* ds = m_model->DataSet();
    const int row = m_model->Active() ? ds->RecNo() - 1 : -1;
    if (row == currentIndex().row())
        return;
    m_following = true;
    if (row < 0 || m_model->columnCount() == 0) {
        selectionModel()->clear();
    } else {
        const QModelIndex target = m_model->index(row, qMax(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(target);
    }
    m_following = false;
}

// The user moved in the grid: the data set's cursor follows.
void TZorvanDBgrid::OnCurrentRowChanged(int row) {
    if (m_following || row < 0 || !m_model->Active())
        return;
    PDataSet* ds = m_model->DataSet();
    if (ds->RecNo() == row + 1)
        return;
    ui::Guarded([&] { ds->SetRecNo(row + 1); });
}
