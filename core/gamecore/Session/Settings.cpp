/*
 * Turns the settings record into stored bytes and back along two routes. The graphics fields
 * travel as one fixed byte block, kept as a binary value under the settings key, while the other
 * fields go through the profile archive one after another. Load and Store run both routes, and the
 * same block also serves to copy and reset the graphics fields. The archive fields carry no names,
 * so Load must take them in the order Store writes them.
 */
#include "gamecore/Session/Settings.h"

#include "enginecore/StdLib/Archive.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/io/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr const char* GRAPHICS_VALUE = "CommonGraphicsOptions";
// Detail word and render level word by DetailsLevel.
constexpr int32_t DETAIL_WORDS[3] = {0, 0, 2};
constexpr int32_t RENDER_LEVEL_WORDS[3] = {0, 0, 2};

void PutI32(uint8_t* pBytes, int32_t nValue)
{
    StoreLE32(pBytes, uint32_t(nValue));
}

int32_t GetI32(const uint8_t* pBytes)
{
    return int32_t(LoadLE32(pBytes));
}

void PutF32(uint8_t* pBytes, float fValue)
{
    int32_t n;
    std::memcpy(&n, &fValue, 4);
    PutI32(pBytes, n);
}

float GetF32(const uint8_t* pBytes)
{
    const int32_t n = GetI32(pBytes);
    float f;
    std::memcpy(&f, &n, 4);
    return f;
}

// The archive's version is at least this version of the profile format.
bool HasVersion(const CSArchive& archive, int nVersion)
{
    // Keeps the low 24 bits of PROFILE_VERSION and replaces only the top byte, so asking for 3
    // compares against 0x03 above those bits.
    return IsArchiveVersionAtLeast(archive, (PROFILE_VERSION & 0x00FFFFFF) | uint32_t(nVersion) << 24);
}

void ReadInt(CSArchive& archive, int32_t& nValue)
{
    archive.ReadI32(nValue);
}

} // namespace

// ---- the record ----

CSettings::CSettings()
{
    FillKeyBindings(m_arrKeyBinding, false);
    FillKeyBindings(m_arrAltKeyBinding, true);
    std::fill(std::begin(m_arrVolumes), std::end(m_arrVolumes), SOUND_VOLUME_MAX);
}

// Copies field by field, so a field added to the record must be added here as well. The graphics
// fields go through the byte block and depend on WriteGraphics and ReadGraphics instead.
void CSettings::CopyFrom(const CSettings& other)
{
    if (this == &other)
        return;
    uint8_t arrGraphics[GRAPHICS_BYTES];
    other.WriteGraphics(arrGraphics);
    ReadGraphics(arrGraphics);
    m_fMouseScroll = other.m_fMouseScroll;
    m_fKbdScroll = other.m_fKbdScroll;
    m_fMouseSensitivity = other.m_fMouseSensitivity;
    m_nReverseMouse = other.m_nReverseMouse;
    m_nHardwareCursor = other.m_nHardwareCursor;
    m_nAutoSave = other.m_nAutoSave;
    m_nAutoSaveMin = other.m_nAutoSaveMin;
    m_nShowDialogTexts = other.m_nShowDialogTexts;
    m_nAutoJoinEquipment = other.m_nAutoJoinEquipment;
    m_nConsoleScrollSpeed = other.m_nConsoleScrollSpeed;
    m_nMouseWheelScrollCommands = other.m_nMouseWheelScrollCommands;
    m_nInvertedVerticalLook = other.m_nInvertedVerticalLook;
    m_nInvertedHorizontalLook = other.m_nInvertedHorizontalLook;
    m_nSafeFrame = other.m_nSafeFrame;
    m_nShowHitInfo = other.m_nShowHitInfo;
    m_nAutoAimShoot = other.m_nAutoAimShoot;
    m_nAutoAimMagic = other.m_nAutoAimMagic;
    m_arrKeyBinding = other.m_arrKeyBinding;
    m_arrAltKeyBinding = other.m_arrAltKeyBinding;
    std::copy(std::begin(other.m_arrVolumes), std::end(other.m_arrVolumes), m_arrVolumes);
    m_nPlayMusic = other.m_nPlayMusic;
    m_nSwapChannels = other.m_nSwapChannels;
    m_nEAXEnvironment = other.m_nEAXEnvironment;
    m_nUseNetVoice = other.m_nUseNetVoice;
    m_voiceDevice = other.m_voiceDevice;
    m_nLogNetworkChat = other.m_nLogNetworkChat;
    m_nShowNetPlayersNames = other.m_nShowNetPlayersNames;
    std::copy(std::begin(other.m_arrReserved), std::end(other.m_arrReserved), m_arrReserved);
}

