#pragma once
// The query-by-example button. It runs its data set's base statement with a text
// appended: conditions the user states in its own dialog, or a text the program
// gives (Zquery). Conditions are always parameters ":QBE_n" bound with the typed
// values in their column's type; only column names of the data set's fields reach
// the statement text.
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>
#include "data/PClientDataSet.h"
#include "data/rowsource.h"

class TZNDBQbeDialog;

// A column the dialog offers.
struct TZQbeCampo {
    QString Nombre;
    QString Titulo;
    PFieldType Tipo = PFieldType::Unknown;
};

// One condition row: column, operator ("=", "<>", ">", ">=", "<", "<=", "Contiene",
// "Empieza por", "Entre", "Es nulo") and its value(s); Valor2 only for "Entre".
struct TZQbeCondicion {
    QString Campo;
    QString Operador;
    QString Valor;
    QString Valor2;
    bool operator==(const TZQbeCondicion&) const = default;
};

class TZNDBQbe : public QPushButton {
    Q_OBJECT
public:
    explicit TZNDBQbe(QWidget* parent = nullptr);
    ~TZNDBQbe() override;

    // The data set it runs; its command text at this moment is the base statement.
    // A command text the program sets later becomes the new base.
    void SetDataset(PClientDataSet* dataSet);
    PClientDataSet* Dataset() const;

    // Forgets the stated conditions and the order; audit: the session's audit switch.
    void Inicializar(bool auditoria);
    bool Auditoria() const { return m_auditoria; }

    // The company as decimal text; when set, a selection from the dialog is limited to
    // that company through the data set's COD_EMPR column.
    QString Empresa() const { return m_empresa; }
    void SetEmpresa(const QString& empresa) { m_empresa = empresa; }

    // Appended in place of conditions while the user has stated none ("And 1=0"
    // selects nothing until then).
    QString CondicionInicial() const { return m_condicionInicial; }
    void SetCondicionInicial(const QString& text) { m_condicionInicial = text; }

    // 1: the base statement already has a condition, so an appended text that starts
    // with AND stays; 0: that leading AND becomes WHERE.
    int Tag = 0;
    // Columns left out of the dialog (letter case ignored).
    QStringList ExcluirCampos;
    // Texts typed in the dialog compare in upper case.
    bool Mayusculas = false;
    // Dates typed in the dialog; empty: the session's short date format.
    QString FormatoFecha;

    // Raised after the statement and its condition values are set and before the data
    // set opens, so the owner fills the base statement's own parameters.
    std::function<void()> OnSetupParametros;

    // Runs the base statement with `appended` (an empty text: the statement as it is).
    // On a failure before the data set opens, its statement is put back.
    void Zquery(const QString& appended);

    // What a click does: the dialog, then the selection when it is accepted. True when
    // a selection ran. Failures propagate (the click shows them).
    bool Seleccionar();
    // The selection the dialog would run with these rows; the data set is left as it
    // was when a value is refused.
    void Ejecutar(const QList<TZQbeCondicion>& condiciones, const QString& orden = QString(),
                  bool descendente = false);

    // Columns offered: the data fields of the data set minus ExcluirCampos. A closed data
    // set without fields is first opened with a condition that selects nothing.
    QList<TZQbeCampo> Campos();
    // The stated conditions and order of the last selection (the dialog starts from them).
    const QList<TZQbeCondicion>& Condiciones() const { return m_condiciones; }
    const QString& Orden() const { return m_orden; }
    bool Descendente() const { return m_descendente; }
    // The text appended by the last run.
    const QString& TextoAgregado() const { return m_agregado; }

    // Tests and scripts drive the dialog: while set, this is called with the dialog in
    // place of showing it; the dialog counts as accepted when it ends accepted.
    using DialogScript = std::function<void(TZNDBQbeDialog&)>;
    static DialogScript SetDialogScript(DialogScript script);

private:
    QString BaseStatement();
    void Run(const QString& appended, const QVector<PParamValue>& values);

    QPointer<PClientDataSet> m_dataSet;
    QString m_base;
    QString m_lastText;
    bool m_auditoria = false;
    QString m_empresa;
    QString m_condicionInicial;
    QList<TZQbeCondicion> m_condiciones;
    QString m_orden;
    bool m_descendente = false;
    QString m_agregado;
};

// Installs a dialog script for one scope.
class ScopedQbeScript {
public:
    explicit ScopedQbeScript(TZNDBQbe::DialogScript script)
        : m_previous(TZNDBQbe::SetDialogScript(std::move(script))) {}
    ~ScopedQbeScript() { TZNDBQbe::SetDialogScript(std::move(m_previous)); }
    ScopedQbeScript(const ScopedQbeScript&) = delete;
    ScopedQbeScript& operator=(const ScopedQbeScript&) = delete;

private:
    TZNDBQbe::DialogScript m_previous;
};
