/*
 * Puts test hosts, a recording translation hook and a settings store of its own under the front
 * end for the length of one test. A screen's request reaches CTestProfileHost, which answers from
 * fields the test sets beforehand and appends the arguments to vectors the test reads afterwards.
 * TearDown closes the menu while all of this is still in place, then restores the previous hook
 * and hosts and closes the store. The list of translated keys is static, because the hook is a
 * static function without a test object, so SetUp has to empty it.
 */
#pragma once
// The toolkit fixture with what front-end screens need: a menu host and a profile host that record
// what the screens ask, a settings store in the temporary folder, the keys the screens translate, and
// helpers to find the message boxes they open.
#include "../Controls/ToolkitFixture.h"
#include "TestMenuHost.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"
#include "gamecore/Interface/Menu/PlayerProfileHost.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/registry/RegistryStore.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Profiles kept in memory; every request is recorded.
class CTestProfileHost final : public IPlayerProfileHost {
public:
    void EnumeratePlayerProfiles(CSArray<SPlayerProfileEntry>& arrProfiles) override
    {
        // Cleared first, so a screen that lists again into the same array does not get the
        // profiles twice.
        arrProfiles.RemoveAll();
        for (const SPlayerProfileEntry& entry : m_arrProfiles)
            arrProfiles.Add(entry);
    }
    CSStringW GetLastPlayerName() override { return m_strLast; }
    // The path is recorded even when the load is set to fail, so a test can check the request and
    // the refusal together. It must not be null, as a std::string is built from it.
    bool LoadPlayerProfile(const char* szPath) override
    {
        m_arrLoaded.push_back(szPath);
        return m_bLoadSucceeds;
    }
    bool CreatePlayerProfile(const CSStringW& strName) override
    {
        m_arrCreated.push_back(std::u16string(strName.GetText()));
        return m_bCreateSucceeds;
    }
    bool DeletePlayerProfile(const char* szPath) override
    {
        m_arrDeleted.push_back(szPath);
        return m_bDeleteSucceeds;
    }
    // With the default of 1000, a request for 1000 megabytes passes and one for 1001 is refused.
    bool CheckFreeDiskSpace(int nMegabytes) override { return nMegabytes <= m_nFreeMegabytes; }
    CSStringW GetUserFolder() override { return CSStringW(u"C:\\Users\\Test\\"); }
    bool IsUserFolderMode() override { return m_bUserFolderMode; }
    void ListSaveFiles(CSArray<SSaveListEntry>& arrSaves) override
    {
        arrSaves.RemoveAll();
        for (const SSaveListEntry& entry : m_arrSaves)
            arrSaves.Add(entry);
    }
    // Uses the same pattern as AddSave, so the name for a number equals that of a listed save with
    // this number.
    CSStringA GetNewSaveFileName(int nNumber) override { return SaveFileName(nNumber); }
    CSStringW BuildNewSaveTitle() override { return m_strNewSaveTitle; }
    // The answer is m_nSaveCheck whatever the file; m_arrChecked tells which files were asked
    // about.
    int CheckSaveFile(const char* szFile) override
    {
        m_arrChecked.push_back(szFile);
        return m_nSaveCheck;
    }
    // Shares its result field with DeletePlayerProfile, so setting m_bDeleteSucceeds to 0 makes
    // both fail.
    bool DeleteSaveFile(const char* szFile) override
    {
        m_arrDeletedSaves.push_back(szFile);
        return m_bDeleteSucceeds;
    }
    // Recorded twice: the arguments for a check of what was saved, and an event for a check that
    // the save came between pause and resume.
    void SaveGameAs(const char* szFile, const CSStringW& strTitle) override
    {
        m_arrSavedAs.emplace_back(szFile, std::u16string(strTitle.GetText()));
        m_arrEvents.push_back("save");
    }
    void LoadSave(const char* szFile) override { m_arrLoadedSaves.push_back(szFile); }
    bool IsGameRunning() override { return m_bGameRunning; }
    // Counts the request and leaves m_bGameRunning as it is, so the host goes on reporting a
    // running game until the test changes that.
    void EndGameToMenu() override { ++m_nGamesEnded; }
    // The event is recorded without a running game too; the result tells the caller whether there
    // was one to pause.
    bool PauseForDialog() override
    {
        m_arrEvents.push_back("pause");
        return m_bGameRunning;
    }
    void ResumeFromDialog() override { m_arrEvents.push_back("resume"); }

    // The folder becomes part of the path: AddProfile("A1", u"B") adds Players\A1\UserInfo.usr
    // under the name B.
    void AddProfile(const char* szFolder, const char16_t* szName)
    {
        SPlayerProfileEntry entry;
        entry.m_strPath = (std::string("Players\\") + szFolder + "\\UserInfo.usr").c_str();
        entry.m_strName = szName;
        m_arrProfiles.Add(entry);
    }

    // The number is padded to six digits: 7 gives Single\000007.QuellmoorSave. The longest int
    // takes 11 characters, which makes 33 with the terminator, well within the buffer.
    static CSStringA SaveFileName(int nNumber)
    {
        char szName[64];
        std::snprintf(szName, sizeof(szName), "Single\\%06d.QuellmoorSave", nNumber);
        return CSStringA(szName);
    }
    // Saves are handed out in the order they were added, not by time or number, so a test can add
    // them unsorted to check a screen's own sorting.
    void AddSave(int nNumber, uint64_t nTime, const char16_t* szTitle)
    {
        SSaveListEntry entry;
        entry.m_strFile = SaveFileName(nNumber);
        entry.m_strTitle = szTitle;
        entry.m_nTime = nTime;
        entry.m_nNumber = nNumber;
        m_arrSaves.Add(entry);
    }

