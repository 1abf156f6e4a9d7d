// Writing and reading invoice record files: the invoice book reads one per
// checked invoice, so this is the inner loop of every report.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "intake/InvoiceRecord.h"
#include "util/CCrypt.h"

namespace {

kivo::InvoiceRecord Sample()
{
    kivo::InvoiceRecord r;
    r.CertificateBase64 = std::string(1800, 'M');
    r.SubjectName = "CN=Max Müller, O=Müller GmbH, C=AT";
    r.IssuerName = "CN=a-sign-Premium-Sig-02, O=A-Trust, C=AT";
    r.StatusText = "gültige Signatur";
    r.BillerName = "Müller GmbH";
    r.TotalGrossAmount = "120.00";
    r.VatAmount = "20.00";
    r.NetAmount = 100;
    return r;
}

void FormatAndScramble(benchmark::State& state)
{
    const kivo::InvoiceRecord record = Sample();
    for (auto _ : state) {
        std::string text = kivo::Scramble("5817#4kq6", kivo::FormatInvoiceRecord("/k/Ok/a.cer", "a.xml", record));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(FormatAndScramble);

void UnscrambleAndParse(benchmark::State& state)
{
    const std::string file = kivo::Scramble("5817#4kq6", kivo::FormatInvoiceRecord("/k/Ok/a.cer", "a.xml", Sample()));
    for (auto _ : state) {
        kivo::InvoiceRecord record;
        kivo::ParseInvoiceRecord(kivo::Scramble("5817#4kq6", file), record);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(UnscrambleAndParse);

} // namespace

BENCHMARK_MAIN();
