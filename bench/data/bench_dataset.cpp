// Buffers filled the way the processes fill them: a new row in front of the
// current one, a calculation per posted row, or kept in index order.
#include <benchmark/benchmark.h>

#include "data/PClientDataSet.h"

namespace {

void FrontInsertsWithCalculation(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        PClientDataSet cds;
        cds.AddField(QStringLiteral("NRO_CONT"), PFieldType::String, 12);
        int calcs = 0;
        cds.OnCalcFields = [&calcs](PDataSet&) { ++calcs; };
        cds.CreateDataSet();
        for (int i = 0; i < rows; ++i) {
            cds.Insert();
            cds.Field(0).SetAsString(QString::number(i));
            cds.Post();
        }
        benchmark::DoNotOptimize(calcs);
    }
    state.SetComplexityN(state.range(0));
}

void IndexedInserts(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        PClientDataSet cds;
        cds.AddField(QStringLiteral("K"), PFieldType::Integer);
        cds.SetIndexFieldNames(QStringLiteral("K"));
        cds.CreateDataSet();
        for (int i = 0; i < rows; ++i) {
            cds.Insert();
            cds.Field(0).SetAsInteger((i * 7919) % 10007);
            cds.Post();
        }
        benchmark::DoNotOptimize(cds.RecordCount());
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(FrontInsertsWithCalculation)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(IndexedInserts)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK_MAIN();
