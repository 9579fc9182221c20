/*
 * Round-trips the input capture's text records: state is formatted into a line, changed or reset,
 * then parsed and applied again to see what replay restores. Parsing only classifies and reads a
 * line; applying writes to the mouse, camera or cursor targets, except for the end-of-turn cursor,
 * which waits in a pending cursor until it is applied separately. Nearly everything touched is
 * global, so fixtures and tests reset or restore it themselves.
 */
#include "gamecore/App/Input/CaptureRecords.h"

#include "gamecore/App/Input/InputCapture.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/Graph/GameCamera.h"
#include "core/gamecore/Gameplay/LoadedLevelTest.h"
#include "core/gamecore/Graph/PresentationTestHost.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Session/UserInterface.h"
#include "platform/window/InputDevices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The mouse and keyboard state is static; resetting it on both sides keeps tests independent of
// their order.
class CaptureRecords : public ::testing::Test {
protected:
    void SetUp() override { CMouseKbd::ResetState(); }
    void TearDown() override { CMouseKbd::ResetState(); }
};

// A line as the capture writes it, without its line feed.
std::string Line(const char* szText)
{
    std::string strLine = szText;
    // The empty test must come first, because back() on an empty string is undefined.
    if (!strLine.empty() && strLine.back() == '\n')
        strLine.pop_back();
    return strLine;
}

// Saves a drag with two buttons and two keys, wipes the state and replays the line. Keys travel as
// 0 or 1, so only the 0x80 bit is compared afterwards: 0x81 cannot come back in full.
TEST_F(CaptureRecords, TheMouseRecordBringsBackCursorButtonsPressPositionsAndKeys)
{
    CMouseKbd::s_nCursorX = 800;
    CMouseKbd::s_nCursorY = 480;
    CMouseKbd::s_nWheel = -120;
    CMouseKbd::s_nButtons = INPUT_MASK_LBUTTON | INPUT_MASK_RBUTTON;
    // The left button was pressed elsewhere (a drag); the right one where the cursor is.
    CMouseKbd::s_arrPressPos[0] = {16, 24, 0};
    CMouseKbd::s_arrPressPos[1] = {800, 480, 0};
    CMouseKbd::s_arrKeys[0x1E] = 0x80;
    CMouseKbd::s_arrKeys[0xFF] = 0x81;
    char szLine[MAX_CAPTURE_LINE];
    FormatMouseRecord(7, szLine, sizeof(szLine));
    // After cursor, wheel and button mask (left and right make 3) come three numbers per button: a
    // flag and a press position. The left press differs from the cursor, so it is written as 1 16
    // 24. The right press equals it and is written as 0 0 0; replay then takes 800 from the
    // cursor.
    EXPECT_NE(std::strstr(szLine, "7: mouse = 800 480 -120 3 1 16 24 0 0 0 0 0 0 "), nullptr) << szLine;

    CMouseKbd::ResetState();
    // Held before the replay and absent from the record, to show that the record replaces the key
    // state and is not merged into it.
    CMouseKbd::s_arrKeys[0x10] = 0x80;
    const SCaptureRecord record = ParseCaptureRecord(Line(szLine).c_str());
    ASSERT_EQ(record.m_eKind, CAPTURE_RECORD_MOUSE);
    EXPECT_EQ(record.m_nTurn, 7);
    SPendingCursor pending;
    ApplyCaptureRecord(record, pending);
    EXPECT_EQ(CMouseKbd::s_nCursorX, 800);
    EXPECT_EQ(CMouseKbd::s_nCursorY, 480);
    EXPECT_EQ(CMouseKbd::s_nWheel, -120);
    EXPECT_EQ(CMouseKbd::s_nButtons, INPUT_MASK_LBUTTON | INPUT_MASK_RBUTTON);
    EXPECT_EQ(CMouseKbd::s_arrPressPos[0].m_nX, 16);
    EXPECT_EQ(CMouseKbd::s_arrPressPos[0].m_nY, 24);
    EXPECT_EQ(CMouseKbd::s_arrPressPos[1].m_nX, 800);
    EXPECT_EQ(CMouseKbd::s_arrKeys[0x1E] & 0x80, 0x80);
    EXPECT_EQ(CMouseKbd::s_arrKeys[0xFF] & 0x80, 0x80);
    // A key held before the record but not in it is released.
    EXPECT_EQ(CMouseKbd::s_arrKeys[0x10] & 0x80, 0);
    // A mouse record acts at once and leaves the pending cursor unset.
    EXPECT_EQ(pending.m_nX, CAPTURE_NO_CURSOR);
}

