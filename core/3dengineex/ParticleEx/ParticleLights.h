#pragma once
// Emitters that light the scene and shake the camera, and the level light that tints particles. Lit
// emitters lend one light each from a pool of 128 per frame; emitters with a shake strength offer a
// camera shake while they are drawn, and the strongest offer of the frame is kept for the game camera.
// Game thread only.
#include <cstdint>

class CEmiter;
class CParticlesEmiter;
struct c_MATRIX;

constexpr int PARTICLE_LIGHT_POOL = 128;

// The frame's shake offer, read by the game camera.
struct SParticleShake {
    float fStrength = 0;
    float fEmiterStrength = 0;
    int nLength = 0;
    int nElapsed = 0;
};
SParticleShake& ParticleShake();

// Start of a frame: no lights lent, no shake offered.
void BeginParticleFrame();
int GetParticleLightCount();
// Lends a light to every lit emitter of the effect that is running.
void AddParticlesEmiterLights(const CParticlesEmiter* pEffect);
// Deletes every pooled light.
void FreeParticleLights();
// Proposes the emitter's camera shake, weakened with the distance of the effect origin (squares): full up
// to Engine.ParticleShakeFullRange, nothing from Engine.ParticleShakeFadeRange on.
void OfferParticleShake(const CEmiter& e, const CParticlesEmiter& effect, const float (&afOrigin)[3]);
// The level light colour (0..1) particles are tinted with.
void GetParticleLightColour(float (&afColour)[4]);
