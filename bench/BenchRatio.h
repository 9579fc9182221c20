#pragma once
// After Google Benchmark's table, every benchmark program prints how the engine's code compares with a
// reference doing the same work in the same process: reference time / engine time, above 1 when the
// engine is faster. The ratios are for reading; nothing fails on them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct SRatio {
    std::string strLabel;
    std::string strReference; // run name of the reference, e.g. "BM_Memcpy"
    std::string strEngine;    // run name of the engine's form
};

// Keeps each run's real time per iteration; with repetitions, the median.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& arrRuns) override
    {
        for (const Run& run : arrRuns) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_mapTimes[run.run_name.str()] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && !m_mapTimes.count(run.run_name.str()))
                m_mapTimes[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(arrRuns);
    }

    // Prints one ratio when both runs took place (a filter may have left one out).
    void PrintRatio(const SRatio& ratio) const
    {
        auto itReference = m_mapTimes.find(ratio.strReference);
        auto itEngine = m_mapTimes.find(ratio.strEngine);
        if (itReference != m_mapTimes.end() && itEngine != m_mapTimes.end() && itEngine->second > 0)
            std::printf("  %-48s %7.2f\n", ratio.strLabel.c_str(), itReference->second / itEngine->second);
    }

private:
    std::map<std::string, double> m_mapTimes;
};

// The main of a benchmark program: runs what the command line selects, then prints the ratios.
inline int RunBenchmarksWithRatios(int argc, char** argv, const char* szHeading, const std::vector<SRatio>& arrRatios)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%s (reference time / engine time; above 1: the engine is faster)\n", szHeading);
    for (const SRatio& ratio : arrRatios)
        reporter.PrintRatio(ratio);
    benchmark::Shutdown();
    return 0;
}
