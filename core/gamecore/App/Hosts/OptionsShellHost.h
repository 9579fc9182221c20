#pragma once
// The shell's answers to the options dialog: applying the record the dialog edited, the built-in
// defaults of one group, the previews through the settings target, the
// key-binding table and the input layer's keys, the render device's mode and its stored graphics values,
// the voice capture test and the chat logs. Installed with the menu hosts at start-up; main thread only.
#include "gamecore/App/Hosts/MenuHosts.h"
#include "gamecore/Interface/Menu/OptionsHost.h"

class COptionsShellHost final : public IOptionsHost {
public:
    // ApplySettings with only the fields that changed; the profile is saved.
    void ApplyOptions(const CSettings& settings) override;
    // The graphics group takes the built-in defaults, not the stored ones.
    void ResetOptionsGroup(CSettings& settings, EOptionsGroup eGroup) override;

    bool CanSetGamma() override;
    void PreviewGamma(float fGamma) override;
    void PreviewViewDistance(float fValue) override;
    void PreviewDetailDistance(float fValue) override;
    void PreviewQualityLevel(int nLevel) override;
    void PreviewHdrMode(int nMode) override;
    void PreviewVolume(int nCategory, int nVolume) override;

    const char* GetActionTextKey(int nAction) override;
    // The built-in table's rules: a listed action is unique.
    bool IsActionUnique(int nAction) override;
    bool IsActionModifierFree(int nAction) override;
    CSStringW FormatBindingText(int nAction, const SOptionsBinding& binding) override;
    int GetPressedModifierKey() override;
    int GetLastKeyCode() override;
    void SetLastKeyCode(int nCode) override;

    bool IsGameRunning() override;
    bool IsNetworkGame() override;
    bool RequestPause() override { return m_pause.RequestPause(); }
    void ResumeGame() override { m_pause.ResumeGame(); }
    // The way back from options opened in the in-game menu.
    void OpenGameMenu() override;
    SOptionsDeviceMode GetDeviceMode() override;
    void StoreGraphicsDeviceSettings(int nMultisampleType, int nHdrMode, int nDetailPreset, int bShadows) override;

    // The voice chat's one codec, Opus.
    std::vector<SOptionsVoiceCodec> GetVoiceCodecs() override;
    // Kept in the settings store ("Network"\"VoiceTestPassed") once a capture device opened.
    bool WasVoiceTestRun() override;
    // Opens the default capture device at the voice format; the silent null device of machines without one
    // does not count.
    bool RunVoiceTest() override;
    void DeleteChatLogs() override;

private:
    // The same pause rule as a message box's: only a running single-player game that is not paused yet.
    CMessageBoxShellHost m_pause;
};

COptionsShellHost& OptionsShellHost();
