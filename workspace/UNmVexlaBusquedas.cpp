// The look-up fields of the workspace: the look-up buttons and their lists, the
// checks of typed codes, the calendar buttons, the parameters of the selections,
// the withdrawal of the last run on any parameter change, the PDF folder and the
// annex editor.
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <memory>

#include "DLLUFORM.h"
#include "DNmVexla.h"
#include "UGnLibre/Fechas.h"
#include "UNmVexla.h"
#include "URichEditor.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

namespace {

// Ties the parameter controls of the window to the database look-ups behind them. One connecting
// method walks tables of buttons, edits and handlers, so most controls follow the same few paths:
// a button builds its statement, shows its list and copies the accepted row into the edits, while
// leaving an edit checks the typed code. Both paths work on the data sets of the shared DtmNmVexla
// module, which are closed, bound again and reopened for each new code. Whatever changes a
// parameter edit, by typing or by code, also passes through ParamChange, which withdraws the last
// run.
const char* const kNoExisteDocumento = "No Existe el Documento o No Tiene Permisos!!";
const char* const kNoExistePrototipo = "No Existe el Prototipo!!";
const char* const kNoExisteEmpleado = "No Existe el Empleado!!";
const char* const kNoExisteFirmante = "No Existe el Empleado como Firmante!!";
const char* const kEscogerReporte = "Debe Escoger un Tipo de Reporte";
const char* const kFechaPagoQbe = "Digite la fecha de pago para filtrar el QBE";
const char* const kAbrir = "Open";
const char* const kCerrar = "Close";
const int kLiquidacionDefinitiva = 14;
// Positions in CmbOpcRepo. The list decides three things together: which statement the
// sub-director list uses, which data set checks a typed code, and whether EdtCarFirm is filled.
const int kOpcionesFirmante[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 11};

// A template is open to every user while NM_PACPE has no row for it, and
// otherwise only to the users it lists.
const char* const kPermisoDocumento =
    "  AND (NOT EXISTS (SELECT 1 FROM NM_PACPE P WHERE P.COD_EMPR = A.COD_EMPR AND P.COD_TREP = A.COD_TREP)\n"
    "       OR EXISTS (SELECT 1 FROM NM_PACPE P WHERE P.COD_EMPR = A.COD_EMPR AND P.COD_TREP = A.COD_TREP\n"
    "                  AND P.COD_USUA = :P_COD_USUA))";
// The permission clause is appended to this statement and refers to its table as A, so the alias
// must stay.
const char* const kListaDocumentos = "SELECT A.COD_TREP, A.NOM_TREP\nFROM NM_PACAD A\nWHERE A.COD_EMPR = :P_COD_EMPR";
const char* const kListaDocumentosSinPermisos = "SELECT COD_TREP, NOM_TREP\nFROM NM_PACAD\nWHERE COD_EMPR = :P_COD_EMPR";
// With the same permission clause appended, a typed code is accepted under the same condition by
// which the list offers it.
const char* const kDocumento =
    "SELECT A.COD_TREP, A.NOM_TREP\nFROM NM_PACAD A\nWHERE A.COD_EMPR = :P_COD_EMPR AND A.COD_TREP = :P_COD_TREP";
// NOM_TREP is enough, being the one column the check reads from the result.
const char* const kDocumentoSinPermisos =
    "SELECT NOM_TREP FROM NM_PACAD WHERE COD_EMPR = :P_COD_EMPR AND COD_TREP = :P_COD_TREP";
const char* const kListaPrototipos =
    "SELECT COD_PROT, NOM_PROT\nFROM NM_TPROT\nWHERE COD_EMPR = :P_COD_EMPR AND TIP_PROT = 'P'";
// One row per active contract. The join stands in a derived table so that the
// conditions of the list's query-by-example name its columns unambiguously.
const char* const kListaEmpleados =
    "SELECT COD_EMPL, NOM_EMPL, APE_EMPL\n"
    "FROM (SELECT B.COD_EMPR, B.COD_EMPL, B.NOM_EMPL, B.APE_EMPL, C.IND_ACTI\n"
    "      FROM BI_EMPLE B, NM_CONTR C\n"
    "      WHERE C.COD_EMPR = B.COD_EMPR AND C.COD_EMPL = B.COD_EMPL) E\n"
    "WHERE E.COD_EMPR = :P_COD_EMPR AND E.IND_ACTI = 'A'";
// NOM_FIRM must stay the fourth column: the sub-director button copies the fourth value of the
// accepted row into EdtCarFirm.
const char* const kListaFirmantes =
    "SELECT COD_EMPL, NOM_EMPL, APE_EMPL, NOM_FIRM\n"
    "FROM (SELECT F.COD_EMPR, F.COD_EMPL, B.NOM_EMPL, B.APE_EMPL, F.NOM_FIRM\n"
    "      FROM WF_NEFIR F, BI_EMPLE B\n"
    "      WHERE B.COD_EMPR = F.COD_EMPR AND B.COD_EMPL = F.COD_EMPL) S\n"
    "WHERE S.COD_EMPR = :P_COD_EMPR";

QString Latin(const char* text) { return QString::fromLatin1(text); }
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The buttons take their statement as a list of lines, so a further clause can be added by joining
// two lists.
QStringList Lineas(const char* text) { return Latin(text).split(QLatin1Char('\n')); }

PParamValue Valor(const char* name, PFieldType type, const rtl::Variant& value) {
    return {Latin(name), type, PParamType::Input, value};
}

QVector<PParamValue> ValoresEmpresa() { return {Valor("P_COD_EMPR", PFieldType::SmallInt, ApplicationTag())}; }

// Runs a check when the user leaves the edit for another control of the window;
// a message or picker taking the focus is no leaving.
class AlAbandonar : public QObject {
public:
    // The parent is the watched edit, so the filter is destroyed together with it.
    AlAbandonar(QObject* parent, std::function<void()> fn) : QObject(parent), m_fn(std::move(fn)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A failing check shows a message and may set the focus itself, which can send another
        // FocusOut to the same edit. The flag keeps the check from starting again inside itself.
        if (event->type() == QEvent::FocusOut && !m_enCurso) {
            const Qt::FocusReason razon = static_cast<QFocusEvent*>(event)->reason();
            if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) {
                m_enCurso = true;
                // The flag is cleared on the next line without a scope guard, so this relies on
                // Guarded returning normally after a failed check. Otherwise the edit would never
                // be checked again.
                ui::Guarded(m_fn);
                m_enCurso = false;
            }
        }
        // The base method returns false, so the edit still receives the event and does its own
        // focus handling.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_fn;
    bool m_enCurso = false;
};

// The values are bound between Close and Open, so the rows read are those of the new code and none
// of the previous one remain.
void Reabrir(PClientDataSet& ds, const std::function<void(PParams&)>& ligar) {
    ds.Close();
    ligar(ds.Params());
    ds.Open();
}

} // namespace

