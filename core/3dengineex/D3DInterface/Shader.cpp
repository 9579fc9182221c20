/*
 * Holds one effect file's drawing properties and owns the materials made for it. Construction
 * loads the effect, then fills the flags from the effect's values and from its file name. A
 * material enters through one of the two acquire calls, which search for an equal one first and
 * create only on a miss. It leaves through FreeMaterial, which deletes it at once or, while it is
 * queued, moves it to a second list that FreeReleasedMaterials empties later. Search, store and
 * removal each take the interface's resource lock.
 */
#include "3dengineex/D3DInterface/Shader.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/MaterialShader.h"
#include "3dengineex/Entity/Entity.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/PathUtil.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace {

c_SHADER* CreateMaterialShader(const char* szEffectName)
{
    return new c_MATERIAL_SHADER(szEffectName);
}

ShaderFactory s_pfnFactory = CreateMaterialShader;

} // namespace

void SetShaderFactory(ShaderFactory pfnFactory)
{
    // Null brings the default back, so the pointer is never null and CreateShader can call it
    // unchecked.
    s_pfnFactory = pfnFactory ? pfnFactory : CreateMaterialShader;
}

c_SHADER* CreateShader(const char* szEffectName)
{
    return s_pfnFactory(szEffectName);
}

// The effect must be loaded before ReadProperties reads from it. ReadNameFlags needs only the
// name, so those flags are set even when the effect did not load.
c_SHADER::c_SHADER(const char* szEffectName) : m_strEffectName(szEffectName), m_pEffect(LoadEffect(szEffectName))
{
    ReadProperties();
    ReadNameFlags();
}

namespace {

bool IsOneOf(const char* szName, std::initializer_list<const char*> arrNames)
{
    return std::any_of(arrNames.begin(), arrNames.end(),
                       [szName](const char* szKnown) { return ComparePaths(szName, szKnown) == 0; });
}

} // namespace

// The effects that mask by alpha draw their own depth, and the sprite and wind effects stay out of the
// shadow casters: both are known by the effect's file name, so a variant such as "metal_wind_a.efx" is
// an ordinary solid shader.
void c_SHADER::ReadNameFlags()
{
    const char* szName = m_strEffectName.GetText();
    m_bAlphaMasked = IsOneOf(szName, {"metal_flag.efx", "chrome_alpha.efx", "hair.efx", "lightmap_alpha.efx",
                                      "metal_alpha.efx", "hair_hs.efx", "lightmap_alpha_hs.efx", "metal_alpha_hs.efx"});
    m_bPointSpriteEffect = IsOneOf(szName, {"pointsprite.efx", "pointsprite_hs.efx"});
    m_bWind = IsOneOf(szName, {"metal_wind.efx", "metal_wind_hs.efx"});
}

void c_SHADER::ReadProperties()
{
    // Either pointer may be null. The members then keep their values: after construction these are
    // solid, priority 0, no skin support and no point sprites.
    const CGfxEffect* pEffect = m_pEffect ? m_pEffect->m_pEffect : nullptr;
    if (!pEffect)
        return;
    // Solid is the one flag that defaults to on, so an effect must say 0 to be drawn as
    // translucent.
    m_bSolid = pEffect->GetValue("CF_Solid", 1.0f) != 0.0f;
    m_nDrawPriority = int(pEffect->GetValue("CF_DrawPriority", 0.0f));
    m_bSkinSupport = pEffect->GetValue("CF_SkinSupport", 0.0f) != 0.0f;
    m_bPointSprite = pEffect->GetValue("CF_PointSprite", 0.0f) != 0.0f;
    for (int i = 0; i < MATERIAL_TEXTURE_SLOTS; ++i)
        m_arrTextureRequests[i] = int(pEffect->GetValue("CF_TextureRequest_" + std::to_string(i), 0.0f));
}

c_SHADER::~c_SHADER()
{
    // Deletes whatever the list still holds, whatever its reference count; null slots are harmless
    // to delete. Parked materials were erased from this list first, so nothing is deleted twice.
    for (c_MATERIAL* pMaterial : m_arrMaterials)
        delete pMaterial;
    FreeReleasedMaterials();
}

namespace {

// Holds the interface's resource lock for a scope (none without an interface).
class CResourceLock {
public:
    // The pointer is read once and kept, so Unlock goes to the same interface that was locked.
    CResourceLock() : m_pInterface(GetD3DInterface())
    {
        if (m_pInterface)
            m_pInterface->Lock();
    }
    ~CResourceLock()
    {
        if (m_pInterface)
            m_pInterface->Unlock();
    }
    CResourceLock(const CResourceLock&) = delete;
    CResourceLock& operator=(const CResourceLock&) = delete;

private:
    c_D3DINTERFACE* m_pInterface;
};

// The key is compared first, so equal materials with keys 0 and 5 stay separate. A hit gains its
// reference while the lock is still held, and that reference belongs to the caller.
template <class Equal>
c_MATERIAL* FindEqualMaterial(const std::vector<c_MATERIAL*>& arrMaterials, int nKey, Equal&& equal)
{
    CResourceLock lock;
    for (c_MATERIAL* pMaterial : arrMaterials) {
        if (pMaterial && pMaterial->GetKey() == nKey && equal(*pMaterial)) {
            pMaterial->AddRef();
            return pMaterial;
        }
    }
    return nullptr;
}

}  // namespace

