/*
 * Shows a string as 3D text in the scene, drawn with one effect that all text entities share. The
 * constructor builds the vertices, UpdateWorldMatrix places them, UpdateVisibility enters the
 * entity with the renderer, and RenderEffect culls it and queues its draw data. The shared effect
 * is counted by users: the first loads it, and the last one to go empties the record.
 */
#include "3dengineex/Entity/EntityText.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DFont.h"
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/Misc/MathUtil.h"
#include "platform/gfx/GfxEffect.h"

namespace {

constexpr const char* TEXT_EFFECT = "fontmark.efx";
// The order matters: LoadTextEffect stores the handle of entry i in slot i of arrParameters, so
// IN_Color is slot 2.
constexpr const char* TEXT_PARAMETERS[] = {"IN_WVPMatrix",   "IN_SelfMatrix",      "IN_Color",
                                           "IN_FontTexture", "IN_UPVector",        "IN_RIGHTVector",
                                           "IN_INVCameraMatrix", "IN_Position",    "IN_Scale"};
constexpr int TEXT_PARAMETER_COUNT = int(sizeof(TEXT_PARAMETERS) / sizeof(TEXT_PARAMETERS[0]));

// The effect every text entity shares.
struct STextEffect {
    SEffectHolder* pEffect = nullptr;
    int nMain = 0;
    int nRestore = 0;  // 0 when the hardware cannot run it
    int arrParameters[TEXT_PARAMETER_COUNT] = {};
    int nUsers = 0;
    bool bLost = false;
};

STextEffect& TextEffect()
{
    static STextEffect s_effect;
    return s_effect;
}

// Takes a user of the shared effect; the first user loads it.
void LoadTextEffect()
{
    STextEffect& shared = TextEffect();
    // The user is counted even if the load then fails, so later entities do not try again until
    // the count has been back to zero.
    if (++shared.nUsers != 1)
        return;
    shared.bLost = false;
    shared.pEffect = LoadEffect(TEXT_EFFECT);
    if (!shared.pEffect)
        return;
    shared.nMain = GetEffectTechnique(shared.pEffect, "RenderMain", 1, TEXT_EFFECT);
    const int nRestore = GetEffectTechnique(shared.pEffect, "RenderMainRestore", 0, TEXT_EFFECT);
    // A technique that is missing or fails validation ends up as 0.
    shared.nRestore = nRestore && ValidateEffectTechnique(nRestore, shared.pEffect, TEXT_EFFECT) ? nRestore : 0;
    for (int i = 0; i < TEXT_PARAMETER_COUNT; ++i)
        shared.arrParameters[i] = GetEffectParameter(shared.pEffect, TEXT_PARAMETERS[i], 1);
}

void ReleaseTextEffect()
{
    STextEffect& shared = TextEffect();
    if (--shared.nUsers > 0)
        return;
    // Resets the count along with the rest, so the next text entity loads the effect anew.
    shared = STextEffect();
}

} // namespace

c_ENTITY_TEXT::c_ENTITY_TEXT(const char* szText, uint32_t dwColor) : c_ENTITY(ENTITY_TEXT), m_Text(szText ? szText : "")
{
    m_Draw.nColour = dwColor;
    m_Draw.mWorld = MathTables().mIdentity;
    LoadTextEffect();
    // The vertices are built only here; without a font manager or the font the entity exists but
    // has no geometry from this step.
    if (HasFontManager()) {
        if (const c_D3DFONT* pFont = GetFont(m_Draw.nFont))
            pFont->BuildText3D(m_Text.c_str(), m_Draw.arrVertices);
    }
}

c_ENTITY_TEXT::~c_ENTITY_TEXT()
{
    ReleaseTextEffect();
}

void c_ENTITY_TEXT::UpdateWorldMatrix(int)
{
    m_Draw.mWorld = PlaceOnParent(m_mWorld, m_pParent, m_nParentLocator);
}

void c_ENTITY_TEXT::UpdateVisibility(int)
{
    if (c_RENDERER* pRenderer = GetRenderer())
        pRenderer->AddEffectEntity(this);
}

c_MATRIX& c_ENTITY_TEXT::GetLocatorMatrix(c_MATRIX& out, int, int)
{
    REPORT_ERROR("A text entity has no locators !");
    out = MathTables().mIdentity;
    return out;
}

void c_ENTITY_TEXT::RenderEffect()
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return;
    const c_MATRIX& w = m_Draw.mWorld;
    const c_VECTOR vPosition{w.m[3][0], w.m[3][1], w.m[3][2], 0.0f};
    // The cube has a fixed size around the position, whatever the text's length or scale.
    const SBoundingBox box{{vPosition.x - TEXT_CULL_EXTENT, vPosition.y - TEXT_CULL_EXTENT, vPosition.z - TEXT_CULL_EXTENT, 0},
                           {vPosition.x + TEXT_CULL_EXTENT, vPosition.y + TEXT_CULL_EXTENT, vPosition.z + TEXT_CULL_EXTENT, 0}};
    if (!ClipTestBox(box, pRenderer->GetViewProjectionMatrix()))
        return;
    m_Draw.arrPosition[0] = vPosition.x, m_Draw.arrPosition[1] = vPosition.y, m_Draw.arrPosition[2] = vPosition.z;
    m_Draw.arrScale[0] = m_vScale.x, m_Draw.arrScale[1] = m_vScale.y, m_Draw.arrScale[2] = m_vScale.z;
    // Hands over the address of the member, not of a local copy, so the data lasts as long as the
    // entity.
    QueueFont3DText(&m_Draw);
}

void c_ENTITY_TEXT::OnDeviceLost()
{
    STextEffect& shared = TextEffect();
    // Each text entity may pass on the same device loss, but only the first call gets through to
    // the shared effect.
    if (shared.bLost)
        return;
    shared.bLost = true;
    // The holder has a mark of its own, so an effect already told of the loss is not told twice.
    if (shared.pEffect && shared.pEffect->m_pEffect && !shared.pEffect->m_bLost) {
        shared.pEffect->m_bLost = 1;
        shared.pEffect->m_pEffect->OnLostDevice();
    }
}

void c_ENTITY_TEXT::OnDeviceReset()
{
    STextEffect& shared = TextEffect();
    if (!shared.bLost)
        return;
    shared.bLost = false;
    if (shared.pEffect && shared.pEffect->m_pEffect && shared.pEffect->m_bLost) {
        shared.pEffect->m_bLost = 0;
        shared.pEffect->m_pEffect->OnResetDevice();
    }
}

SEffectHolder* c_ENTITY_TEXT::GetSharedEffect()
{
    return TextEffect().pEffect;
}

int c_ENTITY_TEXT::GetSharedEffectUsers()
{
    return TextEffect().nUsers;
}

void c_ENTITY_TEXT::ReloadSharedEffect()
{
    const int nUsers = TextEffect().nUsers;
    if (nUsers <= 0)
        return;
    // LoadTextEffect loads only when the count goes from 0 to 1, so the record is emptied first
    // and the real count put back afterwards. With five users it runs 5, 0, 1, 5.
    TextEffect() = STextEffect();
    LoadTextEffect();
    TextEffect().nUsers = nUsers;
}
