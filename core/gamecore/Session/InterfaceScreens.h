#pragma once
// The screens as the scripts, the films and the other screens open, fill and ask them: the modal
// dialogs (films, the portal's choice, the hero screen beside a storage, saving and loading, message
// boxes), the screen display's lines, the conversation's lines and choices, a film's subtitle, and what
// the local player's scripts ask of the screen. One part of the interface seam (UserInterface.h); its
// getter answers the installed interface. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Session/ScreenNotices.h"

#include <cstdint>

class CStoreable;

// The message-box result of its confirming button.
constexpr int MESSAGE_BOX_CONFIRMED = 1;

class IInterfaceScreens {
public:
    virtual ~IInterfaceScreens() = default;

    // Opens the video cut-scene dialog over the whole screen for a film; a non-zero option asks to pause
    // a single-player game while it plays.
    virtual void OpenVideoCutscene(const char* szName, int nOption) = 0;
    // The type of the top modal dialog (103: the video cut-scene dialog); 0 when there is none.
    virtual int GetTopModalDialogType() const = 0;
    // Closes the top modal dialog; its close handler runs. Nothing when there is none.
    virtual void CloseTopModalDialog() = 0;
    // Shows (non-zero) or hides the game's interface: the HUD, the round map, the command bar and the
    // pointer; a script or the console switches it for a scene.
    virtual void SetInterfaceEnabled(int /*bEnabled*/) {}
    // Offers the local hero the destinations of the portal it stepped into, while the player steers and
    // no modal dialog is on top.
    virtual void OpenSelectTeleportDialog(CStoreable* /*pTeleport*/) {}
    // Opens the hero screen at its inventory tab beside a storage the local hero opened, while the
    // player steers and no modal dialog is on top.
    virtual void OpenInventoryForObject(CStoreable* /*pStorage*/) {}
    // Shows a text on one of the screen display's lines (0 the notice, 1 the title, 2 or 3; empty clears
    // it) for nTime ticks (-1: until replaced), in the form asked (faded, merged into what the line holds).
    virtual void SetScreenDisplayLine(int nLine, const CSStringW& strText, int nTime, SScreenLineForm form) = 0;
    // The text a line shows and its display time.
    virtual CSStringW GetScreenDisplayLine(int nLine, int& nTime) const = 0;
    // The conversation's lines: the spoken line (split at its break markers; a voiced line's markers may
    // set *pDuration) or, with bChoice, the answers the player chooses from. Nothing without a screen
    // display.
    virtual void ShowDialogLines(const CSArray<CSStringW>& arrLines, int bChoice, int32_t* pDuration, int bVoiced) = 0;
    // Shows the piece of the spoken line that belongs to nElapsed milliseconds of it.
    virtual void UpdateDialogLines(int nElapsed) = 0;
    virtual void ClearDialogLines() = 0;
    // A film's subtitle as conversation text above nBottom (pixels); bOpen opens the screen display first
    // when there is none, without its HUD panels or the command bar. Hiding clears it and, with no game
    // running, closes the screen display again.
    virtual void ShowConversationSubtitle(const CSStringW& /*strText*/, int /*bOpen*/, int /*nBottom*/) {}
    virtual void HideConversationSubtitle() {}
    // Selects the first answer (bFirst), else the next (bForward) or previous one; the pointer moves onto
    // it. 0 without a screen display.
    virtual int MoveChoiceHighlight(int bFirst, int bForward) = 0;
    // The answer under the pointer; -1 when none or without a screen display.
    virtual int GetPointedChoice() = 0;
    // Lays the screen display out for a conversation with the two layout words and re-applies its texts;
    // a layout of 0 while no screen display dialog exists clears both words instead.
    virtual void SetScreenDisplayLayout(int nMode, int nSecond) = 0;
    // Adds a message, word-wrapped into lines, to the screen display dialog; nothing while none exists.
    // A chat line scrolls away at the player's chat speed.
    virtual void AddScreenDisplayMessage(const CSStringW& strText, bool bChat = false) = 0;
    // Closes the command bar and the round map when the local player's interface locks now forbid them.
    virtual void CloseLockedDialogs() = 0;
    // The hero dialog's notice flag; the dialog clears it when it shows its fourth tab.
    virtual void SetHeroDialogNotice(int nValue) = 0;
    // The render-effect level moves toward nPercent by 1.5 each interface tick; the engine's level is
    // the current percentage x 0.01 from now on.
    virtual void SetRenderEffectTarget(int nPercent) = 0;
    // Opens the hero dialog at a tab, with a partner whose goods it shows (a shop, a container, a body;
    // null for none).
    virtual void OpenHeroDialog(CStoreable* pPartner, int nTab) = 0;
    // Opens the save and load dialog in a mode (1: saving).
    virtual void OpenSaveLoadDialog(int nMode) = 0;
    // A message box with the flags; the message-box result word takes its answer (-1 while it is open).
    virtual void ShowMessageBox(const CSStringW& strText, int nFlags) = 0;
    virtual void SetMessageBoxResult(int nResult) = 0;
    virtual int GetMessageBoxResult() const = 0;
    // A script's message box: a box still pending is answered first; the answer is sent back as the
    // local player's order 174 carrying nObject, nValue and the answer.
    virtual void ShowScriptMessageBox(const CSStringW& strText, int nFlags, int nObject, int nValue) = 0;
};

// The installed interface (GetUserInterface) as this part.
IInterfaceScreens& GetInterfaceScreens();
