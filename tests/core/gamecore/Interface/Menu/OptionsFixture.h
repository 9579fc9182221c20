#pragma once
// What the options dialog's tests share: an options host over the current settings record (four actions,
// the sound engine's default volumes; the previous record comes back when the host goes) that answers
// with a device mode the test sets and records every preview, apply and reset (the dialog frame and its six
// page templates come from the options screen's template writer); and the display modes and multisample types of the
// graphics settings, put back after the test.
#include "gamecore/Graph/GraphicsSettings.h"
#include "gamecore/Interface/Menu/OptionsDialog.h"
#include "gamecore/Interface/Menu/OptionsHost.h"
#include "gamecore/Session/Settings.h"
#include "tools/lib/DialogTemplateWriter.h"
#include "tools/lib/OptionsScreenTemplates.h"

#include <string>
#include <vector>

// Keeps the current settings record of before and puts it back when it goes. A fresh one moved into it
// leaves it its own record of before, and the fresh one then puts nothing back.
class CSavedCurrentSettings {
public:
    CSavedCurrentSettings() : m_saved(GetCurrentSettings()) {}
    CSavedCurrentSettings(const CSavedCurrentSettings&) = delete;
    CSavedCurrentSettings& operator=(CSavedCurrentSettings&& fresh)
    {
        fresh.m_bRestore = false;
        return *this;
    }
    ~CSavedCurrentSettings()
    {
        if (m_bRestore)
            GetCurrentSettings() = m_saved;
    }

private:
    CSettings m_saved;
    bool m_bRestore = true;
};

class CTestOptionsHost final : public IOptionsHost {
public:
    // The sound engine's default volumes.
    static constexpr int DEFAULT_VOLUMES[SOUND_VOLUME_COUNT] = {255, 128, 255, 255, 200};

    CTestOptionsHost()
    {
        CSettings& settings = Current();
        settings = CSettings();
        // Four actions: F1, F2, F3 and S (scan codes), the last without the unique rule.
        for (CKeyBindingList* pList : {&settings.m_arrKeyBinding, &settings.m_arrAltKeyBinding}) {
            pList->SetSize(4);
            for (int nAction = 0; nAction < 4; ++nAction)
                (*pList)[nAction] = {nAction, 0, 0};
        }
        constexpr int PRIMARY_KEYS[4] = {59, 60, 61, 31};
        for (int nAction = 0; nAction < 4; ++nAction)
            settings.m_arrKeyBinding[nAction].m_nKey = PRIMARY_KEYS[nAction];
        std::copy(std::begin(DEFAULT_VOLUMES), std::end(DEFAULT_VOLUMES), settings.m_arrVolumes);
    }
    // The record the dialog edits: the current one.
    static CSettings& Current() { return GetCurrentSettings(); }

    // One binding of the record, and all of them as the keyboard page's lines.
    void SetBinding(int nAction, bool bAlternate, const SOptionsBinding& binding)
    {
        SCommandKey& key = (bAlternate ? Current().m_arrAltKeyBinding : Current().m_arrKeyBinding)[nAction];
        key.m_nKey = binding.nKey;
        key.m_nModifier = binding.nModifier;
    }
    static std::vector<SOptionsBindingLine> CurrentBindingLines()
    {
        const CSettings& settings = Current();
        std::vector<SOptionsBindingLine> arrLines;
        for (int nAction = 0; nAction < settings.m_arrKeyBinding.GetSize(); ++nAction) {
            const SCommandKey& primary = settings.m_arrKeyBinding[nAction];
            const SCommandKey& alternate = settings.m_arrAltKeyBinding[nAction];
            arrLines.push_back({{primary.m_nKey, primary.m_nModifier}, {alternate.m_nKey, alternate.m_nModifier}, 1, 0});
        }
        return arrLines;
    }

