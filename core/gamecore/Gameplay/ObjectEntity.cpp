/*
 * Turns model names into files, scales and variants, and drives the life of a world object's
 * render entity. ResolveEntityMeshName is the centre: both the look-up of mesh parameters
 * (RefreshFrom) and the making of the entity (CreateFrom) go through it, sharing the holder's
 * variant and scale so that they agree. An entity is made pending or finished at once; until it is
 * finished, GetFinishedEntity hides it from scaling, tinting, effect steps and the renderer.
 * AddToScene moves it through these states each time the object is to be drawn.
 */
#include "gamecore/Gameplay/ObjectEntity.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <cstdlib>
#include <cstring>

#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/StrUtil.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "gamecore/Gameplay/EntityObject.h"
#include "gamecore/Gameplay/EntityParticleObject.h"
#include "gamecore/Gameplay/Generic.h"
#include "gamecore/Graph/MeshParamsStore.h"

namespace {

// Reads a decimal number at p (an optional sign, at least one digit); false when there is none.
bool ReadNumber(const char*& p, int& nValue)
{
    char* pEnd = nullptr;
    const long n = std::strtol(p, &pEnd, 10);
    // On failure p and nValue stay as they were. The limit also catches numbers too long for
    // strtol, and keeps the later multiplication by 100 within an int.
    if (pEnd == p || n < -1000000 || n > 1000000)
        return false;
    nValue = static_cast<int>(n);
    p = pEnd;
    return true;
}

// One "i.f" pair of a scale part in percent: f below 10 counts tenths, below 100 hundredths.
bool ReadScalePair(const char*& p, int& nPercent, int& nFields)
{
    // True only when both the whole part and the fraction were read. nFields counts the numbers
    // found over both halves of a range, which is how GetModelScaleRange tells a complete name
    // from a broken one.
    int nWhole = 0, nFraction = 0;
    if (!ReadNumber(p, nWhole))
        return false;
    ++nFields;
    if (*p != '.') {
        nPercent = nWhole * 100;
        return false;
    }
    ++p;
    if (!ReadNumber(p, nFraction)) {
        nPercent = nWhole * 100;
        return false;
    }
    ++nFields;
    // "1.5" gives 150 and "1.25" gives 125; a fraction of 100 or more adds nothing, so "1.125"
    // gives 100.
    nPercent = nWhole * 100 + (nFraction < 10 ? nFraction * 10 : (nFraction < 100 ? nFraction : 0));
    return true;
}

// A "[lo-hi]" group at p: its bounds and its end.
bool ReadVariantGroup(const char* p, int& nLow, int& nHigh, const char*& pEnd)
{
    if (*p != '[')
        return false;
    ++p;
    if (!ReadNumber(p, nLow) || *p != '-')
        return false;
    ++p;
    if (!ReadNumber(p, nHigh) || *p != ']')
        return false;
    pEnd = p + 1;
    return true;
}

int ClampVariant(int nVariant, int nLow, int nHigh)
{
    // For the range 1 to 3, a variant of -1 gives 1, 2 stays 2 and 9 gives 3.
    return nVariant < 0 || nVariant < nLow ? nLow : (nVariant < nHigh ? nVariant : nHigh);
}

bool FileExists(const char* szPath)
{
    return CFileManager::GetFileTime(szPath) != 0;
}

bool StartsWithNoCase(const char* szText, const char* szPrefix)
{
    // The length is tested first because the prefix-long piece is cut from szText without regard
    // to its end.
    const size_t nLength = std::strlen(szPrefix);
    return std::strlen(szText) >= nLength && StrCmpNoCaseA(CSStringA(szText, static_cast<int>(nLength)), szPrefix) == 0;
}

} // namespace

bool HasVariantRange(const char* szName, int& nLow, int& nHigh)
{
    // A bracket that doesn't form a proper group is skipped and the search goes on. Such a bracket
    // may already have written a bound, so nLow and nHigh mean something only when the result is
    // true.
    for (const char* p = szName ? std::strchr(szName, '[') : nullptr; p; p = std::strchr(p + 1, '[')) {
        const char* pEnd = nullptr;
        if (ReadVariantGroup(p, nLow, nHigh, pEnd))
            return true;
    }
    return false;
}

