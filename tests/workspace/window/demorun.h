#pragma once
// What the runs on the demo database share: the screen filled as a new user
// fills it, and the pages the generated resolution prepares. With
// ZN_LAYOUT_SHOTS set to a folder, each resolution is also written there as a PDF.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "DReporte.h"
#include "UNmVexla.h"
#include "parareport/Upararep.h"
#include "report/PdfExport.h"
#include "report/Report.h"
#include "rtl/sysutils.h"
#include "ui/scripteddialogs.h"

namespace zntest {

// December 2026, paid on the 31st, made on the 20th, issued by the demo's
// deputy director (a woman, registered as signer) with the demo's drafter,
// reviewer and approver.
inline void FechasYFirmantesDemo(TFrmNmVexla& w)
{
    auto fecha = [](int d) { return rtl::DateToStr(rtl::EncodeDate(2026, 12, d)); };
    w.EdtFecInic->setText(fecha(1));
    w.EdtFecFina->setText(fecha(31));
    w.EdtFecPago->setText(fecha(31));
    w.EdtFecProc->setText(fecha(20));
    w.EdtExpReso->setText(QString::fromUtf8("LA SUBDIRECTORA DE GESTIÓN HUMANA"));
    w.EdtIdentSubDire->setText("79100002");
    w.EdtIdentSubDireExit(w.EdtIdentSubDire);
    for (QLineEdit* e : {w.EdtIdentProye, w.EdtIdentRevi, w.EdtIdentVbno}) {
        e->setText("79100003");
        w.IdentChange(e);
    }
}

// "Procesar" with no error shown, then the pages of the report the run chose.
inline const report::PreparedPages& GenerarYPreparar(TFrmNmVexla& w, const ui::ScriptedDialogs& dialogs, int opcion)
{
    w.BitBtnGenerar->click();
    EXPECT_TRUE(dialogs.errors().isEmpty()) << qPrintable(dialogs.errors().join('\n'));
    auto* rpt = qobject_cast<TfrxReport*>(w.gFrRepo);
    EXPECT_NE(rpt, nullptr);
    static const report::PreparedPages vacias;
    if (!rpt)
        return vacias;
    DtmReporte->VincularDatos(*rpt);
    rpt->PrepareReport();
    const QString carpeta = qEnvironmentVariable("ZN_LAYOUT_SHOTS");
    if (!carpeta.isEmpty())
        report::ExportPdf(rpt->Prepared(), QDir(carpeta).filePath(QStringLiteral("opcion%1.pdf").arg(opcion)));
    return rpt->Prepared();
}

} // namespace zntest