// Where the program follows the system's cursor, a replayed record moves that cursor too, and the
// mouse's own state holds the replayed buttons: the next frame, which reads both, neither takes the
// pointer back nor takes a held button for a release (which would end a replayed drag).
TEST_F(CaptureRecords, AReplayedPointerAndHeldButtonAreWhatTheNextFrameReads)
{
    const bool bSystemCursor = CMouseKbd::s_bSystemCursor;
    int nSystemX = 0, nSystemY = 0;
    // The system cursor is moved for real below, so its position is kept along with the flag and
    // both are put back at the end.
    GetInputDevices().GetSystemCursor(nSystemX, nSystemY);
    CMouseKbd::s_bSystemCursor = true;
    SPendingCursor pending;
    // Pressed first, then released: the second pass shows that replay also clears the button in
    // the device's state.
    for (const uint32_t nButtons : {INPUT_MASK_LBUTTON, 0u}) {
        SCOPED_TRACE(nButtons);
        // Nine zeros for the three buttons' press data, then 256 key characters; with any other
        // length the line would not parse.
        const std::string strLine = "3: mouse = 848 2856 0 " + std::to_string(nButtons) +
                                    " 0 0 0 0 0 0 0 0 0 " + std::string(256, '0');
        ApplyCaptureRecord(ParseCaptureRecord(strLine.c_str()), pending);
        int x = 0, y = 0;
        GetInputDevices().GetSystemCursor(x, y);
        // Recorded positions are eighths of a system cursor unit: 848 / 8 = 106 and 2856 / 8 =
        // 357.
        EXPECT_EQ(x, 106);
        EXPECT_EQ(y, 357);
        SMouseImmediate mouse;
        GetInputDevices().GetMouseState(mouse);
        EXPECT_EQ(mouse.m_arrButtons[0] != 0, nButtons != 0);
    }
    ApplyCaptureRecord(ParseCaptureRecord("4: mouse2 = 40 56 0"), pending);
    // Applying the mouse2 record only fills the pending cursor; this call moves the pointer, to 40
    // / 8 = 5 and 56 / 8 = 7.
    ApplyPendingCursor(pending);
    int x = 0, y = 0;
    GetInputDevices().GetSystemCursor(x, y);
    EXPECT_EQ(x, 5) << "the end-of-turn cursor moves it too";
    EXPECT_EQ(y, 7);
    CMouseKbd::s_bSystemCursor = bSystemCursor;
    GetInputDevices().SetSystemCursor(nSystemX, nSystemY);
}

