#pragma once
// The HUD panels of the screen display: the hero's health and magic bars and their frames, the current
// target's bars, the bars of one hero action and the right-column buttons, all items of the screen
// display's template found by id. At creation the bar items become CSelectionProgress items (keeping
// their place in the drawing order) and every HUD item is brought to the front; each refresh cuts the
// bars to the values. Ids a template lacks are skipped. Main thread only.
#include "gamecore/Interface/Widgets/GameScreenIds.h"

class CSDialog;

// The values a refresh shows: the hero's (none: every group hidden) and the target's.
struct SHudValues {
    bool m_bHero = false;
    // A game of the online service's channel shows no hero group.
    bool m_bChannelGame = false;
    int m_nHitPoints = 0, m_nSecondHitPoints = 0, m_nMaxHitPoints = 0;
    int m_nMagicPoints = 0, m_nMaxMagicPoints = 0;
    bool m_bTarget = false;
    int m_nTargetPoints = 0, m_nTargetSecond = 0, m_nTargetMaximum = 0;
    bool operator==(const SHudValues&) const = default;
};

// Moves the right column of buttons left of the round map of that width (at the safe top right) and the
// target group to the screen's centre (with the pad: to the safe bottom-left corner).
void AlignHudItems(CSDialog& dialog, int nMapWidth);
// Replaces the bar items by HUD bars of the same id, rectangle and template.
void CreateSelectionProgressBars(CSDialog& dialog);
// Replaces the right column's buttons by blinking buttons of the same id, rectangle and template.
void CreateHudBlinkButtons(CSDialog& dialog);
// The right column's buttons shown or hidden with the panels.
void ShowHudButtons(CSDialog& dialog, bool bShow);
// Appends the HUD items to the end of the child list in their front order.
void BringHudItemsToFront(CSDialog& dialog);
// Shows, hides and cuts the hero and target groups and writes the hero's points over his bars; the action
// group stays hidden (no hero action reports its values).
void UpdateHudBars(CSDialog& dialog, const SHudValues& values);
