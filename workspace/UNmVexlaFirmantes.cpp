// The remembered signers and the signer check of the identification edits.
#include <QFileInfo>
#include <QLineEdit>

#include "DNmVexla.h"
#include "UNmVexla.h"
#include "os/paths.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "rtl/inifile.h"
#include "rtl/sysutils.h"

namespace {

// Windows-style path, used only through ArchivoFirmantes, which passes it to os::MapPath; saving
// and loading therefore always meet on the same file.
const char* const kArchivo = "C:\\Zorvan\\Tolm\\nm\\wrk\\ZNmVexla.ini";
const char* const kSeccion = "FIRMA";
const char* const kNoExisteEmpleado = "No Existe el Empleado!!";
// AbrirLineaFirmante compares its mode with this word alone; any other text, kCerrar included,
// just leaves the link query closed.
const char* const kAbrir = "Open";
const char* const kCerrar = "Close";

} // namespace

QString TFrmNmVexla::ArchivoFirmantes() { return os::MapPath(QString::fromLatin1(kArchivo)); }

// Runs from AsignarParametros once the period has passed its check, so a run stopped by reversed
// dates leaves the remembered signers as they were. Names are not stored, only identifications,
// the signer's post and the issuer. The keys must stay the same as those in CargarFirmantes.
void TFrmNmVexla::GuardarFirmantes() {
    rtl::TIniFile ini(ArchivoFirmantes());
    const QString s = QString::fromLatin1(kSeccion);
    ini.WriteString(s, "subdir", EdtIdentSubDire->text());
    ini.WriteString(s, "cargo", EdtCarFirm->text());
    ini.WriteString(s, "proyec", EdtIdentProye->text());
    ini.WriteString(s, "reviso", EdtIdentRevi->text());
    ini.WriteString(s, "vbueno", EdtIdentVbno->text());
    ini.WriteString(s, "expres", EdtExpReso->text());
}

void TFrmNmVexla::CargarFirmantes() {
    const QString archivo = ArchivoFirmantes();
    // Without a file the edits keep their present contents. With a file, a key it lacks reads as
    // empty and clears its edit.
    if (!QFileInfo::exists(archivo))
        return;
    const rtl::TIniFile ini(archivo);
    const QString s = QString::fromLatin1(kSeccion);
    EdtIdentSubDire->setText(ini.ReadString(s, "subdir", QString()));
    EdtCarFirm->setText(ini.ReadString(s, "cargo", QString()));
    EdtIdentProye->setText(ini.ReadString(s, "proyec", QString()));
    EdtIdentRevi->setText(ini.ReadString(s, "reviso", QString()));
    EdtIdentVbno->setText(ini.ReadString(s, "vbueno", QString()));
    EdtExpReso->setText(ini.ReadString(s, "expres", QString()));

    // The file holds no names, so each identification is looked up again to fill them and reopen
    // its link query. An unknown employee throws out of this loop.
    for (QLineEdit* e : {EdtIdentSubDire, EdtIdentProye, EdtIdentRevi, EdtIdentVbno})
        IdentChange(e);
}

void TFrmNmVexla::IdentChange(QObject* sender) {
    auto* edit = qobject_cast<QLineEdit*>(sender);
    if (!edit)
        return;
    // Blank text means no signer, not an error: it is caught before the numeric conversion, and
    // the names go with it.
    if (rtl::Trim(edit->text()).isEmpty()) {
        MostrarNombres(edit, QString(), QString());
        AbrirLineaFirmante(edit, QString::fromLatin1(kCerrar), 0);
        return;
    }
    const double codigo = rtl::StrToFloat(edit->text());
    PClientDataSet& emp = *DtmNmVexla->QryBiEmple;
    // Closed first so that Open runs with the new company and employee parameters.
    emp.Close();
    emp.Params().ParamByName("P_COD_EMPR").SetAsSmallInt(ApplicationTag());
    emp.Params().ParamByName("P_COD_EMPL").SetAsFloat(codigo);
    emp.Open();
    if (emp.IsEmpty()) {
        // The names are cleared before the throw, so the previous person's name can't stay beside
        // an unknown code. For the sub-director, ValidarParametros then finds EdtNomSubDire empty
        // and holds back the run.
        MostrarNombres(edit, QString(), QString());
        AbrirLineaFirmante(edit, QString::fromLatin1(kCerrar), 0);
        throw rtl::Exception(QString::fromLatin1(kNoExisteEmpleado));
    }
    MostrarNombres(edit, emp.FieldByName("NOM_EMPL").AsString(), emp.FieldByName("APE_EMPL").AsString());
    AbrirLineaFirmante(edit, QString::fromLatin1(kAbrir), codigo);
}

void TFrmNmVexla::MostrarNombres(QObject* edit, const QString& nombres, const QString& apellidos) {
    const struct {
        QLineEdit* ident;
        QLineEdit* nom;
        QLineEdit* ape;
    } pares[] = {{EdtIdentSubDire, EdtNomSubDire, EdtApeSubDire},
                 {EdtIdentProye, EdtNomProye, EdtApeProye},
                 {EdtIdentRevi, EdtNomRevi, EdtApeRevi},
                 {EdtIdentVbno, EdtNomVbno, EdtApeVbno}};
    // Matched by pointer; an edit outside the table changes nothing.
    for (const auto& p : pares)
        if (p.ident == edit) {
            p.nom->setText(nombres);
            p.ape->setText(apellidos);
        }
}

// The link query behind the edit's hidden twin follows the identification.
void TFrmNmVexla::AbrirLineaFirmante(QObject* edit, const QString& mode, double code) {
    const struct {
        QLineEdit* ident;
        const char* query;
    } lineas[] = {{EdtIdentSubDire, "QryLinDire"},
                  {EdtIdentProye, "QryLinProy"},
                  {EdtIdentRevi, "QryLinRevi"},
                  {EdtIdentVbno, "QryLinVbno"}};
    for (const auto& l : lineas) {
        if (l.ident != edit)
            continue;
        // The engine names its link queries after the edits they serve.
        auto* q = DtmNmVexla->findChild<PClientDataSet*>(QString::fromLatin1(l.query));
        if (!q)
            return;
        // Closed in both modes. With "Close" and 0 it ends here and the code is unused; with
        // "Open" it is reopened for the given employee.
        q->Close();
        if (mode == QLatin1String(kAbrir)) {
            q->Params().ParamByName("P_COD_EMPR").SetAsSmallInt(ApplicationTag());
            q->Params().ParamByName("P_COD_EMPL").SetAsFloat(code);
            q->Open();
        }
    }
}
