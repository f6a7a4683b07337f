/*
 * The dialog where a selection is written as rows of column, operator and one or two values, plus
 * a sort order. Combos show titles but carry column names as item data, and those names are what
 * Condiciones and Orden return. Picking a column refills the operator list, and picking an
 * operator enables or disables the value boxes, so code that fills a row must go in that order.
 * Accepting first passes everything to Validar, if set, and closes only when it raises no error.
 */
#include "controls/ZNDBQbeDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "QbeCondicion.h"
#include "rtl/exceptions.h"
#include "ui/dialogs.h"

namespace {
QPushButton* Boton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}
} // namespace

TZNDBQbeDialog::TZNDBQbeDialog(const QList<TZQbeCampo>& campos, QWidget* parent)
    : QDialog(parent), m_campos(campos) {
    setObjectName("ZNDBQbeDialog");
    setWindowTitle(QString::fromUtf8("Selección y ordenamientos"));

    auto* main = new QVBoxLayout(this);
    m_grid = new QGridLayout;
    m_grid->addWidget(new QLabel("Campo", this), 0, 0);
    m_grid->addWidget(new QLabel("Operador", this), 0, 1);
    m_grid->addWidget(new QLabel("Valor", this), 0, 2);
    m_grid->addWidget(new QLabel("Hasta", this), 0, 3);
    main->addLayout(m_grid);

    auto* filas = new QHBoxLayout;
    auto* agregar = Boton("BtnAgregar", QString::fromUtf8("Agregar condición"), this);
    auto* limpiar = Boton("BtnLimpiar", "Limpiar", this);
    filas->addWidget(agregar);
    filas->addWidget(limpiar);
    filas->addStretch(1);
    main->addLayout(filas);

    auto* orden = new QHBoxLayout;
    orden->addWidget(new QLabel("Ordenar por", this));
    m_orden = new QComboBox(this);
    m_orden->setObjectName("CmbOrden");
    // The blank first entry means no order. Index 0 is relied on as the empty choice in Limpiar
    // and wherever a column isn't found.
    m_orden->addItem(QString(), QString());
    for (const TZQbeCampo& c : m_campos)
        m_orden->addItem(c.Titulo, c.Nombre);
    m_descendente = new QCheckBox("Descendente", this);
    m_descendente->setObjectName("ChkDescendente");
    orden->addWidget(m_orden, 1);
    orden->addWidget(m_descendente);
    main->addLayout(orden);

    auto* botones = new QHBoxLayout;
    auto* aceptar = Boton("BtnAceptar", "Aceptar", this);
    auto* cancelar = Boton("BtnCancelar", "Cancelar", this);
    aceptar->setDefault(true);
    botones->addStretch(1);
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    main->addLayout(botones);

    connect(agregar, &QPushButton::clicked, this, [this] { AgregarCondicion(); });
    connect(limpiar, &QPushButton::clicked, this, [this] { Limpiar(); });
    connect(aceptar, &QPushButton::clicked, this, &TZNDBQbeDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &TZNDBQbeDialog::reject);

    // Starts with one empty row, which SetCondiciones fills before adding others.
    AgregarCondicion();
}

int TZNDBQbeDialog::AgregarCondicion(const TZQbeCondicion& condicion) {
    const int n = static_cast<int>(m_filas.size());
    Fila f;
    f.campo = new QComboBox(this);
    f.campo->setObjectName(QStringLiteral("CmbCampo%1").arg(n));
    f.campo->addItem(QString(), QString());
    for (const TZQbeCampo& c : m_campos)
        f.campo->addItem(c.Titulo, c.Nombre);
    f.operador = new QComboBox(this);
    f.operador->setObjectName(QStringLiteral("CmbOperador%1").arg(n));
    f.valor = new QLineEdit(this);
    f.valor->setObjectName(QStringLiteral("EdtValor%1").arg(n));
    f.valor2 = new QLineEdit(this);
    f.valor2->setObjectName(QStringLiteral("EdtValor2%1").arg(n));
    f.valor2->setEnabled(false);
    m_grid->addWidget(f.campo, n + 1, 0);
    m_grid->addWidget(f.operador, n + 1, 1);
    m_grid->addWidget(f.valor, n + 1, 2);
    m_grid->addWidget(f.valor2, n + 1, 3);
    m_filas.append(f);

    // The row is captured by value. It is only a set of widget pointers, and a reference into
    // m_filas could dangle once the list grows.
    connect(f.campo, &QComboBox::currentIndexChanged, this, [this, f] { LlenarOperadores(f); });
    connect(f.operador, &QComboBox::currentTextChanged, this, [f](const QString& op) {
        zqbe::Operador o;
        const bool parsed = zqbe::Parse(op, o);
        // With no operator chosen nothing parses, so the first box stays enabled and the second
        // disabled.
        f.valor->setEnabled(!parsed || o != zqbe::Operador::EsNulo);
        f.valor2->setEnabled(parsed && o == zqbe::Operador::Entre);
    });

    // findData answers -1 for a column that isn't offered, and qMax turns that into the blank
    // entry. The match ignores case.
    f.campo->setCurrentIndex(qMax(0, f.campo->findData(condicion.Campo.trimmed(), Qt::UserRole,
                                                       Qt::MatchFixedString)));
    // Called directly because no signal comes when the index stays at 0. If the signal did fill
    // the list, a second pass keeps the same choice.
    LlenarOperadores(f);
    // Must follow the filling of the list: the combo isn't editable, so a text that isn't among
    // its entries selects nothing.
    if (!condicion.Operador.isEmpty())
        f.operador->setCurrentText(condicion.Operador);
    f.valor->setText(condicion.Valor);
    f.valor2->setText(condicion.Valor2);
    return n;
}

