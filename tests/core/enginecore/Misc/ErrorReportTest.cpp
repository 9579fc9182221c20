/*
 * Drives the default error reporter through REPORT_ERROR and checks the debug log, the yes/no box,
 * the exit summary and the process exit. The fixture redirects the log to a temporary folder and
 * the box to a recording function, and Use picks the log and box flags for a test. Flags, folder,
 * box and error count are process-wide, so TearDown restores the first three and the count is
 * compared with its earlier value. The last test uses no fixture: it captures the reports and
 * checks how the platform layers' messages arrive.
 */
#include "enginecore/Misc/ErrorReport.h"

#include "enginecore/Misc/DebugLog.h"
#include "platform/audio/AudioReport.h"
#include "platform/gfx/GfxReport.h"
#include "platform/registry/RegistryValue.h"
#include "platform/video/VideoReport.h"
#include "platform/window/MessageBox.h"
#include "platform/x86/X86Report.h"

#include "common/ErrorCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// RecordingBox is a free function, so what it was shown is kept in file statics for the tests to
// read.
std::string s_strBoxCaption;
std::string s_strBoxText;
int s_nBoxCount = 0;
// The answer the box gives: true lets the caller go on, false ends the process.
bool s_bBoxAnswer = true;

bool RecordingBox(const char* szCaption, const char* szText)
{
    s_strBoxCaption = szCaption;
    s_strBoxText = szText;
    ++s_nBoxCount;
    return s_bBoxAnswer;
}

// Gives an empty string when the file cannot be opened, so a missing log fails a search for text
// and does not stop the test.
std::string ReadFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const std::string& strPath, const std::string& strText) { std::ofstream(strPath) << strText; }

// Reports go to the default reporter with the given flags, the logs to a fresh folder, the box to RecordingBox.
class ErrorReportTest : public testing::Test {
protected:
    void Use(int bLog, int bBox)
    {
        s_bEnableLog = bLog;
        s_bEnableErrorBox = bBox;
    }
    // The debug log's name in the folder.
    std::string LogFile() const { return m_dir.File(std::string(LogComputerName()) + ".debug.log"); }

    void SetUp() override
    {
        // A trailing backslash, as the engine writes folders, must not double the separator.
        SetLogFolder((m_dir.Path().string() + "\\").c_str());
        s_pYesNoBox = RecordingBox;
        // The count and the answer outlive a fixture object, so they are reset before each test.
        s_nBoxCount = 0;
        s_bBoxAnswer = true;
    }
    // Clears the flags first, then puts back the box and drops the folder, so a later test starts
    // without this one's settings.
    void TearDown() override
    {
        Use(0, 0);
        s_pYesNoBox = m_pPreviousBox;
        SetLogFolder("");
    }

    CTempDir m_dir;
    // Initialized when the fixture is constructed, which is before SetUp installs RecordingBox, so
    // it holds the box that was there before.
    const YesNoBoxFn m_pPreviousBox = s_pYesNoBox;
    const ErrorHookFn m_pPreviousHook = ErrorHook;
};

} // namespace

TEST_F(ErrorReportTest, WithoutFlagsEveryReportStillReachesTheLogAndTheExitSummary)
{
    WriteFile(LogFile(), "previous run");
    // Other tests in the same process may have reported errors already, so the check is for two
    // more than this number.
    const int nCountBefore = GetReportedErrorCount();
    REPORT_ERROR("damaged level %s", "West.lnd");
    // A null format is allowed and is logged as "Internal error !".
    REPORT_ERROR(nullptr);
    EXPECT_EQ(GetReportedErrorCount(), nCountBefore + 2);
    const std::string strLog = ReadFile(LogFile());
    EXPECT_EQ(strLog.find("previous run"), std::string::npos) << strLog;
    EXPECT_NE(strLog.find("]: damaged level West.lnd"), std::string::npos) << strLog;
    EXPECT_NE(strLog.find("]: Internal error !"), std::string::npos) << strLog;
    EXPECT_EQ(s_nBoxCount, 0);

    testing::internal::CaptureStderr();
    PrintErrorSummary("Game");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Game: " + std::to_string(nCountBefore + 2) + " errors were reported, see " + LogFile() + "\n");
}

