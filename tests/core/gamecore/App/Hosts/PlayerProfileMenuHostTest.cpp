/*
 * Runs the profile and save dialogs' host against real files in a test folder, comparing its
 * return codes and listings with what is on disk. The host speaks in relative paths with
 * backslashes, while the checks look under "user" with the platform's separators. The save tests
 * need a started level, which their fixture provides, and they also cover the on-screen messages
 * and the pausing of the game while a dialog is open.
 */
#include "gamecore/App/Hosts/PlayerProfileMenuHost.h"

#include "core/gamecore/App/ProfileFixture.h"
#include "core/gamecore/App/GameLevelsTestSupport.h"
#include "gamecore/App/Game/GamePause.h"
#include "gamecore/App/Saves/SaveGameFile.h"
#include "gamecore/App/Saves/SaveSlots.h"
#include "gamecore/Interface/Game/InGameInterface.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using PlayerProfileMenuHostTest = CProfileTest;

// Follows two profiles through their life. Ann is made last, so hers is the last player name, yet
// she is listed before bob: the list is not in creation order. Loading bob makes him the current
// player, and deleting his profile by the path of its UserInfo.usr removes the whole folder but
// leaves Ann's alone.
TEST_F(PlayerProfileMenuHostTest, ProfilesAreMadeListedLoadedAndDeletedOnDisk)
{
    IPlayerProfileHost& host = PlayerProfileMenuHost();
    EXPECT_EQ(host.CreatePlayerProfile(CSStringW(u"bob")), 1);
    EXPECT_EQ(host.CreatePlayerProfile(CSStringW(u"Ann")), 1);
    EXPECT_EQ(std::u16string(host.GetLastPlayerName().GetText()), u"Ann");

    CSArray<SPlayerProfileEntry> arrProfiles;
    host.EnumeratePlayerProfiles(arrProfiles);
    ASSERT_EQ(arrProfiles.GetSize(), 2);
    EXPECT_EQ(std::u16string(arrProfiles[0].m_strName.GetText()), u"Ann");
    EXPECT_STREQ(arrProfiles[1].m_strPath.GetText(), "Players\\bob\\UserInfo.usr");

    EXPECT_EQ(host.LoadPlayerProfile(arrProfiles[1].m_strPath), 1);
    EXPECT_EQ(std::u16string(GetPlayerName().GetText()), u"bob");
    EXPECT_EQ(host.DeletePlayerProfile(arrProfiles[1].m_strPath), 1);
    EXPECT_FALSE(std::filesystem::exists(Host("user/Players/bob")));
    EXPECT_TRUE(std::filesystem::exists(Host("user/Players/Ann/UserInfo.usr")));
}

TEST_F(PlayerProfileMenuHostTest, DotNamesAreRefusedAndNothingAboveThePlayersFolderIsDeleted)
{
    IPlayerProfileHost& host = PlayerProfileMenuHost();
    ASSERT_EQ(host.CreatePlayerProfile(CSStringW(u"Ann")), 1);
    // As folder names these would mean the players folder itself and its parent, so creation must
    // fail with 0.
    for (const char16_t* szName : {u".", u".."})
        EXPECT_EQ(host.CreatePlayerProfile(CSStringW(szName)), 0);
    // Resolved as a path, this names the folder above Players. Ann's file is the witness that
    // nothing was removed.
    EXPECT_EQ(host.DeletePlayerProfile("Players\\..\\UserInfo.usr"), 0);
    EXPECT_TRUE(std::filesystem::exists(Host("user/Players/Ann/UserInfo.usr")));
}

class SaveDialogHostTest : public CGameLevelsTest {
protected:
    // The base fixture has to be set up before a level can be started on it.
    void SetUp() override
    {
        CGameLevelsTest::SetUp();
        StartOnWestLevel();
    }
};

