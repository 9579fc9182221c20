#pragma once
// Particle effects drawn flat on the screen (cursors, interface items, dialogs, map signs): every particle
// becomes two triangles of pre-transformed vertices in screen pixels, one effect unit to a pixel, drawn at
// once through a vertex batch. Main thread, while the interface is drawn after the frame commit.
#include <cstdint>

class CParticlesEmiter;
struct CParticle;
struct CParticleParams;

// The particle system's top draw layer ("Engine.ParticleDrawLayers", 8 at start): interface looks draw
// the layers below it under their panel and the top one over their children.
int GetHighestParticleLayer();

// Draws the effect centred on (x, y) pixels, layers nLowest..nHighest (-1 in either: all); returns 0.
int RenderInterfaceParticles(float x, float y, const CParticlesEmiter& effect, int nLowest, int nHighest, uint32_t nColour);
// Appends one particle's six vertices; 0 when the quad switch is off or the particle is transparent.
int DrawInterfaceParticle(const float (&afColour)[4], const CParticleParams& P, const CParticlesEmiter& effect,
                          const CParticle& p);
// Draw calls the interface particles made since the process started.
int GetInterfaceParticleDrawCount();
