#pragma once

// A console reporter that also remembers each benchmark's time per iteration,
// so a benchmark program can print the ratio of two measurements taken in the
// same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace kivo::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    /// Seconds per iteration of a benchmark (by its full name), 0 if it did not run.
    double Seconds(const std::string& name) const
    {
        const auto it = m_seconds.find(name);
        return it == m_seconds.end() ? 0 : it->second;
    }

    /// Prints "label: a / b = ratio (target at most t)".
    void PrintRatio(const char* label, const std::string& a, const std::string& b, double target) const
    {
        const double sa = Seconds(a);
        const double sb = Seconds(b);
        if (sa <= 0 || sb <= 0) {
            std::printf("%s: not measured\n", label);
            return;
        }
        std::printf("%s: %.4f s / %.4f s = %.2f (target at most %.2f) %s\n", label, sa, sb, sa / sb, target,
                    sa / sb <= target ? "MET" : "MISSED");
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace kivo::bench
