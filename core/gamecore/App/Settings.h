#pragma once
// The player's options in one record: graphics (kept per machine in the settings store), controls,
// key bindings, sound and network (kept per player profile). One global record is current; dialogs
// work on copies and hand them to ApplySettings, which drives the engine through the settings target.
#include "enginecore/StdLib/Guid.h"
#include "enginecore/StdLib/Object.h"
#include "gamecore/App/KeyBindings.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/registry/RegistryKeyPair.h"

#include <cstdint>

class CSArchive;

// Settings groups.
constexpr uint32_t SETTINGS_GROUP_GRAPHICS = 1;
constexpr uint32_t SETTINGS_GROUP_CONTROLS = 2;
constexpr uint32_t SETTINGS_GROUP_KEYS = 4;
constexpr uint32_t SETTINGS_GROUP_SOUND = 8;
constexpr uint32_t SETTINGS_GROUP_NETWORK = 16;
constexpr uint32_t SETTINGS_GROUP_ALL = 31;

// Sound volume categories.
enum ESoundVolume {
    SOUND_VOLUME_GENERIC,
    SOUND_VOLUME_MUSIC,
    SOUND_VOLUME_FX,
    SOUND_VOLUME_UNITS,
    SOUND_VOLUME_ENVIRONMENT,
    SOUND_VOLUME_COUNT
};
constexpr int SOUND_VOLUME_MAX = 256;

class CSettings : public CSObject {
public:
    // Bytes of the graphics part in the settings store.
    static constexpr int GRAPHICS_BYTES = 96;
    // The record size the profile file names; a profile with another size is written again.
    static constexpr int32_t STORED_SIZE = 1288;
    static constexpr int RESERVED_WORDS = 256;

    CSettings();
    CSettings(const CSettings& other) : CSObject() { CopyFrom(other); }
    CSettings& operator=(const CSettings& other)
    {
        CopyFrom(other);
        return *this;
    }

    // The profile part of the record, after the graphics part is taken from the settings store.
    void Load(CSArchive& archive) override;
    // Writes the graphics part to the settings store, then the profile part to the archive.
    void Store(CSArchive& archive) override;

    // The graphics part in its 96-byte stored form, and back.
    void WriteGraphics(uint8_t arrBytes[GRAPHICS_BYTES]) const;
    void ReadGraphics(const uint8_t arrBytes[GRAPHICS_BYTES]);
    // Sets the detail and render level words from DetailsLevel (clamped to 0..2 first).
    void SetDetailWordsFromLevel();

    // ---- graphics ----
    int32_t m_nOnly4x3 = 0;
    float m_fGammaTotal = 1.0f;
    int32_t m_nDetailsLevel = 2;
    int32_t m_nDetailWord = 2;
    int32_t m_nRenderLevelWord = 2;
    float m_fViewDistance = 1.0f;
    float m_fDetailDistance = 1.0f;
    int32_t m_nQualityLevel = 4;
    int32_t m_nRenderSwitchA = 1;
    int32_t m_nHorizonObjects = 1;
    int32_t m_nRenderSwitchB = 1;
    int32_t m_nRenderSwitchC = 0;
    uint8_t m_arrGraphicsReserved[48] = {};
    // ---- controls ----
    float m_fMouseScroll = 1.3f;
    float m_fKbdScroll = 1.5f;
    float m_fMouseSensitivity = 1.1f;
    int32_t m_nReverseMouse = 0;
    int32_t m_nHardwareCursor = 1;
    int32_t m_nAutoSave = 1;
    int32_t m_nAutoSaveMin = 5;
    int32_t m_nShowDialogTexts = 1;
    int32_t m_nAutoJoinEquipment = 1;
    int32_t m_nConsoleScrollSpeed = 175;
    int32_t m_nMouseWheelScrollCommands = 0;
    int32_t m_nInvertedVerticalLook = 0;
    int32_t m_nInvertedHorizontalLook = 0;
    int32_t m_nSafeFrame = 0;
    int32_t m_nShowHitInfo = 0;
    int32_t m_nAutoAimShoot = 0;
    int32_t m_nAutoAimMagic = 1;
    // ---- key bindings ----
    CKeyBindingList m_arrKeyBinding;
    CKeyBindingList m_arrAltKeyBinding;
    // ---- sound ----
    int32_t m_arrVolumes[SOUND_VOLUME_COUNT] = {};
    int32_t m_nPlayMusic = 1;
    int32_t m_nSwapChannels = 0;
    int32_t m_nEAXEnvironment = 1;
    // ---- network ----
    int32_t m_nUseNetVoice = 0;
    SGuid m_voiceDevice = {};
    int32_t m_nLogNetworkChat = 0;
    int32_t m_nShowNetPlayersNames = 1;
    // ---- reserved ----
    int32_t m_arrReserved[RESERVED_WORDS] = {};

private:
    void CopyFrom(const CSettings& other);
};
static_assert(sizeof(SGuid) == 16);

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

// The current settings.
CSettings& GetCurrentSettings();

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
// The graphics part from the settings store ("Graphics"\"CommonGraphicsOptions", 96 bytes binary),
// else its defaults; true when the stored value was valid.
bool ReadCommonGraphicsOptions(CSettings& settings);
// Writes the graphics part to the user's settings store.
bool WriteCommonGraphicsOptions(const CSettings& settings);
// DetailsLevel of the stored graphics part; 2 when missing or invalid.
int GetStoredDetailsLevel();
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
