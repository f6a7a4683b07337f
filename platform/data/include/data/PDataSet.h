#pragma once
// A data set: typed fields over a buffer of rows with a cursor. Rows come from
// whatever feeds the subclass (a server provider, a database connection) or are
// made in memory. Messages quote the data set's objectName.
#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include "data/PField.h"
#include "data/PFieldDefs.h"
#include "data/rowsource.h"
#include "rtl/variant.h"

class PDataSource;
namespace pdata_detail { class FilterExpr; }

enum class PDataSetState { Inactive, Browse, Edit, Insert, CalcFields, Filter };

enum PLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(PLocateOptions, PLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(PLocateOptions)

// Identifies a row for as long as it is in the buffer; 0 is no row.
using PBookmark = quint64;

class PDataSet : public QObject {
    Q_OBJECT
public:
    explicit PDataSet(QObject* parent = nullptr);
    explicit PDataSet(const QString& name, QObject* parent = nullptr);
    ~PDataSet() override;

    using Event = std::function<void(PDataSet&)>;

    // --- fields -------------------------------------------------------------
    // Persistent fields, defined in code while the data set is closed; they keep
    // their type, size and caption across opens.
    PField& AddField(const QString& name, PFieldType type, int size = 0, const QString& displayLabel = QString());
    PField& AddCalcField(const QString& name, PFieldType type, int size = 0, const QString& displayLabel = QString());
    const QList<PField*>& Fields() const { return m_fieldList; }
    int FieldCount() const { return m_fieldList.size(); }
    // Fails with rtl::EListError "List index out of bounds (%d)".
    PField& Field(int index) const;
    PField* FindField(const QString& name) const;
    // Fails with "<name>: Field '<field>' not found".
    PField& FieldByName(const QString& name) const;
    // Definitions for CreateDataSet when no persistent fields exist.
    PFieldDefs& FieldDefs() { return m_fieldDefs; }

    // --- open and close -----------------------------------------------------
    void Open();
    void Close();
    bool Active() const { return m_state != PDataSetState::Inactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    PDataSetState State() const { return m_state; }
    // Opens an empty buffer from the persistent fields or, without them, from FieldDefs.
    void CreateDataSet();

    // --- cursor -------------------------------------------------------------
    bool IsEmpty() const;
    int RecordCount() const;
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    // From 1; 0 on an empty data set.
    int RecNo() const;
    void SetRecNo(int recNo);
    PBookmark GetBookmark() const;
    bool BookmarkValid(PBookmark bookmark) const;
    // Fails with "<name>: Record not found" when the row is gone.
    void GotoBookmark(PBookmark bookmark);
    // Whole values, letter case counting, unless the options say otherwise;
    // keyFields "A;B" with one value per field. Moves only when found.
    bool Locate(const QString& keyFields, const QVariantList& keyValues, PLocateOptions options = {});

    // --- changes ------------------------------------------------------------
    // A new row in front of the current row; after Post it is the current row.
    void Insert();
    // A new row after the last one.
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void EmptyDataSet();
    bool Modified() const { return m_modified; }

    // --- order and filter ---------------------------------------------------
    // "A;B": the rows read ordered by these fields, and later rows take their place
    // (after the rows with an equal key). Empty: the order in which the rows were
    // placed; rows posted while an index was set were placed after the others.
    QString IndexFieldNames() const { return m_indexNames; }
    void SetIndexFieldNames(const QString& names);
    // Comparisons of fields with literals joined by AND/OR/NOT, e.g. "cod_pais > 0";
    // OnFilterRecord, when set, must accept the row too.
    QString Filter() const { return m_filterText; }
    void SetFilter(const QString& expression);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool filtered);
    std::function<bool(PDataSet&)> OnFilterRecord;

    // --- bound controls -----------------------------------------------------
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    // Every field's value of row recNo (from 1) without moving the cursor. Calculated
    // fields are computed for that row; the current row is then computed again, so
    // whatever the calculation leaves behind still describes the current row.
    QVector<rtl::Variant> RowValues(int recNo);
    // Runs `read` with the data fields showing row recNo (from 1), without
    // moving the cursor or calculating anything: calculated fields read null
    // meanwhile. False, without running it, when there is no such row.
    bool Peek(int recNo, const std::function<void()>& read);

    // --- events -------------------------------------------------------------
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeScroll, AfterScroll;
    Event BeforePost, AfterPost, AfterCancel, AfterDelete;
    Event OnNewRecord;
    // Computes the calculated fields of the row that just became current (or that a
    // control asked for); the data set is in the CalcFields state meanwhile.
    Event OnCalcFields;

protected:
    // The rows to open with; std::nullopt means an in-memory buffer (CreateDataSet).
    virtual std::optional<PResultSet> FetchRows() { return std::nullopt; }
    // A row was posted (inserted or edited) and is the current row; before AfterPost.
    virtual void RowPosted(bool /*inserted*/) {}
    // "<name>: <message>" when the data set has a name.
    QString Qualify(const QString& message) const;
    [[noreturn]] void Fail(const QString& message) const;

private:
    friend class PField;
    friend class PDataSource;

    struct ProbeGuard;
    struct Record {
        PBookmark id;
        QVector<rtl::Variant> data;
    };

    PField& NewField(const QString& name, PFieldType type, int size, const QString& label, PFieldKind kind,
                     bool persistent);
    void RenumberFields();
    void BindFields(const std::optional<PResultSet>& result, std::vector<int>& columnOfSlot);
    void DropDynamicFields();
    void CheckInactive() const;
    void CheckActive() const;
    void CheckBrowseMode();
    void OpenWith(const std::optional<PResultSet>& result);
    void StartInsert(bool append);

    // Field access, through whichever buffer the state designates.
    const rtl::Variant& CellOf(const PField& field) const;
    rtl::Variant& WritableCellOf(PField& field);
    void FieldChanged(PField& field);

    // The rows as they read: the placed order, or the index and filter view of it.
    int ViewSize() const;
    Record* ViewAt(int pos) const;
    int ViewIndexOf(const Record* rec) const;
    // The view position of the row of that bookmark; -1 when none has it.
    int PositionOf(PBookmark bookmark) const;
    void RebuildView();
    bool UsesView() const { return !m_indexFields.empty() || m_filtered; }
    void ResolveIndex();
    bool Less(const Record& a, const Record& b) const;
    bool Accepts(const Record& rec);
    // Puts a posted row into the view and makes it current (index order, or at hint).
    void PlaceInView(Record* rec, int hint);
    void RemoveFromView(Record* rec);
    // Changes the index or the filter: the view is built again with the same row
    // current; when the new one cannot be used, undo restores the former.
    void ChangeView(const std::function<void()>& apply, const std::function<void()>& undo);

    void CalculateCurrent();
    void Calculate(const QVector<rtl::Variant>& data, QVector<rtl::Variant>& calc);
    void Fire(const Event& event) { if (event) event(*this); }

    void AttachSource(PDataSource* source);
    void DetachSource(PDataSource* source);
    template <class Emit> void Broadcast(Emit emitTo);
    void NotifyData();
    void NotifyState();
    void NotifyField(PField* field);

    std::vector<std::unique_ptr<PField>> m_fields;
    QList<PField*> m_fieldList;
    PFieldDefs m_fieldDefs;
    int m_dataCount = 0;
    int m_calcCount = 0;

    PDataSetState m_state = PDataSetState::Inactive;
    // Placed order. A deque, since the processes place every new row in front
    // of the current one, which is most often the first.
    std::deque<std::unique_ptr<Record>> m_rows;
    std::vector<Record*> m_view;                 // only while indexed or filtered
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    PBookmark m_nextId = 1;

    QVector<rtl::Variant> m_editBuf;
    QVector<rtl::Variant> m_calcBuf;
    int m_insertPos = 0;
    bool m_appending = false;
    bool m_modified = false;
    // The row being calculated or filtered when it is not the current one.
    const QVector<rtl::Variant>* m_probeData = nullptr;
    QVector<rtl::Variant>* m_probeCalc = nullptr;

    QString m_indexNames;
    std::vector<const PField*> m_indexFields;
    QString m_filterText;
    bool m_filtered = false;
    std::unique_ptr<pdata_detail::FilterExpr> m_filterExpr;

    int m_disableCount = 0;
    QList<PDataSource*> m_sources;
};
