/*
 * Plays short generated clips through CVideoStream and checks decoding, timing, control and
 * refusal. A worker thread decodes while the test thread moves a clock by hand, so frames fall due
 * at exact film times; WaitUntil bridges the real time the worker needs to catch up. The fixture
 * writes a fresh clip for each test, ten frames with a change of colour halfway, so a pixel tells
 * which half is shown. Films are opened by path or from bytes in memory, and both ways must behave
 * alike.
 */
#include "platform/video/VideoStream.h"

#include "platform/clock/HurriedClock.h"
#include "platform/video/VideoReport.h"
#include "common/PlatformReportCapture.h"
#include "common/TempDir.h"
#include "common/WaitUntil.h"
#include "tools/media/VideoClipWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

// The films' clock in milliseconds. It is atomic because a film's worker may read it while the
// test moves it, and global because Open takes a plain function.
std::atomic<uint32_t> s_nNow{0};
uint32_t Now()
{
    return s_nNow;
}


// Compares red, green and blue separately and ignores the top byte, with room for the losses of
// video coding. 0xD82818 is near 0xE02010, as each channel is 8 away; 0x1020E0 is not, as its
// lowest byte is 208 away.
bool IsNear(uint32_t nPixel, uint32_t nRgb)
{
    for (int nShift : {0, 8, 16}) {
        if (std::abs(int((nPixel >> nShift) & 0xFF) - int((nRgb >> nShift) & 0xFF)) > 24)
            return false;
    }
    return true;
}

std::unique_ptr<IDataSource> MemorySource(const std::string& strBytes)
{
    return std::make_unique<CMemoryDataSource>(std::vector<uint8_t>(strBytes.begin(), strBytes.end()));
}

