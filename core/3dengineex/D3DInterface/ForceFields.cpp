/*
 * Draws the queued meshes whose owners carry a force field style, using one effect with a rigid
 * and a skinned technique per style. RenderForceFields finds the styles present and calls
 * DrawForceFieldStyle for each, which sets the frame's parameters once, then walks the whole list
 * in every pass and sets the parameters of each matching entry. Effect, handles and textures live
 * in one static record, filled by InitForceFields, or by the first draw if that has not run.
 * Losing and resetting the device touches only the effect, and the two calls have to alternate.
 */
#include "3dengineex/D3DInterface/ForceFields.h"

#include "3dengineex/D3DInterface/D3DCubemap.h"
#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/Material.h"
#include "3dengineex/D3DInterface/MaterialShader.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/Renderer/LocalFog.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"

#include <cmath>

namespace {

constexpr const char* FORCE_FIELD_EFFECT = "forcefields.efx";
constexpr const char* TEXTURE_NAMES[3] = {"ForceFields/lightning.dds", "ForceFields/rust.dds",
                                          "ForceFields/rust_bump.dds"};

// Indexes both PARAMETER_NAMES and the handle array, so a new value needs its name at the same
// position in that table, and FF_PARAMETERS has to stay last as the count.
enum EForceFieldParameter {
    FF_NOISE, FF_CAMERA, FF_PROJECTION, FF_WORLD, FF_CAMERA_PROJECTION, FF_TIME, FF_OBSERVER, FF_SKIN, FF_FOG_COLOUR,
    FF_FOG_FACTORS, FF_LOCAL_FOG, FF_MAP_SCALERS, FF_LOCAL_FOG_TEXTURE, FF_ALPHA_FADER, FF_FACTOR, FF_TEX0, FF_TEX1,
    FF_TEX2, FF_TEX3, FF_AMBIENT, FF_DIFFUSE, FF_LIGHT_POSITION, FF_PARAMETERS
};

const char* const PARAMETER_NAMES[FF_PARAMETERS] = {
    "IN_3DNoiseTexture", "IN_CameraMatrix", "IN_ProjectionMatrix", "IN_WorldMatrix", "IN_CameraProjectionMatrix",
    "IN_Time", "IN_ObserverPosition", "IN_HWSkinMatrixArray", "IN_FogColor", "IN_FogFactors", "IN_LocalFogABC",
    "IN_LghScallers", "IN_LocalFogTexture", "IN_AlphaFader", "IN_FFieldFactor", "IN_FFieldTex0", "IN_FFieldTex1",
    "IN_FFieldTex2", "IN_FFieldTex3", "IN_AmbientColor", "IN_DiffuseColor", "IN_LightPosition",
};

// Handles of 0 mean that the technique or parameter was not found. A default-constructed record is
// the stopped state, to which ReleaseForceFieldResources returns it.
struct SForceFields {
    SEffectHolder* pEffect = nullptr;
    // Rigid and skinned technique of each style.
    int arrTechniques[FORCE_FIELD_STYLES][2] = {};
    int arrParameters[FF_PARAMETERS] = {};
    c_D3DCUBEMAP* pCube = nullptr;
    c_D3DTEXTURE* arrTextures[3] = {};
    // Set by InitForceFields (whether or not the effect loaded), cleared by DoneForceFields.
    bool bStarted = false;
};

SForceFields s_fields;

// Filters out empty slots, entries without an owner and translucent ones. Code after this test may
// use pOwner freely, but pMesh can still be null.
bool Considered(const SQueueEntry* pEntry)
{
    return pEntry && pEntry->pOwner && !(pEntry->nFlags & ENTRY_TRANSLUCENT);
}

// Like the vector and texture setters below, skips a parameter the effect lacks, so an effect file
// need not declare them all.
void SetMatrix(EForceFieldParameter eParameter, const c_MATRIX& m)
{
    if (const int nHandle = s_fields.arrParameters[eParameter])
        EffectSetMatrix(s_fields.pEffect, nHandle, m);
}

void SetVector(EForceFieldParameter eParameter, const c_VECTOR& v)
{
    if (const int nHandle = s_fields.arrParameters[eParameter])
        EffectSetVector(s_fields.pEffect, nHandle, &v.x, 4);
}

void SetTexture(EForceFieldParameter eParameter, c_D3DTEXTURE* pTexture)
{
    if (const int nHandle = s_fields.arrParameters[eParameter])
        EffectSetTexture(s_fields.pEffect, nHandle, pTexture);
}

// Sets what all entries of one technique share. Without a renderer or a level the error is
// reported and the vectors that depend on it become zero, so no values from an earlier frame
// linger in them; the camera matrices are not set in that case.
void SetFrameParameters()
{
    const float fTime = GetForceFieldTime();
    if (const int nHandle = s_fields.arrParameters[FF_TIME])
        EffectSetVector(s_fields.pEffect, nHandle, &fTime, 1);
    const c_VECTOR vZero{};
    if (c_RENDERER* pRenderer = GetRenderer()) {
        SetVector(FF_OBSERVER, pRenderer->GetCameraPosition());
        SetMatrix(FF_CAMERA, pRenderer->GetViewMatrix());
        SetMatrix(FF_PROJECTION, pRenderer->GetProjectionMatrix());
        SetMatrix(FF_CAMERA_PROJECTION, pRenderer->GetCameraViewProjMatrix());
        const float* pArea = pRenderer->GetMapProjectionParams();
        SetVector(FF_MAP_SCALERS, {pArea[0], pArea[1], pArea[2], pArea[3]});
    } else {
        REPORT_ERROR(nullptr);
        SetVector(FF_OBSERVER, vZero);
        SetVector(FF_MAP_SCALERS, vZero);
    }
    const bool bLevel = GetLevelManager() != nullptr;
    if (!bLevel)
        REPORT_ERROR(nullptr);
    SetVector(FF_FOG_FACTORS, bLevel ? GetLevelFogFactors() : vZero);
    SetVector(FF_FOG_COLOUR, bLevel ? *GetLevelFogColor() : vZero);
    SetVector(FF_AMBIENT, bLevel ? *GetSunAmbient() : vZero);
    SetVector(FF_DIFFUSE, bLevel ? *GetSunDiffuse() : vZero);
    SetVector(FF_LIGHT_POSITION, bLevel ? *GetSunDirection() : vZero);
    // Stored handles are one higher than the effect's own, which keeps 0 free for "not found";
    // hence the subtraction when the effect is called directly. The cube map takes this path
    // because SetTexture accepts only c_D3DTEXTURE.
    if (const int nHandle = s_fields.arrParameters[FF_TEX0])
        s_fields.pEffect->m_pEffect->SetTexture(nHandle - 1, s_fields.pCube ? s_fields.pCube->m_pCubeTexture : nullptr);
    SetTexture(FF_TEX1, s_fields.arrTextures[0]);
    SetTexture(FF_TEX2, s_fields.arrTextures[1]);
    SetTexture(FF_TEX3, s_fields.arrTextures[2]);
    const c_RENDERER* pRenderer = GetRenderer();
    EffectSetResource(s_fields.pEffect, s_fields.arrParameters[FF_NOISE], pRenderer ? pRenderer->GetNoiseVolumeTexture() : nullptr);
    SetTexture(FF_LOCAL_FOG_TEXTURE, pRenderer ? pRenderer->GetFogMapTexture() : nullptr);
}

// Needs an entry that passed Considered, since it reads pOwner without a test. It runs inside an
// open pass, so the caller has to commit the changes before drawing.
void SetEntryParameters(const SQueueEntry& entry)
{
    SetMatrix(FF_WORLD, entry.mWorld);
    const c_RENDERER* pRenderer = GetRenderer();
    SetVector(FF_LOCAL_FOG, pRenderer ? GetEntryLocalFog(*pRenderer, entry) : c_VECTOR{});
    // An entry without bones leaves the matrix array as it was.
    if (const int nHandle = s_fields.arrParameters[FF_SKIN]; nHandle && entry.pBones)
        EffectSetVector(s_fields.pEffect, nHandle, &entry.pBones[0].m[0][0], 16);
    const float fFactor = entry.pOwner->m_fForceFieldFactor;
    if (const int nHandle = s_fields.arrParameters[FF_FACTOR])
        EffectSetVector(s_fields.pEffect, nHandle, &fFactor, 1);
    c_VECTOR vFade = GetLevelManager() ? GetViewRangeFadeFactors() : c_VECTOR{};
    // The fourth component switches the distance fade per owner: 1 applies it, 0 turns it off,
    // while the other three hold the factors of the view range.
    vFade.w = (entry.pOwner->m_nFlags & OWNER_FADES) ? 1.0f : 0.0f;
    SetVector(FF_ALPHA_FADER, vFade);
}

// Gives the cube map and textures back to the interface, then resets the whole record. The effect
// pointer is only forgotten, not released, and bStarted falls to false, so a later
// RenderForceFields starts everything again.
void ReleaseForceFieldResources()
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface()) {
        if (s_fields.pCube)
            pInterface->ReleaseCubeMap(s_fields.pCube);
        for (c_D3DTEXTURE* pTexture : s_fields.arrTextures) {
            if (pTexture)
                pInterface->ReleaseTexture(pTexture, 1);
        }
    }
    s_fields = SForceFields();
}

} // namespace