// Index -1, no option chosen, is not in the list and gives false, as does 3; 4 gives true.
bool TFrmNmVexla::EsOpcionFirmante(int opcion) {
    return std::find(std::begin(kOpcionesFirmante), std::end(kOpcionesFirmante), opcion) !=
           std::end(kOpcionesFirmante);
}

void TFrmNmVexla::ConectarCamposBusqueda() {
    // Look-up buttons.
    const struct {
        // One row per button, with the handlers as member pointers. Variables and titulos run in
        // parallel: the caption at a position belongs to the column at that position.
        TZPField* boton;
        const char* titulo;
        QStringList variables;
        QStringList titulos;
        void (TFrmNmVexla::*sql)(QObject*);
        void (TFrmNmVexla::*click)(QObject*);
    } botones[] = {
        {ZPFldCodDocu, " Lista de Documentos", {"COD_TREP", "NOM_TREP"}, {Utf8("Código"), "Nombre"},
         &TFrmNmVexla::ZPFldCodDocuAssignSQL, &TFrmNmVexla::ZPFldCodDocuClick},
        {ZPFldCodProt, " Lista de Prototipos", {"COD_PROT", "NOM_PROT"}, {Utf8("Código"), "Nombre"},
         &TFrmNmVexla::ZPFldCodProtAssignSQL, &TFrmNmVexla::ZPFldCodProtClick},
        {ZPFldProye, " Lista de Empleados", {"cod_empl", "Nom_empl", "Ape_empl"},
         {Utf8("Identificación"), "Nombre", "Apellido"}, &TFrmNmVexla::ZPFldAssignSQL, &TFrmNmVexla::ZPFldClick},
        {ZPFldRevi, " Lista de Empleados", {"cod_empl", "Nom_empl", "Ape_empl"},
         {Utf8("Identificación"), "Nombre", "Apellido"}, &TFrmNmVexla::ZPFldAssignSQL, &TFrmNmVexla::ZPFldClick},
        {ZPFldVbno, " Lista de Empleados", {"cod_empl", "Nom_empl", "Ape_empl"},
         {Utf8("Identificación"), "Nombre", "Apellido"}, &TFrmNmVexla::ZPFldAssignSQL, &TFrmNmVexla::ZPFldClick},
        {ZPFldSubDire, " Lista de Empleados", {}, {}, &TFrmNmVexla::ZPFldSubDireAssignSQL,
         &TFrmNmVexla::ZPFldSubDireClick},
    };
    for (const auto& b : botones) {
        TZPField* boton = b.boton;
        boton->Titulo = Latin(b.titulo);
        boton->Variables = b.variables;
        // The sub-director button gets empty lists here, because its captions and columns change
        // with the report option and are set by its statement method.
        boton->Titulos = b.titulos;
        boton->Tag = 0;
        boton->Conexion = &DCOMCnction;
        // A callback and not a fixed text, so that company, user and option are read when the list
        // is asked for, not when the window is built. The member pointer is copied into the
        // lambda, since the table ends with this method.
        boton->AssignSQL = [this, sql = b.sql](TZPField& f) { (this->*sql)(&f); };
        connect(boton, &QPushButton::clicked, this,
                ui::GuardedSlot([this, boton, click = b.click] { (this->*click)(boton); }));
    }

    // Checks on leaving an edit.
    const struct {
        // The three signer edits share IdentChange, which tells them apart by the edit passed as
        // sender. The sub-director has a check of its own because its data set depends on the
        // option.
        QLineEdit* edit;
        void (TFrmNmVexla::*salida)(QObject*);
    } salidas[] = {{EdtCodDocu, &TFrmNmVexla::EdtCodDocuExit},
                   {EdtCodProt, &TFrmNmVexla::EdtCodProtExit},
                   {EdtFecInic, &TFrmNmVexla::EdtFecInicExit},
                   {EdtIdentSubDire, &TFrmNmVexla::EdtIdentSubDireExit},
                   {EdtIdentProye, &TFrmNmVexla::IdentChange},
                   {EdtIdentRevi, &TFrmNmVexla::IdentChange},
                   {EdtIdentVbno, &TFrmNmVexla::IdentChange}};
    // Edit and member pointer are captured by value; the table itself is gone by the time the user
    // leaves an edit.
    for (const auto& s : salidas)
        s.edit->installEventFilter(
            new AlAbandonar(s.edit, [this, edit = s.edit, salida = s.salida] { (this->*salida)(edit); }));

    // Calendar buttons.
    using Presion = void (TFrmNmVexla::*)(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int);
    const struct {
        TZnFecha* boton;
        Presion presion;
        void (TFrmNmVexla::*click)(QObject*);
    } calendarios[] = {
        {ZnFecProc, &TFrmNmVexla::ZnFecProcMouseDown, &TFrmNmVexla::ZnFecProcClick},
        {ZnFecInic, &TFrmNmVexla::ZnFecInicMouseDown, &TFrmNmVexla::ZnFecInicClick},
        {ZnFecFina, &TFrmNmVexla::ZnFecFinaMouseDown, &TFrmNmVexla::ZnFecFinaClick},
        {ZnFecPago, &TFrmNmVexla::ZnFecPagoMouseDown, &TFrmNmVexla::ZnFecPagoClick},
        {ZnFecCdp, &TFrmNmVexla::ZnFecCdpMouseDown, &TFrmNmVexla::ZnFecCdpClick},
    };
    for (const auto& c : calendarios) {
        TZnFecha* boton = c.boton;
        // The press must be connected as well as the click: it sets the date the calendar opens
        // on, and the click takes the picked one back.
        connect(boton, &TZnFecha::MouseDown, this,
                ui::GuardedSlot([this, boton, presion = c.presion](Qt::MouseButton b, Qt::KeyboardModifiers s, int x,
                                                                    int y) { (this->*presion)(boton, b, s, x, y); }));
        connect(boton, &TZnFecha::Click, this,
                ui::GuardedSlot([this, boton, click = c.click] { (this->*click)(boton); }));
    }

    // Selections. The travel-allowance button checks the payment date before its
    // condition dialog opens.
    DBQbe1->OnSetupParametros = [this] { DBQbe1SetupParametros(); };
    ZNDBQbeViaticos->OnSetupParametros = [this] { ZNDBQbeViaticosSetupParametros(); };
    ZNDBQbeRlNopr->OnSetupParametros = [this] { ZNDBQbeRlNoprSetupParametros(); };
    // Removes the control's own reaction to its click. Left in place, its dialog would open
    // regardless of the payment date, and a second time through the slot connected below.
    disconnect(ZNDBQbeViaticos, &QPushButton::clicked, ZNDBQbeViaticos, nullptr);
    connect(ZNDBQbeViaticos, &QPushButton::clicked, this, ui::GuardedSlot([this] {
                ZNDBQbeViaticosClick(ZNDBQbeViaticos);
                // Not reached when the check above throws, so the condition dialog stays closed.
                ZNDBQbeViaticos->Seleccionar();
            }));

    // Run parameters.
    for (QLineEdit* e : {EdtIdentSubDire, EdtIdentProye, EdtIdentRevi, EdtIdentVbno, EdtNroReso, EdtCodDocu,
                         EdtCodProt, EdtFecInic, EdtFecFina, EdtFecPago, EdtFecProc, EdtSecEmpl, EdtNumCdp, EdtFecCdp})
        connect(e, &QLineEdit::textChanged, this, ui::GuardedSlot([this, e] { ParamChange(e); }));
    // The activated signal is sent only for a choice of the user; setting the index from code does
    // not pass through here.
    connect(CmbOpcRepo, &QComboBox::activated, this, ui::GuardedSlot([this] { ParamChange(CmbOpcRepo); }));
    connect(RdGrpTabla, &TRadioGroup::Click, this, ui::GuardedSlot([this] { ParamChange(RdGrpTabla); }));

    connect(BitBtn1, &QPushButton::clicked, this, ui::GuardedSlot([this] { BitBtn1Click(BitBtn1); }));
    connect(BitBtn4, &QPushButton::clicked, this, ui::GuardedSlot([this] { BitBtn4Click(BitBtn4); }));
}