// The name after the turn number selects the format, and a line that does not fit it completely
// gives CAPTURE_RECORD_NONE, never a partly filled record. Key text must be exactly 256
// characters: 200 and 257 both fail, as does a 256th character that is neither 0 nor 1. The pad
// needs 24 button digits, so four are refused.
TEST_F(CaptureRecords, EachLineIsReadInItsOwnFormatAndDamagedLinesInNone)
{
    const std::string strKeys(256, '0');
    struct Case {
        std::string strLine;
        ECaptureRecord eKind;
    };
    const Case cases[] = {
        {"3: mouse = 1 2 3 0 0 0 0 0 0 0 0 0 0 " + strKeys, CAPTURE_RECORD_MOUSE},
        {"3: xpad = 0.5 -1 0 0 1 0 " + std::string(24, '1'), CAPTURE_RECORD_PAD},
        {"3: mouse2 = 8 16 0", CAPTURE_RECORD_CURSOR_END},
        {"3: cam = 0 0 0 0 0 0 0 0 0", CAPTURE_RECORD_CAMERA},
        {"3: wmouse = 10 20", CAPTURE_RECORD_CAMERA_TARGET},
        {"3: atobj = null", CAPTURE_RECORD_CURSOR_OBJECT},
        {"3: acobj = KnightParam 1 2 3", CAPTURE_RECORD_CURSOR_OBJECT2},
        {"3: msg = 256 30 0 0", CAPTURE_RECORD_MESSAGE},
        {"3: end = 12", CAPTURE_RECORD_END},
        // A key text cut short, or with other characters than 0 and 1.
        {"3: mouse = 1 2 3 0 0 0 0 0 0 0 0 0 0 " + strKeys.substr(0, 200), CAPTURE_RECORD_NONE},
        {"3: mouse = 1 2 3 0 0 0 0 0 0 0 0 0 0 " + strKeys.substr(0, 255) + "x", CAPTURE_RECORD_NONE},
        {"3: mouse = 1 2 3 0 0 0 0 0 0 0 0 0 0 " + strKeys + "0", CAPTURE_RECORD_NONE},
        {"3: xpad = 0 0 0 0 0 0 0101", CAPTURE_RECORD_NONE},
        {"3: msg = 256 30", CAPTURE_RECORD_NONE},
        {"3: mouse2 = 8", CAPTURE_RECORD_NONE},
        {"3: unknown = 1", CAPTURE_RECORD_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strLine.substr(0, 40));
        EXPECT_EQ(ParseCaptureRecord(c.strLine.c_str()).m_eKind, c.eKind);
    }
}

TEST_F(CaptureRecords, TheEndOfTurnCursorWaitsForTheEndOfTheTurn)
{
    CMouseKbd::s_nCursorX = 40;
    CMouseKbd::s_nCursorY = 56;
    char szLine[MAX_CAPTURE_LINE];
    FormatCursorEndRecord(9, szLine, sizeof(szLine));
    EXPECT_STREQ(szLine, "9: mouse2 = 40 56 0\n");
    CMouseKbd::ResetState();
    SPendingCursor pending;
    ApplyCaptureRecord(ParseCaptureRecord(Line(szLine).c_str()), pending);
    // Still 0 from the reset: the position waits in pending and must not reach the live cursor
    // during the turn.
    EXPECT_EQ(CMouseKbd::s_nCursorX, 0);
    EXPECT_EQ(pending.m_nX, 40);
    EXPECT_EQ(pending.m_nY, 56);
}

TEST_F(CaptureRecords, TheCameraIsRecordedAndPlacedAgainOnReplay)
{
    char szLines[MAX_CAPTURE_LINE];
    // Without a camera both lines are still written, filled with zeros, so a turn's records keep
    // their shape.
    FormatCameraRecords(4, szLines, sizeof(szLines));
    EXPECT_STREQ(szLines, "4: cam = 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0\n"
                          "4: wmouse = 0 0\n")
        << "no game camera";

    CTestPresentationHost host;
    host.m_nWidth = 64;
    host.m_nHeight = 32;
    CreateGameCamera(64, 32);
    CGameCamera& camera = *GetGameCamera();
    // Focus, yaw, field of view and ground point are set to values that differ from the second
    // placement below, so a match after replay can only come from the records.
    PlaceGameCamera(12, 9, 20, 1.5f, 0.5f, 1, 1);
    SetCameraFov(50);
    const int arrPoint[3] = {3000, 2500, 0};
    SetCursorGroundPoint(arrPoint);
    FormatCameraRecords(4, szLines, sizeof(szLines));
    const std::string strLines = szLines;
    // Both records share one buffer, while the parser is given one line at a time; the text is
    // split at the first line feed.
    const size_t nBreak = strLines.find('\n');

    PlaceGameCamera(30, 30, 10, 0.2f, 1.0f, 1, 1);
    SetCameraFov(70);
    const int arrElsewhere[3] = {0, 0, 0};
    SetCursorGroundPoint(arrElsewhere);
    SPendingCursor pending;
    for (const std::string& strLine : {strLines.substr(0, nBreak), Line(strLines.substr(nBreak + 1).c_str())})
        ApplyCaptureRecord(ParseCaptureRecord(strLine.c_str()), pending);
    EXPECT_FLOAT_EQ(camera.m_vFocus[0], 12.0f);
    EXPECT_FLOAT_EQ(camera.m_vFocus[1], 9.0f);
    EXPECT_FLOAT_EQ(camera.m_fYaw, 1.5f);
    EXPECT_FLOAT_EQ(camera.m_fFov, 50.0f);
    EXPECT_EQ(camera.m_vCursorPoint[0], 3000);
    EXPECT_EQ(camera.m_vCursorPoint[1], 2500);
    // The camera is global and the zero records checked at the top depend on there being none. The
    // reference taken above is invalid from here on.
    DeleteGameCamera();
}

