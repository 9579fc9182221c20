#pragma once
// The particle load level (0 to 9): how strongly the drawing thins particles, recomputed once per rendered
// frame from the visited-particle count against the budget, with a 30-frame history that keeps it from
// flickering. Also the drawing statistics, the bounds of running effects and the ground height under a
// particle grid point. Game thread only.
#include <cstdint>

class CParticlesEmiter;
struct SBoundingBox;
struct c_VECTOR;

// Counters of drawn and visited particles: with an owner in the reflection pass, with an owner in the
// other passes, without an owner.
enum EParticleCounter { PC_OWNED_REFLECTION = 0, PC_OWNED = 1, PC_FREE = 2 };
struct SParticleLoadState {
    uint32_t anDrawn[3] = {};
    uint32_t anVisited[3] = {};
    int nDetail = 1;
    int anPresetBudgets[3] = {800, 1500, 3000};
    int nBudget = 1500;
    int bAutoLevel = 1;
    int nForcedLevel = -1;
    int anThresholds[9] = {100, 111, 125, 142, 166, 200, 250, 333, 500};
    int anHistory[30] = {};
    int nLevel = 0;
};
SParticleLoadState& ParticleLoad();
// The counter an effect's particles go to in a pass.
int ParticleCounterOf(const CParticlesEmiter& effect, int nPass);

void SetParticleDetailLevel(int nDetail);
void SetParticleBudget(int nValue);
void SetParticleBudgetOther(int nValue);
void SetParticleBudget1(int nValue);
void SetParticleBudget2(int nValue);
void SetParticleAutoLevel(int bAuto);
void SetParticleForcedLevel(int nLevel);
// Once per rendered frame, after the scene was drawn.
void UpdateParticleLoadLevel();
// The box (draw units) of an effect's beams or world-space particles; 0 when it has none to give.
int GetParticlesEmiterBounds(SBoundingBox& box, const CParticlesEmiter& effect, const c_VECTOR& vPoint, int& bOut);
// Ground height at (grid x x 64, grid y x 64) for the effect's owner; 4096 without an effect.
int GetParticleGridHeight(const CParticlesEmiter* pEffect, int nGridX, int nGridY);