// --- calendar buttons ----------------------------------------------------------

void TFrmNmVexla::FechaAlPresionar(QLineEdit* edit, TZnFecha* boton) {
    // With an empty edit the button keeps the date it already has.
    if (!edit->text().isEmpty())
        boton->SetFecha(edit->text());
}

void TFrmNmVexla::FechaAlElegir(TZnFecha* boton, QLineEdit* edit) {
    // The unknown mark means that no date was picked; the edit then keeps its text.
    if (boton->Fecha() != QLatin1String(TZnFecha::kUnknown))
        edit->setText(boton->Fecha());
}

void TFrmNmVexla::ZnFecProcMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    FechaAlPresionar(EdtFecProc, ZnFecProc);
}
void TFrmNmVexla::ZnFecInicMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    FechaAlPresionar(EdtFecInic, ZnFecInic);
}
void TFrmNmVexla::ZnFecFinaMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    FechaAlPresionar(EdtFecFina, ZnFecFina);
}
void TFrmNmVexla::ZnFecPagoMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    FechaAlPresionar(EdtFecPago, ZnFecPago);
}
void TFrmNmVexla::ZnFecCdpMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    FechaAlPresionar(EdtFecCdp, ZnFecCdp);
}

void TFrmNmVexla::ZnFecProcClick(QObject*) { FechaAlElegir(ZnFecProc, EdtFecProc); }
void TFrmNmVexla::ZnFecInicClick(QObject*) { FechaAlElegir(ZnFecInic, EdtFecInic); }
void TFrmNmVexla::ZnFecFinaClick(QObject*) { FechaAlElegir(ZnFecFina, EdtFecFina); }
void TFrmNmVexla::ZnFecPagoClick(QObject*) { FechaAlElegir(ZnFecPago, EdtFecPago); }
void TFrmNmVexla::ZnFecCdpClick(QObject*) { FechaAlElegir(ZnFecCdp, EdtFecCdp); }