// The cursor objects in a loaded level that is the current one.
class CaptureCursorObjects : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        SetCurrentLevel(&m_level);
    }
    void TearDown() override
    {
        // Targets are plain pointers to objects of the level, so they are cleared before the level
        // is taken down.
        GetUserInterface().SetCursorTargets({});
        SetCurrentLevel(nullptr);
        CLoadedLevelTest::TearDown();
    }
};

TEST_F(CaptureCursorObjects, TheCursorObjectsAreRecordedByNameAndPlaceAndFoundAgainOnReplay)
{
    // Placed first and only 5 units from the other knight, so finding the right one takes the
    // exact position, not just the name or the order of placing.
    CStoreable* pNear = Place("Knight", 1005, 1000);
    CStoreable* pKnight = Place("Knight", 1000, 1000);
    SCursorTargets targets;
    targets.m_pPointerTarget = pKnight;
    GetUserInterface().SetCursorTargets(targets);
    char szLines[MAX_CAPTURE_LINE];
    FormatCursorObjectRecords(5, szLines, sizeof(szLines));
    EXPECT_STREQ(szLines, (std::string("5: atobj = Knight 1000 1000 ") + std::to_string(GROUND) + "\n5: acobj = null\n").c_str());

    const std::string strLines = szLines;
    const size_t nBreak = strLines.find('\n');
    // The reverse of what was recorded: no pointer target, but an aim target. Replay has to set
    // the first from atobj and clear the second, because acobj = null is an instruction to clear,
    // not a line to skip.
    targets = SCursorTargets();
    targets.m_pAimTarget = pNear;
    GetUserInterface().SetCursorTargets(targets);
    SPendingCursor pending;
    for (const std::string& strLine : {strLines.substr(0, nBreak), Line(strLines.substr(nBreak + 1).c_str())})
        ApplyCaptureRecord(ParseCaptureRecord(strLine.c_str()), pending);
    EXPECT_EQ(GetUserInterface().GetCursorTargets().m_pPointerTarget, pKnight) << "the one standing exactly there";
    EXPECT_EQ(GetUserInterface().GetCursorTargets().m_pAimTarget, nullptr);

    // The nearest object of that name wins, within a limit. At x 1020 the knights are 15 and 20
    // away, so the one at 1005 is found; at 1040 they are 35 and 40 away and neither is. An
    // unknown name or a negative coordinate finds nothing.
    const struct {
        const char* szName;
        int x, y;
        CStoreable* pFound;
    } cases[] = {
        {"Knight", 1000, 1000, pKnight}, {"Knight", 1020, 1000, pNear}, {"Knight", 1018, 1006, pNear},
        {"Knight", 1040, 1000, nullptr}, {"Nobody", 1000, 1000, nullptr}, {"Knight", -5, 1000, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindRecordedObject(c.szName, c.x, c.y, GROUND), c.pFound) << c.szName << " " << c.x << ", " << c.y;
}

// Spaces, tabs and a comma after a number are passed over. In "4x 5" the 4 is still taken, but the
// x ends the list, so the 5 is lost; a text that starts with a non-number gives an empty list.
TEST(CaptureNumbers, AListEndsAtTheFirstTokenThatIsNoNumber)
{
    struct Case {
        const char* szText;
        std::vector<int> arrNumbers;
    };
    const Case cases[] = {
        {"3, x and 5", {3}},
        {"  1 2\t7 ", {1, 2, 7}},
        {"4x 5", {4}},
        {"", {}},
        {"x 1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szText);
        const CSArray<int> arrRead = ParseCaptureNumbers(c.szText);
        EXPECT_EQ(std::vector<int>(arrRead.GetData(), arrRead.GetData() + arrRead.GetSize()), c.arrNumbers);
    }
}

} // namespace
