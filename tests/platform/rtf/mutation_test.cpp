// Random damage to the sample files, with a fixed seed: the reader must neither
// crash nor hang on any of it, and whatever it reads must survive the writer.
#include "rtf/reader.h"
#include "rtf/textdocument.h"
#include "rtf/writer.h"

#include "support.h"

#include <QTextDocument>

#include <random>

using namespace rtf;
using namespace rtftest;

namespace {

// Works on its own copy: the sample passed in stays whole for the next round. Makes one to four
// edits, each at a random place.
QByteArray Mutate(QByteArray data, std::mt19937& rng)
{
    static const char tokens[] = "{}\\'*0123456789-abcdefxyz ;\r\n";
    const int edits = 1 + int(rng() % 4);
    // An edit can empty the data, and the remainder by a size of zero below would be undefined, so
    // the loop stops there.
    for (int e = 0; e < edits && !data.isEmpty(); ++e) {
        const qsizetype at = qsizetype(rng() % size_t(data.size()));
        switch (rng() % 6) {
        case 0: data[at] = char(rng() % 256); break;
        // The - 1 leaves the terminating zero of the literal out of the draw.
        case 1: data.insert(at, tokens[rng() % (sizeof tokens - 1)]); break;
        case 2: data.remove(at, qsizetype(1 + rng() % 16)); break;
        // Copies 1 to 64 bytes from anywhere in the data to another place, which can duplicate
        // braces or split control words.
        case 3: data.insert(at, data.mid(qsizetype(rng() % size_t(data.size())), qsizetype(1 + rng() % 64))); break;
        case 4: data.truncate(at); break;
        default: {
            // Inserted without a number or a closing space, so the bytes that follow in the sample
            // become the word's parameter or part of its name.
            static const char* const words[] = {"\\bin", "\\u-", "\\uc", "\\cell", "\\row", "\\trowd", "\\cellx",
                                                "\\pict", "\\*", "\\'", "\\par", "\\intbl", "\\fs", "\\pard"};
            data.insert(at, words[rng() % (sizeof words / sizeof *words)]);
        }
        }
    }
    return data;
}

} // namespace

TEST(RtfMutations, ThousandsOfDamagedSamplesReadAndWrite)
{
    EnsureGui();
    // Damaged pictures make the image decoders complain; that is expected here.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // One generator serves all samples, so a given mutation comes up again only when the rounds
    // before it run in the same order.
    std::mt19937 rng(20240305);
    int parsed = 0;
    for (const char* name : kSamples) {
        const QByteArray sample = Sample(name);
        for (int k = 0; k < 1000; ++k) {
            const QByteArray damaged = Mutate(sample, rng);
            Document d;
            try {
                d = ParseRtf(damaged);
            } catch (const RtfError&) {
                continue; // the damage hit the header
            }
            ++parsed;
            // Outside the try: output of the writer that the reader rejects fails the test.
            const QByteArray written = WriteRtf(d);
            const Document again = ParseRtf(written);
            ASSERT_EQ(PlainText(again), PlainText(d)) << name << " mutation " << k << "\n" << written.constData();
            if (k % 20 == 0) {
                QTextDocument doc;
                ToTextDocument(d, &doc);
                (void)WriteRtf(doc);
            }
        }
    }
    qInstallMessageHandler(previous);
    // Rejected input skips the checks, so without this floor a reader that refused nearly
    // everything would pass.
    EXPECT_GT(parsed, 3000);
}
