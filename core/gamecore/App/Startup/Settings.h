#pragma once
// Applying the player's settings record (Session/Settings.h): ApplySettings drives the engine, the
// renderer, the interface, the sound system and the network layer through one settings target; the
// previews the options use; the groups' defaults with the player's start-up script; and the settings
// console command. Main thread only.
#include "gamecore/App/Input/KeyBindings.h"
#include "gamecore/Session/Settings.h"

#include <cstdint>

// What applied settings drive: the engine, the renderer, the interface, the sound system and the
// network layer install one target (each operation does nothing by default).
class CSettingsTarget {
public:
    virtual ~CSettingsTarget() = default;
    virtual void SetGamma(float /*fRed*/, float /*fGreen*/, float /*fBlue*/) {}
    // The renderer's detail switch with its two factors.
    virtual void SetRendererDetail(bool /*bOn*/, float /*fFactorA*/, float /*fFactorB*/) {}
    // True while a script overrides the view distance.
    virtual bool IsViewDistanceOverridden() { return false; }
    virtual void SetViewDistance(float /*fFar*/, float /*fNear*/, float /*fBeyond*/) {}
    // The view distance setting (0..1) chosen while a script overrides the distance: it takes effect when
    // the override ends.
    virtual void SetPendingViewDistance(float /*fValue*/) {}
    virtual void SetDetailDistance(float /*fFadeStart*/, float /*fFadeEnd*/) {}
    virtual void SetQualityLevel(int /*nLevel*/) {}
    virtual void SetRenderSwitchA(int /*nValue*/) {}
    virtual void SetHorizonEnabled(int /*nValue*/) {}
    virtual void SetRenderSwitchB(int /*nValue*/) {}
    virtual void SetRenderSwitchC(int /*nValue*/) {}
    // The interface's usable rectangle in per-200 parts of the screen (0 for the full screen).
    virtual void SetSafeFrame(int /*nSideParts*/, int /*nTopParts*/) {}
    virtual bool IsGameRunning() { return false; }
    virtual void SetSoundVolume(int /*nCategory*/, int /*nVolume*/) {}
    virtual int GetDefaultSoundVolume(int /*nCategory*/) { return SOUND_VOLUME_MAX; }
    virtual void MarkSoundSettingsChanged() {}
    virtual void StopMusic() {}
    virtual void SetSwapChannels(int /*nValue*/) {}
    virtual void SetEAXEnvironment(int /*nValue*/) {}
    virtual bool IsNetworkGame() { return false; }
    virtual void SetVoiceTargets(uint32_t /*nMask*/) {}
    virtual void SetUseNetVoice(int /*nValue*/) {}
    // Other players' voices play at the generic (master) volume, 0..SOUND_VOLUME_MAX.
    virtual void SetVoiceVolume(int /*nVolume*/) {}
    // A line for the engine's on-screen messages, shown only while the engine is verbose.
    virtual void PrintEngineMessage(const char* /*szText*/) {}
    // A message for the player on the screen display, when there is one.
    virtual void ShowScreenMessage(const char16_t* /*szText*/) {}
};

// The installed target (null: the default, which does nothing); returns the previous one.
CSettingsTarget* SetSettingsTarget(CSettingsTarget* pTarget);
CSettingsTarget& GetSettingsTarget();

// Applies a record: key lists that do not match the built-in actions are reset, every applied field
// goes to its target; with bOnlyChanged only fields that differ from the current settings, and the
// record then becomes current and the loaded profile is saved.
void ApplySettings(const CSettings& settings, bool bOnlyChanged);
// The renderer's detail switch of a render level word (on from 1, both factors 0.1 per step).
void ApplyRenderLevel(int32_t nWord);
// The view distance of a setting 0..1; while a script overrides the distance nothing changes.
void ApplyViewDistance(float fValue);
void ApplyDetailDistance(float fValue);
// Gamma, view distance, detail distance and quality of the current settings again.
void ReapplyGraphicsSettings();
// Applies the detail level (0..2) chosen for a benchmark run.
void ApplyBenchmarkDetailsLevel(int nLevel);
// Resets the chosen groups to their defaults, runs "Players\player_init.con" (which may set the
// groups just reset) and fixes the detail words. The graphics group comes from the settings store unless
// bGraphicsFromStore is false (the built-in defaults).
void ResetSettings(CSettings& settings, bool bGraphics, bool bControls, bool bKeys, bool bSound, bool bNetwork,
                   bool bGraphicsFromStore = true);
// Groups the settings console command may set now.
uint32_t GetOpenSettingsGroups();

// The settings console command: "name value", or "KeyBinding index key modifier" (also AltKeyBinding).
// Sets the current settings without applying them; anything else is ignored.
void SettingsConsoleCommand(const char* szArgument);

// The per-profile console script.
constexpr const char* PLAYER_INIT_SCRIPT = "Players\\player_init.con";
