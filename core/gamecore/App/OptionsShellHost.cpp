/*
 * Connects the options dialog with the game by converting between the dialog's SOptionsRecord and
 * the game's CSettings, and by passing previews and queries on to the engine, window, input and
 * sound code. ToOptions and FromOptions walk the same field tables, so a plain value is carried
 * both ways by one table row; volumes, the voice codec and key bindings are copied separately.
 * ApplyOptions and ResetOptionsGroup start from a copy of the current settings, since the record
 * holds only a part of them. Previews skip this conversion and act directly.
 */
#include "gamecore/App/OptionsShellHost.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/ParticleEx/ParticleLoad.h"
#include "gamecore/App/KeyBindings.h"
#include "gamecore/App/MainWindow.h"
#include "gamecore/App/MouseKbd.h"
#include "gamecore/App/Settings.h"
#include "gamecore/Graph/GamePresentation.h"
#include "gamecore/Graph/GraphicsSettings.h"
#include "gamecore/Interface/Game/GameMenuDialog.h"
#include "gamecore/Interface/Online/ChatLog.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/audio/AudioCaptureDevice.h"
#include "platform/peer/VoiceCodec.h"

#include <cstring>

namespace {

// Pairs one record field with one settings field through member pointers. The names on the two
// sides can differ, as with nHdrMode and m_nRenderLevelWord, so the pairing in the table is what
// counts.
struct SIntField {
    int SOptionsRecord::*pOption;
    int32_t CSettings::*pSetting;
};

// Separate from the integer pairs because a member pointer is bound to the type of its field.
struct SFloatField {
    float SOptionsRecord::*pOption;
    float CSettings::*pSetting;
};

// The dialog's record field for field on the shell's.
constexpr SIntField INT_FIELDS[] = {
    {&SOptionsRecord::nOnly4To3Modes, &CSettings::m_nOnly4x3},
    {&SOptionsRecord::nDetailPreset, &CSettings::m_nDetailsLevel},
    {&SOptionsRecord::nMultisampleType, &CSettings::m_nDetailWord},
    {&SOptionsRecord::nHdrMode, &CSettings::m_nRenderLevelWord},
    {&SOptionsRecord::nQualityLevel, &CSettings::m_nQualityLevel},
    {&SOptionsRecord::bShadows, &CSettings::m_nRenderSwitchA},
    {&SOptionsRecord::bHorizonObjects, &CSettings::m_nHorizonObjects},
    {&SOptionsRecord::bRenderSwitchB, &CSettings::m_nRenderSwitchB},
    {&SOptionsRecord::bHdrSwitch, &CSettings::m_nRenderSwitchC},
    {&SOptionsRecord::bReverseMouse, &CSettings::m_nReverseMouse},
    {&SOptionsRecord::bHardwareCursor, &CSettings::m_nHardwareCursor},
    {&SOptionsRecord::bAutoSave, &CSettings::m_nAutoSave},
    {&SOptionsRecord::nAutoSaveMinutes, &CSettings::m_nAutoSaveMin},
    {&SOptionsRecord::bShowDialogTexts, &CSettings::m_nShowDialogTexts},
    {&SOptionsRecord::bAutoJoinEquipment, &CSettings::m_nAutoJoinEquipment},
    {&SOptionsRecord::nConsoleScrollSpeed, &CSettings::m_nConsoleScrollSpeed},
    {&SOptionsRecord::bMouseWheelScrollCommands, &CSettings::m_nMouseWheelScrollCommands},
    {&SOptionsRecord::bInvertedVerticalLook, &CSettings::m_nInvertedVerticalLook},
    {&SOptionsRecord::bInvertedHorizontalLook, &CSettings::m_nInvertedHorizontalLook},
    {&SOptionsRecord::bShowHitInfo, &CSettings::m_nShowHitInfo},
    {&SOptionsRecord::bAutoAimShoot, &CSettings::m_nAutoAimShoot},
    {&SOptionsRecord::bAutoAimMagic, &CSettings::m_nAutoAimMagic},
    {&SOptionsRecord::bPlayMusic, &CSettings::m_nPlayMusic},
    {&SOptionsRecord::bSwapChannels, &CSettings::m_nSwapChannels},
    {&SOptionsRecord::bEaxEnvironment, &CSettings::m_nEAXEnvironment},
    {&SOptionsRecord::bUseNetVoice, &CSettings::m_nUseNetVoice},
    {&SOptionsRecord::bLogNetworkChat, &CSettings::m_nLogNetworkChat},
    {&SOptionsRecord::bShowNetPlayersNames, &CSettings::m_nShowNetPlayersNames},
};

constexpr SFloatField FLOAT_FIELDS[] = {
    {&SOptionsRecord::fGamma, &CSettings::m_fGammaTotal},
    {&SOptionsRecord::fViewDistance, &CSettings::m_fViewDistance},
    {&SOptionsRecord::fDetailDistance, &CSettings::m_fDetailDistance},
    {&SOptionsRecord::fCameraSensitivity, &CSettings::m_fMouseScroll},
};

// Both volume loops run to the dialog's count and index the settings' array with it, so the two
// sizes must agree.
static_assert(OPTIONS_VOLUME_COUNT == SOUND_VOLUME_COUNT);

constexpr const char* NETWORK_KEY = "Network";
constexpr const char* VOICE_TEST_VALUE = "VoiceTestPassed";
// The voice chat's codec: Opus, under an id of this program's own.
constexpr SGuid OPUS_CODEC_ID = {0x4F505553, 0x7675, 0x6F69, {0x63, 0x65, 0x20, 0x31, 0x36, 0x6B, 0x48, 0x7A}};
constexpr int OPUS_BITS_PER_SECOND = 16000;
// Room for half a second of sound, as one second takes VOICE_SAMPLE_RATE frames.
constexpr int VOICE_TEST_BUFFER_FRAMES = VOICE_SAMPLE_RATE / 2;

// The row number is the action's index, so the lines must stay in the order of the settings'
// lists. The primary list decides how many lines there are.
void FromBindingList(const CKeyBindingList& primary, const CKeyBindingList& alternate,
                     std::vector<SOptionsBindingLine>& arrLines)
{
    arrLines.clear();
    for (int nRow = 0; nRow < primary.GetSize(); ++nRow) {
        SOptionsBindingLine line;
        line.primary = {primary[nRow].m_nKey, primary[nRow].m_nModifier};
        // With a shorter alternate list, the remaining lines keep the default alternate binding of
        // a new line.
        if (nRow < alternate.GetSize())
            line.alternate = {alternate[nRow].m_nKey, alternate[nRow].m_nModifier};
        line.bUnique = IsActionListed(nRow) ? 1 : 0;
        line.bModifierFree = IsActionModifierFree(nRow) ? 1 : 0;
        arrLines.push_back(line);
    }
}

// Overwrites rows in place and never resizes the list: 40 lines written to a list of 38 fill rows
// 0 to 37, and 30 lines leave rows 30 to 37 with the bindings they had.
void ToBindingList(const std::vector<SOptionsBindingLine>& arrLines, bool bAlternate, CKeyBindingList& list)
{
    for (int nRow = 0; nRow < list.GetSize() && nRow < int(arrLines.size()); ++nRow) {
        const SOptionsBinding& binding = bAlternate ? arrLines[size_t(nRow)].alternate : arrLines[size_t(nRow)].primary;
        list[nRow].m_nKey = binding.nKey;
        list[nRow].m_nModifier = binding.nModifier;
    }
}

} // namespace

