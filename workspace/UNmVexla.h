#pragma once
// The module's workspace window: the resolution type, template, dates, number,
// issuer and signers of a run, the selection of its employees or records, and
// the commands. Every control carries its name as objectName.
#include <QString>
#include <functional>
#include <QStringList>
#include "controls/RadioGroup.h"
#include "controls/ZInfoAyuda.h"
#include "controls/ZNDBQbe.h"
#include "controls/ZPField.h"
#include "controls/ZnFecha.h"
#include "controls/ZorvanDBgrid.h"
#include "parareport/FormaReporte.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

class TFrmNmVexla : public TfrmFormaReporte {
    Q_OBJECT
public:
    explicit TFrmNmVexla(QWidget* parent = nullptr);
    ~TFrmNmVexla() override;

    // --- resolution type and template ---------------------------------------
    QLabel* LblOpcRepo;
    QComboBox* CmbOpcRepo;
    QLabel* LblCodDocu;
    QLineEdit* EdtCodDocu;
    TZPField* ZPFldCodDocu;
    QLineEdit* EdtNmbDocu;
    TRadioGroup* RdGrpTabla; // "Datos": 0 "Prenomina", 1 "Acumulados"
    QLabel* LblCodProt;
    QLineEdit* EdtCodProt;
    TZPField* ZPFldCodProt;
    QLineEdit* EdtNmbProt;

    // --- number, issuer, dates, sequence --------------------------------------
    QLabel* LblNroReso;
    QLineEdit* EdtNroReso;
    QLabel* LblExpReso;
    QLineEdit* EdtExpReso;
    QLabel* LblFecInic;
    QLineEdit* EdtFecInic;
    TZnFecha* ZnFecInic;
    QLabel* LblFecFina;
    QLineEdit* EdtFecFina;
    TZnFecha* ZnFecFina;
    QLabel* LblFecPago;
    QLineEdit* EdtFecPago;
    TZnFecha* ZnFecPago;
    QLabel* LblFecProc;
    QLineEdit* EdtFecProc;
    TZnFecha* ZnFecProc;
    QLabel* LblSecEmpl;
    QLineEdit* EdtSecEmpl;

    // --- signers and annex ----------------------------------------------------
    QTabWidget* PgCtrlFirmas;
    QWidget* TabSubDire;
    QLabel* LblSubDire;
    QLineEdit* EdtIdentSubDire;
    TZPField* ZPFldSubDire;
    QLineEdit* EdtNomSubDire;
    QLineEdit* EdtApeSubDire;
    QLabel* LblCarFirm;
    QLineEdit* EdtCarFirm;
    QWidget* TabProye;
    QLabel* LblProye;
    QLineEdit* EdtIdentProye;
    TZPField* ZPFldProye;
    QLineEdit* EdtNomProye;
    QLineEdit* EdtApeProye;
    QWidget* TabRevi;
    QLabel* LblRevis;
    QLineEdit* EdtIdentRevi;
    TZPField* ZPFldRevi;
    QLineEdit* EdtNomRevi;
    QLineEdit* EdtApeRevi;
    QWidget* TabVbno;
    QLabel* LblVsBno;
    QLineEdit* EdtIdentVbno;
    TZPField* ZPFldVbno;
    QLineEdit* EdtNomVbno;
    QLineEdit* EdtApeVbno;
    QWidget* TabAnexo;
    QTextEdit* Anexos;
    QPushButton* BitBtn4;

    // --- final settlement extras and switches ---------------------------------
    QLabel* lblNumCdp;
    QLineEdit* EdtNumCdp;
    QLabel* lblFEcCdp;
    QLineEdit* EdtFecCdp;
    TZnFecha* ZnFecCdp;
    QLabel* lblRutaPdf;
    QLineEdit* EdtRutArch;
    QPushButton* BitBtn1;
    QCheckBox* chkPdf;
    QCheckBox* ChkEnvMail;
    QCheckBox* CkbExWord;