    void ApplyOptions(const CSettings& settings) override
    {
        Current() = settings;
        ++m_nApplied;
    }
    void ResetOptionsGroup(CSettings& settings, EOptionsGroup eGroup) override
    {
        m_arrResetGroups.push_back(eGroup);
        const CSettings defaults;
        if (eGroup == OPTIONS_GROUP_SOUND)
            std::copy(std::begin(DEFAULT_VOLUMES), std::end(DEFAULT_VOLUMES), settings.m_arrVolumes);
        if (eGroup == OPTIONS_GROUP_GRAPHICS)
            settings.m_fGammaTotal = defaults.m_fGammaTotal;
    }
    bool CanSetGamma() override { return m_bCanSetGamma; }
    void PreviewGamma(float fGamma) override { m_arrGamma.push_back(fGamma); }
    void PreviewViewDistance(float fValue) override { m_arrViewDistance.push_back(fValue); }
    void PreviewDetailDistance(float fValue) override { m_arrDetailDistance.push_back(fValue); }
    void PreviewQualityLevel(int nLevel) override { m_arrQuality.push_back(nLevel); }
    void PreviewHdrMode(int nMode) override { m_arrHdr.push_back(nMode); }
    void PreviewVolume(int nCategory, int nVolume) override { m_arrVolumes.push_back({nCategory, nVolume}); }
    const char* GetActionTextKey(int nAction) override
    {
        static const char* const s_arrKeys[] = {"translateShortcutA", "translateShortcutB", "translateShortcutC",
                                                "translateShortcutD"};
        return s_arrKeys[nAction];
    }
    bool IsActionUnique(int nAction) override { return nAction != 3; }
    bool IsActionModifierFree(int) override { return false; }
    CSStringW FormatBindingText(int, const SOptionsBinding& binding) override
    {
        if (binding.nKey == 0)
            return CSStringW();
        std::string strText = "key" + std::to_string(binding.nKey);
        if (binding.nModifier)
            strText += "+" + std::to_string(binding.nModifier);
        return CSStringW::FromAnsi(strText.c_str());
    }
    int GetPressedModifierKey() override { return m_nModifier; }
    int GetLastKeyCode() override { return m_nLastKey; }
    void SetLastKeyCode(int nCode) override { m_nLastKey = nCode; }
    bool IsGameRunning() override { return m_bGameRunning; }
    bool IsNetworkGame() override { return m_bNetworkGame; }
    bool RequestPause() override
    {
        ++m_nPauses;
        return m_bGameRunning && !m_bNetworkGame;
    }
    void ResumeGame() override { ++m_nResumes; }
    void OpenGameMenu() override { ++m_nGameMenus; }
    SOptionsDeviceMode GetDeviceMode() override { return m_device; }
    void StoreGraphicsDeviceSettings(int nMultisampleType, int nHdrMode, int nDetailPreset, int bShadows) override
    {
        m_arrStoredDevice = {nMultisampleType, nHdrMode, nDetailPreset, bShadows};
    }
    std::vector<SOptionsVoiceCodec> GetVoiceCodecs() override { return m_arrCodecs; }
    bool WasVoiceTestRun() override { return m_bVoiceTestRun; }
    bool RunVoiceTest() override
    {
        ++m_nVoiceTests;
        return m_bCaptureWorks;
    }
    void DeleteChatLogs() override { ++m_nChatLogsDeleted; }

    CSavedCurrentSettings m_savedSettings;
    SOptionsDeviceMode m_device = {1024, 768, 1, 2, 2};
    int m_bCanSetGamma = 1;
    int m_bGameRunning = 0;
    int m_bNetworkGame = 0;
    int m_nModifier = 0;
    int m_nLastKey = 0;
    int m_nApplied = 0;
    int m_nPauses = 0;
    int m_nResumes = 0;
    int m_nGameMenus = 0;
    int m_bVoiceTestRun = 0;
    int m_bCaptureWorks = 0;
    int m_nVoiceTests = 0;
    int m_nChatLogsDeleted = 0;
    std::vector<SOptionsVoiceCodec> m_arrCodecs;
    std::vector<EOptionsGroup> m_arrResetGroups;
    std::vector<float> m_arrGamma, m_arrViewDistance, m_arrDetailDistance;
    std::vector<int> m_arrQuality, m_arrHdr, m_arrStoredDevice;
    std::vector<std::pair<int, int>> m_arrVolumes;
};

// Display modes and multisample types for the options: modes up to 1280 x 1024 on a 1280 x 1024 desktop,
// multisampling 0, 2 and 4 full screen and only 0 windowed. The previous graphics settings come back when
// the object goes.
class CScopedOptionsDisplayModes {
public:
    CScopedOptionsDisplayModes() : m_saved(GetGraphicsSettings())
    {
        SGraphicsSettings& settings = GetGraphicsSettings();
        settings.m_arrModes = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}};
        settings.m_arrMultisampleFull = {0, 2, 4};
        settings.m_arrMultisampleWindow = {0};
        settings.m_nDesktopWidth = 1280;
        settings.m_nDesktopHeight = 1024;
    }
    ~CScopedOptionsDisplayModes() { GetGraphicsSettings() = m_saved; }

private:
    SGraphicsSettings m_saved;
};
