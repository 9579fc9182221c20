// The translator with a language file of 20,000 keys: the bulk load through the file system against
// reading the same file and filling a std::unordered_map from it, and key lookups against that map.

#include "enginecore/Misc/Translator.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/StringBody.h"
#include "tools/lib/LanguageFileWriter.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Both sides read one generated file in a temporary folder: the translator through the mounted
// CFileManager, the reference through std::ifstream and a small parser of its own. The
// translator's tables outlive a benchmark, so its two benchmarks mount the folder and reset the
// tables before they load. After the run, main empties the tables and unmounts while the folder
// still exists; the static data set deletes it at exit.
constexpr int KEY_COUNT = 20000;
constexpr int DIALOG_COUNT = 200;
// Lookups per timed iteration. The key index carries on from one iteration to the next, so a full
// pass over the 20,000 keys takes about 20 iterations.
constexpr int LOOKUP_BATCH = 1024;

std::string Key(int i) { return "translateBenchKey_" + std::to_string(i); }

std::u16string Text(int i)
{
    const std::string strText = "Text number " + std::to_string(i) + " of the benchmark language file";
    // Widens each char to one UTF-16 unit, which is correct only while the text is plain ASCII.
    return std::u16string(strText.begin(), strText.end());
}

// The data folder with "Language\Bulk.lan", made once per process and removed at exit.
class CDataSet {
public:
    CDataSet()
    {
        // The process id keeps two runs at the same time out of each other's folder.
        m_root = std::filesystem::temp_directory_path() / ("qm_bench_lan_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_root / "Language");
        CLanguageFileWriter writer;
        for (int i = 0; i < KEY_COUNT; ++i) {
            const std::u16string strText = Text(i);
            writer.AddText(Key(i).c_str(), strText.c_str());
            m_arrKeys.push_back(Key(i));
        }
        for (int i = 0; i < DIALOG_COUNT; ++i) {
            // Each dialog holds the same line twice and borrows the key of text i, so DIALOG_COUNT
            // must stay at or below KEY_COUNT for that text to exist.
            CTranslator::CDialogLines arrLines;
            CTranslator::SDialogText line;
            line.m_strTextKey = Key(i).c_str();
            line.m_arrNextLines.Add(1);
            arrLines.Add(line);
            arrLines.Add(line);
            writer.AddDialog(("Dialog" + std::to_string(i)).c_str(), arrLines);
        }
        m_strFile = (m_root / "Language" / "Bulk.lan").string();
        writer.WriteFile(m_strFile);
        // Lookups in a scrambled order and in another letter case than stored.
        std::sort(m_arrKeys.begin(), m_arrKeys.end(), [](const std::string& a, const std::string& b) {
            // Ordering by hash gives a shuffle without a random seed, and lookups do not walk the
            // keys in the order they were written.
            return std::hash<std::string>()(a) < std::hash<std::string>()(b);
        });
        // Only this lookup list is changed, after the file has been written:
        // "translateBenchKey_17" is looked up as "TRANSLATEBENCHKEY_17".
        for (std::string& strKey : m_arrKeys)
            std::transform(strKey.begin(), strKey.end(), strKey.begin(), ::toupper);
    }
    ~CDataSet() { std::filesystem::remove_all(m_root); }

    // The folder with backslashes, as the mount gets it. File() keeps the native path, which
    // std::ifstream needs.
    std::string Source() const
    {
        std::string strPath = m_root.string();
        std::replace(strPath.begin(), strPath.end(), '/', '\\');
        return strPath;
    }
    const std::string& File() const { return m_strFile; }
    const std::vector<std::string>& Keys() const { return m_arrKeys; }

private:
    std::filesystem::path m_root;
    std::string m_strFile;
    std::vector<std::string> m_arrKeys;
};

CDataSet& DataSet()
{
    static CDataSet s_dataSet;
    return s_dataSet;
}

void MountDataSet()
{
    // The benchmark library can run a benchmark function several times, so an earlier mount is
    // dropped first.
    CFileManager::Unmount();
    const std::string strSource = DataSet().Source();
    CFileManager::Mount(strSource.c_str(), strSource.c_str(), "wd");
}

// Back to an empty translator; nothing else in this program keeps arena strings.
void ResetTranslator()
{
    // The tables go before the arena, so that no table is left holding strings whose memory has
    // been released.
    CTranslator::FreeTables();
    StringArenaReleaseAll();
}

void BM_LoadLanguage(benchmark::State& state)
{
    MountDataSet();
    for (auto _ : state) {
        state.PauseTiming();
        ResetTranslator();
        state.ResumeTiming();
        benchmark::DoNotOptimize(CTranslator::LoadLanguage());
    }
    // A load that failed early would look fast, so the counts left by the last iteration are
    // checked.
    if (CTranslator::GetTextCount() != KEY_COUNT || CTranslator::GetDialogCount() != DIALOG_COUNT)
        state.SkipWithError("tables incomplete after the load");
    state.SetItemsProcessed(state.iterations() * KEY_COUNT);
}

// The same file read with the C++ library and its texts put in a std::unordered_map of lower-cased keys.
using CReferenceMap = std::unordered_map<std::string, std::u16string>;

// Reads four bytes in host byte order and moves the caller's pointer past them. Keys of odd length
// leave p unaligned, hence memcpy and not a cast.
int32_t TakeI32(const char*& p)
{
    int32_t nValue = 0;
    std::memcpy(&nValue, p, 4);
    p += 4;
    return nValue;
}

// Skips 8 bytes, reads the number of texts, then for each one a key length, the key, a text length
// and the text. With a key length of 19 and a text length of 44, a record takes 4 + 19 + 4 + 88 =
// 115 bytes. The dialogs are not read.
void LoadReference(CReferenceMap& mapTexts)
{
    std::ifstream file(DataSet().File(), std::ios::binary);
    const std::string strBytes((std::istreambuf_iterator<char>(file)), {});
    const char* p = strBytes.data() + 8;
    const int nCount = TakeI32(p);
    mapTexts.reserve(nCount);
    for (int i = 0; i < nCount; ++i) {
        const int nKeyLength = TakeI32(p);
        std::string strKey(p, nKeyLength);
        p += nKeyLength;
        // The map compares keys exactly, so they are folded here and again at each lookup.
        std::transform(strKey.begin(), strKey.end(), strKey.begin(), ::tolower);
        const int nTextLength = TakeI32(p);
        std::u16string strText(nTextLength, u'\0');
        std::memcpy(strText.data(), p, size_t(nTextLength) * 2);
        // The text length counts UTF-16 units of two bytes each.
        p += nTextLength * 2;
        mapTexts[std::move(strKey)] = std::move(strText);
    }
}

void BM_LoadReference(benchmark::State& state)
{
    for (auto _ : state) {
        // A new map for each iteration makes every load start empty; the time includes freeing it.
        CReferenceMap mapTexts;
        LoadReference(mapTexts);
        benchmark::DoNotOptimize(mapTexts.size());
    }
    state.SetItemsProcessed(state.iterations() * KEY_COUNT);
}

void BM_LookupTranslator(benchmark::State& state)
{
    MountDataSet();
    ResetTranslator();
    CTranslator::LoadLanguage();
    const std::vector<std::string>& arrKeys = DataSet().Keys();
    size_t nNext = 0;
    CSStringW strText;
    for (auto _ : state) {
        for (int i = 0; i < LOOKUP_BATCH; ++i) {
            benchmark::DoNotOptimize(TranslateHook(strText, arrKeys[nNext].c_str()));
            nNext = (nNext + 1) % arrKeys.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * LOOKUP_BATCH);
}

void BM_LookupStdMap(benchmark::State& state)
{
    CReferenceMap mapTexts;
    LoadReference(mapTexts);
    const std::vector<std::string>& arrKeys = DataSet().Keys();
    size_t nNext = 0;
    std::u16string strText;
    for (auto _ : state) {
        for (int i = 0; i < LOOKUP_BATCH; ++i) {
            // Works on a copy, because folding the case in place would change the key list that
            // both lookup benchmarks share.
            std::string strKey = arrKeys[nNext];
            std::transform(strKey.begin(), strKey.end(), strKey.begin(), ::tolower);
            auto it = mapTexts.find(strKey);
            if (it != mapTexts.end())
                strText = it->second;
            benchmark::DoNotOptimize(strText);
            nNext = (nNext + 1) % arrKeys.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * LOOKUP_BATCH);
}

BENCHMARK(BM_LoadLanguage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupTranslator);
BENCHMARK(BM_LookupStdMap);

}  // namespace

int main(int argc, char** argv)
{
    // Without this call, a run filtered to BM_LoadReference would write the file inside its timed
    // loop.
    DataSet();
    const int nResult =
        RunBenchmarksWithRatios(argc, argv, "std::ifstream + std::unordered_map vs the translator",
                                {{"bulk load of 20,000 keys vs std::unordered_map", "BM_LoadReference", "BM_LoadLanguage"},
                                 {"lookup vs std::unordered_map", "BM_LookupStdMap", "BM_LookupTranslator"}});
    ResetTranslator();
    CFileManager::Unmount();
    return nResult;
}