    // --- selections (the base window's grid and button, as the maker's controls) ---
    TZorvanDBgrid* DBGFrm;
    TZNDBQbe* DBQbe1;
    PDataSource* DtsPlant;
    TZorvanDBgrid* DBGFrmPlant;
    TZNDBQbe* DBQbePlant;
    TZorvanDBgrid* DBgridRlNopr;
    TZNDBQbe* ZNDBQbeRlNopr;
    PDataSource* DtsViaticos;
    TZorvanDBgrid* DBGFrmViaticos;
    TZNDBQbe* ZNDBQbeViaticos;

    // --- commands, counter, help links -----------------------------------------
    QPushButton* BitBtnGenerar;
    QPushButton* BitBtnActualiza;
    QLabel* PnlEmple;
    TZInfoAyuda* ZInfoAyuda1;

    // --- state of the window ----------------------------------------------------
    QObject* gFrRepo = nullptr;  // report of the last run
    bool gUpdated = false;       // a write-back succeeded since the last run
    QStringList gListaVariablesError;
    bool gBoDescargada = false;

    // --- handlers ---------------------------------------------------------------
    // Start-up. A failure of the signer check is shown and the window opens without
    // the later steps; any other failure propagates.
    void FormCreate() override;
    void FormResize() override;
    // Failures propagate (the company selector shows them).
    void cmbEmpresaChange(QObject* sender) override;
    void CmbOpcRepoClick(QObject* sender);
    // The signer check of an identification edit: fills its names or fails with
    // "No Existe el Empleado!!".
    void IdentChange(QObject* sender);

    void AjustarSql();
    void GuardarFirmantes();
    void CargarFirmantes();
    QString CodiUsua() const;

    // The settings file of the remembered signers.
    static QString ArchivoFirmantes();

    // --- Run command ---
public:
    // What the run command asks of the report set: the report component of an
    // option, the frame switch and the page counter its reports read, and a
    // report prepared afresh for the preview or the printer. The report set
    // implements it; one given with SetReportesCorrida comes first.
    class IReportesCorrida {
    public:
        virtual ~IReportesCorrida() = default;
        // The component by its name ("frxRptHorEx" ...); nullptr when there is none.
        virtual QObject* Reporte(const QString& nombre) = 0;
        // "S" when both page-frame pictures exist, else "N".
        virtual void AsignarImpMarco(const QString& valor) = 0;
        virtual void ReiniciarPaginas() = 0;
        virtual void Previsualizar(QObject* reporte) = 0;
        virtual void Imprimir(QObject* reporte) = 0;
    };
    // Not owned.
    void SetReportesCorrida(IReportesCorrida* reportes) { m_reportes = reportes; }

    // "&Procesar": the check, the hand-over, the option's process, the buttons.
    // Failures propagate (the button's guard shows them).
    void BitBtnGenerarClick(QObject* sender);
    // Every problem of the chosen option's parameters, each followed by a line
    // break (a carriage return); empty when there is none.
    void ValidarParametros(QString& pStErrores);
    // The controls into the engine's run fields. Fails on a text that is no
    // number or date, and on a period that ends before it starts.
    void AsignarParametros();
    // "Pre&liminar" and "&Imprimir", told apart by the sender.
    void BtnReporteClick(QObject* sender);

private:
    void ConectarEjecucion();
    // The option's report component into gFrRepo, then its process.
    void EjecutarOpcion(int opcion);
    // The one given, else the report set when it implements the interface; nullptr without either.
    IReportesCorrida* Reportes() const;
    IReportesCorrida* m_reportes = nullptr;
public:
    // --- end run command ---

    // --- Write-back command ---
public:
    // "&Actualizar": the resolution number and date into the rows the last
    // run's resolution covers, after the user confirms. Failures propagate
    // (the button's guard shows them); rows written before one stay written.
    void BitBtnActualizaClick(QObject* sender);
    // "Se actualizara(n) <count> registro(s) de <kind>." and "¿Desea Continuar?";
    // true when the user answered Yes.
    bool ConfirmarActualizacion(const QString& pStTipo, int pInCantidad);

private:
    void ConectarActualizacion();
public:
    // --- end write-back command ---

