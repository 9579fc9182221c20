// The name registry with 50,000 names: mounting a data folder of that many loose files against a bare
// walk of the same folder, and name lookups (case-insensitive, under the registry's shared lock)
// against a std::unordered_map of lower-cased std::string keys.

#include "enginecore/ResourceSystem/FileManager.h"
#include "tools/lib/WdArchiveWriter.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Times mounting, looking up and searching 50,000 names in the file registry, each against a
// plainer way of doing the same. One data set on disk serves all benchmarks and is built before
// the first of them runs. The registry is process-wide state, so each benchmark that uses it
// unmounts what the last one left and mounts its own source. The archive variant packs the same
// names into a single file on first use.
constexpr int NAME_COUNT = 50000;
constexpr int FOLDER_COUNT = 100;
constexpr int LOOKUP_BATCH = 1024;

std::string FolderName(int i)
{
    // Spreads the files evenly: number 107 lands in Folder7, and each folder gets 500.
    return "Folder" + std::to_string(i % FOLDER_COUNT);
}

std::string FileName(int i)
{
    return "Terrain_Block_" + std::to_string(i) + ".txt";
}

// The data folder, made once per process and removed at exit.
class CDataSet {
public:
    CDataSet()
    {
        // The process id keeps two runs at the same time out of each other's folder.
        m_root = std::filesystem::temp_directory_path() / ("qm_bench_vfs_" + std::to_string(getpid()));
        for (int i = 0; i < FOLDER_COUNT; ++i)
            std::filesystem::create_directories(m_root / "Data" / FolderName(i));
        for (int i = 0; i < NAME_COUNT; ++i) {
            // The stream is a temporary and closes at the end of the statement, so the files are
            // never open together.
            std::ofstream(m_root / "Data" / FolderName(i) / FileName(i)) << "x";
            m_arrNames.push_back("Data\\" + FolderName(i) + "\\" + FileName(i));
        }
        // Lookups in a scrambled order and in another letter case than registered.
        std::sort(m_arrNames.begin(), m_arrNames.end(), [](const std::string& a, const std::string& b) {
            // Ordering by hash scatters neighbouring names, so consecutive lookups do not follow
            // the order of creation.
            return std::hash<std::string>()(a) < std::hash<std::string>()(b);
        });
        // Data\Folder7\Terrain_Block_107.txt becomes DATA\FOLDER7\TERRAIN_BLOCK_107.TXT, so a
        // lookup succeeds only if case is ignored.
        for (std::string& strName : m_arrNames)
            std::transform(strName.begin(), strName.end(), strName.begin(), ::toupper);
    }
    // Takes the packed archive along too, as its folder lies under the same root.
    ~CDataSet() { std::filesystem::remove_all(m_root); }

    std::string Source() const
    {
        std::string strPath = m_root.string();
        // Mount is given backslashes, the separator the registered names use as well.
        std::replace(strPath.begin(), strPath.end(), '/', '\\');
        return strPath;
    }
    const std::filesystem::path& Root() const { return m_root; }
    const std::vector<std::string>& Names() const { return m_arrNames; }

private:
    std::filesystem::path m_root;
    std::vector<std::string> m_arrNames;
};

CDataSet& DataSet()
{
    // Built on the first call and destroyed at process exit, which removes the folder.
    static CDataSet s_dataSet;
    return s_dataSet;
}

void BM_MountRegistry(benchmark::State& state)
{
    const std::string strSource = DataSet().Source();
    for (auto _ : state) {
        // Part of the timed work: each iteration pays for one unmount and one mount, and no mount
        // starts on top of the previous one.
        CFileManager::Unmount();
        CFileManager::Mount(strSource.c_str(), strSource.c_str(), "wd;lnd");
    }
    // Tests for fewer names, not for an exact count, so extra entries under the root do not fail
    // the run.
    if (CFileManager::GetNameCount() < NAME_COUNT)
        state.SkipWithError("names missing after the mount");
    state.SetItemsProcessed(state.iterations() * NAME_COUNT);
}

// What any mount pays: listing the folders and asking for every file's time.
void BM_MountWalkOnly(benchmark::State& state)
{
    for (auto _ : state) {
        int nFiles = 0;
        for (const auto& record : std::filesystem::recursive_directory_iterator(DataSet().Root())) {
            struct stat info;
            // Folders are visited and queried too, but only regular files are counted.
            if (stat(record.path().c_str(), &info) == 0 && S_ISREG(info.st_mode))
                ++nFiles;
        }
        benchmark::DoNotOptimize(nFiles);
    }
    state.SetItemsProcessed(state.iterations() * NAME_COUNT);
}

