/*
 * Keeps the list of live entities, which the base constructor joins and the destructor leaves, and
 * runs the spawn, device and reload passes over it. An entity can hang on a locator of a model
 * entity. When the models involved are loaded, locators are settled at once; otherwise an index is
 * stored unchecked, and a name waits for ResolvePendingNames. Position, rotation and scale are
 * separate from the world matrix, which UpdateMatrix builds from them. The shader vectors of a
 * dynamic light are worked out here as well.
 */
#include "3dengineex/Entity/Entity.h"

#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/Misc/Matrix.h"

#include <algorithm>
#include <cmath>

namespace {

// Built on first use, so an entity constructed during static initialisation finds the list ready.
std::vector<c_ENTITY*>& EntityList()
{
    static std::vector<c_ENTITY*> s_arrEntities;
    return s_arrEntities;
}

c_ENTITY_MODEL* AsModel(c_ENTITY* pEntity)
{
    // The type test is what makes the static_cast valid; null and other types both come back as
    // null.
    return pEntity && pEntity->GetType() == ENTITY_MODEL ? static_cast<c_ENTITY_MODEL*>(pEntity) : nullptr;
}

bool IsEmpty(const char* szName)
{
    return !szName || !*szName;
}

// The model entities of the list, copied first so that the work may change the list.
std::vector<c_ENTITY_MODEL*> ModelEntities()
{
    // The copy guards the loop against a changing list, not against deletion: the work must not
    // destroy a model that is still waiting in it.
    std::vector<c_ENTITY_MODEL*> arrModels;
    for (c_ENTITY* pEntity : EntityList())
        if (c_ENTITY_MODEL* pModel = AsModel(pEntity))
            arrModels.push_back(pModel);
    return arrModels;
}

} // namespace

c_ENTITY::c_ENTITY(int nType) : m_nType(nType)
{
    EntityList().push_back(this);
}

c_ENTITY::~c_ENTITY()
{
    std::vector<c_ENTITY*>& arrList = EntityList();
    for (size_t i = 0; i < arrList.size(); ++i)
        if (static_cast<c_ENTITY*>(arrList[i]->m_pParent) == this)
            arrList[i]->SetParentByIndex(nullptr, 0);
    // Searched from the back, where the newest entities stand, so short-lived ones are found
    // quickly.
    const auto it = std::find(arrList.rbegin(), arrList.rend(), this);
    // The base of a reverse iterator lies one past its element: for index 3 it.base() is index 4,
    // and stepping on once first gives index 3 for the erase.
    if (it != arrList.rend())
        arrList.erase(std::next(it).base());
}

c_MATRIX& c_ENTITY::GetLocatorMatrix(c_MATRIX& out, int, int)
{
    out = MathTables().mIdentity;
    return out;
}

void c_ENTITY::NotifyOwner(int nPass)
{
    if (m_pOwner)
        m_pOwner->OnEntityRendered(nPass);
}

// Wipes everything belonging to the old link, the entity's own locator included, so callers set
// locators only after this. The old parent is told while the pointer still stands, even if the
// same parent is set again.
void c_ENTITY::ReplaceParent(c_ENTITY* pParent)
{
    if (m_pParent)
        m_pParent->OnChildDetached();
    // Only a model can be a parent: anything else is stored as none.
    m_pParent = AsModel(pParent);
    m_nParentLocator = -1;
    m_nOwnLocator = -1;
    m_strParentLocator.clear();
    m_strOwnLocator.clear();
    m_nFlags &= ~ENTITY_NAMES_PENDING;
}

void c_ENTITY::SetParentByIndex(c_ENTITY* pParent, int nParentLocator)
{
    c_ENTITY_MODEL* pModel = AsModel(pParent);
    ReplaceParent(pModel);
    if (!pModel)
        return;
    // An unloaded model cannot check the index, so it is stored as given. With a loaded model a
    // bad index drops the parent altogether.
    if (!pModel->EnsureLoaded(0))
        m_nParentLocator = nParentLocator;
    else if (pModel->IsValidLocatorIndex(nParentLocator))
        m_nParentLocator = nParentLocator;
    else
        m_pParent = nullptr;
}