    // --- Look-up fields ---
public:
    // Calendar buttons: the press hands the button the date of its own edit (the
    // date its calendar opens on); the click writes a picked date into that edit.
    void ZnFecProcClick(QObject* sender);
    void ZnFecInicClick(QObject* sender);
    void ZnFecFinaClick(QObject* sender);
    void ZnFecPagoClick(QObject* sender);
    void ZnFecCdpClick(QObject* sender);
    void ZnFecProcMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ZnFecInicMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ZnFecFinaMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ZnFecPagoMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ZnFecCdpMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    // The statements of the look-up buttons, with the session company (and user)
    // as bound values; sender is the button.
    void ZPFldCodDocuAssignSQL(QObject* sender);
    void ZPFldCodProtAssignSQL(QObject* sender);
    void ZPFldAssignSQL(QObject* sender);
    // Also the captions and column names, which depend on the report option.
    void ZPFldSubDireAssignSQL(QObject* sender);

    // The look-up buttons: statement, list, and the accepted row into the edits;
    // a cancelled list changes nothing. ZPFldClick serves the drafter, reviewer
    // and approver buttons.
    void ZPFldCodDocuClick(QObject* sender);
    void ZPFldCodProtClick(QObject* sender);
    void ZPFldSubDireClick(QObject* sender);
    void ZPFldClick(QObject* sender);

    // Checks of a typed code: the names beside it and its link query follow it; a
    // code not found clears them and fails in words ("No Existe el Documento o No
    // Tiene Permisos!!", "No Existe el Prototipo!!", "No Existe el Empleado!!",
    // "No Existe el Empleado como Firmante!!"); a code that is no number fails
    // with the conversion message.
    void EdtCodDocuExit(QObject* sender);
    void EdtCodProtExit(QObject* sender);
    void EdtIdentSubDireExit(QObject* sender);
    // The end and payment dates become the last day of the start date's month.
    void EdtFecInicExit(QObject* sender);

    // Parameters of the selections, filled before each runs.
    void DBQbe1SetupParametros();
    void ZNDBQbeViaticosSetupParametros();
    void ZNDBQbeRlNoprSetupParametros();
    // Refuses the travel-allowance selection without a payment date.
    void ZNDBQbeViaticosClick(QObject* sender);

    // A run parameter changed: the last run's print, preview and write-back are withdrawn.
    void ParamChange(QObject* sender);
    // The folder of the per-employee PDFs.
    void BitBtn1Click(QObject* sender);
    // The annex text in the editor; the change stays in the annex data set's edit
    // buffer, unposted, until the next document check.
    void BitBtn4Click(QObject* sender);

    // The report options whose sub-director must be a registered signer.
    static bool EsOpcionFirmante(int opcion);

private:
    void ConectarCamposBusqueda();
    void AjustarSqlDocumento();
    void FechaAlPresionar(QLineEdit* edit, TZnFecha* boton);
    void FechaAlElegir(TZnFecha* boton, QLineEdit* edit);
public:
    // --- end look-up fields ---

    // --- Word export ---
public:
    // The last generated document (the current CdsDocPlan row) as a Word file in
    // the work folder, for options 0, 3 and 15; any other option does nothing.
    void ExportarWord();
    // Writes text into the file, replacing it, as code page 1252 (characters
    // outside it as RTF \uN?); the platform's I/O error when it cannot.
    static void EscribirArchivo(const QString& archivo, const QString& texto);
    // The RTF written into pNomArchi, and its plain text, one line a paragraph.
    QString ExtrerTextRtf(const QString& pNomArchi, const QString& pTexto);
    // Opens a Word file read-only; tests put their own opener here.
    static std::function<void(const QString&)> AbridorWord;
    void AbrirWord(const QString& pNomArchi);

private:
    void GenerarDocumentoWord(const QString& plantilla, const QString& salida);
public:
    // --- end Word export ---

private:
    void CrearControles();
    void MostrarNombres(QObject* edit, const QString& nombres, const QString& apellidos);
    void AbrirLineaFirmante(QObject* edit, const QString& mode, double code);
};

extern TFrmNmVexla* FrmNmVexla;

// The session user code, copied at every company change; the template loader reads it.
extern QString gStUsuario;
