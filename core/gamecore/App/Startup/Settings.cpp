/*
 * Resets the player's settings, lets a script adjust them and hands them to the engine, with
 * effects such as gamma, distances and volumes going through a replaceable CSettingsTarget.
 * ResetSettings fills the chosen groups and then runs the player's script, whose Settings.Set
 * lines arrive in SettingsConsoleCommand; s_pCommandTarget and s_nOpenGroups tell that command
 * which record to write and which groups it may touch. ApplySettings works on a repaired copy,
 * sends what is new against the current record, and stores the copy only after that.
 */
#include "gamecore/App/Startup/Settings.h"

#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Saves/PlayerProfiles.h"
#include "gamecore/Graph/GamePresentation.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <strings.h>

namespace {

// The interface keeps this much of the screen free on each side with a safe frame (per 200).
constexpr int SAFE_FRAME_SIDE = 10;
constexpr int SAFE_FRAME_TOP = 20;
// Engine quality levels of the benchmark's low, medium and high presets.
constexpr int BENCHMARK_QUALITY[3] = {0, 2, 4};

CSettingsTarget s_defaultTarget;
CSettingsTarget* s_pTarget = &s_defaultTarget;
// Groups that Settings.Set may write: all of them, except while ResetSettings runs the player's
// script.
uint32_t s_nOpenGroups = SETTINGS_GROUP_ALL;
// The record the settings console command writes: the current one, or the one being reset.
CSettings* s_pCommandTarget = nullptr;

// The defaults are those of a freshly constructed CSettings, copied field by field so that the
// other groups in the record stay as they are. A new control setting needs a line here to be
// reset.
void ResetControls(CSettings& settings)
{
    const CSettings defaults;
    settings.m_fMouseScroll = defaults.m_fMouseScroll;
    settings.m_fKbdScroll = defaults.m_fKbdScroll;
    settings.m_fMouseSensitivity = defaults.m_fMouseSensitivity;
    settings.m_nReverseMouse = defaults.m_nReverseMouse;
    settings.m_nHardwareCursor = defaults.m_nHardwareCursor;
    settings.m_nAutoSave = defaults.m_nAutoSave;
    settings.m_nAutoSaveMin = defaults.m_nAutoSaveMin;
    settings.m_nShowDialogTexts = defaults.m_nShowDialogTexts;
    settings.m_nAutoJoinEquipment = defaults.m_nAutoJoinEquipment;
    settings.m_nConsoleScrollSpeed = defaults.m_nConsoleScrollSpeed;
    settings.m_nMouseWheelScrollCommands = defaults.m_nMouseWheelScrollCommands;
    settings.m_nInvertedVerticalLook = defaults.m_nInvertedVerticalLook;
    settings.m_nInvertedHorizontalLook = defaults.m_nInvertedHorizontalLook;
    settings.m_nSafeFrame = defaults.m_nSafeFrame;
    settings.m_nShowHitInfo = defaults.m_nShowHitInfo;
    settings.m_nAutoAimShoot = defaults.m_nAutoAimShoot;
    settings.m_nAutoAimMagic = defaults.m_nAutoAimMagic;
}

void ResetSound(CSettings& settings)
{
    for (int i = 0; i < SOUND_VOLUME_COUNT; ++i)
        settings.m_arrVolumes[i] = GetSettingsTarget().GetDefaultSoundVolume(i);
    settings.m_nPlayMusic = 1;
    settings.m_nSwapChannels = 0;
    settings.m_nEAXEnvironment = 1;
}

void ResetNetwork(CSettings& settings)
{
    settings.m_nUseNetVoice = 0;
    settings.m_voiceDevice = SGuid();
    settings.m_nLogNetworkChat = 0;
    settings.m_nShowNetPlayersNames = 1;
}

// Clamps the volumes in the caller's record and sends those that count as changed. The comparison
// uses the clamped value: with bOnlyChanged set, an incoming -5 against a current 0 prints the
// message but sends no volume.
void ApplyVolumes(CSettings& settings, const CSettings& current, bool bOnlyChanged)
{
    CSettingsTarget& target = GetSettingsTarget();
    bool bChanged = false;
    for (int i = 0; i < SOUND_VOLUME_COUNT; ++i) {
        int32_t& nVolume = settings.m_arrVolumes[i];
        if (nVolume < 0 || nVolume > SOUND_VOLUME_MAX) {
            char szMessage[64];
            std::snprintf(szMessage, sizeof(szMessage), "Wrong sound volume [%i %i]", i, nVolume);
            target.PrintEngineMessage(szMessage);
            nVolume = std::clamp(nVolume, 0, SOUND_VOLUME_MAX);
        }
        if (!bOnlyChanged || nVolume != current.m_arrVolumes[i]) {
            target.SetSoundVolume(i, nVolume);
            if (i == SOUND_VOLUME_GENERIC)
                target.SetVoiceVolume(nVolume);
            bChanged = true;
        }
    }
    if (bChanged)
        target.MarkSoundSettingsChanged();
}

// ---- the settings console command ----

struct SSettingsField {
    const char* m_szName;
    uint32_t m_nGroup;
    // Must match the member's real type: the address comes back as void*, and this flag alone
    // decides whether a float or an int32_t is written through it.
    bool m_bFloat;
    void* (*m_pfnAddress)(CSettings&);
};

// A lambda supplies the address because some entries are array elements, such as
// m_arrVolumes[SOUND_VOLUME_MUSIC], which a pointer to member cannot name. It captures nothing, so
// it converts to a plain function pointer.
#define QM_SETTINGS_FIELD(NAME, GROUP, FLOAT, MEMBER) \
    {NAME, GROUP, FLOAT, [](CSettings& s) -> void* { return &s.MEMBER; }}

// Only fields listed here can be set by name; the key lists take their own path. Scripts use these
// names, so renaming one makes existing script lines do nothing.
const SSettingsField SETTINGS_FIELDS[] = {
    QM_SETTINGS_FIELD("Only4x3", SETTINGS_GROUP_GRAPHICS, false, m_nOnly4x3),
    QM_SETTINGS_FIELD("GammaTotal", SETTINGS_GROUP_GRAPHICS, true, m_fGammaTotal),
    QM_SETTINGS_FIELD("DetailsLevel", SETTINGS_GROUP_GRAPHICS, false, m_nDetailsLevel),
    QM_SETTINGS_FIELD("MouseScroll", SETTINGS_GROUP_CONTROLS, true, m_fMouseScroll),
    QM_SETTINGS_FIELD("KbdScroll", SETTINGS_GROUP_CONTROLS, true, m_fKbdScroll),
    QM_SETTINGS_FIELD("MouseSensitivity", SETTINGS_GROUP_CONTROLS, true, m_fMouseSensitivity),
    QM_SETTINGS_FIELD("ReverseMouse", SETTINGS_GROUP_CONTROLS, false, m_nReverseMouse),
    QM_SETTINGS_FIELD("HardwareCursor", SETTINGS_GROUP_CONTROLS, false, m_nHardwareCursor),
    QM_SETTINGS_FIELD("AutoSave", SETTINGS_GROUP_CONTROLS, false, m_nAutoSave),
    QM_SETTINGS_FIELD("AutoSaveMin", SETTINGS_GROUP_CONTROLS, false, m_nAutoSaveMin),
    QM_SETTINGS_FIELD("ShowDialogTexts", SETTINGS_GROUP_CONTROLS, false, m_nShowDialogTexts),
    QM_SETTINGS_FIELD("AutoJoinEquipment", SETTINGS_GROUP_CONTROLS, false, m_nAutoJoinEquipment),
    QM_SETTINGS_FIELD("ConsoleScrollSpeed", SETTINGS_GROUP_CONTROLS, false, m_nConsoleScrollSpeed),
    QM_SETTINGS_FIELD("MouseWheelScrollCommands", SETTINGS_GROUP_CONTROLS, false, m_nMouseWheelScrollCommands),
    QM_SETTINGS_FIELD("InvertedVerticalLook", SETTINGS_GROUP_CONTROLS, false, m_nInvertedVerticalLook),
    QM_SETTINGS_FIELD("InvertedHorizontalLook", SETTINGS_GROUP_CONTROLS, false, m_nInvertedHorizontalLook),
    QM_SETTINGS_FIELD("SafeFrame", SETTINGS_GROUP_CONTROLS, false, m_nSafeFrame),
    QM_SETTINGS_FIELD("ShowHitInfo", SETTINGS_GROUP_CONTROLS, false, m_nShowHitInfo),
    QM_SETTINGS_FIELD("AutoAimShoot", SETTINGS_GROUP_CONTROLS, false, m_nAutoAimShoot),
    QM_SETTINGS_FIELD("AutoAimMagic", SETTINGS_GROUP_CONTROLS, false, m_nAutoAimMagic),
    QM_SETTINGS_FIELD("GenericVolume", SETTINGS_GROUP_SOUND, false, m_arrVolumes[SOUND_VOLUME_GENERIC]),
    QM_SETTINGS_FIELD("MusicVolume", SETTINGS_GROUP_SOUND, false, m_arrVolumes[SOUND_VOLUME_MUSIC]),
    QM_SETTINGS_FIELD("FXVolume", SETTINGS_GROUP_SOUND, false, m_arrVolumes[SOUND_VOLUME_FX]),
    QM_SETTINGS_FIELD("UnitsVolume", SETTINGS_GROUP_SOUND, false, m_arrVolumes[SOUND_VOLUME_UNITS]),
    QM_SETTINGS_FIELD("EnviromentVolume", SETTINGS_GROUP_SOUND, false, m_arrVolumes[SOUND_VOLUME_ENVIRONMENT]),
    QM_SETTINGS_FIELD("PlayMusic", SETTINGS_GROUP_SOUND, false, m_nPlayMusic),
    QM_SETTINGS_FIELD("SwapChannels", SETTINGS_GROUP_SOUND, false, m_nSwapChannels),
    QM_SETTINGS_FIELD("EAXEnvironment", SETTINGS_GROUP_SOUND, false, m_nEAXEnvironment),
    QM_SETTINGS_FIELD("UseNetVoice", SETTINGS_GROUP_NETWORK, false, m_nUseNetVoice),
    QM_SETTINGS_FIELD("LogNetworkChat", SETTINGS_GROUP_NETWORK, false, m_nLogNetworkChat),
    QM_SETTINGS_FIELD("ShowNetPlayersNames", SETTINGS_GROUP_NETWORK, false, m_nShowNetPlayersNames),
};
// Adding or removing an entry stops the build until this count is changed with it.
static_assert(std::size(SETTINGS_FIELDS) == 31);

#undef QM_SETTINGS_FIELD

// Parses the whole argument again and needs all four parts: "KeyBinding 5 30 0" puts key 30 with
// modifier 0 into entry 5. An incomplete or out-of-range line is dropped without a message.
void SetKeyBindingFromCommand(CSettings& settings, const char* szArgument)
{
    char szName[64];
    int nIndex = 0;
    int nKey = 0;
    int nModifier = 0;
    if (std::sscanf(szArgument, "%63s%d%d%d", szName, &nIndex, &nKey, &nModifier) != 4)
        return;
    // The caller lets through just the two list names, so any name other than KeyBinding means the
    // alternative list.
    CKeyBindingList& list = strcasecmp(szName, "KeyBinding") == 0 ? settings.m_arrKeyBinding : settings.m_arrAltKeyBinding;
    // Only keyboard keys: mouse buttons cannot be bound from a script.
    if (nIndex < 0 || nIndex >= list.GetSize() || nKey < 0 || nKey > 255 || nModifier < 0 || nModifier > 255)
        return;
    list[nIndex].m_nKey = nKey;
    list[nIndex].m_nModifier = nModifier;
}

bool RegisterSettingsConsoleCommands()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Settings.Set", SettingsConsoleCommand, "sets one of the player's settings: name value"),
        ConsoleCommand("Settings.TraceKeyBindings", TraceKeyBindings, "prints the key bindings"),
    };
    return RegisterConsoleDecls(decls);
}

