// The Word export of the last generated document: its RTF pieces written into
// the work folder, laid one after the other into one WordprocessingML document,
// the resolution's rows as a table, then the template's own content under its
// page set-up, styles, headers and footers, and the header's plain text in the
// template's bookmark "encabezado".
#include "UNmVexla.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include "DNmVexla.h"
#include "data/PDataSet.h"
#include "docx/office.h"
#include "docx/textdocument.h"
#include "docx/writer.h"
#include "os/files.h"
#include "os/paths.h"
#include "rtf/reader.h"
#include "rtf/textdocument.h"
#include "rtl/cp1252.h"
#include "rtl/exceptions.h"
#include "ui/dialogs.h"

namespace {

const char* const kCarpetaWrk = "C:\\Zorvan\\Tolm\\nm\\wrk\\";
const char* const kSinPlantilla = "Ruta C:\\Zorvan\\Tolm\\nm\\wrk no existe la plantilla ";
const char* const kErrorWord = "Error Generando el Archivo en Word";
const char* const kGenerado = "Archivo Generado Correctamenete en la Ruta : ";
const char* const kAbrir = " Desea abrir el archivo";
const char* const kMarcador = "encabezado";

QString U(const char* text) { return QString::fromUtf8(text); }

// What becomes of a piece's last paragraph: two empty paragraphs in its format
// (a header or an annex follows it), and then the table in the last one's place.
struct Final {
    bool dosMarcas = false;
    bool tabla = false;
};

struct Columna {
    const char* titulo;
    double ancho;  // points
    QStringList campos;
};

// The option's table: its buffer and columns; none for the other options.
struct TablaWord {
    PDataSet* buffer = nullptr;
    std::vector<Columna> columnas;
};

TablaWord TablaDe(int opcion)
{
    TablaWord t;
    if (opcion == 0) {
        t.buffer = DtmNmVexla->CdsHorEx;
        t.columnas = {{"IDENTIFICACIÓN", 56, {"COD_EMPL"}}, {"APELLIDOS", 50, {"APE_EMPL"}},
                      {"NOMBRES", 50, {"NOM_EMPL"}},        {"TIPO VINCULACION", 54, {"NOM_TNOM"}},
                      {"DEPENDENCIA", 118, {"NOM_NIVE"}},   {"CONCEPTO", 50, {"NOM_CONC"}},
                      {"HORAS", 29, {"CAN_ACUM"}},          {"VALOR", 40, {"VAL_ACUM"}}};
    } else if (opcion == 15) {
        // The teleworking buffer, once its process fills one.
        t.buffer = DtmNmVexla->findChild<PDataSet*>(QStringLiteral("CdsTelet"));
        t.columnas = {{"No", 20, {"CON_EMPL"}},
                      {"IDENTIFICACIÓN", 60, {"COD_EMPL"}},
                      {"NOMBRES Y APELLIDOS", 150, {"NOM_EMPL", "APE_EMPL"}},
                      {"MODALIDAD", 80, {"MOD_TELE"}},
                      {"DEPENDENCIA", 180, {"UBI_EMPL"}}};
    }
    return t;
}

// A cell's text: the fields' plain texts (numbers in the session's general
// format), joined by a blank.
QString TextoCelda(PDataSet& ds, const Columna& c)
{
    QStringList partes;
    for (const QString& campo : c.campos) {
        PField* f = ds.FindField(campo);
        partes << (f ? f->AsString() : QString());
    }
    return partes.join(QLatin1Char(' '));
}

docx::RunFormat FormatoCelda(const QTextCharFormat& cf, const QFont& base)
{
    docx::RunFormat r;
    r.font = cf.fontFamilies().toStringList().value(0);
    if (r.font.isEmpty())
        r.font = base.family();
    r.pointSize = 6;
    return r;
}

// The table of the option where the piece's last paragraph stood, in that
// paragraph's font at size 6 and not bold; a paragraph in that format after it.
void InsertarTablaWord(docx::Writer& w, int opcion, const docx::RunFormat& formato)
{
    const TablaWord t = TablaDe(opcion);
    if (t.columnas.empty())
        return;
    docx::TableFormat tf;
    const docx::Border linea{docx::BorderStyle::Single, 0.5, QColor()};
    tf.top = tf.left = tf.bottom = tf.right = tf.insideHorizontal = tf.insideVertical = linea;
    for (const Columna& c : t.columnas)
        tf.columnWidths.push_back(c.ancho);
    w.BeginTable(tf);
    w.BeginRow();
    docx::ParagraphFormat centro;
    centro.align = docx::Align::Center;
    centro.mark = std::make_shared<docx::RunFormat>(formato);
    for (const Columna& c : t.columnas) {
        w.BeginCell();
        w.BeginParagraph(centro);
        w.AddText(U(c.titulo), formato);
        w.EndParagraph();
        w.EndCell();
    }
    w.EndRow();
    docx::ParagraphFormat celda;
    celda.mark = centro.mark;
    if (t.buffer && t.buffer->Active()) {
        const PBookmark aqui = t.buffer->GetBookmark();
        for (t.buffer->First(); !t.buffer->Eof(); t.buffer->Next()) {
            w.BeginRow();
            for (const Columna& c : t.columnas) {
                w.BeginCell();
                w.BeginParagraph(celda);
                w.AddText(TextoCelda(*t.buffer, c), formato);
                w.EndParagraph();
                w.EndCell();
            }
            w.EndRow();
        }
        if (aqui && t.buffer->BookmarkValid(aqui))
            t.buffer->GotoBookmark(aqui);
    }
    w.EndTable();
    w.BeginParagraph(celda);
    w.EndParagraph();
}

// One piece into the document: what the RTF reader made of it, its last
// paragraph as `final` says.
void AgregarPieza(docx::Writer& w, const QString& rtf, Final final, int opcion)
{
    QTextDocument doc;
    rtf::ParseOptions opciones;
    opciones.acceptPlainText = true;
    rtf::ToTextDocument(rtf::ParseRtf(rtf, opciones), &doc);
    const QTextBlock ultimo = doc.lastBlock();
    const QTextBlockFormat bf = ultimo.blockFormat();
    const QTextCharFormat cf = ultimo.charFormat();
    bool vacio = false;
    if (final.dosMarcas) {
        // The last paragraph's text gives way to two empty paragraphs in its format.
        QTextCursor c(ultimo);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.insertBlock(bf, cf);
    }
    if (final.tabla) {
        // The table takes the last paragraph's place.
        if (doc.blockCount() > 1) {
            QTextCursor c(doc.lastBlock().previous());
            c.movePosition(QTextCursor::EndOfBlock);
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        } else {
            vacio = true;
        }
    }
    if (!vacio) {
        // Rows keep the height the piece gives them.
        docx::Placement lugar;
        lugar.rowHeightProperty = rtf::kRowHeightProperty;
        docx::AppendTextDocument(w, doc, lugar);
    }
    if (final.tabla)
        InsertarTablaWord(w, opcion, FormatoCelda(cf, doc.defaultFont()));
}

// The template as a Word package: an OOXML one as it is, a binary one converted
// once by the word processor and kept beside it until the template changes.
QString PlantillaOoxml(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw rtl::Exception(U(kErrorWord));
    const QByteArray cabeza = f.read(8);
    if (cabeza.startsWith("PK\x03\x04"))
        return ruta;
    if (cabeza != QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        throw rtl::Exception(U(kErrorWord));
    const QFileInfo info(ruta);
    const QString copia = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".docx");
    const QFileInfo hecha(copia);
    if (hecha.exists() && hecha.lastModified() >= info.lastModified())
        return copia;
    QTemporaryDir tmp;
    // The converter names its output after the input: give it a name of its own.
    const QString entrada = tmp.filePath(QStringLiteral("plantilla.doc"));
    if (!tmp.isValid() || !QFile::copy(ruta, entrada))
        throw rtl::Exception(U(kErrorWord));
    const docx::OfficeResult r = docx::OfficeConvert(entrada, tmp.filePath(QStringLiteral("docx")), QStringLiteral("docx"));
    if (!r.ok)
        throw rtl::Exception(U(kErrorWord));
    QFile::remove(copia);
    if (!QFile::copy(r.output, copia))
        throw rtl::Exception(U(kErrorWord));
    return copia;
}

} // namespace

