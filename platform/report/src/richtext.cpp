/*
 * Fills a QTextDocument from a field's RTF and adjusts it after layout; a build without
 * ZREPORT_HAVE_RTF shows the text literally and adjusts nothing.
 */
#include "richtext.h"

#include <QTextDocument>
#ifdef ZREPORT_HAVE_RTF
#include "rtf/textdocument.h"
#endif

namespace report::detail {

void LoadRichText(const QString& text, QTextDocument& doc)
{
    // The caller's margin is kept across whatever the loader sets.
    const double margin = doc.documentMargin();
#ifdef ZREPORT_HAVE_RTF
    rtf::ParseOptions options;
    options.acceptPlainText = true;
    rtf::ToTextDocument(rtf::ParseRtf(text, options), &doc);
#else
    doc.setPlainText(text);
#endif
    doc.setDocumentMargin(margin);
}

void FinishRichText(QTextDocument& doc)
{
#ifdef ZREPORT_HAVE_RTF
    rtf::ApplyColumnWidths(&doc);
    rtf::PlaceTabStops(&doc);
    rtf::FitLinePitches(&doc);
    rtf::ApplyRowHeights(&doc);
#else
    Q_UNUSED(doc);
#endif
}

} // namespace report::detail
