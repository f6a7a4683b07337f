// libFuzzer entry for the RTF reader and writer: any input must read without
// crashing or hanging, and what was read must write and read again.
#include "rtf/reader.h"
#include "rtf/textdocument.h"
#include "rtf/writer.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    rtf::Document doc;
    try {
        doc = rtf::ParseRtf(input);
    } catch (const rtf::RtfError&) {
        return 0;
    }
    const QString text = rtf::PlainText(doc);
    const rtf::Document again = rtf::ParseRtf(rtf::WriteRtf(doc));
    if (rtf::PlainText(again) != text)
        std::abort();
    QTextDocument qdoc;
    rtf::ToTextDocument(doc, &qdoc);
    (void)rtf::WriteRtf(qdoc);
    // Laid out as the reports lay it out, every line placed.
    qdoc.setTextWidth(600);
    rtf::ApplyColumnWidths(&qdoc);
    rtf::PlaceTabStops(&qdoc);
    rtf::FitLinePitches(&qdoc);
    rtf::ApplyRowHeights(&qdoc);
    for (QTextBlock b = qdoc.begin(); b.isValid(); b = b.next())
        for (int i = 0; b.layout() && i < b.layout()->lineCount(); ++i)
            (void)rtf::LineBoxOf(b, i);
    return 0;
}