std::function<void(const QString&)> TFrmNmVexla::AbridorWord = [](const QString& archivo) {
    // The word processor in its own profile, read-only; else the desktop's choice.
    const QString programa = docx::OfficeProgram();
    if (!programa.isEmpty() && QProcess::startDetached(programa, {QStringLiteral("--view"), archivo}))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(archivo));
};

void TFrmNmVexla::AbrirWord(const QString& pNomArchi)
{
    if (AbridorWord)
        AbridorWord(pNomArchi);
}

void TFrmNmVexla::EscribirArchivo(const QString& archivo, const QString& texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        const int b = rtl::Cp1252ByteOf(c.unicode());
        if (b >= 0 && !c.isSurrogate()) {
            bytes += char(b);
        } else {
            // RTF's Unicode escape: a signed 16-bit number and '?' for readers without it.
            bytes += "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
        }
    }
    os::WriteFileWhole(archivo, bytes);
}

QString TFrmNmVexla::ExtrerTextRtf(const QString& pNomArchi, const QString& pTexto)
{
    EscribirArchivo(pNomArchi, pTexto);
    QFile f(pNomArchi);
    if (!f.open(QIODevice::ReadOnly))
        throw rtl::EInOutError(QStringLiteral("No se puede leer el archivo \"%1\"").arg(pNomArchi));
    QTextDocument doc;
    rtf::ParseOptions opciones;
    opciones.acceptPlainText = true;
    rtf::ToTextDocument(rtf::ParseRtf(rtl::FromCp1252(f.readAll()), opciones), &doc);
    QString texto = doc.toPlainText();
    texto.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    texto.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return texto;
}

