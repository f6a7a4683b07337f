// The MIME writer over one mail with an attachment of 1 and 10 MB (the size of a
// long resolution with pictures): composing the whole message, base64 and all.
// Target: 10 MB under 50 ms. Google Benchmark reports the median of repetitions
// with --benchmark_repetitions=N --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>
#include <QDateTime>
#include "smtp/smtp.h"

static void BM_ComposeWithAttachment(benchmark::State& state)
{
    smtp::Message m;
    m.from = {QString::fromUtf8("Gestión Humana"), "gh@inst.gov.co"};
    m.to = {{"", "ana@inst.gov.co"}};
    m.subject = QString::fromUtf8("Acta de posesión");
    m.body = QString::fromUtf8("Señora Ana:\nAdjuntamos su acta de posesión.\n").repeated(20);
    QByteArray content(static_cast<qsizetype>(state.range(0)) * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>((i * 7919) & 0xFF);
    m.attachments = {{"Actaposesion_79100001.pdf", "application/pdf", "Actaposesion_79100001.pdf@inst.gov.co", content}};
    const QDateTime when = QDateTime::currentDateTime();
    for (auto _ : state) {
        QByteArray data = smtp::Compose(m, when, "inst.gov.co");
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * content.size());
}
BENCHMARK(BM_ComposeWithAttachment)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
