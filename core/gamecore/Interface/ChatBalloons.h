#pragma once
// Chat balloons: the latest chat line of each speaking player, kept to float over that player's hero.
// The network's chat lines add or refresh a balloon (FindChatUser); the frame renderer places the
// balloons of the heroes it shows (SetChatBalloonPosition) and, once a frame, UpdateChatBalloons drops
// the balloons older than their lifetime and clears the shown marks for the next frame (the frame's chat
// tool-tip step). The balloon
// panels themselves belong to the interface's tool-tip controls, which are not built: a shown balloon
// keeps its place for them. One list behind its accessor; main thread only.
#include "enginecore/StdLib/StringW.h"

#include <cstdint>
#include <vector>

struct CUserChatTooltipInfo {
    CSStringW m_strName;
    int32_t m_nSpeakerId = 0;     // the player index in a network game, else a user id (-1: none)
    CSStringW m_strText;          // the speaker's line, made safe for the rich-text interpreter
    uint32_t m_nTimeStamp = 0;    // milliseconds of the system tick count when the line came
    int m_bShown = 0;             // placed over its hero this frame
    int m_nX = 0, m_nY = 0;       // where: its bottom centre, in pixels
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
// Once a rendered frame: drops the balloons older than the lifetime, clears every shown mark.
void UpdateChatBalloons();
// Empties the list (the interface closes or resets).
void ClearChatBalloons();
