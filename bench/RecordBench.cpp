// Writing and reading invoice record files: the invoice book reads one per
// checked invoice, so this is the inner loop of every report.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "intake/InvoiceRecord.h"
#include "SampleRecord.h"
#include "util/CCrypt.h"

namespace {

void FormatAndScramble(benchmark::State& state)
{
    const kivo::InvoiceRecord record = kivo::bench::SampleRecord();
    for (auto _ : state) {
        std::string text = kivo::Scramble("5817#4kq6", kivo::FormatInvoiceRecord("/k/Ok/a.cer", "a.xml", record));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(FormatAndScramble);

void UnscrambleAndParse(benchmark::State& state)
{
    const std::string file = kivo::Scramble("5817#4kq6", kivo::FormatInvoiceRecord("/k/Ok/a.cer", "a.xml", kivo::bench::SampleRecord()));
    for (auto _ : state) {
        kivo::InvoiceRecord record;
        kivo::ParseInvoiceRecord(kivo::Scramble("5817#4kq6", file), record);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(UnscrambleAndParse);

} // namespace

BENCHMARK_MAIN();