void TFrmNmVexla::ExportarWord()
{
    switch (CmbOpcRepo->currentIndex()) {
    case 0: GenerarDocumentoWord(QStringLiteral("Formato_Resolucion.dot"), QStringLiteral("ResHorasExtras.docx")); break;
    case 3: GenerarDocumentoWord(QStringLiteral("Formato_Posesion.dot"), QStringLiteral("ResPosesion.doc")); break;
    case 15: GenerarDocumentoWord(QStringLiteral("Formato_Resolucion.dot"), QStringLiteral("ResTeleTrab.doc")); break;
    default: break;
    }
}

void TFrmNmVexla::GenerarDocumentoWord(const QString& plantilla, const QString& salida)
{
    const QString wrk = os::MapPath(QString::fromLatin1(kCarpetaWrk));
    const QString rutaPlantilla = QDir(wrk).filePath(plantilla);
    if (!QFileInfo(rutaPlantilla).isFile())
        throw rtl::Exception(U(kSinPlantilla) + u'"' + plantilla + u'"');
    const int opcion = CmbOpcRepo->currentIndex();
    PDataSet& docPlan = *DtmNmVexla->CdsDocPlan;
    auto texto = [&](const char* campo) { return docPlan.FieldByName(QString::fromLatin1(campo)).AsString(); };
    const QString enc = texto("ENC_DOCU"), cuerpo = texto("TEX_DOCU"), cuerpo2 = texto("TEX_DOC2"),
                  pie = texto("PIE_DOCU");
    auto pieza = [&](const char* sufijo) { return QDir(wrk).filePath(QStringLiteral("Plantillas") + QLatin1String(sufijo)); };
    const bool hayEncabezado = !enc.isEmpty();

    // The first piece before anything else: its failure is the platform's own.
    QString ultima = hayEncabezado ? pieza("0.rtf") : pieza(".rtf");
    EscribirArchivo(ultima, hayEncabezado ? enc : cuerpo);

    const QString archivo = QDir(wrk).filePath(salida);
    try {
        const QString ooxml = PlantillaOoxml(rutaPlantilla);
        // Pieces in order, with what their last paragraph becomes.
        std::vector<std::pair<QString, Final>> piezas;
        if (hayEncabezado) {
            piezas.emplace_back(enc, Final{});
            EscribirArchivo(ultima = pieza(".rtf"), cuerpo);
            piezas.emplace_back(cuerpo, Final{true, false});
        } else {
            piezas.emplace_back(cuerpo, Final{});
        }
        // The annex as the editor left it, tags not filled, while the editor shows any.
        if (!Anexos->document()->isEmpty()) {
            const QString anexo = DtmNmVexla->QryAnexos->FieldByName(QStringLiteral("TEX_REP2")).AsString();
            EscribirArchivo(ultima = pieza("1.rtf"), anexo);
            piezas.emplace_back(anexo, Final{true, false});
        }
        if (opcion == 0 || opcion == 15)
            piezas.back().second.tabla = true;
        if (!cuerpo2.isEmpty()) {
            EscribirArchivo(ultima = pieza("2.rtf"), cuerpo2);
            piezas.emplace_back(cuerpo2, Final{});
        }
        if (!pie.isEmpty()) {
            EscribirArchivo(ultima = pieza("3.rtf"), pie);
            piezas.emplace_back(pie, Final{});
        }
        docx::Writer w;
        for (const auto& [rtf, final] : piezas)
            AgregarPieza(w, rtf, final, opcion);
        const QString encabezado = ExtrerTextRtf(ultima, enc);
        w.SaveIntoTemplate(ooxml, archivo, {{QString::fromLatin1(kMarcador), encabezado}});
    } catch (const std::exception&) {
        throw rtl::Exception(U(kErrorWord));
    }
    const QString real = QFileInfo(archivo).absoluteFilePath();
    if (ui::Dialogs().MessageDlg(U(kGenerado) + real + U(kAbrir), ui::DlgType::Confirmation))
        AbrirWord(real);
}
