/*
 * Turns image files into two counted, cached forms: point lists of emitting pixels and bit masks
 * for hit testing. GetPlaneEmiterBitmap and Get2DMask look a name up under the cache lock, load it
 * through SImage on a miss and hand out one reference; Release only lowers the count, and memory
 * is freed later by the purge passes. ExtractParticlesHitMask consumes a marked use of a mesh and
 * leaves a mask with a screen rectangle and a texel rectangle. HitTestInterfaceEffect then maps a
 * point from the first rectangle to the second and reads the bit there.
 */
#include "3dengineex/ParticleEx/ParticleImages.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/ImageReader.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "enginecore/StdLib/StrUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Orders keys without regard to case, so "A.tga" and "a.tga" share one entry.
struct SNoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return StrCmpNoCaseA(a.c_str(), b.c_str()) < 0; }
};

// A by-name cache of counted images under its own lock.
template <class T>
struct SImageCache {
    std::mutex mutex;
    std::map<std::string, T*, SNoCaseLess> mapEntries;

    // One more reference to the entry of a key, or null.
    T* Find(const std::string& strKey)
    {
        // The caller must already hold the mutex. Locking here as well would deadlock, because
        // std::mutex is not recursive and the Get functions keep it locked from lookup to
        // insertion.
        const auto it = mapEntries.find(strKey);
        if (it == mapEntries.end())
            return nullptr;
        ++it->second->nRefCount;
        return it->second;
    }
    void Purge(int bForce)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = mapEntries.begin(); it != mapEntries.end();) {
            T* pEntry = it->second;
            // The pass is counted before bForce is looked at, and only for entries without
            // references. Even a forced purge leaves referenced entries alone, since their holders
            // still keep the pointer.
            if (pEntry->nRefCount == 0 && (++pEntry->nUnusedPasses >= 20 || bForce)) {
                delete pEntry;
                // The erased iterator is invalid, so the walk goes on from the one erase returns;
                // the entry was deleted first because the map holds bare pointers.
                it = mapEntries.erase(it);
            } else {
                ++it;
            }
        }
    }
    void Release(T* pEntry)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The entry stays in the map at 0, so a later Find can revive it without reading the file
        // again. The count is held at 0 because Purge compares with exactly 0.
        if (--pEntry->nRefCount <= 0) {
            pEntry->nRefCount = 0;
            pEntry->nUnusedPasses = 0;
        }
    }
};

SImageCache<CPlaneEmiterBitmap>& Bitmaps()
{
    // Allocated once and never destroyed, so a Release that runs during program exit still finds a
    // live mutex.
    static auto* s_pCache = new SImageCache<CPlaneEmiterBitmap>();
    return *s_pCache;
}

SImageCache<C2DMask>& Masks()
{
    static auto* s_pCache = new SImageCache<C2DMask>();
    return *s_pCache;
}

