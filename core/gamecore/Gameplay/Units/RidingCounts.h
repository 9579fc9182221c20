#pragma once
// What the run's units did besides fighting and casting: mounts, dismounts and steered riding, revivals, gestures,
// waits and traps laid. Main thread only.
#include <cstdint>

struct SRidingCounts {
    int64_t m_nMounted = 0;
    int64_t m_nDismounted = 0;
    // Turns in which a steered mount moved.
    int64_t m_nSteeredTurns = 0;
    int64_t m_nRevived = 0;
    int64_t m_nGestures = 0;
    int64_t m_nWaits = 0;
    int64_t m_nTrapsLaid = 0;
};

inline SRidingCounts& GetRidingCounts()
{
    static SRidingCounts s_counts;
    return s_counts;
}
