/*
 * Answers the main menu's questions to the shell from plain public fields, so a test can drive the
 * menu without a game behind it. Some fields are answers set before the menu runs, the others are
 * counters and values read afterwards. Requests whose order matters go as text into one shared
 * list, while the rest are kept apart and say nothing about order. The network request and the
 * save name are used up by the first call that takes them.
 */
#pragma once
// A main-menu host whose answers the test sets and which records what the menu asked of the shell.
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Interface/Menu/BenchmarkConfigDialog.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"

#include <string>
#include <vector>

class CTestMenuHost final : public IMainMenuHost {
public:
    bool IsSceneOrGameRunning() override { return m_bGameRunning; }
    bool LoadLastPlayerProfile() override
    {
        // Counted before the answer is given, so a load that fails counts too.
        ++m_nLastPlayerLoads;
        return m_bLastPlayerLoads;
    }
    void ResetPlayerSettings() override {}
    bool StartBenchmarkCampaign() override { return false; }
    bool ShowIntroIfWanted() override { return false; }
    bool IsSaveNamedOnCommandLine() override { return m_bSaveNamed; }
    void PlayMainMenuCutscene() override { ++m_nCutscenes; }
    bool OfferExitSlideShow() override { return m_bSlideShow; }
    void SetQuitCode(int nCode) override { m_nQuitCode = nCode; }
    void CloseOnlineConnection() override { ++m_nOnlineClosed; }
    // A std::string must not be built from a null pointer, so a null address is recorded as the
    // text "(null)".
    void QuitAndOpen(const char* szAddress) override { m_arrOpened.push_back(szAddress ? szAddress : "(null)"); }
    void RestoreMainWindow() override { ++m_nRestored; }
    bool IsShiftKeyHeld() override { return m_bShift; }
    bool RequestPause() override
    {
        m_arrEvents.push_back("pause");
        return m_bPauseTaken;
    }
    void ResumeFromPause() override { m_arrEvents.push_back("resume"); }
    void UsePadWithoutMouse() override { m_arrEvents.push_back("pad"); }
    void DisablePadInput() override { m_arrEvents.push_back("mouse"); }
    void OpenGameMenu() override { m_arrEvents.push_back("game menu"); }
    void ConnectOnline() override { m_arrEvents.push_back("connect"); }
    bool TakeNetworkRequest() override
    {
        // Read and cleared in one call: after a test sets the flag, the first call returns true
        // and the next false.
        const int bRequest = m_bNetworkRequest;
        m_bNetworkRequest = 0;
        return bRequest;
    }
    CSStringA TakeCommandLineSaveName() override
    {
        const CSStringA strName(m_strSaveName.c_str());
        // Cleared after the name has been taken, so a second call finds no save name left.
        m_strSaveName.clear();
        return strName;
    }
    bool LoadCommandLineSave(const char* szFile) override
    {
        m_arrEvents.push_back(std::string("load ") + szFile);
        return m_bSaveLoads;
    }
    bool StartCampaign(const char* szFile, int nCharacterDifficulty, const char* szCampaignDifficulty,
                      const SCharacterCreationParams& params, const char* szLoadBackground) override
    {
        // The request is logged whatever m_bCampaignStarts answers. File "a", difficulties 1 and
        // "b" and background "c" give "start a 1 b c". The pointers must not be null, as they are
        // appended to a std::string.
        m_arrEvents.push_back(std::string("start ") + szFile + " " + std::to_string(nCharacterDifficulty) + " " +
                              szCampaignDifficulty + " " + szLoadBackground);
        m_nStartedTemplate = params.m_nTemplateId;
        m_nStartedHair = params.m_anLookParts[1];
        m_nStartedSkin = params.m_anLookValues[0];
        return m_bCampaignStarts;
    }

    bool IsBenchmarkConfigAsked() override { return m_bBenchmarkConfig; }
    void GetBenchmarkStartMode(SBenchmarkMode& mode) override { mode = m_benchmarkStart; }
    bool StartConfiguredBenchmark(const char* szScript, const SBenchmarkMode& mode) override
    {
        // A 800x600 window with detail 2 and multisampling 0 is logged for script "s" as
        // "benchmark s 800x600 full 0 detail 2 aa 0".
        m_arrEvents.push_back(std::string("benchmark ") + szScript + " " + std::to_string(mode.m_nWidth) + "x" +
                              std::to_string(mode.m_nHeight) + " full " + std::to_string(mode.m_bFullScreen) +
                              " detail " + std::to_string(mode.m_nDetailLevel) + " aa " +
                              std::to_string(mode.m_nMultisampleType));
        return true;
    }

    int m_bBenchmarkConfig = 0;
    SBenchmarkMode m_benchmarkStart;
    int m_bGameRunning = 0;
    int m_bLastPlayerLoads = 0;
    int m_nLastPlayerLoads = 0;
    int m_bSlideShow = 0;
    int m_nQuitCode = 0;
    int m_nOnlineClosed = 0;
    std::vector<std::string> m_arrOpened;
    int m_nRestored = 0;
    int m_bShift = 0;
    int m_bSaveNamed = 0;
    int m_nCutscenes = 0;
    // Pauses, campaign starts and save loads succeed unless a test says otherwise; the other
    // yes-or-no answers start as no.
    int m_bPauseTaken = 1;
    int m_bCampaignStarts = 1;
    int m_bNetworkRequest = 0;
    std::string m_strSaveName;
    int m_bSaveLoads = 1;
    uint32_t m_nStartedTemplate = 0;
    // -1 stays until StartCampaign is called and so tells "not started" from a look numbered 0.
    int m_nStartedHair = -1;
    int m_nStartedSkin = -1;
    // Pauses, resumes, pad choices, connections and campaign starts in the order asked.
    std::vector<std::string> m_arrEvents;
};
