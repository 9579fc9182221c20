#pragma once
// Chat balloons: the latest chat line of each speaking player, floating over that player's hero. The
// network's chat lines add or refresh a balloon (FindChatUser); the frame renderer places the balloons
// of the heroes it shows (SetChatBalloonPosition) and, once a frame, UpdateChatBalloons drops the
// balloons older than their lifetime, shows the panel of each placed balloon centred over its place
// (made on first show, in front of the older balloons' panels), hides the others and clears the shown
// marks for the next frame (the frame's chat tool-tip step). A panel is a game tool-tip on the dialog
// stack that ignores the pointer. One list behind its accessor; main thread only.
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Interface/Widgets/GameToolTip.h"

#include <cstdint>
#include <vector>

struct CUserChatTooltipInfo {
    CSStringW m_strName;
    int32_t m_nSpeakerId = 0;     // the player index in a network game, else a user id (-1: none)
    CSStringW m_strText;          // the speaker's line, made safe for the rich-text interpreter
    uint32_t m_nTimeStamp = 0;    // milliseconds of the system tick count when the line came
    int m_bShown = 0;             // placed over its hero this frame
    int m_nX = 0, m_nY = 0;       // where: its bottom centre, in pixels
    CRef<CToolTipCtrlEx> m_pPanel; // made when first shown, dropped when the text changes
};

struct SChatBalloonVars {
    int ChatTooltipLifetime = 5000;  // milliseconds a balloon stays after its line
    int ChatTooltipRange = 2560;     // world units: farther heroes get no balloon
};
SChatBalloonVars& ChatBalloonVars();

// The balloons, oldest first.
const std::vector<CUserChatTooltipInfo>& GetChatBalloons();
// Adds the speaker's balloon (same name, same characters, and same id) or refreshes it: new text, stamped
// now, not shown until it is placed again. The text comes from another player: it is kept escaped, so
// none of its tags is ever interpreted.
void FindChatUser(int32_t nSpeakerId, const CSStringW& strName, const CSStringW& strText);
// Places the balloon of the speaker with that id (a network game's player index; -1 to match the name
// alone) over its hero, nDistance world units from the camera's focus; nothing beyond the range.
void SetChatBalloonPosition(int32_t nSpeakerId, const CSStringW& strName, int nDistance, int x, int y);
// Once a rendered frame: drops the balloons older than the lifetime, shows the placed ones' panels and
// hides the others, clears every shown mark.
void UpdateChatBalloons();
// Closes every panel and empties the list (the interface closes or resets).
void ClearChatBalloons();
