// The interface's texture and cube-map lists: sharing by name, references, the delayed sweep, reloads,
// and the screenshot and pixel-dump writers.
#include "3dengineex/D3DInterface/D3DCubemap.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineMessages.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/TextureFile.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/PathUtil.h"
#include "enginecore/ResourceSystem/FileManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// Holds the interface's lock for one scope, so that early returns unlock as well.
class CListLock {
public:
    explicit CListLock(c_D3DINTERFACE& owner) : m_owner(owner) { owner.Lock(); }
    ~CListLock() { m_owner.Unlock(); }

private:
    c_D3DINTERFACE& m_owner;
};

// The name the lists compare: as given when absolute, else normalised.
void LocalName(const char* szName, char* szOut)
{
    // szOut must hold DATA_PATH_MAX characters; a longer absolute name is cut to fit.
    if (IsAbsoluteDataPath(szName))
        std::snprintf(szOut, DATA_PATH_MAX, "%s", szName);
    else
        NormalizePath(szName, szOut);
}

// Takes the entry out of the list without deleting it, which is left to the caller. False means it
// was not listed.
template <class T>
bool Unlist(std::vector<T*>& arrList, T* pItem)
{
    auto it = std::find(arrList.begin(), arrList.end(), pItem);
    if (it == arrList.end())
        return false;
    arrList.erase(it);
    return true;
}

