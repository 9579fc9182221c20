/*
 * Builds engine textures from files, memory or bare sizes, and rebuilds them when the quality
 * settings change or the device is reset. File bytes pass through a scratch buffer into
 * CreateFromFileData, which decodes them and records sizes and format; a file that is missing or
 * does not decode gives way to the default texture. m_nFlags decides the path through loading,
 * loss, reset and reload, while m_bReady tells other threads that loading has ended. Old device
 * objects must be released before new ones are created, because the pointers are overwritten. The
 * sampling functions at the end decode files on their own and leave no engine texture behind.
 */
#include "3dengineex/D3DInterface/D3DTexture.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/TextureFile.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "enginecore/Misc/DebugLog.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/PathUtil.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Called before a texture object is released or written. The cache compares stage textures by
// pointer value, so a new texture at a released one's address could otherwise pass for the one
// already set.
void InvalidateCache()
{
    ResetD3DStateCache();
}

CGfxDevice* Device()
{
    return GetD3DDevice();
}

// The settings are expected to be initialised by the time a fallback is needed; if they are not,
// an error is reported.
CSStringA DefaultTexturePath()
{
    if (!AreEngineSettingsInitialized())
        REPORT_ERROR(nullptr);
    return GetTexturePathString("system/defaulttexture.dds");
}

} // namespace

// The block comes from one of the interface's two scratch buffers, so bSecond must be the same
// here and in FreeFileBuffer. nSize ends as the count Read returned, and is 0 when the file or the
// interface is missing.
void* ReadTextureFile(const char* szPath, int& nSize, bool bSecond)
{
    nSize = 0;
    c_MX_FILE* pFile = OpenResourceFile(szPath, false, true);
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pFile || !pInterface) {
        // The file may have opened although there is no interface, so it is released on this path
        // too.
        if (pFile)
            pFile->Release();
        return nullptr;
    }
    // A negative size is taken as 0 before it reaches the allocator.
    nSize = std::max(pFile->GetSize(), 0);
    void* pData = bSecond ? pInterface->AllocScratchBuffer2(nSize) : pInterface->AllocScratchBuffer(nSize);
    nSize = pFile->Read(pData, nSize);
    pFile->Release();
    return pData;
}

void FreeFileBuffer(void* pData, bool bSecond)
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        bSecond ? pInterface->FreeScratchBuffer2(pData) : pInterface->FreeScratchBuffer(pData);
}

// The texture is only described here; Load does the reading. bQuality counts only together with
// bFullMips. The unnamed format argument is not used: m_nFormat starts as GFXFMT_UNKNOWN and is
// filled in by the decode.
c_D3DTEXTURE::c_D3DTEXTURE(const char* szName, int bFullMips, int bDdsFormat, uint32_t, int bQuality, int bTerrain,
                           int nExtraSkip)
    : m_strName(GetTexturePathString(szName)), m_nExtraSkip(nExtraSkip)
{
    m_nFlags = (bTerrain ? TEXTURE_TERRAIN : 0) | (bFullMips ? TEXTURE_FULL_MIPS : 0) |
               (bDdsFormat ? TEXTURE_DDS_FORMAT : 0) | ((bQuality && bFullMips) ? TEXTURE_QUALITY_SKIP : 0);
    const char* szPath = m_strName.GetText();
    // The extension picks the kind, without regard to case: "intro.AVI" sets TEXTURE_FILM, and
    // Load then opens a film instead of decoding an image.
    if (PathEndsWithNoCase(szPath, ".avi") || PathEndsWithNoCase(szPath, ".mpg") || PathEndsWithNoCase(szPath, ".mpeg"))
        m_nFlags |= TEXTURE_FILM;
    else if (PathEndsWithNoCase(szPath, ".seq"))
        m_nFlags |= TEXTURE_SEQUENCE;
}

// Load must have run on a texture made by name, or WaitReady never returns. The wait comes before
// the releases because another thread may still be filling in the pointers.
c_D3DTEXTURE::~c_D3DTEXTURE()
{
    ForgetUserInterfaceQuadTexture(this);
    WaitReady();
    ReleaseVideo();
    ReleaseDeviceObjects();
}

