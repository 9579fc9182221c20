// The settings file: reading a hive of 200,000 keys, and twenty changes to it written under one deferral.
// References: splitting the same text into lines kept in a std::map by key; writing the hive's text to
// the file once.
#include "platform/registry/RegistryHive.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int KEY_COUNT = 200000;

const std::string& HiveText()
{
    // Built on the first call and shared afterwards. Each key takes two lines, a bracketed path
    // and its value, so key 7 ends up with a dword of 7 and the text has 400,000 lines.
    static const std::string s_strText = [] {
        std::string strText;
        for (int i = 0; i < KEY_COUNT; ++i)
            strText += "[Software\\Ostrel Works\\Key" + std::to_string(i) + "]\n\"Value\" dword " + std::to_string(i) + "\n";
        return strText;
    }();
    return s_strText;
}

// Both write benchmarks use this one path. Each removes the file when it ends, so neither relies
// on what the other left.
std::string HiveFile()
{
    return (std::filesystem::temp_directory_path() / "quellmoor-bench-settings.hive").string();
}

void BM_LoadHive(benchmark::State& state)
{
    for (auto _ : state) {
        CRegistryHive hive(true);
        hive.LoadText(HiveText(), "bench");
        benchmark::DoNotOptimize(hive.KeyExists("Software\\Ostrel Works\\Key7"));
    }
}
BENCHMARK(BM_LoadHive)->Unit(benchmark::kMillisecond);

void BM_StdMapOfLines(benchmark::State& state)
{
    const std::string_view text = HiveText();
    for (auto _ : state) {
        std::map<std::string, std::vector<std::string>> mapKeys;
        std::vector<std::string>* pKey = nullptr;
        for (size_t nBegin = 0; nBegin < text.size();) {
            // Every line of the text ends in a newline, so the search always finds one and no line
            // is empty.
            size_t nEnd = text.find('\n', nBegin);
            const std::string_view line = text.substr(nBegin, nEnd - nBegin);
            nBegin = nEnd + 1;
            // A bracketed line selects the key, stored without its brackets; other lines go to the
            // key selected last. The text opens with a key line, so pKey is set before its first
            // use, and std::map keeps it valid as more keys are added.
            if (line.front() == '[')
                pKey = &mapKeys[std::string(line.substr(1, line.size() - 2))];
            else
                pKey->emplace_back(line);
        }
        benchmark::DoNotOptimize(mapKeys.size());
    }
}
BENCHMARK(BM_StdMapOfLines)->Unit(benchmark::kMillisecond);

void BM_TwentyDeferredWrites(benchmark::State& state)
{
    CRegistryHive hive(true);
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before Load reads it.
    std::ofstream(HiveFile()) << HiveText();
    hive.Load(HiveFile());
    uint32_t nRound = 0;
    for (auto _ : state) {
        hive.DeferSaves();
        for (uint32_t i = 0; i < 20; ++i) {
            // Values move on by 20 per round: key 3 gets 3, then 23, then 43. No round repeats the
            // values of the one before.
            const uint32_t nValue = nRound * 20 + i;
            hive.SetValue("Software\\Ostrel Works\\Key" + std::to_string(i), "Value", ERegistryType::Dword, &nValue, 4);
        }
        hive.EndDeferredSaves();
        ++nRound;
    }
    std::remove(HiveFile().c_str());
}
BENCHMARK(BM_TwentyDeferredWrites)->Unit(benchmark::kMillisecond);

void BM_WriteTextOnce(benchmark::State& state)
{
    CRegistryHive hive(true);
    hive.LoadText(HiveText(), "bench");
    // Rendering the hive to text and closing the file both fall inside the timing; loading the
    // hive does not.
    for (auto _ : state)
        std::ofstream(HiveFile(), std::ios::trunc) << hive.SaveText();
    std::remove(HiveFile().c_str());
}
BENCHMARK(BM_WriteTextOnce)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "Settings file",
                                   {
                                       {"read 200,000 keys vs std::map of lines", "BM_StdMapOfLines", "BM_LoadHive"},
                                       {"20 deferred writes vs one text write", "BM_WriteTextOnce",
                                        "BM_TwentyDeferredWrites"},
                                   });
}
