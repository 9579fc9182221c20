/*
 * Plays the demo film through the video decoder under a clock that the tests move by hand. Time
 * stands still until a test adds to s_nNow; the result may then take a moment to appear, so tests
 * poll for it with WaitUntil instead of expecting it at once. The base fixture writes the film but
 * leaves mounting to each test, which can first change the files on disk. A derived fixture adds a
 * null graphics device for copying frames into engine textures.
 */
#include "gamecore/Video/VideoDecoder.h"

#include "DemoFilmFolder.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "common/WaitUntil.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "platform/gfx/NullGfxDevice.h"
#include "platform/registry/RegistryStore.h"
#include "tools/lib/DemoVideo.h"
#include "tools/lib/WdArchiveWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

namespace {

// Atomic, so that the decoder may read the clock from another thread while a test advances it.
std::atomic<uint32_t> s_nNow{0};
uint32_t Now()
{
    return s_nNow;
}

TEST(VideoSubtitleTest, ParsesTimesAndText)
{
    struct SCase {
        const char* szLine;
        bool bRead;
        double fStart;
        double fEnd;
        const char* szText;
    };
    const SCase aCases[] = {
        {"00:00:01:50 00:00:04:00 Hello//world", true, 1.5, 4.0, "Hello \nworld"},
        {"00:00:08:00 00:01:09:09 zero-eight is eight", true, 8.0, 69.09, "zero-eight is eight"},
        {"01-02-03-04|05-06-07-08|", true, 3723.04, 18367.08, ""},
        {"00:0x:01:00 00:00:02:00 bad field", false, 0, 0, ""},
        {"00:00:01:00 00:00:02", false, 0, 0, ""},
    };
    for (const SCase& c : aCases) {
        VideoSubtitle subtitle;
        ASSERT_EQ(ParseSubtitleLine(c.szLine, subtitle), c.bRead) << c.szLine;
        // After a refused line the contents of the subtitle are not looked at.
        if (!c.bRead)
            continue;
        EXPECT_NEAR(subtitle.m_fStart, c.fStart, 1e-9) << c.szLine;
        EXPECT_NEAR(subtitle.m_fEnd, c.fEnd, 1e-9) << c.szLine;
        EXPECT_STREQ(subtitle.m_strText.GetText(), c.szText);
    }
    // No fixed buffer: a long line keeps all its text.
    const std::string strLong = "00:00:00:00 00:00:01:00 " + std::string(3000, 'w');
    VideoSubtitle subtitle;
    ASSERT_TRUE(ParseSubtitleLine(strLong.c_str(), subtitle));
    EXPECT_EQ(subtitle.m_strText.GetLength(), 3000);
}

class VideoDecoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is shared by all tests of this file, so each one puts it back to 1000 before
        // the decoder can read it.
        s_nNow = 1000;
        SetVideoDecoderClock(Now);
        ASSERT_TRUE(m_films.Write());
        VideoDecoderInit(m_decoder);
    }
    void TearDown() override
    {
        // The decoder lets go of its film before the clock is taken away and the file system is
        // unmounted.
        VideoDecoderRelease(m_decoder);
        SetVideoDecoderClock(nullptr);
        CDemoFilmFolder::Close();
    }
    void Mount() { m_films.Mount(); }
    // Moves the loose film into an archive under the given name. It is stored uncompressed, and
    // the loose copy is then deleted so that opening the film can't find it on disk instead.
    void PackIntoArchive(const char* szName)
    {
        std::ifstream file(m_dir.File("data/Videos/Intro.avi"), std::ios::binary);
        const std::string strBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        CWdArchiveWriter writer;
        ASSERT_TRUE(writer.Open(m_dir.File("data/Films.wd").c_str(), false));
        SWdEntryOptions options;
        options.bCompress = false;
        ASSERT_TRUE(writer.AddEntry(szName, strBytes.data(), int(strBytes.size()), options));
        ASSERT_TRUE(writer.Close());
        std::filesystem::remove(m_dir.File("data/Videos/Intro.avi"));
    }
    CDemoFilmFolder m_films;
    // Another name for the film folder's directory, not a second one.
    const CTempDir& m_dir = m_films.m_dir;
    VideoDecoder m_decoder;
};

