#pragma once
// A main-menu host whose answers the test sets and which records what the menu asked of the shell.
#include "gamecore/Interface/Menu/MainMenuHost.h"

#include <string>
#include <vector>

class CTestMenuHost final : public IMainMenuHost {
public:
    int IsSceneOrGameRunning() override { return m_bGameRunning; }
    int LoadLastPlayerProfile() override
    {
        ++m_nLastPlayerLoads;
        return m_bLastPlayerLoads;
    }
    void ResetPlayerSettings() override {}
    int StartBenchmarkCampaign() override { return 0; }
    int ShowIntroIfWanted() override { return 0; }
    int IsSaveNamedOnCommandLine() override { return 0; }
    void PlayMainMenuCutscene() override {}
    int OfferExitSlideShow() override { return m_bSlideShow; }
    void SetQuitCode(int nCode) override { m_nQuitCode = nCode; }
    void CloseOnlineConnection() override { ++m_nOnlineClosed; }
    void QuitAndOpen(const char* szAddress) override { m_arrOpened.push_back(szAddress ? szAddress : "(null)"); }
    void RestoreMainWindow() override { ++m_nRestored; }
    int IsShiftKeyHeld() override { return m_bShift; }

    int m_bGameRunning = 0;
    int m_bLastPlayerLoads = 0;
    int m_nLastPlayerLoads = 0;
    int m_bSlideShow = 0;
    int m_nQuitCode = 0;
    int m_nOnlineClosed = 0;
    std::vector<std::string> m_arrOpened;
    int m_nRestored = 0;
    int m_bShift = 0;
};