// Lowers the grace of unreferenced entries and frees the ones that are due (all of them when immediate).
template <class T>
void Sweep(std::vector<T*>& arrList, bool bImmediate)
{
    // Referenced entries keep their grace. The subtraction stops at 0 because m_nGrace is unsigned
    // and would wrap: a grace of 5 with a step of 2 would go 3, 1, 0.
    for (T* pItem : arrList) {
        if (pItem->m_nRefCount != 0 || bImmediate || pItem->m_nGrace == 0)
            continue;
        pItem->m_nGrace = pItem->m_nGrace > TEXTURE_GRACE_STEP ? pItem->m_nGrace - TEXTURE_GRACE_STEP : 0;
    }
    // Runs after the lowering, so an entry whose grace has just reached 0 is freed in the same
    // sweep. erase returns the next entry, hence no increment on that path.
    for (auto it = arrList.begin(); it != arrList.end();) {
        if ((*it)->m_nRefCount == 0 && (bImmediate || (*it)->m_nGrace == 0)) {
            delete *it;
            it = arrList.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

// Shares a listed texture or adds a new one; either way the caller gets a reference to give back
// through ReleaseTexture. A shared texture may still be loading in another thread, so its device
// texture must not be used before IsReady or WaitReady says so.
c_D3DTEXTURE* c_D3DINTERFACE::LoadTexture(const char* szName, int bFullMips, int bFormatFromFile, uint32_t nFormat,
                                          int bQualitySkip, int bTerrain, int nExtraSkip)
{
    char szLocal[DATA_PATH_MAX] = {};
    c_D3DTEXTURE* pTexture = nullptr;
    {
        CListLock lock(*this);
        LocalName(szName, szLocal);
        // The constructor drops the quality flag without full mips. The request has to be reduced
        // in the same way, or IsSame would not match the texture it made earlier.
        if (!bFullMips)
            bQualitySkip = 0;
        if (!m_arrTextures.empty()) {
            // The constructor stores its name through the same function, so both sides of the
            // comparison have the same form.
            const CSStringA strShared = GetTexturePathString(szLocal);
            for (c_D3DTEXTURE* pListed : m_arrTextures) {
                if (!(pListed->m_nFlags & TEXTURE_CREATED) &&
                    pListed->IsSame(strShared.GetText(), nFormat, bQualitySkip, bTerrain, nExtraSkip)) {
                    // This also revives a texture that was released to the cache, with a count of
                    // 0, and has not been swept yet.
                    ++pListed->m_nRefCount;
                    return pListed;
                }
            }
        }
        pTexture = new c_D3DTEXTURE(szLocal, bFullMips, bFormatFromFile, nFormat, bQualitySkip, bTerrain, nExtraSkip);
        // Listed with its first reference before the lock is dropped, so a second request for the
        // same file finds it instead of loading it again.
        m_arrTextures.push_back(pTexture);
    }
    // Read outside the lock: other threads may look textures up meanwhile (the ready flag tells them).
    pTexture->Load();
    return pTexture;
}

// Finds a texture but does not load one. The zeros passed to IsSame limit it to textures made
// without quality skipping, terrain or extra skip. A texture found gains a reference that the
// caller must release.
c_D3DTEXTURE* c_D3DINTERFACE::GetTexture(const char* szName)
{
    char szLocal[DATA_PATH_MAX] = {};
    CListLock lock(*this);
    LocalName(szName, szLocal);
    const CSStringA strShared = GetTexturePathString(szLocal);
    for (c_D3DTEXTURE* pListed : m_arrTextures) {
        if (!(pListed->m_nFlags & TEXTURE_CREATED) && pListed->IsSame(strShared.GetText(), 0, 0, 0, 0)) {
            ++pListed->m_nRefCount;
            return pListed;
        }
    }
    return nullptr;
}

// Makes a new texture on each call, without looking for one to share. It has no name, so
// ReleaseTexture frees it with its last reference even when asked to keep it cached.
c_D3DTEXTURE* c_D3DINTERFACE::CreateRenderTarget(int nWidth, int nHeight, uint32_t nFormat, int bRenderTarget,
                                                 int bDynamic)
{
    CListLock lock(*this);
    c_D3DTEXTURE* pTexture = c_D3DTEXTURE::CreateTexture(nWidth, nHeight, nFormat, bRenderTarget, bDynamic);
    m_arrTextures.push_back(pTexture);
    return pTexture;
}

// Nameless like the render targets, and listed even if the device could not create the buffer; in
// that case its m_pSurface is null.
c_D3DTEXTURE* c_D3DINTERFACE::CreateDepthStencil(int nWidth, int nHeight, uint32_t nFormat, int bSurfaceOnly)
{
    CListLock lock(*this);
    c_D3DTEXTURE* pTexture = c_D3DTEXTURE::CreateDepthStencil(nWidth, nHeight, nFormat, bSurfaceOnly);
    m_arrTextures.push_back(pTexture);
    return pTexture;
}

// Unlike LoadTexture, this decodes while the lock is held, so other users of the list wait until
// it is done.
c_D3DTEXTURE* c_D3DINTERFACE::LoadTextureFromMemory(const void* pData, int nSize)
{
    CListLock lock(*this);
    c_D3DTEXTURE* pTexture = c_D3DTEXTURE::CreateFromMemory(pData, nSize);
    m_arrTextures.push_back(pTexture);
    return pTexture;
}

// Gives back one reference. At 0 the texture is either deleted at once or, with bKeepCached and a
// name, left in the list for a later LoadTexture to pick up.
void c_D3DINTERFACE::ReleaseTexture(c_D3DTEXTURE* pTexture, int bKeepCached)
{
    CListLock lock(*this);
    if (!pTexture)
        return;
    // Only pointer values are compared here, so an unlisted pointer is turned away before it is
    // followed.
    if (std::find(m_arrTextures.begin(), m_arrTextures.end(), pTexture) == m_arrTextures.end()) {
        REPORT_ERROR("Texture is not on list => Already released ?!");
        return;
    }
    // A release without a reference would take the count below 0 and let the sweep free a texture in use.
    if (pTexture->m_nRefCount <= 0) {
        REPORT_ERROR("Texture released without a reference [%s]", pTexture->m_strName.GetText());
        return;
    }
    if (--pTexture->m_nRefCount != 0)
        return;
    // A nameless texture could not be found again by name, so keeping it would serve nothing.
    if (bKeepCached && !pTexture->m_strName.IsEmpty()) {
        // From here on each ordinary sweep lowers the grace, and the one that brings it to 0 frees
        // the texture.
        pTexture->m_nGrace = TEXTURE_GRACE;
        return;
    }
    // Unlisted first, so that the list does not hold a dangling pointer.
    Unlist(m_arrTextures, pTexture);
    delete pTexture;
}

// The grace is counted in calls to this function and not in time, so how often it runs decides how
// long unused textures stay. bImmediate ignores the grace but still spares referenced entries.
void c_D3DINTERFACE::ReleaseUnusedTextures(int bImmediate)
{
    CListLock lock(*this);
    Sweep(m_arrTextures, bImmediate != 0);
    Sweep(m_arrCubeMaps, bImmediate != 0);
}

// The lock is held throughout so that the lists cannot change under the loops. The texture objects
// stay where they are and only their device textures are replaced, so pointers to c_D3DTEXTURE
// remain valid.
void c_D3DINTERFACE::ReloadTextures()
{
    CListLock lock(*this);
    PrintEngineMessage("Reloading textures ...");
    for (c_D3DTEXTURE* pTexture : m_arrTextures)
        pTexture->Reload();
    PrintEngineMessage("Reloading cubemaps ...");
    for (c_D3DCUBEMAP* pCube : m_arrCubeMaps)
        pCube->Reload();
    PrintEngineMessage("Done.");
}

// Deletes without regard to reference counts, so pointers still held elsewhere must not be used or
// released afterwards.
void c_D3DINTERFACE::ReleaseAllTextures()
{
    CListLock lock(*this);
    for (c_D3DTEXTURE* pTexture : m_arrTextures)
        delete pTexture;
    m_arrTextures.clear();
}

// As with the textures, counts are ignored and outstanding pointers become invalid.
void c_D3DINTERFACE::ReleaseAllCubeMaps()
{
    CListLock lock(*this);
    for (c_D3DCUBEMAP* pCube : m_arrCubeMaps)
        delete pCube;
    m_arrCubeMaps.clear();
}

// Shares only cube maps that came from a file and have both the mip chain and the DDS format
// option. Otherwise a new one is built with the lock still held.
c_D3DCUBEMAP* c_D3DINTERFACE::LoadCubeMap(const char* szName)
{
    CListLock lock(*this);
    if (!m_arrCubeMaps.empty()) {
        const CSStringA strShared = IsAbsoluteDataPath(szName) ? CSStringA(szName) : GetTexturePathString(szName);
        for (c_D3DCUBEMAP* pCube : m_arrCubeMaps) {
            if (!pCube->m_bCreated && pCube->m_bMipChain && pCube->m_bKeepDdsFormat &&
                ComparePaths(pCube->m_strName.GetText(), strShared.GetText()) == 0) {
                ++pCube->m_nRefCount;
                return pCube;
            }
        }
    }
    auto* pCube = new c_D3DCUBEMAP(szName);
    m_arrCubeMaps.push_back(pCube);
    return pCube;
}

c_D3DCUBEMAP* c_D3DINTERFACE::CreateCubeMap()
{
    CListLock lock(*this);
    c_D3DCUBEMAP* pCube = c_D3DCUBEMAP::CreateRenderTarget();
    m_arrCubeMaps.push_back(pCube);
    return pCube;
}

// Differs from ReleaseTexture in that the last release does not delete: the cube map gets its
// grace and waits for ReleaseUnusedTextures.
void c_D3DINTERFACE::ReleaseCubeMap(c_D3DCUBEMAP* pCube)
{
    CListLock lock(*this);
    if (!pCube || m_arrCubeMaps.empty())
        return;
    if (std::find(m_arrCubeMaps.begin(), m_arrCubeMaps.end(), pCube) == m_arrCubeMaps.end()) {
        REPORT_ERROR("CubeMap is not on list => Already released ?!");
        return;
    }
    if (pCube->m_nRefCount <= 0) {
        REPORT_ERROR("CubeMap released without a reference");
        return;
    }
    if (--pCube->m_nRefCount == 0)
        pCube->m_nGrace = TEXTURE_GRACE;
}

// Only leaves a mark for SaveScreenshot, so several requests before the next save give one
// picture.
void c_D3DINTERFACE::RequestScreenshot()
{
    m_bScreenshotRequested = 1;
}

void c_D3DINTERFACE::SaveScreenshot()
{
    if (!m_bScreenshotRequested)
        return;
    // Cleared before the attempt, so a failed save is not repeated on the next call.
    m_bScreenshotRequested = 0;
    const std::string strPath = SaveScreenshotTo(GetUserFolder().GetText());
    if (!strPath.empty())
        GetConsole().Print("Screenshot saved to %s\n", strPath.c_str());
}

// Returns the path written, or an empty string on failure. An empty folder makes the path relative
// to the working directory.
std::string c_D3DINTERFACE::SaveScreenshotTo(const char* szFolder)
{
    std::string strFolder = szFolder ? szFolder : "";
    std::replace(strFolder.begin(), strFolder.end(), '\\', '/');
    if (!strFolder.empty() && strFolder.back() != '/')
        strFolder += '/';
    std::string strPath;
    // Takes the first number not in use: with SCREEN_0000.BMP and SCREEN_0001.BMP present, the
    // picture becomes SCREEN_0002.BMP. If all 10000 names exist, the path stays at
    // SCREEN_9999.BMP.
    for (int n = 0; n < 10000; ++n) {
        char szName[32];
        std::snprintf(szName, sizeof(szName), "SCREEN_%04i.BMP", n);
        strPath = strFolder + szName;
        if (access(strPath.c_str(), F_OK) != 0)
            break;
    }
    // The back buffer holds the window's picture only (never the desktop around it).
    CGfxSurface* pTarget = nullptr;
    if (m_pDevice->GetBackBuffer(&pTarget) != GFX_OK) {
        REPORT_ERROR("Screenshot not taken: the render device has no back buffer");
        return std::string();
    }
    const bool bSaved = SaveSurfaceToFile(strPath.c_str(), IMAGE_FILE_BMP, *pTarget);
    if (!bSaved)
        REPORT_ERROR("Screenshot not saved to \"%s\"", strPath.c_str());
    pTarget->Release();
    return bSaved ? strPath : std::string();
}

namespace {
// The picture is not written here; the command only sets the request, and the console line with
// its path comes from SaveScreenshot.
void ScreenshotCommand()
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->RequestScreenshot();
    else
        GetConsole().Print("No render device: no screenshot.\n");
}

// Textures and cube maps held whose names contain the text (an empty text counts them all).
int CountTexturesCommand(const char* szText)
{
    const c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return 0;
    // Upper and lower case are treated alike, and a null text matches like an empty one.
    const auto matches = [szText](const CSStringA& strName) {
        return !szText || !*szText || strcasestr(strName.GetText(), szText);
    };
    int nCount = 0;
    for (const c_D3DTEXTURE* pTexture : pInterface->GetTextureList())
        nCount += matches(pTexture->m_strName) ? 1 : 0;
    for (const c_D3DCUBEMAP* pCube : pInterface->GetCubeMapList())
        nCount += matches(pCube->m_strName) ? 1 : 0;
    return nCount;
}

bool RegisterScreenshotConsoleEntries()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Engine.Screenshot", ScreenshotCommand, "saves the screen to a picture file"),
        ConsoleCommand("Engine.CountTextures", CountTexturesCommand,
                       "answers how many textures and cube maps held have the text in their names"),
    };
    return RegisterConsoleDecls(decls);
}

// Exists for its initialiser, which registers the commands during static initialisation, without a
// call from elsewhere.
[[maybe_unused]] const bool s_bScreenshotConsoleRegistered = RegisterScreenshotConsoleEntries();
} // namespace

