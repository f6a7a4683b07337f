#pragma once
// The report set that renders every resolution: the company data the reports
// print, the report components with their templates (data files under
// reports/, carried in the module as resources), the data sets that connect the
// templates to the engine's buffers, the report variables, the page-frame and
// signature pictures and the page-header function of the per-employee
// settlement. The run command previews and prints through it.
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include "UNmVexla.h"
#include "data/PClientDataSet.h"
#include "report/report.h"
#include "rtl/datetime.h"

class QPrinter;

// One report component: its template, the data sets it prints and the hooks the
// report set gave it. The object name is the component's ("frxRptHorEx").
class TfrxReport : public QObject, public report::Report {
    Q_OBJECT
public:
    explicit TfrxReport(const QString& name, QObject* owner = nullptr);
};

class TDtmReporte : public QObject, public TFrmNmVexla::IReportesCorrida {
    Q_OBJECT
public:
    explicit TDtmReporte(QObject* owner = nullptr);
    ~TDtmReporte() override;

    // Company data (provider "DtsPEmpresa"): NOM_EMPR, NIT_EMPR and the logo
    // BMP_REPO of the company "P_COD_EMPR". The workspace opens it again at
    // every company change; it reads through the engine's server connection.
    PClientDataSet* QryEmpresa = nullptr;

    // --- public fields --------------------------------------------------------
    // Written by the enjoyment authorisation for the paragraph of its report.
    int gInDiaPend = 0;
    QString gStResReco;
    rtl::TDateTime gDtFecReco = 0;
    // Frame pictures drawn since the run command's last reset, and the one of
    // the page being made.
    int gInPages = 0;
    QString gStNomImage;
    // "S" when both frame pictures exist, else "N"; written by the run command.
    QString gImpMarco;

    // --- report components ------------------------------------------------------
    // The reports of this version; the others of the catalogue come with the
    // processes that fill their buffers.
    TfrxReport* frxRptHorEx = nullptr;
    TfrxReport* frxRptIndeComp = nullptr;
    TfrxReport* frxRptLiqDe = nullptr;
    TfrxReport* frxRptLiqdeEst = nullptr;
    TfrxReport* frxRptComp1 = nullptr;
    TfrxReport* frxRptComp2 = nullptr;
    TfrxReport* frxRptVacac = nullptr;
    TfrxReport* frxRptAplva = nullptr;

    // Every report name the run command may ask for, in option order.
    static QStringList Catalogo();
    // The component of that name; nullptr for a name outside the catalogue or
    // one whose template is not part of this version.
    TfrxReport* Componente(const QString& nombre) const;
    // The data sets of the templates, by the names the templates use, bound to
    // the engine's buffers of the same stem and to the company data. Done at
    // creation and again before every preparation of the run command, so that a
    // buffer made later is found.
    void VincularDatos(TfrxReport& rpt);

    // --- handlers -----------------------------------------------------------------
    // The report variables but "gStParagra"; false (value untouched) for any
    // other name. Serves every report but the enjoyment authorisation's and the
    // taking-of-office record.
    bool frxRptHorExGetValue(const QString& VarName, QVariant& Value);
    // "gStParagra" and "gStVesk" of the enjoyment authorisation's report.
    bool frxRptCompDescGetValue(const QString& VarName, QVariant& Value);
    // Before each object of the framed reports: logos, title band and the frame
    // picture of the page.
    void frxRptHorExBeforePrint(report::Report& Sender, report::Component& Obj);
    // Before each object of the appointment report: the signature picture.
    void frxRptNombBeforePrint(report::Report& Sender, report::Component& Obj);
    // The file of the signature picture named `nombre` (a bare name).
    static QString RutaFirma(const QString& nombre);
    // The page header of the per-employee settlement: the document row's header
    // with <<conpagi>> replaced by the page number into ENC_PAGI; false (nothing
    // changed) when the header has no such tag.
    bool Encabezado(int pInPagina);

    // The paragraph on the compensatory days that remain, for the type of time
    // named by pStNomTipo.
    QString Paragrafo(const QString& pStNomTipo) const;

    // --- the run command ------------------------------------------------------------
    QObject* Reporte(const QString& nombre) override;
    void AsignarImpMarco(const QString& valor) override;
    void ReiniciarPaginas() override;
    // Prepared afresh, then shown in the preview window or sent to the printer
    // chosen in the print dialog. A report the catalogue lacks is refused.
    void Previsualizar(QObject* reporte) override;
    void Imprimir(QObject* reporte) override;
    // Prepared afresh, on the printer given (no dialog).
    void ImprimirEn(QObject* reporte, QPrinter& printer);
    // Prepared afresh, to a PDF file with the set's PDF settings.
    void ExportarPdf(QObject* reporte, const QString& archivo);
    // Prepared afresh, to a Word file with the set's DOCX settings.
    void ExportarDocx(QObject* reporte, const QString& archivo);

    // --- final settlement ---------------------------------------------------------
    // "ARTICULO n°." with n counting the articles printed since the preparation began.
    QString Articulo();
    // The sum of VAL_ACUM (VAL_BASE for the bases) of the rows of the report data
    // set named that belong to the settlement header being printed.
    double TotalLiqDe(const QString& pStDatos);

private:
    TfrxReport* Crear(const QString& nombre, int manejo);
    TfrxReport& Preparar(QObject* reporte);
    QString Variable(report::Report& rpt, const QString& nombre);
    // The picture of a file as decoded the last time, while the file keeps its
    // size and time; the same image serves every page, so outputs keep one copy.
    const QImage& Imagen(const QString& ruta, QByteArray& datos);

    struct ImagenLeida {
        qint64 tamano = -1;
        qint64 modificada = 0;
        QImage imagen;
        QByteArray datos;
    };
    QHash<QString, ImagenLeida> m_imagenes;
    QHash<QString, TfrxReport*> m_reportes;
    // Whether both frame pictures exist, as seen when the pass began; and the
    // page counter then, so that a second pass of a preparation counts again
    // from the same value.
    bool m_marcos = false;
    int m_paginasAlEmpezar = 0;
    // Articles numbered in the settlement report's preparation.
    int m_articulo = 0;
};

extern TDtmReporte* DtmReporte;
