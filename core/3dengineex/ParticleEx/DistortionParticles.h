#pragma once
// Distortion particles: particles that bend the picture behind them (heat haze, shock waves). They are
// not blended into the scene; the depth-of-field pass draws them into the target it has bound, replacing
// its contents, and the camera post-processing turns that into distortion. World particles come as quads
// from the particle renderer, screen particles as triangles of the interface particle batch; both are
// collected in clusters by texture (32 at most per kind and frame) and drawn once per frame with
// "ParticlesWraperDISS.vsh", "ParticlesWraperDISS.psh" and "ParticlesWraperDISS2D.psh".
//
// The feature runs only while a countdown set by new particles runs: a particle (with the engine's
// distortion setting on) sets it to 10 frames; each frame start counts it down. Particles added while it
// is not running are dropped, so the first particles after a quiet spell are not drawn.
//
// Main thread only: the frame commit adds and draws, the renderer's frame preparation resets.
#include <cstddef>
#include <cstdint>

class c_D3DTEXTURE;
struct _c_PARTICLE_VERTEX;
struct SParticleVertex;
struct c_VECTOR;

// The world distortion vertex, 32 bytes: XYZW | DIFFUSE | one texture set of three floats.
#pragma pack(push, 1)
struct SDistortionVertex {
    float x, y, z, w;
    uint32_t nColour;
    float u, v, p1;
};
#pragma pack(pop)
static_assert(sizeof(SDistortionVertex) == 32);

constexpr int DISTORTION_CLUSTERS = 32;

// Releases and loads the three shaders (an old one stays where loading fails).
void LoadDistortionShaders();
// Ends the feature: the frame reset, then the shaders go.
void ReleaseDistortionParticles();
// A particle renderer quad in its corner order: two triangles V0 V1 V2, V2 V1 V3.
void AddDistortionQuad(c_D3DTEXTURE* pTexture, const _c_PARTICLE_VERTEX (&vertices)[4]);
void AddDistortionVertex(c_D3DTEXTURE* pTexture, const c_VECTOR& position, uint32_t nColour, float u, float v,
                         float p1);
// The texture and wrap flag the screen-space batch hands its next vertices with.
void SetDistortion2DTexture(c_D3DTEXTURE* pTexture, int bWrap);
// Screen-space triangles in screen pixels; scaled to the reduced target.
void AddDistortion2DVertices(int nCount, const SParticleVertex* pVertices);
// Frame start: empties the world clusters and counts the activity down.
void ResetDistortionParticles();
// Draws both kinds of cluster into the bound target; nothing while the engine's depth view is on.
void DrawDistortionParticles();
// Drops the screen clusters (after a device reset).
void ClearDistortion2D();
// True while the countdown runs: the post-processing then has distortion to show.
bool AreDistortionParticlesActive();
// Clusters in use of the world (bScreen 0) or the screen kind, and the vertices one holds (statistics and
// tests).
int GetDistortionClusterCount(int bScreen);
size_t GetDistortionClusterVertices(int bScreen, int nCluster);
