// bench_report [rows] [runs]
//
// A table report of `rows` overtime lines (1,000 by default, about forty legal
// pages) prepared and written to PDF by the report engine, median of `runs`,
// against two references, each timed the same way as the engine:
// - the same table as one HTML table laid out and printed by QTextDocument,
//   both in this process, without start-up;
// - when soffice is on the PATH, the same content written as one RTF file and
//   converted by LibreOffice, against this program's own child (`--hijo rows
//   out.pdf`: fills the table, prepares and writes the PDF), both as whole
//   processes with their start-up, in pairs, after one untimed soffice start.
// The split between preparing and writing is measured inside each run. Peak
// memory is the process's maximum resident set (getrusage).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include "../support/benchsupport.h"
#include "data/PClientDataSet.h"
#include "report/report.h"
#include "os/heap.h"

namespace {

// Widths are in millimetres, the unit of the paper size and margins in TableTemplate.
struct Column {
    const char* field;
    const char* caption;
    double width;
};
// The widths add up to 188.9, the 215.9 mm of paper less two margins of 13.5. A changed width has
// to be made up in another column or the table no longer fits the frame. The report, the HTML and
// the RTF all take their columns from here.
const Column kColumns[] = {
    {"COD_EMPL", "IDENTIFICACIÓN", 22}, {"APE_EMPL", "APELLIDOS", 26}, {"NOM_EMPL", "NOMBRES", 24},
    {"NOM_TNOM", "TIPO VINCULACIÓN", 24}, {"NOM_NIVE", "DEPENDENCIA", 32}, {"NOM_CONC", "CONCEPTO", 26},
    {"CAN_ACUM", "HORAS", 14}, {"VAL_ACUM", "VALOR", 20.9},
};

QString Dependency(int i)
{
    // The first name is far too long for one line of the 32 mm column at 8 points, so every fourth
    // row has to wrap and the stretching of rows is measured too.
    static const char* const names[] = {"SUBDIRECCIÓN DE GESTIÓN HUMANA Y DESARROLLO ORGANIZACIONAL",
                                        "OFICINA ASESORA JURÍDICA", "DIRECCIÓN ADMINISTRATIVA Y FINANCIERA",
                                        "GRUPO DE TESORERÍA Y PAGOS"};
    return QString::fromUtf8(names[i % 4]);
}

void Fill(PClientDataSet& ds, int rows)
{
    // The code, the hours and the value are numbers and the rest text. The fields have to be
    // defined before CreateDataSet builds the table from them.
    for (const Column& c : kColumns)
        ds.AddField(c.field, c.field == QLatin1String("CAN_ACUM") || c.field == QLatin1String("VAL_ACUM") ||
                                     c.field == QLatin1String("COD_EMPL")
                                 ? PFieldType::Float
                                 : PFieldType::String,
                    80);
    ds.CreateDataSet();
    // Values depend only on i, so the parent and its child fill identical tables for the same row
    // count.
    for (int i = 1; i <= rows; ++i) {
        ds.Append();
        ds.FieldByName("COD_EMPL").SetAsFloat(79000000 + i * 7);
        ds.FieldByName("APE_EMPL").SetAsString(QStringLiteral("RODRÍGUEZ PEÑA %1").arg(i));
        ds.FieldByName("NOM_EMPL").SetAsString(QStringLiteral("MARÍA JOSÉ"));
        ds.FieldByName("NOM_TNOM").SetAsString(i % 3 ? QStringLiteral("CARRERA ADMINISTRATIVA") : QStringLiteral("PROVISIONAL"));
        ds.FieldByName("NOM_NIVE").SetAsString(Dependency(i));
        ds.FieldByName("NOM_CONC").SetAsString(i % 2 ? QStringLiteral("HORA EXTRA DIURNA") : QStringLiteral("RECARGO NOCTURNO FESTIVO"));
        // Hours cycle from 0.5 to 16.5: i = 16 gives 16.5 and i = 17 gives 0.5 again.
        ds.FieldByName("CAN_ACUM").SetAsFloat(i % 17 + 0.5);
        // Values cycle every 40 rows: i = 40 gives 15,432.25, i = 1 gives 30,864.50 and i = 39
        // gives 617,290.00.
        ds.FieldByName("VAL_ACUM").SetAsFloat(15432.25 * (i % 40 + 1));
        ds.Post();
    }
    // Appending leaves the cursor on the last row, so it is put back at the start for whoever
    // reads next.
    ds.First();
}

report::Template TableTemplate()
{
    using namespace report;
    Template t;
    t.name = "frxRptHorEx";
    t.title = "Horas extras";
    // Legal paper, 8.5 by 14 inches, in millimetres.
    t.page.paperWidth = 215.9;
    t.page.paperHeight = 355.6;
    t.page.marginLeft = t.page.marginRight = 13.5;
    t.page.marginTop = 20;
    t.page.marginBottom = 25;
    t.page.frame.enabled = true;

    Band& header = t.AddBand(BandKind::PageHeader, "PageHeader1");
    header.height = 8;
    ReportObject& page = header.AddObject(ObjectKind::Memo, "MemoHoja");
    page.width = 188.9;
    page.height = 6;
    page.hAlign = HAlign::Right;
    // The total is known only once all the rows have been laid out, so this memo makes the engine
    // settle the page count before the text is final.
    page.text = "Hoja No. [Page#] de [TotalPages#]";

    Band& data = t.AddBand(BandKind::MasterData, "DetailData1");
    // The name must equal the one Configure registers, since that is how the band finds its rows.
    data.dataSet = "frxDBDtsCdsHorEx";
    data.height = 5;
    // The band and its cells both stretch: a wrapped text makes its cell taller than 5 mm and the
    // band has to grow with it.
    data.stretch = true;
    data.header = std::make_unique<Band>();
    data.header->kind = BandKind::Header;
    data.header->name = "Header1";
    data.header->height = 9;
    // The captions appear again at the top of every page the table runs on to.
    data.header->reprintOnNewPage = true;
    double x = 0;
    // Caption and cell are made in the same pass with the same left and width, which keeps them
    // aligned. x runs 0, 22, 48, 72 and so on.
    for (const Column& c : kColumns) {
        ReportObject& cap = data.header->AddObject(ObjectKind::Memo, QStringLiteral("Cap%1").arg(c.field));
        cap.left = x;
        cap.width = c.width;
        cap.height = 9;
        cap.text = QString::fromUtf8(c.caption);
        cap.font.size = 8;
        cap.font.bold = true;
        cap.hAlign = HAlign::Center;
        cap.borders.SetAll(true);
        ReportObject& cell = data.AddObject(ObjectKind::Memo, QStringLiteral("Memo%1").arg(c.field));
        cell.left = x;
        cell.width = c.width;
        cell.height = 5;
        cell.stretch = true;
        cell.text = QStringLiteral("[%1]").arg(c.field);
        cell.font.size = 8;
        cell.borders.SetAll(true);
        if (c.field == QLatin1String("VAL_ACUM")) {
            cell.displayFormat = "#,##0.00";
            cell.hAlign = HAlign::Right;
        }
        x += c.width;
    }
    return t;
}

// The same rows as one HTML table, for QTextDocument.
QString TableHtml(PClientDataSet& ds)
{
    // Leaves the cursor past the last row. That does no harm to a later reader that starts with
    // First, as TableRtf does.
    QString html = "<table border=1 cellspacing=0 cellpadding=2 width=100%><tr>";
    for (const Column& c : kColumns)
        html += QStringLiteral("<th>%1</th>").arg(QString::fromUtf8(c.caption));
    html += "</tr>";
    for (ds.First(); !ds.Eof(); ds.Next()) {
        html += "<tr>";
        // Cell text is escaped so that a markup character in the data cannot alter the table.
        for (const Column& c : kColumns)
            html += QStringLiteral("<td>%1</td>").arg(ds.FieldByName(c.field).AsString().toHtmlEscaped());
        html += "</tr>";
    }
    return html + "</table>";
}

// The same rows as one RTF table, for LibreOffice.
QByteArray TableRtf(PClientDataSet& ds)
{
    auto esc = [](const QString& s) {
        QByteArray out;
        for (QChar ch : s) {
            const ushort u = ch.unicode();
            if (u == '\\' || u == '{' || u == '}')
                out += '\\' + QByteArray(1, char(u));
            else if (u < 0x80)
                out += char(u);
            else
                out += "\\u" + QByteArray::number(short(u)) + "?";
        }
        return out;
    };
    // The row definition with borders and cell edges is built once and repeated before each row.
    QByteArray row = "\\trowd\\trgaph40";
    double x = 0;
    for (const Column& c : kColumns) {
        x += c.width;
        // \cellx takes the right edge of the cell from the margin, not its width, hence the
        // running sum. A millimetre is about 56.7 twips: the first edge is 22 * 56.7 = 1247, the
        // last 188.9 * 56.7 = 10710, which equals the paper's 12240 less two margins of 765.
        row += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + QByteArray::number(int(x * 56.7));
    }
    // Paper and margins repeat those of TableTemplate in twips, for instance 20 mm as 1134. \fs16
    // counts half points, so the text is 8 points as in the report.
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw12240\\paperh20160\\margl765\\margr765"
                     "\\margt1134\\margb1417\\f0\\fs16 ";
    rtf += row;
    for (const Column& c : kColumns)
        rtf += "\\pard\\intbl\\b " + esc(QString::fromUtf8(c.caption)) + "\\b0\\cell ";
    rtf += "\\row ";
    for (ds.First(); !ds.Eof(); ds.Next()) {
        rtf += row;
        for (const Column& c : kColumns)
            rtf += "\\pard\\intbl " + esc(ds.FieldByName(c.field).AsString()) + "\\cell ";
        rtf += "\\row ";
    }
    return rtf + "\\pard}";
}

// Times whatever f does, including any bookkeeping inside it. The callers pass at least one run,
// so there is always a value to take the median of.
template <class F>
double MedianMs(int runs, F&& f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return znbench::Mediana(ms);
}

// The engine's report over `ds`, ready to prepare.
void Configure(report::Report& rpt, PClientDataSet& ds)
{
    // PrepareReport takes no data set and reads through the address registered here, so ds must
    // outlive its use by rpt.
    rpt.SetTemplate(TableTemplate());
    rpt.RegisterDataSet("frxDBDtsCdsHorEx", &ds);
    rpt.pdfOptions.subject = "Resolución Horas Extra y Compensatorios";
}

// The child: one whole run, prepared and written; its split on standard output.
int Child(int rows, const QString& pdf)
{
    // Filling the table is outside the split printed below but inside the whole-process time that
    // the parent takes.
    PClientDataSet ds("CdsHorEx");
    Fill(ds, rows);
    report::Report rpt;
    Configure(rpt, ds);
    QElapsedTimer t;
    t.start();
    rpt.PrepareReport();
    const double prepare = t.nsecsElapsed() / 1e6;
    rpt.ExportPdf(pdf);
    // The parent splits this output at the space and reads the preparing time first, then the
    // writing time. Anything else printed on standard output would upset that reading.
    std::printf("%.3f %.3f\n", prepare, t.nsecsElapsed() / 1e6 - prepare);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    os::KeepLargeBlocks();  // as the host does
    znbench::UsarEntornoSinPantalla(ZN_SOURCE_DIR);
    QApplication app(argc, argv);
    // The child call is recognised before the arguments are read as numbers, since --hijo would
    // otherwise be taken as a row count.
    if (argc > 3 && qstrcmp(argv[1], znbench::kHijo) == 0)
        return Child(std::max(1, atoi(argv[2])), QString::fromLocal8Bit(argv[3]));
    // atoi gives 0 for text that is not a number, and the lower bound turns that into 1.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir tmp;

    PClientDataSet ds("CdsHorEx");
    Fill(ds, rows);
    // Read after the table is filled, so the starting figure already contains the data.
    const long rssStart = znbench::PeakRssKb();

    report::Report rpt;
    Configure(rpt, ds);
    const QString pdf = tmp.filePath("engine.pdf");
    std::vector<double> prepares, exports;
    // The same report object is prepared again in every run and the file is overwritten. p is the
    // time up to the end of preparing, and the rest of the elapsed time is the writing.
    const double engineMs = MedianMs(runs, [&] {
        QElapsedTimer t;
        t.start();
        rpt.PrepareReport();
        const double p = t.nsecsElapsed() / 1e6;
        rpt.ExportPdf(pdf);
        prepares.push_back(p);
        exports.push_back(t.nsecsElapsed() / 1e6 - p);
    });
    // Must be read before QTextDocument runs: a maximum resident set never falls, so a later
    // reading could include the reference's memory.
    const long rssEngine = znbench::PeakRssKb();

    // The HTML is built once outside the clock; parsing it, laying it out and printing it are
    // timed.
    const QString html = TableHtml(ds);
    const QString refPdf = tmp.filePath("qtextdocument.pdf");
    const double refMs = MedianMs(runs, [&] {
        // A new document in each run, so that no layout is reused from the run before.
        QTextDocument doc;
        doc.setHtml(html);
        QPdfWriter writer(refPdf);
        // The same paper and margins as the report, which leaves both tables the same area per
        // page.
        writer.setPageLayout(report::PageLayoutOf(QSizeF(215.9, 355.6)));
        writer.setPageMargins(QMarginsF(13.5, 20, 13.5, 25), QPageLayout::Millimeter);
        doc.print(&writer);
    });

    std::printf("rows %d, pages %d, PDF %lld bytes (median of %d)\n", rows, rpt.Prepared().Count(),
                QFile(pdf).size(), runs);
    std::printf("in this process, without start-up:\n");
    std::printf("  engine:        %9.1f ms  (inside the run: prepare %.1f ms, PDF %.1f ms)\n", engineMs,
                znbench::Mediana(prepares), znbench::Mediana(exports));
    std::printf("  QTextDocument: %9.1f ms  (same table as HTML, printed by Qt)\n", refMs);
    std::printf("  ratio engine / QTextDocument: %.2f\n", engineMs / refMs);
    std::printf("peak RSS: %.1f MiB (%.1f MiB before the engine ran, %.1f MiB after it)\n", znbench::PeakRssKb() / 1024.0,
                rssStart / 1024.0, rssEngine / 1024.0);

    znbench::Soffice lo(tmp.path());
    // Without soffice the figures printed so far stand and the program ends normally.
    if (!lo.Disponible()) {
        std::printf("soffice not on PATH: LibreOffice ratio not measured\n");
        return 0;
    }
    const QString rtf = tmp.filePath("tabla.rtf");
    // If the file cannot be written, soffice is not started at all.
    if (!znbench::Escribir(rtf, TableRtf(ds)) || !lo.Preparar(rtf)) {
        std::printf("soffice failed to convert the RTF file\n");
        return 1;
    }
    // With the program name these make four arguments, which satisfies the argc > 3 test for the
    // child. It writes to a PDF of its own.
    const QStringList child{QString::fromLatin1(znbench::kHijo), QString::number(rows), tmp.filePath("child.pdf")};
    std::vector<double> own, libre, ownPrepare, ownExport;
    // Engine and LibreOffice take turns within each run, so a slow spell of the machine tends to
    // affect both sides.
    for (int i = 0; i < runs; ++i) {
        QByteArray out;
        const double ms = znbench::ProcesoMs(znbench::EstePrograma(), child, &out);
        const double l = lo.ConvertirMs({rtf});
        const QList<QByteArray> split = out.trimmed().split(' ');
        // A negative time marks a failed process, and fewer than two numbers means the child did
        // not report its split. One failed run ends the whole measurement.
        if (ms < 0 || l < 0 || split.size() < 2) {
            std::printf("a whole-process run failed\n");
            return 1;
        }
        own.push_back(ms);
        libre.push_back(l);
        ownPrepare.push_back(split[0].toDouble());
        ownExport.push_back(split[1].toDouble());
    }
    std::printf("as whole processes, start-up included (median of %d paired runs):\n", runs);
    std::printf("  engine:        %9.1f ms  (inside the run: prepare %.1f ms, PDF %.1f ms)\n", znbench::Mediana(own),
                znbench::Mediana(ownPrepare), znbench::Mediana(ownExport));
    std::printf("  LibreOffice:   %9.1f ms  (same table as one RTF file, soffice --headless --convert-to pdf)\n",
                znbench::Mediana(libre));
    // A ratio of the two medians, not the median of the ratios of each pair.
    std::printf("  ratio engine / LibreOffice: %.3f\n", znbench::Mediana(own) / znbench::Mediana(libre));
    return 0;
}