// Twelve little-endian 4-byte values fill offsets 0 to 47, and the reserved bytes follow from 48.
// ReadGraphics uses the same offsets, so both must change together, and moving a field would
// misread blocks already stored.
void CSettings::WriteGraphics(uint8_t arrBytes[GRAPHICS_BYTES]) const
{
    PutI32(arrBytes + 0, m_nOnly4x3);
    PutF32(arrBytes + 4, m_fGammaTotal);
    PutI32(arrBytes + 8, m_nDetailsLevel);
    PutI32(arrBytes + 12, m_nDetailWord);
    PutI32(arrBytes + 16, m_nRenderLevelWord);
    PutF32(arrBytes + 20, m_fViewDistance);
    PutF32(arrBytes + 24, m_fDetailDistance);
    PutI32(arrBytes + 28, m_nQualityLevel);
    PutI32(arrBytes + 32, m_nRenderSwitchA);
    PutI32(arrBytes + 36, m_nHorizonObjects);
    PutI32(arrBytes + 40, m_nRenderSwitchB);
    PutI32(arrBytes + 44, m_nRenderSwitchC);
    std::memcpy(arrBytes + 48, m_arrGraphicsReserved, sizeof(m_arrGraphicsReserved));
}

void CSettings::ReadGraphics(const uint8_t arrBytes[GRAPHICS_BYTES])
{
    m_nOnly4x3 = GetI32(arrBytes + 0);
    m_fGammaTotal = GetF32(arrBytes + 4);
    m_nDetailsLevel = GetI32(arrBytes + 8);
    m_nDetailWord = GetI32(arrBytes + 12);
    m_nRenderLevelWord = GetI32(arrBytes + 16);
    m_fViewDistance = GetF32(arrBytes + 20);
    m_fDetailDistance = GetF32(arrBytes + 24);
    m_nQualityLevel = GetI32(arrBytes + 28);
    m_nRenderSwitchA = GetI32(arrBytes + 32);
    m_nHorizonObjects = GetI32(arrBytes + 36);
    m_nRenderSwitchB = GetI32(arrBytes + 40);
    m_nRenderSwitchC = GetI32(arrBytes + 44);
    std::memcpy(m_arrGraphicsReserved, arrBytes + 48, sizeof(m_arrGraphicsReserved));
}

// Writes the clamped level back first, then derives both words from it: 5 becomes 2 and gives 2
// and 2, while levels 0 and 1 give 0 and 0.
void CSettings::SetDetailWordsFromLevel()
{
    m_nDetailsLevel = std::clamp(m_nDetailsLevel, 0, 2);
    m_nDetailWord = DetailWordOfLevel(m_nDetailsLevel);
    m_nRenderLevelWord = RenderLevelWordOfLevel(m_nDetailsLevel);
}

int32_t CSettings::DetailWordOfLevel(int32_t nLevel)
{
    // ReadGraphics takes a stored level unchecked, so the clamp keeps such a value from indexing
    // past the three entries.
    return DETAIL_WORDS[std::clamp(nLevel, 0, 2)];
}

int32_t CSettings::RenderLevelWordOfLevel(int32_t nLevel)
{
    return RENDER_LEVEL_WORDS[std::clamp(nLevel, 0, 2)];
}

void CSettings::Load(CSArchive& archive)
{
    // The graphics must be in place first, because the last step for old profiles derives two
    // switches from m_nDetailsLevel.
    ReadCommonGraphicsOptions(*this);
    const bool bVersion2 = HasVersion(archive, 2);
    const bool bVersion3 = HasVersion(archive, 3);
    const bool bVersion4 = HasVersion(archive, 4);

    archive.ReadF32(m_fMouseScroll);
    archive.ReadF32(m_fKbdScroll);
    archive.ReadF32(m_fMouseSensitivity);
    for (int32_t* pField : {&m_nReverseMouse, &m_nHardwareCursor, &m_nAutoSave, &m_nAutoSaveMin, &m_nShowDialogTexts,
                            &m_nAutoJoinEquipment, &m_nConsoleScrollSpeed, &m_nMouseWheelScrollCommands,
                            &m_nInvertedVerticalLook})
        ReadInt(archive, *pField);
    // A value that the archive's version lacks gets its default before the test, since this record
    // may still hold one from an earlier load.
    m_nInvertedHorizontalLook = 0;
    if (bVersion3)
        ReadInt(archive, m_nInvertedHorizontalLook);
    ReadInt(archive, m_nSafeFrame);
    m_nShowHitInfo = 0;
    if (bVersion3)
        ReadInt(archive, m_nShowHitInfo);
    m_nAutoAimShoot = 0;
    m_nAutoAimMagic = 1;
    if (bVersion4) {
        ReadInt(archive, m_nAutoAimShoot);
        ReadInt(archive, m_nAutoAimMagic);
    }

    // Read even below version 2, where the defaults replace it at once, so that the archive moves
    // on to the volumes.
    m_arrKeyBinding.Load(archive);
    if (bVersion2) {
        m_arrAltKeyBinding.Load(archive);
    } else {
        FillKeyBindings(m_arrKeyBinding, false);
        FillKeyBindings(m_arrAltKeyBinding, true);
    }

    for (int32_t& nVolume : m_arrVolumes)
        ReadInt(archive, nVolume);
    for (int32_t* pField : {&m_nPlayMusic, &m_nSwapChannels, &m_nEAXEnvironment, &m_nUseNetVoice})
        ReadInt(archive, *pField);
    // Taken as raw bytes, which makes the size and layout of m_voiceDevice part of the profile
    // format.
    archive.Read(&m_voiceDevice, int(sizeof(m_voiceDevice)));
    ReadInt(archive, m_nLogNetworkChat);
    m_nShowNetPlayersNames = 1;
    if (bVersion3)
        ReadInt(archive, m_nShowNetPlayersNames);
    for (int32_t& nWord : m_arrReserved)
        ReadInt(archive, nWord);

    // Older profiles predate these graphics switches; the stored graphics get their later meaning.
    if (!bVersion3) {
        // Changes only this record; the stored block stays as it is until it is written again.
        // Level 0 sets switches A and B to 0, level 1 or 2 sets them to 1.
        m_nHorizonObjects = 1;
        m_nRenderSwitchC = 0;
        m_nRenderSwitchA = m_nRenderSwitchB = m_nDetailsLevel != 0;
    }
}

