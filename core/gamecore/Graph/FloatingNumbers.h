#pragma once
// The numbers that float up from an object when it loses hit points: queued by the game's hit handling,
// aged and raised once per game tick, drawn over the committed picture once per drawn frame, and dropped
// when they grow old or are first found off screen. The game decides who hit whom and where; the
// presentation's switches decide what shows. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringW.h"

#include <cstdint>

// One floating number: the colour-coded text, its world position (world units; z rises while it
// lives) and its age in game ticks.
struct CHitInfo {
    CSStringW m_strText;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t m_nAge = 0;
};

// Who hit and who was hit, as the switches tell them apart.
enum EFloatingNumberParty {
    FLOATING_PARTY_OWN_HERO,
    FLOATING_PARTY_OTHER_HERO,
    FLOATING_PARTY_UNIT,
    FLOATING_PARTY_OBJECT
};

// A hit as the game reports it.
struct SFloatingNumberHit {
    EFloatingNumberParty m_eCause = FLOATING_PARTY_UNIT;
    EFloatingNumberParty m_eTarget = FLOATING_PARTY_UNIT;
    // Distance between the target and the local hero (world units).
    int32_t m_nDistance = 0;
    // The colour source's colour (0xAARRGGBB); 0 takes the default colour.
    uint32_t m_nColour = 0;
    // The target's x and y, and z at the top of its box (world units).
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t m_nValue = 0;
};

void InitHitInfo(CHitInfo& info);
// Appends a number for the hit when the profile option and the switches let it show and the target is in
// range; true when one was queued.
bool QueueFloatingNumber(const SFloatingNumberHit& hit);
// Per game tick: ages and raises every number and drops those that reached the lifetime.
void AgeFloatingNumbers();
// Per drawn frame, after the commit: draws every number; one that is off screen is dropped.
void DrawFloatingNumbers();
// Draws one number; false when it is off screen or behind the camera.
bool DrawFloatingNumber(const CHitInfo& info);
// The engine subsystems are released: the list empties.
void ClearFloatingNumbers();
const CSArray<CHitInfo>& GetFloatingNumbers();
// Numbers queued since start-up (the run summary).
int GetFloatingNumbersQueued();

// Where a world point lands on the screen and how big text there is: the screen point, depth and w of
// the point, and the text size from a second point raised by nOffset (1/256 units) clamped to the size
// limits (for the 768-line reference screen). False when the point lies outside the viewport less the
// margin or outside the depth range.
struct SWorldTextPlace {
    float x = 0, y = 0, fDepth = 0, fW = 0;
    int nSize = 0;
};
bool PlaceWorldText(int32_t x, int32_t y, int32_t z, int nMargin, int nOffset, int nMinSize, int nMaxSize,
                    SWorldTextPlace& place);
// Text over world points is placed with the screen mapping of the device viewport, the draw matrix saved;
// EndWorldText puts the full-screen mapping and the matrix back.
void BeginWorldText();
void EndWorldText();
