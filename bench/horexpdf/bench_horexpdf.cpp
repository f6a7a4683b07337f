// bench_horexpdf [rows] [runs] [keep.pdf]
//
// One overtime resolution of `rows` buffer rows (1,000 by default, about forty
// legal pages) prepared by frxRptHorEx and written to PDF through the report
// set, with the institution's frame pictures on every page; best of `runs`.
// When soffice is on the PATH, the same texts and table written as one RTF file
// are converted to PDF by LibreOffice (without the frame pictures, which RTF has
// no simple way to put behind every page), and the ratio is printed. Peak
// memory is the process's maximum resident set. A third argument keeps a copy of
// the PDF there, to look at.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "../support/benchsupport.h"
#include "DNmVexla.h"
#include "DReporte.h"
#include "demodb/demodb.h"
#include "os/paths.h"

namespace {

const char* const kNiveles[] = {
    "SUBDIRECCIÓN DE GESTIÓN HUMANA Y DESARROLLO ORGANIZACIONAL - GRUPO DE NÓMINA",
    "OFICINA ASESORA JURÍDICA",
    "DIRECCIÓN ADMINISTRATIVA Y FINANCIERA - GRUPO DE TESORERÍA Y PAGOS",
    "SECRETARÍA GENERAL",
};

QString Parrafos(const char* palabra, int cuantos) {
    QString texto;
    for (int i = 1; i <= cuantos; ++i)
        texto += QStringLiteral("%1 %2: que el funcionario laboró tiempo suplementario autorizado por el jefe "
                                "inmediato, en los días y horas que constan en los registros de la dependencia.\n")
                     .arg(QString::fromUtf8(palabra))
                     .arg(i);
    return texto;
}

QByteArray RtfEscape(const QString& text) {
    QByteArray out;
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        if (u == '\n')
            out += "\\par ";
        else if (u == '\\' || u == '{' || u == '}')
            out += '\\' + QByteArray(1, char(u));
        else if (u < 0x80)
            out += char(u);
        else
            out += "\\u" + QByteArray::number(short(u)) + '?';
    }
    return out;
}

QString Rtf(const QString& text) {
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ") +
           QString::fromLatin1(RtfEscape(text)) + QLatin1Char('}');
}

struct Textos {
    QString encabezado = QStringLiteral("RESOLUCIÓN No. 1234 DE 2026 (continuación)");
    QString cuerpo = Parrafos("Considerando", 8);
    QString cuerpo2 = Parrafos("Artículo", 3);
    QString pie = QStringLiteral("COMUNÍQUESE Y CÚMPLASE\nSUBDIRECTOR(A) ADMINISTRATIVO(A)");
};

void Llenar(TDtmNmVexla& e, const Textos& t, int filas) {
    PDataSet& d = *e.CdsDocPlan;
    d.Insert();
    d.FieldByName("COD_DOCU").SetAsInteger(1);
    d.FieldByName("ENC_DOCU").SetAsString(Rtf(t.encabezado));
    d.FieldByName("TEX_DOCU").SetAsString(Rtf(t.cuerpo));
    d.FieldByName("TEX_DOC2").SetAsString(Rtf(t.cuerpo2));
    d.FieldByName("PIE_DOCU").SetAsString(Rtf(t.pie));
    d.Post();

    PDataSet& b = *e.CdsHorEx;
    for (int i = 1; i <= filas; ++i) {
        b.Insert();
        b.FieldByName("COD_EMPL").SetAsFloat(79000000 + i * 7);
        b.FieldByName("NRO_CONT").SetAsString(QStringLiteral("C%1").arg(i));
        b.FieldByName("NOM_EMPL").SetAsString(QStringLiteral("MARÍA JOSÉ"));
        b.FieldByName("APE_EMPL").SetAsString(QStringLiteral("RODRÍGUEZ PEÑA %1").arg(i));
        b.FieldByName("COD_TNOM").SetAsInteger(1);
        b.FieldByName("NOM_TNOM").SetAsString(i % 3 ? QStringLiteral("EMPLEADOS PUBLICOS (NOMINA MENSUAL)")
                                                    : QStringLiteral("TRABAJADORES OFICIALES"));
        b.FieldByName("RMT_NIVE").SetAsInteger(i % 4);
        b.FieldByName("NOM_NIVE").SetAsString(QString::fromUtf8(kNiveles[i % 4]));
        b.FieldByName("COD_CONC").SetAsInteger(101 + i % 3);
        b.FieldByName("NOM_CONC").SetAsString(i % 2 ? QStringLiteral("HORA EXTRA DIURNA")
                                                    : QStringLiteral("RECARGO NOCTURNO FESTIVO"));
        b.FieldByName("CAN_ACUM").SetAsFloat(i % 17 + 0.5);
        b.FieldByName("VAL_ACUM").SetAsFloat(15432.25 * (i % 40 + 1));
        b.Post();
    }
}

