// Teleworking resolution: one numbered row per selected contract that has an
// active teleworking agreement whose course was taken, with the address, the
// mode, the days worked from home and the contract's units; then the document.
#include <QLineEdit>

#include "DNmVexla.h"
#include "Reabrir.h"
#include "UINFOP50.h"
#include "UNmVexla.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

namespace {

// Builds the teleworking rows in memory and passes them to CargaPlaDocu. CrearDatosTeletrabajo has
// to run before ProcTelet, because it creates the datasets and attaches the handlers that
// ProcTelet relies on. For each contract visited, ProcTelet reopens QryActelet; its calculated
// fields look up the address and the mode and put the day names together in gStDias, a text shared
// with the handler that empties it before a move. The result is copied with the contract's own
// data into CdsTelet.
const char* const kSinEmpleados = "No existen empleados que cumplan con la condición!!";
const char* const kInsertando = "Insertando Empleado...";
const char* const kSinDias = "N/A";

// The course requirement is compared twice, both bound to "S".
const char* const kSqlActelet =
    "SELECT COD_EMPL, NRO_CONT, MOD_TELE, DIA_LUNE, DIA_MART, DIA_MIER, DIA_JUEV, DIA_VIER, DIA_SABA "
    "FROM AC_TELET WHERE COD_EMPR = :PCODEMPR AND COD_EMPL = :PCODEMPL AND NRO_CONT = :PNROCONT "
    "AND EST_REGI = :PESTREGI AND REQ_CURS = :PREQCURS AND REQ_CURS = :PREQAURE";
// Item type 14 of module 24: the teleworking modes.
const char* const kSqlGnIteMo =
    "SELECT D.DES_ITEM FROM GN_ITEMS I, GN_DITEM D "
    "WHERE D.COD_EMPR = I.COD_EMPR AND D.TIP_ITEM = I.TIP_ITEM "
    "AND I.COD_EMPR = :PCODEMPR AND I.TIP_ITEM = 14 AND I.COD_MODU = 24 AND D.COD_ITEM = :PCODITEM";

// The day flags Monday to Saturday and the name each adds to the day text;
// Saturday, always last, goes without a comma.
struct Dia {
    const char* campo;
    const char* nombre;
};
// The order is part of the result: names are joined in this sequence, and QryActeletCalcFields
// treats the first entry as the one that starts the text. Flags for Monday and Saturday give
// "Lunes,Sábado".
const Dia kDias[] = {
    {"DIA_LUNE", "Lunes,"}, {"DIA_MART", "Martes,"},  {"DIA_MIER", "Miércoles,"},
    {"DIA_JUEV", "Jueves,"}, {"DIA_VIER", "Viernes,"}, {"DIA_SABA", "Sábado"},
};

QString Latin(const char* text) { return QString::fromLatin1(text); }
// For literals with accented letters, such as "Miércoles,": read as Latin-1, each byte of the
// accented letter would become a character of its own.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

} // namespace

bool TDtmNmVexla::CrearDatosTeletrabajo() {
    using T = PFieldType;
    QryActelet = NuevaConsulta(QStringLiteral("QryActelet"), Latin(kSqlActelet));
    QryActelet->AddField("COD_EMPL", T::Float);
    QryActelet->AddField("NRO_CONT", T::String, 12);
    QryActelet->AddField("MOD_TELE", T::SmallInt);
    // The flag fields are declared from the same table that the calculation walks, so a day added
    // to kDias also has to be in the SELECT list of kSqlActelet.
    for (const Dia& d : kDias)
        QryActelet->AddField(Latin(d.campo), T::String, 1);
    QryActelet->AddCalcField("DtfDirEmpl", T::String, 100, "Dirección");
    QryActelet->AddCalcField("DtfModtele", T::String, 50, "Modalidad");
    QryActelet->AddCalcField("DtfDiatele", T::String, 100, "Días");
    QryActelet->OnCalcFields = [this](PDataSet& ds) { QryActeletCalcFields(ds); };
    QryActelet->BeforeScroll = [this](PDataSet& ds) { QryActeletBeforeScroll(ds); };
    QryGnIteMo = NuevaConsulta(QStringLiteral("QryGnIteMo"), Latin(kSqlGnIteMo));

    CdsTelet = new PClientDataSet(QStringLiteral("CdsTelet"), this);
    CdsTelet->AddField("CON_EMPL", T::SmallInt);
    CdsTelet->AddField("COD_EMPL", T::Float);
    CdsTelet->AddField("NRO_CONT", T::String, 12);
    CdsTelet->AddField("NOM_EMPL", T::String, 25);
    CdsTelet->AddField("APE_EMPL", T::String, 40);
    CdsTelet->AddField("DIR_EMPL", T::String, 90);
    // Text here, although MOD_TELE is a number in QryActelet: this column receives the mode's
    // description from DtfModtele, not its code.
    CdsTelet->AddField("MOD_TELE", T::String, 50);
    CdsTelet->AddField("DIA_TELE", T::String, 100);
    CdsTelet->AddField("UBI_EMPL", T::String, 150);
    CdsTelet->AddField("SEC_CION", T::String, 150);
    CdsTelet->CreateDataSet();
    return true;
}