// The operators a column takes; a row without a column offers none.
void TZNDBQbeDialog::LlenarOperadores(const Fila& fila) {
    // Read before clear, which would lose it.
    const QString previo = fila.operador->currentText();
    fila.operador->clear();
    const QString nombre = fila.campo->currentData().toString();
    for (const TZQbeCampo& c : std::as_const(m_campos))
        if (c.Nombre == nombre)
            for (zqbe::Operador op : zqbe::OperadoresPara(c.Tipo))
                fila.operador->addItem(zqbe::Texto(op));
    const int keep = fila.operador->findText(previo);
    // Keeps the operator if the new column has it. Going from a text column with "Contiene" to a
    // numeric one falls back to the first entry, "="; an empty list gets -1.
    fila.operador->setCurrentIndex(keep >= 0 ? keep : (fila.operador->count() > 0 ? 0 : -1));
}

// Rows are emptied, not removed. Resetting the column also empties its operators through the
// change signal.
void TZNDBQbeDialog::Limpiar() {
    for (const Fila& f : std::as_const(m_filas)) {
        f.campo->setCurrentIndex(0);
        f.valor->clear();
        f.valor2->clear();
    }
    m_orden->setCurrentIndex(0);
    m_descendente->setChecked(false);
}

void TZNDBQbeDialog::SetCondiciones(const QList<TZQbeCondicion>& condiciones, const QString& orden,
                                    bool descendente) {
    // Clearing first leaves surplus rows blank when fewer conditions come in than there are rows;
    // Condiciones then skips them.
    Limpiar();
    for (int i = 0; i < condiciones.size(); ++i) {
        if (i < m_filas.size()) {
            const Fila& f = m_filas[i];
            // The column comes first, because its signal fills the list from which the next line
            // picks the operator.
            f.campo->setCurrentIndex(qMax(0, f.campo->findData(condiciones[i].Campo, Qt::UserRole,
                                                               Qt::MatchFixedString)));
            f.operador->setCurrentText(condiciones[i].Operador);
            f.valor->setText(condiciones[i].Valor);
            f.valor2->setText(condiciones[i].Valor2);
        } else {
            AgregarCondicion(condiciones[i]);
        }
    }
    m_orden->setCurrentIndex(qMax(0, m_orden->findData(orden, Qt::UserRole, Qt::MatchFixedString)));
    m_descendente->setChecked(descendente);
}

QList<TZQbeCondicion> TZNDBQbeDialog::Condiciones() const {
    QList<TZQbeCondicion> out;
    for (const Fila& f : m_filas) {
        const QString campo = f.campo->currentData().toString();
        if (campo.isEmpty())
            continue;
        // The second value counts only while its box is enabled, so text left from an earlier
        // "Entre" isn't passed on.
        out.append({campo, f.operador->currentText(), f.valor->text(), f.valor2->isEnabled() ? f.valor2->text() : QString()});
    }
    return out;
}

QString TZNDBQbeDialog::Orden() const { return m_orden->currentData().toString(); }

bool TZNDBQbeDialog::Descendente() const { return m_descendente->isChecked(); }

// An rtl::Exception from Validar is shown and the dialog stays open with its rows intact for
// correction. Without a Validar, any content is accepted.
void TZNDBQbeDialog::accept() {
    if (Validar) {
        try {
            Validar(Condiciones(), Orden(), Descendente());
        } catch (const rtl::Exception& e) {
            ui::Dialogs().ShowError(e.message());
            return;
        }
    }
    QDialog::accept();
}