// Exists for its initialiser, which registers the commands during static initialisation.
[[maybe_unused]] const bool s_bSettingsConsoleCommandsRegistered = RegisterSettingsConsoleCommands();

} // namespace

// ---- globals ----

CSettingsTarget* SetSettingsTarget(CSettingsTarget* pTarget)
{
    // The built-in target is reported as null, so passing the result back in later restores what
    // was set before. Only the pointer is kept, so a target must live until it is replaced.
    CSettingsTarget* pPrevious = s_pTarget == &s_defaultTarget ? nullptr : s_pTarget;
    s_pTarget = pTarget ? pTarget : &s_defaultTarget;
    return pPrevious;
}

CSettingsTarget& GetSettingsTarget()
{
    return *s_pTarget;
}

void ApplyBenchmarkDetailsLevel(int nLevel)
{
    CSettings& settings = GetCurrentSettings();
    // The clamp also keeps the index into BENCHMARK_QUALITY valid: a level of 5 becomes 2 and
    // selects quality 4.
    settings.m_nDetailsLevel = std::clamp(nLevel, 0, 2);
    settings.SetDetailWordsFromLevel();
    GetSettingsTarget().SetQualityLevel(BENCHMARK_QUALITY[settings.m_nDetailsLevel]);
    ApplyRenderLevel(settings.m_nRenderLevelWord);
}