// A file that cannot be opened gives an empty string.
std::string FileBytes(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class VideoStreamTest : public ::testing::Test {
protected:
    // The two differ by swapped red and blue with equal green, so mixing up the channel order
    // would show the wrong half of the film.
    static constexpr uint32_t RED = 0xE02010, BLUE = 0x1020E0;

    void SetUp() override
    {
        // The clock is shared by the tests, so each starts it from the same value.
        s_nNow = 1000;
        // One second at 10 frames a second: red, then blue from frame 5.
        ASSERT_TRUE(WriteVideoClip(Clip().c_str(), 64, 48, 10, 10, [](int n) { return n < 5 ? RED : BLUE; }));
    }
    std::string Clip() const { return m_dir.File("clip.avi"); }
    std::string ClipBytes() const { return FileBytes(Clip()); }

    // Runs the film to its end, checking the colour of the first and the last frame.
    void PlayThrough(CVideoStream& stream)
    {
        // Expects a film just opened and not yet run, of which no frame has been copied.
        CVideoPixelBuffer texture(64, 48, EVideoPixelFormat::X8R8G8B8);
        ASSERT_TRUE(WaitUntil([&] { return stream.GetFrameCount() >= 1; }));
        // The first frame is decoded before Run. With true as the second argument a frame is
        // copied once, so the next call returns false until a newer one comes.
        EXPECT_TRUE(stream.CopyFrameTo(texture, true));
        EXPECT_TRUE(IsNear(texture.GetPixel(10, 10), RED)) << std::hex << texture.GetPixel(10, 10);
        EXPECT_FALSE(stream.CopyFrameTo(texture, true));
        EXPECT_FALSE(stream.PopCompletion());
        stream.Run();
        // At 0.7 s the frames from 0.0 to 0.7 s are due, which makes eight; the latest is number
        // 7, in the blue half.
        s_nNow += 700;
        ASSERT_TRUE(WaitUntil([&] { return stream.GetFrameCount() >= 8; }));
        EXPECT_TRUE(stream.CopyFrameTo(texture, true));
        EXPECT_TRUE(IsNear(texture.GetPixel(63, 47), BLUE)) << std::hex << texture.GetPixel(63, 47);
        // The unused top byte is filled with ones.
        EXPECT_EQ(texture.GetPixel(0, 0) >> 24, 0xFFu);
        // The clock is now 1.7 s past the start, beyond the film's one second. Completion is
        // handed out once.
        s_nNow += 1000;
        ASSERT_TRUE(WaitUntil([&] { return stream.PopCompletion(); }));
        EXPECT_FALSE(stream.PopCompletion());
        EXPECT_EQ(stream.GetFrameCount(), 10);
        // The position stays at the start of the last frame, number 9, not at the film's length.
        EXPECT_NEAR(stream.GetPosition(), 0.9, 0.001);
    }

    CTempDir m_dir;
    CPlatformReportCapture m_reports{VideoReportHook()};
};

TEST_F(VideoStreamTest, HostFileDecodesAtItsPaceAndCompletes)
{
    CVideoStream stream;
    ASSERT_TRUE(stream.Open(Clip().c_str(), nullptr, Now));
    EXPECT_EQ(stream.GetWidth(), 64);
    // Three bytes a pixel: 64 x 3 = 192 a row. The buffer is 192 x 48 = 9216 bytes and 4 more.
    EXPECT_EQ(stream.GetPitch(), 192);
    EXPECT_EQ(stream.GetFrameBufferSize(), 192u * 48u + 4u);
    PlayThrough(stream);
}

// The film ends at a time of its clock, not whenever its worker gets to the end of the file: its last
// frame shows for its own time first, and a worker behind the clock (a loaded machine, a hurried game)
// is waited for, so a game that asks at the same clock time gets the same answer.
TEST_F(VideoStreamTest, TheEndComesWhenTheClockHasPassedTheLastFrame)
{
    CVideoStream stream;
    ASSERT_TRUE(stream.Open("clip.avi", MemorySource(ClipBytes()), Now));
    stream.Run();
    // All ten frames are due at 0.95 s, but the last has 50 ms left to show.
    s_nNow += 950;
    ASSERT_TRUE(WaitUntil([&] { return stream.GetFrameCount() >= 10; }));
    EXPECT_FALSE(stream.PopCompletion()) << "the last frame is shown from 0.9 s to 1 s";
    s_nNow += 50;
    // Asked once, without WaitUntil: at exactly 1 s the answer must already be yes, whatever the
    // worker is doing.
    EXPECT_TRUE(stream.PopCompletion());
    EXPECT_FALSE(stream.PopCompletion());

    stream.Rewind();
    s_nNow += 5000;
    EXPECT_TRUE(stream.PopCompletion()) << "the clock has passed the whole film at once";
    // The frame count runs on across a rewind: ten from each showing.
    EXPECT_EQ(stream.GetFrameCount(), 20);
}

// Without a clock of its own a film keeps the host clock's time: in a hurried run it lasts its frames'
// time on that clock, however long the wall takes.
TEST_F(VideoStreamTest, WithoutAClockOfItsOwnAFilmKeepsTheHostClocksTime)
{
    CHurriedClock clock;
    clock.HoldWall();
    // Installed before the film opens. The stream is declared later and so is destroyed first,
    // while this clock is still in place.
    CScopedHostClock installed(clock);
    CVideoStream stream;
    ASSERT_TRUE(stream.Open(Clip().c_str(), nullptr));
    stream.Run();
    // Nanoseconds here: 0.55 s makes the frames from 0.0 to 0.5 s due, six in all. The second skip
    // brings the clock to exactly 1 s.
    clock.Skip(550'000'000);
    ASSERT_TRUE(WaitUntil([&] { return stream.GetFrameCount() >= 6; }));
    EXPECT_FALSE(stream.PopCompletion()) << "half the film's time has passed";
    clock.Skip(450'000'000);
    EXPECT_TRUE(stream.PopCompletion());
    EXPECT_EQ(stream.GetFrameCount(), 10);
}

TEST_F(VideoStreamTest, SourceFileDecodesTheSameAndRewinds)
{
    CVideoStream stream;
    ASSERT_TRUE(stream.Open("clip.avi", MemorySource(ClipBytes()), Now));
    PlayThrough(stream);
    stream.Rewind();
    s_nNow += 2000;
    ASSERT_TRUE(WaitUntil([&] { return stream.PopCompletion(); }));
    EXPECT_EQ(stream.GetFrameCount(), 20);
}

TEST_F(VideoStreamTest, PausedFilmHoldsItsFrame)
{
    CVideoStream stream;
    ASSERT_TRUE(stream.Open(Clip().c_str(), nullptr, Now));
    stream.Run();
    // At 0.25 s the frames at 0.0, 0.1 and 0.2 s are due.
    s_nNow += 250;
    ASSERT_TRUE(WaitUntil([&] { return stream.GetFrameCount() >= 3; }));
    stream.Pause();
    const int nFrames = stream.GetFrameCount();
    s_nNow += 5000;
    // A real pause, giving the worker time to decode on if it wrongly followed the clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // One more frame is allowed, as the worker may have been in the middle of it when the pause
    // came.
    EXPECT_LE(stream.GetFrameCount(), nFrames + 1);
    EXPECT_FALSE(stream.PopCompletion());
}

TEST_F(VideoStreamTest, HoldingTheFrameWhileControllingDoesNotBlock)
{
    CVideoStream stream;
    ASSERT_TRUE(stream.Open(Clip().c_str(), nullptr, Now));
    ASSERT_TRUE(WaitUntil([&] { return stream.GetFrameCount() >= 1; }));
    stream.LockFrame();
    stream.Run();
    s_nNow += 2000;
    // The worker decodes on and waits for the frame; every call here still answers.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // With the clock far past the end, the shown frame still cannot change while the test holds
    // it.
    EXPECT_EQ(stream.GetFrameCount(), 1);
    EXPECT_DOUBLE_EQ(stream.GetPosition(), 0.0);
    // Both calls are made with the frame still held. If they waited for the worker, which is
    // itself waiting for the frame, the test would hang here.
    stream.Pause();
    stream.Rewind();
    stream.UnlockFrame();
    stream.Run();
    s_nNow += 2000;
    EXPECT_TRUE(WaitUntil([&] { return stream.PopCompletion(); }));
}

TEST_F(VideoStreamTest, SeeksShowTheirFrameAtOnceEvenWhilePausedAndPlayOnFromThere)
{
    CVideoStream stream;
    ASSERT_TRUE(stream.Open(Clip().c_str(), nullptr, Now));
    ASSERT_TRUE(WaitUntil([&] { return stream.GetFrameCount() >= 1; }));
    CVideoPixelBuffer texture(64, 48, EVideoPixelFormat::X8R8G8B8);
    // Seeks go forwards, backwards, between two frames and to the start. 0.46 s falls inside the
    // red frame that begins at 0.4 s, but the seek shows the blue one at 0.5 s.
    struct Case {
        double fSeconds;
        uint32_t nColour;
        double fPosition;
    } arrCases[] = {{0.7, BLUE, 0.7}, {0.2, RED, 0.2}, {0.46, BLUE, 0.5}, {0.0, RED, 0.0}};
    for (const Case& c : arrCases) {
        // Taken before the seek, so the wait ends with a frame that came after it. Run has not
        // been called yet and the clock stands still.
        const int nFrames = stream.GetFrameCount();
        ASSERT_TRUE(stream.Seek(c.fSeconds));
        ASSERT_TRUE(WaitUntil([&] { return stream.GetFrameCount() > nFrames; })) << c.fSeconds;
        EXPECT_NEAR(stream.GetPosition(), c.fPosition, 0.001) << c.fSeconds;
        // With false the copy does not ask for a new frame.
        EXPECT_TRUE(stream.CopyFrameTo(texture, false));
        EXPECT_TRUE(IsNear(texture.GetPixel(10, 10), c.nColour)) << c.fSeconds << " " << texture.GetPixel(10, 10);
    }
    // From 0.8 s the film plays its last two frames and completes.
    stream.Seek(0.8);
    stream.Run();
    s_nNow += 1000;
    ASSERT_TRUE(WaitUntil([&] { return stream.PopCompletion(); }));
    EXPECT_NEAR(stream.GetPosition(), 0.9, 0.001);
}

TEST_F(VideoStreamTest, TargetsOfOtherSizesAndFormats)
{
    CVideoStream stream;
    ASSERT_TRUE(stream.Open(Clip().c_str(), nullptr, Now));
    ASSERT_TRUE(WaitUntil([&] { return stream.GetFrameCount() >= 1; }));
    // Narrower than the film: the copy is refused and the target left as it was.
    CVideoPixelBuffer small(32, 48, EVideoPixelFormat::X8R8G8B8);
    EXPECT_FALSE(stream.CopyFrameTo(small, true));
    EXPECT_EQ(small.GetPixel(0, 0), 0u);
    CVideoPixelBuffer wide(80, 60, EVideoPixelFormat::R5G6B5);
    EXPECT_TRUE(stream.CopyFrameTo(wide, true)); // the frame stayed new
    // Red is in the top five bits and blue in the lowest five. A tolerance of 3 steps of 8 equals
    // the 24 that IsNear allows.
    const uint32_t nPixel = wide.GetPixel(5, 5);
    EXPECT_NEAR(int(nPixel >> 11), 0xE0 >> 3, 3);
    EXPECT_NEAR(int(nPixel & 0x1F), 0x10 >> 3, 3);
    EXPECT_EQ(wide.GetPixel(70, 55), 0u); // outside the picture: untouched
    // An unsupported format is refused even when the size fits and no new frame is asked for.
    CVideoPixelBuffer other(64, 48, EVideoPixelFormat::Other);
    EXPECT_FALSE(stream.CopyFrameTo(other, false));
}

// A film is only ever one of the game's kinds, read through our own reader: a playlist that names a
// good film (FFmpeg would open it by path) and good clips of other kinds are refused with a report.
TEST_F(VideoStreamTest, FilesOfOtherKindsAreRefusedWithAReport)
{
    // Its name ends like a film's, so the refusal has to come from the content.
    const std::string strPlaylist = m_dir.File("playlist.avi");
    {
        std::ofstream file(strPlaylist, std::ios::binary);
        file << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" << Clip() << "\n#EXT-X-ENDLIST\n";
    }
    const std::string strMatroska = m_dir.File("clip.mkv"), strLossless = m_dir.File("lossless.avi");
    const std::string strFolder = m_dir.Path().string();
    const auto fnColour = [](int) { return uint32_t(RED); };
    ASSERT_TRUE(WriteVideoClip(strMatroska.c_str(), 64, 48, 2, 10, fnColour, {.szContainer = "matroska"}));
    // The container is the usual one here; the coding of the picture inside is what gets refused.
    ASSERT_TRUE(WriteVideoClip(strLossless.c_str(), 64, 48, 2, 10, fnColour, {.szEncoder = "ffv1"}));
    const struct {
        std::string strPath;
        const char* szReport;
    } arrCases[] = {
        {strPlaylist, "films of the kind \"hls\" are not played"},
        {strMatroska, "are not played"},
        {strLossless, "films coded as \"ffv1\" are not played"},
        {strFolder, "the film cannot be read"},
    };
    for (const auto& c : arrCases) {
        for (const bool bThroughSource : {false, true}) {
            // A folder has no bytes to pass through a source, so it is tried by path alone.
            if (bThroughSource && c.strPath == strFolder)
                continue;
            // A capture for this case alone, so a report from an earlier case cannot satisfy the
            // check.
            CPlatformReportCapture reports(VideoReportHook());
            CVideoStream stream;
            const bool bOpened = bThroughSource ? stream.Open("film", MemorySource(FileBytes(c.strPath)), Now)
                                                : stream.Open(c.strPath.c_str(), nullptr, Now);
            EXPECT_FALSE(bOpened) << c.strPath;
            EXPECT_FALSE(stream.IsOpen());
            EXPECT_TRUE(reports.Contains(c.szReport)) << c.strPath << (reports.Count() ? ": " + reports.Reports()[0] : "");
        }
    }
}

TEST_F(VideoStreamTest, DamagedFilesAreRefusedOrEndWithoutCrash)
{
    const std::string strGood = ClipBytes();
    // One stream serves all the attempts, so a refused Open must leave it fit for the next one.
    CVideoStream stream;
    EXPECT_FALSE(stream.Open("junk.avi", MemorySource(std::string(5000, 'x')), Now));
    EXPECT_NE(m_reports.Count(), 0u);
    EXPECT_FALSE(stream.Open("empty.avi", MemorySource(std::string()), Now));
    EXPECT_FALSE(stream.Open(m_dir.File("missing.avi").c_str(), nullptr, Now));

    std::string strTorn = strGood.substr(0, strGood.size() / 2);
    std::string strScrambled = strGood;
    // The first third stays intact and every fifth byte after it is changed, so the damage lies
    // beyond the start of the file.
    for (size_t i = strScrambled.size() / 3; i < strScrambled.size(); i += 5)
        strScrambled[i] = char(strScrambled[i] ^ 0x55);
    for (const std::string& strBytes : {strTorn, strScrambled}) {
        // Refusing the film is a good outcome; one that does open must still reach its end.
        if (!stream.Open("bad.avi", MemorySource(strBytes), Now))
            continue;
        stream.Run();
        s_nNow += 5000;
        EXPECT_TRUE(WaitUntil([&] { return stream.PopCompletion(); }));
        stream.Close();
    }
}

} // namespace