void c_ENTITY::SetParentByName(c_ENTITY* pParent, const char* szParentLocator)
{
    // A parent that is not a model is refused before it is stored: every other operation of the family
    // treats the parent as a model entity.
    c_ENTITY_MODEL* pModel = AsModel(pParent);
    // A refusal returns before ReplaceParent, so the previous parent stays; null passes this test
    // and detaches.
    if (pParent && !pModel) {
        REPORT_ERROR(nullptr);
        return;
    }
    ReplaceParent(pModel);
    if (!pModel)
        return;
    if (!pModel->EnsureLoaded(0)) {
        // Without a name nothing is left pending: the parent stays, with locator -1.
        if (!IsEmpty(szParentLocator)) {
            m_strParentLocator = szParentLocator;
            m_nFlags |= ENTITY_NAMES_PENDING;
        }
        return;
    }
    // With a loaded parent, an empty name and an unknown one both end as -1, and the parent is
    // dropped.
    m_nParentLocator = IsEmpty(szParentLocator) ? -1 : pModel->FindLocator(szParentLocator);
    if (m_nParentLocator == -1)
        m_pParent = nullptr;
}

void c_ENTITY::AttachByName(c_ENTITY* pParent, const char* szParentLocator, const char* szOwnLocator)
{
    // Must come before the own locator is set, because replacing the parent resets that to -1.
    SetParentByName(pParent, szParentLocator);
    c_ENTITY_MODEL* pSelf = AsModel(this);
    if (!pSelf || IsEmpty(szOwnLocator))
        return;
    if (pSelf->EnsureLoaded(0)) {
        m_nOwnLocator = pSelf->FindLocator(szOwnLocator);
    } else {
        m_strOwnLocator = szOwnLocator;
        m_nFlags |= ENTITY_NAMES_PENDING;
    }
}

void c_ENTITY::AttachByIndex(c_ENTITY* pParent, int nParentLocator, int nOwnLocator)
{
    SetParentByIndex(pParent, nParentLocator);
    c_ENTITY_MODEL* pSelf = AsModel(this);
    if (!pSelf)
        return;
    // An invalid own index on a loaded model leaves the -1 set by the parent change; the parent
    // itself stays.
    if (!pSelf->EnsureLoaded(0))
        m_nOwnLocator = nOwnLocator;
    else if (pSelf->IsValidLocatorIndex(nOwnLocator))
        m_nOwnLocator = nOwnLocator;
}

void c_ENTITY::ResolvePendingNames()
{
    if (!(m_nFlags & ENTITY_NAMES_PENDING))
        return;
    c_ENTITY_MODEL* pSelf = AsModel(this);
    // The own name does not wait for the parent. It is cleared once looked up, so a later call
    // made for the parent's sake does not repeat it.
    if (pSelf && !m_strOwnLocator.empty()) {
        m_nOwnLocator = pSelf->FindLocator(m_strOwnLocator.c_str());
        m_strOwnLocator.clear();
    }
    // The flag stays set here, so the next call tries the parent's name again.
    if (m_pParent && !m_pParent->EnsureLoaded(0))
        return;
    m_nFlags &= ~ENTITY_NAMES_PENDING;
    if (!m_strParentLocator.empty()) {
        // Unlike in SetParentByName, a result of -1 leaves the parent in place.
        if (m_pParent)
            m_nParentLocator = m_pParent->FindLocator(m_strParentLocator.c_str());
        m_strParentLocator.clear();
    }
}

void c_ENTITY::UpdateMatrix()
{
    c_MATRIX mRotation;
    MatrixRotationEuler(mRotation, m_vRotation.x, m_vRotation.y, m_vRotation.z);
    c_MATRIX mScale = MathTables().mIdentity;
    mScale.m[0][0] = m_vScale.x;
    mScale.m[1][1] = m_vScale.y;
    mScale.m[2][2] = m_vScale.z;
    // The order matters: swapping the two would change the result for a turned entity with unequal
    // scales.
    m_mWorld = MatrixThen(mRotation, mScale);
    // Written after the product, so the position is neither turned nor scaled: x = 10 stays 10 at
    // scale 2.
    m_mWorld.m[3][0] = m_vPosition.x;
    m_mWorld.m[3][1] = m_vPosition.y;
    m_mWorld.m[3][2] = m_vPosition.z;
    m_mWorld.m[3][3] = 1.0f;
}