COptionsShellHost& OptionsShellHost()
{
    static COptionsShellHost s_host;
    return s_host;
}

SOptionsRecord COptionsShellHost::ToOptions(const CSettings& settings)
{
    SOptionsRecord options;
    for (const SIntField& field : INT_FIELDS)
        options.*field.pOption = settings.*field.pSetting;
    for (const SFloatField& field : FLOAT_FIELDS)
        options.*field.pOption = settings.*field.pSetting;
    for (int i = 0; i < OPTIONS_VOLUME_COUNT; ++i)
        options.arrVolumes[i] = settings.m_arrVolumes[i];
    // The codec's id is kept in the settings field m_voiceDevice; FromOptions writes it back to
    // the same place.
    options.voiceCodec = settings.m_voiceDevice;
    FromBindingList(settings.m_arrKeyBinding, settings.m_arrAltKeyBinding, options.arrBindings);
    return options;
}

// Writes only what the record carries, so the caller must pass settings that are already filled
// in.
void COptionsShellHost::FromOptions(const SOptionsRecord& options, CSettings& settings)
{
    for (const SIntField& field : INT_FIELDS)
        settings.*field.pSetting = options.*field.pOption;
    for (const SFloatField& field : FLOAT_FIELDS)
        settings.*field.pSetting = options.*field.pOption;
    for (int i = 0; i < OPTIONS_VOLUME_COUNT; ++i)
        settings.m_arrVolumes[i] = options.arrVolumes[i];
    settings.m_voiceDevice = options.voiceCodec;
    ToBindingList(options.arrBindings, false, settings.m_arrKeyBinding);
    ToBindingList(options.arrBindings, true, settings.m_arrAltKeyBinding);
}

SOptionsRecord COptionsShellHost::GetCurrentOptions()
{
    return ToOptions(GetCurrentSettings());
}

void COptionsShellHost::ApplyOptions(const SOptionsRecord& options)
{
    // Starting from the current settings preserves the values that have no field in the record.
    CSettings settings(GetCurrentSettings());
    FromOptions(options, settings);
    ApplySettings(settings, true);
}