float GetForceFieldTime()
{
    // The remainder is taken on whole milliseconds, before the conversion to float, so precision
    // does not fade as the engine runs on. The result climbs from 0 to just under 108 seconds and
    // starts over: 200000 ms leaves 92000, which is 92 seconds.
    const float t = float(uint32_t(GetEngineTimeMs()) % 108000u) * 0.001f;
    return std::fmod(t, 300.0f);
}

void InitForceFields()
{
    if (!HasShaderManager()) {
        REPORT_ERROR(nullptr);
        return;
    }
    // Started again when the material effects are: the previous textures go first.
    ReleaseForceFieldResources();
    // Set before loading, so that a missing effect file is not tried again at every draw.
    s_fields.bStarted = true;
    s_fields.pEffect = LoadEffect(FORCE_FIELD_EFFECT);
    for (int nStyle = 0; nStyle < FORCE_FIELD_STYLES; ++nStyle) {
        // Technique names count from 0 while owners' styles count from 1: style 1 uses
        // "RenderFF0Main" and, for skinned meshes, "RenderFF0MainSkn".
        const std::string strRigid = "RenderFF" + std::to_string(nStyle) + "Main";
        s_fields.arrTechniques[nStyle][0] = GetEffectTechnique(s_fields.pEffect, strRigid.c_str(), 1, FORCE_FIELD_EFFECT);
        s_fields.arrTechniques[nStyle][1] =
            GetEffectTechnique(s_fields.pEffect, (strRigid + "Skn").c_str(), 1, FORCE_FIELD_EFFECT);
    }
    for (int i = 0; i < FF_PARAMETERS; ++i)
        s_fields.arrParameters[i] = GetEffectParameter(s_fields.pEffect, PARAMETER_NAMES[i], 1);
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    s_fields.pCube = pInterface->LoadCubeMap("ForceFields/cube_reflection.dds");
    for (int i = 0; i < 3; ++i)
        s_fields.arrTextures[i] = pInterface->LoadTexture(TEXTURE_NAMES[i], 1, 1, 0, 1, 0, 0);
}

