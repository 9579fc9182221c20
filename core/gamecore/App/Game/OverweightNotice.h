#pragma once
// The notice in the screen display's title line while the local hero carries more than he can: shown
// when the load goes over the capacity, told again after an interval while it lasts, and taken away when
// it ends (only while the title still shows it). Part of the in-game interface's tick; main thread only.
#include <cstdint>

struct SOverweightNotice {
    // The state last shown, and the game tick it was last told.
    bool m_bOverweight = false;
    uint32_t m_nLastShownTick = 0;
};

SOverweightNotice& GetOverweightNotice();
// Per interface tick: nothing while a cut-scene, a camera track or a conversation has the screen, or
// while the HUD or the world input is off.
void ShowOverweightInfo();
// The notice's rule for this tick's load state at game tick nTick.
void UpdateOverweightNotice(bool bOverweight, uint32_t nTick);