// --- look-up statements ---------------------------------------------------------

void TFrmNmVexla::ZPFldCodDocuAssignSQL(QObject* sender) {
    auto* boton = qobject_cast<TZPField*>(sender);
    if (!boton)
        return;
    // The list is replaced, not extended, so the user value appended below occurs once however
    // often the button is pressed.
    boton->Parametros = ValoresEmpresa();
    // The flag keeps NM_PACPE out of the statement when it is not set. The user value goes with
    // the clause, as only that clause contains P_COD_USUA.
    if (gBoExisNmPacpe) {
        boton->SQL = Lineas(kListaDocumentos) + Lineas(kPermisoDocumento);
        boton->Parametros.append(Valor("P_COD_USUA", PFieldType::String, gStCodiUsua));
    } else {
        boton->SQL = Lineas(kListaDocumentosSinPermisos);
    }
}

void TFrmNmVexla::ZPFldCodProtAssignSQL(QObject* sender) {
    if (auto* boton = qobject_cast<TZPField*>(sender)) {
        boton->SQL = Lineas(kListaPrototipos);
        boton->Parametros = ValoresEmpresa();
    }
}

// Serves three buttons, so the statement goes to whichever one is the sender.
void TFrmNmVexla::ZPFldAssignSQL(QObject* sender) {
    if (auto* boton = qobject_cast<TZPField*>(sender)) {
        boton->SQL = Lineas(kListaEmpleados);
        boton->Parametros = ValoresEmpresa();
    }
}