// Works on the dialog's record, including edits not applied yet: they are laid over the current
// settings, the chosen group is reset, and the result replaces the record. ApplySettings is not
// called, so the dialog still has to apply it.
void COptionsShellHost::ResetOptionsGroup(SOptionsRecord& options, EOptionsGroup eGroup)
{
    CSettings settings(GetCurrentSettings());
    FromOptions(options, settings);
    // Each comparison yields the flag of one group, so at most one of these five is true.
    ResetSettings(settings, eGroup == OPTIONS_GROUP_GRAPHICS, eGroup == OPTIONS_GROUP_INTERFACE,
                  eGroup == OPTIONS_GROUP_KEYS, eGroup == OPTIONS_GROUP_SOUND, eGroup == OPTIONS_GROUP_NETWORK, false);
    options = ToOptions(settings);
}

// Without a Direct3D device the answer is 0, the same as for a device that cannot set gamma.
int COptionsShellHost::CanSetGamma()
{
    c_D3DINTERFACE* pDevice = GetD3DInterface();
    return pDevice ? pDevice->CanSetGamma() : 0;
}

void COptionsShellHost::PreviewGamma(float fGamma)
{
    // The one slider value goes to all three arguments alike.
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

// An index outside 0 to SHORTCUT_ACTION_COUNT - 1 gives an empty text, not null, so the caller can
// use the result without a test.
const char* COptionsShellHost::GetActionTextKey(int nAction)
{
    return nAction >= 0 && nAction < SHORTCUT_ACTION_COUNT ? GetShortcutAction(nAction).m_szTextKey : "";
}

CSStringW COptionsShellHost::FormatBindingText(int nAction, const SOptionsBinding& binding)
{
    CSStringW strText;
    FormatShortcutKeyText(nAction, binding.nKey, strText, binding.nModifier);
    return strText;
}

int COptionsShellHost::GetPressedModifierKey()
{
    // The global function needs its qualifier, because this method of the same name hides it and
    // takes no argument.
    return ::GetPressedModifierKey(0);
}

int COptionsShellHost::GetLastKeyCode()
{
    return CMouseKbd::s_nLastKeyCode;
}

// Writes the same static that GetLastKeyCode reads, so the dialog can replace the remembered code
// before it waits for a new key.
void COptionsShellHost::SetLastKeyCode(int nCode)
{
    CMouseKbd::s_nLastKeyCode = nCode;
}

int COptionsShellHost::IsGameRunning()
{
    return GetSession().m_bGameRunning;
}

void COptionsShellHost::OpenGameMenu()
{
    OpenGameMenuDialog();
}

int COptionsShellHost::IsNetworkGame()
{
    return GetSession().m_bNetworkGame;
}

// Collected from the window's variables, the engine settings and the detail level reader, not from
// CSettings, so it can differ from what the dialog's record holds.
SOptionsDeviceMode COptionsShellHost::GetDeviceMode()
{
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
    // Saving alone is not relied on for particles: their detail level is set here as well, with
    // the same preset that was saved.
    SetParticleDetailLevel(nDetailPreset);
}

// Opus is the only entry, so the dialog's list always has exactly one codec.
std::vector<SOptionsVoiceCodec> COptionsShellHost::GetVoiceCodecs()
{
    SOptionsVoiceCodec opus;
    opus.guid = OPUS_CODEC_ID;
    opus.strName = u"Opus";
    opus.nMaxBitRate = OPUS_BITS_PER_SECOND;
    return {opus};
}

// Reads the mark that RunVoiceTest leaves after a success. A missing value counts as 0, so after
// nothing but failed tests the answer is still 0.
int COptionsShellHost::WasVoiceTestRun()
{
    return OpenSettingsKey(NETWORK_KEY).ReadDwordOrDefault(VOICE_TEST_VALUE, 0) != 0;
}

// The test passes when a capture device opens for mono 16-bit sound at the voice chat's sample
// rate; no sound is recorded or compared here.
int COptionsShellHost::RunVoiceTest()
{
    SWaveFormat format;
    format.nChannels = 1;
    format.nSampleRate = VOICE_SAMPLE_RATE;
    format.nBitsPerSample = 16;
    CAudioCaptureDevice capture;
    // Opening is not enough, since a null capture can stand in for a real device; it is asked
    // about only after Open succeeded.
    const bool bWorks = capture.Open(nullptr, format, VOICE_TEST_BUFFER_FRAMES) && !capture.IsNullCapture();
    capture.Close();
    // Only a success is written. A later failure returns 0 but leaves an earlier mark in place, so
    // WasVoiceTestRun still answers 1.
    if (bWorks)
        OpenSettingsKey(NETWORK_KEY).WriteDword(VOICE_TEST_VALUE, 1);
    return bWorks ? 1 : 0;
}

void COptionsShellHost::DeleteChatLogs()
{
    GetChatLog().DeleteLogs();
}