// Fills the three calculated fields of an agreement. The address and the mode are assigned only
// when their code is not null and Reabrir returns true; the day text is assigned in every case.
void TDtmNmVexla::QryActeletCalcFields(PDataSet& ds) {
    const PField& empleado = ds.FieldByName(QStringLiteral("COD_EMPL"));
    if (!empleado.IsNull() && Reabrir(*QryBiEmple, [&](PParams& p) {
            p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(ApplicationTag());
            p.ParamByName(QStringLiteral("P_COD_EMPL")).SetAsFloat(empleado.AsFloat());
        }))
        ds.FieldByName(QStringLiteral("DtfDirEmpl")).SetAsString(QryBiEmple->FieldByName(QStringLiteral("DIR_RESI")).AsString());

    const PField& modo = ds.FieldByName(QStringLiteral("MOD_TELE"));
    if (!modo.IsNull() && Reabrir(*QryGnIteMo, [&](PParams& p) {
            p.ParamByName(QStringLiteral("PCODEMPR")).SetAsSmallInt(ApplicationTag());
            p.ParamByName(QStringLiteral("PCODITEM")).SetAsInteger(modo.AsInteger());
        }, Catalogo(*QryGnIteMo)))
        ds.FieldByName(QStringLiteral("DtfModtele")).SetAsString(QryGnIteMo->FieldByName(QStringLiteral("DES_ITEM")).AsString());

    // Monday's name replaces what the text holds, the others are added to it;
    // the text is cleared before every move, so each row builds its own.
    bool alguno = false;
    // With only Tuesday and Thursday set to "S", an empty gStDias grows to "Martes," and then to
    // "Martes,Jueves,". Any value other than "S", an empty one included, skips the day.
    for (const Dia& d : kDias) {
        if (ds.FieldByName(Latin(d.campo)).AsString() != QLatin1String("S"))
            continue;
        // Compares addresses, so the loop variable must stay a reference; a copy would never be
        // the first element, and Monday would be appended like the rest.
        if (&d == &kDias[0])
            gStDias = Utf8(d.nombre);
        else
            gStDias += Utf8(d.nombre);
        alguno = true;
    }
    // The flag decides, not the text: gStDias outlives this call, so only alguno tells whether
    // this row had a day. A row without one shows "N/A".
    ds.FieldByName(QStringLiteral("DtfDiatele")).SetAsString(alguno ? gStDias : Latin(kSinDias));
}

// Needed for rows without Monday, which only append: after a row that left "Viernes,", a row with
// Tuesday alone would otherwise read "Viernes,Martes,".
void TDtmNmVexla::QryActeletBeforeScroll(PDataSet&) { gStDias.clear(); }