// The pointers are cleared after the release, so a second call does nothing and new objects can be
// created into them. The surface goes before the texture it may belong to.
void c_D3DTEXTURE::ReleaseDeviceObjects()
{
    if (m_pSurface) {
        InvalidateCache();
        m_pSurface->Release();
        m_pSurface = nullptr;
    }
    if (m_pTexture) {
        InvalidateCache();
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
}

// Polls every 10 ms without a timeout. The thread that is to set m_bReady must not call this
// before it has done so.
void c_D3DTEXTURE::WaitReady() const
{
    while (!m_bReady.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// m_pTexture must be null or already released on entry. The size and format fields change only on
// success, so after a failure the caller can try other data with the same object.
GfxResult c_D3DTEXTURE::CreateFromFileData(const void* pData, int nSize, uint32_t nLevels)
{
    CGfxDevice* pDevice = Device();
    if (!pDevice)
        return GFXERR_INVALIDCALL;
    SInterfaceLock lock;
    SImageInfo info;
    // m_nFormat is the format asked for; on success the one reported in info replaces it. The two
    // skip counts are added and cut to five bits: 2 quality levels and 1 extra give 3.
    const GfxResult nResult = CreateTextureFromFileInMemory(*pDevice, pData, nSize, nLevels, 0, m_nFormat,
                                                            GFXPOOL_MANAGED, uint32_t(m_nSkipLevels + m_nExtraSkip) & 31,
                                                            &info, &m_pTexture);
    if (nResult == GFX_OK) {
        m_nSrcWidth = int(info.nWidth);
        m_nSrcHeight = int(info.nHeight);
        m_nFileMipLevels = int(info.nMipLevels);
        m_nFormat = info.nFormat;
        // Level 0 can be smaller than the source image once levels are skipped, so its size is
        // asked of the texture and kept apart from m_nSrcWidth and m_nSrcHeight.
        SGfxSurfaceDesc desc;
        m_pTexture->GetLevelDesc(0, desc);
        m_nWidth = int(desc.nWidth);
        m_nHeight = int(desc.nHeight);
    }
    return nResult;
}

// A missing file is logged in either mode, but one that does not decode is reported only with
// bReportFailure. If the default texture fails as well, the function still returns normally, so
// callers must be ready for a null m_pTexture.
void c_D3DTEXTURE::LoadFileOrDefault(uint32_t nLevels, bool bReportFailure)
{
    int nSize = 0;
    void* pData = ReadTextureFile(m_strName.GetText(), nSize, false);
    if (pData) {
        const GfxResult nResult = CreateFromFileData(pData, nSize, nLevels);
        // Freed before the fallback asks for the same scratch buffer again.
        FreeFileBuffer(pData, false);
        if (nResult == GFX_OK)
            return;
        if (bReportFailure)
            REPORT_ERROR("Failed to load texture [%s] with error [%s]!", m_strName.GetText(), GetD3DErrorName(nResult));
    } else {
        LogMissingTexture(m_strName.GetText());
    }
    const CSStringA strDefault = DefaultTexturePath();
    pData = ReadTextureFile(strDefault.GetText(), nSize, false);
    if (!pData) {
        REPORT_ERROR("Cannot open default texture [%s] !", strDefault.GetText());
        return;
    }
    // A format kept from an earlier load belongs to the named file, so it is not forced on the
    // default texture.
    m_nFormat = GFXFMT_UNKNOWN;
    const GfxResult nResult = CreateFromFileData(pData, nSize, nLevels);
    FreeFileBuffer(pData, false);
    if (nResult != GFX_OK)
        REPORT_ERROR("Failed to load default texture with error [%s]!", GetD3DErrorName(nResult));
}

// Meant for a texture that holds no device objects yet: the pointers are set to null without a
// release. Reload, which may find some, releases them itself.
void c_D3DTEXTURE::Load()
{
    m_nGrace = 0;
    m_pTexture = nullptr;
    m_pSurface = nullptr;
    m_nWidth = m_nHeight = m_nSrcWidth = m_nSrcHeight = m_nFileMipLevels = 0;
    const char* szName = m_strName.GetText();
    const int nLength = int(std::strlen(szName));
    // Looks for "_bump" in front of a four-character extension: "wall_bump.dds" has 13 characters,
    // so the comparison starts at offset 4. Terrain textures are not marked and follow the terrain
    // setting.
    if (!(m_nFlags & TEXTURE_TERRAIN) && nLength >= 9 && !strncasecmp(szName + nLength - 9, "_bump", 5))
        m_nFlags |= TEXTURE_BUMP;
    int nSkip = (m_nFlags & TEXTURE_TERRAIN) ? EngineSettings().m_nTerraQuality
                : (m_nFlags & TEXTURE_BUMP)  ? EngineSettings().m_nBumpQuality
                                             : EngineSettings().m_nBaseQuality;
    // The setting counts only for textures that asked for quality skipping; the others keep 0
    // whatever it says.
    m_nSkipLevels = (m_nFlags & TEXTURE_QUALITY_SKIP) ? nSkip : 0;
    if ((m_nFlags & TEXTURE_DDS_FORMAT) && PathEndsWithNoCase(szName, ".dds"))
        m_nFormat = GFXFMT_UNKNOWN;
    if (m_nFlags & TEXTURE_FILM)
        OpenFilm();
    else if (m_nFlags & TEXTURE_SEQUENCE)
        OpenSequence();
    else
        LoadFileOrDefault((m_nFlags & TEXTURE_FULL_MIPS) ? 0 : 1, false);
    // Must come last, because threads leaving WaitReady go on to read the fields set above. It is
    // set after a failed load too, so that they do not wait for ever.
    m_bReady.exchange(1);
}

// Makes a nameless texture with a single mip level. Without a name there is nothing to read again,
// so Reload passes it over and a later change of the quality setting does not reach it.
c_D3DTEXTURE* c_D3DTEXTURE::CreateFromMemory(const void* pData, int nSize)
{
    auto* pTexture = new c_D3DTEXTURE();
    // 0x49 is TEXTURE_CREATED, TEXTURE_DDS_FORMAT and TEXTURE_QUALITY_SKIP (0x40 + 0x8 + 0x1).
    // TEXTURE_CREATED keeps the texture out of the lookups by name.
    pTexture->m_nFlags = 0x49;
    pTexture->m_nSkipLevels = EngineSettings().m_nBaseQuality;
    if (pTexture->CreateFromFileData(pData, nSize, 1) != GFX_OK) {
        const CSStringA strDefault = DefaultTexturePath();
        int nFileSize = 0;
        void* pFile = ReadTextureFile(strDefault.GetText(), nFileSize, false);
        if (!pFile) {
            REPORT_ERROR("Cannot open default texture [%s] !", strDefault.GetText());
        } else {
            const GfxResult nResult = pTexture->CreateFromFileData(pFile, nFileSize, 1);
            FreeFileBuffer(pFile, false);
            if (nResult != GFX_OK)
                REPORT_ERROR("Failed to load default texture with error [%s]!", GetD3DErrorName(nResult));
        }
    }
    pTexture->m_bReady.exchange(1);
    return pTexture;
}

// Works from m_nSrcWidth, m_nSrcHeight, m_nFormat and the flags alone, which is why OnResetDevice
// can repeat it. The contents are not filled in.
void c_D3DTEXTURE::CreateEmpty()
{
    CGfxDevice* pDevice = Device();
    // Has to agree with TEXTURE_DEFAULT_POOL, which CreateTexture sets for the same two kinds and
    // which OnLostDevice goes by.
    const bool bDefaultPool = m_nFlags & (TEXTURE_RENDER_TARGET | TEXTURE_DYNAMIC);
    const uint32_t nUsage = ((m_nFlags & TEXTURE_RENDER_TARGET) ? GFXUSAGE_RENDERTARGET : 0) |
                            ((m_nFlags & TEXTURE_DYNAMIC) ? GFXUSAGE_DYNAMIC : 0);
    GfxResult nResult = GFXERR_INVALIDCALL;
    if (pDevice) {
        SInterfaceLock lock;
        nResult = pDevice->CreateTexture(uint32_t(m_nSrcWidth), uint32_t(m_nSrcHeight),
                                         (m_nFlags & TEXTURE_FULL_MIPS) ? 0 : 1, nUsage, m_nFormat,
                                         bDefaultPool ? GFXPOOL_DEFAULT : GFXPOOL_MANAGED, &m_pTexture);
    }
    if (nResult != GFX_OK) {
        REPORT_ERROR("Failed to create texture: [%i x %i x %s]", m_nSrcWidth, m_nSrcHeight, GetD3DFormatName(m_nFormat));
        return;
    }
    if (m_nFlags & TEXTURE_RENDER_TARGET)
        m_pSurface = m_pTexture->GetSurfaceLevel(0);
    SGfxSurfaceDesc desc;
    m_pTexture->GetLevelDesc(0, desc);
    m_nWidth = int(desc.nWidth);
    m_nHeight = int(desc.nHeight);
}

c_D3DTEXTURE* c_D3DTEXTURE::CreateTexture(int nWidth, int nHeight, uint32_t nFormat, int bRenderTarget, int bDynamic)
{
    auto* pTexture = new c_D3DTEXTURE();
    // 0xE0 is default pool, created and dynamic; 0x90 is default pool and render target. With
    // neither option only TEXTURE_CREATED is set, and the texture goes to the managed pool and is
    // left alone when the device is lost.
    pTexture->m_nFlags = TEXTURE_CREATED | (bDynamic ? 0xE0 : 0) | (bRenderTarget ? 0x90 : 0);
    pTexture->m_nSrcWidth = nWidth;
    pTexture->m_nSrcHeight = nHeight;
    pTexture->m_nFormat = nFormat;
    pTexture->m_bReady = 1;
    // A failure is reported inside, and the object is returned all the same, without a device
    // texture.
    pTexture->CreateEmpty();
    return pTexture;
}

c_D3DTEXTURE* c_D3DTEXTURE::CreateDepthStencil(int nWidth, int nHeight, uint32_t nFormat, int bSurfaceOnly)
{
    auto* pTexture = new c_D3DTEXTURE();
    // 0x1C0 is depth, default pool and created; the extra 0x1000 asks for a bare surface without a
    // texture.
    pTexture->m_nFlags = bSurfaceOnly ? 0x11C0 : 0x1C0;
    pTexture->m_nSrcWidth = nWidth;
    pTexture->m_nSrcHeight = nHeight;
    pTexture->m_nFormat = nFormat;
    // Set before OnResetDevice, which begins with WaitReady and would otherwise never come back.
    pTexture->m_bReady = 1;
    pTexture->OnResetDevice();
    return pTexture;
}

// Sizes, format and flags survive the release, and OnResetDevice rebuilds from them.
void c_D3DTEXTURE::OnLostDevice()
{
    WaitReady();
    if (m_nFlags & TEXTURE_DEFAULT_POOL)
        ReleaseDeviceObjects();
}

// Expects OnLostDevice to have released the old objects, since new ones are stored over the
// pointers.
void c_D3DTEXTURE::OnResetDevice()
{
    WaitReady();
    if (!(m_nFlags & TEXTURE_DEFAULT_POOL))
        return;
    if (m_pVideo) {
        // The next update copies the current frame again.
        if (m_nSrcWidth > 0)
            CreateVideoTexture(m_nSrcWidth, m_nSrcHeight);
        m_strFrameName = CSStringA();
        return;
    }
    if (!(m_nFlags & TEXTURE_DEPTH)) {
        CreateEmpty();
        return;
    }
    CGfxDevice* pDevice = Device();
    GfxResult nResult = GFXERR_INVALIDCALL;
    // A bare surface goes straight into m_pSurface and leaves m_pTexture null; the other kind is a
    // one-level texture whose level 0 becomes m_pSurface. Either way the final size can be read
    // from the surface.
    if (pDevice && (m_nFlags & TEXTURE_DEPTH_SURFACE)) {
        nResult = pDevice->CreateDepthStencilSurface(uint32_t(m_nSrcWidth), uint32_t(m_nSrcHeight), m_nFormat, &m_pSurface);
    } else if (pDevice) {
        SInterfaceLock lock;
        nResult = pDevice->CreateTexture(uint32_t(m_nSrcWidth), uint32_t(m_nSrcHeight), 1, GFXUSAGE_DEPTHSTENCIL,
                                         m_nFormat, GFXPOOL_DEFAULT, &m_pTexture);
        if (nResult == GFX_OK)
            m_pSurface = m_pTexture->GetSurfaceLevel(0);
    }
    if (nResult != GFX_OK) {
        REPORT_ERROR("Failed to create DepthStencil surface/texture [%i x %i x %s]", m_nSrcWidth, m_nSrcHeight,
                     GetD3DFormatName(m_nFormat));
        return;
    }
    m_nWidth = int(m_pSurface->GetDesc().nWidth);
    m_nHeight = int(m_pSurface->GetDesc().nHeight);
}

// Concerns textures read from a named image file. Films, sequences, default-pool textures and
// nameless ones are left as they are.
void c_D3DTEXTURE::Reload()
{
    WaitReady();
    if ((m_nFlags & (TEXTURE_DEFAULT_POOL | TEXTURE_FILM | TEXTURE_SEQUENCE)) || m_strName.IsEmpty())
        return;
    const int nSkip = (m_nFlags & TEXTURE_TERRAIN) ? EngineSettings().m_nTerraQuality
                      : (m_nFlags & TEXTURE_BUMP)  ? EngineSettings().m_nBumpQuality
                                                   : EngineSettings().m_nBaseQuality;
    InvalidateCache();
    m_nSkipLevels = (m_nFlags & TEXTURE_QUALITY_SKIP) ? nSkip : 0;
    // Any other file is decoded again into the format kept from the last load.
    if ((m_nFlags & TEXTURE_DDS_FORMAT) && PathEndsWithNoCase(m_strName.GetText(), ".dds"))
        m_nFormat = GFXFMT_UNKNOWN;
    // Must precede the load, which overwrites m_pTexture.
    ReleaseDeviceObjects();
    m_nWidth = m_nHeight = m_nSrcWidth = m_nSrcHeight = m_nFileMipLevels = 0;
    LoadFileOrDefault((m_nFlags & TEXTURE_FULL_MIPS) ? 0 : 1, true);
}

// Names are compared byte by byte, so szName must already have gone through GetTexturePathString,
// as m_strName has. Films and sequences match nothing and are therefore not shared.
int c_D3DTEXTURE::IsSame(const char* szName, uint32_t nFormat, int bQuality, int bTerrain, int nExtraSkip) const
{
    if (m_nFlags & (TEXTURE_FILM | TEXTURE_SEQUENCE))
        return 0;
    // These options decide how many levels are dropped, so the same file loaded with other options
    // counts as another texture.
    if (m_nExtraSkip != nExtraSkip || ((m_nFlags & TEXTURE_TERRAIN) != 0) != (bTerrain != 0) ||
        ((m_nFlags & TEXTURE_QUALITY_SKIP) != 0) != (bQuality != 0))
        return 0;
    const char* szMine = m_strName.GetText();
    if (std::strcmp(szName ? szName : "", szMine ? szMine : "") != 0)
        return 0;
    // A matching name is enough; the format decides only when the name is empty.
    return (szName && *szName) || nFormat == m_nFormat ? 1 : 0;
}

// Compressed formats have no size per texel and count as 0. They and the three formats ruled out
// by name are reported and answered with 4.
int c_D3DTEXTURE::GetTexelSize() const
{
    const uint32_t nBytes = GfxIsCompressed(m_nFormat) ? 0 : GfxRowBytes(m_nFormat, 1);
    if (nBytes == 0 || m_nFormat == GFXFMT_A2R10G10B10 || m_nFormat == GFXFMT_INDEX16 || m_nFormat == GFXFMT_INDEX32) {
        REPORT_ERROR("Unknown texel size !");
        return 4;
    }
    return int(nBytes);
}

// pRect gives the position in the source and in the texture alike; nothing is moved or scaled.
void c_D3DTEXTURE::CopyPixels(const void* pSource, const SGfxRect* pRect)
{
    if (!m_pTexture || !pSource || (m_nFormat != GFXFMT_A8R8G8B8 && m_nFormat != GFXFMT_X8R8G8B8 &&
                                    m_nFormat != GFXFMT_A1R5G5B5 && m_nFormat != GFXFMT_A8))
        return;
    InvalidateCache();
    const int nTexel = GetTexelSize();
    // The rectangle is clipped to the texture and to the source image.
    SGfxRect rect{0, 0, std::min(m_nSrcWidth, m_nWidth), std::min(m_nSrcHeight, m_nHeight)};
    // With source and texture both 64 wide, a rectangle from -8 to 100 becomes 0 to 64.
    if (pRect) {
        rect.nLeft = std::max(pRect->nLeft, 0);
        rect.nTop = std::max(pRect->nTop, 0);
        rect.nRight = std::min(pRect->nRight, rect.nRight);
        rect.nBottom = std::min(pRect->nBottom, rect.nBottom);
    }
    if (rect.nLeft >= rect.nRight || rect.nTop >= rect.nBottom)
        return;
    SGfxLockedRect locked;
    // Discarding gives up the old contents, so it is asked for only when no rectangle was given.
    const uint32_t nFlags = (!pRect && (m_nFlags & TEXTURE_DYNAMIC)) ? GFXLOCK_DISCARD : 0;
    if (m_pTexture->LockRect(0, locked, &rect, nFlags) != GFX_OK)
        return;
    const auto* pFrom = static_cast<const uint8_t*>(pSource);
    // The locked pointer already stands at the rectangle's corner, while the source offset counts
    // from the start of the image. With 100 source texels per row, 4 bytes each, and the corner at
    // column 10, row 2, reading starts at byte (2 * 100 + 10) * 4 = 840.
    for (int y = rect.nTop; y < rect.nBottom; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y - rect.nTop) * locked.nPitch,
                    pFrom + (size_t(y) * m_nSrcWidth + rect.nLeft) * nTexel, size_t(rect.nRight - rect.nLeft) * nTexel);
    m_pTexture->UnlockRect(0);
}

void c_D3DTEXTURE::Clear()
{
    if (!m_pTexture)
        return;
    InvalidateCache();
    SGfxLockedRect locked;
    if (m_pTexture->LockRect(0, locked, nullptr, (m_nFlags & TEXTURE_DYNAMIC) ? GFXLOCK_DISCARD : 0) != GFX_OK)
        return;
    const size_t nRow = size_t(m_nWidth) * GetTexelSize();
    // Cleared row by row because the pitch may be larger than the row's own bytes.
    for (int y = 0; y < m_nHeight; ++y)
        std::memset(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.nPitch, 0, nRow);
    m_pTexture->UnlockRect(0);
}

const char* GetD3DFormatName(uint32_t nFormat)
{
    static const struct {
        uint32_t nFormat;
        const char* szName;
    } s_arrNames[] = {
        {GFXFMT_UNKNOWN, "D3DFMT_UNKNOWN"}, {GFXFMT_R8G8B8, "D3DFMT_R8G8B8"}, {GFXFMT_A8R8G8B8, "D3DFMT_A8R8G8B8"},
        {GFXFMT_X8R8G8B8, "D3DFMT_X8R8G8B8"}, {GFXFMT_R5G6B5, "D3DFMT_R5G6B5"}, {GFXFMT_A4R4G4B4, "D3DFMT_A4R4G4B4"},
        {GFXFMT_G16R16, "D3DFMT_G16R16"}, {GFXFMT_L8, "D3DFMT_L8"}, {GFXFMT_V8U8, "D3DFMT_V8U8"},
        {GFXFMT_D24S8, "D3DFMT_D24S8"}, {GFXFMT_D24X8, "D3DFMT_D24X8"}, {GFXFMT_D16, "D3DFMT_D16"},
        {GFXFMT_INDEX16, "D3DFMT_INDEX16"}, {GFXFMT_INDEX32, "D3DFMT_INDEX32"}, {GFXFMT_R16F, "D3DFMT_R16F"},
        {GFXFMT_A16B16G16R16F, "D3DFMT_A16B16G16R16F"}, {GFXFMT_R32F, "D3DFMT_R32F"}, {GFXFMT_DXT1, "D3DFMT_DXT1"},
        {GFXFMT_DXT2, "D3DFMT_DXT2"}, {GFXFMT_DXT3, "D3DFMT_DXT3"}, {GFXFMT_DXT4, "D3DFMT_DXT4"},
        {GFXFMT_DXT5, "D3DFMT_DXT5"},
    };
    for (const auto& entry : s_arrNames)
        if (entry.nFormat == nFormat)
            return entry.szName;
    // The next unlisted format overwrites this text, so it must be used at once. With 8 hex digits
    // it takes 19 bytes including the terminator.
    static char s_szUnknown[32];
    std::snprintf(s_szUnknown, sizeof(s_szUnknown), "Format: [%X]", nFormat);
    return s_szUnknown;
}

// A result without a case of its own, GFX_OK included, reads as D3DXERR_UNKNOWN.
const char* GetD3DErrorName(GfxResult nResult)
{
    switch (nResult) {
    case GFX_E_OUTOFMEMORY: return "E_OUTOFMEMORY";
    case GFXERR_OUTOFVIDEOMEMORY: return "D3DERR_OUTOFVIDEOMEMORY";
    case GFXERR_NOTAVAILABLE: return "D3DERR_NOTAVAILABLE";
    case GFXERR_INVALIDCALL: return "D3DERR_INVALIDCALL";
    case GFXERR_INVALIDDATA: return "D3DXERR_INVALIDDATA";
    default: return "D3DXERR_UNKNOWN";
    }
}

namespace {

// A texture file's top level as a system-memory A8R8G8B8 texture with nSkip DDS levels dropped; null
// when the file is missing or does not decode (reported with bReport).
CGfxTexture* LoadSampleTexture(const char* szName, uint32_t nSkip, bool bReport)
{
    // Reads into the second scratch buffer, apart from the first one used by LoadFileOrDefault.
    // The caller owns the returned texture and must release it.
    const CSStringA strPath = GetTexturePathString(szName);
    int nSize = 0;
    void* pData = ReadTextureFile(strPath.GetText(), nSize, true);
    if (!pData) {
        LogMissingTexture(strPath.GetText());
        return nullptr;
    }
    CGfxDevice* pDevice = Device();
    CGfxTexture* pTexture = nullptr;
    GfxResult nResult = GFXERR_INVALIDCALL;
    if (pDevice) {
        SInterfaceLock lock;
        // The fixed 4-byte format lets the callers address texels as x * 4 whatever the file
        // holds.
        nResult = CreateTextureFromFileInMemory(*pDevice, pData, nSize, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_SYSTEMMEM, nSkip,
                                                nullptr, &pTexture);
    }
    FreeFileBuffer(pData, true);
    if (nResult != GFX_OK && bReport)
        REPORT_ERROR("Failed to load texture [%s] with error [%s]!", strPath.GetText(), GetD3DErrorName(nResult));
    return nResult == GFX_OK ? pTexture : nullptr;
}

} // namespace

// Clamped to 0..16 where it is used. Each level halves both sides, so 2 turns 256 x 256 into 64 x
// 64.
int s_nSampleTextureSkip;

// Averages a reduced image: with 4 levels dropped, a 1024 x 1024 DDS is summed as 64 x 64. Pure
// black gives 0 as well, so the result does not tell it from a failure.
uint32_t GetTextureAverageColor(const char* szName)
{
    CGfxTexture* pTexture = LoadSampleTexture(szName, 4, true);
    if (!pTexture)
        return 0;
    SGfxLockedRect locked;
    uint32_t nColor = 0;
    if (pTexture->LockRect(0, locked, nullptr, 0) == GFX_OK) {
        const SGfxSurfaceDesc desc = pTexture->Level(0)->GetDesc();
        // 64-bit sums: a large texture overflows 32 bits.
        uint64_t arrSums[3] = {};
        for (uint32_t y = 0; y < desc.nHeight; ++y) {
            const uint8_t* pRow = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.nPitch;
            for (uint32_t x = 0; x < desc.nWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    arrSums[c] += pRow[x * 4 + c];
        }
        pTexture->UnlockRect(0);
        const uint64_t n = uint64_t(desc.nWidth) * desc.nHeight;
        // The bytes of a texel lie in memory as blue, green, red, alpha, so sum 2 is red and goes
        // to bits 16 to 23. Alpha is not summed. The division rounds down: reds of 255 and 0
        // average to 127.
        nColor = uint32_t(arrSums[2] / n) << 16 | uint32_t(arrSums[1] / n) << 8 | uint32_t(arrSums[0] / n);
    }
    pTexture->Release();
    return nColor;
}

// pOutput must have room for 4096 texels, stored row by row. A missing file is logged, but one
// that does not decode is passed over without a report.
void SampleTexture64(const char* szName, uint32_t* pOutput)
{
    CGfxTexture* pTexture = LoadSampleTexture(szName, uint32_t(std::clamp(s_nSampleTextureSkip, 0, 16)), false);
    if (!pTexture)
        return;
    SGfxLockedRect locked;
    if (pTexture->LockRect(0, locked, nullptr, 0) == GFX_OK) {
        const SGfxSurfaceDesc desc = pTexture->Level(0)->GetDesc();
        // The remainder repeats a small image: with 16 columns, x = 20 reads column 4.
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 64; ++x)
                std::memcpy(pOutput + y * 64 + x,
                            static_cast<const uint8_t*>(locked.pBits) + size_t(y % desc.nHeight) * locked.nPitch +
                                (x % desc.nWidth) * 4,
                            4);
        pTexture->UnlockRect(0);
    }
    pTexture->Release();
}
