#pragma once
// Effects that only show what happened where someone looks: a burst where a missile struck or an object
// went, played when the place was drawn lately although the world's own view made no effect object there.
// They live outside the world: no level holds them, no save or checksum sees them, and they draw only
// from the particle generators, so peers that draw differently keep the same world. Each plays its
// particle file once, stepped with the world's turns, and goes when it has ended, after its most steps,
// or with its level. Main thread only.
#include <cstdint>

// The effect of the particle file started at a world point (world units) turned by the yaw, in the level
// the tag names; false when the file makes no effect or none is free.
bool StartImpactBurst(const char* szParticleFile, const void* pLevel, const int32_t (&anPosition)[3], uint8_t nYaw,
                      int nMostSteps);
// One step of every burst; the ended ones go.
void TickImpactBursts();
// Hands the bursts of the level to the renderer for the frame.
void DrawImpactBursts(const void* pLevel);
// The bursts of a level that goes end with it; null ends all of them.
void EndImpactBursts(const void* pLevel);

// Bursts playing, their live particles, and bursts started since start-up.
int GetImpactBurstCount();
int GetImpactBurstParticleCount();
int GetImpactBurstsStarted();
// Where the newest burst plays (world units); false when none does.
bool GetNewestImpactBurstPosition(int32_t (&anPosition)[3]);