// Each flag resets one group and opens it to the player's script. The record need not be the
// current one.
void ResetSettings(CSettings& settings, bool bGraphics, bool bControls, bool bKeys, bool bSound, bool bNetwork,
                   bool bGraphicsFromStore)
{
    uint32_t nOpen = 0;
    if (bGraphics) {
        if (bGraphicsFromStore)
            ReadCommonGraphicsOptions(settings);
        else
            ResetGraphicsDefaults(settings);
        nOpen |= SETTINGS_GROUP_GRAPHICS;
    }
    if (bControls) {
        ResetControls(settings);
        nOpen |= SETTINGS_GROUP_CONTROLS;
    }
    if (bKeys) {
        FillKeyBindings(settings.m_arrKeyBinding, false);
        FillKeyBindings(settings.m_arrAltKeyBinding, true);
        nOpen |= SETTINGS_GROUP_KEYS;
    }
    if (bSound) {
        ResetSound(settings);
        nOpen |= SETTINGS_GROUP_SOUND;
    }
    if (bNetwork) {
        ResetNetwork(settings);
        nOpen |= SETTINGS_GROUP_NETWORK;
    }
    std::fill(std::begin(settings.m_arrReserved), std::end(settings.m_arrReserved), 0);

    // The player's script may change what was just reset, and nothing else.
    s_nOpenGroups = nOpen;
    // Without this the script's commands would write to the current settings even when another
    // record is being reset.
    s_pCommandTarget = &settings;
    char szLine[64];
    std::snprintf(szLine, sizeof(szLine), "@%s", PLAYER_INIT_SCRIPT);
    GetConsole().Execute(szLine, false, false);
    // Cleared because the record belongs to the caller and may be gone later; commands entered
    // afterwards go to the current settings again, with every group open.
    s_pCommandTarget = nullptr;
    s_nOpenGroups = SETTINGS_GROUP_ALL;

    // Comes after the script, which may have set DetailsLevel.
    settings.SetDetailWordsFromLevel();
}

