/*
 * Shares equal water and grass settings between cells through two lists of counted records.
 * Acquire searches the list for a matching record and adds a use, or appends a new record with one
 * use; Release takes a use away and, at the last one, unlists and deletes the record. Each Acquire
 * therefore needs one Release of the same pointer. Water records also hold up to two textures,
 * loaded when the record is made and given back when it is freed.
 */
#include "3dengineex/Level/TerrainSurfaces.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "enginecore/Misc/PathUtil.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<STerrainWaterSurface*> s_arrWaterSurfaces;
std::vector<STerrainGrassDef*> s_arrGrassDefs;

bool Near(float a, float b, float fTolerance)
{
    return std::fabs(a - b) <= fTolerance;
}

bool IsEmptyName(const char* szName)
{
    return !szName || !*szName;
}

// A given name must be the record's path; no name asks for a record without one.
bool NameMatches(const CSStringA& strStored, const char* szName)
{
    if (IsEmptyName(szName))
        return strStored.IsEmpty();
    return ComparePaths(strStored.GetText(), szName) == 0;
}

// The four m_vParams may differ by up to 0.0001, while the other numbers must agree exactly. On a
// match the caller gets the values of the first request, not its own.
bool WaterMatches(const STerrainWaterSurface& surface, const STerrainWaterKey& key, const char* szName1,
                  const char* szName2)
{
    const STerrainWaterKey& stored = surface.m_key;
    if (stored.m_nType != key.m_nType || stored.m_fParam != key.m_fParam)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!Near(stored.m_vParams[i], key.m_vParams[i], 0.0001f))
            return false;
    }
    if (stored.m_fParamA != key.m_fParamA || stored.m_fParamB != key.m_fParamB || stored.m_nParamA != key.m_nParamA ||
        stored.m_nParamB != key.m_nParamB || stored.m_nParamC != key.m_nParamC)
        return false;
    // Type 0 ignores the names, in step with Acquire, which stores no names and loads no textures
    // for it. Other types share a record only when both names agree.
    return key.m_nType == 0 ||
           (NameMatches(surface.m_strTexture1, szName1) && NameMatches(surface.m_strTexture2, szName2));
}

c_D3DTEXTURE* LoadSurfaceTexture(const char* szName)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    return pInterface ? pInterface->LoadTexture(szName, 1, 1, 0, 1, 0, 0) : nullptr;
}

void ReleaseSurfaceTexture(c_D3DTEXTURE* pTexture)
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface(); pInterface && pTexture)
        pInterface->ReleaseTexture(pTexture, 1);
}

bool GrassMatches(const STerrainGrassKey& a, const STerrainGrassKey& b)
{
    // Densities may differ by 0.033: with 0.50 stored, a request for 0.53 shares the record and
    // one for 0.54 does not. The flow values have the tighter 0.0001, textures and colours no
    // tolerance.
    return a.m_nTextureA == b.m_nTextureA && a.m_nTextureB == b.m_nTextureB && a.m_bLava == b.m_bLava &&
           a.m_nLavaColorA == b.m_nLavaColorA && a.m_nLavaColorB == b.m_nLavaColorB &&
           Near(a.m_fFlowDirection, b.m_fFlowDirection, 0.0001f) && Near(a.m_fFlowSpeed, b.m_fFlowSpeed, 0.0001f) &&
           Near(a.m_fDensityA, b.m_fDensityA, 0.033f) && Near(a.m_fDensityB, b.m_fDensityB, 0.033f);
}

template <class T> void Unlist(std::vector<T*>& arrList, T* pRecord)
{
    // The record must be in the list: a failed find returns the end position, and erasing that is
    // undefined.
    arrList.erase(std::find(arrList.begin(), arrList.end(), pRecord));
}

} // namespace

STerrainWaterSurface* STerrainWaterSurface::Acquire(const STerrainWaterKey& key, const char* szName1,
                                                    const char* szName2)
{
    for (STerrainWaterSurface* pSurface : s_arrWaterSurfaces) {
        if (WaterMatches(*pSurface, key, szName1, szName2)) {
            ++pSurface->m_nRefs;
            return pSurface;
        }
    }
    auto* pSurface = new STerrainWaterSurface();
    pSurface->m_key = key;
    pSurface->m_nRefs = 1;
    if (key.m_nType != 0) {
        if (!IsEmptyName(szName1)) {
            pSurface->m_strTexture1 = szName1;
            pSurface->m_pTexture1 = LoadSurfaceTexture(szName1);
        }
        if (!IsEmptyName(szName2)) {
            pSurface->m_strTexture2 = szName2;
            pSurface->m_pTexture2 = LoadSurfaceTexture(szName2);
        }
    }
    s_arrWaterSurfaces.push_back(pSurface);
    return pSurface;
}

void STerrainWaterSurface::Release(STerrainWaterSurface* pSurface)
{
    if (!pSurface || --pSurface->m_nRefs > 0)
        return;
    // Unlisted before it is deleted, so that a later Acquire can't compare with or hand out a dead
    // record.
    Unlist(s_arrWaterSurfaces, pSurface);
    ReleaseSurfaceTexture(pSurface->m_pTexture1);
    ReleaseSurfaceTexture(pSurface->m_pTexture2);
    delete pSurface;
}

int STerrainWaterSurface::GetCachedCount()
{
    return int(s_arrWaterSurfaces.size());
}

STerrainGrassDef* STerrainGrassDef::Acquire(const STerrainGrassKey& key)
{
    for (STerrainGrassDef* pDef : s_arrGrassDefs) {
        if (GrassMatches(pDef->m_key, key)) {
            ++pDef->m_nRefs;
            return pDef;
        }
    }
    auto* pDef = new STerrainGrassDef();
    pDef->m_key = key;
    pDef->m_nRefs = 1;
    s_arrGrassDefs.push_back(pDef);
    return pDef;
}

void STerrainGrassDef::Release(STerrainGrassDef* pDef)
{
    // Null does nothing. From two uses the count falls to 1 and the definition stays; the next
    // call brings it to 0 and frees it.
    if (!pDef || --pDef->m_nRefs > 0)
        return;
    Unlist(s_arrGrassDefs, pDef);
    delete pDef;
}

int STerrainGrassDef::GetCachedCount()
{
    return int(s_arrGrassDefs.size());
}
