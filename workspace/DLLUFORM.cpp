/*
 * Shows the rows of one SQL statement in a modal list and returns chosen columns of the accepted
 * row. EjecutarCaptura picks the dialog and calls MostrarCaptura, which runs the statement once
 * without rows to learn its columns and then waits in Mostrar. Showing the window runs FormShow,
 * which fetches rows or asks for conditions and resets the searches. The accept button and a
 * double click both collect through BitBtnAceptarClick into FValores, from which MostrarCaptura
 * fills the caller's list. One instance serves many uses, so each use has to reset what the last
 * one left.
 */
#include "DLLUFORM.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "ModuleTrace.h"
#include "controls/ZNDBQbe.h"
#include "controls/ZNavegador.h"
#include "controls/ZPField.h"
#include "controls/ZnCmbCodigo.h"
#include "controls/ZorvanDBgrid.h"
#include "data/PClientDataSet.h"
#include "data/PDataSource.h"
#include "os/clock.h"
#include "rtl/datetime.h"
#include "rtl/formatsettings.h"
#include "rtl/sysutils.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

// Set by CrearFormas and freed by LiberarFormas; null outside a loaded module, a case
// EjecutarCaptura handles.
TCaptura* Captura = nullptr;

namespace {

const char* const kErrorTitulos = "[Error en TITULOS][Falta definicion de titulos]";
// The size the dialog opens with; it widens to show every column of a list.
constexpr int kAncho = 721;
constexpr int kAlto = 409;

const char* const kErrorVariables = "[Error en VARIABLES][Linea (%1) vacia ]";
const char* const kFechaCorta = "dd/MM/yyyy";
// Run once before the rows, so that the grid, the captions and the column chooser
// know the columns.
const char* const kNingunaConCondicion = " AND 1=0";
const char* const kNingunaSinCondicion = " WHERE 1=0";

// The search text as a value of the column's type; false when it is not one.
bool Convertir(const QString& texto, PFieldType tipo, rtl::Variant& valor) {
    // The output is written just before each true, so a text that does not convert leaves it as it
    // was.
    switch (tipo) {
    case PFieldType::SmallInt: case PFieldType::Integer: case PFieldType::Word: case PFieldType::ShortInt:
    case PFieldType::Byte: {
        int n = 0;
        if (!rtl::TryStrToInt(texto, n))
            return false;
        valor = n;
        return true;
    }
    case PFieldType::LargeInt: case PFieldType::LongWord: {
        bool ok = false;
        // These types can exceed a 32-bit int: 3000000000 is a valid LongWord but would not fit
        // the branch above.
        const qlonglong n = rtl::Trim(texto).toLongLong(&ok);
        if (!ok)
            return false;
        valor = n;
        return true;
    }
    case PFieldType::Float: case PFieldType::Currency: case PFieldType::Single: case PFieldType::BCD: {
        double d = 0;
        if (!rtl::TryStrToFloat(texto, d))
            return false;
        valor = d;
        return true;
    }
    case PFieldType::Date: case PFieldType::Time: case PFieldType::DateTime: {
        rtl::TDateTime dt = 0;
        if (!rtl::TryStrToDateTime(texto, dt))
            return false;
        valor = rtl::ToQDateTime(dt);
        return true;
    }
    case PFieldType::Boolean: {
        // Accepts true, false, 1 and 0, with blanks and letter case ignored; other texts are no
        // Boolean.
        const QString t = rtl::Trim(texto).toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1"))
            valor = true;
        else if (t == QLatin1String("false") || t == QLatin1String("0"))
            valor = false;
        else
            return false;
        return true;
    }
    default:
        // Text columns, and the types not named above, are searched with the text as typed.
        valor = texto;
        return true;
    }
}

} // namespace