// An image's pixels (A8R8G8B8, rows from the top); false when it cannot be read.
struct SImage {
    uint32_t* pPixels = nullptr;
    int nWidth = 0, nHeight = 0, bAlpha = 0;
    // The image owns its pixels, so Load and LoadTexture can return early without freeing anything
    // themselves.
    ~SImage() { ThreadFree(pPixels); }
    bool Load(const char* szName)
    {
        std::vector<uint8_t> arrBytes;
        return ReadResourceBytes(szName, arrBytes) &&
               LoadImageFile(nWidth, szName, arrBytes.data(), int(arrBytes.size()), pPixels, nHeight, bAlpha) &&
               pPixels;
    }
    // A "dds" image through the interface's texture loader (the name less its "Textures\" folder); only
    // 32-bit images, with alpha or without, are read.
    bool LoadTexture(const char* szName)
    {
        c_D3DINTERFACE* pInterface = GetD3DInterface();
        // "Textures\" is 9 characters long, so a name must be longer than that to leave something
        // after szName + 9.
        if (!pInterface || std::strlen(szName) <= 9 || !ResourceFileExists(szName))
            return false;
        c_D3DTEXTURE* pTexture = pInterface->LoadTexture(szName + 9, 0, 0, 0, 1, 0, 0);
        if (!pTexture)
            return false;
        SGfxLockedRect locked;
        const bool bFormat = pTexture->m_nFormat == GFXFMT_A8R8G8B8 || pTexture->m_nFormat == GFXFMT_X8R8G8B8;
        if (bFormat && pTexture->m_pTexture && pTexture->m_pTexture->LockRect(0, locked, nullptr, GFXLOCK_READONLY) == GFX_OK) {
            nWidth = int(pTexture->m_nWidth);
            nHeight = int(pTexture->m_nHeight);
            bAlpha = pTexture->m_nFormat == GFXFMT_A8R8G8B8;
            // The pitch is in bytes and may exceed the visible row. It is turned into pixels here,
            // and the rows are copied one at a time so that the result is tightly packed at nWidth
            // pixels a row.
            const size_t nRow = size_t(locked.nPitch / 4);
            pPixels = static_cast<uint32_t*>(ThreadAlloc(size_t(nWidth) * size_t(nHeight) * 4));
            for (int y = 0; y < nHeight; ++y)
                std::memcpy(pPixels + size_t(y) * size_t(nWidth),
                            static_cast<const uint32_t*>(locked.pBits) + size_t(y) * nRow, size_t(nWidth) * 4);
            pTexture->m_pTexture->UnlockRect(0);
        }
        // The texture is needed only for the copy and is released on every path from here. An
        // unsupported format or a failed lock leaves pPixels null, which makes the result false.
        pInterface->ReleaseTexture(pTexture, 0);
        return pPixels != nullptr;
    }
    // With alpha a pixel is set when its alpha is not 0, whatever its colour; without alpha it is
    // set when it is not pure black.
    bool IsSet(uint32_t nPixel) const { return bAlpha ? (nPixel >> 24) != 0 : (nPixel & 0xFFFFFF) != 0; }
};

std::string BitmapKey(const char* szName, int bInverted, int bColours)
{
    char szKey[1100];
    // The name is cut at 1000 characters so that the flags always fit behind it, and the flags are
    // reduced to 0 or 1 so that equal requests give equal keys: "a.tga", 0, 5 becomes
    // "a.tga\#0#1".
    std::snprintf(szKey, sizeof(szKey), "%.1000s\\#%d#%d", szName, bInverted ? 1 : 0, bColours ? 1 : 0);
    return szKey;
}

// A particle table at age 0 for a life of nLife steps.
float ValueAtStart(const SValueTable& table, int nLife)
{
    if (table.bConstant)
        return table.fConstant;
    if (table.arrSamples.empty())
        return 0.0f;
    // A life of no steps is already at its end, so it takes the last sample.
    return nLife <= 0 ? table.arrSamples.back() : table.arrSamples.front();
}

// Seconds to steps at 30 a second, a fraction of exactly 0.5 rounding down.
int TimeToSteps(float fSeconds)
{
    // For example 0.25 s is 7.5 steps and gives 7, while 0.26 s is 7.8 steps and gives 8.
    const float fSteps = fSeconds * 30.0f;
    const int nSteps = int(fSteps);
    return fSteps - float(nSteps) > 0.5f ? nSteps + 1 : nSteps;
}

