// Decoding a 10 s clip (320x240, 25 frames a second, MPEG-4 in AVI) into 24-bit frames: the video
// layer's stream (worker thread, unpaced) against FFmpeg alone (read, decode and convert in a loop).
// Prints the ratio FFmpeg alone / video stream.
#include "platform/video/VideoStream.h"
#include "tools/media/VideoClipWriter.h"

#include "BenchRatio.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// FRAMES / FPS gives the ten seconds. Both benchmarks also compare their decoded count with
// FRAMES, so a run that drops pictures cannot pass as a fast one.
constexpr int WIDTH = 320, HEIGHT = 240, FPS = 25, FRAMES = 250;

struct SFixture {
    std::string strFolder;
    std::string strClip;
    SFixture()
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and not
        // a literal. If it fails, strFolder stays unset and the destructor deletes nothing.
        std::string strTemplate = (std::filesystem::temp_directory_path() / "quellmoor-bench-XXXXXX").string();
        if (!mkdtemp(strTemplate.data()))
            return;
        strFolder = strTemplate;
        strClip = strFolder + "/clip.avi";
        // A colour that changes every frame keeps the encoder busy with real pictures.
        if (!WriteVideoClip(strClip.c_str(), WIDTH, HEIGHT, FRAMES, FPS,
                            [](int n) { return uint32_t(n * 0x010305) & 0xFFFFFF; }))
            strClip.clear();
    }
    ~SFixture()
    {
        if (!strFolder.empty())
            std::filesystem::remove_all(strFolder);
    }
};

// The function-local static is built on the first call and destroyed at process exit, which is
// when the folder is removed.
SFixture& Fixture()
{
    static SFixture s_fixture;
    return s_fixture;
}

// A clock far ahead of every time stamp: the stream decodes without waiting.
std::atomic<uint32_t> s_nClock{0};
// Returns 1,000,000 on the first call, 2,000,000 on the next. The counter is shared and not reset
// between iterations, and it is atomic because the stream decodes on its own thread.
uint32_t RacingClock()
{
    return s_nClock += 1000000;
}

void BM_VideoStream(benchmark::State& state)
{
    const std::string& strClip = Fixture().strClip;
    for (auto _ : state) {
        // The stream is built inside the loop, so opening the file, starting the worker and
        // tearing both down are timed, as the equivalent steps are in BM_FfmpegAlone.
        CVideoStream stream;
        if (!stream.Open(strClip.c_str(), nullptr, RacingClock)) {
            state.SkipWithError("clip does not open");
            return;
        }
        stream.Run();
        // Polls for the end of the clip. The sleep keeps this thread from competing with the
        // worker, at the price of finishing up to about one sleep late.
        while (!stream.PopCompletion())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (stream.GetFrameCount() != FRAMES)
            state.SkipWithError("frames lost");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * FRAMES);
}

void BM_FfmpegAlone(benchmark::State& state)
{
    const std::string& strClip = Fixture().strClip;
    // Rounds a row up to a multiple of four bytes: 320 * 3 = 960 stays 960, while a width of 321
    // would turn 963 into 964.
    const int nPitch = (WIDTH * 3 + 3) & ~3;
    std::vector<uint8_t> arrFrame(size_t(nPitch) * HEIGHT);
    for (auto _ : state) {
        AVFormatContext* pFormat = nullptr;
        if (avformat_open_input(&pFormat, strClip.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(pFormat, nullptr) < 0) {
            state.SkipWithError("clip does not open");
            return;
        }
        const AVCodec* pDecoder = nullptr;
        const int nStream = av_find_best_stream(pFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &pDecoder, 0);
        AVCodecContext* pCodec = avcodec_alloc_context3(pDecoder);
        avcodec_parameters_to_context(pCodec, pFormat->streams[nStream]->codecpar);
        avcodec_open2(pCodec, pDecoder, nullptr);
        // Source and target sizes are equal, so this only converts the pixel format. pix_fmt comes
        // from the codec context, which has to be filled in first.
        SwsContext* pScaler = sws_getContext(WIDTH, HEIGHT, pCodec->pix_fmt, WIDTH, HEIGHT, AV_PIX_FMT_BGR24, SWS_BILINEAR,
                                             nullptr, nullptr, nullptr);
        AVPacket* pPacket = av_packet_alloc();
        AVFrame* pFrame = av_frame_alloc();
        // sws_scale takes up to four planes; packed BGR uses just the first.
        uint8_t* apDest[4] = {arrFrame.data(), nullptr, nullptr, nullptr};
        const int anPitch[4] = {nPitch, 0, 0, 0};
        int nFrames = 0;
        // A packet can yield no frame, one or several, so this receives until the decoder has
        // nothing more to give.
        auto fnDrain = [&] {
            while (avcodec_receive_frame(pCodec, pFrame) == 0) {
                sws_scale(pScaler, pFrame->data, pFrame->linesize, 0, HEIGHT, apDest, anPitch);
                ++nFrames;
            }
        };
        while (av_read_frame(pFormat, pPacket) >= 0) {
            if (pPacket->stream_index == nStream && avcodec_send_packet(pCodec, pPacket) == 0)
                fnDrain();
            // Runs for packets of other streams too, as av_read_frame hands out a reference each
            // time.
            av_packet_unref(pPacket);
        }
        // A null packet switches the decoder to draining. Without it, frames it still holds back
        // would be missing from nFrames.
        avcodec_send_packet(pCodec, nullptr);
        fnDrain();
        benchmark::DoNotOptimize(arrFrame.data());
        av_frame_free(&pFrame);
        av_packet_free(&pPacket);
        sws_freeContext(pScaler);
        avcodec_free_context(&pCodec);
        avformat_close_input(&pFormat);
        if (nFrames != FRAMES)
            state.SkipWithError("frames lost");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * FRAMES);
}

BENCHMARK(BM_VideoStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    Fixture();
    // The row refers to the benchmarks by their registered names, so renaming a function means
    // changing its string here.
    return RunBenchmarksWithRatios(argc, argv, "decoding a 10 s clip",
                                   {{"FFmpeg alone vs the video stream", "BM_FfmpegAlone", "BM_VideoStream"}});
}
