// RTF to text document, the step every rich-text object and the annex editor
// take. Each case runs in a process of its own (so that its peak memory is its
// own), a few times; the median time and peak memory are printed, and the ratio
// from 10^5 to 10^6 shows whether the work grows linearly.
//   bench_rtftext            all cases, 3 runs each
//   bench_rtftext runs N     one case: N runs in one paragraph (parse and load timed)
//   bench_rtftext paras N    one case: N paragraphs
#include "benchsupport.h"

#include "rtf/reader.h"
#include "rtf/textdocument.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTextDocument>

#include <cstdio>
#include <vector>

namespace {

QByteArray Make(const QByteArray& kind, int n)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 ";
    rtf.reserve(qsizetype(n) * 8 + 64);
    for (int i = 0; i < n; ++i) {
        if (kind == "runs")
            rtf += (i % 2 ? "\\b0 " : "\\b ") + QByteArray(1, char('a' + i % 26));
        else
            rtf += "Linea " + QByteArray::number(i) + "\\par ";
    }
    return rtf + "}";
}

int OneCase(const QByteArray& kind, int n)
{
    const QByteArray rtf = Make(kind, n);
    QTextDocument doc;
    QElapsedTimer clock;
    clock.start();
    const rtf::Document model = rtf::ParseRtf(rtf);
    const double parsed = clock.nsecsElapsed() / 1e6;
    rtf::ToTextDocument(model, &doc);
    const double ms = clock.nsecsElapsed() / 1e6;
    std::printf("%.1f %ld %.1f %d\n", ms, znbench::PeakRssKb(), parsed, doc.characterCount());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    znbench::UsarEntornoSinPantalla(ZN_SOURCE_DIR);
    if (argc == 3) {
        QGuiApplication app(argc, argv);
        return OneCase(argv[1], QByteArray(argv[2]).toInt());
    }
    QCoreApplication app(argc, argv);
    const int repeats = 3;
    std::printf("%-8s %9s %12s %14s\n", "caso", "n", "mediana ms", "memoria pico KB");
    for (const char* kind : {"runs", "paras"}) {
        double previous = 0;
        for (int n : {100000, 1000000}) {
            std::vector<double> times;
            std::vector<long> peaks;
            for (int r = 0; r < repeats; ++r) {
                QProcess p;
                p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kind), QString::number(n)});
                if (!p.waitForFinished(600000) || p.exitCode() != 0) {
                    std::printf("%-8s %9d falló\n", kind, n);
                    return 1;
                }
                const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
                times.push_back(parts.value(0).toDouble());
                peaks.push_back(parts.value(1).toLong());
            }
            std::sort(times.begin(), times.end());
            std::sort(peaks.begin(), peaks.end());
            const double median = times[times.size() / 2];
            std::printf("%-8s %9d %12.1f %14ld", kind, n, median, peaks[peaks.size() / 2]);
            if (previous > 0)
                std::printf("   x%.1f de 10^5 a 10^6", median / previous);
            std::printf("\n");
            previous = median;
        }
    }
    return 0;
}