void TFrmNmVexla::ZPFldSubDireAssignSQL(QObject* sender) {
    auto* boton = qobject_cast<TZPField*>(sender);
    if (!boton)
        return;
    boton->Parametros = ValoresEmpresa();
    // Statement, captions and columns change together. Option 4 lists signers in four columns,
    // option 14 employees in three; ZPFldSubDireClick repeats this test before it reads the fourth
    // value.
    if (EsOpcionFirmante(CmbOpcRepo->currentIndex())) {
        boton->SQL = Lineas(kListaFirmantes);
        boton->Titulos = {Utf8("Identificación"), "Nombres", "Apellidos", "Cargo"};
        boton->Variables = {"COD_EMPL", "NOM_EMPL", "APE_EMPL", "NOM_FIRM"};
    } else {
        boton->SQL = Lineas(kListaEmpleados);
        boton->Titulos = {Utf8("Identificación"), "Nombres", "Apellidos"};
        boton->Variables = {"COD_EMPL", "NOM_EMPL", "APE_EMPL"};
    }
}

// --- look-up buttons ---------------------------------------------------------------

void TFrmNmVexla::ZPFldCodDocuClick(QObject*) {
    // The statement is built anew for every opening, so a company changed since the last one is
    // taken into account.
    ZPFldCodDocu->AsignarSQL();
    if (!EjecutarCaptura(*ZPFldCodDocu))
        return;
    // Valores follows the order of Variables, so 0 is the code. Setting the text causes no focus
    // event, hence the explicit call of the check below.
    EdtCodDocu->setText(ZPFldCodDocu->Valores.value(0));
    // The name, the protocol and the annex follow, as when the edit is left.
    EdtCodDocuExit(EdtCodDocu);
}

void TFrmNmVexla::ZPFldCodProtClick(QObject*) {
    ZPFldCodProt->AsignarSQL();
    if (!EjecutarCaptura(*ZPFldCodProt))
        return;
    const QStringList& v = ZPFldCodProt->Valores;
    EdtCodProt->setText(v.value(0));
    EdtNmbProt->setText(v.value(1));
    // The row comes from the list itself, so the existence query of EdtCodProtExit is skipped and
    // only the link query is reopened with the new code.
    const int codigo = rtl::StrToInt(v.value(0));
    Reabrir(*DtmNmVexla->QryLinProt, [&](PParams& p) {
        p.ParamByName("P_COD_EMPR").SetAsSmallInt(ApplicationTag());
        p.ParamByName("P_COD_PROT").SetAsSmallInt(codigo);
    });
}

void TFrmNmVexla::ZPFldClick(QObject* sender) {
    // Ties each button to its own three edits, so that one handler serves all three signers.
    const struct {
        TZPField* boton;
        QLineEdit* ident;
        QLineEdit* nom;
        QLineEdit* ape;
    } firmantes[] = {{ZPFldProye, EdtIdentProye, EdtNomProye, EdtApeProye},
                     {ZPFldRevi, EdtIdentRevi, EdtNomRevi, EdtApeRevi},
                     {ZPFldVbno, EdtIdentVbno, EdtNomVbno, EdtApeVbno}};
    for (const auto& f : firmantes) {
        // A sender that is none of the three buttons falls through the loop without effect.
        if (f.boton != sender)
            continue;
        f.boton->AsignarSQL();
        if (!EjecutarCaptura(*f.boton))
            return;
        // The link query follows when the edit is left.
        f.ident->setText(f.boton->Valores.value(0));
        f.nom->setText(f.boton->Valores.value(1));
        f.ape->setText(f.boton->Valores.value(2));
    }
}

