// The write-back command: "&Actualizar" stores the resolution number and date
// in the source rows that the last run's resolution stands for, so that those
// requests count as resolved and a later run no longer lists them.
#include <QPushButton>
#include <QComboBox>

#include "DNmVexla.h"
#include "UNmVexla.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

namespace {

// Copies the last run's resolution number and date into the table that the chosen report option
// works on. The click handler first refuses a number below 1, then uses the combo index to pick
// the run's row buffer, the target table and its key columns. The user confirms a row count before
// anything is written, and each covered row then becomes one UpdateReso call on the shared data
// module. The success message and the disabling of the button come last, so a refusal, a failure
// or an option without write-back never reaches them.
const char* const kNumeroInvalido = "Debe Ingresar un Número de Resolución Valido!!";
const char* const kActualizado = "Se Actualizó Correctamente";
const char* const kPregunta = "Se actualizara(n) %1 registro(s) de %2.";
const char* const kContinuar = "¿Desea Continuar?";

// The four closing articles of a compensatory-time resolution stand for no request.
const int kArticulosCierre = 4;

// Needed for the accented literals: "Número" read as Latin-1 would show two characters in place of
// the ú.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

using Valores = QList<TDtmNmVexla::ValorColumna>;

TDtmNmVexla::ValorColumna Columna(const char* nombre, const rtl::Variant& valor) {
    return {QString::fromLatin1(nombre), valor};
}

// A key value of the buffer's row, in the kind its column has.
TDtmNmVexla::ValorColumna Llave(const PDataSet& fila, const char* nombre) {
    // The value takes the column's own kind, so a Float code stays a double and is compared as a
    // number. Kinds other than the three listed go as text.
    const PField& f = fila.FieldByName(QString::fromLatin1(nombre));
    switch (f.DataType()) {
    case PFieldType::Float:
        return Columna(nombre, f.AsFloat());
    case PFieldType::SmallInt:
    case PFieldType::Integer:
        return Columna(nombre, f.AsInteger());
    default:
        return Columna(nombre, f.AsString());
    }
}

} // namespace

void TFrmNmVexla::ConectarActualizacion() {
    connect(BitBtnActualiza, &QPushButton::clicked, this,
            ui::GuardedSlot([this] { BitBtnActualizaClick(BitBtnActualiza); }));
}

bool TFrmNmVexla::ConfirmarActualizacion(const QString& pStTipo, int pInCantidad) {
    // The count fills %1 and the kind %2: 3 and "Vacaciones" give "Se actualizara(n) 3 registro(s)
    // de Vacaciones.", with the question on the next line.
    return ui::Dialogs().MessageDlg(Utf8(kPregunta).arg(pInCantidad).arg(pStTipo) + QLatin1Char('\r') +
                                        Utf8(kContinuar),
                                    ui::DlgType::Confirmation);
}

void TFrmNmVexla::BitBtnActualizaClick(QObject*) {
    TDtmNmVexla& e = *DtmNmVexla;
    // The number comes from the engine's run field, not from the edit.
    if (e.gInNroReso < 1)
        throw rtl::Exception(Utf8(kNumeroInvalido));

    // The order matters: the vacation branch takes the date from here as element 1.
    const Valores resolucion{Columna("NRO_RESO", QString::number(e.gInNroReso)),
                             Columna("FEC_RESO", rtl::VarFromDateTime(e.gDtFecProc))};
    const rtl::Variant empresa = ApplicationTag();
    const int opcion = CmbOpcRepo->currentIndex();

    if (opcion == 1 || opcion == 2) {
        PClientDataSet& b = *e.CdsCompe;
        // With 10 rows in the buffer, 6 stand for employees: articles 1 to 6 are written and 7 to
        // 10 are passed over by the test in the loop.
        const int empleados = b.RecordCount() - kArticulosCierre;
        if (!ConfirmarActualizacion(QStringLiteral("Compensatorios"), empleados))
            return;
        Valores valores = resolucion;
        // A copy, because only this branch also sets the state column to A.
        valores.append(Columna("EST_PRVA", QStringLiteral("A")));
        for (b.First(); !b.Eof(); b.Next())
            if (b.FieldByName(QStringLiteral("NRO_ARTI")).AsInteger() <= empleados)
                e.UpdateReso(QStringLiteral("NM_APLDE"), valores,
                             {Columna("COD_EMPR", empresa), Llave(b, "COD_EMPL"), Llave(b, "NRO_CONT"),
                              Llave(b, "SEC_EMPL"), Llave(b, "SEC_APLA")},
                             QStringLiteral("NRO_RESO"));
    } else if (opcion == 4) {
        PClientDataSet& b = *e.CdsVacac;
        if (!ConfirmarActualizacion(QStringLiteral("Vacaciones"), b.RecordCount()))
            return;
        // In this table the number column is NUM_RESO, so the pair is rebuilt with the same date.
        const Valores valores{Columna("NUM_RESO", QString::number(e.gInNroReso)), resolucion[1]};
        for (b.First(); !b.Eof(); b.Next())
            e.UpdateReso(QStringLiteral("NM_VACAC"), valores,
                         {Columna("COD_EMPR", empresa), Llave(b, "COD_EMPL"), Llave(b, "NRO_CONT"),
                          Llave(b, "SEC_EMPL")},
                         QStringLiteral("NUM_RESO"));
    } else if (opcion >= 5 && opcion <= 9) {
        // The resolution is of one change: the row the run left current.
        PClientDataSet& b = *e.CdsAplva;
        if (!ConfirmarActualizacion(QStringLiteral("Aplazamiento Vacaciones"), 1))
            return;
        // No loop and no cursor movement here. The state A stands among the keys, so it narrows
        // the rows instead of being written.
        e.UpdateReso(QStringLiteral("NM_APLVA"), resolucion,
                     {Columna("COD_EMPR", empresa), Llave(b, "COD_EMPL"), Llave(b, "NRO_CONT"),
                      Llave(b, "SEC_EMPL"), Columna("EST_PRVA", QStringLiteral("A"))},
                     QStringLiteral("NRO_RESO"));
    } else if (opcion == 11) {
        PClientDataSet& b = *e.CdsCompDesc;
        // All rows count here; this buffer has no closing articles to deduct.
        if (!ConfirmarActualizacion(QStringLiteral("Compensatorios"), b.RecordCount()))
            return;
        // Each authorisation carries its own company.
        for (b.First(); !b.Eof(); b.Next())
            e.UpdateReso(QStringLiteral("NM_APLDE"), resolucion,
                         {Llave(b, "COD_EMPR"), Llave(b, "COD_EMPL"), Llave(b, "NRO_CONT"),
                          Llave(b, "SEC_EMPL"), Llave(b, "SEC_APLA")},
                         QStringLiteral("NRO_RESO"));
    } else {
        // Leaves before the message, so gUpdated and the button stay as they were.
        return;
    }

    // Reached only when every UpdateReso call has returned; a failure within a loop skips all
    // three steps.
    gUpdated = true;
    ui::Dialogs().ShowMessage(Utf8(kActualizado));
    BitBtnActualiza->setEnabled(false);
}