void c_ENTITY::SetWorldMatrix(const c_MATRIX& m)
{
    m_mWorld = m;
    m_vPosition = {m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
    // Scale and rotation are not recovered from the matrix. A later UpdateMatrix would therefore
    // keep only the position and lose the rest.
    m_vScale = {1, 1, 1, 0};
    m_vRotation = {0, 0, 0, 0};
}

c_VECTOR c_ENTITY::GetRootPosition() const
{
    const c_ENTITY* pRoot = this;
    // The chain of parents must not form a loop, or this would never end.
    while (pRoot->m_pParent)
        pRoot = pRoot->m_pParent;
    return {pRoot->m_mWorld.m[3][0], pRoot->m_mWorld.m[3][1], pRoot->m_mWorld.m[3][2], 0.0f};
}

const std::vector<c_ENTITY*>& GetEntityList()
{
    return EntityList();
}

void ComputeDynamicLightVectors(const c_ENTITY_LIGHT& light, c_VECTOR arrVectors[4])
{
    constexpr float ONE_DEGREE = 0.017453292f;
    const c_VECTOR& p = light.m_vLightPosition;
    const float fInner = light.m_fInnerRange;
    // Keeps the outer range clear of the inner one: inner 10 and range 10.5 give 11.5, a
    // difference of squares of 32.25 and a factor of about 0.031.
    const float fOuter = light.m_fRange - fInner < 1.0f ? light.m_fRange + 1.0f : light.m_fRange;
    const float fFalloff = fOuter * fOuter - fInner * fInner;
    const bool bSpot = light.m_nLightType == 1;
    const c_VECTOR& d = light.m_vDirection;
    arrVectors[0] = {p.x, p.y, p.z, fInner * fInner};
    arrVectors[1] = {bSpot ? d.x : 0.0f, bSpot ? d.y : 0.0f, bSpot ? d.z : 0.0f, fFalloff > 0.0f ? 1.0f / fFalloff : 0.0f};
    arrVectors[2] = {light.m_afColour[0], light.m_afColour[1], light.m_afColour[2], 1.0f};
    arrVectors[3] = {-1.0f, 1.0f, 0.0f, 0.0f};
    if (bSpot) {
        // Angles are in radians. A cone of 30 degrees takes 20 and 31 degrees, cosines 0.940 and
        // 0.857, and a factor of about 12.1. The inner angle never falls below one degree.
        const float fCosInner = std::cos(std::max(light.m_fConeAngle - 10.0f * ONE_DEGREE, ONE_DEGREE));
        arrVectors[3] = {fCosInner, 1.0f / (fCosInner - std::cos(light.m_fConeAngle + ONE_DEGREE)), 0.0f, 0.0f};
    }
}

void SubmitSpawnedEntities()
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return;
    // Walks the live list itself, so AddEntity must not create or destroy entities.
    for (c_ENTITY* pEntity : EntityList())
        if (pEntity->m_nFlags & ENTITY_SPAWNED)
            pRenderer->AddEntity(pEntity);
}

void UnspawnEntities()
{
    for (c_ENTITY* pEntity : EntityList()) {
        // Every entity loses the flag, so it must be spawned again to be submitted next time.
        pEntity->m_nFlags &= ~ENTITY_SPAWNED;
        if (pEntity->GetType() < ENTITY_BASE || pEntity->GetType() > ENTITY_TEXT_SCREEN)
            REPORT_ERROR(nullptr);
    }
}

void NotifyEntitiesLostDevice()
{
    for (c_ENTITY* pEntity : EntityList())
        pEntity->OnDeviceLost();
}

void NotifyEntitiesResetDevice()
{
    for (c_ENTITY* pEntity : EntityList())
        pEntity->OnDeviceReset();
}

void UnloadModelEntityObjects()
{
    // Works on the copied list, so unloading may add or remove entities.
    for (c_ENTITY_MODEL* pModel : ModelEntities())
        pModel->UnloadObject();
}

void ReloadModelEntityObjects()
{
    for (c_ENTITY_MODEL* pModel : ModelEntities())
        pModel->LoadObject();
}