c_MATERIAL* c_SHADER::AcquireMaterial(c_PARSER& parser, const TextureExchangeList& arrTable, int nKey,
                                      uint32_t nColourOverride)
{
    // The description is enough to compare with, so a hit creates no material. On a miss
    // CreateFromSection reads from the same parser again.
    SMaterialDescription description;
    ReadMaterialDescription(parser, arrTable, nColourOverride, description);
    if (c_MATERIAL* pFound = FindEqualMaterial(m_arrMaterials, nKey, [&](const c_MATERIAL& material) {
            return material.EqualsDescription(description);
        }))
        return pFound;
    return StoreMaterial(c_MATERIAL::CreateFromSection(parser, this, arrTable, nKey, nColourOverride));
}

c_MATERIAL* c_SHADER::AcquireMaterialCopy(const c_MATERIAL& source, const TextureExchangeList& arrTable, int nKey,
                                          uint32_t nColourOverride)
{
    // Compares with the source directly, taking the texture exchanges and the colour override into
    // account, so no section has to be read.
    if (c_MATERIAL* pFound = FindEqualMaterial(m_arrMaterials, nKey, [&](const c_MATERIAL& material) {
            return material.EqualsMaterial(nColourOverride, source, arrTable);
        }))
        return pFound;
    return StoreMaterial(c_MATERIAL::CreateCopy(source, this, arrTable, nKey, nColourOverride));
}

c_MATERIAL* c_SHADER::StoreMaterial(c_MATERIAL* pMaterial)
{
    CResourceLock lock;
    // An empty slot is filled before the list grows: with A, null, B the new material lands at
    // index 1.
    auto itEmpty = std::find(m_arrMaterials.begin(), m_arrMaterials.end(), nullptr);
    if (itEmpty != m_arrMaterials.end())
        *itEmpty = pMaterial;
    else
        m_arrMaterials.push_back(pMaterial);
    return pMaterial;
}

void c_SHADER::FreeMaterial(c_MATERIAL* pMaterial)
{
    {
        CResourceLock lock;
        auto it = std::find(m_arrMaterials.begin(), m_arrMaterials.end(), pMaterial);
        if (it == m_arrMaterials.end()) {
            REPORT_ERROR(nullptr);
            return;
        }
        // Erased before the queue check, so a parked material can no longer be found and handed
        // out again.
        m_arrMaterials.erase(it);
        if (pMaterial->IsQueued()) {
            m_arrReleased.push_back(pMaterial);
            return;
        }
    }
    // Reached only when no queued drawing refers to the material; the inner scope has ended, so
    // the delete runs without the resource lock.
    delete pMaterial;
}

void c_SHADER::FreeReleasedMaterials()
{
    for (c_MATERIAL* pMaterial : m_arrReleased)
        delete pMaterial;
    // Without this the next call, or the destructor, would delete the same pointers again.
    m_arrReleased.clear();
}

int c_SHADER::GetMaterialCount() const
{
    // Parked materials are not counted, since they have already left this list.
    return int(std::count_if(m_arrMaterials.begin(), m_arrMaterials.end(), [](c_MATERIAL* p) { return p != nullptr; }));
}

void c_SHADER::ReloadEffect()
{
    // A file that no longer loads leaves the shader as it was.
    SEffectHolder* pNew = LoadEffect(m_strEffectName.GetText());
    if (!pNew)
        return;
    SEffectHolder* pOld = m_pEffect;
    // Saved before ReadProperties overwrites them, both to compare with and to roll back to.
    const bool bSolid = m_bSolid, bSkinSupport = m_bSkinSupport, bPointSprite = m_bPointSprite;
    const int nDrawPriority = m_nDrawPriority;
    // Has to be switched before ReadProperties, which reads through this member.
    m_pEffect = pNew;
    ReadProperties();
    // The queues, the manager's order and the meshes' vertex formats were made for the old flags.
    if (m_bSolid != bSolid || m_bSkinSupport != bSkinSupport || m_bPointSprite != bPointSprite ||
        m_nDrawPriority != nDrawPriority) {
        REPORT_ERROR("Shaders are incompatible !");
        m_pEffect = pOld;
        m_bSolid = bSolid;
        m_bSkinSupport = bSkinSupport;
        m_bPointSprite = bPointSprite;
        m_nDrawPriority = nDrawPriority;
        // Reading the old effect again brings back the texture request kinds, which were not saved
        // above. A change in those kinds alone does not reject the new effect.
        ReadProperties();
    }
}