void TFrmNmVexla::ZPFldSubDireClick(QObject*) {
    // The option decides which list is shown, so without one there is nothing sensible to open.
    if (CmbOpcRepo->currentIndex() < 0)
        throw rtl::Exception(Latin(kEscogerReporte));
    ZPFldSubDire->AsignarSQL();
    if (!EjecutarCaptura(*ZPFldSubDire))
        return;
    const QStringList& v = ZPFldSubDire->Valores;
    EdtIdentSubDire->setText(v.value(0));
    EdtNomSubDire->setText(v.value(1));
    EdtApeSubDire->setText(v.value(2));
    // Only the signer list has a fourth column. For other options EdtCarFirm is left alone here,
    // and EdtIdentSubDireExit empties it.
    if (EsOpcionFirmante(CmbOpcRepo->currentIndex()))
        EdtCarFirm->setText(v.value(3));
}

// --- checks of typed codes -----------------------------------------------------------

void TFrmNmVexla::AjustarSqlDocumento() {
    PClientDataSet& q = *DtmNmVexla->QryNmbDocu;
    // Closed before its text changes; the caller binds the parameters afterwards, because
    // P_COD_USUA exists in only one of the two statements.
    q.Close();
    q.SetCommandText(gBoExisNmPacpe ? Latin(kDocumento) + u'\n' + Latin(kPermisoDocumento)
                                    : Latin(kDocumentoSinPermisos));
}

void TFrmNmVexla::EdtCodDocuExit(QObject*) {
    TDtmNmVexla& dtm = *DtmNmVexla;
    // The next run loads the template afresh.
    if (dtm.QryNmPacad && dtm.QryNmPacad->Active())
        dtm.QryNmPacad->Close();

    // An emptied code is no error: the name and the link query go, while the protocol and the
    // annex stay as they are.
    if (rtl::Trim(EdtCodDocu->text()).isEmpty()) {
        dtm.QryLinDocu->Close();
        EdtNmbDocu->clear();
        return;
    }

    AjustarSqlDocumento();
    const int codigo = rtl::StrToInt(EdtCodDocu->text());
    // Shared by the name query and the link query. The user value is added separately below, since
    // only the name query can contain it.
    auto ligar = [&](PParams& p) {
        p.ParamByName("P_COD_EMPR").SetAsSmallInt(ApplicationTag());
        p.ParamByName("P_COD_TREP").SetAsSmallInt(codigo);
    };
    Reabrir(*dtm.QryNmbDocu, [&](PParams& p) {
        ligar(p);
        if (gBoExisNmPacpe)
            p.ParamByName("P_COD_USUA").SetAsString(gStCodiUsua);
    });
    // The throw must come last, after the name, the focus and the link query are dealt with, as it
    // ends the method. The protocol and annex steps below are then not reached.
    if (dtm.QryNmbDocu->IsEmpty()) {
        EdtNmbDocu->clear();
        EdtCodDocu->setFocus();
        dtm.QryLinDocu->Close();
        throw rtl::Exception(Latin(kNoExisteDocumento));
    }
    EdtNmbDocu->setText(dtm.QryNmbDocu->FieldByName("NOM_TREP").AsString());

    // The document's default protocol; a protocol that does not exist stops here.
    Reabrir(*dtm.QryLinDocu, ligar);
    // A document without a row here leaves the protocol already in the edit untouched.
    if (!dtm.QryLinDocu->IsEmpty()) {
        EdtCodProt->setText(dtm.QryLinDocu->FieldByName("COD_PROF").AsString());
        // Called directly because setText does not make the edit lose the focus. A failure in it
        // also skips the annex step below.
        EdtCodProtExit(EdtCodProt);
    }

    // The annex always comes from the company's template 0, and shows only once the
    // user opens it; an annex edited before is dropped here.
    Reabrir(*dtm.QryAnexos, [](PParams& p) {
        p.ParamByName("P_COD_EMPR").SetAsInteger(ApplicationTag());
        p.ParamByName("P_COD_TREP").SetAsInteger(0);
    });
    Anexos->clear();
}