uint32_t GetOpenSettingsGroups()
{
    return s_nOpenGroups;
}

// Writes the value into the record without telling the engine. When that is the current record, a
// later ApplySettings on it needs bOnlyChanged false, since compared with itself the record shows
// no difference.
void SettingsConsoleCommand(const char* szArgument)
{
    if (!szArgument)
        return;
    CSettings& settings = s_pCommandTarget ? *s_pCommandTarget : GetCurrentSettings();
    char szName[64];
    char szValue[64] = "";
    if (std::sscanf(szArgument, "%63s%63s", szName, szValue) < 1)
        return;
    if (strcasecmp(szName, "KeyBinding") == 0 || strcasecmp(szName, "AltKeyBinding") == 0) {
        if (s_nOpenGroups & SETTINGS_GROUP_KEYS)
            SetKeyBindingFromCommand(settings, szArgument);
        return;
    }
    for (const SSettingsField& field : SETTINGS_FIELDS) {
        if (strcasecmp(szName, field.m_szName) != 0)
            continue;
        // A closed group is skipped silently: when only sound is being reset, a MouseScroll line
        // in the script has no effect.
        if (!(s_nOpenGroups & field.m_nGroup))
            return;
        void* pField = field.m_pfnAddress(settings);
        if (field.m_bFloat) {
            float fValue = 0.0f;
            if (std::sscanf(szValue, "%f", &fValue) == 1)
                *static_cast<float*>(pField) = fValue;
        } else {
            int nValue = 0;
            // Text that is no number leaves the field unchanged. Reading stops at the first
            // character that does not fit, so 0.7 stores 0 in a whole-number field.
            if (std::sscanf(szValue, "%d", &nValue) == 1)
                *static_cast<int32_t*>(pField) = nValue;
        }
        return;
    }
}

