#include "data/PDataSet.h"

#include <algorithm>
#include "data/PDataSource.h"
#include "fieldvalues.h"
#include "filterexpr.h"
#include "rtl/exceptions.h"

using namespace pdata_detail;

namespace {

const rtl::Variant kNullCell;

QStringList SplitNames(const QString& names)
{
    QStringList out;
    for (const QString& part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

[[noreturn]] void IndexError(int index)
{
    throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace

// Points the fields at a row other than the current one while it is calculated
// or filtered, and back again however the handler ends.
struct PDataSet::ProbeGuard {
    ProbeGuard(PDataSet& ds, PDataSetState state, const QVector<rtl::Variant>* data, QVector<rtl::Variant>* calc)
        : m_ds(ds), m_state(ds.m_state), m_data(ds.m_probeData), m_calc(ds.m_probeCalc)
    {
        ds.m_state = state;
        ds.m_probeData = data;
        ds.m_probeCalc = calc;
    }
    ~ProbeGuard()
    {
        m_ds.m_state = m_state;
        m_ds.m_probeData = m_data;
        m_ds.m_probeCalc = m_calc;
    }
    ProbeGuard(const ProbeGuard&) = delete;
    ProbeGuard& operator=(const ProbeGuard&) = delete;

    PDataSet& m_ds;
    PDataSetState m_state;
    const QVector<rtl::Variant>* m_data;
    QVector<rtl::Variant>* m_calc;
};

PDataSet::PDataSet(QObject* parent) : QObject(parent) {}

PDataSet::PDataSet(const QString& name, QObject* parent) : QObject(parent) { setObjectName(name); }

PDataSet::~PDataSet()
{
    for (PDataSource* s : std::as_const(m_sources))
        s->m_dataSet = nullptr;
}

QString PDataSet::Qualify(const QString& message) const
{
    return objectName().isEmpty() ? message : objectName() + QStringLiteral(": ") + message;
}

void PDataSet::Fail(const QString& message) const { throw rtl::EDatabaseError(Qualify(message)); }

void PDataSet::CheckInactive() const
{
    if (Active())
        Fail(QStringLiteral("Cannot perform this operation on an open dataset"));
}

void PDataSet::CheckActive() const
{
    if (!Active())
        Fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// ---------------------------------------------------------------------------
// Fields

PField& PDataSet::NewField(const QString& name, PFieldType type, int size, const QString& label, PFieldKind kind,
                           bool persistent)
{
    if (FindField(name))
        Fail(QStringLiteral("Duplicate field name '%1'").arg(name));
    auto field = std::unique_ptr<PField>(new PField(this, name, type, size, kind, persistent));
    field->SetDisplayLabel(label);
    PField& ref = *field;
    m_fields.push_back(std::move(field));
    RenumberFields();
    return ref;
}

PField& PDataSet::AddField(const QString& name, PFieldType type, int size, const QString& displayLabel)
{
    CheckInactive();
    return NewField(name, type, DeclaredSize(type, size), displayLabel, PFieldKind::Data, true);
}

PField& PDataSet::AddCalcField(const QString& name, PFieldType type, int size, const QString& displayLabel)
{
    CheckInactive();
    return NewField(name, type, DeclaredSize(type, size), displayLabel, PFieldKind::Calculated, true);
}

void PDataSet::RenumberFields()
{
    m_fieldList.clear();
    m_dataCount = m_calcCount = 0;
    for (auto& f : m_fields) {
        f->m_index = m_fieldList.size();
        f->m_slot = f->Calculated() ? m_calcCount++ : m_dataCount++;
        m_fieldList.append(f.get());
    }
}

PField& PDataSet::Field(int index) const
{
    if (index < 0 || index >= m_fieldList.size())
        IndexError(index);
    return *m_fieldList[index];
}

PField* PDataSet::FindField(const QString& name) const
{
    // No two fields share a name in any letter case, and callers mostly spell
    // it as it was made: an exact match is tried first, as it costs less.
    for (PField* f : m_fieldList)
        if (f->FieldName() == name)
            return f;
    for (PField* f : m_fieldList)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

PField& PDataSet::FieldByName(const QString& name) const
{
    if (PField* f = FindField(name))
        return *f;
    Fail(QStringLiteral("Field '%1' not found").arg(name));
}

void PDataSet::DropDynamicFields()
{
    std::erase_if(m_fields, [](const std::unique_ptr<PField>& f) { return !f->m_persistent; });
    RenumberFields();
}

void PDataSet::BindFields(const std::optional<PResultSet>& result, std::vector<int>& columnOfSlot)
{
    const bool persistentData = std::any_of(m_fields.begin(), m_fields.end(),
                                            [](const auto& f) { return f->m_persistent && !f->Calculated(); });
    std::vector<std::unique_ptr<PField>> dynamic;
    auto makeDynamic = [&](const QString& wanted, PFieldType type, int size, bool required) {
        QString name = wanted;
        auto taken = [&](const QString& n) {
            return FindField(n) || std::any_of(dynamic.begin(), dynamic.end(), [&](const auto& f) {
                       return f->FieldName().compare(n, Qt::CaseInsensitive) == 0;
                   });
        };
        for (int k = 1; taken(name); ++k)
            name = wanted + QStringLiteral("_%1").arg(k);
        auto f = std::unique_ptr<PField>(new PField(this, name, type, size, PFieldKind::Data, false));
        f->SetRequired(required);
        dynamic.push_back(std::move(f));
    };

    if (result) {
        const QVector<PColumnDef>& cols = result->columns;
        if (persistentData) {
            columnOfSlot.assign(static_cast<size_t>(m_dataCount), -1);
            for (const auto& f : m_fields) {
                if (f->Calculated())
                    continue;
                auto col = std::find_if(cols.begin(), cols.end(), [&](const PColumnDef& c) {
                    return c.name.compare(f->FieldName(), Qt::CaseInsensitive) == 0;
                });
                if (col == cols.end())
                    Fail(QStringLiteral("Field '%1' not found").arg(f->FieldName()));
                columnOfSlot[static_cast<size_t>(f->m_slot)] = static_cast<int>(col - cols.begin());
            }
            return;
        }
        for (const PColumnDef& c : cols)
            makeDynamic(c.name, c.type, c.size, false);
    } else if (!persistentData) {
        if (m_fieldDefs.Count() == 0)
            Fail(QStringLiteral("Missing data provider or data packet"));
        for (int i = 0; i < m_fieldDefs.Count(); ++i) {
            const PFieldDef& d = m_fieldDefs.Items(i);
            makeDynamic(d.Name, d.DataType, DeclaredSize(d.DataType, d.Size), d.Required);
        }
    }
    // Fields from the result or the definitions stand before the persistent calculated ones.
    m_fields.insert(m_fields.begin(), std::make_move_iterator(dynamic.begin()), std::make_move_iterator(dynamic.end()));
    RenumberFields();
    columnOfSlot.resize(static_cast<size_t>(m_dataCount));
    for (int i = 0; i < m_dataCount; ++i)
        columnOfSlot[static_cast<size_t>(i)] = result ? i : -1;
}

// ---------------------------------------------------------------------------
// Open and close

void PDataSet::Open()
{
    if (Active())
        return;
    Fire(BeforeOpen);
    OpenWith(FetchRows());
}

void PDataSet::CreateDataSet()
{
    Close();
    Fire(BeforeOpen);
    OpenWith(std::nullopt);
}

void PDataSet::OpenWith(const std::optional<PResultSet>& result)
{
    std::vector<int> columnOf;
    try {
        BindFields(result, columnOf);
        m_rows.clear();
        if (result) {
            std::vector<const PField*> dataFields;
            for (const auto& f : m_fields)
                if (!f->Calculated())
                    dataFields.push_back(f.get());
            for (const QVector<rtl::Variant>& row : result->rows) {
                auto rec = std::make_unique<Record>();
                rec->id = m_nextId++;
                rec->data.resize(m_dataCount);
                for (const PField* f : dataFields) {
                    const int col = columnOf[static_cast<size_t>(f->m_slot)];
                    if (col >= 0 && col < row.size())
                        rec->data[f->m_slot] = ToStorage(f->DataType(), f->Size(), row[col], f->FieldName());
                }
                m_rows.push_back(std::move(rec));
            }
        }
        m_state = PDataSetState::Browse;
        ResolveIndex();
        RebuildView();
    } catch (...) {
        m_state = PDataSetState::Inactive;
        m_rows.clear();
        m_view.clear();
        m_indexFields.clear();
        m_filterExpr.reset();
        DropDynamicFields();
        throw;
    }
    m_modified = false;
    m_cur = ViewSize() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = ViewSize() == 0;
    CalculateCurrent();
    Fire(AfterOpen);
    if (!IsEmpty())
        Fire(AfterScroll);
    NotifyState();
    NotifyData();
}

void PDataSet::Close()
{
    if (!Active())
        return;
    Fire(BeforeClose);
    m_state = PDataSetState::Inactive;
    m_rows.clear();
    m_view.clear();
    m_editBuf.clear();
    m_calcBuf.clear();
    m_indexFields.clear();
    m_filterExpr.reset();
    m_cur = -1;
    m_bof = m_eof = true;
    m_modified = false;
    DropDynamicFields();
    Fire(AfterClose);
    NotifyState();
    NotifyData();
}

// ---------------------------------------------------------------------------
// Cursor

bool PDataSet::IsEmpty() const
{
    return !Active() || (ViewSize() == 0 && m_state != PDataSetState::Insert);
}

int PDataSet::RecordCount() const { return Active() ? ViewSize() : 0; }

int PDataSet::RecNo() const { return Active() && m_cur >= 0 ? m_cur + 1 : 0; }

void PDataSet::CheckBrowseMode()
{
    CheckActive();
    if (m_state == PDataSetState::Edit || m_state == PDataSetState::Insert) {
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

void PDataSet::First()
{
    CheckBrowseMode();
    Fire(BeforeScroll);
    m_cur = ViewSize() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = ViewSize() == 0;
    CalculateCurrent();
    Fire(AfterScroll);
    NotifyData();
}

void PDataSet::Last()
{
    CheckBrowseMode();
    Fire(BeforeScroll);
    m_cur = ViewSize() - 1;
    m_eof = true;
    m_bof = ViewSize() == 0;
    CalculateCurrent();
    Fire(AfterScroll);
    NotifyData();
}

int PDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    Fire(BeforeScroll);
    const int n = ViewSize();
    const int from = m_cur;
    if (n == 0) {
        m_bof = m_eof = true;
    } else if (distance > 0 && !m_eof) {
        m_bof = false;
        m_eof = m_cur + distance > n - 1;
        m_cur = std::min(m_cur + distance, n - 1);
    } else if (distance < 0 && !m_bof) {
        m_eof = false;
        m_bof = m_cur + distance < 0;
        m_cur = std::max(m_cur + distance, 0);
    }
    const int moved = m_cur - from;
    if (moved != 0)
        CalculateCurrent();
    Fire(AfterScroll);
    if (moved != 0)
        NotifyData();
    return moved;
}

void PDataSet::Next() { MoveBy(1); }

void PDataSet::Prior() { MoveBy(-1); }

void PDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    const int n = ViewSize();
    if (n == 0)
        return;
    Fire(BeforeScroll);
    m_cur = std::clamp(recNo, 1, n) - 1;
    m_bof = m_eof = false;
    CalculateCurrent();
    Fire(AfterScroll);
    NotifyData();
}

PBookmark PDataSet::GetBookmark() const
{
    return Active() && m_cur >= 0 && m_cur < ViewSize() ? ViewAt(m_cur)->id : 0;
}

bool PDataSet::BookmarkValid(PBookmark bookmark) const
{
    return Active() && bookmark != 0 && PositionOf(bookmark) >= 0;
}

int PDataSet::PositionOf(PBookmark bookmark) const
{
    // A bookmark is mostly taken to come back to the row it was taken on, which
    // in a buffer that grows by appending stays the current one: look there
    // first and the search does not grow with the buffer.
    const int n = ViewSize();
    if (m_cur >= 0 && m_cur < n && ViewAt(m_cur)->id == bookmark)
        return m_cur;
    for (int i = 0; i < n; ++i)
        if (ViewAt(i)->id == bookmark)
            return i;
    return -1;
}

void PDataSet::GotoBookmark(PBookmark bookmark)
{
    CheckBrowseMode();
    const int pos = PositionOf(bookmark);
    if (pos < 0)
        Fail(QStringLiteral("Record not found"));
    Fire(BeforeScroll);
    m_cur = pos;
    m_bof = m_eof = false;
    CalculateCurrent();
    Fire(AfterScroll);
    NotifyData();
}

bool PDataSet::Locate(const QString& keyFields, const QVariantList& keyValues, PLocateOptions options)
{
    CheckBrowseMode();
    std::vector<const PField*> keys;
    for (const QString& name : SplitNames(keyFields))
        keys.push_back(&FieldByName(name));
    if (keys.empty() || static_cast<int>(keys.size()) != keyValues.size())
        Fail(QStringLiteral("Locate needs one value for each of the fields '%1'").arg(keyFields));
    const bool anyCalc = std::any_of(keys.begin(), keys.end(), [](const PField* f) { return f->Calculated(); });
    const Qt::CaseSensitivity cs = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;

    auto matches = [&](const PField* f, const rtl::Variant& cell, const rtl::Variant& key) {
        if (rtl::VarIsEmptyOrNull(key) || !cell.isValid())
            return rtl::VarIsEmptyOrNull(key) && !cell.isValid();
        if (IsText(f->DataType()) || IsLongText(f->DataType()) || rtl::VarIsStr(cell)) {
            const QString have = TextOf(f->DataType(), cell), want = rtl::VarToStr(key);
            return options.testFlag(loPartialKey) ? have.startsWith(want, cs) : have.compare(want, cs) == 0;
        }
        return CompareCells(cell, key) == 0;
    };

    Fire(BeforeScroll);
    int found = -1;
    QVector<rtl::Variant> calc;
    for (int i = 0, n = ViewSize(); i < n && found < 0; ++i) {
        const Record* rec = ViewAt(i);
        if (anyCalc)
            Calculate(rec->data, calc);
        bool all = true;
        for (size_t k = 0; k < keys.size() && all; ++k) {
            const PField* f = keys[k];
            const rtl::Variant& cell = f->Calculated() ? calc[f->m_slot] : rec->data[f->m_slot];
            all = matches(f, cell, keyValues[static_cast<int>(k)]);
        }
        if (all)
            found = i;
    }
    if (found < 0) {
        if (anyCalc)
            CalculateCurrent();
        return false;
    }
    m_cur = found;
    m_bof = m_eof = false;
    CalculateCurrent();
    Fire(AfterScroll);
    NotifyData();
    return true;
}

// ---------------------------------------------------------------------------
// Changes

void PDataSet::Insert() { StartInsert(false); }

void PDataSet::Append() { StartInsert(true); }

void PDataSet::StartInsert(bool append)
{
    CheckBrowseMode();
    Fire(BeforeScroll);
    m_appending = append;
    m_insertPos = append ? ViewSize() : std::max(m_cur, 0);
    m_editBuf = QVector<rtl::Variant>(m_dataCount);
    m_calcBuf = QVector<rtl::Variant>(m_calcCount);
    m_state = PDataSetState::Insert;
    m_bof = m_eof = false;
    try {
        Fire(OnNewRecord);
    } catch (...) {
        m_state = PDataSetState::Browse;
        m_editBuf.clear();
        m_bof = m_eof = ViewSize() == 0;
        CalculateCurrent();
        throw;
    }
    // Defaults set for a new row do not count as a change of it.
    m_modified = false;
    Fire(AfterScroll);
    NotifyState();
    NotifyData();
}

void PDataSet::Edit()
{
    CheckActive();
    if (m_state == PDataSetState::Edit || m_state == PDataSetState::Insert)
        return;
    if (ViewSize() == 0) {
        Insert();
        return;
    }
    m_editBuf = ViewAt(m_cur)->data;
    m_state = PDataSetState::Edit;
    m_modified = false;
    NotifyState();
}

void PDataSet::Post()
{
    if (m_state != PDataSetState::Edit && m_state != PDataSetState::Insert)
        Fail(QStringLiteral("Dataset not in edit or insert mode"));
    Fire(BeforePost);
    for (const auto& f : m_fields)
        if (!f->Calculated() && f->Required() && !m_editBuf[f->m_slot].isValid())
            throw rtl::EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayLabel()));

    const bool inserted = m_state == PDataSetState::Insert;
    if (inserted) {
        auto rec = std::make_unique<Record>();
        rec->id = m_nextId++;
        rec->data = std::move(m_editBuf);
        Record* raw = rec.get();
        if (!UsesView()) {
            m_rows.insert(m_rows.begin() + m_insertPos, std::move(rec));
            m_cur = m_insertPos;
        } else {
            // Placed order: in front of the row that was current, unless indexed or appended.
            size_t at = m_rows.size();
            if (m_indexFields.empty() && !m_appending && m_insertPos < ViewSize()) {
                const Record* before = ViewAt(m_insertPos);
                for (size_t i = 0; i < m_rows.size(); ++i)
                    if (m_rows[i].get() == before)
                        at = i;
            }
            m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(rec));
            PlaceInView(raw, m_insertPos);
        }
    } else {
        Record* rec = ViewAt(m_cur);
        rec->data = std::move(m_editBuf);
        if (UsesView()) {
            const int hint = m_cur;
            RemoveFromView(rec);
            PlaceInView(rec, hint);
        }
    }
    m_editBuf.clear();
    m_state = PDataSetState::Browse;
    m_modified = false;
    m_bof = m_eof = ViewSize() == 0;
    CalculateCurrent();
    RowPosted(inserted);
    Fire(AfterPost);
    NotifyState();
    NotifyData();
}

void PDataSet::Cancel()
{
    if (m_state != PDataSetState::Edit && m_state != PDataSetState::Insert)
        return;
    const bool wasInsert = m_state == PDataSetState::Insert;
    m_editBuf.clear();
    m_state = PDataSetState::Browse;
    m_modified = false;
    m_bof = m_eof = ViewSize() == 0;
    CalculateCurrent();
    Fire(AfterCancel);
    if (wasInsert)
        Fire(AfterScroll);
    NotifyState();
    NotifyData();
}

void PDataSet::Delete()
{
    CheckActive();
    if (m_state == PDataSetState::Insert) {
        Cancel();
        return;
    }
    if (ViewSize() == 0)
        Fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    const bool wasEdit = m_state == PDataSetState::Edit;
    m_editBuf.clear();
    m_state = PDataSetState::Browse;
    m_modified = false;
    Fire(BeforeScroll);
    Record* rec = ViewAt(m_cur);
    if (UsesView())
        RemoveFromView(rec);
    std::erase_if(m_rows, [rec](const std::unique_ptr<Record>& r) { return r.get() == rec; });
    m_cur = std::min(m_cur, ViewSize() - 1);
    m_bof = m_eof = ViewSize() == 0;
    CalculateCurrent();
    Fire(AfterDelete);
    Fire(AfterScroll);
    if (wasEdit)
        NotifyState();
    NotifyData();
}

void PDataSet::EmptyDataSet()
{
    CheckActive();
    const bool editing = m_state != PDataSetState::Browse;
    m_editBuf.clear();
    m_state = PDataSetState::Browse;
    m_modified = false;
    m_rows.clear();
    m_view.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    CalculateCurrent();
    if (editing)
        NotifyState();
    NotifyData();
}

// ---------------------------------------------------------------------------
// Order and filter

int PDataSet::ViewSize() const
{
    return static_cast<int>(UsesView() ? m_view.size() : m_rows.size());
}

PDataSet::Record* PDataSet::ViewAt(int pos) const
{
    return UsesView() ? m_view[static_cast<size_t>(pos)] : m_rows[static_cast<size_t>(pos)].get();
}

int PDataSet::ViewIndexOf(const Record* rec) const
{
    for (int i = 0, n = ViewSize(); i < n; ++i)
        if (ViewAt(i) == rec)
            return i;
    return -1;
}

void PDataSet::ResolveIndex()
{
    m_indexFields.clear();
    for (const QString& name : SplitNames(m_indexNames)) {
        const PField& f = FieldByName(name);
        if (f.Calculated())
            Fail(QStringLiteral("Field '%1' cannot be used in an index").arg(name));
        m_indexFields.push_back(&f);
    }
}

bool PDataSet::Less(const Record& a, const Record& b) const
{
    for (const PField* f : m_indexFields) {
        const int c = CompareCells(a.data[f->m_slot], b.data[f->m_slot]);
        if (c != 0)
            return c < 0;
    }
    return false;
}

bool PDataSet::Accepts(const Record& rec)
{
    if (!m_filtered)
        return true;
    if (!m_filterExpr && !m_filterText.trimmed().isEmpty()) {
        try {
            m_filterExpr = FilterExpr::Parse(m_filterText, [this](const QString& name) {
                const PField& f = FieldByName(name);
                if (f.Calculated())
                    Fail(QStringLiteral("Field '%1' cannot be used in a filter").arg(name));
                return f.m_slot;
            });
        } catch (const FilterSyntaxError& e) {
            Fail(e.message);
        }
    }
    if (m_filterExpr && !m_filterExpr->Accepts(rec.data))
        return false;
    if (!OnFilterRecord)
        return true;
    ProbeGuard probe(*this, PDataSetState::Filter, &rec.data, nullptr);
    return OnFilterRecord(*this);
}

void PDataSet::RebuildView()
{
    m_view.clear();
    if (!UsesView())
        return;
    m_view.reserve(m_rows.size());
    for (const auto& rec : m_rows)
        if (Accepts(*rec))
            m_view.push_back(rec.get());
    if (!m_indexFields.empty())
        std::stable_sort(m_view.begin(), m_view.end(), [this](const Record* a, const Record* b) { return Less(*a, *b); });
}

void PDataSet::PlaceInView(Record* rec, int hint)
{
    if (!Accepts(*rec)) {
        // A row the filter hides: the cursor stays where the row would have been.
        m_cur = std::min(hint, ViewSize() - 1);
        return;
    }
    std::vector<Record*>::iterator at;
    if (!m_indexFields.empty()) {
        // After the rows with the same key, so equal keys keep the order they were placed in.
        at = std::upper_bound(m_view.begin(), m_view.end(), rec,
                              [this](const Record* a, const Record* b) { return Less(*a, *b); });
    } else {
        at = m_view.begin() + std::clamp(hint, 0, static_cast<int>(m_view.size()));
    }
    const auto placed = m_view.insert(at, rec);
    m_cur = static_cast<int>(placed - m_view.begin());
}

void PDataSet::RemoveFromView(Record* rec)
{
    auto it = std::find(m_view.begin(), m_view.end(), rec);
    if (it != m_view.end())
        m_view.erase(it);
}

void PDataSet::ChangeView(const std::function<void()>& apply, const std::function<void()>& undo)
{
    if (!Active()) {
        apply();
        return;
    }
    CheckBrowseMode();
    const Record* current = m_cur >= 0 && m_cur < ViewSize() ? ViewAt(m_cur) : nullptr;
    auto reorder = [&] {
        m_filterExpr.reset();
        ResolveIndex();
        RebuildView();
    };
    apply();
    try {
        reorder();
    } catch (...) {
        // An order or filter that cannot be used leaves the former one in force.
        undo();
        reorder();
        throw;
    }
    const int pos = current ? ViewIndexOf(current) : -1;
    m_cur = pos >= 0 ? pos : (ViewSize() > 0 ? 0 : -1);
    m_bof = m_eof = ViewSize() == 0;
    if (pos < 0)
        CalculateCurrent();
    NotifyData();
}

void PDataSet::SetIndexFieldNames(const QString& names)
{
    const QString before = m_indexNames;
    ChangeView([&] { m_indexNames = names; }, [&] { m_indexNames = before; });
}

void PDataSet::SetFilter(const QString& expression)
{
    const QString before = m_filterText;
    if (!m_filtered) {
        m_filterText = expression;
        m_filterExpr.reset();
        return;
    }
    ChangeView([&] { m_filterText = expression; }, [&] { m_filterText = before; });
}

void PDataSet::SetFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    ChangeView([&] { m_filtered = filtered; }, [&] { m_filtered = !filtered; });
}

// ---------------------------------------------------------------------------
// Cells

const rtl::Variant& PDataSet::CellOf(const PField& field) const
{
    const int slot = field.m_slot;
    if (field.Calculated()) {
        if (m_probeData)
            return m_probeCalc ? (*m_probeCalc)[slot] : kNullCell;
        return Active() && slot < m_calcBuf.size() ? m_calcBuf[slot] : kNullCell;
    }
    if (m_probeData)
        return (*m_probeData)[slot];
    switch (m_state) {
    case PDataSetState::Insert:
    case PDataSetState::Edit:
        return m_editBuf[slot];
    case PDataSetState::Inactive:
        return kNullCell;
    default:
        return m_cur >= 0 ? ViewAt(m_cur)->data[slot] : kNullCell;
    }
}

rtl::Variant& PDataSet::WritableCellOf(PField& field)
{
    const int slot = field.m_slot;
    if (field.Calculated()) {
        if (m_state == PDataSetState::CalcFields && m_probeCalc)
            return (*m_probeCalc)[slot];
        if (m_state == PDataSetState::Insert || m_state == PDataSetState::Edit)
            return m_calcBuf[slot];
    } else if (!m_probeData && (m_state == PDataSetState::Insert || m_state == PDataSetState::Edit)) {
        return m_editBuf[slot];
    }
    CheckActive();
    Fail(QStringLiteral("Dataset not in edit or insert mode"));
}

void PDataSet::FieldChanged(PField& field)
{
    if (!field.Calculated())
        m_modified = true;
    NotifyField(&field);
}

void PDataSet::Calculate(const QVector<rtl::Variant>& data, QVector<rtl::Variant>& calc)
{
    calc = QVector<rtl::Variant>(m_calcCount);
    if (!OnCalcFields)
        return;
    ProbeGuard probe(*this, PDataSetState::CalcFields, &data, &calc);
    OnCalcFields(*this);
}

void PDataSet::CalculateCurrent()
{
    if (m_calcCount == 0) {
        m_calcBuf.clear();
        return;
    }
    if (m_state == PDataSetState::Browse && m_cur >= 0) {
        // Copy: the calculation may move other data sets, never this row's values.
        const QVector<rtl::Variant> data = ViewAt(m_cur)->data;
        Calculate(data, m_calcBuf);
    } else {
        m_calcBuf = QVector<rtl::Variant>(m_calcCount);
    }
}

QVector<rtl::Variant> PDataSet::RowValues(int recNo)
{
    CheckActive();
    if (recNo < 1 || recNo > ViewSize())
        IndexError(recNo);
    const Record* rec = ViewAt(recNo - 1);
    const bool current = recNo - 1 == m_cur && m_state == PDataSetState::Browse;
    QVector<rtl::Variant> calc;
    if (m_calcCount > 0) {
        if (current)
            calc = m_calcBuf;
        else
            Calculate(rec->data, calc);
    }
    QVector<rtl::Variant> out;
    out.reserve(m_fieldList.size());
    for (const PField* f : std::as_const(m_fieldList))
        out.append(Outside(f->Calculated() ? calc.value(f->m_slot) : rec->data[f->m_slot]));
    if (m_calcCount > 0 && !current)
        CalculateCurrent();
    return out;
}

bool PDataSet::Peek(int recNo, const std::function<void()>& read)
{
    CheckActive();
    if (recNo < 1 || recNo > ViewSize())
        return false;
    ProbeGuard probe(*this, PDataSetState::Filter, &ViewAt(recNo - 1)->data, nullptr);
    read();
    return true;
}

// ---------------------------------------------------------------------------
// Bound controls

void PDataSet::DisableControls() { ++m_disableCount; }

void PDataSet::EnableControls()
{
    if (m_disableCount > 0 && --m_disableCount == 0) {
        NotifyState();
        NotifyData();
    }
}

void PDataSet::AttachSource(PDataSource* source)
{
    if (!m_sources.contains(source))
        m_sources.append(source);
}

void PDataSet::DetachSource(PDataSource* source) { m_sources.removeAll(source); }

template <class Emit>
void PDataSet::Broadcast(Emit emitTo)
{
    if (m_disableCount > 0)
        return;
    // A handler may detach a source meanwhile.
    const QList<PDataSource*> sources = m_sources;
    for (PDataSource* s : sources)
        if (s->Enabled())
            emitTo(s);
}

void PDataSet::NotifyData()
{
    Broadcast([](PDataSource* s) { emit s->dataChanged(); });
}

void PDataSet::NotifyState()
{
    Broadcast([](PDataSource* s) { emit s->stateChanged(); });
}

void PDataSet::NotifyField(PField* field)
{
    // Values set while a row is calculated or filtered are no edit.
    if (!m_probeData)
        Broadcast([field](PDataSource* s) { emit s->recordChanged(field); });
}
