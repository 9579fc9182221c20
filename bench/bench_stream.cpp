// Reading a zlib-compressed memory stream against inflating the same bytes directly with zlib.
// Prints the ratio of times, raw / stream, for each stream buffer size, with reads of 64 KiB and with
// the small reads of a loader that takes a record at a time (goal: at least 0.83);
// with --benchmark_repetitions the medians are compared.
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr size_t DATA_SIZE = 8 << 20;
constexpr int LARGE_READ = 64 << 10;
constexpr int SMALL_READ = 256;

// Text-like data that compresses to roughly a third.
const std::string& Plain()
{
    static const std::string s_strData = [] {
        std::string strData;
        uint32_t nSeed = 1;
        while (strData.size() < DATA_SIZE) {
            nSeed = nSeed * 214013 + 2531011;
            strData += "unit " + std::to_string(nSeed >> 16) + ((nSeed & 0x100) ? " moves north\n" : " waits\n");
        }
        strData.resize(DATA_SIZE);
        return strData;
    }();
    return s_strData;
}

const std::string& Packed()
{
    static const std::string s_strPacked = [] {
        uLongf nSize = compressBound(Plain().size());
        std::string strOut(nSize, '\0');
        compress2(reinterpret_cast<Bytef*>(strOut.data()), &nSize, reinterpret_cast<const Bytef*>(Plain().data()),
                  Plain().size(), 6);
        strOut.resize(nSize);
        return strOut;
    }();
    return s_strPacked;
}

void BM_RawInflate(benchmark::State& state)
{
    std::vector<uint8_t> aOut(DATA_SIZE);
    for (auto _ : state) {
        z_stream zs = {};
        inflateInit(&zs);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Packed().data()));
        zs.avail_in = static_cast<uInt>(Packed().size());
        zs.next_out = aOut.data();
        zs.avail_out = static_cast<uInt>(aOut.size());
        if (inflate(&zs, Z_FINISH) != Z_STREAM_END)
            state.SkipWithError("raw inflate failed");
        inflateEnd(&zs);
        benchmark::DoNotOptimize(aOut.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * DATA_SIZE);
}

void BM_StreamRead(benchmark::State& state)
{
    int nPackedSize = static_cast<int>(Packed().size());
    uint8_t* pPacked = static_cast<uint8_t*>(MEM_ALLOC(nPackedSize));
    std::copy(Packed().begin(), Packed().end(), pPacked);
    const int nReadSize = static_cast<int>(state.range(1));
    std::vector<uint8_t> aOut(LARGE_READ);
    for (auto _ : state) {
        CSBuffer stream;
        stream.Attach(&pPacked, &nPackedSize, STREAM_READ | StreamZlibLevel(6));
        // Reopen with the buffer size under test (Attach takes the default).
        stream.CSStream::Close();
        stream.CSStream::Open(static_cast<int>(state.range(0)), STREAM_READ | StreamZlibLevel(6), 0, nPackedSize);
        size_t nTotal = 0;
        int nRead;
        while ((nRead = stream.Read(aOut.data(), nReadSize)) > 0)
            nTotal += nRead;
        if (nTotal != DATA_SIZE)
            state.SkipWithError("stream read came up short");
        benchmark::DoNotOptimize(aOut.data());
    }
    ThreadFree(pPacked);
    state.SetBytesProcessed(int64_t(state.iterations()) * DATA_SIZE);
}

BENCHMARK(BM_RawInflate)->Unit(benchmark::kMillisecond);
// Buffer size (0: the default) and read size.
BENCHMARK(BM_StreamRead)
    ->Args({0, LARGE_READ})
    ->Args({0, SMALL_READ})
    ->Args({2048, LARGE_READ})
    ->Args({64 << 10, LARGE_READ})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    Packed();  // build the data outside the timed loops
    return RunBenchmarksWithRatios(argc, argv, "raw inflate vs a compressed stream read (goal: at least 0.83)",
                                   {{"default stream buffer, 64 KiB reads", "BM_RawInflate", "BM_StreamRead/0/65536"},
                                    {"default stream buffer, 256-byte reads", "BM_RawInflate", "BM_StreamRead/0/256"},
                                    {"2 KiB stream buffer, 64 KiB reads", "BM_RawInflate", "BM_StreamRead/2048/65536"},
                                    {"64 KiB stream buffer, 64 KiB reads", "BM_RawInflate", "BM_StreamRead/65536/65536"}});
}