TCaptura::TCaptura(QWidget* owner) : QDialog(owner) {
    setObjectName("Captura");
    TraceCreated(objectName());
    // These flags give a title bar without a close button, so the user leaves by the buttons, a
    // double click or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(kAncho, kAlto);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);

    // Column chooser and the two searches.
    auto* busqueda = new QGridLayout;
    CmbCampos = new TZnCmbCodigo(this);
    CmbCampos->setObjectName("CmbCampos");
    CmbCampos->SetDropDownCount(15);
    edtBusqueda = new QLineEdit(this);
    edtBusqueda->setObjectName("edtBusqueda");
    edtValor = new QLineEdit(this);
    edtValor->setObjectName("edtValor");
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setText("...");
    auto etiqueta = [this](const char* texto, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(texto), this);
        l->setBuddy(buddy);
        return l;
    };
    busqueda->addWidget(etiqueta("Campo", CmbCampos), 0, 0);
    busqueda->addWidget(etiqueta("Busqueda Incremental", edtBusqueda), 0, 1);
    busqueda->addWidget(etiqueta("Busqueda por Valor", edtValor), 0, 2);
    busqueda->addWidget(CmbCampos, 1, 0);
    busqueda->addWidget(edtBusqueda, 1, 1);
    auto* valor = new QHBoxLayout;
    valor->setSpacing(2);
    valor->addWidget(edtValor, 1);
    valor->addWidget(SpeedButton1);
    busqueda->addLayout(valor, 1, 2);
    raiz->addLayout(busqueda);

    // The list.
    CdsTmp = new PClientDataSet("CdsTmp", this);
    CdsTmp->SetProviderName("DtsPTemporal");
    Datos1 = new PDataSource(this);
    Datos1->setObjectName("Datos1");
    // The grid and the navigator both work through this source, so they share one current row, the
    // one BitBtnAceptarClick reads.
    Datos1->SetDataSet(CdsTmp);
    DBGrid1 = new TZorvanDBgrid(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->SetDataSource(Datos1);
    {
        QPalette p = DBGrid1->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::AlternateBase, p.color(QPalette::ToolTipBase));
        DBGrid1->setPalette(p);
    }
    raiz->addWidget(DBGrid1, 1);

    // Navigation, selection and the commands.
    auto* abajo = new QHBoxLayout;
    ZNavegador1 = new TZNavegador(this);
    ZNavegador1->setObjectName("ZNavegador1");
    ZNavegador1->SetVisibleButtons(nbFirst | nbPrior | nbNext | nbLast);
    ZNavegador1->SetDataSource(Datos1);
    ZNDBQbe1 = new TZNDBQbe(this);
    ZNDBQbe1->setObjectName("ZNDBQbe1");
    ZNDBQbe1->setText("Query     ");
    ZNDBQbe1->setToolTip("Query By Example");
    ZNDBQbe1->Mayusculas = true;
    BitBtnAceptar = new QPushButton("Aceptar", this);
    BitBtnAceptar->setObjectName("BitBtnAceptar");
    // As the default button it also answers Enter pressed in a search field.
    BitBtnAceptar->setDefault(true);
    BitBtn2 = new QPushButton("Cancelar", this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn3 = new QPushButton("Ayuda", this);
    BitBtn3->setObjectName("BitBtn3");
    LblVersion = new QLabel(this);
    LblVersion->setObjectName("LblVersion");
    abajo->addWidget(ZNavegador1);
    abajo->addWidget(ZNDBQbe1);
    abajo->addStretch(1);
    abajo->addWidget(BitBtnAceptar);
    abajo->addWidget(BitBtn2);
    abajo->addWidget(BitBtn3);
    abajo->addSpacing(12);
    abajo->addWidget(LblVersion);
    raiz->addLayout(abajo);

    // A failed collection keeps the dialog open; see BitBtnAceptarClick.
    connect(BitBtnAceptar, &QPushButton::clicked, this, [this] {
        if (ui::Guarded([this] { BitBtnAceptarClick(); }))
            accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &TZorvanDBgrid::DblClick, this, ui::GuardedSlot([this] { DBGrid1DblClick(); }));
    connect(CmbCampos, &TZnCmbCodigo::Click, this, ui::GuardedSlot([this] { CmbCamposClick(); }));
    connect(edtBusqueda, &QLineEdit::textChanged, this, ui::GuardedSlot([this] { edtBusquedaChange(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, ui::GuardedSlot([this] { SpeedButton1Click(); }));
    // Both signals are needed: one follows the rows, the other the opening and closing of the
    // list.
    connect(Datos1, &PDataSource::dataChanged, this, &TCaptura::Datos1DataChange);
    connect(Datos1, &PDataSource::stateChanged, this, &TCaptura::Datos1DataChange);
    edtBusqueda->installEventFilter(this);
    // Runs at each opening, and every query opens the list again, so the captions are put back
    // each time.
    CdsTmp->AfterOpen = [this](PDataSet& ds) { CdsTmpAfterOpen(ds); };
    // The statement's own values go with every run, conditions or not.
    ZNDBQbe1->OnSetupParametros = [this] { AplicarParametros(); };
    // No signal has arrived yet, so this first call is what disables the accept button on an empty
    // dialog.
    Datos1DataChange();
}

TCaptura::~TCaptura() { TraceFreed(objectName()); }

bool TCaptura::MostrarCaptura(PRowSource* conexion, const QStringList& sql, const QVector<PParamValue>& parametros,
                              const QStringList& variables, const QString& titulo, const QStringList& titulos,
                              QStringList& resultados) {
    // 1.-2. Nothing of an earlier use survives.
    bool resultado = false;
    m_dobleClic = false;
    FVariables.clear();
    FValores.clear();
    FVariables = variables;
    setWindowTitle(titulo);

    // 3.-4. The statement with its values; emptied first so that no parameter of
    // the previous statement stays behind.
    CdsTmp->Close();
    CdsTmp->SetRemoteServer(conexion);
    CdsTmp->SetCommandText(QString());
    CdsTmp->SetCommandText(sql.join(QLatin1Char('\n')));
    // Kept for the whole use, because the query button applies the values again through
    // OnSetupParametros at each run.
    m_parametros = parametros;
    // Has to follow SetCommandText, since the parameters belong to the statement just set.
    AplicarParametros();
    ZNDBQbe1->SetDataset(CdsTmp);
    m_titulos = titulos;

    // 5. Conditions are appended with AND when the statement has its own.
    bool conCondicion = false;
    // One line containing WHERE in any letter case is enough. Such a statement is first run with "
    // AND 1=0" added, one without it with " WHERE 1=0".
    for (const QString& linea : sql)
        if (linea.toUpper().contains(QLatin1String("WHERE")))
            conCondicion = true;
    ZNDBQbe1->Tag = conCondicion ? 1 : 0;

    // 6. The format is the process's, the host's included.
    rtl::TFormatSettings& formato = rtl::FormatSettings();
    // This is a reference to the settings of the whole process, so the fallback format stays in
    // force after the dialog closes.
    if (rtl::Trim(formato.ShortDateFormat).isEmpty())
        formato.ShortDateFormat = QString::fromLatin1(kFechaCorta);
    ZNDBQbe1->FormatoFecha = formato.ShortDateFormat;

    // 7.
    ZNDBQbe1->Inicializar(false);

    // The list is closed after every use, whatever ends it.
    struct Cerrar {
        PClientDataSet* ds;
        // Runs on return and on an exception alike. FValores holds texts by then, so nothing still
        // needs the open list.
        ~Cerrar() { ds->Close(); }
    } cerrar{CdsTmp};

    // 8.-9.
    ZNDBQbe1->Zquery(QString::fromLatin1(conCondicion ? kNingunaConCondicion : kNingunaSinCondicion));
    DBGrid1->setEnabled(true);
    resultado = Mostrar() == QDialog::Accepted || m_dobleClic;

    // 10.
    if (!FValores.isEmpty())
        resultados = FValores;
    // The answer can be true with resultados unchanged: an accepted row with no names in variables
    // collects nothing.
    return resultado;
}

int TCaptura::Mostrar() {
    // FormShow is handed over as a callback, since showEvent runs it only when a window is really
    // shown.
    return ModalScript<TCaptura>::Run(*this, [this] { FormShow(); });
}

void TCaptura::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example on restoring a minimized
    // window. Running FormShow then would fetch again and wipe the user's search. The guard keeps
    // exceptions out of Qt's event delivery.
    if (!event->spontaneous())
        ui::Guarded([this] { FormShow(); });
}

void TCaptura::AplicarParametros() {
    for (const PParamValue& v : std::as_const(m_parametros)) {
        PParam& p = CdsTmp->Params().ParamByName(v.name);
        p.SetDataType(v.dataType);
        p.SetParamType(v.kind);
        p.SetValue(v.value);
    }
}

void TCaptura::FormShow() {
    uint16_t anio = 0, mes = 0, dia = 0;
    rtl::DecodeDate(os::Date(), anio, mes, dia);
    // The version is the year's last two digits, padded with a zero: 2007 shows as 07.0 2007.
    LblVersion->setText(QString::fromUtf8("Versión %1.0 %2").arg(anio % 100, 2, 10, QLatin1Char('0')).arg(anio));

    // An empty condition fetches every row at once; otherwise the user first states conditions.
    // Either way this comes before the column chooser is filled, which reads the fields of the
    // list.
    if (FBoAbrir)
        ZNDBQbe1->Zquery(QString());
    else
        ZNDBQbe1->Seleccionar();

    // Columns beyond the last caption are offered by their names.
    CmbCampos->Limpiar();
    for (const PField* f : CdsTmp->Fields()) {
        const int i = f->Index();
        // The field name is the entry's code, which edtBusquedaChange later uses to find the
        // column; the caption is what the user sees.
        CmbCampos->Agregar(f->FieldName(),
                           !m_titulos.isEmpty() && i < m_titulos.size() ? m_titulos[i] : f->FieldName());
    }
    // The first column is preselected so that a search works without choosing one; -1 means there
    // are no columns.
    CmbCampos->SetItemIndex(CmbCampos->count() > 0 ? 0 : -1);
    // Clearing fires edtBusquedaChange, which returns at once on an empty text, so the current row
    // does not move.
    edtBusqueda->clear();
    edtValor->clear();
    m_ultimoBueno.clear();

    // Wide enough for every column the list has, as far as the screen allows.
    int columnas = 2 * DBGrid1->frameWidth() + DBGrid1->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < DBGrid1->horizontalHeader()->count(); ++c)
        columnas += DBGrid1->columnWidth(c);
    // What the window needs beside the grid. With a window of 721, a grid of 709 and columns of
    // 1000 in total, the margin is 12 and the wanted width 1012; a screen 1024 wide limits that to
    // 921.
    const int margenes = width() - DBGrid1->width();
    int ancho = std::max(kAncho, columnas + std::max(margenes, 0));
    if (const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen())
        ancho = std::min(ancho, pantalla->availableGeometry().width() * 9 / 10);
    // The lower bound is applied again after the screen limit, so even a narrow screen gets the
    // opening width.
    resize(std::max(ancho, kAncho), height());
}

void TCaptura::CdsTmpAfterOpen(PDataSet& dataSet) {
    if (m_titulos.isEmpty())
        return;
    // Captions are set for all columns or for none. On a mismatch the message appears, the fields
    // keep their own labels and the list stays open.
    if (m_titulos.size() != dataSet.FieldCount()) {
        ui::Dialogs().ShowMessage(QString::fromLatin1(kErrorTitulos));
        return;
    }
    // The grid takes the captions as it lays out the opened data set.
    for (int i = 0; i < dataSet.FieldCount(); ++i)
        dataSet.Field(i).SetDisplayLabel(m_titulos[i]);
}

// An empty column name stops the collection with a message and the row still
// counts as accepted; the caller then gets an empty text for each name from
// that one on. A name the list does not have fails and nothing is collected.
void TCaptura::BitBtnAceptarClick() {
    // Starts empty so that accepting again after a failure does not add to earlier values.
    FValores.clear();
    try {
        for (int i = 0; i < FVariables.size(); ++i) {
            FVariables[i] = rtl::Trim(FVariables[i]).toUpper();
            if (FVariables[i].isEmpty()) {
                ui::Dialogs().ShowMessage(QString::fromLatin1(kErrorVariables).arg(i + 1));
                while (FValores.size() < FVariables.size())
                    FValores.append(QString());
                break;
            }
            FValores.append(CdsTmp->FieldByName(FVariables[i]).AsString());
        }
    } catch (...) {
        // A partial list must not survive: the dialog stays open, and MostrarCaptura would hand
        // the leftovers to the caller even after a cancel.
        FValores.clear();
        throw;
    }
}

void TCaptura::Datos1DataChange() { BitBtnAceptar->setEnabled(CdsTmp->Active() && !CdsTmp->IsEmpty()); }

void TCaptura::DBGrid1DblClick() {
    // The disabled accept button does not stop a double click, so the check for a row is repeated
    // here.
    if (!CdsTmp->Active() || CdsTmp->IsEmpty())
        return;
    // An exception here skips the lines below, so the dialog stays open as it does with the
    // button.
    BitBtnAceptarClick();
    // Closing this way answers Cancel; the flag makes it an acceptance.
    done(QDialog::Rejected);
    // Setting the flag after done is in time, because done only ends the modal loop and Mostrar
    // returns after this handler has finished.
    m_dobleClic = true;
}

// The typed texts were meant for the previous column and may not even convert to the new one's
// type.
void TCaptura::CmbCamposClick() {
    edtBusqueda->clear();
    edtValor->clear();
}

void TCaptura::edtBusquedaKeyPress() { m_ultimoBueno = edtBusqueda->text(); }

void TCaptura::edtBusquedaChange() {
    const QString texto = edtBusqueda->text();
    if (texto.isEmpty())
        return;
    // Without an open list or a chosen column there is nowhere to search, and the typed text
    // simply stays.
    PField* campo = CdsTmp->Active() ? CdsTmp->FindField(CmbCampos->Codigo()) : nullptr;
    if (!campo)
        return;
    rtl::Variant valor;
    if (!Convertir(texto, campo->DataType(), valor)) {
        // The keystroke is dropped without a word.
        const QSignalBlocker bloqueo(edtBusqueda);
        // Signals are blocked so that putting the text back does not start another search. On an
        // integer column, typing x after 12 gives 12x, which does not convert, and the field
        // returns to the 12 saved at the key press.
        edtBusqueda->setText(m_ultimoBueno);
        edtValor->clear();
        return;
    }
    m_ultimoBueno = texto;
    // A partial key is enough and letter case is ignored, so "mar" can find a value that begins
    // with MAR.
    CdsTmp->Locate(campo->FieldName(), {valor}, loCaseInsensitive | loPartialKey);
}

void TCaptura::SpeedButton1Click() {
    // No key press comes before this change, so the text to fall back on is saved here.
    m_ultimoBueno = edtBusqueda->text();
    // The search by value reuses the incremental one: setText fires textChanged, which runs
    // edtBusquedaChange. An equal text would fire nothing, so in that case the handler is called
    // directly.
    if (edtBusqueda->text() == edtValor->text())
        edtBusquedaChange();
    else
        edtBusqueda->setText(edtValor->text());
}

// The filter sees the key before the field handles it, so the saved text is the one before the
// keystroke. The event is passed on and the key still reaches the field.
bool TCaptura::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtBusqueda && event->type() == QEvent::KeyPress)
        edtBusquedaKeyPress();
    return QDialog::eventFilter(watched, event);
}

bool EjecutarCaptura(TZPField& campo) {
    // Outside the loaded module (tools, tests) a dialog of its own serves the use.
    std::unique_ptr<TCaptura> propia;
    // The shared dialog is used when the module is loaded; otherwise the local one lives until
    // this function returns.
    TCaptura* dlg = Captura;
    if (!dlg) {
        propia = std::make_unique<TCaptura>();
        dlg = propia.get();
    }
    dlg->FBoAbrir = campo.Tag == 0;
    // The button's own Valores is the output list, so after a cancel it still holds the values of
    // the last accepted row.
    return dlg->MostrarCaptura(campo.Conexion, campo.SQL, campo.Parametros, campo.Variables, campo.Titulo,
                               campo.Titulos, campo.Valores);
}