void DoneForceFields()
{
    if (!HasShaderManager()) {
        REPORT_ERROR(nullptr);
        return;
    }
    ReleaseForceFieldResources();
}


// The m_bLost flag makes repeated calls harmless: the effect is told once, and
// ForceFieldsOnResetDevice acts only on an effect marked this way.
void ForceFieldsOnLostDevice()
{
    if (!HasShaderManager())
        REPORT_ERROR(nullptr);
    else if (s_fields.pEffect && s_fields.pEffect->m_pEffect && !s_fields.pEffect->m_bLost) {
        s_fields.pEffect->m_bLost = 1;
        s_fields.pEffect->m_pEffect->OnLostDevice();
    }
}

void ForceFieldsOnResetDevice()
{
    if (!HasShaderManager())
        REPORT_ERROR(nullptr);
    else if (s_fields.pEffect && s_fields.pEffect->m_pEffect && s_fields.pEffect->m_bLost) {
        s_fields.pEffect->m_bLost = 0;
        s_fields.pEffect->m_pEffect->OnResetDevice();
    }
}

void RenderForceFields(const std::vector<SQueueEntry*>& arrEntries)
{
    if (!HasShaderManager()) {
        REPORT_ERROR(nullptr);
        return;
    }
    if (arrEntries.empty())
        return;
    // Without the shader preload nothing started the force fields: the first one to draw does.
    if (!s_fields.bStarted)
        InitForceFields();
    if (!s_fields.pEffect)
        return;
    // One element more than there are styles, so that a style can index it directly; element 0
    // stays unused because style 0 and anything out of range is not drawn.
    bool arrStyles[FORCE_FIELD_STYLES + 1] = {};
    bool bAnySkinned = false;
    for (const SQueueEntry* pEntry : arrEntries) {
        if (!Considered(pEntry))
            continue;
        const int nStyle = pEntry->pOwner->m_nForceFieldStyle;
        if (nStyle >= 1 && nStyle <= FORCE_FIELD_STYLES)
            arrStyles[nStyle] = true;
        // Gathered over all styles together, so the skinned call below may find no entry of its
        // own style and then draws nothing.
        bAnySkinned = bAnySkinned || (pEntry->pMesh && pEntry->pMesh->IsSkinned());
    }
    for (int nStyle = 1; nStyle <= FORCE_FIELD_STYLES; ++nStyle) {
        if (!arrStyles[nStyle])
            continue;
        DrawForceFieldStyle(arrEntries, s_fields.arrTechniques[nStyle - 1][0], false, nStyle);
        if (bAnySkinned)
            DrawForceFieldStyle(arrEntries, s_fields.arrTechniques[nStyle - 1][1], true, nStyle);
    }
}

