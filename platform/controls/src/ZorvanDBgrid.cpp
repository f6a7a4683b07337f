#include "controls/ZorvanDBgrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include "DataSetModel.h"
#include "data/PDataSet.h"
#include "data/PField.h"
#include "ui/guard.h"

namespace {

// A column is as wide as its field's values in characters, up to this many; the
// user widens it further by its header.
constexpr int kMaxChars = 40;
// Room around a cell's text.
constexpr int kCellPadding = 14;
// What a field's values take in characters: a text its declared size, other
// types their longest usual form.
int CharsOf(const PField& f) {
    switch (f.DataType()) {
    case PFieldType::String: case PFieldType::FixedChar: case PFieldType::WideString:
        return f.Size() > 0 ? f.Size() : kMaxChars;
    case PFieldType::Memo: case PFieldType::WideMemo:
        return kMaxChars;
    case PFieldType::SmallInt: case PFieldType::ShortInt: case PFieldType::Byte: case PFieldType::Word:
        return 6;
    case PFieldType::Integer: case PFieldType::LongWord:
        return 10;
    case PFieldType::LargeInt: case PFieldType::Float: case PFieldType::Currency: case PFieldType::Single:
    case PFieldType::BCD:
        return 12;
    case PFieldType::Date:
        return 10;
    case PFieldType::Time:
        return 8;
    case PFieldType::DateTime:
        return 19;
    default:
        return 8;
    }
}

} // namespace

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
    // A column without a width of its own fits its caption, its field's width and
    // the texts it shows now, so no name is cut at a fixed width.
    const int charWidth = fontMetrics().averageCharWidth();
    const int maxWidth = kMaxChars * fontMetrics().horizontalAdvance(QLatin1Char('M')) + kCellPadding;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const int own = i < m_columns.size() ? m_columns[i].Width : 0;
        if (own > 0) {
            setColumnWidth(i, own);
            continue;
        }
        const PField* f = m_model->FieldAt(i);
        int width = qMin(f ? CharsOf(*f) : 10, kMaxChars) * charWidth + kCellPadding;
        width = qMax(width, horizontalHeader()->sectionSizeHint(i));
        width = qMax(width, qMin(sizeHintForColumn(i), maxWidth));
        setColumnWidth(i, width);
    }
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