void TFrmNmVexla::EdtCodProtExit(QObject*) {
    TDtmNmVexla& dtm = *DtmNmVexla;
    if (rtl::Trim(EdtCodProt->text()).isEmpty()) {
        EdtNmbProt->clear();
        dtm.QryLinProt->Close();
        return;
    }
    const int codigo = rtl::StrToInt(EdtCodProt->text());
    // The existence query and the link query take the same two parameters, so one binding serves
    // both.
    auto ligar = [&](PParams& p) {
        p.ParamByName("P_COD_EMPR").SetAsSmallInt(ApplicationTag());
        p.ParamByName("P_COD_PROT").SetAsSmallInt(codigo);
    };
    Reabrir(*dtm.QryNmTprot, ligar);
    // The link query is closed as well, so that no rows of an earlier prototype stay behind an
    // unknown code.
    if (dtm.QryNmTprot->IsEmpty()) {
        EdtNmbProt->clear();
        EdtCodProt->setFocus();
        dtm.QryLinProt->Close();
        throw rtl::Exception(Latin(kNoExistePrototipo));
    }
    EdtNmbProt->setText(dtm.QryNmTprot->FieldByName("NOM_PROT").AsString());
    // Opened only once the code is known to exist.
    Reabrir(*dtm.QryLinProt, ligar);
}

void TFrmNmVexla::EdtIdentSubDireExit(QObject*) {
    TDtmNmVexla& dtm = *DtmNmVexla;
    const bool firmante = EsOpcionFirmante(CmbOpcRepo->currentIndex());
    // Both data sets take the same company and employee parameters and supply the same name
    // columns; only the signer set is asked for NOM_FIRM.
    PClientDataSet& ds = firmante ? *dtm.QryWfNefir : *dtm.QryBiEmple;
    // Names, link query and EdtCarFirm belong to one person and are emptied together.
    auto limpiar = [this] {
        MostrarNombres(EdtIdentSubDire, QString(), QString());
        AbrirLineaFirmante(EdtIdentSubDire, Latin(kCerrar), 0);
        EdtCarFirm->clear();
    };
    if (rtl::Trim(EdtIdentSubDire->text()).isEmpty()) {
        limpiar();
        return;
    }
    // Employee codes are handled as doubles: 5000000000 is beyond a 32-bit integer but exact in a
    // double.
    const double codigo = rtl::StrToFloat(EdtIdentSubDire->text());
    Reabrir(ds, [&](PParams& p) {
        p.ParamByName("P_COD_EMPR").SetAsSmallInt(ApplicationTag());
        p.ParamByName("P_COD_EMPL").SetAsFloat(codigo);
    });
    // Clears the same three things as an empty code, but also returns the focus to the edit and
    // fails, with the message of the data set searched.
    if (ds.IsEmpty()) {
        MostrarNombres(EdtIdentSubDire, QString(), QString());
        EdtIdentSubDire->setFocus();
        AbrirLineaFirmante(EdtIdentSubDire, Latin(kCerrar), 0);
        EdtCarFirm->clear();
        throw rtl::Exception(Latin(firmante ? kNoExisteFirmante : kNoExisteEmpleado));
    }
    MostrarNombres(EdtIdentSubDire, ds.FieldByName("NOM_EMPL").AsString(), ds.FieldByName("APE_EMPL").AsString());
    AbrirLineaFirmante(EdtIdentSubDire, Latin(kAbrir), codigo);
    // An employee who need not be a signer has no NOM_FIRM, so a text left by an earlier signer is
    // removed.
    EdtCarFirm->setText(firmante ? ds.FieldByName("NOM_FIRM").AsString() : QString());
}

void TFrmNmVexla::EdtFecInicExit(QObject*) {
    // A start on 10 February 2024 puts 29 February 2024 into both edits. This happens each time
    // the start edit is left, so an end or payment date typed before is replaced. A text that is
    // no date fails here, before either edit changes.
    const rtl::TDateTime fin = UGnLibre::UltimoDiaDelMes(rtl::StrToDate(EdtFecInic->text()));
    EdtFecFina->setText(rtl::DateToStr(fin));
    EdtFecPago->setText(rtl::DateToStr(fin));
}

// --- selections ----------------------------------------------------------------------