// Writes its fields without any version test, so Load needs an archive of version 4 or later to
// read them all back in step.
void CSettings::Store(CSArchive& archive)
{
    WriteCommonGraphicsOptions(*this);
    archive.WriteF32(m_fMouseScroll);
    archive.WriteF32(m_fKbdScroll);
    archive.WriteF32(m_fMouseSensitivity);
    for (int32_t nField : {m_nReverseMouse, m_nHardwareCursor, m_nAutoSave, m_nAutoSaveMin, m_nShowDialogTexts,
                           m_nAutoJoinEquipment, m_nConsoleScrollSpeed, m_nMouseWheelScrollCommands,
                           m_nInvertedVerticalLook, m_nInvertedHorizontalLook, m_nSafeFrame, m_nShowHitInfo,
                           m_nAutoAimShoot, m_nAutoAimMagic})
        archive.WriteI32(nField);
    m_arrKeyBinding.Store(archive);
    m_arrAltKeyBinding.Store(archive);
    for (int32_t nVolume : m_arrVolumes)
        archive.WriteI32(nVolume);
    for (int32_t nField : {m_nPlayMusic, m_nSwapChannels, m_nEAXEnvironment, m_nUseNetVoice})
        archive.WriteI32(nField);
    archive.Write(&m_voiceDevice, int(sizeof(m_voiceDevice)));
    archive.WriteI32(m_nLogNetworkChat);
    archive.WriteI32(m_nShowNetPlayersNames);
    for (int32_t nWord : m_arrReserved)
        archive.WriteI32(nWord);
}

// ---- the current record and the stored graphics ----

CSettings& GetCurrentSettings()
{
    static CSettings settings;
    return settings;
}

bool ReadCommonGraphicsOptions(CSettings& settings)
{
    std::vector<uint8_t> arrBytes;
    // The size is tested because ReadGraphics takes a whole block on trust of its length. A
    // missing or differently sized value fills in the defaults and returns false, so the graphics
    // fields are set either way.
    if (OpenSettingsKey("Graphics").ReadBinary(GRAPHICS_VALUE, arrBytes) && arrBytes.size() == CSettings::GRAPHICS_BYTES) {
        settings.ReadGraphics(arrBytes.data());
        return true;
    }
    ResetGraphicsDefaults(settings);
    return false;
}

bool WriteCommonGraphicsOptions(const CSettings& settings)
{
    uint8_t arrBytes[CSettings::GRAPHICS_BYTES];
    settings.WriteGraphics(arrBytes);
    return OpenSettingsKey("Graphics").WriteBinary(GRAPHICS_VALUE, arrBytes, sizeof(arrBytes));
}

int GetStoredDetailsLevel()
{
    CSettings settings;
    // Without a valid stored block the answer is 2, whatever level the defaults filled in. A
    // stored level is returned unclamped.
    return ReadCommonGraphicsOptions(settings) ? settings.m_nDetailsLevel : 2;
}

void ResetGraphicsDefaults(CSettings& settings)
{
    // Passing a fresh record through the byte block resets just the graphics fields; controls, key
    // bindings and sound keep their values.
    const CSettings defaults;
    uint8_t arrBytes[CSettings::GRAPHICS_BYTES];
    defaults.WriteGraphics(arrBytes);
    settings.ReadGraphics(arrBytes);
}
