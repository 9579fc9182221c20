/*
 * Checks audio recording into wave files with a null device and a clock the tests move by hand, so
 * the amount recorded is exact. Recording needs the console switch on and a successful
 * InitAudioCapture before StartAudioCapture. Captured blocks reach the file when WriteCapturedData
 * is called, when recording stops or when another one starts. The files land in the mounted user
 * folder, where the tests read them back byte by byte.
 */
#include "gamecore/Sound/AudioCapture.h"

#include "core/gamecore/Sound/SoundTestFixture.h"

#include <atomic>
#include <cstring>

namespace {

// The clock is handed over as a plain function without any state, so its time lives here. It
// counts milliseconds and is not reset between tests, which therefore only add to it.
std::atomic<uint32_t> s_nCaptureNow{0};
uint32_t CaptureNow()
{
    return s_nCaptureNow;
}

// Copies the bytes as they stand. This gives the right number on a little-endian machine, since
// wave files store their fields that way.
uint32_t Read32(const std::string& str, size_t nOffset)
{
    uint32_t n = 0;
    std::memcpy(&n, str.data() + nOffset, 4);
    return n;
}

class AudioCaptureTest : public CSoundTest {
protected:
    void SetUp() override
    {
        CSoundTest::SetUp();
        CFileManager::Mount(Vfs(m_dir.File("data")).c_str(), Vfs(m_dir.File("user")).c_str(), nullptr);
        GetConsole().Execute("Capture.Audio 1", false, false);
        // Clock and device are set before a test calls InitAudioCapture.
        SetAudioCaptureClock(CaptureNow);
        SetAudioCaptureDevice("null");
    }
    void TearDown() override
    {
        // Capture ends first, while the test's clock and device are still in place.
        ShutdownAudioCapture();
        GetConsole().Execute("Capture.Audio 0", false, false);
        SetAudioCaptureClock(nullptr);
        SetAudioCaptureDevice("");
        CSoundTest::TearDown();
    }
    std::string ReadUserFile(const char* szName) const
    {
        std::ifstream file(m_dir.File(std::string("user/") + szName), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
};

TEST_F(AudioCaptureTest, RecordsWholeBlocksIntoAValidWaveFile)
{
    ASSERT_EQ(InitAudioCapture(), 1);
    // A whole number of 4-byte frames, since 88200 / 22050 = 4.
    EXPECT_EQ(GetAudioCaptureBlockBytes(), 11024);
    ASSERT_EQ(StartAudioCapture("take.wav"), 1);
    // One second is 88200 bytes, and 88200 / 11024 is just over 8. Eight whole blocks are written.
    s_nCaptureNow += 1000;
    EXPECT_EQ(WriteCapturedData(), 1);
    EXPECT_EQ(StopAudioCapture(), 1);

    const std::string strFile = ReadUserFile("take.wav");
    // The header is 12 bytes of RIFF, 24 of format, 12 of "fact" and 8 of "data" chunk head, so
    // the samples start at 56.
    ASSERT_GE(strFile.size(), 56u);
    EXPECT_EQ(strFile.substr(0, 4), "RIFF");
    EXPECT_EQ(strFile.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Read32(strFile, 24), 22050u);
    EXPECT_EQ(Read32(strFile, 28), 88200u);
    EXPECT_EQ(strFile.substr(36, 4), "fact");
    EXPECT_EQ(Read32(strFile, 44), 0u);
    EXPECT_EQ(strFile.substr(48, 4), "data");
    const uint32_t nData = Read32(strFile, 52);
    EXPECT_EQ(nData, 8u * 11024u);
    EXPECT_EQ(strFile.size(), 56u + nData);
    // The RIFF size leaves out its own 8 leading bytes.
    EXPECT_EQ(Read32(strFile, 4), strFile.size() - 8);
}

TEST_F(AudioCaptureTest, NamesThatLeaveTheUserFolderAreRefused)
{
    // Capture has to be ready, so that the refusals below are due to the names alone.
    ASSERT_EQ(InitAudioCapture(), 1);
    CErrorCapture errors;
    for (const char* szName : {"../escape.wav", "sub/take.wav", "sub\\take.wav", "..", "/tmp/x.wav", "C:x.wav", ""})
        EXPECT_EQ(StartAudioCapture(szName), 0) << szName;
    // One report for each of the seven names.
    EXPECT_EQ(errors.Count(), 7u);
    // The user folder lies directly in m_dir, so "../escape.wav" would have ended up here.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("escape.wav")));
}

TEST_F(AudioCaptureTest, NewStartFinishesTheFirstFileAndStopWithoutRecordingAnswersZero)
{
    EXPECT_EQ(StopAudioCapture(), 0);
    ASSERT_EQ(InitAudioCapture(), 1);
    ASSERT_EQ(StartAudioCapture("one.wav"), 1);
    // 300 ms are 26460 bytes, or 2.4 blocks. The unfinished third block is not in the file.
    s_nCaptureNow += 300;
    // Nothing has collected the data yet, so this start must do so and complete the first file's
    // sizes before it opens the second.
    ASSERT_EQ(StartAudioCapture("two.wav"), 1);
    const std::string strFirst = ReadUserFile("one.wav");
    ASSERT_GE(strFirst.size(), 56u);
    EXPECT_EQ(Read32(strFirst, 44), 0u);
    EXPECT_EQ(Read32(strFirst, 52), 2u * 11024u);
    EXPECT_EQ(StopAudioCapture(), 1);
    EXPECT_EQ(StopAudioCapture(), 0);
}

TEST_F(AudioCaptureTest, ConsoleEntriesTakeAnyIntAndAnswerOneOrZero)
{
    for (const char* szName : {"Capture.AudioRate", "Capture.AudioBits", "Capture.AudioChannels"}) {
        const int nIndex = GetConsole().FindCommand(szName);
        ASSERT_GE(nIndex, 0) << szName;
        // Compares with the default range for ints, which shows that the entries set no limits of
        // their own.
        const SConsoleRange range = GetConsole().GetCommand(nIndex).GetRange();
        const SConsoleRange full = CConsoleCmd::GetDefaultRange(CONSOLE_TYPE_INT);
        EXPECT_EQ(range.m_nMin, full.m_nMin) << szName;
        EXPECT_EQ(range.m_nMax, full.m_nMax) << szName;
    }
    for (const char* szName : {"Capture.AudioStart", "Capture.AudioStop"}) {
        const int nIndex = GetConsole().FindCommand(szName);
        ASSERT_GE(nIndex, 0) << szName;
        EXPECT_EQ(GetConsole().GetCommand(nIndex).GetResultType(), CONSOLE_TYPE_INT) << szName;
    }
    // The commands' results are the calls' own: a recording started, then stopped, then nothing to stop.
    ASSERT_EQ(InitAudioCapture(), 1);
    // Handlers are stored without their type. Each cast below must name the function's real
    // signature, because a call through another one is undefined.
    const CConsoleCmd& start = GetConsole().GetCommand(GetConsole().FindCommand("Capture.AudioStart"));
    const CConsoleCmd& stop = GetConsole().GetCommand(GetConsole().FindCommand("Capture.AudioStop"));
    EXPECT_EQ(reinterpret_cast<CConsoleCmd::IntFuncStringFn>(start.GetHandler())("take.wav"), 1);
    EXPECT_EQ(reinterpret_cast<CConsoleCmd::IntFuncNoArgFn>(stop.GetHandler())(), 1);
    EXPECT_EQ(reinterpret_cast<CConsoleCmd::IntFuncNoArgFn>(stop.GetHandler())(), 0);
}

TEST_F(AudioCaptureTest, DisabledCaptureStartsNothing)
{
    // SetUp has switched capture on, so it is switched off again before the first call.
    GetConsole().Execute("Capture.Audio 0", false, false);
    EXPECT_EQ(InitAudioCapture(), 0);
    EXPECT_EQ(StartAudioCapture("take.wav"), 0);
}

} // namespace
