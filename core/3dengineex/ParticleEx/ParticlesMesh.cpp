/*
 * Turns the bytes of a particle file into a definition that effects can use, and gives its
 * resources back at the end. Full reading runs in a fixed order: parse, scale interface effects,
 * take the hit mask, resolve bitmaps and model names, then set the ready mark. Textures and model
 * entities are not made here; the release code only gives back what drawing put into the mutable
 * lists. The interface scale is shared by the whole process and applied once during a full read,
 * so changing it later does not alter definitions already read.
 */
#include "3dengineex/ParticleEx/ParticlesMesh.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/ParticleEx/ParticleImages.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/StrUtil.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

float s_fInterfaceScaleX = 1.0f, s_fInterfaceScaleY = 1.0f;

void ScaleTable(SValueTable& table, float fScale)
{
    for (float& f : table.arrSamples)
        f *= fScale;
    // The constant is scaled along with the samples, so the table keeps its proportions whichever
    // of the two supplies a value.
    table.fConstant *= fScale;
}

void ScaleTables(SValueTable* pTables, int nFirst, int nLast, float fScale)
{
    for (int i = nFirst; i <= nLast; ++i)
        ScaleTable(pTables[i], fScale);
}

// The model files of a mesh particle: a name with a '*' is a pattern naming every matching file (in
// the file system's order), else, or when nothing matches, the name itself.
std::vector<std::string> ParticleModelFiles(const std::string& strModel)
{
    std::vector<std::string> arrNames;
    CSStringA strMatch;
    const bool bPattern = strModel.find('*') != std::string::npos;
    // A plain name skips the search by taking -1, the same path as a pattern whose search fails,
    // so both end up returning the name itself.
    const int nSearch = bPattern ? CFileManager::FindFirst(strModel.c_str(), strMatch) : -1;
    if (nSearch >= 0) {
        do
            arrNames.emplace_back(strMatch.GetText());
        while (CFileManager::FindNext(nSearch, strMatch) == 0);
        CFileManager::FindClose(nSearch);
    }
    if (arrNames.empty())
        arrNames.push_back(strModel);
    return arrNames;
}

} // namespace

CParticlesMesh::CParticlesMesh(const char* szFileName) : m_strFileName(szFileName ? szFileName : "")
{
}


CParticlesMesh::~CParticlesMesh()
{
    ReleaseResources();
}

bool CParticlesMesh::Read(const uint8_t* pData, size_t nSize, bool bFull)
{
    const bool bComplete = ReadImage(pData, nSize);
    if (!bComplete)
        REPORT_ERROR("Particle file %s is cut short; the rest keeps its defaults", m_strFileName.c_str());
    if (bFull) {
        // Scaling comes before the hit mask, so the mask is taken from sizes already in screen
        // units. It multiplies in place, so a second run over the same definition would scale it
        // twice.
        if (IsInterfaceEffect())
            ScaleInterfaceParticlesMesh(*this);
        ExtractParticlesHitMask(*this);
        ResolveResources();
    }
    MarkReady();
    return bComplete;
}

void CParticlesMesh::ResolveResources()
{
    for (const auto& pEmiter : m_arrEmiters) {
        if (pEmiter->nShape != 2 || pEmiter->strBitmap.empty())
            continue;
        // The new bitmap is fetched before the old reference is dropped, so if both are the same
        // shared bitmap its count does not reach zero in between.
        CPlaneEmiterBitmap* pOld = pEmiter->pBitmap;
        pEmiter->pBitmap = GetPlaneEmiterBitmap(pEmiter->strBitmap.c_str(), pEmiter->bBitmapInverted, pEmiter->bBitmapColours);
        if (pOld)
            pOld->Release();
    }
    // Kind 0 shows models: their entities are made on the main thread, never here on the loader thread,
    // where the global entity list may not be touched.
    for (const auto& pParticle : m_arrParticles) {
        pParticle->arrModelNames.clear();
        if (pParticle->nKind == 0)
            pParticle->arrModelNames = ParticleModelFiles(pParticle->strModel);
    }
}

void CParticlesMesh::ReleaseResources()
{
    for (const auto& pEmiter : m_arrEmiters)
        if (pEmiter->pBitmap)
            pEmiter->pBitmap->Release();
    if (m_pMask)
        m_pMask->Release();
    m_pMask = nullptr;
    ReleaseTextures();
    for (auto& arr : m_arrModels)
        for (c_ENTITY_MODEL* pModel : arr) {
            // The tree is reached through the model, so its reference has to be dropped before the
            // model is deleted.
            if (c_ANIMATION_TREE* pTree = pModel->GetAnimationTree())
                pTree->Release();
            delete pModel;
        }
}