void GetModelScaleRange(const char* szName, int& nMin, int& nMax)
{
    nMin = nMax = 100;
    const char* p = szName ? std::strchr(szName, '@') : nullptr;
    if (!p)
        return;
    ++p;
    int nFields = 0, nFirst = 100, nSecond = 100;
    if (ReadScalePair(p, nFirst, nFields) && *p == '-') {
        ++p;
        ReadScalePair(p, nSecond, nFields);
    }
    // Only complete numbers count: "@0.8-1.2" has four fields and gives 80 to 120, "@1.5" has two
    // and gives 150 for both. "@2" has one field and "@0.8-1" three, so both keep 100.
    if (nFields == 4) {
        nMin = nFirst;
        nMax = nSecond;
    } else if (nFields == 2) {
        nMin = nMax = nFirst;
    }
}

int ResolveModelScale(const char* szName, int nRequested)
{
    int nMin = 100, nMax = 100;
    GetModelScaleRange(szName, nMin, nMax);
    // With "@0.8-1.2" a request of 100 stays 100, 200 becomes 120, and the unset scale -1 becomes
    // 80.
    return nRequested < nMin ? nMin : (nRequested < nMax ? nRequested : nMax);
}

CSStringA FindEmitterModelName(const CParticlesMesh& effect, bool bRootOnly)
{
    constexpr char MODELS_FOLDER[] = "Models\\";
    constexpr int FOLDER_LENGTH = sizeof(MODELS_FOLDER) - 1;
    for (const std::unique_ptr<CParticleEmiterParams>& pUse : effect.m_arrUses) {
        const int nParticle = pUse->nParticle;
        // An emitter whose particle index lies outside the effect's list is passed over.
        if (nParticle < 0 || nParticle >= static_cast<int>(effect.m_arrParticles.size()))
            continue;
        const std::string& strName = effect.m_arrParticles[static_cast<size_t>(nParticle)]->strModel;
        const bool bInFolder =
            StrFind(strName.c_str(), static_cast<int>(strName.size()), MODELS_FOLDER, FOLDER_LENGTH, true) == 0;
        if (strName.empty() || (bRootOnly && !bInFolder))
            continue;
        // An emitter that another one starts is not a root; the emitter itself is left out of the
        // comparison.
        const auto bStarted = [&](const std::unique_ptr<CParticleEmiterParams>& pOther) {
            return pOther != pUse && effect.IsSubEmiterOf(pUse.get(), pOther.get());
        };
        if (bRootOnly && std::any_of(effect.m_arrUses.begin(), effect.m_arrUses.end(), bStarted))
            continue;
        return CSStringA(strName.c_str() + (bInFolder ? FOLDER_LENGTH : 0));
    }
    return CSStringA();
}

CSStringA ResolveModelOfEffect(const char* szName, int nVariant, bool bRootOnly)
{
    SResolvedModelName resolved;
    if (!szName || !*szName || !ResolveEntityMeshName(szName, nVariant, resolved))
        return CSStringA();
    if (!resolved.bParticle)
        return resolved.strEntityName;
    // The model name is taken out before the effect's reference is given back. The variant was
    // passed by value, so the caller's own is not clamped here.
    CParticlesMesh* pEffect = LoadParticlesMesh(resolved.strPath.GetText(), 0);
    const CSStringA strModel = FindEmitterModelName(*pEffect, bRootOnly);
    pEffect->Release();
    return strModel;
}