// ---- the previews and the applying ----

void ApplyRenderLevel(int32_t nWord)
{
    // The word counts in tenths: 7 gives 0.7 for both factors. Zero or less switches the detail
    // off.
    const float fFactor = nWord >= 1 ? 0.1f * float(nWord) : 0.0f;
    GetSettingsTarget().SetRendererDetail(nWord >= 1, fFactor, fFactor);
}

void ApplyViewDistance(float fValue)
{
    CSettingsTarget& target = GetSettingsTarget();
    // While a script overrides the distance the value is only kept for when the override ends.
    if (target.IsViewDistanceOverridden()) {
        target.SetPendingViewDistance(fValue);
        return;
    }
    // A value of 1 gives 1300, with 1125 and 1400 derived from it; 0 and anything negative give
    // 700, 525 and 800. There is no upper limit here.
    const float fFar = 600.0f * std::max(fValue, 0.0f) + 700.0f;
    target.SetViewDistance(fFar, fFar - 175.0f, fFar + 100.0f);
}

void ApplyDetailDistance(float fValue)
{
    // Even 0 keeps three tenths of the distances, 150 and 210. A value of 0.5 scales by 0.65 to
    // 325 and 455, and 1 or more gives the full 500 and 700.
    const float fScale = 0.3f + 0.7f * std::clamp(fValue, 0.0f, 1.0f);
    GetSettingsTarget().SetDetailDistance(500.0f * fScale, 700.0f * fScale);
}