void BM_LookupRegistry(benchmark::State& state)
{
    CFileManager::Unmount();
    const std::string strSource = DataSet().Source();
    // Mounted before the loop, so only the lookups are timed.
    CFileManager::Mount(strSource.c_str(), strSource.c_str(), "wd;lnd");
    const std::vector<std::string>& arrNames = DataSet().Names();
    size_t nNext = 0;
    for (auto _ : state) {
        for (int i = 0; i < LOOKUP_BATCH; ++i) {
            CFileManager::CWDEntry entry;
            benchmark::DoNotOptimize(CFileManager::GetEntry(arrNames[nNext].c_str(), entry));
            // Carries on across batches, so about 49 batches of 1,024 pass through all 50,000
            // names before it wraps to the first.
            nNext = (nNext + 1) % arrNames.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * LOOKUP_BATCH);
}

// Gives the map a small value to store; the benchmark never reads its fields.
struct SReferenceEntry {
    int nSource;
    int nOffset;
};

void BM_LookupStdMap(benchmark::State& state)
{
    std::unordered_map<std::string, SReferenceEntry> mapNames;
    const std::vector<std::string>& arrNames = DataSet().Names();
    for (size_t i = 0; i < arrNames.size(); ++i) {
        std::string strKey = arrNames[i];
        std::transform(strKey.begin(), strKey.end(), strKey.begin(), ::tolower);
        mapNames[strKey] = SReferenceEntry{int(i), 0};
    }
    size_t nNext = 0;
    for (auto _ : state) {
        for (int i = 0; i < LOOKUP_BATCH; ++i) {
            // The copy and the lower-casing are timed on purpose of a fair match: a map with
            // lower-case keys cannot find the upper-case names without them.
            std::string strKey = arrNames[nNext];
            std::transform(strKey.begin(), strKey.end(), strKey.begin(), ::tolower);
            auto it = mapNames.find(strKey);
            benchmark::DoNotOptimize(it);
            nNext = (nNext + 1) % arrNames.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * LOOKUP_BATCH);
}

// The same names as entries of one archive.
const std::string& ArchiveSource()
{
    // The lambda runs once, on the first call. BM_MountArchive makes that call before its loop, so
    // writing the archive is not timed.
    static const std::string s_strSource = [] {
        const std::filesystem::path folder = DataSet().Root() / "Packed";
        std::filesystem::create_directories(folder);
        CWdArchiveWriter writer;
        writer.Open((folder / "Names.wd").c_str(), false);
        SWdEntryOptions options;
        options.bCompress = false;
        for (int i = 0; i < NAME_COUNT; ++i)
            writer.AddEntry(("Data\\" + FolderName(i) + "\\" + FileName(i)).c_str(), "x", 1, options);
        // The archive must be finished before the path is handed out, as the caller mounts it
        // straight away.
        writer.Close();
        std::string strPath = folder.string();
        std::replace(strPath.begin(), strPath.end(), '/', '\\');
        return strPath;
    }();
    return s_strSource;
}

void BM_MountArchive(benchmark::State& state)
{
    const std::string& strSource = ArchiveSource();
    for (auto _ : state) {
        CFileManager::Unmount();
        CFileManager::Mount(strSource.c_str(), strSource.c_str(), "wd;lnd");
    }
    if (CFileManager::GetNameCount() < NAME_COUNT)
        state.SkipWithError("names missing after the mount");
    state.SetItemsProcessed(state.iterations() * NAME_COUNT);
}

// One wildcard search in one folder of the 50,000 names.
void BM_SearchFolder(benchmark::State& state)
{
    CFileManager::Unmount();
    const std::string strSource = DataSet().Source();
    CFileManager::Mount(strSource.c_str(), strSource.c_str(), "wd;lnd");
    // Declared outside the loop so that the check below sees the last iteration's count.
    int nFound = 0;
    for (auto _ : state) {
        nFound = 0;
        CSStringA strName;
        // Folder7 holds numbers 7, 107, 207 up to 49907, which makes the 500 matches expected
        // below.
        const int nHandle = CFileManager::FindFirst("Data\\Folder7\\Terrain_Block_*.txt", strName);
        // The handle doubles as the first result, so a negative one skips the loop. Later results
        // go to nResult, leaving the handle intact for FindClose.
        for (int nResult = nHandle; nResult >= 0; nResult = CFileManager::FindNext(nHandle, strName))
            ++nFound;
        CFileManager::FindClose(nHandle);
    }
    if (nFound != NAME_COUNT / FOLDER_COUNT)
        state.SkipWithError("the search missed names");
}

// The same search as a walk of every registered name.
void BM_SearchWholeRegistry(benchmark::State& state)
{
    CFileManager::Unmount();
    const std::string strSource = DataSet().Source();
    CFileManager::Mount(strSource.c_str(), strSource.c_str(), "wd;lnd");
    for (auto _ : state) {
        int nFound = 0;
        CSStringA strName;
        // The loop has no step of its own: NextEntry moves nPosition on and ends the loop by its
        // result.
        for (int nPosition = CFileManager::StartPosition(); CFileManager::NextEntry(nPosition, strName, nullptr);)
            nFound += MatchWildcard(strName, "Data\\Folder7\\Terrain_Block_*.txt");
        if (nFound != NAME_COUNT / FOLDER_COUNT)
            state.SkipWithError("the walk missed names");
    }
}

BENCHMARK(BM_MountRegistry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MountArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchFolder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchWholeRegistry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MountWalkOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupRegistry);
BENCHMARK(BM_LookupStdMap);

}  // namespace

int main(int argc, char** argv)
{
    // Creates the files up front; otherwise the first benchmark to ask for them would do it.
    DataSet();
    const int nResult = RunBenchmarksWithRatios(argc, argv, "plain folder walk and std::unordered_map vs the name registry",
                                                {{"mount vs walk only", "BM_MountWalkOnly", "BM_MountRegistry"},
                                                 {"lookup vs std::unordered_map", "BM_LookupStdMap", "BM_LookupRegistry"},
                                                 {"archive mount vs walk only", "BM_MountWalkOnly", "BM_MountArchive"},
                                                 {"folder search vs walking every name", "BM_SearchWholeRegistry",
                                                  "BM_SearchFolder"}});
    // Has to happen before exit, when the static data set deletes the folder the registry was
    // mounted on.
    CFileManager::Unmount();
    return nResult;
}