    CSArray<SPlayerProfileEntry> m_arrProfiles;
    CSStringW m_strLast;
    // Requests succeed by default; a test sets one of these to 0 before the screen asks.
    int m_bLoadSucceeds = 1;
    int m_bCreateSucceeds = 1;
    int m_bDeleteSucceeds = 1;
    int m_nFreeMegabytes = 1000;
    int m_bUserFolderMode = 0;
    std::vector<std::string> m_arrLoaded;
    std::vector<std::u16string> m_arrCreated;
    std::vector<std::string> m_arrDeleted;

    CSArray<SSaveListEntry> m_arrSaves;
    CSStringW m_strNewSaveTitle = u"Village 0:10";
    int m_nSaveCheck = 0;
    int m_bGameRunning = 0;
    int m_nGamesEnded = 0;
    std::vector<std::string> m_arrChecked;
    std::vector<std::string> m_arrDeletedSaves;
    std::vector<std::pair<std::string, std::u16string>> m_arrSavedAs;
    std::vector<std::string> m_arrLoadedSaves;
    // Pauses, resumes and saves in the order asked.
    std::vector<std::string> m_arrEvents;
};

class CMenuTest : public CToolkitTest {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        // Closed first in case a store is still open, then opened on the temporary folder, which
        // keeps the test's settings apart from others.
        GetRegistryStore().Close();
        GetRegistryStore().Open("", m_dir.Path().string());
        m_pPreviousHost = SetMainMenuHost(&m_menuHost);
        m_pPreviousProfiles = SetPlayerProfileHost(&m_profileHost);
        // The old hook must be read before it is overwritten on the next line, or TearDown could
        // not restore it.
        m_pPreviousTranslate = TranslateHook;
        TranslateHook = RecordKey;
        Keys().clear();
    }
    void TearDown() override
    {
        // Dialogs close first, while the test hosts and the hook are installed, so whatever
        // closing asks still reaches live objects.
        CloseMainMenu(1);
        // Pad hints leave the hint panel on the stack; it must not outlive this test's interface set.
        DestroyHintPanelDialog();
        TranslateHook = m_pPreviousTranslate;
        SetPlayerProfileHost(m_pPreviousProfiles);
        SetMainMenuHost(m_pPreviousHost);
        GetRegistryStore().Close();
        CToolkitTest::TearDown();
    }
    // Every key translated since the test began, in order.
    static std::vector<std::string>& Keys()
    {
        static std::vector<std::string> s_arrKeys;
        return s_arrKeys;
    }
    // Stands in for the translation, noting the key and passing on the result of
    // TranslateKeyUnchanged. A key asked for twice is listed twice.
    static int RecordKey(CSStringW& strText, const char* szKey)
    {
        Keys().push_back(szKey);
        return TranslateKeyUnchanged(strText, szKey);
    }
    static bool WasTranslated(const std::string& strKey)
    {
        for (const std::string& str : Keys())
            if (str == strKey)
                return true;
        return false;
    }
    // Counts boxes anywhere on the stack, not just the topmost dialog.
    static int CountMessageBoxes()
    {
        int nBoxes = 0;
        for (const CRef<CInterfaceItem>& pItem : InterfaceRoot().arrStack)
            nBoxes += dynamic_cast<CMessageBoxDialog*>(pItem.Get()) ? 1 : 0;
        return nBoxes;
    }
    // The main screen as a plain dialog of a width of its own, so a screen can switch to it.
    static void WriteMainScreen(CDialogTemplateWriter& writer)
    {
        // The user-folder mode has a template of its own.
        for (const auto& [strName, nId] : {std::pair<std::string, int>{"IDD_MAIN", MAIN_MENU_SCREEN}, {"IDD_MAIN_USER", 15708}}) {
            writer.Define(strName, nId);
            // Both templates get the same width, so IsMainScreenCurrent knows the screen in either
            // mode.
            writer.BeginDialog(strName, 0, 0, MAIN_SCREEN_WIDTH, 100, "WS_VISIBLE");
            writer.EndDialog();
        }
    }
    static bool IsMainScreenCurrent()
    {
        CMainMenuDialog* pDialog = GetCurrentMainMenuDialog();
        // The width stands for the screen's identity, and IsCreated rules out a dialog that is
        // already closed.
        return pDialog && pDialog->IsCreated() && pDialog->GetTemplateRect().Width() == MAIN_SCREEN_WIDTH;
    }
    // An odd value on purpose of the check above: a test template with the same width would be
    // taken for the main screen.
    static constexpr int MAIN_SCREEN_WIDTH = 321;

    CTestMenuHost m_menuHost;
    CTestProfileHost m_profileHost;
    IMainMenuHost* m_pPreviousHost = nullptr;
    IPlayerProfileHost* m_pPreviousProfiles = nullptr;
    TranslateFn m_pPreviousTranslate = nullptr;
};
