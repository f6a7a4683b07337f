/*
 * A button that narrows and sorts a data set by rewriting its statement and reopening it.
 * Seleccionar shows the dialog, Ejecutar turns the accepted rows into text and values, and Run
 * appends them to the base statement and opens the data set. m_base holds the program's statement
 * and m_lastText the text last put in place, which is how a statement set from outside is told
 * from one built here. The accepted rows are kept so that the next dialog starts from them.
 */
#include "controls/ZNDBQbe.h"

#include <algorithm>

#include <QRegularExpression>

#include "QbeCondicion.h"
#include "controls/ZNDBQbeDialog.h"
#include "data/PClientDataSet.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "ui/guard.h"

namespace {

const char* const kSinDataSet = "%1: no tiene un conjunto de datos asignado";
// Opens a data set without persistent fields so that its columns are known.
const char* const kNingunaFila = " AND 1=0";

// One hook shared by all buttons. While it is set, it drives the dialog in place of exec.
TZNDBQbe::DialogScript& Script() {
    static TZNDBQbe::DialogScript script;
    return script;
}

struct ParamSnapshot {
    QString name;
    PFieldType type;
    rtl::Variant value;
};

} // namespace

TZNDBQbe::TZNDBQbe(QWidget* parent) : QPushButton(QString::fromUtf8("&Selección"), parent) {
    setToolTip(QString::fromUtf8("Selección y ordenamientos"));
    connect(this, &QPushButton::clicked, this, ui::GuardedSlot([this] { Seleccionar(); }));
}

TZNDBQbe::~TZNDBQbe() = default;

// Hands back the former hook so that the caller can restore it afterwards.
TZNDBQbe::DialogScript TZNDBQbe::SetDialogScript(DialogScript script) {
    DialogScript previous = std::move(Script());
    Script() = std::move(script);
    return previous;
}

PClientDataSet* TZNDBQbe::Dataset() const { return m_dataSet.data(); }

void TZNDBQbe::SetDataset(PClientDataSet* dataSet) {
    m_dataSet = dataSet;
    m_base = dataSet ? dataSet->CommandText() : QString();
    m_lastText = m_base;
}

// Forgets the user's selection only; the data set and its base statement stay.
void TZNDBQbe::Inicializar(bool auditoria) {
    m_auditoria = auditoria;
    m_condiciones.clear();
    m_orden.clear();
    m_descendente = false;
    m_agregado.clear();
}

// The statement the program gave the data set: a text it set since our last run
// replaces the one we knew.
QString TZNDBQbe::BaseStatement() {
    // After a run the data set holds base plus conditions, which equals m_lastText, so the bare
    // base is returned. Without this, each selection would be appended to the one before.
    if (m_dataSet->CommandText() != m_lastText) {
        m_base = m_dataSet->CommandText();
        m_lastText = m_base;
    }
    return m_base;
}

void TZNDBQbe::Zquery(const QString& appended) { Run(appended, {}); }

