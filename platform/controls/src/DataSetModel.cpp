/*
 * Presents the data set behind a data source as a read-only table model. Signals of the source
 * lead to Refresh, which compares the present fields and row count with those last shown and
 * either rebuilds the model or only announces new values. Cells are then read on demand: the
 * current row from the live fields, other rows through a cache that lasts until the next Refresh.
 * Model rows count from 0 and data set records from 1, so each crossing between them adds or
 * subtracts one.
 */
#include "DataSetModel.h"

#include <QDateTime>
#include <QtGlobal>

#include "controls/ZorvanDBgrid.h"
#include "data/PDataSet.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

// Dates are tested before the general conversion so that they use the date formats. A time part of
// zero is dropped, so a date-time at exactly midnight shows as a date alone.
QString DisplayText(const rtl::Variant& value) {
    if (rtl::VarIsEmptyOrNull(value))
        return QString();
    if (rtl::VarIsDate(value)) {
        const rtl::TDateTime dt = rtl::VarToDateTime(value);
        return rtl::TimeOf(dt) == 0 ? rtl::DateToStr(dt) : rtl::DateTimeToStr(dt);
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return rtl::FloatToStr(value.toDouble());
    return rtl::VarToStr(value);
}

TZDataSetModel::TZDataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void TZDataSetModel::SetSource(PDataSource* source) {
    if (m_source == source)
        return;
    // Without this, the former source would go on refreshing the model.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &PDataSource::dataChanged, this, &TZDataSetModel::Refresh);
        connect(m_source, &PDataSource::stateChanged, this, &TZDataSetModel::Refresh);
        // A change within a record repaints just the current row. The cache can stay, because Text
        // reads that row from the fields.
        connect(m_source, &PDataSource::recordChanged, this, [this](PField*) {
            PDataSet* ds = DataSet();
            if (!ds || !Active() || columnCount() == 0)
                return;
            const int row = ds->RecNo() - 1;
            if (row >= 0 && row < m_rows)
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
    }
    Refresh();
}

void TZDataSetModel::SetColumns(const QList<TZColumn>& columns) {
    m_requested.clear();
    for (const TZColumn& c : columns)
        m_requested.append({c.FieldName, c.Caption});
    // Layout always returns at least the open or closed entry, so an empty list can never equal it
    // and Refresh must reset.
    m_layout.clear(); // forces the columns to be built again
    Refresh();
}

PDataSet* TZDataSetModel::DataSet() const { return m_source ? m_source->DataSet() : nullptr; }

bool TZDataSetModel::Active() const {
    PDataSet* ds = DataSet();
    return ds && m_source->Enabled() && ds->Active();
}

// Null for a requested column whose field was not found (index -1). The check against FieldCount
// covers fields removed since the last Refresh.
PField* TZDataSetModel::FieldAt(int column) const {
    PDataSet* ds = DataSet();
    if (!ds || column < 0 || column >= m_fieldIndex.size() || m_fieldIndex[column] < 0)
        return nullptr;
    return m_fieldIndex[column] < ds->FieldCount() ? &ds->Field(m_fieldIndex[column]) : nullptr;
}

// A fingerprint of what shapes the columns: the open state, then name, type, visibility and label
// of each field in order. Any difference makes Refresh rebuild.
QStringList TZDataSetModel::Layout() const {
    QStringList out;
    out << (Active() ? QStringLiteral("open") : QStringLiteral("closed"));
    if (PDataSet* ds = DataSet())
        for (const PField* f : ds->Fields())
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(f->FieldName())
                       .arg(static_cast<int>(f->DataType()))
                       .arg(f->Visible() ? 1 : 0)
                       .arg(f->DisplayLabel());
    return out;
}

void TZDataSetModel::Refresh() {
    // Cleared even when the layout is unchanged, since the values or the order of the rows may
    // differ.
    m_cache.clear();
    const QStringList layout = Layout();
    PDataSet* ds = DataSet();
    const int rows = Active() ? ds->RecordCount() : 0;
    // A reset makes views drop their selection and current cell, so it is kept for a changed
    // shape. If 50 rows are still 50 with the same fields, a dataChanged over the whole table is
    // enough.
    if (layout != m_layout || rows != m_rows) {
        // Must precede the changes to m_rows and m_shown, as views may still query the old shape
        // until the reset begins.
        beginResetModel();
        m_layout = layout;
        m_rows = rows;
        m_shown.clear();
        m_fieldIndex.clear();
        if (m_requested.isEmpty()) {
            if (ds)
                for (const PField* f : ds->Fields())
                    if (f->Visible()) {
                        m_shown.append({f->FieldName(), QString()});
                        m_fieldIndex.append(f->Index());
                    }
        } else {
            for (const Shown& s : std::as_const(m_requested)) {
                m_shown.append(s);
                const PField* f = ds ? ds->FindField(s.fieldName) : nullptr;
                // A missing field keeps its place with -1, so m_shown and m_fieldIndex stay
                // parallel and the column shows empty.
                m_fieldIndex.append(f ? f->Index() : -1);
            }
        }
        endResetModel();
    } else if (m_rows > 0 && !m_shown.isEmpty()) {
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
    }
    // Sent in both cases and last, when listeners can already read the new rows and columns.
    emit DataSetChanged();
}

int TZDataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int TZDataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

// Requires an open data set and a valid row; Text checks both before calling. The reference points
// into the cache, so use it before the next Refresh.
const QVector<rtl::Variant>& TZDataSetModel::RowValues(int row) const {
    auto it = m_cache.find(row);
    if (it == m_cache.end())
        it = m_cache.insert(row, DataSet()->RowValues(row + 1));
    return *it;
}

QString TZDataSetModel::Text(int row, int column) const {
    PDataSet* ds = DataSet();
    if (!Active() || row < 0 || row >= m_rows || column < 0 || column >= m_fieldIndex.size())
        return QString();
    const int fieldIndex = m_fieldIndex[column];
    if (fieldIndex < 0 || fieldIndex >= ds->FieldCount())
        return QString();
    try {
        // The current row reads through the fields, so an edit shows as it is typed.
        if (row == ds->RecNo() - 1)
            return DisplayText(ds->Field(fieldIndex).Value());
        // If the read throws, nothing has been cached and a later paint tries again.
        return DisplayText(RowValues(row).value(fieldIndex));
    } catch (const rtl::Exception& e) {
        // A paint cannot report; the failure reaches whoever moves the cursor next.
        qWarning("%s", qPrintable(e.message()));
        return QString();
    }
}

QVariant TZDataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return Text(index.row(), index.column());
    // Numeric columns align right; for the others the empty answer leaves the view's default.
    if (role == Qt::TextAlignmentRole) {
        if (const PField* f = FieldAt(index.column())) {
            switch (f->DataType()) {
            case PFieldType::SmallInt: case PFieldType::Integer: case PFieldType::Word: case PFieldType::LargeInt:
            case PFieldType::ShortInt: case PFieldType::Byte: case PFieldType::LongWord: case PFieldType::Float:
            case PFieldType::Currency: case PFieldType::Single: case PFieldType::BCD:
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            default:
                break;
            }
        }
    }
    return {};
}

QVariant TZDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_shown.size())
        return {};
    const Shown& s = m_shown[section];
    // The caption comes first, then the field's label, and the bare field name when the data set
    // lacks the field.
    if (!s.caption.isEmpty())
        return s.caption;
    if (const PField* f = FieldAt(section))
        return f->DisplayLabel();
    return s.fieldName;
}
