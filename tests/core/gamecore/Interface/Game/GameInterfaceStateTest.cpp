#include "gamecore/Interface/Game/GameInterfaceState.h"

#include "common/ArchiveBytes.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// The version word of saves (kind 1) with a minor version.
constexpr uint32_t SaveVersion(uint32_t nMinor)
{
    return (nMinor << 24) | (1u << 16) | 0x5653u;
}
constexpr uint32_t CURRENT = SaveVersion(0x27);

SGameInterfaceState FilledState()
{
    SGameInterfaceState s;
    s.m_bPlayerControl = 0;
    s.m_bInterfaceEnabled = 0;
    s.m_nSelectedRow = 3;
    s.m_nHeroDialogPage = 2;
    s.m_lines.SetTitle(u"Title", 40);
    s.m_lines.SetLine(2, false, u"Two", 9, false, true);
    s.m_lines.SetLine(3, false, u"Three", -1, false, true);
    s.m_nMapScale = 48;
    s.m_input.State().m_bMoving = 1;
    s.m_input.State().m_nMoveType = ORDER_RIDE_FORWARD;
    s.m_input.State().m_nMoveValue = 77;
    s.m_anQuestMap[4] = -12;
    s.m_fQuestMapZoom = 1.5f;
    s.m_arrOpenEntries = {4, 8, 15};
    s.m_question.m_nObject = 41;
    s.m_question.m_strText = u"Really?";
    s.m_question.m_nAnswer = 6;
    s.m_fEffectTarget = 80.0f;
    s.m_fEffectLevel = 12.5f;
    s.m_carried.m_strCameraTrack = "Tracks\\Intro";
    s.m_carried.m_adCameraAngles[1] = 3.25;
    s.m_nConversationLayout = 2;
    s.m_nHeroDialogNotice = 1;
    return s;
}

CCustomCommandRows FilledRows()
{
    CCustomCommandRows rows;
    rows.SetCommand(0, 2, 30);
    rows.SetSlotLink(4, 0, 3);
    rows.SetSelectedSlot(5);
    return rows;
}

// Writes a stream as the interface would, then reads it back under another version word.
bool RoundTrip(uint32_t nReadVersion, SGameInterfaceState& out, CCustomCommandRows& rowsOut, bool bFresh = false)
{
    CArchiveBytes bytes;
    bytes.Write([](CSArchive& a) {
        a.SetVersion(CURRENT);
        StoreGameInterfaceState(a, FilledState(), FilledRows());
    });
    bool bOk = false;
    bytes.Read([&](CSArchive& a) {
        a.SetVersion(nReadVersion);
        bOk = LoadGameInterfaceState(a, out, rowsOut, bFresh);
    });
    return bOk;
}

TEST(GameInterfaceStateTest, TheStoredFormRoundTrips)
{
    SGameInterfaceState s;
    CCustomCommandRows rows;
    ASSERT_TRUE(RoundTrip(CURRENT, s, rows));
    EXPECT_EQ(s.m_bPlayerControl, 0);
    EXPECT_EQ(s.m_nSelectedRow, 3);
    EXPECT_EQ(s.m_nHeroDialogPage, 2);
    EXPECT_EQ(std::u16string(s.m_lines.GetShown(SCREEN_ITEM_LINE1).GetText()), u"Title");
    EXPECT_EQ(s.m_lines.m_anSlotTimers[2], 40);
    EXPECT_EQ(std::u16string(s.m_lines.m_strLine2.GetText()), u"Two");
    EXPECT_EQ(s.m_lines.m_nLine2Timer, 9);
    EXPECT_EQ(s.m_nMapScale, 48);
    EXPECT_EQ(s.m_input.State().m_nMoveType, ORDER_RIDE_FORWARD);
    EXPECT_EQ(s.m_input.State().m_nMoveValue, 77);
    EXPECT_EQ(s.m_anQuestMap[4], -12);
    EXPECT_EQ(s.m_fQuestMapZoom, 1.5f);
    EXPECT_EQ(s.m_arrOpenEntries, (std::vector<int32_t>{4, 8, 15}));
    EXPECT_EQ(s.m_fEffectLevel, 12.5f);
    EXPECT_STREQ(s.m_carried.m_strCameraTrack.GetText(), "Tracks\\Intro");
    EXPECT_EQ(s.m_carried.m_adCameraAngles[1], 3.25);
    EXPECT_EQ(s.m_nConversationLayout, 2);
    EXPECT_EQ(s.m_nHeroDialogNotice, 1);
    EXPECT_EQ(s.m_question.m_nObject, 41);
    EXPECT_EQ(s.m_question.m_bPending, 1);
    EXPECT_EQ(std::u16string(s.m_question.m_strText.GetText()), u"Really?");
    ASSERT_EQ(rows.GetRow(0).size(), 3u);
    EXPECT_EQ(rows.GetRow(0)[2].m_nType, 56);
    EXPECT_EQ(rows.GetRow(4)[0].m_nType, COMMAND_ROW_FIRST_LINK + 3);
    EXPECT_EQ(rows.GetSelectedSlot(), 5);
}

