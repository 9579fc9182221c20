#include "3dengineex/D3DInterface/Shader.h"

#include "3dengineex/D3DInterface/D3DEffects.h"

namespace {

c_SHADER* CreateBaseShader(const char* szEffectName)
{
    return new c_SHADER(szEffectName);
}

ShaderFactory s_pfnFactory = CreateBaseShader;

} // namespace

void SetShaderFactory(ShaderFactory pfnFactory)
{
    s_pfnFactory = pfnFactory ? pfnFactory : CreateBaseShader;
}

c_SHADER* CreateShader(const char* szEffectName)
{
    return s_pfnFactory(szEffectName);
}

c_SHADER::c_SHADER(const char* szEffectName) : m_strEffectName(szEffectName), m_pEffect(LoadEffect(szEffectName))
{
    ReadProperties();
}

void c_SHADER::ReadProperties()
{
    const CGfxEffect* pEffect = m_pEffect ? m_pEffect->m_pEffect : nullptr;
    if (!pEffect)
        return;
    m_bSolid = pEffect->GetValue("CF_Solid", 1.0f) != 0.0f;
    m_nDrawPriority = int(pEffect->GetValue("CF_DrawPriority", 0.0f));
    m_bSkinSupport = pEffect->GetValue("CF_SkinSupport", 0.0f) != 0.0f;
    m_bAlphaMasked = pEffect->GetValue("CF_AlphaMasked", 0.0f) != 0.0f;
    m_bPointSprite = pEffect->GetValue("CF_PointSprite", 0.0f) != 0.0f;
    m_bWind = pEffect->GetValue("CF_Wind", 0.0f) != 0.0f;
}

void c_SHADER::ReloadEffect()
{
    m_pEffect = LoadEffect(m_strEffectName.GetText());
    ReadProperties();
}