TEST_F(VideoDecoderTest, DemoClipDecodesIntoATextureWithSubtitlesAndCompletes)
{
    Mount();
    CErrorCapture errors;
    ASSERT_EQ(VideoDecoderOpen(m_decoder, "Videos\\Intro.avi", 0), 1);
    EXPECT_EQ(GetVideoWidth(m_decoder), 64);
    EXPECT_EQ(GetVideoHeight(m_decoder), 48);
    ASSERT_EQ(m_decoder.m_arrSubtitles.size(), 2u);
    EXPECT_EQ(VideoDecoderIsComplete(m_decoder), 0);
    ASSERT_EQ(VideoDecoderRun(m_decoder), 1);

    CVideoPixelBuffer texture(64, 48, EVideoPixelFormat::X8R8G8B8);
    // The film was run at 1000, so this is position 300 ms, inside the first subtitle.
    s_nNow += 300;
    ASSERT_TRUE(WaitUntil([&] { return !GetVideoSubtitle(m_decoder).IsEmpty(); }));
    EXPECT_STREQ(GetVideoSubtitle(m_decoder).GetText(), "Welcome \nhome");
    CopyVideoFrameToTexture(m_decoder, &texture, 1);
    // In X8R8G8B8 red sits in bits 16 to 23 and blue in the lowest byte: the first picture is red,
    // and the one at 700 ms, checked below, is blue.
    EXPECT_GT((texture.GetPixel(1, 1) >> 16) & 0xFF, 0xC0u);
    s_nNow += 400;
    ASSERT_TRUE(WaitUntil([&] { return std::string(GetVideoSubtitle(m_decoder).GetText()) == "Onward"; }));
    CopyVideoFrameToTexture(m_decoder, &texture, 1);
    EXPECT_GT(texture.GetPixel(1, 1) & 0xFF, 0xC0u);
    s_nNow += 1000;
    // The end is reported once: the call that answers 1 uses the report up, and the next one
    // answers 0 again. Code that polls must act on the first 1.
    ASSERT_TRUE(WaitUntil([&] { return VideoDecoderIsComplete(m_decoder) == 1; }));
    EXPECT_EQ(VideoDecoderIsComplete(m_decoder), 0);
    EXPECT_TRUE(GetVideoSubtitle(m_decoder).IsEmpty());

    // Reaching the end doesn't close the film, so rewinding and pausing still succeed.
    EXPECT_EQ(VideoDecoderRewind(m_decoder), 1);
    EXPECT_EQ(VideoDecoderPause(m_decoder), 1);
    EXPECT_EQ(errors.Count(), 0u);
}

// The same decoder drawing into engine textures on the null device.
class VideoDecoderTextureTest : public VideoDecoderTest {
protected:
    void SetUp() override
    {
        VideoDecoderTest::SetUp();
        // The factory must be in place before the interface is created, as that is when the device
        // is made.
        SetGfxDeviceFactory([](void*, const SGfxPresentParams& params) -> CGfxDevice* { return new CNullGfxDevice(params); });
        InitEngineSettings();
        // Only the address is used, as a window handle that differs from null.
        static int s_nWindow;
        ASSERT_EQ(c_D3DINTERFACE::Create(&s_nWindow, 64, 32, 0), 1);
    }
    void TearDown() override
    {
        // The interface and its device go before the factory and the settings they were created
        // with.
        c_D3DINTERFACE::Destroy();
        SetGfxDeviceFactory(nullptr);
        FreeEngineSettings();
        VideoDecoderTest::TearDown();
    }
};

