/*
 * Builds one overtime resolution twice from the same data: as rows in the engine's datasets and as
 * a single RTF file. Textos supplies the texts, Llenar posts them with the employee rows, and
 * DocumentoRtf walks the filled overtime buffer, so with an empty buffer its table has only the
 * heading row. Row values derive from the row index alone, so two processes given the same count
 * build the same content. PrepararResolucion does the whole set-up through the globals DtmNmVexla
 * and DtmReporte, which it overwrites and does not free.
 */
#pragma once
// The overtime resolution the PDF benchmarks write: its texts, its buffer rows,
// and the same content as RTF for LibreOffice.
#include <QByteArray>
#include <QString>

#include "DNmVexla.h"
#include "DReporte.h"
#include "demodb/demodb.h"
#include "os/paths.h"

namespace znbench {

// UTF-8 text, to be read with QString::fromUtf8. AgregarFila indexes it with i % 4, so the number
// of entries and that modulus must change together.
inline const char* const kNiveles[] = {
    "SUBDIRECCIÓN DE GESTIÓN HUMANA Y DESARROLLO ORGANIZACIONAL - GRUPO DE NÓMINA",
    "OFICINA ASESORA JURÍDICA",
    "DIRECCIÓN ADMINISTRATIVA Y FINANCIERA - GRUPO DE TESORERÍA Y PAGOS",
    "SECRETARÍA GENERAL",
};

// Every paragraph ends in a newline, the last one too; RtfEscape turns each into \par. A count of
// zero gives an empty string.
inline QString Parrafos(const char* palabra, int cuantos) {
    QString texto;
    for (int i = 1; i <= cuantos; ++i)
        texto += QStringLiteral("%1 %2: que el funcionario laboró tiempo suplementario autorizado por el jefe "
                                "inmediato, en los días y horas que constan en los registros de la dependencia.\n")
                     .arg(QString::fromUtf8(palabra))
                     .arg(i);
    return texto;
}

inline QByteArray RtfEscape(const QString& text) {
    QByteArray out;
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        // Tested before the ASCII branch, which would write a raw line feed that RTF readers
        // ignore.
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

inline QString Rtf(const QString& text) {
    // The blank after \fs20 ends the control word and is not text; without it a text starting with
    // a digit would change the font size.
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ") +
           QString::fromLatin1(RtfEscape(text)) + QLatin1Char('}');
}

// Plain text, not RTF: LlenarDocumento wraps each member with Rtf, while DocumentoRtf only escapes
// it. Two default objects are equal, so parent and child processes can each make their own.
struct Textos {
    QString encabezado = QStringLiteral("RESOLUCIÓN No. 1234 DE 2026 (continuación)");
    QString cuerpo = Parrafos("Considerando", 8);
    QString cuerpo2 = Parrafos("Artículo", 3);
    QString pie = QStringLiteral("COMUNÍQUESE Y CÚMPLASE\nSUBDIRECTOR(A) ADMINISTRATIVO(A)");
};

// The document row of the resolution.
inline void LlenarDocumento(TDtmNmVexla& e, const Textos& t) {
    PDataSet& d = *e.CdsDocPlan;
    d.Insert();
    d.FieldByName("COD_DOCU").SetAsInteger(1);
    d.FieldByName("ENC_DOCU").SetAsString(Rtf(t.encabezado));
    d.FieldByName("TEX_DOCU").SetAsString(Rtf(t.cuerpo));
    d.FieldByName("TEX_DOC2").SetAsString(Rtf(t.cuerpo2));
    d.FieldByName("PIE_DOCU").SetAsString(Rtf(t.pie));
    d.Post();
}

// The buffer row of employee i.
inline void AgregarFila(PDataSet& b, int i) {
    b.Insert();
    // Row 1 is employee 79000007 with contract C1; the step of 7 keeps the codes distinct.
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
    // Hours run from 0.5 to 16.5 and the values below from 15432.25 to 617290, repeating every 17
    // and 40 rows.
    b.FieldByName("CAN_ACUM").SetAsFloat(i % 17 + 0.5);
    b.FieldByName("VAL_ACUM").SetAsFloat(15432.25 * (i % 40 + 1));
    b.Post();
}

inline void Llenar(TDtmNmVexla& e, const Textos& t, int filas) {
    LlenarDocumento(e, t);
    for (int i = 1; i <= filas; ++i)
        AgregarFila(*e.CdsHorEx, i);
}

// The same document for LibreOffice: header, body, the table in buffer order
// with the same columns, second body and footer, on legal paper.
inline QByteArray DocumentoRtf(PDataSet& b, const Textos& t) {
    // Field, heading and width in millimetres. The widths add up to 188.9, about 10710 twips,
    // which is the 12240 paper width less two margins of 765; a wider column must be paid for by
    // another.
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
        // \cellx takes the right edge of the cell, not its width, hence the running sum. At 56.7
        // twips per millimetre the first edge is 1247.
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
    // \trhdr marks a heading row that repeats on each page, so the data rows use a copy of the
    // definition without it.
    const QByteArray cuerpoFila = QByteArray(fila).replace("\\trhdr", "");
    // Moves the dataset's cursor and leaves it at the end.
    for (b.First(); !b.Eof(); b.Next()) {
        rtf += cuerpoFila;
        for (const auto& c : columnas)
            rtf += "\\pard\\intbl " + RtfEscape(b.FieldByName(c.campo).AsString()) + "\\cell ";
        rtf += "\\row ";
    }
    return rtf + "\\pard\\fs20 " + RtfEscape(t.cuerpo2) + "\\par " + RtfEscape(t.pie) + "\\par}";
}

// The engine and the report set over a demo root at `raiz`, with the
// institution's frame pictures and a resolution of `filas` rows.
inline void PrepararResolucion(const QString& raiz, int filas, const Textos& textos = {}) {
    os::SetRoot(raiz);
    zdemo::InstallDemoRoot(raiz);
    DtmNmVexla = new TDtmNmVexla();
    DtmReporte = new TDtmReporte();
    gBoVesk = true;
    // Needs the DtmReporte made just above, as Llenar needs DtmNmVexla.
    DtmReporte->AsignarImpMarco(QStringLiteral("S"));
    Llenar(*DtmNmVexla, textos, filas);
}

} // namespace znbench
