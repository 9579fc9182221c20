#pragma once
// What the options dialog edits and asks of the application shell: the player's settings as one record
// the dialog copies, edits and hands back, the built-in defaults of one page's group, the previews that
// act at once on the engine (gamma, distances, quality, HDR, the volumes), the key-binding names and
// texts, the running game, the render device's mode, and the voice set-up. One interface and one global
// pointer; the shell installs its host over the real settings and key tables at start-up, tests their
// own. Without a host the dialog does not open. Main thread only.
#include "enginecore/StdLib/Guid.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Interface/Menu/OptionsKeyBindings.h"

#include <string>
#include <vector>

constexpr int OPTIONS_VOLUME_COUNT = 5;

// The player's settings as the pages show them (the shell's record, field for field).
struct SOptionsRecord {
    // ---- graphics ----
    int nOnly4To3Modes = 0;
    float fGamma = 1.0f;
    int nDetailPreset = 2;
    int nMultisampleType = 2;
    int nHdrMode = 2;
    float fViewDistance = 1.0f;
    float fDetailDistance = 1.0f;
    int nQualityLevel = 4;
    int bShadows = 1;
    int bHorizonObjects = 1;
    int bRenderSwitchB = 1;
    // Only shown while the HDR mode is above 0.
    int bHdrSwitch = 0;
    // ---- interface ----
    float fCameraSensitivity = 1.3f;
    int bReverseMouse = 0;
    int bHardwareCursor = 1;
    int bAutoSave = 1;
    int nAutoSaveMinutes = 5;
    int bShowDialogTexts = 1;
    int bAutoJoinEquipment = 1;
    int nConsoleScrollSpeed = 175;
    int bMouseWheelScrollCommands = 0;
    int bInvertedVerticalLook = 0;
    int bInvertedHorizontalLook = 0;
    int bShowHitInfo = 0;
    int bAutoAimShoot = 0;
    int bAutoAimMagic = 1;
    // ---- keys: one line per built-in action, in the action table's order ----
    std::vector<SOptionsBindingLine> arrBindings;
    // ---- sound: the category volumes 0..255 (Global, Music, FX, UnitTalk, Environment) ----
    int arrVolumes[OPTIONS_VOLUME_COUNT] = {255, 128, 255, 255, 200};
    int bPlayMusic = 1;
    int bSwapChannels = 0;
    int bEaxEnvironment = 1;
    // ---- network ----
    int bUseNetVoice = 0;
    SGuid voiceCodec = {};
    int bLogNetworkChat = 0;
    int bShowNetPlayersNames = 1;
};

// The settings group of each page, as the defaults button resets them.
enum EOptionsGroup { OPTIONS_GROUP_GRAPHICS, OPTIONS_GROUP_INTERFACE, OPTIONS_GROUP_KEYS, OPTIONS_GROUP_SOUND,
                     OPTIONS_GROUP_NETWORK, OPTIONS_GROUP_NONE };

// The render device as it runs now.
struct SOptionsDeviceMode {
    int nWidth = 0;
    int nHeight = 0;
    int bFullScreen = 1;
    int nMultisampleType = 0;
    // The detail preset the device was made with.
    int nDetailPreset = 2;
};

// One voice codec the page offers.
struct SOptionsVoiceCodec {
    SGuid guid = {};
    CSStringW strName;
    int nMaxBitRate = 0;
};

class IOptionsHost {
public:
    virtual ~IOptionsHost() = default;

    // ---- the record ----
    virtual SOptionsRecord GetCurrentOptions() = 0;
    // Makes the record current: what changed reaches the engine, and the profile is saved.
    virtual void ApplyOptions(const SOptionsRecord& options) = 0;
    // Resets the group of the record to the built-in defaults (the player's start-up script then runs).
    virtual void ResetOptionsGroup(SOptionsRecord& options, EOptionsGroup eGroup) = 0;

    // ---- previews, acting on the engine at once ----
    virtual int CanSetGamma() = 0;
    virtual void PreviewGamma(float fGamma) = 0;
    virtual void PreviewViewDistance(float fValue) = 0;
    virtual void PreviewDetailDistance(float fValue) = 0;
    virtual void PreviewQualityLevel(int nLevel) = 0;
    // HDR off at 0, else on with the strength n x 0.1.
    virtual void PreviewHdrMode(int nMode) = 0;
    virtual void PreviewVolume(int nCategory, int nVolume) = 0;

    // ---- keys ----
    // The language key of an action's name.
    virtual const char* GetActionTextKey(int nAction) = 0;
    // The on-screen text of a binding of an action (empty for none).
    virtual CSStringW FormatBindingText(int nAction, const SOptionsBinding& binding) = 0;
    // The first modifier key held now (0: none) and the input layer's last key code.
    virtual int GetPressedModifierKey() = 0;
    virtual int GetLastKeyCode() = 0;
    virtual void SetLastKeyCode(int nCode) = 0;

    // ---- the game and the device ----
    virtual int IsGameRunning() = 0;
    virtual int IsNetworkGame() = 0;
    // Pauses a single-player game; 1 when this call paused it.
    virtual int RequestPause() = 0;
    virtual void ResumeGame() = 0;
    // Opens the in-game menu again (Cancel of the options opened from it).
    virtual void OpenGameMenu() = 0;
    virtual SOptionsDeviceMode GetDeviceMode() = 0;
    // Writes the device-level graphics values to the settings store and sets the engine's particle detail.
    virtual void StoreGraphicsDeviceSettings(int nMultisampleType, int nHdrMode, int nDetailPreset, int bShadows) = 0;

    // ---- network and voice ----
    virtual std::vector<SOptionsVoiceCodec> GetVoiceCodecs() = 0;
    // 1 once the voice test has run successfully on this machine.
    virtual int WasVoiceTestRun() = 0;
    // Hides the game's window, tests the voice capture and shows the window again; 1 when a capture device
    // works.
    virtual int RunVoiceTest() = 0;
    virtual void DeleteChatLogs() = 0;
};

IOptionsHost* GetOptionsHost();
// Installs the host (null: none); returns the one installed before.
IOptionsHost* SetOptionsHost(IOptionsHost* pHost);