// A frame goes into level 0 of the texture, and the interface's cached device state is forgotten, so
// the next state set after the copy reaches the device again.
TEST_F(VideoDecoderTextureTest, FramesGoIntoEngineTexturesPastTheStateCache)
{
    Mount();
    ASSERT_EQ(VideoDecoderOpen(m_decoder, "Videos\\Intro.avi", 0), 1);
    ASSERT_TRUE(WaitUntil([&] { return GetVideoWidth(m_decoder) > 0; }));
    const std::unique_ptr<c_D3DTEXTURE> pTexture(c_D3DTEXTURE::CreateTexture(64, 48, GFXFMT_X8R8G8B8, 0, 1));
    ASSERT_TRUE(pTexture && pTexture->m_pTexture);
    c_D3DINTERFACE& d3d = *GetD3DInterface();
    auto& device = static_cast<CNullGfxDevice&>(*d3d.GetDevice());
    // Puts the value 0 into the cache. Setting the same value again after ClearCalls is then
    // swallowed, which the count of 0 confirms before any frame is copied.
    d3d.SetRenderState(GFXRS_ZENABLE, 0);

    device.ClearCalls();
    d3d.SetRenderState(GFXRS_ZENABLE, 0);
    EXPECT_EQ(device.CountCalls(EGfxCall::RenderState), 0);
    // The film is not run here and the clock stands still, so this waits for the picture that
    // opening alone provides. The copy is repeated until a texel of level 0 is no longer zero.
    ASSERT_TRUE(WaitUntil([&] {
        CopyVideoFrameToTexture(m_decoder, pTexture.get(), 1);
        SGfxLockedRect locked;
        pTexture->m_pTexture->LockRect(0, locked, nullptr, 0);
        const uint32_t nTexel = *static_cast<const uint32_t*>(locked.pBits);
        pTexture->m_pTexture->UnlockRect(0);
        return nTexel != 0;
    }));
    // The value is still 0, yet this time it reaches the device, because the copy made the cache
    // forget it.
    d3d.SetRenderState(GFXRS_ZENABLE, 0);
    EXPECT_EQ(device.CountCalls(EGfxCall::RenderState), 1);
    // A null texture must be tolerated; the cast picks the variant for engine textures.
    CopyVideoFrameToTexture(m_decoder, static_cast<c_D3DTEXTURE*>(nullptr), 0);
}

TEST_F(VideoDecoderTest, SubtitlesOfGarbageAreLeftOutWithOneReportNamingTheFile)
{
    // Replaces the demo's subtitles with four lines. The empty one and the one of spaces are
    // skipped silently, so the report counts 2, and the film opens all the same.
    std::ofstream(m_dir.File("data/Videos/Intro.abc"), std::ios::binary | std::ios::trunc)
        << "\x89\x01garbage\r\n\r\n  \n" << std::string(300, '\xA5') << "\n";
    Mount();
    CErrorCapture errors;
    ASSERT_EQ(VideoDecoderOpen(m_decoder, "Videos\\Intro.avi", 0), 1);
    EXPECT_TRUE(m_decoder.m_arrSubtitles.empty());
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_TRUE(errors.Contains("Videos\\Intro.abc: 2 lines"));
}

TEST_F(VideoDecoderTest, ArchiveFilmsPlayThroughTheFileSystemButWindowsMediaDoesNot)
{
    PackIntoArchive("Videos\\Intro.avi");
    Mount();
    ASSERT_EQ(VideoDecoderOpen(m_decoder, "Videos\\Intro.avi", 0), 1);
    VideoDecoderRun(m_decoder);
    // Well past the end of the film, which is already over at 1700 ms in the test of the loose
    // file.
    s_nNow += 2000;
    EXPECT_TRUE(WaitUntil([&] { return VideoDecoderIsComplete(m_decoder) == 1; }));
    VideoDecoderClose(m_decoder);

    PackIntoArchive("Videos\\Intro.wmv");
    CFileManager::Unmount();
    Mount();
    EXPECT_EQ(VideoDecoderOpen(m_decoder, "Videos\\Intro.wmv", 0), 0);
}

TEST_F(VideoDecoderTest, ControlsWithoutAFilmAnswerFailure)
{
    Mount();
    CErrorCapture errors;
    EXPECT_EQ(VideoDecoderOpen(m_decoder, "Videos\\Missing.avi", 0), 0);
    EXPECT_EQ(VideoDecoderRun(m_decoder), 0);
    EXPECT_EQ(VideoDecoderPause(m_decoder), 0);
    EXPECT_EQ(VideoDecoderRewind(m_decoder), 0);
    // Without a film the answer is 1, so a caller that waits for the end doesn't wait forever.
    EXPECT_EQ(VideoDecoderIsComplete(m_decoder), 1);
    EXPECT_EQ(GetVideoWidth(m_decoder), 0);
    EXPECT_TRUE(GetVideoSubtitle(m_decoder).IsEmpty());

    std::ofstream(m_dir.File("data/Videos/Broken.avi"), std::ios::binary) << std::string(4000, '\x17');
    // Mounted again so that the file written after the first mount is picked up.
    CFileManager::Unmount();
    Mount();
    EXPECT_EQ(VideoDecoderOpen(m_decoder, "Videos\\Broken.avi", 0), 0);
    EXPECT_TRUE(errors.Contains("Video:"));
}

} // namespace