void ApplySettings(const CSettings& settingsIn, bool bOnlyChanged)
{
    // A copy, since the input is const and may be the current record itself, while the steps below
    // repair key lists, clamp volumes and derive words.
    CSettings settings(settingsIn);
    if (!IsKeyBindingListValid(settings.m_arrKeyBinding))
        FillKeyBindings(settings.m_arrKeyBinding, false);
    if (!IsKeyBindingListValid(settings.m_arrAltKeyBinding))
        FillKeyBindings(settings.m_arrAltKeyBinding, true);

    CSettings& current = GetCurrentSettings();
    CSettingsTarget& target = GetSettingsTarget();
    // Reads both records at the moment of the call, so the current one must stay untouched until
    // the last comparison, and a field altered earlier in the copy counts as changed.
    auto changed = [&](auto CSettings::*pMember) { return !bOnlyChanged || settings.*pMember != current.*pMember; };

    if (changed(&CSettings::m_fGammaTotal))
        target.SetGamma(settings.m_fGammaTotal, settings.m_fGammaTotal, settings.m_fGammaTotal);
    // Has to come before the render-level check: a new details level replaces both words, and the
    // next comparison then sees the derived one. With bOnlyChanged set and the same level, the
    // words given in the input are kept.
    if (changed(&CSettings::m_nDetailsLevel)) {
        settings.m_nDetailWord = CSettings::DetailWordOfLevel(settings.m_nDetailsLevel);
        settings.m_nRenderLevelWord = CSettings::RenderLevelWordOfLevel(settings.m_nDetailsLevel);
    }
    if (changed(&CSettings::m_nRenderLevelWord))
        ApplyRenderLevel(settings.m_nRenderLevelWord);
    if (changed(&CSettings::m_fViewDistance))
        ApplyViewDistance(settings.m_fViewDistance);
    if (changed(&CSettings::m_fDetailDistance))
        ApplyDetailDistance(settings.m_fDetailDistance);
    if (changed(&CSettings::m_nQualityLevel))
        target.SetQualityLevel(settings.m_nQualityLevel);
    if (changed(&CSettings::m_nRenderSwitchA))
        target.SetRenderSwitchA(settings.m_nRenderSwitchA);
    if (changed(&CSettings::m_nHorizonObjects))
        target.SetHorizonEnabled(settings.m_nHorizonObjects);
    if (changed(&CSettings::m_nRenderSwitchB))
        target.SetRenderSwitchB(settings.m_nRenderSwitchB);
    if (changed(&CSettings::m_nRenderSwitchC))
        target.SetRenderSwitchC(settings.m_nRenderSwitchC);

    if (changed(&CSettings::m_fMouseSensitivity))
        CMouseKbd::s_fMouseSensitivity = settings.m_fMouseSensitivity;
    if (changed(&CSettings::m_nReverseMouse))
        CMouseKbd::s_bSwapButtons = settings.m_nReverseMouse != 0;
    if (changed(&CSettings::m_nHardwareCursor)) {
        // A pad in use keeps the game's own cursor.
        CMouseKbd::SetSystemCursorMode(settings.m_nHardwareCursor != 0 && !CMouseKbd::IsPadActive());
        GetGamePresentation().SetHardwareCursorMode(settings.m_nHardwareCursor != 0);
    }
    if (changed(&CSettings::m_nSafeFrame)) {
        if (settings.m_nSafeFrame)
            target.SetSafeFrame(SAFE_FRAME_SIDE, SAFE_FRAME_TOP);
        else
            target.SetSafeFrame(0, 0);
    }

    ApplyVolumes(settings, current, bOnlyChanged);
    // Only switching music off acts here, and only in a running game; switching it on calls
    // nothing at this point.
    if (changed(&CSettings::m_nPlayMusic) && settings.m_nPlayMusic == 0 && target.IsGameRunning())
        target.StopMusic();
    if (changed(&CSettings::m_nSwapChannels)) {
        target.SetSwapChannels(settings.m_nSwapChannels);
        target.MarkSoundSettingsChanged();
    }
    if (changed(&CSettings::m_nEAXEnvironment))
        target.SetEAXEnvironment(settings.m_nEAXEnvironment);
    if (changed(&CSettings::m_nUseNetVoice)) {
        // In a network game the voice targets are cleared first, before the line below switches
        // voice off.
        if (settings.m_nUseNetVoice == 0 && target.IsNetworkGame())
            target.SetVoiceTargets(0);
        target.SetUseNetVoice(settings.m_nUseNetVoice);
    }

    // Storing comes last because the tests above compare with the old record. A full apply of some
    // other record neither replaces the current one nor saves the profile.
    if (bOnlyChanged) {
        current = settings;
        if (!GetCurrentProfilePath().IsEmpty())
            SaveProfile();
    } else if (&settingsIn == &current) {
        // Repaired key lists and clamped volumes stay with the current record.
        current = settings;
    }
}

// Sends the stored gamma, distances and quality again whether or not they changed. Unlike
// ApplySettings it stores nothing and leaves out the render level and the switches.
void ReapplyGraphicsSettings()
{
    const CSettings& settings = GetCurrentSettings();
    GetSettingsTarget().SetGamma(settings.m_fGammaTotal, settings.m_fGammaTotal, settings.m_fGammaTotal);
    ApplyViewDistance(settings.m_fViewDistance);
    ApplyDetailDistance(settings.m_fDetailDistance);
    GetSettingsTarget().SetQualityLevel(settings.m_nQualityLevel);
}