bool ResolveEntityMeshName(const char* szName, int& nVariant, SResolvedModelName& result)
{
    result = SResolvedModelName();
    if (!szName)
        szName = "";
    const char* pAt = std::strchr(szName, '@');
    const int nLength = pAt ? static_cast<int>(pAt - szName) : static_cast<int>(std::strlen(szName));
    // The '@' part is cut off here; scales are read from the full name by GetModelScaleRange. The
    // 16 spare characters leave room for one more variant number and its terminator, and the loop
    // below keeps the same reserve after each step.
    if (nLength + 16 >= MODEL_NAME_BUFFER)
        return false;

    // Variant groups: the first decides the variant, every group is replaced by it within its range.
    char szBuilt[MODEL_NAME_BUFFER];
    int nBuilt = 0;
    bool bFirstGroup = true;
    for (const char* p = szName; p < szName + nLength;) {
        int nLow = 0, nHigh = 0;
        const char* pEnd = nullptr;
        // A group counts only when it closes before the '@' part.
        if (ReadVariantGroup(p, nLow, nHigh, pEnd) && pEnd <= szName + nLength) {
            // The first group writes the clamped variant back to the caller, and later groups
            // start from that value. With variant 3, "Tree[1-3][1-2].vdf" becomes "Tree32.vdf" and
            // nVariant stays 3; with -1 it becomes "Tree11.vdf" and nVariant 1. A name without a
            // group leaves nVariant untouched.
            if (bFirstGroup)
                nVariant = ClampVariant(nVariant, nLow, nHigh);
            bFirstGroup = false;
            nBuilt += std::snprintf(szBuilt + nBuilt, sizeof(szBuilt) - static_cast<size_t>(nBuilt), "%d",
                                    ClampVariant(nVariant, nLow, nHigh));
            p = pEnd;
        } else {
            szBuilt[nBuilt++] = *p++;
        }
        if (nBuilt + 16 >= MODEL_NAME_BUFFER)
            return false;
    }
    const CSStringA strName(szBuilt, nBuilt);

    if (StrStrNoCaseA(strName, ".prt")) {
        result.bParticle = true;
        result.strPath = CSStringA("Particles\\") + strName;
        result.strEntityName = result.strPath;
        result.bExists = FileExists(result.strPath);
    } else if (StartsWithNoCase(strName, "TREE::") || StartsWithNoCase(strName, "HLGH::")) {
        // These names are no files: they are passed on whole, variants already filled in, and
        // count as existing, so the default mesh never replaces them.
        result.strEntityName = strName;
        result.strPath = strName;
        result.strMeshParamsName = strName;
        result.bExists = true;
        return true;
    } else {
        // The entity keeps a ':' suffix but not the animation part; the file check uses the text before
        // the last ':', followed by a '?' part after it.
        const char* szText = strName.GetText();
        const char* pColon = std::strrchr(szText, ':');
        const char* pQuery = std::strchr(szText, '?');
        if (pQuery) {
            // Both orders of the suffixes give the same result: "House.vdf:2?Walk.anm" and
            // "House.vdf?Walk.anm:2" each yield the entity name "House.vdf:2", the path
            // "Models\House.vdf" and the animation "Walk.anm".
            const char* pAnimEnd = pColon && pColon > pQuery ? pColon : szText + strName.GetLength();
            result.strEntityName = CSStringA(szText, static_cast<int>(pQuery - szText)) + pAnimEnd;
        } else {
            result.strEntityName = strName;
        }
        CSStringA strFile = pColon ? CSStringA(szText, static_cast<int>(pColon - szText)) : strName;
        if (const char* pAfter = pColon ? std::strchr(pColon, '?') : nullptr)
            strFile += pAfter;
        const int nQuery = strFile.FindChar('?');
        if (nQuery >= 0) {
            result.strAnimationName = strFile.MidToEnd(nQuery + 1);
            strFile = strFile.Left(nQuery);
        }
        result.strPath = CSStringA("Models\\") + strFile;
        result.bExists = FileExists(result.strPath);
    }
    // Taken before the default mesh steps in, so the parameters are still looked up under the name
    // that was asked for.
    result.strMeshParamsName = result.strEntityName;
    // bParticle keeps its value for a missing effect, so a caller that picks the entity's kind has
    // to look at bExists as well.
    if (!result.bExists) {
        result.strEntityName = DEFAULT_MESH_NAME;
        result.strPath = DEFAULT_MESH_NAME;
    }
    return true;
}

void SObjectEntity::Reset()
{
    // Scale, variant and owner are given up only together with an entity: a holder that never made
    // one keeps what its object was created with.
    if (m_pEntity) {
        m_pOwner = nullptr;
        m_nScale = -1;
        m_nVariant = 255;
    }
    Destroy();
    m_pMeshParams = nullptr;
    m_bModelMissing = false;
}

void SObjectEntity::Bind(CGeneric* pObject)
{
    // Reset has to come before the owner is set, because it clears the owner when the holder had
    // an entity.
    Reset();
    m_pOwner = pObject;
    Refresh();
}

