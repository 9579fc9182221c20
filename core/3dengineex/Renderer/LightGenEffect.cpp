/*
 * Loads the effect on the first GetLightGenEffect call, keeps its holder and handles in one static
 * object, and returns that object until ForgetLightGenEffect clears it and so makes the next call
 * load again.
 */
#include "3dengineex/Renderer/LightGenEffect.h"

#include "3dengineex/D3DInterface/D3DEffects.h"

namespace {

constexpr const char* EFFECT_NAME = "lightgen.efx";
// The order must follow the LT_ values, because the draw code picks a handle by index.
const char* const TECHNIQUES[LT_COUNT] = {"RenderMain", "RenderMainFog", "RenderMainLava", "RenderMainBorder",
                                          "RenderMainAmbient"};
const char* const PARAMETERS[LP_COUNT] = {"IN_LightColor", "IN_LightAmbient", "IN_SpotFactor", "IN_OmniFactor",
                                          "IN_SpotTexture", "IN_OmniTexture", "IN_DarkeningColor", "IN_FogTexture",
                                          "IN_MaskTexture", "IN_WVPMatrix", "IN_OffsetMatrix", "IN_WHeight",
                                          "IN_3DNoise", "IN_Time"};

SLightGenEffect s_effect;
bool s_bLoaded = false;

void LoadLightGenEffect()
{
    // Set before the load, so a failed load is not repeated on later calls; callers test pHolder
    // instead.
    s_bLoaded = true;
    s_effect.pHolder = LoadEffect(EFFECT_NAME);
    for (int i = 0; i < LT_COUNT; ++i)
        s_effect.arrTechniques[i] = GetEffectTechnique(s_effect.pHolder, TECHNIQUES[i], 1, EFFECT_NAME);
    for (int i = 0; i < LP_COUNT; ++i)
        s_effect.arrParameters[i] = GetEffectParameter(s_effect.pHolder, PARAMETERS[i], 1);
}

} // namespace

void ForgetLightGenEffect()
{
    s_effect = SLightGenEffect{};
    s_bLoaded = false;
}

const SLightGenEffect& GetLightGenEffect()
{
    if (!s_bLoaded)
        LoadLightGenEffect();
    return s_effect;
}