// The version gates read the minor version as a decimal number: saves from 1.26 (0x1A) hold five custom
// rows, older ones eight; the dialogs' objects are there from 1.3; the fields this program added came
// with version 0x27. Each stream is written as that version's writer laid it out.
TEST(GameInterfaceStateTest, OlderStreamsLoadByTheirVersionGates)
{
    const struct {
        uint32_t nMinor;
        int nRows;
        bool bDialogObjects, bLaterFields;
        int32_t nSelectedRow, nExpectedRow;
    } CASES[] = {
        {0x27, 5, true, true, 3, 3},
        {26, 5, true, false, 3, 3},
        {25, 8, true, false, 6, 0},
        {25, 8, true, false, 4, 4},
        {3, 8, true, false, 2, 2},
        {2, 8, false, false, 2, 2},
    };
    for (const auto& c : CASES) {
        // A current stream, cut or widened to the old layout by hand around a marker row.
        SGameInterfaceState written = FilledState();
        written.m_nSelectedRow = c.nSelectedRow;
        CCustomCommandRows rows = FilledRows();
        CArchiveBytes bytes;
        bytes.Write([&](CSArchive& a) {
            a.SetVersion(SaveVersion(c.nMinor));
            a.WriteI32(1);
            a.WriteI32(1);
            a.WriteI32(1);
            a.WriteI32(c.nSelectedRow);
            for (int nRow = 0; nRow < c.nRows; ++nRow) {
                // Each row holds one command whose type names the row.
                a.WriteI32(1);
                a.WriteI32(0);
                a.WriteI32(48 + nRow);
                a.WriteI32(0);
                CInventoryItem().Store(a);
            }
            // The rest as the current writer has it, from the selected slot on.
            CArchiveBytes rest;
            rest.Write([&](CSArchive& r) {
                r.SetVersion(CURRENT);
                StoreGameInterfaceState(r, written, CCustomCommandRows());
            });
            // Skip the current form's head: four words and five empty rows of two words.
            const int nHead = 4 * 4 + 5 * 8;
            int nEnd = rest.Size();
            if (!c.bLaterFields)
                nEnd -= 5 * 4; // the question's object and four words
            if (!c.bDialogObjects)
                nEnd -= 8;
            a.Write(rest.Data() + nHead, nEnd - nHead);
        });
        SGameInterfaceState read;
        CCustomCommandRows rowsRead;
        bool bOk = false;
        bytes.Read([&](CSArchive& a) {
            a.SetVersion(SaveVersion(c.nMinor));
            bOk = LoadGameInterfaceState(a, read, rowsRead, false);
            // The whole stream was read, no more.
            uint8_t nByte = 0;
            EXPECT_FALSE(a.ReadU8(nByte)) << c.nMinor;
        });
        ASSERT_TRUE(bOk) << c.nMinor;
        for (int nRow = 0; nRow < CCustomCommandRows::ROW_COUNT; ++nRow) {
            ASSERT_EQ(rowsRead.GetRow(nRow).size(), 1u) << c.nMinor;
            EXPECT_EQ(rowsRead.GetRow(nRow)[0].m_nType, 48 + nRow) << c.nMinor;
        }
        EXPECT_EQ(read.m_nSelectedRow, c.nExpectedRow) << c.nMinor;
        EXPECT_EQ(read.m_nMapScale, 48) << c.nMinor;
        EXPECT_EQ(read.m_nConversationLayout, c.bLaterFields ? 2 : 0) << c.nMinor;
        // Older streams only say that a question was open: with no object to answer to it is dropped.
        EXPECT_EQ(read.m_question.m_nObject, c.bLaterFields ? 41 : 0) << c.nMinor;
        EXPECT_EQ(read.m_question.m_strText.GetLength(), c.bLaterFields ? 7 : 0) << c.nMinor;
    }
}