void CParticlesMesh::ReleaseTextures() const
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    for (auto& arrLists : m_arrTextures) {
        for (auto& arr : arrLists)
            for (c_D3DTEXTURE* pTexture : arr)
                if (pTexture && pInterface)
                    pInterface->ReleaseTexture(pTexture, 0);
        arrLists.clear();
    }
    // Clearing the mark together with the lists is what makes the next draw load the textures
    // again instead of indexing empty lists.
    m_bTexturesResolved = false;
}

int CParticlesMesh::FindEmiterUse(const char* szName) const
{
    // Of several uses with the same name the first one wins, and a null name matches nothing.
    for (size_t i = 0; i < m_arrUses.size(); ++i)
        if (szName && StrCmpNoCaseA(m_arrUses[i]->strName.c_str(), szName) == 0)
            return int(i);
    return -1;
}

bool CParticlesMesh::IsSubEmiterOf(const CParticleEmiterParams* a, const CParticleEmiterParams* b) const
{
    if (!a || !b)
        return false;
    if (a == b)
        return true;
    // A walk over the uses b starts: true when it reaches a, or comes back to b (a loop). Each use is
    // visited once, so chains that name each other in a circle end.
    std::vector<const CParticleEmiterParams*> arrVisited{b}, arrPending{b};
    while (!arrPending.empty()) {
        const CParticleEmiterParams* pUse = arrPending.back();
        arrPending.pop_back();
        if (!pUse->bStartsSubEmiters)
            continue;
        for (const std::string& strSub : pUse->arrSubEmiters) {
            const int c = FindEmiterUse(strSub.c_str());
            if (c < 0)
                continue;
            const CParticleEmiterParams* pSub = m_arrUses[size_t(c)].get();
            // For example, if b starts X and X starts a, the first round queues X and the second
            // finds a. Meeting b again also counts as true, whatever a is, so a looping b is
            // reported for any use it is asked about.
            if (pSub == a || pSub == b)
                return true;
            if (std::find(arrVisited.begin(), arrVisited.end(), pSub) == arrVisited.end()) {
                arrVisited.push_back(pSub);
                arrPending.push_back(pSub);
            }
        }
    }
    return false;
}

void SetInterfaceParticleScale(float sx, float sy)
{
    s_fInterfaceScaleX = sx;
    s_fInterfaceScaleY = sy;
}

void GetInterfaceParticleScale(float& sx, float& sy)
{
    sx = s_fInterfaceScaleX;
    sy = s_fInterfaceScaleY;
}

void ScaleInterfaceParticlesMesh(CParticlesMesh& mesh)
{
    const float sx = s_fInterfaceScaleX, sy = s_fInterfaceScaleY;
    for (const auto& pEmiter : mesh.m_arrEmiters) {
        CEmiterParams& e = *pEmiter;
        // Distances in the tables are divided by 256 as well as scaled, while the particle sizes
        // further down are only scaled. With sx = 1.5 a table sample of 512 becomes 512 * 1.5 /
        // 256 = 3, and a width of 10 becomes 15.
        e.fSpawnDistance *= sx / 256.0f;
        ScaleTables(e.arrTables, 0, 1, sx / 256.0f);
        ScaleTables(e.arrTables, 2, 5, sy / 256.0f);
        // Only shapes 1 and 2 have these tables scaled: the first pair by sx, the rest by sy.
        // Shape 1 goes on to table 35, shape 2 stops at 33.
        if (e.nShape == 1 || e.nShape == 2) {
            ScaleTables(e.arrTables, 30, 31, sx / 256.0f);
            ScaleTables(e.arrTables, 32, e.nShape == 1 ? 35 : 33, sy / 256.0f);
        }
    }
    for (const auto& pParticle : mesh.m_arrParticles) {
        CParticleParams& p = *pParticle;
        p.fWidth *= sx, p.fHeight *= sy, p.fDepthOffset *= sx, p.fPivot1 *= sx, p.fPivot2 *= sy;
        p.fStripWidth *= sx;
        p.fGravity *= sx / 256.0f, p.fSpeedFactor *= sx / 256.0f, p.fTurbulence *= sx / 256.0f;
        p.afVelocity[0] *= sx / 256.0f, p.afVelocity[1] *= sy / 256.0f, p.afVelocity[2] *= sy / 256.0f;
        ScaleTables(p.arrTables, 0, 1, sx / 256.0f);
        ScaleTables(p.arrTables, 2, 5, sy / 256.0f);
    }
}