TEST_F(ErrorReportTest, WithoutALogFolderNothingIsWrittenAnywhere)
{
    SetLogFolder("");
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    // A log written under a relative path would land in the working folder, so that is moved into
    // the empty temporary one, where any new file is counted. The old folder is restored before
    // the check.
    std::filesystem::current_path(m_dir.Path());
    REPORT_ERROR("nowhere to go");
    std::filesystem::current_path(workingFolder);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 0);

    testing::internal::CaptureStderr();
    PrintErrorSummary("Game");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("reported (no log folder was set)\n"), std::string::npos);
}

TEST_F(ErrorReportTest, LogStartsAfreshAndCollectsEveryReport)
{
    WriteFile(LogFile(), "previous run");
    Use(1, 0);
    // The expected line number is taken from the line just above the report, so nothing may be put
    // between the two.
    const int nFirstLine = __LINE__ + 1;
    REPORT_ERROR("value %d of %s", 7, "seven");
    const int nSecondLine = __LINE__ + 1;
    REPORT_ERROR(nullptr);

    // A record begins with a line end and has none after it, so two records are simply joined.
    // Comparing the whole file also shows that the previous run's text is gone.
    const std::string strPrefix = std::string("\n ERROR AT : [") + LogComputerName() + "][" + __FILE__ + "][";
    EXPECT_EQ(ReadFile(LogFile()), strPrefix + std::to_string(nFirstLine) + "]: value 7 of seven" + strPrefix +
                                       std::to_string(nSecondLine) + "]: Internal error !");
    EXPECT_EQ(s_nBoxCount, 0);
}

TEST_F(ErrorReportTest, BoxAsksToContinueAndYesReturnsToTheCaller)
{
    WriteFile(LogFile(), "previous run");
    // With only the box switched on, the report still goes into the log as well.
    Use(0, 1);
    const int nLine = __LINE__ + 1;
    REPORT_ERROR("broken %s", "thing");
    ASSERT_EQ(s_nBoxCount, 1);
    EXPECT_EQ(s_strBoxCaption, "Error!");
    EXPECT_EQ(s_strBoxText, std::string("Critical error at:\n[") + __FILE__ + "][" + std::to_string(nLine) +
                                "]\nbroken thing\nContinue with this error ?\n");
    // The log of the previous run is gone: it holds this run's report.
    EXPECT_EQ(ReadFile(LogFile()).find("previous run"), std::string::npos);
    EXPECT_NE(ReadFile(LogFile()).find("]: broken thing"), std::string::npos);

    REPORT_ERROR(nullptr);
    EXPECT_NE(s_strBoxText.find("\nInternal error !\n"), std::string::npos);

    // A message too long for the box is cut, never the question.
    REPORT_ERROR("%s", std::string(3000, 'x').c_str());
    // Of the 3000 characters only the message part is shortened: the text stays below 1024
    // characters and the question still follows the last x's.
    EXPECT_LT(s_strBoxText.size(), 1024u);
    EXPECT_TRUE(s_strBoxText.ends_with("xxx\nContinue with this error ?\n"));
}

TEST_F(ErrorReportTest, NoInTheBoxEndsTheProcessWithAFailureCode)
{
    Use(1, 1);
    s_bBoxAnswer = false;
    // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test
    // program. The empty pattern accepts any error output.
    EXPECT_EXIT(REPORT_ERROR("fatal"), testing::ExitedWithCode(ERROR_BOX_EXIT_CODE), "");
    EXPECT_NE(ERROR_BOX_EXIT_CODE, 0);
}

TEST(ErrorReport, PlatformLayersReportThroughTheErrorHook)
{
    CErrorCapture errors;
    X86ReportHook().Report("script fault %d", 7);
    ReportRegistryProblem("bad line %d", 3);
    AudioReportHook().Report("bank %s", "a.xwb");
    VideoReportHook().Report("film %s", "b.avi");
    GfxReportHook().Report("program %d", 2);
    // Stops here on a wrong count, as the lines below index the reports. The audio and video
    // layers put a prefix before their text; the other three pass it on unchanged.
    ASSERT_EQ(errors.Count(), 5u);
    EXPECT_EQ(errors.Reports()[0], "script fault 7");
    EXPECT_EQ(errors.Reports()[1], "bad line 3");
    EXPECT_EQ(errors.Reports()[2], "XActSoundEngine: bank a.xwb");
    EXPECT_EQ(errors.Reports()[3], "Video: film b.avi");
    EXPECT_EQ(errors.Reports()[4], "program 2");
}