// Draws the entries of one style and one mesh kind. The list is not sorted or split beforehand;
// each pass goes through all of it and skips what does not match.
void DrawForceFieldStyle(const std::vector<SQueueEntry*>& arrEntries, int nTechnique, bool bSkinned, int nStyle)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface || !s_fields.pEffect)
        return;
    pInterface->InvalidateStateCache(1);
    // Comes before EffectBegin, so these values are in place when the first pass opens and need no
    // commit of their own.
    SetFrameParameters();
    uint32_t nPasses = 0;
    // A technique the effect lacks has handle 0, and its entries are then left undrawn without a
    // report from here.
    if (!nTechnique || EffectBegin(s_fields.pEffect, nTechnique, nPasses) != GFX_OK)
        return;
    CGfxEffect& effect = *s_fields.pEffect->m_pEffect;
    for (uint32_t nPass = 0; nPass < nPasses; ++nPass) {
        effect.BeginPass(nPass);
        for (const SQueueEntry* pEntry : arrEntries) {
            // Comparing the mesh kind with bSkinned keeps the rigid and skinned calls apart, so no
            // entry is drawn by both.
            if (!Considered(pEntry) || !pEntry->pMesh || (pEntry->pMesh->IsSkinned() != 0) != bSkinned ||
                pEntry->pOwner->m_nForceFieldStyle != nStyle)
                continue;
            SetEntryParameters(*pEntry);
            // Has to stand between the entry's parameters and its draw, or the mesh could be drawn
            // with the previous entry's matrix and fade.
            effect.CommitChanges();
            pEntry->pMesh->Draw(0);
        }
        effect.EndPass();
    }
    effect.End();
}
