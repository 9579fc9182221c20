#pragma once
// What the options dialog asks of the application shell. The dialog edits a copy of the shell's own
// settings record (Session/Settings.h) and hands it back here; the host carries the actions on it: making
// it current, the built-in defaults of one page's group, the previews that act at once on the engine
// (gamma, distances, quality, HDR, the volumes), the key table's names, rules and texts, the running
// game, the render device's mode, and the voice set-up. One interface and one global pointer; the shell
// installs its host over the real settings and key tables at start-up, tests their own. Without a host
// the dialog does not open. Main thread only.
#include "enginecore/StdLib/Guid.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Interface/Menu/OptionsKeyBindings.h"

#include <vector>

class CSettings;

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
    // Makes the record current: what changed reaches the engine, and the profile is saved.
    virtual void ApplyOptions(const CSettings& settings) = 0;
    // Resets the group of the record to the built-in defaults (the player's start-up script then runs).
    virtual void ResetOptionsGroup(CSettings& settings, EOptionsGroup eGroup) = 0;

    // ---- previews, acting on the engine at once ----
    virtual bool CanSetGamma() = 0;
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
    // Whether the action's key may be bound to no other action, and whether its bindings store no
    // modifier and match any.
    virtual bool IsActionUnique(int nAction) = 0;
    virtual bool IsActionModifierFree(int nAction) = 0;
    // The on-screen text of a binding of an action (empty for none).
    virtual CSStringW FormatBindingText(int nAction, const SOptionsBinding& binding) = 0;
    // The first modifier key held now (0: none) and the input layer's last key code.
    virtual int GetPressedModifierKey() = 0;
    virtual int GetLastKeyCode() = 0;
    virtual void SetLastKeyCode(int nCode) = 0;

    // ---- the game and the device ----
    virtual bool IsGameRunning() = 0;
    virtual bool IsNetworkGame() = 0;
    // Pauses a single-player game; true when this call paused it.
    virtual bool RequestPause() = 0;
    virtual void ResumeGame() = 0;
    // Opens the in-game menu again (Cancel of the options opened from it).
    virtual void OpenGameMenu() = 0;
    virtual SOptionsDeviceMode GetDeviceMode() = 0;
    // Writes the device-level graphics values to the settings store and sets the engine's particle detail.
    virtual void StoreGraphicsDeviceSettings(int nMultisampleType, int nHdrMode, int nDetailPreset, int bShadows) = 0;

    // ---- network and voice ----
    virtual std::vector<SOptionsVoiceCodec> GetVoiceCodecs() = 0;
    // True once the voice test has run successfully on this machine.
    virtual bool WasVoiceTestRun() = 0;
    // Hides the game's window, tests the voice capture and shows the window again; true when a capture
    // device works.
    virtual bool RunVoiceTest() = 0;
    virtual void DeleteChatLogs() = 0;
};

IOptionsHost* GetOptionsHost();
// Installs the host (null: none); returns the one installed before.
IOptionsHost* SetOptionsHost(IOptionsHost* pHost);
