#pragma once
// The player's settings in one record: graphics (kept per machine in the settings store), controls,
// key bindings, sound and network (kept per player profile), with its two stored forms: the 96-byte
// graphics value of the settings store and the profile part of the player's file. One global record is
// current; the shell and the options screen work on copies and hand them to the shell to apply. Main
// thread only.
#include "enginecore/StdLib/Guid.h"
#include "enginecore/StdLib/Object.h"
#include "gamecore/Session/ShortcutActions.h"

#include <cstdint>

// The player file's version word ("ST", kind 0, version 4); the record's profile part reads the fields
// of later versions only from files that have them.
constexpr uint32_t PROFILE_VERSION = 0x04005453;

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
    // The detail word and the render level word of a DetailsLevel (clamped to 0..2).
    static int32_t DetailWordOfLevel(int32_t nLevel);
    static int32_t RenderLevelWordOfLevel(int32_t nLevel);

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

// The current settings.
CSettings& GetCurrentSettings();

// The graphics part from the settings store ("Graphics"\"CommonGraphicsOptions", 96 bytes binary),
// else its defaults; true when the stored value was valid.
bool ReadCommonGraphicsOptions(CSettings& settings);
// Writes the graphics part to the user's settings store.
bool WriteCommonGraphicsOptions(const CSettings& settings);
// The built-in defaults of the graphics part.
void ResetGraphicsDefaults(CSettings& settings);
// DetailsLevel of the stored graphics part; 2 when missing or invalid.
int GetStoredDetailsLevel();
