#pragma once
// Opening the online and chat dialogs over the game: built from their template and opened as modal
// dialogs on top of the interface stack, with the dialog's own procedure answering every message.
// Main thread only.
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/ListBox.h"

#include <string>

// A dialog over the game that Escape (released) and the pad's back button close.
class CIngameDialog : public CSDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int OnXPadButtonDown(int nCode) override;

protected:
    // Closes the dialog; safe from inside its own handlers.
    virtual void Close();
};

// False when the template cannot be built or the dialog refuses its creation. A dialog opened without
// activation leaves the input with the dialogs open before it.
bool OpenIngameDialog(CSDialog& dialog, int nTemplate, int nCreateValue, bool bActivate = true);
// The dialog on top of the interface stack, null when none.
CSDialog* GetFrontDialog();
class CHero;
// The local player's hero, null without one.
CHero* GetLocalPlayerHero();
// The logged-in user's guild, empty without one or without a connection.
std::u16string GetOnlineUserGuild();
// The virtual key of a key word.
inline int VirtualKeyOf(int nKeyWord)
{
    return nKeyWord & 0xFF;
}
constexpr int VK_RETURN = 13;
constexpr int VK_ESCAPE = 27;
