// The check run ("Prüfen") over 1,000 and 10,000 valid invoices against one
// `xmlsec1 --verify` process over the same files. The run also moves each
// invoice with its certificate, writes its record and appends its row, so the
// target is at most 1.5 times xmlsec1's time per file; at 10,000 files the time
// per file should stay within 10% of the 1,000 case, and the peak memory of the
// run should not grow with the number of files.
//
//   build/bench/bench_check_run
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/PrepareWorkspace.h"
#include "app/UserInterface.h"
#include "intake/CheckRun.h"
#include "pages/HtmlPage.h"
#include "platform/CertificateStore.h"
#include "platform/CurlDownloader.h"
#include "platform/FileSystem.h"
#include "support/RecordingUserInterface.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/TestPki.h"
#include "util/Clock.h"

namespace {

using kivo::test::Authority;
using kivo::test::Signer;
using kivo::test::TestPki;

/// Signed invoices, made once and copied into the input folder before each run.
struct Invoices {
    kivo::test::TempFolder folder;
    std::vector<std::string> files;

    explicit Invoices(int count)
    {
        const TestPki& pki = TestPki::Get();
        for (int i = 0; i < count; ++i) {
            kivo::test::InvoiceData data;
            data.InvoiceNumber = "R-" + std::to_string(i);
            files.push_back(folder.Path() + "rechnung-" + std::to_string(i) + ".xml");
            pki.WriteSignedInvoice(files.back(), kivo::test::UnsignedInvoice(data), Signer::ATrust);
        }
    }
};

std::map<int, double> g_checkRunPerFile;
std::map<int, double> g_xmlsec1PerFile;
std::map<int, long> g_peakKilobytes;
// Processor time (user + system) per file: steadier than wall-clock time on a
// machine whose disk and neighbours come and go.
std::map<int, double> g_checkRunCpuPerFile;
std::map<int, double> g_xmlsec1CpuPerFile;

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void CheckRun(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Invoices invoices(count);
    const TestPki& pki = TestPki::Get();
    kivo::test::RecordingUserInterface ui;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kivo::test::TempFolder base;
        kivo::test::TempFolder stores;
        kivo::InstallationSettings installation = kivo::LoadInstallationSettings();
        installation.CertStore = stores.Path();
        installation.ATrustCrlServer = "http://127.0.0.1:9"; // never asked: the CRL is in the store
        pki.FillStoreFolder(stores.Path(), true);
        kivo::Workspace workspace;
        kivo::PrepareWorkspace(workspace, base.Directory(), installation, ui);
        for (const std::string& file : invoices.files)
            kivo::CopyFileReplace(file, workspace.Folders.InputFolder + file.substr(file.rfind('/') + 1));
        kivo::CertificateStore store(installation.CertStore);
        kivo::CurlDownloader downloader;
        const kivo::VerificationEnvironment environment{installation, store, downloader, kivo::SystemClock()};
        kivo::HtmlPage okPage;
        kivo::HtmlPage fehlerPage;
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds(RUSAGE_SELF);
        const kivo::CheckRunSummary summary = kivo::CheckRun(workspace, okPage, fehlerPage, ui, environment);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        g_checkRunCpuPerFile[count] = (CpuSeconds(RUSAGE_SELF) - cpuStart) / count;
        if (summary.valid != count) {
            state.SkipWithError("not every invoice was valid");
            return;
        }
    }
    g_checkRunPerFile[count] = seconds / static_cast<double>(state.iterations()) / count;
    g_peakKilobytes[count] = PeakKilobytes();
    state.counters["us_per_file"] = g_checkRunPerFile[count] * 1e6;
    state.counters["peak_rss_MiB"] = static_cast<double>(g_peakKilobytes[count]) / 1024;

    // xmlsec1 over the same files, trusting the same root and CA, in one
    // process; run twice, before and after the disk has caught up with the
    // check run, and averaged, as this machine's speed drifts over minutes.
    const std::string root = pki.CertificateFile(Authority::Root);
    const std::string ca = pki.CertificateFile(Authority::ATrust);
    std::vector<std::string> args = {"xmlsec1", "--verify", "--trusted-der", root, "--untrusted-der", ca};
    args.insert(args.end(), invoices.files.begin(), invoices.files.end());
    double xmlsec1Seconds = 0;
    double xmlsec1Cpu = 0;
    for (int run = 0; run < 2; ++run) {
        sync();
        const auto start = std::chrono::steady_clock::now();
        const double childCpuStart = CpuSeconds(RUSAGE_CHILDREN);
        if (kivo::test::RunProgram(args) != 0)
            state.SkipWithError("xmlsec1 did not verify every file");
        xmlsec1Cpu += CpuSeconds(RUSAGE_CHILDREN) - childCpuStart;
        xmlsec1Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_xmlsec1CpuPerFile[count] = xmlsec1Cpu / 2 / count;
    g_xmlsec1PerFile[count] = xmlsec1Seconds / 2 / count;
}
BENCHMARK(CheckRun)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    for (const auto& [count, perFile] : g_checkRunPerFile) {
        const double xmlsec1 = g_xmlsec1PerFile[count];
        std::printf("%5d invoices: check run %.0f us per file, xmlsec1 --verify %.0f us per file: ratio %.2f "
                    "(target <= 1.50); peak memory %ld KiB\n",
                    count, perFile * 1e6, xmlsec1 * 1e6, xmlsec1 > 0 ? perFile / xmlsec1 : 0.0,
                    g_peakKilobytes[count]);
        const double xmlsec1Cpu = g_xmlsec1CpuPerFile[count];
        std::printf("%5d invoices: processor time per file: check run %.0f us, xmlsec1 %.0f us: ratio %.2f\n", count,
                    g_checkRunCpuPerFile[count] * 1e6, xmlsec1Cpu * 1e6,
                    xmlsec1Cpu > 0 ? g_checkRunCpuPerFile[count] / xmlsec1Cpu : 0.0);
    }
    if (g_checkRunPerFile.count(1000) != 0 && g_checkRunPerFile.count(10000) != 0)
        std::printf("time per file at 10,000 against 1,000: %.2f (target within 1.10)\n",
                    g_checkRunPerFile[10000] / g_checkRunPerFile[1000]);
    return 0;
}
