/*
 * Flattens a document to plain text, with a line for each paragraph and for each table row, its
 * cells parted by tabs. Input that is not RTF is taken as plain text instead of raising an error.
 */
#include "rtf/reader.h"

#include <QStringList>

namespace rtf {

namespace {

QString Clean(QString text)
{
    text.replace(QChar(0x2028), u'\n');
    text.remove(QChar(0x00AD));
    return text;
}

} // namespace

QString PlainText(const Document& document)
{
    QStringList lines;
    for (const Block& block : document.blocks) {
        if (const auto* p = std::get_if<Paragraph>(&block)) {
            lines << Clean(p->text());
            continue;
        }
        for (const Row& row : std::get<Table>(block).rows) {
            QStringList cells;
            for (const Cell& cell : row.cells)
                cells << Clean(cell.text());
            // A cell with several paragraphs keeps its newlines, so a row can cover more than one
            // line.
            lines << cells.join(u'\t');
        }
    }
    return lines.join(u'\n');
}

QString PlainText(const QByteArray& rtf)
{
    ParseOptions options;
    options.acceptPlainText = true;
    return PlainText(ParseRtf(rtf, options));
}

} // namespace rtf