void SObjectEntity::Refresh()
{
    // The footprint model serves the parameter look-up only; Create makes the visible entity from
    // GetModelName.
    if (m_pOwner)
        RefreshFrom(m_pOwner->GetFootprintModelName(), m_pOwner->FindOwnMeshParams());
}

void SObjectEntity::RefreshFrom(const char* szModel, const CGameMeshParams* pOwn)
{
    // 255 is the byte form of an unset variant and -1 its form for the resolver. A name without
    // variant groups hands -1 back, which the cast below turns into 255 again, so the variant
    // stays unset.
    int nVariant = m_nVariant == 255 ? -1 : m_nVariant;
    SResolvedModelName resolved;
    if (!ResolveEntityMeshName(szModel, nVariant, resolved))
        return;
    m_nVariant = static_cast<uint8_t>(nVariant);
    m_bModelMissing = !resolved.bExists;
    if (m_nScale == -1) {
        int nMin = 100, nMax = 100;
        GetModelScaleRange(szModel, nMin, nMax);
        m_nScale = static_cast<int16_t>(nMin);
    }
    CMeshParamsStore& store = GetMeshParamsStore();
    // The owner's own record takes precedence over the one stored under the model's name; either
    // is then replaced by its scaled form unless the scale is exactly 100 percent.
    m_pMeshParams = pOwn ? pOwn : &store.GetMeshParamsByName(resolved.strMeshParamsName);
    if (m_nScale != 100)
        m_pMeshParams = store.GetScaledMeshParams(m_pMeshParams, m_nScale);
}

void SObjectEntity::Destroy()
{
    delete m_pEntity;
    m_pEntity = nullptr;
    m_bPending = false;
}

c_ENTITY* SObjectEntity::ReleaseEntity()
{
    // A pending entity is not given away: the caller gets null and the holder keeps it.
    c_ENTITY* pEntity = GetFinishedEntity();
    if (pEntity)
        m_pEntity = nullptr;
    return pEntity;
}

CParticlesEmiter* SObjectEntity::GetParticleEffect() const
{
    c_ENTITY* pEntity = GetFinishedEntity();
    return pEntity && pEntity->GetType() == ENTITY_PARTICLES ? static_cast<CEntityParticleEx*>(pEntity)->GetEffect()
                                                            : nullptr;
}

void SObjectEntity::StepParticleEffect()
{
    c_ENTITY* pEntity = GetFinishedEntity();
    if (pEntity && pEntity->GetType() == ENTITY_PARTICLES)
        static_cast<CEntityParticleEx*>(pEntity)->StepEffect(1);
}

void SObjectEntity::SetScale(int16_t nScale)
{
    // The scale is remembered even without a finished entity; CreateFrom applies it once there is
    // one. 150 percent becomes a factor of 1.5.
    m_nScale = nScale;
    c_ENTITY* pEntity = GetFinishedEntity();
    if (!pEntity)
        return;
    const float fScale = float(nScale) / 100.0f;
    pEntity->m_vScale = {fScale, fScale, fScale, 0.0f};
    pEntity->UpdateMatrix();
    pEntity->OnMoved();
}

void SObjectEntity::SetColour(uint32_t nArgb)
{
    c_ENTITY* pEntity = GetFinishedEntity();
    if (pEntity && pEntity->GetType() == ENTITY_MODEL) {
        float* pTint = static_cast<c_ENTITY_MODEL*>(pEntity)->m_afTint;
        // The tint is stored as red, green, blue, alpha, while the colour has alpha in its top
        // byte: 0x80FF4000 gives about 1.0, 0.25, 0.0 and 0.5.
        const int anShifts[4] = {16, 8, 0, 24};
        for (int i = 0; i < 4; ++i)
            pTint[i] = static_cast<float>((nArgb >> anShifts[i]) & 0xFF) / 255.0f;
    } else if (CParticlesEmiter* pEffect = GetParticleEffect()) {
        pEffect->m_nTint = nArgb;
    }
}

void SObjectEntity::Create(bool bAllowParticle, bool bAllowModel, bool bDefer)
{
    if (m_pOwner)
        CreateFrom(m_pOwner->GetModelName(), bAllowParticle, bAllowModel, bDefer);
}

