#pragma once
// Drawing running particle effects in the scene. RenderParticlesEmiter places the effect and each emitter
// in the global draw matrix, thins particles under load and hands each particle to the drawer of its
// kind; every drawer ends in screen-space quads for the particle quad batcher. Also the rules the drawers
// share: colour, position, angles, size and texture rectangle of a particle, and the statistics that the
// load level reads. Main thread, inside the frame commit; the draw matrix is left as it was found.
#include "3dengineex/ParticleEx/ParticlesEmiter.h"

class c_D3DTEXTURE;

// Pass flags.
constexpr int PARTICLE_PASS_PREVIEW = 1;
constexpr int PARTICLE_PASS_REFLECTION = 2;
// Most particles of one emitter the reflection pass draws.
constexpr int REFLECTION_PARTICLE_LIMIT = 21;

// What a drawer needs besides the particle.
struct SParticleDrawContext {
    const CParticleParams* pParticle = nullptr;
    const CParticlesMesh* pMesh = nullptr;
    const CParticlesEmiter* pEffect = nullptr;
    const CEmiter* pEmiter = nullptr;
    // Level light colour 0..1.
    float afTint[3] = {1, 1, 1};
    // A8R8G8B8 colour given by the caller; 0xFFFFFFFF for none.
    uint32_t nExplicitColour = 0xFFFFFFFF;
    float fDepthScale = 0;
    int nPass = 0;
    // Ground particles: the yaw the emitter frame gives; beams: the target position.
    int nGroundYaw = 0;
    int32_t anTarget[3] = {};
};

// The common values of one particle.
struct SParticleLook {
    // Red, green, blue, alpha in 0..255.
    float afColour[4] = {};
    float afPosition[3] = {}, afAngles[3] = {}, afSize[3] = {};
    c_D3DTEXTURE* pTexture = nullptr;
    c_D3DTEXTURE* pSecondTexture = nullptr;
    // Left u, bottom v, right u, top v as the batcher takes them: U0, V0, U1, V1.
    float afRect[4] = {};
};

// Draws one effect; returns 0.
int RenderParticlesEmiter(const CParticlesMesh& mesh, const CParticlesEmiter& effect, int nPass);
// Where the effect's first emitter stands, placed from the effect's own position and angles (the owner
// is not used): its world position (x, y, z with the 4096 height offset), x and y kept half a square
// inside the level bounds (minimum x, minimum y, maximum x, maximum y in squares), and its yaw, pitch
// and roll in 1/256 turns. 0 for an effect without emitters; the draw matrix is left as it was.
int GetParticlesEmiterPlacement(const CParticlesEmiter& effect, int32_t (&anPosition)[3], uint8_t (&anAngles)[3],
                                const int32_t (&anBounds)[4]);

// Pair colour tinted by the particle's tint, alpha below 0.0001 → false (bStrict) or alpha exactly 0 →
// false; the 0..1 values (before the level light) go to afRaw.
bool ParticleRawColour(const CParticleParams& P, const CParticle& p, float (&afRaw)[4], bool bStrict);
// The scene rule: the raw colour scaled to 0..255 by the untinted flag, the preview, the explicit
// colour or the level light.
bool ParticleColour(const SParticleDrawContext& ctx, const CParticle& p, float (&afColour)[4], bool bStrict);
// Position (with the table offsets and the emitter-yaw turn when asked), angles and sizes.
void ParticlePosition(const SParticleDrawContext& ctx, const CParticle& p, bool bEmiterYawTurn, float (&afOut)[3]);
void ParticleAngles(const CParticleParams& P, const CParticle& p, float (&afOut)[3]);
void ParticleSizes(const CParticleParams& P, const CParticle& p, float (&afOut)[3]);
// Screen corners around two projected points, widened by their half-widths across the line between them.
void WidenScreenLine(const c_VECTOR& p0, float w0, const c_VECTOR& p1, float w1, c_VECTOR (&c)[4]);
// Projects the current frame's origin and the half-width on the screen of a local length along Y seen
// face-on (the frame is turned toward the camera for it).
c_VECTOR ProjectWithHalfWidth(float r, float& fHalfWidth);
// Pushes the draw matrix and places the particle's frame (world: translation only, the drawer turns it;
// spaces 0 and 2: translation, rotation of the angles given, combined with the parent).
void PushParticleFrame(const SParticleDrawContext& ctx, const float (&afPosition)[3], float fYaw, float fPitch,
                       float fRoll);
// Texture, second texture and rectangle of the particle (mirror flags applied).
void ParticleTextureRect(const SParticleDrawContext& ctx, const CParticle& p, SParticleLook& look);
// The part of its texture (left, top, right, bottom as fractions) a particle shows at a texture-frame
// number: the definition's own rectangle in texture mode 1, the whole texture when it has several, else
// the frame's cell of its atlas; mirrored as the definition says.
void ParticleFrameRect(const CParticleParams& P, int nFrame, size_t nTextures, float (&r)[4]);
// The definition's resolved textures (loaded on first use, on the main thread).
const std::vector<c_D3DTEXTURE*>& ParticleTextures(const CParticlesMesh& mesh, const CParticleParams& P, bool bSecond);

// Drawers; each returns nonzero when it handed at least one quad to the batcher.
int DrawQuadParticle(const SParticleDrawContext& ctx, const CParticle& p);
int DrawGroundParticle(const SParticleDrawContext& ctx, const CParticle& p);
int DrawBeamParticle(const SParticleDrawContext& ctx, const CParticle& p);
int DrawStripSegment(const SParticleDrawContext& ctx, const CParticle& start, const CParticle& end,
                     const CParticle* pNext, int bFirst);
int DrawWorldStripSegment(const SParticleDrawContext& ctx, const CParticle& start, const CParticle& end, int bFirst);

// The atlas V range of a strip or beam cell when the texture repeats along it (V repeat not 1): nLinks
// list links from the start particle.
void ParticleRepeatRect(const CParticleParams& P, const CParticle& p, int nLinks, float (&r)[4]);
// Depth offset of a drawer: depth offset x scale x 10 (0 for kind 3).
float ParticleDepthOffset(const SParticleDrawContext& ctx);
// Hands a projected quad (corners (-x, +y), (-x, -y), (+x, +y), (+x, -y)) to the batcher.
void HandParticleQuad(const SParticleDrawContext& ctx, const c_VECTOR (&corners)[4], const SParticleLook& look,
                      const float (&afColour2)[4]);
// Whether the blend-group mask and the layer filter let a definition draw.
bool ParticleDefinitionPasses(const CParticleParams& P);
// Survives thinning at the current load level.
bool ParticleSurvivesThinning(const CParticle& p, int nLevel);