// Fills the two rectangles from the values at the start of the effect. Both are stored as left,
// top, right, bottom, and mesh.m_pMask must be set before the call because the texel rectangle
// depends on its size.
void ComputeMaskRectangles(CParticlesMesh& mesh, const CEmiterParams& e, const CParticleParams& p)
{
    const int nLife = TimeToSteps(p.fLife);
    const float ex = e.arrTables[0].First(), ey = e.arrTables[2].First();
    const float v = e.arrTables[14].First(), z = e.arrTables[16].First();
    const bool bStaticOffset = p.nParticleFlags & 1, bUniform = p.nParticleFlags & 4;
    const float ox = bStaticOffset ? 0.0f : v * ValueAtStart(p.arrTables[0], nLife);
    const float oy = bStaticOffset ? 0.0f : v * ValueAtStart(p.arrTables[2], nLife);
    // The emitter's value scales both axes; the particle's own tables contribute only when flag 4
    // is clear.
    const float sx = bUniform ? z : z * ValueAtStart(p.arrTables[6], nLife);
    const float sy = bUniform ? z : z * ValueAtStart(p.arrTables[8], nLife);
    const float px = p.bPivotsScale ? p.fPivot1 * sx : p.fPivot1, py = p.bPivotsScale ? p.fPivot2 * sy : p.fPivot2;
    // Relative to the effect's centre, so the hit test can add any centre. A width of 1 at scale
    // 64 without pivot or offsets gives -32 to 32; fractions are cut towards 0.
    mesh.m_anMaskRect[0] = int(px - p.fWidth * sx * 0.5f + (ex + ox));
    mesh.m_anMaskRect[2] = int(px + p.fWidth * sx * 0.5f + (ex + ox));
    mesh.m_anMaskRect[1] = int(py - p.fHeight * sy * 0.5f + (ey + oy));
    mesh.m_anMaskRect[3] = int(py + p.fHeight * sy * 0.5f + (ey + oy));
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (p.nTextureMode == 1) {
        u0 = p.afRect[0], v0 = p.afRect[1], u1 = p.afRect[2], v1 = p.afRect[3];
    } else if (p.nAtlasColumns >= 1 && p.nAtlasRows >= 1) {
        // Frames count along the rows. Frame 5 in an atlas of 4 columns and 2 rows is column 1,
        // row 1, which gives u 0.25 to 0.5 and v 0.5 to 1.
        u0 = float(p.nFirstFrame % p.nAtlasColumns) / float(p.nAtlasColumns);
        v0 = float(p.nFirstFrame / p.nAtlasColumns) / float(p.nAtlasRows);
        u1 = u0 + 1.0f / float(p.nAtlasColumns);
        v1 = v0 + 1.0f / float(p.nAtlasRows);
    }
    const C2DMask& mask = *mesh.m_pMask;
    const int w = mask.nWidth, h = mask.nHeight;
    // Keeps the texel inside the mask: in a mask 64 wide, u = 1 gives 64 and becomes 63. The inner
    // max keeps the upper limit from falling below 0, which std::clamp requires.
    auto clampX = [w](float f) { return std::clamp(int(float(w) * f), 0, std::max(w - 1, 0)); };
    auto clampY = [h](float f) { return std::clamp(int(float(h) * f), 0, std::max(h - 1, 0)); };
    // Mirroring swaps the ends, so the first texel may be larger than the last; the hit test's
    // interpolation then runs backwards.
    mesh.m_anMaskTexRect[0] = clampX(p.bMirrorU ? u1 : u0);
    mesh.m_anMaskTexRect[2] = clampX(p.bMirrorU ? u0 : u1);
    mesh.m_anMaskTexRect[1] = clampY(p.bMirrorV ? v1 : v0);
    mesh.m_anMaskTexRect[3] = clampY(p.bMirrorV ? v0 : v1);
}

} // namespace

bool ReadResourceBytes(const char* szName, std::vector<uint8_t>& arrBytes)
{
    c_MX_FILE* pFile = szName ? OpenResourceFile(szName, false, true) : nullptr;
    if (!pFile)
        return false;
    const int nSize = std::max(pFile->GetSize(), 0);
    arrBytes.resize(size_t(nSize));
    // Shrinks the array to what was really read, so its size never counts bytes a short read did
    // not deliver. An empty file still succeeds, with an empty array.
    arrBytes.resize(size_t(std::max(pFile->Read(arrBytes.data(), nSize), 0)));
    pFile->Release();
    return true;
}

