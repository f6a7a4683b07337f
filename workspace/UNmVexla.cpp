/*
 * Builds the payroll resolutions window on top of the general report form and ties it to the
 * engine's data module. Construction creates and lays out the controls and connects their
 * handlers; binding to data waits for FormCreate, which needs DtmNmVexla to exist by then.
 * FormCreate binds the selections, lets the base form start, fills in the default dates, applies
 * the first report option and loads the signers. A change of company passes through
 * cmbEmpresaChange, which empties the selections first and then, when a server is connected, reads
 * the company data, the help paths and the flag that decides whether the annex tab shows.
 */
#include "UNmVexla.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "DNmVexla.h"
#include "DReporte.h"
#include "ModuleTrace.h"
#include "UGnLibre/Fechas.h"
#include "os/clock.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"
#include "ui/guard.h"

TFrmNmVexla* FrmNmVexla = nullptr;
// Copied from gStCodiUsua in cmbEmpresaChange once the help links are assigned; a company change
// without a server connection leaves it as it was.
QString gStUsuario;

namespace {

const char16_t* const kCaption = u"GESTION ADMON. DE REC. HUMANOS - Nómina - Resoluciones Vesk";
const char* const kNombProg = "ZNmVexla";
// Decoded with fromLatin1, one character per byte, so the text has to stay plain ASCII. Captions
// with accents are UTF-16 literals and go through S() instead.
const char* const kTituloNotas = "Resoluciones Horas Extras y Compesantorios";

// The position in this list becomes the combo box index: 0 is "Horas Extras", which FormCreate
// selects, and 18 is "Posesión". An entry inserted in the middle shifts the index of every option
// after it, so new options belong at the end unless the code that goes by the index changes too.
const char16_t* const kOpciones[] = {
    u"Horas Extras",
    u"Compensatorios Decreto 1268",
    u"Compensatorios Decreto 1042",
    u"Nombramientos",
    u"Vacaciones",
    u"Aplazamiento Vacaciones",
    u"Aplazamiento Vacaciones Programadas",
    u"Interrupción Vacaciones",
    u"Interrupción Vacaciones Programadas",
    u"Disfrute Vacaciones",
    u"Resolución Viáticos",
    u"Autorización Disfrute Compensatorios",
    u"Indemnización Compesatorios / Descansos",
    u"Comisiones",
    u"Liquidación Definitiva",
    u"Teletrabajo",
    u"Incapacidad",
    u"Nombramiento/Reclutamiento",
    u"Posesión",
};

// The suite programs behind the help labels, in the order of the labels.
const char* const kProgramasAyuda = "\"ZNmPacad\",\"ZNmTprot\",\"ZBiEmple\",\"ZBiEmple\",\"ZBiEmple\",\"ZBiEmple\"";
const char* const kVariableVesk = "Z0000017";
const char* const kSqlVesk = "SELECT VAL_VARI FROM GN_DIGIF WHERE COD_VARI = :COD_VARI";

// Reads up to the terminating zero, so it takes whole literals and not slices of them.
QString S(const char16_t* text) { return QString::fromUtf16(text); }

// Returns the same pointer with its own type, so a control can be created, named and stored in one
// expression.
template <class W>
W* Named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// A label whose focus goes to the control it names.
QLabel* Etiqueta(const QString& name, const QString& caption, QWidget* buddy, QWidget* parent) {
    auto* l = Named(new QLabel(caption, parent), name);
    // The buddy has to exist already, which is why the controls below are created before their
    // labels.
    l->setBuddy(buddy);
    return l;
}

// A width of 0 sets no fixed width, so the layout decides how wide the box is; any positive width
// pins it in pixels.
QLineEdit* Edit(const QString& name, QWidget* parent, int width = 0) {
    auto* e = Named(new QLineEdit(parent), name);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

// The names beside a code: read-only, skipped by the tab key, light grey.
QLineEdit* Nombre(const QString& name, QWidget* parent) {
    auto* e = Edit(name, parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    // A name longer than its box shows its beginning, as one reads it.
    QObject::connect(e, &QLineEdit::textChanged, e, [e] { e->setCursorPosition(0); });
    // palette() gives a copy to work on; the grey shows only once the copy is set back on the box.
    QPalette p = e->palette();
    p.setColor(QPalette::Base, QColor(233, 233, 233));
    e->setPalette(p);
    return e;
}

TZPField* Busqueda(const QString& name, QWidget* parent) { return Named(new TZPField(parent), name); }

TZnFecha* Calendario(const QString& name, QWidget* parent) { return Named(new TZnFecha(parent), name); }

TZNDBQbe* Seleccion(const QString& name, QWidget* parent) { return Named(new TZNDBQbe(parent), name); }

TZorvanDBgrid* Grilla(const QString& name, QWidget* parent) { return Named(new TZorvanDBgrid(parent), name); }

// The layout that holds w, searched from root.
QBoxLayout* LayoutOf(QLayout* root, QWidget* w) {
    // Items that hold a widget or a spacer have no layout, so the recursion arrives here with null
    // for them and this check ends that branch.
    if (!root)
        return nullptr;
    // indexOf sees only the direct items of a layout, hence the depth-first walk through the
    // nested ones below. Layouts installed on child widgets are not entered. If the holder is a
    // grid, the cast gives null and the caller is told that nothing was found.
    if (root->indexOf(w) >= 0)
        return qobject_cast<QBoxLayout*>(root);
    for (int i = 0; i < root->count(); ++i)
        if (QBoxLayout* found = LayoutOf(root->itemAt(i)->layout(), w))
            return found;
    return nullptr;
}

} // namespace

// The base constructor must already have created its layout, grid and selection button, because
// CrearControles swaps them for this window's own.
TFrmNmVexla::TFrmNmVexla(QWidget* parent) : TfrmFormaReporte(parent) {
    setObjectName("FrmNmVexla");
    TraceCreated(objectName());
    setWindowTitle(S(kCaption));
    CrearControles();
}

// The object name can still be read here, since the QObject part is destroyed only after this body
// has run.
TFrmNmVexla::~TFrmNmVexla() { TraceFreed(objectName()); }

// The order matters in several places: the swap of the base controls comes first because later
// steps look up DBGFrm and DBQbe1 in the layouts to place their neighbours, and the connections
// come last, when the controls exist. No data set is attached here.
void TFrmNmVexla::CrearControles() {
    // The base window's grid and selection button become the maker's controls.
    auto* grid = Grilla("DBGFrm", this);
    auto* qbe = Seleccion("DBQbe1", this);
    // replaceWidget hands back the layout item of the old widget, which the caller must delete.
    // The old widget itself is neither deleted nor detached from its parent, so it is deleted
    // separately below.
    delete layout()->replaceWidget(TfrmFormaReporte::DBGFrm, grid);
    delete layout()->replaceWidget(TfrmFormaReporte::DBQbe1, qbe);
    delete TfrmFormaReporte::DBGFrm;
    delete TfrmFormaReporte::DBQbe1;
    // The base class and this class each have a member of this name. Both must point at the new
    // control, or base code would go on using the one just deleted. The same holds for DBQbe1.
    TfrmFormaReporte::DBGFrm = DBGFrm = grid;
    TfrmFormaReporte::DBQbe1 = DBQbe1 = qbe;
    DBGFrm->SetDataSource(DtsFrm);
    // The columns are fixed now, while DtsFrm gets its data set only in FormCreate.
    DBGFrm->SetColumns({{"COD_EMPL", {}, 0}, {"DtfNmbEmpl", {}, 0}, {"DtfApeEmpl", {}, 0}, {"NRO_CONT", {}, 0}});

    // --- parameters ---------------------------------------------------------
    auto* params = new QGridLayout;
    // The grid has three pairs of columns, label then control: 0 and 1 for the report and
    // resolution fields, 2 and 3 for the dates and the data source, 4 and 5 for the
    // final-settlement extras.
    params->setHorizontalSpacing(6);
    params->setVerticalSpacing(3);

    CmbOpcRepo = Named(new QComboBox(this), "CmbOpcRepo");
    CmbOpcRepo->setEditable(false);
    for (const char16_t* o : kOpciones)
        CmbOpcRepo->addItem(S(o));
    LblOpcRepo = Etiqueta("LblOpcRepo", "Tipo de Reporte", CmbOpcRepo, this);

    EdtCodDocu = Edit("EdtCodDocu", this, 60);
    ZPFldCodDocu = Busqueda("ZPFldCodDocu", this);
    EdtNmbDocu = Nombre("EdtNmbDocu", this);
    LblCodDocu = Etiqueta("LblCodDocu", "Documento", EdtCodDocu, this);

    EdtCodProt = Edit("EdtCodProt", this, 60);
    ZPFldCodProt = Busqueda("ZPFldCodProt", this);
    EdtNmbProt = Nombre("EdtNmbProt", this);
    LblCodProt = Etiqueta("LblCodProt", "Prototipo", EdtCodProt, this);
    // The prototype row is disabled as a whole, search button included. The list type is spelled
    // out because the pointers have different types, and a bare brace list could not be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{LblCodProt, EdtCodProt, EdtNmbProt, ZPFldCodProt})
        w->setEnabled(false);

    EdtNroReso = Edit("EdtNroReso", this, 90);
    LblNroReso = Etiqueta("LblNroReso", S(u"Nro. Resolución"), EdtNroReso, this);
    EdtSecEmpl = Edit("EdtSecEmpl", this, 50);
    LblSecEmpl = Etiqueta("LblSecEmpl", "Secuencial", EdtSecEmpl, this);
    // Hidden controls take no space in the row, so the resolution number stands alone until these
    // two are shown.
    EdtSecEmpl->setVisible(false);
    LblSecEmpl->setVisible(false);
    EdtExpReso = Edit("EdtExpReso", this);
    LblExpReso = Etiqueta("LblExpReso", S(u"Quien expide la resolución"), EdtExpReso, this);

    // Lays out one code row: the label in column 0, and the code, its search button and the name
    // together in column 1, where the name takes the width left over.
    auto code = [&](int row, QLabel* l, QLineEdit* c, TZPField* b, QLineEdit* n) {
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(c);
        h->addWidget(b);
        h->addWidget(n, 1);
        params->addWidget(l, row, 0);
        params->addLayout(h, row, 1);
    };
    params->addWidget(LblOpcRepo, 0, 0);
    params->addWidget(CmbOpcRepo, 0, 1);
    code(1, LblCodDocu, EdtCodDocu, ZPFldCodDocu, EdtNmbDocu);
    code(2, LblCodProt, EdtCodProt, ZPFldCodProt, EdtNmbProt);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(EdtNroReso);
        h->addSpacing(12);
        h->addWidget(LblSecEmpl);
        h->addWidget(EdtSecEmpl);
        h->addStretch(1);
        params->addWidget(LblNroReso, 3, 0);
        params->addLayout(h, 3, 1);
    }
    params->addWidget(LblExpReso, 4, 0);
    params->addWidget(EdtExpReso, 4, 1);

    // Dates, each with its calendar button.
    auto date = [&](int row, const char* name, const char* button, const char* label, const QString& caption,
                    QLineEdit*& edit, TZnFecha*& cal, QLabel*& lbl) {
        // edit, cal and lbl are references to the window's members, so each call assigns the three
        // pointers as well as laying out the row.
        edit = Edit(name, this, 86);
        cal = Calendario(button, this);
        cal->Titulo = caption;
        lbl = Etiqueta(label, caption, edit, this);
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(edit);
        h->addWidget(cal);
        h->addStretch(1);
        params->addWidget(lbl, row, 2);
        params->addLayout(h, row, 3);
    };
    date(0, "EdtFecProc", "ZnFecProc", "LblFecProc", S(u"Fecha Resolución/Proceso"), EdtFecProc, ZnFecProc, LblFecProc);
    date(1, "EdtFecInic", "ZnFecInic", "LblFecInic", "Fecha Inicial", EdtFecInic, ZnFecInic, LblFecInic);
    date(2, "EdtFecFina", "ZnFecFina", "LblFecFina", "Fecha Final", EdtFecFina, ZnFecFina, LblFecFina);
    date(3, "EdtFecPago", "ZnFecPago", "LblFecPago", "Fecha Pago", EdtFecPago, ZnFecPago, LblFecPago);

    RdGrpTabla = Named(new TRadioGroup("Datos", {"Prenomina", "Acumulados"}, this), "RdGrpTabla");
    // Index 1 is "Acumulados". With the group disabled below, the user cannot move away from it
    // until it is enabled.
    RdGrpTabla->SetItemIndex(1);
    RdGrpTabla->setEnabled(false);
    // The four dates fill rows 0 to 3 of these columns, so the group starts at row 4 and spans two
    // rows and two columns.
    params->addWidget(RdGrpTabla, 4, 2, 2, 2, Qt::AlignLeft | Qt::AlignTop);

    // Final-settlement extras and switches.
    EdtNumCdp = Edit("EdtNumCdp", this, 90);
    lblNumCdp = Etiqueta("lblNumCdp", "Nro. CDP", EdtNumCdp, this);
    EdtFecCdp = Edit("EdtFecCdp", this, 86);
    ZnFecCdp = Calendario("ZnFecCdp", this);
    ZnFecCdp->Titulo = "Fecha CDP";
    lblFEcCdp = Etiqueta("lblFEcCdp", "Fecha CDP", EdtFecCdp, this);
    EdtRutArch = Edit("EdtRutArch", this);
    BitBtn1 = Named(new QPushButton("...", this), "BitBtn1");
    BitBtn1->setFixedWidth(28);
    lblRutaPdf = Etiqueta("lblRutaPdf", "Ruta PDF", EdtRutArch, this);
    chkPdf = Named(new QCheckBox("Generar PDFs", this), "chkPdf");
    ChkEnvMail = Named(new QCheckBox("Enviar Correo", this), "ChkEnvMail");
    CkbExWord = Named(new QCheckBox("Exportar a Word", this), "CkbExWord");
    {
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(EdtFecCdp);
        h->addWidget(ZnFecCdp);
        h->addStretch(1);
        auto* r = new QHBoxLayout;
        r->setSpacing(2);
        r->addWidget(EdtRutArch, 1);
        r->addWidget(BitBtn1);
        params->addWidget(lblNumCdp, 0, 4);
        params->addWidget(EdtNumCdp, 0, 5, Qt::AlignLeft);
        params->addWidget(lblFEcCdp, 1, 4);
        params->addLayout(h, 1, 5);
        params->addWidget(lblRutaPdf, 2, 4);
        params->addLayout(r, 2, 5);
        params->addWidget(chkPdf, 3, 5);
        auto* s = new QHBoxLayout;
        s->addWidget(ChkEnvMail);
        s->addWidget(CkbExWord);
        s->addStretch(1);
        params->addLayout(s, 4, 4, 1, 2);
    }
    // An explicit hide outlasts the showing of the window, so these extras stay out of sight until
    // code shows them. They are hidden one by one because a layout has no visibility of its own.
    for (QWidget* w : std::initializer_list<QWidget*>{lblNumCdp, EdtNumCdp, lblFEcCdp, EdtFecCdp, ZnFecCdp, lblRutaPdf,
                                                      EdtRutArch, BitBtn1, chkPdf, ChkEnvMail, CkbExWord})
        w->setVisible(false);
    params->setColumnStretch(1, 3);
    params->setColumnStretch(5, 2);
    // Until this call the grid has no parent; from here on the client layout owns it and arranges
    // the controls in it.
    ClientLayout()->addLayout(params);

    // --- signers and annex --------------------------------------------------
    PgCtrlFirmas = Named(new QTabWidget(this), "PgCtrlFirmas");
    // Builds one signer tab and assigns its controls to the members passed by reference. The tab's
    // grid is returned with row 0 taken, so a caller can add rows; the sub-director tab does so,
    // and the other three ignore the result.
    auto firmante = [&](const char* tab, const QString& caption, const char* label, const char* ident,
                        const char* button, const char* nom, const char* ape, QWidget*& page, QLabel*& lbl,
                        QLineEdit*& edtIdent, TZPField*& btn, QLineEdit*& edtNom, QLineEdit*& edtApe) {
        page = Named(new QWidget(PgCtrlFirmas), tab);
        auto* g = new QGridLayout(page);
        g->setContentsMargins(6, 4, 6, 4);
        g->setVerticalSpacing(3);
        edtIdent = Edit(ident, page, 110);
        btn = Busqueda(button, page);
        edtNom = Nombre(nom, page);
        edtApe = Nombre(ape, page);
        lbl = Etiqueta(label, S(u"Identificación"), edtIdent, page);
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(edtIdent);
        h->addWidget(btn);
        h->addWidget(edtNom, 2);
        h->addWidget(edtApe, 3);
        g->addWidget(lbl, 0, 0);
        g->addLayout(h, 0, 1);
        PgCtrlFirmas->addTab(page, caption);
        return g;
    };
    QGridLayout* sub = firmante("TabSubDire", "Sub Director(a)", "LblSubDire", "EdtIdentSubDire", "ZPFldSubDire",
                                "EdtNomSubDire", "EdtApeSubDire", TabSubDire, LblSubDire, EdtIdentSubDire,
                                ZPFldSubDire, EdtNomSubDire, EdtApeSubDire);
    // TabSubDire is set by the firmante call above, so the controls parented to it cannot be
    // created earlier.
    EdtCarFirm = Edit("EdtCarFirm", TabSubDire);
    LblCarFirm = Etiqueta("LblCarFirm", "Cargo Firmante", EdtCarFirm, TabSubDire);
    sub->addWidget(LblCarFirm, 1, 0);
    sub->addWidget(EdtCarFirm, 1, 1);
    firmante("TabProye", S(u"Proyectó y Revisó"), "LblProye", "EdtIdentProye", "ZPFldProye", "EdtNomProye",
             "EdtApeProye", TabProye, LblProye, EdtIdentProye, ZPFldProye, EdtNomProye, EdtApeProye);
    firmante("TabRevi", S(u"Revisó"), "LblRevis", "EdtIdentRevi", "ZPFldRevi", "EdtNomRevi", "EdtApeRevi", TabRevi,
             LblRevis, EdtIdentRevi, ZPFldRevi, EdtNomRevi, EdtApeRevi);
    firmante("TabVbno", "Visto Bueno", "LblVsBno", "EdtIdentVbno", "ZPFldVbno", "EdtNomVbno", "EdtApeVbno", TabVbno,
             LblVsBno, EdtIdentVbno, ZPFldVbno, EdtNomVbno, EdtApeVbno);

    TabAnexo = Named(new QWidget(PgCtrlFirmas), "TabAnexo");
    {
        auto* h = new QHBoxLayout(TabAnexo);
        h->setContentsMargins(6, 4, 6, 4);
        Anexos = Named(new QTextEdit(TabAnexo), "Anexos");
        Anexos->setReadOnly(true);
        BitBtn4 = Named(new QPushButton("Modificar ", TabAnexo), "BitBtn4");
        h->addWidget(Anexos, 1);
        h->addWidget(BitBtn4, 0, Qt::AlignTop);
    }
    PgCtrlFirmas->addTab(TabAnexo, "Anexo");
    // A tab is hidden by index, so this has to follow addTab. cmbEmpresaChange shows the tab again
    // when gBoVesk is true.
    PgCtrlFirmas->setTabVisible(PgCtrlFirmas->indexOf(TabAnexo), false);
    // The height limit leaves the remaining room of the window to the selection grids.
    PgCtrlFirmas->setMaximumHeight(112);
    ClientLayout()->addWidget(PgCtrlFirmas);

    // --- selections -----------------------------------------------------------
    DtsPlant = Named(new PDataSource(this), "DtsPlant");
    DtsViaticos = Named(new PDataSource(this), "DtsViaticos");
    DBGFrmPlant = Grilla("DBGFrmPlant", this);
    DBGFrmPlant->SetDataSource(DtsPlant);
    DBGFrmPlant->SetColumns({{"COD_EMPL", {}, 0}, {"DtfNmbEmpl", {}, 0}, {"DtfApeEmpl", {}, 0}, {"COD_RTEM", {}, 0},
                             {"DtfNmbEmpr", {}, 0}, {"DtfApeEmpr", {}, 0}});
    DBgridRlNopr = Grilla("DBgridRlNopr", this);
    // This grid gets no data source here: FormCreate attaches it in its last steps, after the
    // signers have loaded.
    DBgridRlNopr->SetColumns({{"NUM_OPEC", {}, 0}, {"COD_EMPL", {}, 0}, {"NOM_EMPL", {}, 0}, {"APE_EMPL", {}, 0},
                              {"NRO_RESO", {}, 0}, {"FEC_RESO", {}, 0}});
    DBGFrmViaticos = Grilla("DBGFrmViaticos", this);
    DBGFrmViaticos->SetDataSource(DtsViaticos);
    // The base window's top layout has to be a box layout that holds the main grid directly, since
    // the other grids are placed by counting from its position.
    auto* main = qobject_cast<QBoxLayout*>(layout());
    int at = main->indexOf(DBGFrm);
    // The index is raised before each insertion, which keeps the order of the list: with the main
    // grid at 2, the others land at 3, 4 and 5. They start hidden and share the main grid's area
    // when shown.
    for (TZorvanDBgrid* g : {DBGFrmPlant, DBgridRlNopr, DBGFrmViaticos}) {
        main->insertWidget(++at, g, 1);
        g->setVisible(false);
    }

    DBQbePlant = Seleccion("DBQbePlant", this);
    ZNDBQbeRlNopr = Seleccion("ZNDBQbeRlNopr", this);
    ZNDBQbeRlNopr->Tag = 1;
    ZNDBQbeViaticos = Seleccion("ZNDBQbeViaticos", this);
    ZNDBQbeViaticos->Tag = 1;
    ZNDBQbeViaticos->Mayusculas = true;
    // ZNDBQbeRlNopr is left out on purpose of this list's rule: it keeps its own default for the
    // excluded fields.
    for (TZNDBQbe* q : {DBQbe1, DBQbePlant, ZNDBQbeViaticos})
        q->ExcluirCampos = QStringList{"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR"};

    BitBtnGenerar = Named(new QPushButton("&Procesar", this), "BitBtnGenerar");
    BitBtnGenerar->setToolTip("Procesar");
    BitBtnActualiza = Named(new QPushButton("&Actualizar", this), "BitBtnActualiza");
    BitBtnActualiza->setToolTip(S(u"Actualizar Nro y Fecha Resolución"));
    if (QBoxLayout* bottom = LayoutOf(layout(), DBQbe1)) {
        int q = bottom->indexOf(DBQbe1);
        // The selection buttons follow DBQbe1 in the order of the list, placed the same way as the
        // grids above.
        for (TZNDBQbe* b : {DBQbePlant, ZNDBQbeRlNopr, ZNDBQbeViaticos}) {
            bottom->insertWidget(++q, b);
            b->setVisible(false);
        }
        // Looked up only now, because the insertions above may have moved the preview button. Both
        // buttons go in at this same index, so the later one ends up first: with preview at 7,
        // "Actualizar" takes 7, then "Procesar" takes 7 and pushes it to 8, with preview at 9.
        const int print = bottom->indexOf(TfrmFormaReporte::BitBtnPrelimin);
        bottom->insertWidget(print, BitBtnActualiza);
        bottom->insertWidget(print, BitBtnGenerar);
    }
    for (QPushButton* b : {BitBtnGenerar, BitBtnActualiza, BitBtnPrelimin, BitBtnImprimir})
        b->setEnabled(false);

    PnlEmple = Named(new QLabel(this), "PnlEmple");
    PnlEmple->setFrameShape(QFrame::Panel);
    PnlEmple->setFrameShadow(QFrame::Sunken);
    main->addWidget(PnlEmple);

    ZInfoAyuda1 = Named(new TZInfoAyuda(this), "ZInfoAyuda1");
    // What the base window's notes would carry: the title and the program code.
    setProperty("NotasTitulo", QString::fromLatin1(kTituloNotas));
    setProperty("NotasPrograma", QString::fromLatin1(kNombProg));

    // activated is emitted when the user picks an entry, even the current one again, but not when
    // code calls setCurrentIndex. Code that changes the option must therefore call CmbOpcRepoClick
    // itself, as FormCreate does.
    connect(CmbOpcRepo, &QComboBox::activated, this, ui::GuardedSlot([this] { CmbOpcRepoClick(CmbOpcRepo); }));
    ConectarEjecucion();
    ConectarActualizacion();
    ConectarCamposBusqueda();
}

QString TFrmNmVexla::CodiUsua() const { return gStCodiUsua; }

// Runs once the data module exists. The numbered steps depend on their order: the selections must
// have their data sets before the base window starts, because the company change it triggers
// closes those data sets through the selection buttons.
void TFrmNmVexla::FormCreate() {
    TDtmNmVexla& dtm = *DtmNmVexla;

    // 1. The selections read from the engine's data sets.
    DtsFrm->SetDataSet(dtm.QryNmVexla);
    DBQbe1->SetDataset(dtm.QryNmVexla);
    DtsPlant->SetDataSet(dtm.QryAcPlant);
    DBQbePlant->SetDataset(dtm.QryAcPlant);
    DtsViaticos->SetDataSet(dtm.QryNmVicap);
    ZNDBQbeViaticos->SetDataset(dtm.QryNmVicap);

    // 2. The base window lists the companies and runs the company change.
    gStNombProg = kNombProg;
    // The program code is set beforehand, so it is already in place while the base window starts
    // and changes company.
    TfrmFormaReporte::FormCreate();

    // 3. Today, and the current month as the period and its payment date.
    const rtl::TDateTime hoy = os::Date();
    // The four dates come from a single reading of the clock, so they agree even around midnight.
    // Opened on 15 February 2024, the window proposes that day for the process, 1 to 29 February
    // as the period and 29 February as the payment date.
    EdtFecProc->setText(rtl::DateToStr(hoy));
    EdtFecInic->setText(rtl::DateToStr(UGnLibre::PrimerDiaDelMes(hoy)));
    EdtFecFina->setText(rtl::DateToStr(UGnLibre::UltimoDiaDelMes(hoy)));
    EdtFecPago->setText(rtl::DateToStr(UGnLibre::UltimoDiaDelMes(hoy)));

    // 4.-6.
    gBoExisNmPacpe = dtm.ExisNmPacpe();
    gUpdated = false;
    CmbOpcRepo->setCurrentIndex(0);
    // Called by hand because selecting an index from code does not trigger the connected handler;
    // without it the window would open without the first option applied.
    CmbOpcRepoClick(CmbOpcRepo);

    // 7. An identification that no longer names an employee is shown, and the
    // window opens without the steps after it.
    if (!ui::Guarded([this] { CargarFirmantes(); }))
        return;

    // 8.-10.
    dtm.gStCodiUsua = gStCodiUsua;
    QmAsignarRptPreview({DtmReporte}, 0);
    // The binding left open in CrearControles is made here, and is skipped when loading the
    // signers fails above.
    DBgridRlNopr->SetDataSource(dtm.DtsRlNopro);
    ZNDBQbeRlNopr->SetDataset(dtm.QryRlNopro);
    ZNDBQbeRlNopr->setFixedSize(86, 33);
}

void TFrmNmVexla::FormResize() {
    // The base window goes first, so the width read below is the one it leaves on the main grid.
    // The staff grid follows that width and keeps its own height.
    TfrmFormaReporte::FormResize();
    DBGFrmPlant->resize(DBGFrm->width(), DBGFrmPlant->height());
}

// The work falls into two parts. Closing the selections and the template needs no server and is
// done on every change; the company data, help links and flag are read only when connected. The
// first change comes from within the base window's FormCreate, before ZNDBQbeRlNopr has its data
// set, so a selection without one is skipped.
void TFrmNmVexla::cmbEmpresaChange(QObject* sender) {
    TfrmFormaReporte::cmbEmpresaChange(sender);
    // A selection made for the company before would be named and processed under
    // this one: every selection starts empty again, and the contract selection
    // reads only the new company. The option screen stays as it was chosen.
    for (TZNDBQbe* q : {DBQbe1, DBQbePlant, ZNDBQbeViaticos, ZNDBQbeRlNopr})
        if (PClientDataSet* ds = q->Dataset())
            ds->Close();
    // ZNDBQbeRlNopr was closed with the others but is not given the company here.
    for (TZNDBQbe* q : {DBQbe1, DBQbePlant, ZNDBQbeViaticos})
        q->SetEmpresa(QString::number(ApplicationTag()));
    // The template a run left open belongs to the company before: the next run
    // loads the new company's.
    DtmNmVexla->QryNmPacad->Close();

    // As the base window's company list: without a server there is no company to read.
    if (!DCOMCnction.Connected())
        return;

    // Company data of the reports.
    if (DtmReporte && DtmReporte->QryEmpresa) {
        PClientDataSet* empresa = DtmReporte->QryEmpresa;
        // Closed before the parameter changes, so that opening it runs the query for the new
        // company and does not keep the rows of the one before. The company number is passed as a
        // small integer and has to fit in 16 bits.
        empresa->Close();
        empresa->Params().ParamByName("P_COD_EMPR").SetAsSmallInt(ApplicationTag());
        empresa->Open();
    }

    // Help links: one path per label, in the order of the programs asked for.
    rtl::VariantArray programas{QString::fromLatin1(kProgramasAyuda)};
    const QString usuario = gStCodiUsua + u' ' + gStPassUsua + u' ' + gStCodiEmpr + gStTipoUsuario;
    // The call gets local copies of the user type and code, so the globals keep their values
    // whatever it does with its arguments.
    QString tipo = gStTipoUsuario;
    QString codigo = gStCodiUsua;
    rtl::Variant respuesta;
    DCOMCnction.AppServer().BuscarPathProgramaArreglo(programas, usuario, tipo, codigo, respuesta);
    // The answer is a list whose first element holds the paths as one text separated by commas, so
    // a path cannot contain a comma itself.
    const rtl::VariantArray elementos = respuesta.toList();
    const QStringList rutas = rtl::VarToStr(elementos.value(0)).split(u',');
    const struct {
        QLabel* label;
        const char* llave;
    } ayudas[] = {{LblCodDocu, "COD_TREP"}, {LblCodProt, "COD_PROT"}, {LblSubDire, "COD_EMPL"},
                  {LblProye, "COD_EMPL"},   {LblRevis, "COD_EMPL"},   {LblVsBno, "COD_EMPL"}};
    // The bound, the table above and kProgramasAyuda must be changed together when a help label is
    // added. value(i) gives an empty text past the end: if only two paths come back, labels 0 and
    // 1 get them and labels 2 to 5 get an empty path.
    for (int i = 0; i < 6; ++i) {
        ZInfoAyuda1->AsignarEventosMouseDown(ayudas[i].label, rutas.value(i));
        ZInfoAyuda1->CrearLlavesInformacion(ayudas[i].label, QString::fromLatin1(ayudas[i].llave));
    }

    gStUsuario = gStCodiUsua;

    // The institution flag; the variable has no company column.
    PClientDataSet& tmp = *DtmNmVexla->CdsTemporal;
    // CdsTemporal is a general-purpose data set, so whatever it had open is closed before it gets
    // a new command.
    tmp.Close();
    tmp.SetCommandText(QString::fromLatin1(kSqlVesk));
    tmp.Params().ParamByName("COD_VARI").SetAsString(QString::fromLatin1(kVariableVesk));
    tmp.Open();
    // Without a row for the variable gBoVesk keeps its previous value. Trailing blanks are dropped
    // before comparing, so "S  " counts as yes; a lower-case "s" does not.
    if (!tmp.IsEmpty())
        gBoVesk = rtl::TrimRight(tmp.FieldByName("VAL_VARI").AsString()) == QLatin1String("S");

    // The position is looked up by page, so the call still finds the annex if tabs are added or
    // reordered.
    PgCtrlFirmas->setTabVisible(PgCtrlFirmas->indexOf(TabAnexo), gBoVesk);
}