void TFrmNmVexla::DBQbe1SetupParametros() {
    // For other options, or with gBoVesk set, the selection runs without these two parameters
    // being touched.
    if (gBoVesk || CmbOpcRepo->currentIndex() != kLiquidacionDefinitiva)
        return;
    // Both texts are converted before either is bound, so a bad end date does not leave a new
    // start with an old end.
    const rtl::TDateTime inicio = rtl::StrToDate(EdtFecInic->text());
    const rtl::TDateTime fin = rtl::StrToDate(EdtFecFina->text());
    PParams& p = DBQbe1->Dataset()->Params();
    p.ParamByName("FEC_INIC").SetAsDateTime(inicio);
    p.ParamByName("FEC_FINA").SetAsDateTime(fin);
}

void TFrmNmVexla::ZNDBQbeViaticosClick(QObject*) {
    // Throwing is what stops the selection: the slot connected to the button calls Seleccionar
    // only after this method returns.
    if (rtl::Trim(EdtFecPago->text()).isEmpty())
        throw rtl::Exception(Latin(kFechaPagoQbe));
}

void TFrmNmVexla::ZNDBQbeViaticosSetupParametros() {
    // Relies on the click check for a payment date that is not empty; a text that is no date still
    // fails in the conversion.
    DtmNmVexla->QryNmVicap->Params().ParamByName("P_FEC_PAGO").SetAsDateTime(rtl::StrToDate(EdtFecPago->text()));
}

void TFrmNmVexla::ZNDBQbeRlNoprSetupParametros() {
    // The number is bound as typed, without a conversion, so an empty edit gives an empty string
    // and no failure.
    DtmNmVexla->QryRlNopro->Params().ParamByName("PNRORESO").SetAsString(EdtNroReso->text());
}

// --- run parameters, PDF folder, annex ---------------------------------------------

void TFrmNmVexla::ParamChange(QObject*) {
    // A missing, closed or empty data set counts as no selection, so RecordCount is not asked of
    // one that is not open.
    auto conFilas = [](const PDataSet* ds) { return ds && ds->Active() && ds->RecordCount() > 0; };
    const TDtmNmVexla* dtm = DtmNmVexla;
    // A run can start when either selection holds at least one row. The module is tested first, as
    // an edit may change while there is none.
    BitBtnGenerar->setEnabled(dtm && (conFilas(dtm->QryNmVexla) || conFilas(dtm->QryAcPlant)));
    // These three act on the last run's result, which no longer matches the controls, so they go
    // off whatever the selections hold.
    BitBtnPrelimin->setEnabled(false);
    BitBtnImprimir->setEnabled(false);
    BitBtnActualiza->setEnabled(false);
}

void TFrmNmVexla::BitBtn1Click(QObject*) {
    // The dialog starts at the current folder. An empty answer means it was cancelled, and the old
    // path stays.
    const QString carpeta = ui::Dialogs().SelectDirectory(QStringLiteral("Ruta PDF"), EdtRutArch->text());
    if (!carpeta.isEmpty())
        EdtRutArch->setText(carpeta);
}

void TFrmNmVexla::BitBtn4Click(QObject*) {
    TDtmNmVexla& dtm = *DtmNmVexla;
    PClientDataSet& anexos = *dtm.QryAnexos;
    // The row must be in edit state before the field is given its new text below.
    anexos.Edit();
    if (dtm.DtsAnexos->DataSet() != &anexos)
        dtm.DtsAnexos->SetDataSet(&anexos);

    // Outside the loaded module (tools, tests) an editor of its own serves.
    std::unique_ptr<TFrmRichEditor> propio;
    // The shared editor is used when there is one. An own one lives until the end of this method,
    // so its text has to be taken before that.
    TFrmRichEditor* editor = FrmRichEditor;
    if (!editor) {
        propio = std::make_unique<TFrmRichEditor>();
        editor = propio.get();
    }
    // The field is bound before the editor is shown, so that it opens on the stored annex. The
    // text is read straight after Mostrar, which therefore has to last until the user is done.
    editor->SetDataField(dtm.DtsAnexos, QStringLiteral("TEX_REP2"));
    editor->Mostrar();

    Anexos->clear();
    PField& texto = anexos.FieldByName(QStringLiteral("TEX_REP2"));
    // The formatted text goes into the field first, and the window's box is loaded from the field,
    // so the box shows what the data set holds.
    texto.SetAsString(GetRTF(editor->Editor));
    CargarRTF(Anexos, texto.AsString());
    RefreshRichEdit(Anexos);
}
