// The particle definition cache and the definition's loader task.
#include "3dengineex/ParticleEx/ParticlesMesh.h"

#include "3dengineex/D3DInterface/EngineMessages.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/ParticleEx/ParticleDraw.h"
#include "3dengineex/ParticleEx/ParticleImages.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/StrUtil.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

namespace {

// Orders names without regard to case, so two spellings of one file name find the same cached
// definition.
struct SNoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return StrCmpNoCaseA(a.c_str(), b.c_str()) < 0; }
};

// Game thread only.
std::map<std::string, CParticlesMesh*, SNoCaseLess>& Cache()
{
    // Allocated once and not destroyed at exit, so code that runs during shutdown can still reach
    // the cache.
    static auto* s_pCache = new std::map<std::string, CParticlesMesh*, SNoCaseLess>();
    return *s_pCache;
}

} // namespace

bool ReadParticlesFile(CParticlesMesh& mesh, const char* szFileName)
{
    std::vector<uint8_t> arrBytes;
    if (!ReadResourceBytes(szFileName, arrBytes)) {
        // Ready as failed: waiters must not wait for a file that will never be read.
        REPORT_ERROR("Particle file %s cannot be read", szFileName ? szFileName : "");
        // The failure flag is written before the ready mark, whose release store makes it visible
        // to a thread that has seen the definition ready.
        mesh.m_bFailed = true;
        mesh.MarkReady();
        return false;
    }
    return mesh.Read(arrBytes.data(), arrBytes.size(), true);
}

bool ReadParticlesFileHeader(const char* szFileName, int32_t (&anWords)[3])
{
    std::vector<uint8_t> arrBytes;
    return ReadResourceBytes(szFileName, arrBytes) && SParticlesFile::ReadHeaderWords(arrBytes.data(), arrBytes.size(), anWords);
}

bool ReadParticleFileTexture(const char* szFileName, std::string& strTexture, float (&afRect)[4])
{
    std::vector<uint8_t> arrBytes;
    SParticlesFile file;
    // A file cut short is refused here, unlike in the full load, and the outputs stay untouched
    // whenever the result is false.
    if (!ReadResourceBytes(szFileName, arrBytes) || !file.ReadImage(arrBytes.data(), arrBytes.size()))
        return false;
    for (const auto& pUse : file.m_arrUses) {
        const int nParticle = pUse->nParticle;
        // Uses without a valid particle index or a named first texture are passed over, so the
        // search goes on to the next use.
        if (nParticle < 0 || size_t(nParticle) >= file.m_arrParticles.size())
            continue;
        const CParticleParams& P = *file.m_arrParticles[size_t(nParticle)];
        if (P.arrTextures.empty() || P.arrTextures[0].empty())
            continue;
        strTexture = P.arrTextures[0];
        ParticleFrameRect(P, 0, P.arrTextures.size(), afRect);
        return true;
    }
    return false;
}

void CParticlesMesh::Run()
{
    ReadParticlesFile(*this, m_strFileName.c_str());
}

void CParticlesMesh::WaitUntilLoaded()
{
    if (IsReady())
        return;
    m_nUrgent.store(1, std::memory_order_release);
    while (!IsReady()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        PrintEngineMessage("THWaited til ready [%s]", m_strFileName.c_str());
    }
}

int CParticlesMesh::Release()
{
    // Reaching 0 deletes nothing: the definition stays in the cache until a purge removes it, and
    // a load before then revives it by adding a reference.
    if (--m_nRefCount <= 0) {
        m_nRefCount = 0;
        m_nUnusedPasses = 0;
    }
    return m_nRefCount;
}

CParticlesMesh* LoadParticlesMesh(const char* szFileName, int bNoWait)
{
    const std::string strName = szFileName ? szFileName : "";
    auto& cache = Cache();
    CParticlesMesh* pMesh = nullptr;
    if (const auto it = cache.find(strName); it != cache.end()) {
        pMesh = it->second;
        pMesh->AddRef();
    } else {
        // A new definition starts with one reference, which belongs to this caller, so only the
        // cached case adds one. It enters the cache before it is read, so a second request
        // meanwhile shares it.
        pMesh = new CParticlesMesh(strName.c_str());
        cache[strName] = pMesh;
        // When the task cannot be queued the file is read right here, which leaves the definition
        // ready on return even with bNoWait set.
        if (!c_MESH_MANAGER::QueueTask({MESH_TASK_PARTICLE_MESH, static_cast<c_ASYNCTASK_ITEM*>(pMesh)}))
            pMesh->Run();
    }
    if (!bNoWait)
        pMesh->WaitUntilLoaded();
    return pMesh;
}

void PurgeParticlesMeshCache(int bForce, int bWait)
{
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();) {
        CParticlesMesh* pMesh = it->second;
        // The tests run in order, so the pass counter rises only for definitions without
        // references that are ready or may be waited for. Without bForce the twentieth such pass
        // makes the counter 20 and removes the definition.
        const bool bKeep = pMesh->GetRefCount() != 0 || (!pMesh->IsReady() && !bWait) ||
                           (++pMesh->m_nUnusedPasses < 20 && !bForce);
        if (bKeep) {
            ++it;
            continue;
        }
        // The loader task still writes into a definition that is not ready, so it must finish
        // before the delete.
        pMesh->WaitUntilLoaded();
        delete pMesh;
        it = cache.erase(it);
    }
    // The bitmaps and masks are purged after the definitions, whose destructors have just dropped
    // their references to them.
    PurgePlaneEmiterBitmaps(bForce);
    Purge2DMasks(bForce);
}

void ReleaseParticlesMeshTextures()
{
    for (const auto& [strName, pMesh] : Cache())
        if (pMesh->IsReady())
            pMesh->ReleaseTextures();
}

int GetParticlesMeshCacheCount()
{
    return int(Cache().size());
}
