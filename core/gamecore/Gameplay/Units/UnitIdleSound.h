#pragma once
// A unit's idle sound: entry 15 of its sound pack, made every 300 to 900 turns while the unit lives. The
// waits come from the game's shared generator, so every peer makes the sound on the same turn and draws
// the same numbers after it.
#include <cstdint>

#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/UnitBase.h"

constexpr int UNIT_SOUND_IDLE = 15;

// A new wait between idle sounds (one draw of the shared generator).
inline int16_t DrawIdleSoundWait()
{
    return static_cast<int16_t>(300 + DrawGameRandom() % 601);
}

// The wait before a placed unit's first idle sound: drawn when its pack has the sound, else -1 (no draw).
inline int16_t StartIdleSoundWait(const CUnitBase& unit)
{
    return unit.HasSoundSlot(UNIT_SOUND_IDLE) ? DrawIdleSoundWait() : int16_t{-1};
}

// One turn of the wait nWait (nothing while it is negative): when it runs out the unit makes its idle
// sound and a new wait is drawn.
inline void UpdateIdleSound(CUnitBase& unit, int16_t& nWait)
{
    if (nWait < 0 || nWait-- > 1)
        return;
    unit.TriggerSoundSlot(UNIT_SOUND_IDLE);
    nWait = DrawIdleSoundWait();
}
