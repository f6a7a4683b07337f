#include "report/PdfExport.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include "report/PreparedPages.h"
#include "report/Printing.h"
#include "rtl/exceptions.h"

namespace report {

namespace {

const char* const kMsgWrite = "No se puede escribir el archivo PDF \"%1\"";

// A PDF text string: UTF-16 big-endian with its byte-order mark, in hexadecimal.
QByteArray PdfString(const QString& text)
{
    QByteArray hex = "<FEFF";
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + ">";
}

// QPdfWriter writes only the title and the creator into the document
// information. The other entries go in through an incremental update: a new
// information dictionary, an xref section for it and a trailer that points to
// it and to the previous xref, appended to the file as PDF allows.
bool AddDocumentInfo(const QString& path, const PdfOptions& options)
{
    QByteArray extra;
    if (!options.subject.isEmpty())
        extra += "/Subject " + PdfString(options.subject) + "\n";
    if (!options.author.isEmpty())
        extra += "/Author " + PdfString(options.author) + "\n";
    if (extra.isEmpty())
        return true;

    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray pdf = file.readAll();
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startxrefAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startxrefAt < trailerAt)
        return false;
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startxrefAt - trailerAt));
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(trailer);
    const auto info = QRegularExpression(QStringLiteral("/Info\\s+(\\d+)\\s+\\d+\\s+R")).match(trailer);
    const auto prev = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)"))
                          .match(QString::fromLatin1(pdf.mid(startxrefAt, 64)));
    if (!size.hasMatch() || !root.hasMatch() || !prev.hasMatch())
        return false;

    // The entries Qt wrote (producer, dates, title, creator) stay.
    QByteArray entries;
    if (info.hasMatch()) {
        const QByteArray head = info.captured(1).toLatin1() + " 0 obj";
        const qsizetype objAt = pdf.lastIndexOf("\n" + head);
        if (objAt >= 0) {
            const qsizetype open = pdf.indexOf("<<", objAt);
            const qsizetype close = pdf.indexOf(">>", open);
            if (open >= 0 && close > open)
                entries = pdf.mid(open + 2, close - open - 2).trimmed() + "\n";
        }
    }
    const int number = size.captured(1).toInt();
    QByteArray update = "\n";
    const qsizetype objOffset = pdf.size() + update.size();
    update += QByteArray::number(number) + " 0 obj\n<<\n" + entries + extra + ">>\nendobj\n";
    const qsizetype xrefOffset = pdf.size() + update.size();
    update += "xref\n" + QByteArray::number(number) + " 1\n" +
              QByteArray::number(objOffset).rightJustified(10, '0') + " 00000 n\r\n";
    update += "trailer\n<<\n/Size " + QByteArray::number(number + 1) + "\n/Root " + root.captured(1).toLatin1() +
              "\n/Info " + QByteArray::number(number) + " 0 R\n/Prev " + prev.captured(1).toLatin1() + "\n>>\n";
    update += "startxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    file.seek(pdf.size());
    return file.write(update) == update.size();
}

} // namespace

void ExportPdf(const PreparedPages& pages, const QString& path, const PdfOptions& options)
{
    {
        QPdfWriter writer(path);
        writer.setResolution(options.resolution);
        writer.setTitle(options.title.isEmpty() ? pages.title : options.title);
        writer.setCreator(options.creator);
        writer.setPageLayout(PageLayoutOf(pages.IsEmpty() ? QSizeF(210, 297) : pages.pages.front().size));
        QPainter painter;
        if (!painter.begin(&writer))
            throw rtl::EInOutError(QString::fromUtf8(kMsgWrite).arg(path));
        const double k = options.resolution / 25.4;
        for (int i = 0; i < pages.Count(); ++i) {
            const PreparedPage& page = pages.pages[size_t(i)];
            if (i > 0) {
                writer.setPageLayout(PageLayoutOf(page.size));
                writer.newPage();
            }
            PaintPage(painter, page, k);
        }
        if (!painter.end())
            throw rtl::EInOutError(QString::fromUtf8(kMsgWrite).arg(path));
    }
    if (!AddDocumentInfo(path, options))
        throw rtl::EInOutError(QString::fromUtf8(kMsgWrite).arg(path));
}

} // namespace report
