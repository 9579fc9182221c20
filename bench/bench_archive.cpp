// Reading a 64 MiB archive entry against doing the same work by hand: for a compressed entry, reading
// its stored bytes from the file and inflating them with zlib; for a raw entry, reading the bytes.
// Prints the ratios of processor times, archive / by hand (goal: within 1.2).
#include "enginecore/ResourceSystem/DataFileHeader.h"
#include "enginecore/ResourceSystem/WdArchive.h"
#include "tools/lib/WdArchiveWriter.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Compares the engine's archive reader with plain system calls and zlib on the same file. The
// fixture generates one block of text, stores it twice in an archive and reads the directory back;
// both sides look their entry up there and take its offset and stored size from the record. If any
// step of the set-up fails the directory stays empty, the lookup returns null and the benchmarks
// skip themselves.
constexpr int ENTRY_SIZE = 64 << 20;
const char* const COMPRESSED_NAME = "Bench\\Packed.bin";
const char* const RAW_NAME = "Bench\\Raw.bin";

// Text-like data that compresses to roughly a third.
std::string MakeData()
{
    std::string strData;
    // The loop may run past the target by part of a line; a line has at most 23 characters, so the
    // spare 64 bytes prevent a reallocation.
    strData.reserve(ENTRY_SIZE + 64);
    // A fixed seed gives the same text in every run, so timings compare the same compression work.
    uint32_t nSeed = 1;
    while (strData.size() < size_t(ENTRY_SIZE)) {
        // The first step gives 2745024: shifted by 16 that is 41, and bit 0x100 is clear, so the
        // text begins "unit 41 waits".
        nSeed = nSeed * 214013 + 2531011;
        strData += "unit " + std::to_string(nSeed >> 16) + ((nSeed & 0x100) ? " moves north\n" : " waits\n");
    }
    strData.resize(ENTRY_SIZE);
    return strData;
}

// One archive with the same data stored compressed and raw, in a temporary folder.
struct SFixture {
    std::string strFolder;
    std::string strPath;
    SWdDirectory directory;

    SFixture()
    {
        std::string strTemplate = (std::filesystem::temp_directory_path() / "quellmoor-bench-XXXXXX").string();
        if (!mkdtemp(strTemplate.data()))
            return;
        // Set only once the folder exists, so the destructor removes nothing when mkdtemp fails.
        strFolder = strTemplate;
        strPath = strFolder + "/bench.wd";
        const std::string strData = MakeData();
        CWdArchiveWriter writer;
        SWdEntryOptions raw;
        raw.bCompress = false;
        // The first failure ends the chain. The archive is probed only after Close has succeeded.
        if (!writer.Open(strPath.c_str(), false) || !writer.AddEntry(COMPRESSED_NAME, strData.data(), ENTRY_SIZE) ||
            !writer.AddEntry(RAW_NAME, strData.data(), ENTRY_SIZE, raw) || !writer.Close())
            return;
        SDataFileInfo header;
        if (ProbeDataFile(strPath.c_str(), header) == 1)
            ReadWdDirectory(strPath.c_str(), header, directory);
    }
    ~SFixture()
    {
        std::error_code error;
        if (!strFolder.empty())
            std::filesystem::remove_all(strFolder, error);
    }
    // The pointer leads into the fixture's own directory and stays valid as long as the fixture,
    // here until the process ends.
    const SWdDirectoryRecord* Find(const char* szName) const
    {
        for (const SWdDirectoryRecord& record : directory.arrRecords)
            if (record.strName.CompareNoCase(szName) == 0)
                return &record;
        return nullptr;
    }
};

const SFixture& Fixture()
{
    static const SFixture s_fixture;
    return s_fixture;
}

void ReadEntry(benchmark::State& state, const char* szName)
{
    const SWdDirectoryRecord* pRecord = Fixture().Find(szName);
    if (!pRecord) {
        state.SkipWithError("no archive");
        return;
    }
    // Allocated and zeroed once before the loop, so the iterations time the read and not the
    // buffer.
    std::vector<uint8_t> arrOut(ENTRY_SIZE);
    for (auto _ : state) {
        if (ReadWdEntry(Fixture().strPath.c_str(), *pRecord, false, arrOut.data(), ENTRY_SIZE) != ENTRY_SIZE)
            state.SkipWithError("entry read came up short");
        benchmark::DoNotOptimize(arrOut.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * ENTRY_SIZE);
}

// The stored bytes of the entry read with one positioned read; inflated with zlib when compressed.
void ReadByHand(benchmark::State& state, const char* szName)
{
    // Opening and closing the file belong to the timed work, since ReadWdEntry is also handed a
    // path on every call.
    const SWdDirectoryRecord* pRecord = Fixture().Find(szName);
    if (!pRecord) {
        state.SkipWithError("no archive");
        return;
    }
    std::vector<uint8_t> arrStored(pRecord->nSize);
    std::vector<uint8_t> arrOut(ENTRY_SIZE);
    for (auto _ : state) {
        const int hFile = open(Fixture().strPath.c_str(), O_RDONLY);
        // A failed open leaves hFile at -1 and pread then returns -1, so this one comparison
        // catches both a failed open and a short read.
        const bool bRead = pread(hFile, arrStored.data(), arrStored.size(), pRecord->nOffset) == ssize_t(arrStored.size());
        close(hFile);
        if (!bRead)
            state.SkipWithError("raw read failed");
        if (pRecord->IsCompressed()) {
            // Set anew in each iteration: uncompress takes the buffer's capacity in it and
            // overwrites it with the length produced.
            uLongf nSize = ENTRY_SIZE;
            if (uncompress(arrOut.data(), &nSize, arrStored.data(), arrStored.size()) != Z_OK)
                state.SkipWithError("raw inflate failed");
        }
        benchmark::DoNotOptimize(arrOut.data());
        benchmark::DoNotOptimize(arrStored.data());
    }
    // Counts unpacked bytes, as ReadEntry does, so the throughput of both sides compares directly
    // even for the compressed entry.
    state.SetBytesProcessed(int64_t(state.iterations()) * ENTRY_SIZE);
}

void BM_ArchiveCompressed(benchmark::State& state) { ReadEntry(state, COMPRESSED_NAME); }
void BM_HandInflate(benchmark::State& state) { ReadByHand(state, COMPRESSED_NAME); }
void BM_ArchiveRaw(benchmark::State& state) { ReadEntry(state, RAW_NAME); }
void BM_HandRead(benchmark::State& state) { ReadByHand(state, RAW_NAME); }

BENCHMARK(BM_ArchiveCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    Fixture();  // build the archive outside the timed loops
    // The ratio is time by hand / archive time: 0.83 is 1 / 1.2, an archive read taking 1.2 times
    // as long.
    return RunBenchmarksWithRatios(argc, argv, "reading by hand vs reading an archive entry (goal: at least 0.83)",
                                   {{"compressed entry vs raw read + inflate", "BM_HandInflate", "BM_ArchiveCompressed"},
                                    {"raw entry vs raw read", "BM_HandRead", "BM_ArchiveRaw"}});
}