TEST(GameInterfaceStateTest, AFreshInterfaceGivesThePlayerControlAndEmptyRows)
{
    SGameInterfaceState s;
    CCustomCommandRows rows;
    ASSERT_TRUE(RoundTrip(CURRENT, s, rows, true));
    EXPECT_EQ(s.m_bPlayerControl, 1);
    EXPECT_EQ(s.m_bInterfaceEnabled, 1);
    EXPECT_EQ(s.m_bCursorShown, 0);
    EXPECT_EQ(s.m_nMapScale, INTERFACE_DEFAULT_MAP_SCALE);
    EXPECT_EQ(s.m_lines.GetShown(SCREEN_ITEM_LINE1).GetLength(), 0);
    EXPECT_EQ(s.m_nSelectedRow, 0);
    EXPECT_TRUE(rows.GetRow(0).empty());
    EXPECT_EQ(rows.GetSelectedSlot(), -1);
    // The game's part stays.
    EXPECT_EQ(s.m_input.State().m_nMoveValue, 77);
}

TEST(GameInterfaceStateTest, DamagedStreamsAreRefused)
{
    CArchiveBytes full;
    full.Write([](CSArchive& a) { StoreGameInterfaceState(a, FilledState(), FilledRows()); });
    // Cut anywhere: refused, never a crash.
    for (int nCut : {3, 40, full.Size() / 2, full.Size() - 1}) {
        CArchiveBytes cut;
        cut.Write([&](CSArchive& a) { a.Write(full.Data(), nCut); });
        SGameInterfaceState s;
        CCustomCommandRows rows;
        cut.Read([&](CSArchive& a) {
            a.SetVersion(CURRENT);
            EXPECT_FALSE(LoadGameInterfaceState(a, s, rows, false)) << nCut;
        });
    }
    // A row count beyond the data.
    CArchiveBytes huge;
    huge.Write([](CSArchive& a) {
        for (int32_t nWord : {1, 1, 1, 0, 0x7FFFFFF0, 0})
            a.WriteI32(nWord);
    });
    SGameInterfaceState s;
    CCustomCommandRows rows;
    huge.Read([&](CSArchive& a) {
        a.SetVersion(CURRENT);
        EXPECT_FALSE(LoadGameInterfaceState(a, s, rows, false));
    });
}

// A number that is no number (an infinity, a NaN) anywhere in the record refuses it; a fade beyond its
// percentage is held at it.
TEST(GameInterfaceStateTest, NumbersThatAreNoNumbersAreRefusedAndTheFadeIsHeldToAPercentage)
{
    const auto load = [](const SGameInterfaceState& stored, SGameInterfaceState& out) {
        CArchiveBytes bytes;
        bytes.Write([&](CSArchive& a) {
            a.SetVersion(CURRENT);
            StoreGameInterfaceState(a, stored, FilledRows());
        });
        bool bOk = false;
        CCustomCommandRows rows;
        bytes.Read([&](CSArchive& a) {
            a.SetVersion(CURRENT);
            bOk = LoadGameInterfaceState(a, out, rows, false);
        });
        return bOk;
    };
    const std::function<void(SGameInterfaceState&)> arrDamage[] = {
        [](SGameInterfaceState& s) { s.m_carried.m_adCameraAngles[1] = NAN; },
        [](SGameInterfaceState& s) { s.m_carried.m_adCameraAngles[2] = NAN; },
        [](SGameInterfaceState& s) { s.m_carried.m_adCameraAngles[4] = INFINITY; },
        [](SGameInterfaceState& s) { s.m_carried.m_afCamera[0] = -INFINITY; },
        [](SGameInterfaceState& s) { s.m_fQuestMapZoom = NAN; },
        [](SGameInterfaceState& s) { s.m_fEffectLevel = INFINITY; },
    };
    for (size_t i = 0; i < std::size(arrDamage); ++i) {
        SGameInterfaceState stored = FilledState(), out;
        arrDamage[i](stored);
        EXPECT_FALSE(load(stored, out)) << i;
    }
    SGameInterfaceState stored = FilledState(), out;
    stored.m_fEffectTarget = 1e30f;
    stored.m_fEffectLevel = -5.0f;
    ASSERT_TRUE(load(stored, out));
    EXPECT_EQ(out.m_fEffectTarget, 100.0f);
    EXPECT_EQ(out.m_fEffectLevel, 0.0f);
}

} // namespace