void TZNDBQbe::Run(const QString& appended, const QVector<PParamValue>& values) {
    if (!m_dataSet)
        throw rtl::EDatabaseError(QString::fromUtf8(kSinDataSet).arg(objectName()));
    PClientDataSet& ds = *m_dataSet;
    const QString base = BaseStatement();

    // A statement without a condition of its own takes the first AND as WHERE.
    QString tail = appended;
    // With any Tag but 1, " AND A = :QBE_1 AND B = :QBE_2" becomes " WHERE A = :QBE_1 AND B =
    // :QBE_2". The pattern is anchored, so later ANDs stay, and a tail with only an ORDER BY is
    // left alone. Tag 1 keeps the AND, for a base that already has its WHERE.
    if (Tag != 1) {
        static const QRegularExpression leadingAnd(QStringLiteral("^\\s*AND\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
        tail.replace(leadingAnd, QStringLiteral(" WHERE"));
    }
    QString text = base;
    if (!tail.isEmpty() && !tail.front().isSpace() && !text.isEmpty() && !text.back().isSpace())
        text += u' ';
    text += tail;

    // Names, types and values are copied before the text changes, for restore to put back.
    std::vector<ParamSnapshot> before;
    for (int i = 0; i < ds.Params().Count(); ++i) {
        const PParam& p = ds.Params()[i];
        before.push_back({p.Name(), p.DataType(), p.Value()});
    }
    const QString previousText = ds.CommandText();
    const QString previousAppended = m_agregado;
    // Restores the text first and then the parameters by name, skipping any that no longer exist.
    // The data set isn't reopened.
    auto restore = [&] {
        ds.SetCommandText(previousText);
        for (const ParamSnapshot& s : before)
            if (PParam* p = ds.Params().FindParam(s.name)) {
                p->SetDataType(s.type);
                if (rtl::VarIsEmpty(s.value))
                    p->Clear();
                else
                    p->SetValue(s.value);
            }
        m_lastText = previousText;
        m_agregado = previousAppended;
    };

    ds.Close();
    ds.SetCommandText(text);
    m_lastText = text;
    m_agregado = appended;
    try {
        for (const PParamValue& v : values) {
            PParam& p = ds.Params().ParamByName(v.name);
            p.SetDataType(v.dataType);
            p.SetValue(v.value);
        }
        // Runs after the selection's values are set and before opening, so the program can fill
        // its own parameters. An exception from it also triggers restore.
        if (OnSetupParametros)
            OnSetupParametros();
        ds.Open();
    } catch (...) {
        restore();
        throw;
    }
}

QList<TZQbeCampo> TZNDBQbe::Campos() {
    if (!m_dataSet)
        throw rtl::EDatabaseError(QString::fromUtf8(kSinDataSet).arg(objectName()));
    // A closed data set whose columns come from its statement (calculated fields
    // of its own aside) learns them from a selection of no rows.
    const auto& campos = m_dataSet->Fields();
    // Also true for an empty field list, since none_of finds nothing there.
    const bool sinColumnas = std::none_of(campos.begin(), campos.end(), [](const PField* f) { return !f->Calculated(); });
    // This really opens the data set. With no initial condition it adds " AND 1=0", which brings
    // the columns but no rows.
    if (sinColumnas && !m_dataSet->Active())
        Zquery(rtl::Trim(m_condicionInicial).isEmpty() ? QString::fromLatin1(kNingunaFila) : m_condicionInicial);
    QList<TZQbeCampo> out;
    for (const PField* f : m_dataSet->Fields()) {
        if (f->Calculated() || !zqbe::Seleccionable(f->DataType()))
            continue;
        if (ExcluirCampos.contains(f->FieldName().trimmed(), Qt::CaseInsensitive))
            continue;
        out.append({f->FieldName(), f->DisplayLabel(), f->DataType()});
    }
    return out;
}

void TZNDBQbe::Ejecutar(const QList<TZQbeCondicion>& condiciones, const QString& orden, bool descendente) {
    const QList<TZQbeCampo> campos = Campos();
    // Conditions are checked before the running statement is touched, so a bad value leaves it as
    // it was.
    const zqbe::Seleccion sel = zqbe::Construir(campos, condiciones, orden, descendente,
                                                {Mayusculas, FormatoFecha});
    QVector<PParamValue> values = sel.valores;

    // The company limits every selection when the data set has the column.
    QString empresa;
    if (!rtl::Trim(m_empresa).isEmpty())
        if (const PField* f = m_dataSet->FindField(QStringLiteral("COD_EMPR")); f && !f->Calculated()) {
            const QList<TZQbeCampo> solo = {{f->FieldName(), f->DisplayLabel(), f->DataType()}};
            const zqbe::Seleccion e =
                zqbe::Construir(solo, {{f->FieldName(), QStringLiteral("="), m_empresa, {}}}, {}, false, {});
            // The value is known not to be blank here, so the list has exactly one entry. It is
            // renamed because this second call also starts at QBE_1 and would clash with the
            // user's first value.
            PParamValue v = e.valores.first();
            v.name = QStringLiteral("QBE_EMPR");
            values.append(v);
            empresa = QStringLiteral(" AND %1 = :QBE_EMPR").arg(f->FieldName());
        }

    m_condiciones = condiciones;
    m_orden = orden;
    m_descendente = descendente;
    // The initial condition applies only while the user states none; it is replaced, not combined.
    QString condicion = sel.texto.isEmpty() ? m_condicionInicial : sel.texto;
    if (!condicion.isEmpty() && !condicion.front().isSpace())
        condicion.prepend(u' ');
    // The company goes first, so its AND is the one Run may turn into WHERE.
    Run(empresa + condicion + sel.orden, values);
}

bool TZNDBQbe::Seleccionar() {
    const QList<TZQbeCampo> campos = Campos();
    TZNDBQbeDialog dlg(campos, window());
    dlg.SetCondiciones(m_condiciones, m_orden, m_descendente);
    const zqbe::Opciones opciones{Mayusculas, FormatoFecha};
    // The built selection is thrown away; only an exception matters, and it keeps the dialog open.
    dlg.Validar = [&](const QList<TZQbeCondicion>& c, const QString& orden, bool desc) {
        zqbe::Construir(campos, c, orden, desc, opciones);
    };
    if (Script()) {
        Script()(dlg);
    } else {
        dlg.exec();
    }
    if (dlg.result() != QDialog::Accepted)
        return false;
    Ejecutar(dlg.Condiciones(), dlg.Orden(), dlg.Descendente());
    return true;
}