// Both limits are inclusive: nLastRow 599 and nLastColumn 799 copy 800 x 600 texels, so
// pDestination needs room for 480000. Returns 1 when the pixels were copied, else 0.
int c_D3DINTERFACE::CaptureScreen(int nLastRow, int nLastColumn, uint32_t* pDestination)
{
    CListLock lock(*this);
    CGfxSurface* pSource = nullptr;
    if (!pDestination || m_pDevice->GetBackBuffer(&pSource) != GFX_OK)
        return 0;
    const SGfxSurfaceDesc desc = pSource->GetDesc();
    SGfxLockedRect locked;
    // The rectangle's right and bottom edges are exclusive, hence the added 1.
    const SGfxRect rect{0, 0, nLastColumn + 1, nLastRow + 1};
    int nResult = 0;
    // The copy moves 4 bytes per texel, so back buffers in other formats are refused.
    if ((desc.nFormat == GFXFMT_A8R8G8B8 || desc.nFormat == GFXFMT_X8R8G8B8) &&
        pSource->LockRect(locked, &rect, GFXLOCK_READONLY) == GFX_OK) {
        // The destination is packed without gaps, while the surface advances by its pitch.
        for (int y = 0; y <= nLastRow; ++y)
            std::memcpy(pDestination + size_t(y) * (nLastColumn + 1),
                        static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.nPitch,
                        size_t(nLastColumn + 1) * 4);
        pSource->UnlockRect();
        nResult = 1;
    }
    pSource->Release();
    return nResult;
}