void SObjectEntity::Recreate(const char* szModel, bool bDefer)
{
    // A pending entity made from the same holder is finished rather than made again.
    if (!m_bPending || bDefer)
        Destroy();
    // With bDefer false, a pending entity that was kept is only marked finished in CreateFrom;
    // szModel then no longer changes which entity is shown.
    CreateFrom(szModel, true, true, bDefer);
}

void SObjectEntity::CreateFrom(const char* szModel, bool bAllowParticle, bool bAllowModel, bool bDefer)
{
    int nVariant = m_nVariant == 255 ? -1 : m_nVariant;
    SResolvedModelName resolved;
    if (!ResolveEntityMeshName(szModel, nVariant, resolved))
        return;
    m_nVariant = static_cast<uint8_t>(nVariant);
    // A missing particle file falls back to the default mesh, drawn as a model.
    const bool bParticle = resolved.bParticle && resolved.bExists;
    // An existing entity is never replaced here. A call without bDefer turns a pending one into a
    // finished one, and a kind that is not allowed leaves the holder empty.
    if (!m_pEntity && (bParticle ? bAllowParticle : bAllowModel)) {
        if (bParticle)
            m_pEntity = new CEntityParticleEx(resolved.strPath, bDefer);
        else
            m_pEntity = new CEntityObject(resolved.strEntityName);
        m_bPending = bDefer && m_pEntity;
    } else if (m_pEntity && !bDefer) {
        m_bPending = false;
    }
    // The owner is attached only to a finished entity, so a pending one carries no link to it yet.
    if (m_pEntity && !m_bPending && m_pOwner) {
        m_pEntity->m_pOwner = m_pOwner;
        m_pEntity->m_nFlags &= ~ENTITY_OWNER_UNSET;
    }
    // Parameters already found by Refresh are kept. Otherwise RefreshFrom uses the variant stored
    // above, so parameters and entity belong to the same model, and it also settles a scale of -1.
    if (!m_pMeshParams)
        RefreshFrom(szModel);
    int nMin = 100, nMax = 100;
    GetModelScaleRange(szModel, nMin, nMax);
    // While the entity is pending this only stores the number; the finishing call comes through
    // here again and scales the entity itself.
    SetScale(static_cast<int16_t>(m_nScale == -1 ? nMin : m_nScale));
}

void SObjectEntity::Ensure()
{
    if (m_pEntity || m_bPending)
        return;
    Create(true, true, true);
    if (GetFinishedEntity())
        m_pOwner->RefreshLook(1, 1);
}

void SObjectEntity::Finish()
{
    // An entity that is already finished returns early, so the owner's look is refreshed once for
    // each finishing, not at every draw.
    if (m_pEntity && !m_bPending)
        return;
    Create(true, true, false);
    if (m_pOwner)
        m_pOwner->RefreshLook(1, 1);
}

bool SObjectEntity::IsReady()
{
    if (!m_pEntity)
        return false;
    // The type decides the cast, and it is asked of a pending entity too: AddToScene relies on
    // that to learn when it may finish one.
    if (m_pEntity->GetType() == ENTITY_MODEL)
        return static_cast<CEntityObject*>(m_pEntity)->IsReady();
    const CParticlesMesh* pDefinition = static_cast<CEntityParticleEx*>(m_pEntity)->GetDefinition();
    return pDefinition && pDefinition->IsReady();
}

void SObjectEntity::AddToScene(bool bAsync, bool bForce)
{
    if (!m_pEntity || m_bPending) {
        // The background path takes at least two calls: the first starts a pending entity, and a
        // later one that finds it ready finishes it and adds it to the frame in the same call. The
        // other path does everything in one call, with bForce having a model loaded before it is
        // finished.
        if (bAsync) {
            if (!m_pEntity)
                Ensure();
            else if (IsReady())
                Finish();
        } else {
            Ensure();
            if (bForce && m_pEntity && m_pEntity->GetType() == ENTITY_MODEL)
                static_cast<CEntityObject*>(m_pEntity)->EnsureLoaded(1);
            Finish();
        }
    }
    // A pending entity gives null here, so nothing is drawn for the object until it is finished.
    if (c_ENTITY* pEntity = GetFinishedEntity())
        if (c_RENDERER* pRenderer = GetRenderer())
            pRenderer->AddEntity(pEntity);
}
