#pragma once
// The host's base report window. Module windows derive from it and find here
// the session's server connection, the selection grid with its query-by-example
// button, the print and preview buttons, the company selector and the text the
// reports print as the program name.
#include <QList>
#include <QWidget>
#include "appserver/PDCOMConnection.h"
#include "data/PDataSource.h"
#include "rtl/variant.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

class TfrmFormaReporte : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFormaReporte(QWidget* parent = nullptr);
    ~TfrmFormaReporte() override;

    // Attached to the session's application server at construction, named after
    // the module's server (gStServerName, gStServerGUID).
    PDCOMConnection DCOMCnction;

    PDataSource* DtsFrm;         // data source of the selection grid
    QTableView* DBGFrm;          // selection grid
    QPushButton* DBQbe1;         // query-by-example button of the selection
    QPushButton* BitBtnImprimir;
    QPushButton* BitBtnPrelimin;
    QComboBox* cmbEmpresa;       // company selector: the companies of GN_EMPRE
    QLineEdit* EdtNombProg;      // the program name the reports print

    // Start-up. A derived window calls it once, when its own controls exist:
    // shows gStNombProg, lists the companies, selects the session company and
    // runs cmbEmpresaChange for it.
    virtual void FormCreate();
    virtual void FormResize();
    // A change of company: ApplicationTag and gStCodiEmpr already hold the new one.
    virtual void cmbEmpresaChange(QObject* sender);

    // The report components the print and preview buttons work on, and the one in use.
    virtual void QmAsignarRptPreview(const QList<QObject*>& reports, int index);
    const QList<QObject*>& RptPreview() const { return m_reports; }
    int RptPreviewIndex() const { return m_reportIndex; }

    virtual void CambiarAltura(int height);
    virtual void CambiarTamano(int width, int height);

    // Runs a function the host registered under `name` (RemoteFunctions.h):
    // 0 = done, any other value = failed with the reason in error.
    virtual int ExecRemoteFunction(const QString& name, const rtl::VariantArray& params, rtl::Variant& result,
                                   QString& error);

    // Text the reports print as the program name.
    QString ProgramName() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Where a derived window puts its own controls, between the company row and the grid.
    QVBoxLayout* ClientLayout() const { return m_client; }

private:
    void LoadCompanies();
    void SelectCompany(int company);
    void OnCompanyPicked(int index);

    QVBoxLayout* m_client = nullptr;
    QList<QObject*> m_reports;
    int m_reportIndex = 0;
};
