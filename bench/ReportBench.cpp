// The invoice book over 10,000 record files against reading the same files
// once: the report should cost at most three times the bare reading.
//
//   build/bench/bench_report [--benchmark_min_time=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/UserInterface.h"
#include "intake/InvoiceRecord.h"
#include "pages/HtmlPage.h"
#include "pages/InvoiceTable.h"
#include "platform/FileSystem.h"
#include "RatioReporter.h"
#include "SampleRecord.h"
#include "support/RecordingUserInterface.h"

namespace {

constexpr int kRecords = 10000;
// The same key is used to write every record and is set as the workspace's ScrambleKey, so
// BuildInvoiceTable can unscramble what the constructor wrote.
constexpr const char* kKey = "5817#4kq6";

// One temporary workspace with filled Ok and Fehler folders, built once through Folder() and
// shared, so all three benchmarks read the same 10,000 files.
struct BaseFolder {
    kivo::Workspace workspace;

    BaseFolder()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable array
        // rather than a string literal.
        char pattern[] = "/tmp/kivo-bench-XXXXXX";
        // The trailing "/" keeps the WorkFolders rule that file names are appended directly to
        // folder paths.
        const std::string base = std::string(mkdtemp(pattern)) + "/";
        kivo::WorkFolders& f = workspace.Folders;
        f.BaseFolder = base;
        f.OkFolder = base + "Ok/";
        f.FehlerFolder = base + "Fehler/";
        kivo::CreateFolder(f.OkFolder);
        kivo::CreateFolder(f.FehlerFolder);
        workspace.Settings.ScrambleKey = kKey;
        workspace.Settings.Style = kivo::PageStyle::Defaults();
        // The invoice book is measured with UseCSV switched on.
        workspace.Settings.UseCSV = 1;

        // One record is reused for every file; only InvoiceNumber changes between writes.
        kivo::InvoiceRecord r = kivo::bench::SampleRecord();
        for (int i = 0; i < kRecords; ++i) {
            // Every tenth index goes to Fehler: 0, 10, …, 9990 is 1,000 files, and the other 9,000
            // go to Ok.
            const bool ok = i % 10 != 0;
            char name[64];
            // For i = 42 this gives "20070305000042_rechnung42.xml". The 8-digit date and the
            // 6-digit index fill 14 characters and "_" sits at index 14, so substr(15) below
            // yields "rechnung42.xml".
            std::snprintf(name, sizeof name, "20070305%06d_rechnung%d.xml", i, i);
            const std::string stored = (ok ? f.OkFolder : f.FehlerFolder) + name;
            r.InvoiceNumber = "R-" + std::to_string(i);
            kivo::WriteInvoiceRecord(kivo::ReplaceEnding(stored, "bin"), kKey, kivo::ReplaceEnding(stored, "cer"),
                                     std::string(name).substr(15), r);
        }
    }
    // Runs at static destruction after main returns, removing the whole temporary tree.
    ~BaseFolder() { kivo::RemoveFolderTree(workspace.Folders.BaseFolder); }
};

// The function-local static is built on the first call, before that benchmark's timed loop, so the
// 10,000 writes are never timed.
BaseFolder& Folder()
{
    static BaseFolder folder;
    return folder;
}

void BuildReport(benchmark::State& state)
{
    BaseFolder& folder = Folder();
    kivo::test::RecordingUserInterface ui;
    kivo::HtmlPage page;
    // The same page writer is reused across iterations.
    for (auto _ : state)
        kivo::BuildInvoiceTable(kivo::TableTarget::ReportPage, folder.workspace, page, ui);
}
BENCHMARK(BuildReport)->Unit(benchmark::kMillisecond);

void ReadRecordsOnce(benchmark::State& state)
{
    BaseFolder& folder = Folder();
    for (auto _ : state) {
        std::size_t bytes = 0;
        // This is the baseline: every .bin file is read into memory but not parsed.
        for (const std::string& dir : {folder.workspace.Folders.OkFolder, folder.workspace.Folders.FehlerFolder}) {
            for (const kivo::FolderEntry& entry : kivo::ListFolder(dir, "*.bin")) {
                std::string content;
                kivo::ReadWholeFile(dir + entry.name, content);
                bytes += content.size();
            }
        }
        // The byte total is handed to DoNotOptimize so the reads cannot be dropped as unused.
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(ReadRecordsOnce)->Unit(benchmark::kMillisecond);

void CatRecords(benchmark::State& state)
{
    const kivo::WorkFolders& f = Folder().workspace.Folders;
    // The shell expands both globs to all 10,000 paths; the measured time includes starting the
    // shell and cat.
    const std::string command = "cat " + f.OkFolder + "*.bin " + f.FehlerFolder + "*.bin > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cat failed");
    }
}
BENCHMARK(CatRecords)->Unit(benchmark::kMillisecond);

} // namespace

// The RatioReporter records seconds per iteration under each benchmark's name. If a filter leaves
// one of the named benchmarks out, PrintRatio prints "not measured" instead of a ratio.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kivo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("invoice book over 10,000 records / cat of the same files", "BuildReport", "CatRecords", 3.0);
    reporter.PrintRatio("invoice book / reading each file in-process", "BuildReport", "ReadRecordsOnce", 3.0);
    benchmark::Shutdown();
    return 0;
}
