// The check of invoices against the xmlsec1 command-line tool: the same 1,000
// valid signed invoices, checked by VerifyInvoice (certificate store and CRL
// from the store, as a check run of thousands of invoices has them) and by one
// `xmlsec1 --verify --trusted-der ROOT --untrusted-der CA FILE...` process
// with all files on its command line. The program prints both times per file
// and their ratio; the target is a ratio of at most 1.3.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "intake/VerifyInvoice.h"
#include "platform/CertificateStore.h"
#include "platform/CurlDownloader.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/TestPki.h"
#include "util/Clock.h"
#include "util/InstallationSettings.h"

namespace {

using kivo::test::Authority;
using kivo::test::Signer;
using kivo::test::TestPki;

// KIVO_BENCH_INVOICES sets another number, for a run under a profiler.
const int kInvoices = [] {
    const char* count = std::getenv("KIVO_BENCH_INVOICES");
    return count != nullptr && std::atoi(count) > 0 ? std::atoi(count) : 1000;
}();

/// The invoices, the store and the CRL folder, made once.
struct Fixture {
    Fixture()
        : pki(TestPki::Get())
    {
        for (int i = 0; i < kInvoices; ++i) {
            kivo::test::InvoiceData data;
            data.InvoiceNumber = "R-" + std::to_string(i);
            files.push_back(folder.Path() + "invoice-" + std::to_string(i) + ".xml");
            pki.WriteSignedInvoice(files.back(), kivo::test::UnsignedInvoice(data), Signer::ATrust);
        }
        crlFolder = folder.Path() + "crl/";
        mkdir(crlFolder.c_str(), 0755);
        kivo::CertificateStore setup(folder.Path() + "store/");
        pki.InstallInto(setup);
        pki.InstallCrlsInto(setup);
        installation = kivo::LoadInstallationSettings();
        installation.ATrustCrlServer = "http://127.0.0.1:9"; // never asked: the CRL is in the store
        installation.CertStore = folder.Path() + "store/";
    }

    const TestPki& pki;
    kivo::test::TempFolder folder;
    std::vector<std::string> files;
    std::string crlFolder;
    kivo::InstallationSettings installation;
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

double g_verifyInvoicePerFile = 0;
double g_xmlsec1PerFile = 0;

void VerifyInvoice1000(benchmark::State& state)
{
    Fixture& data = Data();
    // One store and one downloader for the whole run, as the program has them.
    kivo::CertificateStore store(data.installation.CertStore);
    kivo::CurlDownloader downloader;
    const kivo::VerificationEnvironment environment {
        data.installation, store, downloader, kivo::SystemClock()};
    double seconds = 0;
    for (auto _ : state) {
        // Each invoice of a check run gets its certificate file for the first
        // time (the run moves it away with the invoice).
        for (const std::string& file : data.files)
            unlink((file + ".cer").c_str());
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& file : data.files) {
            kivo::InvoiceRecord record;
            if (kivo::VerifyInvoice(file, data.crlFolder, record, environment)
                != kivo::VerificationResult::Valid) {
                state.SkipWithError("an invoice was not valid");
                return;
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_verifyInvoicePerFile = seconds / static_cast<double>(state.iterations()) / kInvoices;
    state.counters["us_per_file"] = g_verifyInvoicePerFile * 1e6;
}
BENCHMARK(VerifyInvoice1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void Xmlsec1Verify1000(benchmark::State& state)
{
    Fixture& data = Data();
    std::vector<std::string> args
        = {"xmlsec1", "--verify", "--trusted-der", data.pki.CertificateFile(Authority::Root),
            "--untrusted-der", data.pki.CertificateFile(Authority::ATrust)};
    args.insert(args.end(), data.files.begin(), data.files.end());
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (kivo::test::RunProgram(args) != 0) {
            state.SkipWithError("xmlsec1 did not verify every file");
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_xmlsec1PerFile = seconds / static_cast<double>(state.iterations()) / kInvoices;
    state.counters["us_per_file"] = g_xmlsec1PerFile * 1e6;
}
BENCHMARK(Xmlsec1Verify1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_verifyInvoicePerFile > 0 && g_xmlsec1PerFile > 0) {
        std::printf(
            "\nper file: VerifyInvoice %.1f us, xmlsec1 --verify %.1f us; ratio %.2f (target <= 1.30)\n",
            g_verifyInvoicePerFile * 1e6, g_xmlsec1PerFile * 1e6, g_verifyInvoicePerFile / g_xmlsec1PerFile);
    }
    return 0;
}