// Works in two passes: the first counts the emitting pixels and looks for a colour worth keeping,
// the second stores them. A failed read returns before any member changes, so an entry being
// refilled keeps its old content.
bool CPlaneEmiterBitmap::Load(const char* szName, int bInverted, int bColours)
{
    SImage image;
    const char* szExtension = std::strrchr(szName, '.');
    if (!(szExtension && StrCmpNoCaseA(szExtension, ".dds") == 0 ? image.LoadTexture(szName) : image.Load(szName)))
        return false;
    const size_t nPixels = size_t(image.nWidth) * size_t(image.nHeight);
    // The value that counts as plain white among the chosen pixels. Inverted images with alpha
    // choose pixels of alpha 0, so their white has alpha 0 as well.
    const uint32_t nWhite = image.bAlpha ? (bInverted ? 0x00FFFFFFu : 0xFFFFFFFFu) : 0xFFFFFFu;
    bool bAnyColour = false;
    size_t nCount = 0;
    for (size_t i = 0; i < nPixels; ++i) {
        const uint32_t nPixel = image.pPixels[i];
        // Skips unset pixels normally and set pixels when inverted. The second pass must use the
        // same test, or nCount would no longer match.
        if (image.IsSet(nPixel) == bool(bInverted))
            continue;
        ++nCount;
        bAnyColour = bAnyColour || (image.bAlpha ? nPixel : nPixel & 0xFFFFFF) != nWhite;
    }
    // Colours are dropped when every chosen pixel is white, and for an inverted image without
    // alpha, where the chosen pixels are all black.
    const bool bKeepColours = bColours && bAnyColour && !(bInverted && !image.bAlpha);
    arrPoints.clear();
    arrColours.clear();
    arrPoints.reserve(nCount);
    nWidth = image.nWidth;
    nHeight = image.nHeight;
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            const uint32_t nPixel = image.pPixels[size_t(y) * size_t(nWidth) + size_t(x)];
            if (image.IsSet(nPixel) == bool(bInverted))
                continue;
            // Pixel (3, 2) is stored as 0x00020003.
            arrPoints.push_back(uint32_t(x) + uint32_t(y) * 65536u);
            if (!bKeepColours)
                continue;
            // Pixels chosen by inversion have alpha 0 and are made opaque, so 0x00204060 becomes
            // 0xFF204060. Otherwise the image's own alpha is kept.
            if (image.bAlpha)
                arrColours.push_back(bInverted ? nPixel | 0xFF000000u : nPixel);
            else
                arrColours.push_back(bInverted ? 0xFFFFFFFFu : nPixel | 0xFF000000u);
        }
    }
    return true;
}

void CPlaneEmiterBitmap::AddRef()
{
    // The count is also changed by Find and read by Purge, so it is guarded by the cache's mutex.
    // Do not call this with that mutex held.
    std::lock_guard<std::mutex> lock(Bitmaps().mutex);
    ++nRefCount;
}

void CPlaneEmiterBitmap::Release()
{
    Bitmaps().Release(this);
}

CPlaneEmiterBitmap* GetPlaneEmiterBitmap(const char* szName, int bInverted, int bColours)
{
    if (!szName || !*szName)
        return nullptr;
    SImageCache<CPlaneEmiterBitmap>& cache = Bitmaps();
    // Held during the load too, so two threads asking for the same image cannot both insert it;
    // the second waits and then finds the entry.
    std::lock_guard<std::mutex> lock(cache.mutex);
    const std::string strKey = BitmapKey(szName, bInverted, bColours);
    if (CPlaneEmiterBitmap* pFound = cache.Find(strKey))
        return pFound;
    // One image serves both: a request with colours refills the entry without them, and a request
    // without colours takes the entry with them as it is.
    if (CPlaneEmiterBitmap* pOther = cache.Find(BitmapKey(szName, bInverted, !bColours))) {
        if (bColours)
            pOther->Load(szName, bInverted, bColours);
        return pOther;
    }
    auto* pBitmap = new CPlaneEmiterBitmap();
    if (!pBitmap->Load(szName, bInverted, bColours)) {
        delete pBitmap;
        return nullptr;
    }
    // The reference the caller receives is the count of 1 that a new bitmap starts with. Nothing
    // is inserted for a failed load, so the next request tries the file again.
    pBitmap->strKey = strKey;
    cache.mapEntries[strKey] = pBitmap;
    return pBitmap;
}

void PurgePlaneEmiterBitmaps(int bForce)
{
    Bitmaps().Purge(bForce);
}

bool C2DMask::Load(const char* szName)
{
    SImage image;
    arrBits.clear();
    // On failure the bits are already empty, while the width and height keep their former values.
    if (!image.Load(szName))
        return false;
    nWidth = image.nWidth;
    nHeight = image.nHeight;
    const size_t nPixels = size_t(nWidth) * size_t(nHeight);
    // Rounded up to whole bytes for the image as a whole, not for each row: 10 by 3 pixels are 30
    // bits in 4 bytes.
    arrBits.assign((nPixels + 7) / 8, 0);
    for (size_t i = 0; i < nPixels; ++i)
        if (image.IsSet(image.pPixels[i]))
            arrBits[i / 8] |= uint8_t(1u << (i % 8));
    return true;
}

void C2DMask::AddRef()
{
    std::lock_guard<std::mutex> lock(Masks().mutex);
    ++nRefCount;
}

void C2DMask::Release()
{
    Masks().Release(this);
}