// Rebuilds CdsTelet from nothing on each run and throws, before any document is loaded, when no
// contract gave a row.
void TDtmNmVexla::ProcTelet() {
    PClientDataSet& b = *CdsTelet;
    b.EmptyDataSet();
    // The rows are written in the walk's order and numbered with it.
    b.SetIndexFieldNames(QString());
    // A reference to the contract dataset itself, so the reads inside the lambda follow its
    // current record.
    const PClientDataSet& contrato = *QryNmVexla;
    PClientDataSet& acuerdo = *QryActelet;
    TFrmInfoP50& info = *FrmInfoP50;
    int contador = 0;
    RecorrerContratos([&] {
        // Closed before the new values are bound, so that Open runs the query again for this
        // contract instead of keeping the previous contract's agreement.
        acuerdo.Close();
        const PParams& p = acuerdo.Params();
        // The company comes from ApplicationTag(), whereas ProcVacac takes it from the contract
        // row.
        p.ParamByName(QStringLiteral("PCODEMPR")).SetAsSmallInt(ApplicationTag());
        p.ParamByName(QStringLiteral("PCODEMPL")).SetAsFloat(contrato.FieldByName(QStringLiteral("COD_EMPL")).AsFloat());
        p.ParamByName(QStringLiteral("PNROCONT")).SetAsString(contrato.FieldByName(QStringLiteral("NRO_CONT")).AsString());
        p.ParamByName(QStringLiteral("PESTREGI")).SetAsString(QStringLiteral("A"));
        p.ParamByName(QStringLiteral("PREQCURS")).SetAsString(QStringLiteral("S"));
        p.ParamByName(QStringLiteral("PREQAURE")).SetAsString(QStringLiteral("S"));
        acuerdo.Open();
        acuerdo.First();
        // One row per contract: a further agreement of the same contract adds nothing.
        if (acuerdo.IsEmpty())
            return;
        info.MensajeDelProceso(Latin(kInsertando));
        // Raised only after the empty check, so contracts without an agreement leave no gap: if
        // the first and third of three qualify, they get 1 and 2.
        ++contador;
        // The section is the name of level 2 of the contract's tree. It is looked up before
        // Append, so an exception in the lookup leaves no half-filled row behind.
        const QString seccion = NombreNivelArbol(contrato.FieldByName(QStringLiteral("COD_ARBO")).AsInteger(), 2,
                                                 contrato.FieldByName(QStringLiteral("COD_NIV2")).AsInteger(),
                                                 contrato.FieldByName(QStringLiteral("IDE_ARBO")).AsString());
        b.Append();
        b.FieldByName(QStringLiteral("CON_EMPL")).SetAsInteger(contador);
        b.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(contrato.FieldByName(QStringLiteral("COD_EMPL")).AsFloat());
        b.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(contrato.FieldByName(QStringLiteral("NRO_CONT")).AsString());
        b.FieldByName(QStringLiteral("NOM_EMPL")).SetAsString(contrato.FieldByName(QStringLiteral("DtfNmbEmpl")).AsString());
        b.FieldByName(QStringLiteral("APE_EMPL")).SetAsString(contrato.FieldByName(QStringLiteral("DtfApeEmpl")).AsString());
        // These three come from the agreement's calculated fields, so QryActelet must still be
        // open on its first row here.
        b.FieldByName(QStringLiteral("DIR_EMPL")).SetAsString(acuerdo.FieldByName(QStringLiteral("DtfDirEmpl")).AsString());
        b.FieldByName(QStringLiteral("MOD_TELE")).SetAsString(acuerdo.FieldByName(QStringLiteral("DtfModtele")).AsString());
        b.FieldByName(QStringLiteral("DIA_TELE")).SetAsString(acuerdo.FieldByName(QStringLiteral("DtfDiatele")).AsString());
        b.FieldByName(QStringLiteral("UBI_EMPL")).SetAsString(contrato.FieldByName(QStringLiteral("DtfNmbNive")).AsString());
        b.FieldByName(QStringLiteral("SEC_CION")).SetAsString(seccion);
        b.Post();
    });
    // Set once all rows are in, so the document reads them by their number.
    b.SetIndexFieldNames(QStringLiteral("CON_EMPL"));

    if (b.IsEmpty())
        throw rtl::Exception(Utf8(kSinEmpleados));
    // The document code is read from the form only now, after the walk; a text that cannot be
    // converted fails with CdsTelet already filled.
    CargaPlaDocu(rtl::StrToInt(FrmNmVexla->EdtCodDocu->text()), b);
}
