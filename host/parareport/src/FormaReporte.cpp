/*
 * Builds the report window's controls in the constructor and fills them later in FormCreate,
 * because a virtual call made during construction would not reach a derived window's override. A
 * company chosen by the user passes through OnCompanyPicked, which updates the session's globals
 * before it calls cmbEmpresaChange. Start-up fills and selects the list with the selector's
 * signals blocked and then calls that hook itself, so it runs once.
 */
#include "parareport/FormaReporte.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "parareport/RemoteFunctions.h"
#include "parareport/Upararep.h"
#include "ui/guard.h"

namespace {
// Read through the provider that runs any statement it gets; no values to bind.
const char* const kCompaniesSql = "SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE ORDER BY COD_EMPR";

// Answers -1 for a missing column, which callers must test before indexing a row with it.
int ColumnIndex(const PResultSet& rs, const QString& name) {
    for (int i = 0; i < rs.columns.size(); ++i)
        if (rs.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}
} // namespace

TfrmFormaReporte::TfrmFormaReporte(QWidget* parent) : QWidget(parent) {
    // The session's server is read once, here; one set later does not reach a window that already
    // exists.
    DCOMCnction.SetAppServer(SessionAppServer());
    DCOMCnction.ServerName = gStServerName;
    DCOMCnction.ServerGUID = gStServerGUID;

    DtsFrm = new PDataSource(this);
    DtsFrm->setObjectName("DtsFrm");

    auto* top = new QHBoxLayout;
    auto* lblEmpresa = new QLabel("Empresa", this);
    cmbEmpresa = new QComboBox(this);
    cmbEmpresa->setObjectName("cmbEmpresa");
    lblEmpresa->setBuddy(cmbEmpresa);
    EdtNombProg = new QLineEdit(this);
    EdtNombProg->setObjectName("EdtNombProg");
    EdtNombProg->setReadOnly(true);
    top->addWidget(lblEmpresa);
    top->addWidget(cmbEmpresa, 1);
    top->addWidget(EdtNombProg);

    m_client = new QVBoxLayout;

    DBGFrm = new QTableView(this);
    DBGFrm->setObjectName("DBGFrm");

    auto* bottom = new QHBoxLayout;
    DBQbe1 = Button("DBQbe1", "&Selección", this);
    BitBtnPrelimin = Button("BitBtnPrelimin", "Pre&liminar", this);
    BitBtnImprimir = Button("BitBtnImprimir", "&Imprimir", this);
    bottom->addWidget(DBQbe1);
    bottom->addStretch(1);
    bottom->addWidget(BitBtnPrelimin);
    bottom->addWidget(BitBtnImprimir);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(m_client);
    main->addWidget(DBGFrm, 1);
    main->addLayout(bottom);

    // This signal also fires when code changes the index, which is why LoadCompanies and
    // SelectCompany block it.
    connect(cmbEmpresa, &QComboBox::currentIndexChanged, this,
            ui::GuardedSlot([this](int index) { OnCompanyPicked(index); }));
}

TfrmFormaReporte::~TfrmFormaReporte() = default;

void TfrmFormaReporte::FormCreate() {
    EdtNombProg->setText(gStNombProg);
    EdtNombProg->setCursorPosition(0);
    LoadCompanies();
    // The list must be loaded first, since the company is looked up among its items.
    SelectCompany(ApplicationTag());
    cmbEmpresaChange(cmbEmpresa);
}

void TfrmFormaReporte::FormResize() {}

void TfrmFormaReporte::cmbEmpresaChange(QObject*) {}

void TfrmFormaReporte::QmAsignarRptPreview(const QList<QObject*>& reports, int index) {
    m_reports = reports;
    m_reportIndex = index;
}

void TfrmFormaReporte::CambiarAltura(int height) { resize(width(), height); }

void TfrmFormaReporte::CambiarTamano(int width, int height) { resize(width, height); }

int TfrmFormaReporte::ExecRemoteFunction(const QString& name, const rtl::VariantArray& params, rtl::Variant& result,
                                         QString& error) {
    return CallRemoteFunction(name, params, result, error);
}

QString TfrmFormaReporte::ProgramName() const { return EdtNombProg->text(); }

void TfrmFormaReporte::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ui::Guarded([this] { FormResize(); });
}

void TfrmFormaReporte::LoadCompanies() {
    // Unblocked, the first item added would become current and OnCompanyPicked would overwrite the
    // session company with it.
    const QSignalBlocker quiet(cmbEmpresa);
    cmbEmpresa->clear();
    if (!DCOMCnction.Connected())
        return;
    const PResultSet rs = DCOMCnction.Fetch("DtsPTemporal", kCompaniesSql, {});
    const int code = ColumnIndex(rs, "COD_EMPR");
    const int name = ColumnIndex(rs, "NOM_EMPR");
    if (code < 0)
        return;
    // A row with code 3 and name " Norte " is listed as "3 - Norte" and carries the integer 3 as
    // its data, the value SelectCompany searches for. The title is substituted last, so a "%1"
    // inside a name stays as text.
    for (const auto& row : rs.rows) {
        const int company = rtl::VarToInt(row[code]);
        const QString title = name >= 0 ? rtl::VarToStr(row[name]).trimmed() : QString();
        cmbEmpresa->addItem(QStringLiteral("%1 - %2").arg(company).arg(title), company);
    }
}

void TfrmFormaReporte::SelectCompany(int company) {
    const QSignalBlocker quiet(cmbEmpresa);
    // A company that is not listed gives -1, which leaves nothing selected while the session keeps
    // its company.
    cmbEmpresa->setCurrentIndex(cmbEmpresa->findData(company));
}

void TfrmFormaReporte::OnCompanyPicked(int index) {
    // An index of -1 means no selection; the session company stays as it was.
    if (index < 0)
        return;
    ApplicationTag() = cmbEmpresa->itemData(index).toInt();
    gStCodiEmpr = QString::number(ApplicationTag());
    cmbEmpresaChange(cmbEmpresa);
}