C2DMask* Get2DMask(const char* szName)
{
    if (!szName)
        return nullptr;
    SImageCache<C2DMask>& cache = Masks();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (C2DMask* pFound = cache.Find(szName))
        return pFound;
    auto* pMask = new C2DMask();
    if (!pMask->Load(szName)) {
        delete pMask;
        return nullptr;
    }
    pMask->strName = szName;
    cache.mapEntries[szName] = pMask;
    return pMask;
}

void Purge2DMasks(int bForce)
{
    Masks().Purge(bForce);
}

int Test2DMask(int x, int y, const C2DMask* pMask)
{
    // The bounds must be checked before indexing: an x past the right edge would otherwise read a
    // pixel of the next row.
    if (!pMask || x < 0 || y < 0 || x >= pMask->nWidth || y >= pMask->nHeight)
        return 0;
    const size_t i = size_t(x) + size_t(y) * size_t(pMask->nWidth);
    return (pMask->arrBits[i / 8] >> (i % 8)) & 1;
}

void ExtractParticlesHitMask(CParticlesMesh& mesh)
{
    auto& arrUses = mesh.m_arrUses;
    const auto it = std::find_if(arrUses.begin(), arrUses.end(), [](const auto& pUse) { return pUse->bHitMask != 0; });
    if (it == arrUses.end())
        return;
    // Copied out because erasing the use below invalidates the iterator.
    const int o = (*it)->nParticle, e = (*it)->nEmiter;
    if (o < 0 || o >= int(mesh.m_arrParticles.size()) || e < 0 || e >= int(mesh.m_arrEmiters.size()))
        return;
    const CParticleParams& p = *mesh.m_arrParticles[size_t(o)];
    if (p.arrTextures.empty())
        return;
    C2DMask* pOld = mesh.m_pMask;
    // The new mask is fetched before the old one is released, so extracting the same mask again
    // never drops its count to 0.
    mesh.m_pMask = Get2DMask(p.arrTextures.front().c_str());
    if (pOld)
        pOld->Release();
    if (mesh.m_pMask)
        ComputeMaskRectangles(mesh, *mesh.m_arrEmiters[size_t(e)], p);
    // The use goes even when the mask could not be loaded; the hit test then falls back to the
    // header's size. Only this one use is removed, and its emitter definition stays.
    arrUses.erase(it);
    if (std::any_of(arrUses.begin(), arrUses.end(), [o](const auto& pUse) { return pUse->nParticle == o; }))
        return;
    mesh.m_arrParticles.erase(mesh.m_arrParticles.begin() + o);
    // Uses refer to particles by index, so those behind the removed one move down: with particle 1
    // gone, index 3 becomes 2. An index of -1 is left as it is.
    for (auto& pUse : arrUses)
        if (pUse->nParticle >= o)
            --pUse->nParticle;
}

// Mind the parameter order: the centre's y comes second and the tested y last.
int HitTestInterfaceEffect(int x, int nCentreY, const CParticlesMesh& mesh, int nCentreX, int y)
{
    if (!mesh.m_pMask) {
        float sx = 1, sy = 1;
        GetInterfaceParticleScale(sx, sy);
        // Rounded to nearest, a fraction of exactly 0.5 going up.
        const int w = int(std::floor(float(mesh.m_header.anWords[1]) * sx + 0.5f));
        const int h = int(std::floor(float(mesh.m_header.anWords[2]) * sy + 0.5f));
        // The left and top edges are inside, the right and bottom ones outside. A width of 5
        // around 100 covers 98 to 102.
        return nCentreX - w / 2 <= x && x < nCentreX + w - w / 2 && nCentreY - h / 2 <= y && y < nCentreY + h - h / 2;
    }
    const int* r = mesh.m_anMaskRect;
    const int* t = mesh.m_anMaskTexRect;
    // Passing this test also proves that both rectangle sides are greater than 0, so the divisions
    // below cannot divide by 0.
    if (!(nCentreX + r[0] <= x && x < nCentreX + r[2] && nCentreY + r[1] <= y && y < nCentreY + r[3]))
        return 0;
    // Multiplies before dividing to keep precision in integers. With a rectangle of -32 to 32 and
    // texels 0 to 63, the centre gives 63 * 32 / 64 = 31.
    return Test2DMask(t[0] + (t[2] - t[0]) * (x - r[0] - nCentreX) / (r[2] - r[0]),
                      t[1] + (t[3] - t[1]) * (y - nCentreY - r[1]) / (r[3] - r[1]), mesh.m_pMask);
}