// The extension chooses the format, without regard to case; anything but tga or bmp, or no
// extension, gives DDS. pPixels holds nWidth * nHeight texels in packed rows.
void c_D3DINTERFACE::SavePixelsToFile(const char* szName, int nWidth, int nHeight, const uint32_t* pPixels)
{
    const char* szDot = szName ? std::strrchr(szName, '.') : nullptr;
    EImageFileFormat eFormat = IMAGE_FILE_DDS;
    if (szDot && !strcasecmp(szDot + 1, "tga"))
        eFormat = IMAGE_FILE_TGA;
    else if (szDot && !strcasecmp(szDot + 1, "bmp"))
        eFormat = IMAGE_FILE_BMP;
    CGfxSurface* pSurface = nullptr;
    SGfxLockedRect locked;
    // pPixels is tested first, so no surface is created, and none needs releasing, when it is
    // null.
    if (!pPixels || m_pDevice->CreateOffscreenPlainSurface(uint32_t(nWidth), uint32_t(nHeight), GFXFMT_A8R8G8B8,
                                                          GFXPOOL_SCRATCH, &pSurface) != GFX_OK) {
        REPORT_ERROR(nullptr);
        return;
    }
    if (pSurface->LockRect(locked, nullptr, 0) != GFX_OK) {
        REPORT_ERROR(nullptr);
        pSurface->Release();
        return;
    }
    // Copied row by row because the surface's pitch may be wider than nWidth * 4 bytes.
    for (int y = 0; y < nHeight; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.nPitch, pPixels + size_t(y) * nWidth,
                    size_t(nWidth) * 4);
    pSurface->UnlockRect();
    SaveSurfaceToFile(szName, eFormat, *pSurface);
    pSurface->Release();
}
