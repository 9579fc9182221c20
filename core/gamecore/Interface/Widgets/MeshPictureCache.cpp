/*
 * Keeps rendered pictures in one process-wide list and shares them by counting references on their
 * textures. A button asks FindMeshPicture first and, after rendering a missing picture, enters it
 * with AddMeshPicture, which makes room through EvictOldest. A count of 1 means that only the
 * cache holds the texture, and this alone makes an entry evictable.
 */
#include "gamecore/Interface/Widgets/MeshPictureCache.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Entries are held by pointer so that their addresses stay the same when the list grows; eviction
// and GetMeshPicture hand out such addresses.
std::vector<std::unique_ptr<CAnimButtonMeshCache>>& Entries()
{
    static std::vector<std::unique_ptr<CAnimButtonMeshCache>> s_arrEntries;
    return s_arrEntries;
}

void ReleaseEntryTexture(CAnimButtonMeshCache& entry)
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface(); pInterface && entry.pTexture)
        pInterface->ReleaseTexture(entry.pTexture, 1);
    // Cleared even when there is no interface to release through, so the entry never keeps a stale
    // pointer.
    entry.pTexture = nullptr;
}

// Drops the nCount oldest entries held by the cache alone (earlier entries first on equal times),
// keeping the order of the others.
void EvictOldest(int nCount)
{
    auto& arrEntries = Entries();
    std::vector<CAnimButtonMeshCache*> arrCandidates;
    for (const auto& pEntry : arrEntries)
        if (pEntry->pTexture && pEntry->pTexture->m_nRefCount == 1)
            arrCandidates.push_back(pEntry.get());
    std::stable_sort(arrCandidates.begin(), arrCandidates.end(),
                     [](const CAnimButtonMeshCache* a, const CAnimButtonMeshCache* b) {
                         return a->nLastUse < b->nLastUse;
                     });
    // With fewer candidates than asked for, all of them go and the cache may stay above its limit,
    // because pictures in use are never dropped.
    if (int(arrCandidates.size()) > nCount)
        arrCandidates.resize(size_t(nCount));
    for (CAnimButtonMeshCache* pEntry : arrCandidates)
        ReleaseEntryTexture(*pEntry);
    std::erase_if(arrEntries, [&](const std::unique_ptr<CAnimButtonMeshCache>& pEntry) {
        return std::find(arrCandidates.begin(), arrCandidates.end(), pEntry.get()) != arrCandidates.end();
    });
}

} // namespace

// View values are compared exactly, so the smallest float difference makes another picture.
bool SMeshPictureKey::operator==(const SMeshPictureKey& other) const
{
    return nHandle == other.nHandle && nEquipment == other.nEquipment &&
           std::equal(std::begin(arrLight), std::end(arrLight), std::begin(other.arrLight)) &&
           std::equal(std::begin(arrView), std::end(arrView), std::begin(other.arrView));
}

c_D3DTEXTURE* FindMeshPicture(const SMeshPictureKey& key, uint32_t nNow)
{
    for (const auto& pEntry : Entries()) {
        if (!(pEntry->key == key))
            continue;
        pEntry->nLastUse = nNow;
        // Needs no null test: null textures are refused on entry, and eviction removes an entry
        // together with its texture. The caller must give this reference back.
        ++pEntry->pTexture->m_nRefCount;
        return pEntry->pTexture;
    }
    return nullptr;
}

void AddMeshPicture(const SMeshPictureKey& key, c_D3DTEXTURE* pTexture, uint32_t nNow, int nLimit)
{
    if (!pTexture)
        return;
    const int nCount = GetMeshPictureCount();
    // At limit 100 with 100 entries, 8 are asked to go, leaving 93 after the new one is added.
    // Evicting first keeps the new picture out of the candidates.
    if (nCount >= nLimit)
        EvictOldest(nCount - nLimit + MESH_PICTURE_EVICTION_SLACK);
    auto pEntry = std::make_unique<CAnimButtonMeshCache>();
    pEntry->key = key;
    pEntry->pTexture = pTexture;
    ++pTexture->m_nRefCount;
    pEntry->nLastUse = nNow;
    // Equal keys are not looked for here; a second entry with the same key would stay hidden
    // behind the first in FindMeshPicture.
    Entries().push_back(std::move(pEntry));
}

void ReleaseMeshButtonTextures()
{
    auto& arrEntries = Entries();
    for (const auto& pEntry : arrEntries)
        ReleaseEntryTexture(*pEntry);
    arrEntries.clear();
    arrEntries.shrink_to_fit();
}

int GetMeshPictureCount()
{
    return int(Entries().size());
}

const CAnimButtonMeshCache* GetMeshPicture(int nIndex)
{
    return nIndex >= 0 && nIndex < GetMeshPictureCount() ? Entries()[size_t(nIndex)].get() : nullptr;
}
