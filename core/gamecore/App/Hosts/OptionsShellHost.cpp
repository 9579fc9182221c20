/*
 * Lets the options screens read and change the program's settings without knowing the engine. The
 * preview calls pass a single value straight to the renderer or sound settings, while ApplyOptions
 * hands over a whole settings record. Key, window and session state is read from its owners at
 * each call, as the host itself keeps none. The voice part offers one codec and remembers a
 * successful microphone test in the settings store.
 */
#include "gamecore/App/Hosts/OptionsShellHost.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/ParticleEx/ParticleLoad.h"
#include "gamecore/App/Input/KeyBindings.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Startup/MainWindow.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Graph/GamePresentation.h"
#include "gamecore/Graph/GraphicsSettings.h"
#include "gamecore/Interface/Game/GameMenuDialog.h"
#include "gamecore/Interface/Online/ChatLog.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/audio/AudioCaptureDevice.h"
#include "platform/peer/VoiceCodec.h"

namespace {

constexpr const char* NETWORK_KEY = "Network";
constexpr const char* VOICE_TEST_VALUE = "VoiceTestPassed";
// The voice chat's codec: Opus, under an id of this program's own.
constexpr SGuid OPUS_CODEC_ID = {0x4F505553, 0x7675, 0x6F69, {0x63, 0x65, 0x20, 0x31, 0x36, 0x6B, 0x48, 0x7A}};
constexpr int OPUS_BITS_PER_SECOND = 16000;
// Half a second of sound, counted in frames.
constexpr int VOICE_TEST_BUFFER_FRAMES = VOICE_SAMPLE_RATE / 2;

} // namespace

COptionsShellHost& OptionsShellHost()
{
    // Built on first use and shared by all callers, so the reference stays valid until the program
    // ends.
    static COptionsShellHost s_host;
    return s_host;
}

void COptionsShellHost::ApplyOptions(const CSettings& settings)
{
    ApplySettings(settings, true);
}

void COptionsShellHost::ResetOptionsGroup(CSettings& settings, EOptionsGroup eGroup)
{
    // Each comparison sets one switch, so one group is reset per call. For OPTIONS_GROUP_SOUND
    // only the fourth switch is true.
    ResetSettings(settings, eGroup == OPTIONS_GROUP_GRAPHICS, eGroup == OPTIONS_GROUP_INTERFACE,
                  eGroup == OPTIONS_GROUP_KEYS, eGroup == OPTIONS_GROUP_SOUND, eGroup == OPTIONS_GROUP_NETWORK, false);
}

bool COptionsShellHost::CanSetGamma()
{
    c_D3DINTERFACE* pDevice = GetD3DInterface();
    // Without a device the answer is false, so this may be asked before one exists.
    return pDevice && pDevice->CanSetGamma();
}

void COptionsShellHost::PreviewGamma(float fGamma)
{
    // The same value goes to all three colour channels, which changes brightness without tinting
    // the picture.
    GetSettingsTarget().SetGamma(fGamma, fGamma, fGamma);
}

void COptionsShellHost::PreviewViewDistance(float fValue)
{
    ApplyViewDistance(fValue);
}

void COptionsShellHost::PreviewDetailDistance(float fValue)
{
    ApplyDetailDistance(fValue);
}

void COptionsShellHost::PreviewQualityLevel(int nLevel)
{
    GetSettingsTarget().SetQualityLevel(nLevel);
}

void COptionsShellHost::PreviewHdrMode(int nMode)
{
    ApplyRenderLevel(nMode);
}

void COptionsShellHost::PreviewVolume(int nCategory, int nVolume)
{
    GetSettingsTarget().SetSoundVolume(nCategory, nVolume);
}

const char* COptionsShellHost::GetActionTextKey(int nAction)
{
    // Valid actions run from 0 to SHORTCUT_ACTION_COUNT - 1. Anything outside gives an empty
    // string, not null, and never reaches the table.
    return nAction >= 0 && nAction < SHORTCUT_ACTION_COUNT ? GetShortcutAction(nAction).m_szTextKey : "";
}

bool COptionsShellHost::IsActionUnique(int nAction)
{
    return IsActionListed(nAction);
}

bool COptionsShellHost::IsActionModifierFree(int nAction)
{
    return ::IsActionModifierFree(nAction);
}

CSStringW COptionsShellHost::FormatBindingText(int nAction, const SOptionsBinding& binding)
{
    CSStringW strText;
    FormatShortcutKeyText(nAction, binding.nKey, strText, binding.nModifier);
    return strText;
}

int COptionsShellHost::GetPressedModifierKey()
{
    return ::GetPressedModifierKey(0);
}

int COptionsShellHost::GetLastKeyCode()
{
    return CMouseKbd::s_nLastKeyCode;
}

void COptionsShellHost::SetLastKeyCode(int nCode)
{
    CMouseKbd::s_nLastKeyCode = nCode;
}

bool COptionsShellHost::IsGameRunning()
{
    return GetSession().m_bGameRunning;
}

void COptionsShellHost::OpenGameMenu()
{
    OpenGameMenuDialog();
}

bool COptionsShellHost::IsNetworkGame()
{
    return GetSession().m_bNetworkGame;
}

SOptionsDeviceMode COptionsShellHost::GetDeviceMode()
{
    // Gathers the mode from several places: size and full-screen state from the window,
    // multisampling from the engine settings and the detail preset from ReadDetailLevel.
    SOptionsDeviceMode mode;
    mode.nWidth = s_nWindowWidth;
    mode.nHeight = s_nWindowHeight;
    mode.bFullScreen = s_bWindowFullScreen;
    mode.nMultisampleType = EngineSettings().m_nMultisampleType;
    mode.nDetailPreset = ReadDetailLevel();
    return mode;
}

void COptionsShellHost::StoreGraphicsDeviceSettings(int nMultisampleType, int nHdrMode, int nDetailPreset, int bShadows)
{
    SaveGraphicsSettings(nMultisampleType, nHdrMode, nDetailPreset, bShadows);
    // Saving alone does not tell the particle system, so the preset is passed on here as well.
    SetParticleDetailLevel(nDetailPreset);
}

std::vector<SOptionsVoiceCodec> COptionsShellHost::GetVoiceCodecs()
{
    SOptionsVoiceCodec opus;
    opus.guid = OPUS_CODEC_ID;
    opus.strName = u"Opus";
    opus.nMaxBitRate = OPUS_BITS_PER_SECOND;
    return {opus};
}

bool COptionsShellHost::WasVoiceTestRun()
{
    // Only RunVoiceTest writes this value in the code here, and only after success. A missing
    // value reads as 0, so a failed test still counts as not run.
    return OpenSettingsKey(NETWORK_KEY).ReadDwordOrDefault(VOICE_TEST_VALUE, 0) != 0;
}

bool COptionsShellHost::RunVoiceTest()
{
    SWaveFormat format;
    format.nChannels = 1;
    format.nSampleRate = VOICE_SAMPLE_RATE;
    format.nBitsPerSample = 16;
    CAudioCaptureDevice capture;
    // Opening can succeed with a null capture that records nothing, so that counts as failure. It
    // is asked only after a successful open and before Close.
    const bool bWorks = capture.Open(nullptr, format, VOICE_TEST_BUFFER_FRAMES) && !capture.IsNullCapture();
    capture.Close();
    // A failed test writes nothing, so an earlier success stays recorded.
    if (bWorks)
        OpenSettingsKey(NETWORK_KEY).WriteDword(VOICE_TEST_VALUE, 1);
    return bWorks;
}

void COptionsShellHost::DeleteChatLogs()
{
    GetChatLog().DeleteLogs();
}