// The same document for LibreOffice: header, body, the table in buffer order
// with the same columns, second body and footer, on legal paper.
QByteArray DocumentoRtf(PDataSet& b, const Textos& t) {
    static const struct {
        const char* campo;
        const char* titulo;
        double ancho;
    } columnas[] = {
        {"COD_EMPL", "IDENTIFICACIÓN", 22}, {"APE_EMPL", "APELLIDOS", 28},   {"NOM_EMPL", "NOMBRES", 24},
        {"NOM_TNOM", "TIPO VINCULACIÓN", 26}, {"NOM_NIVE", "DEPENDENCIA", 32}, {"NOM_CONC", "CONCEPTO", 27},
        {"CAN_ACUM", "HORAS", 11},          {"VAL_ACUM", "VALOR", 18.9},
    };
    QByteArray fila = "\\trowd\\trgaph30\\trhdr";
    double x = 0;
    for (const auto& c : columnas) {
        x += c.ancho;
        fila += "\\clbrdrb\\brdrs\\cellx" + QByteArray::number(int(x * 56.7));
    }
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw12240\\paperh20160\\margl765\\margr765"
                     "\\margt1134\\margb1417{\\header\\pard\\fs16 " +
                     RtfEscape(t.encabezado) + "\\par}\\f0\\fs20 " + RtfEscape(t.cuerpo) + "\\par\\fs14 ";
    rtf += fila;
    for (const auto& c : columnas)
        rtf += "\\pard\\intbl\\qc\\b " + RtfEscape(QString::fromUtf8(c.titulo)) + "\\b0\\cell ";
    rtf += "\\row ";
    const QByteArray cuerpoFila = QByteArray(fila).replace("\\trhdr", "");
    for (b.First(); !b.Eof(); b.Next()) {
        rtf += cuerpoFila;
        for (const auto& c : columnas)
            rtf += "\\pard\\intbl " + RtfEscape(b.FieldByName(c.campo).AsString()) + "\\cell ";
        rtf += "\\row ";
    }
    return rtf + "\\pard\\fs20 " + RtfEscape(t.cuerpo2) + "\\par " + RtfEscape(t.pie) + "\\par}";
}

} // namespace

int main(int argc, char** argv) {
    znbench::UsarEntornoSinPantalla(ZN_SOURCE_DIR);
    QApplication app(argc, argv);
    const int filas = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int corridas = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    QTemporaryDir tmp;
    os::SetRoot(tmp.filePath("zorvan"));
    zdemo::InstallDemoRoot(tmp.filePath("zorvan"));
    DtmNmVexla = new TDtmNmVexla();
    DtmReporte = new TDtmReporte();
    gBoVesk = true;
    DtmReporte->AsignarImpMarco(QStringLiteral("S"));
    const Textos textos;
    Llenar(*DtmNmVexla, textos, filas);
    const long memoriaAntes = znbench::PeakRssKb();

    TfrxReport* rpt = DtmReporte->frxRptHorEx;
    const QString pdf = tmp.filePath("horex.pdf");
    double mejor = 1e300, preparar = 0;
    for (int i = 0; i < corridas; ++i) {
        DtmReporte->ReiniciarPaginas();
        QElapsedTimer reloj;
        reloj.start();
        DtmReporte->ExportarPdf(rpt, pdf);
        const double ms = reloj.nsecsElapsed() / 1e6;
        if (ms < mejor) {
            mejor = ms;
            // The preparation alone, for the split.
            QElapsedTimer solo;
            solo.start();
            DtmReporte->ReiniciarPaginas();
            rpt->PrepareReport();
            preparar = solo.nsecsElapsed() / 1e6;
        }
    }
    const long memoriaDespues = znbench::PeakRssKb();
    if (argc > 3) {
        QFile::remove(QString::fromLocal8Bit(argv[3]));
        QFile::copy(pdf, QString::fromLocal8Bit(argv[3]));
    }
    std::printf("rows %d, pages %d, frame pictures %d, PDF %lld bytes (best of %d)\n", filas,
                rpt->Prepared().Count(), DtmReporte->gInPages, QFile(pdf).size(), corridas);
    std::printf("report set:   %9.1f ms  (prepare %.1f ms, PDF %.1f ms)  target < 1000 ms: %s\n", mejor, preparar,
                mejor - preparar, mejor < 1000 ? "met" : "MISSED");
    std::printf("peak RSS:     %9.1f MiB (%.1f MiB before the report ran)\n", memoriaDespues / 1024.0,
                memoriaAntes / 1024.0);

    const double lo = znbench::SofficeMs(DocumentoRtf(*DtmNmVexla->CdsHorEx, textos), tmp.path(), corridas);
    if (lo == znbench::kSofficeAusente) {
        std::printf("soffice not on PATH: LibreOffice not measured\n");
        return 0;
    }
    if (lo == znbench::kSofficeFallo) {
        std::printf("soffice failed to convert the RTF file\n");
        return 1;
    }
    const double ratio = lo / mejor;
    std::printf("LibreOffice:  %9.1f ms  (same content as one RTF file, soffice --convert-to pdf)\n", lo);
    std::printf("ratio LibreOffice / report set: %.1f  target >= 10: %s\n", ratio, ratio >= 10 ? "met" : "MISSED");
    delete DtmReporte;
    delete DtmNmVexla;
    return 0;
}
