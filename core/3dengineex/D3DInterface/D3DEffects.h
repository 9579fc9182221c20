#pragma once
// Effect loading: every module gets its effect through LoadEffect, one shared holder per file and
// variant. The variant is a flag word from the device and the settings; each flag with a macro becomes a
// "#define" of the effect's GLSL. A compiled copy of the variant in "_ShadersCache_" of the data folder
// ("SHCACHE_<name>_<flags>.SHC": the effect text with its includes expanded) is preferred to the source.
// A source that cannot be read or parsed, or whose programs do not build, is reported and replaced by
// a flat-colour stand-in, so the frame keeps drawing. The engine's state manager sends every effect
// state change through the interface's state cache.
//
// Threads: LoadEffect, ValidateEffectTechnique and SetEffectReloadMode run under the interface lock;
// the release and device-loss calls run on the main thread during shutdown and reset.
#include "platform/gfx/GfxEffect.h"

#include <cstdint>
#include <string>

struct c_MATRIX;
class c_D3DTEXTURE;

struct SEffectHolder {
    CGfxEffect* m_pEffect = nullptr;
    // Set between the loss and the reset of the device; shared by every user of the holder.
    int m_bLost = 0;
};

// Variant flags and their macros.
constexpr uint32_t EFFECT_PROFILE_2B = 0x2;
constexpr uint32_t EFFECT_PROFILE_30 = 0x4;
constexpr uint32_t EFFECT_DYNAMIC_SHADOWS = 0x8;
constexpr uint32_t EFFECT_DYNAMIC_LIGHTS = 0x10;
constexpr uint32_t EFFECT_BLUE_BUMP = 0x20;
constexpr uint32_t EFFECT_NO_OBJECT_SHADOWS = 0x40;
constexpr uint32_t EFFECT_NVIDIA_PCF = 0x80;
constexpr uint32_t EFFECT_PARTIAL_PRECISION = 0x400;
constexpr uint32_t EFFECT_ANISOTROPY = 0x40000000;

// The flag word of the current settings, and its macro names in table order.
uint32_t GetEffectVariantFlags(std::string* pMacros = nullptr);
// The shared effect of a file name (relative to the effects folder), or null; never null for a file
// that exists but is damaged (the stand-in is returned then).
SEffectHolder* LoadEffect(const char* szName);
// Technique handle (index + 1) or 0; see the reports in the .cpp.
int GetEffectTechnique(SEffectHolder* pHolder, const char* szTechnique, int bRequired, const char* szEffectName);
int ValidateEffectTechnique(int nTechnique, SEffectHolder* pHolder, const char* szEffectName);
// Parameter handle (index + 1) or 0; a required one that is missing is reported.
int GetEffectParameter(SEffectHolder* pHolder, const char* szParameter, int bRequired);
GfxResult EffectSetMatrix(SEffectHolder* pHolder, int nParameter, const c_MATRIX& matrix);
GfxResult EffectSetVector(SEffectHolder* pHolder, int nParameter, const float* pValues, uint32_t nCount);
GfxResult EffectSetTexture(SEffectHolder* pHolder, int nParameter, c_D3DTEXTURE* pTexture);
// Any device texture (a volume, a cube) or null.
GfxResult EffectSetResource(SEffectHolder* pHolder, int nParameter, CGfxResource* pTexture);
// Sets the technique and begins it; nPasses receives the pass count.
GfxResult EffectBegin(SEffectHolder* pHolder, int nTechnique, uint32_t& nPasses);
// Runs every pass of a restore technique with nothing drawn, so that its states are applied (nothing for
// handle 0).
void RunEffectRestore(SEffectHolder* pHolder, int nTechnique);
void SetEffectReloadMode(int bOn);
void ReleaseAllEffects();
void EffectsOnLostDevice();
void EffectsOnResetDevice();
// The cache key of a name and flag word ("SHCACHE_<name>_<FLAGS>.SHC" with '/', ':' and '\' as '#').
std::string MakeEffectCacheKey(const char* szName, uint32_t nFlags);
// The state manager every effect sends its states through (the interface's cache).
IGfxEffectStateManager& GetEngineEffectStateManager();
// Number of effects the table holds (tests, statistics).
int GetSharedEffectCount();