TEST_F(SaveDialogHostTest, SavesAreWrittenListedCheckedAndDeletedOnDisk)
{
    IPlayerProfileHost& host = PlayerProfileMenuHost();
    host.SaveGameAs(host.GetNewSaveFileName(3), CSStringW(u"Third"));
    host.SaveGameAs(host.GetNewSaveFileName(1), CSStringW(u"First"));
    // The quick save's return value is also the number it is listed under, which the titles map
    // checks below.
    ASSERT_EQ(QuickSave(), 20000);
    // An old-style name is listed too; damaged, it has no title and cannot be loaded.
    host.SaveGameAs("Players\\Single\\old.sav", CSStringW(u"Old"));
    // The stream is a temporary, closed at the end of this statement, so the damaged text is on
    // disk before the listing reads it.
    std::ofstream(m_dir.Path() / "user" / "Players" / "Single" / "old.sav", std::ios::trunc) << "not a save";

    CSArray<SSaveListEntry> arrSaves;
    host.ListSaveFiles(arrSaves);
    // Numbers 3 and 1, the quick save and old.sav.
    ASSERT_EQ(arrSaves.GetSize(), 4);
    EXPECT_STREQ(arrSaves[0].m_strFile.GetText(), "Players\\Single\\old.sav");
    EXPECT_TRUE(arrSaves[0].m_strTitle.IsEmpty());
    EXPECT_EQ(arrSaves[0].m_nNumber, -1);
    EXPECT_EQ(host.CheckSaveFile(arrSaves[0].m_strFile), SAVE_FILE_UNREADABLE);
    // Keyed by number, so the test does not depend on the order of the numbered saves.
    std::map<int, std::u16string> titles;
    for (const SSaveListEntry& entry : arrSaves) {
        titles[entry.m_nNumber] = entry.m_strTitle.GetText();
        if (entry.m_nNumber >= 0) {
            EXPECT_GT(entry.m_nTime, 0u);
            EXPECT_EQ(host.CheckSaveFile(entry.m_strFile), SAVE_FILE_LOADABLE);
        }
    }
    EXPECT_EQ(titles[1], u"First");
    EXPECT_EQ(titles[3], u"Third");
    // count does not insert a missing key, as the subscripts above would.
    EXPECT_EQ(titles.count(20000), 1u);

    EXPECT_EQ(host.DeleteSaveFile(host.GetNewSaveFileName(3)), 1);
    // The file is already gone, so the second deletion reports 0.
    EXPECT_EQ(host.DeleteSaveFile(host.GetNewSaveFileName(3)), 0);
    // The array still holds four entries; a size of 3 shows that listing replaces the contents and
    // does not append.
    host.ListSaveFiles(arrSaves);
    EXPECT_EQ(arrSaves.GetSize(), 3);
}

// Takes the screen display's messages in the interface's place.
class CScreenMessageLog final : public CInGameInterface {
public:
    // Stores its own copy of the text, so the list stays valid after the caller's string is gone.
    void AddScreenDisplayMessage(const CSStringW& strText, bool) override { m_arrMessages.emplace_back(strText.GetText()); }
    std::vector<std::u16string> m_arrMessages;
};

TEST_F(SaveDialogHostTest, ASaveFromTheDialogSaysWhetherTheGameWasKept)
{
    CScreenMessageLog messages;
    // The log lives on this test's stack, so the previous interface must be back in place before
    // the test returns.
    IUserInterface* pPrevious = SetUserInterface(&messages);
    IPlayerProfileHost& host = PlayerProfileMenuHost();
    host.SaveGameAs(host.GetNewSaveFileName(4), CSStringW(u"Kept"));
    // A folder stands where the save would go: it cannot be written.
    const CSStringA strBlocked = host.GetNewSaveFileName(5);
    std::string strHostPath = strBlocked.GetText();
    std::replace(strHostPath.begin(), strHostPath.end(), '\\', '/');
    // Creates a directory under the exact name of the save file, so opening that name for writing
    // fails.
    std::filesystem::create_directories(m_dir.Path() / "user" / strHostPath);
    host.SaveGameAs(strBlocked, CSStringW(u"Lost"));
    SetUserInterface(pPrevious);
    // One message per save, in order: the kept game first, then the blocked one.
    EXPECT_EQ(messages.m_arrMessages, (std::vector<std::u16string>{u"translateConsoleSaveMessage", u"translateMessageSaveFailed"}));
}

TEST_F(SaveDialogHostTest, TheDialogPausesOnlyAGameThatRunsUnpausedAndResumesIt)
{
    IPlayerProfileHost& host = PlayerProfileMenuHost();
    GetSession().m_bGameRunning = 1;
    // The result tells the caller whether this call did the pausing. 1 means it must later call
    // ResumeFromDialog; 0 means it must leave the pause as it is.
    EXPECT_EQ(host.PauseForDialog(), 1);
    EXPECT_NE(GetPauseMode(), 0);
    // Already paused: this dialog did not pause it and must not resume it.
    EXPECT_EQ(host.PauseForDialog(), 0);
    host.ResumeFromDialog();
    EXPECT_EQ(GetPauseMode(), 0);
    // With no game running there is nothing to pause, so the answer is 0 although the pause mode
    // is clear.
    GetSession().m_bGameRunning = 0;
    EXPECT_EQ(host.PauseForDialog(), 0);
}

} // namespace
