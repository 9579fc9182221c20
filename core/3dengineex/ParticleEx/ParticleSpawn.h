#pragma once
// Helpers shared by the emitters and the particle spawn: rotations of the particle frames, turning a
// vector by a matrix, and the size pairs' draws.
#include "3dengineex/ParticleEx/ParticlesEmiter.h"

// Row vector v times the 3 x 3 part of m, in place.
void TurnVector(float (&v)[3], const c_MATRIX& m);
// The rotation of three 8-bit angles (identity translation).
void BuildRotation8(int nYaw, int nPitch, int nRoll, c_MATRIX& out);
// The rotation of three float angles in 1/256 turns (identity translation).
c_MATRIX RotationF(float fYaw, float fPitch, float fRoll);
// Size pairs 15 .. 15 + nAxes - 1 at a position: no draws when all are fixed, else one shared draw or
// one per axis (own randoms for size), X first.
void DrawSizes(CEmiter& e, const CEmiterParams& E, int nPos, int nAxes, float* afOut);
// Sets a new particle's frame fields (draws from the emitter's second state).
void InitParticleFrames(CParticle& particle, CEmiter& e, const CParticlesMesh* pMesh);
// The most particles the particle pool holds.
constexpr int PARTICLE_POOL_CAPACITY = 512 * 1024;
// True when the pool holds all the particles it can: no particle is made until one ends.
bool IsParticlePoolFull();
