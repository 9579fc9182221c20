/*
 * Sizes texel and vertex data and implements the reference-counted resources that hold it in
 * memory. A device is reached only through the host pointer: it is told before a surface lock,
 * after an unlock and before a deletion. Locks hand out pointers into the memory copy, and the
 * stale, filled and changed-range marks they leave tell a backend what to send. All live resources
 * are linked in one list under one mutex, which lets a dying device detach its resources and a
 * later one adopt them. Textures own their level surfaces, whose outside references count on the
 * texture.
 */
#include "platform/gfx/GfxResources.h"

#include "platform/gfx/GfxTexCoordSets.h"
#include "platform/x86/GuestArena.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

// Compressed formats count whole 4x4 blocks, at least one: a DXT1 row 10 texels wide takes (10 +
// 3) / 4 = 3 blocks of 8 bytes, 24 in all. An unlisted format gives 0, which callers must handle.
uint32_t GfxRowBytes(uint32_t nFormat, uint32_t nWidth)
{
    switch (nFormat) {
    case GFXFMT_DXT1:
        return std::max(1u, (nWidth + 3) / 4) * 8;
    case GFXFMT_DXT2:
    case GFXFMT_DXT3:
    case GFXFMT_DXT4:
    case GFXFMT_DXT5:
        return std::max(1u, (nWidth + 3) / 4) * 16;
    case GFXFMT_A8:
    case GFXFMT_L8:
        return nWidth;
    case GFXFMT_R5G6B5:
    case GFXFMT_A1R5G5B5:
    case GFXFMT_A4R4G4B4:
    case GFXFMT_V8U8:
    case GFXFMT_D16:
    case GFXFMT_R16F:
    case GFXFMT_INDEX16:
        return nWidth * 2;
    case GFXFMT_R8G8B8:
        return nWidth * 3;
    case GFXFMT_A8R8G8B8:
    case GFXFMT_X8R8G8B8:
    case GFXFMT_G16R16:
    case GFXFMT_A2R10G10B10:
    case GFXFMT_D24S8:
    case GFXFMT_D24X8:
    case GFXFMT_G16R16F:
    case GFXFMT_R32F:
    case GFXFMT_INDEX32:
        return nWidth * 4;
    case GFXFMT_A16B16G16R16F:
        return nWidth * 8;
    default:
        return 0;
    }
}

bool GfxIsCompressed(uint32_t nFormat)
{
    return nFormat == GFXFMT_DXT1 || nFormat == GFXFMT_DXT2 || nFormat == GFXFMT_DXT3 || nFormat == GFXFMT_DXT4 ||
           nFormat == GFXFMT_DXT5;
}

// Counts rows of blocks for compressed formats, so that row bytes times row count is the size of
// the image: height 10 gives 3 rows.
uint32_t GfxRowCount(uint32_t nFormat, uint32_t nHeight)
{
    return GfxIsCompressed(nFormat) ? std::max(1u, (nHeight + 3) / 4) : nHeight;
}

// Halves both sides, rounding down and holding at 1, until both are 1: 5x3, 2x1, 1x1 makes 3
// levels.
uint32_t GfxMipChainLength(uint32_t nWidth, uint32_t nHeight)
{
    uint32_t nLevels = 1;
    while (nWidth > 1 || nHeight > 1) {
        nWidth = std::max(1u, nWidth / 2);
        nHeight = std::max(1u, nHeight / 2);
        ++nLevels;
    }
    return nLevels;
}

bool GfxFvfIsPretransformed(uint32_t nFvf)
{
    return (nFvf & GFXFVF_POSITION_MASK) == GFXFVF_XYZRHW;
}

uint32_t GfxFvfPositionSize(uint32_t nFvf)
{
    const uint32_t nPosition = nFvf & GFXFVF_POSITION_MASK;
    if (nPosition == 0)
        return 0;
    // XYZRHW has to be handled before the beta formula, which would give it no betas and 12 bytes
    // instead of 16.
    if (nPosition == GFXFVF_XYZRHW)
        return 16;
    // XYZ has no betas; XYZB1..XYZB5 carry (field - 4) / 2 four-byte betas.
    return 12 + (nPosition == GFXFVF_XYZ ? 0 : (nPosition - 4) / 2 * 4);
}

// Adds up the parts the flags name: a plain XYZ position, a normal and one set of two floats make
// 12 + 12 + 8 = 32 bytes.
uint32_t GfxFvfStride(uint32_t nFvf)
{
    uint32_t nStride = GfxFvfPositionSize(nFvf);
    if (nFvf & GFXFVF_NORMAL)
        nStride += 12;
    if (nFvf & GFXFVF_DIFFUSE)
        nStride += 4;
    if (nFvf & GFXFVF_SPECULAR)
        nStride += 4;
    const uint32_t nSets = (nFvf & GFXFVF_TEXCOUNT_MASK) >> GFXFVF_TEXCOUNT_SHIFT;
    for (uint32_t nSet = 0; nSet < nSets; ++nSet)
        nStride += GfxFvfTexCoordFloats(nFvf, nSet) * 4;
    return nStride;
}

// Each set has a two-bit code from bit 16 upwards, and codes 0, 1, 2, 3 mean 2, 3, 4, 1 floats.
// Set 1 is read from bits 18 and 19. Sets from 8 on would shift by 32 or more, which is undefined,
// so they get 2.
uint32_t GfxFvfTexCoordFloats(uint32_t nFvf, uint32_t nSet)
{
    static const uint32_t s_arrFloats[4] = {2, 3, 4, 1};
    return nSet < 8 ? s_arrFloats[(nFvf >> (16 + 2 * nSet)) & 3] : 2;
}

// ---- resource ----

namespace {

// Constant-initialised and trivially destroyed, so resources that end during exit still find them.
std::mutex s_liveLock;
CGfxResource* s_pFirstLive = nullptr;

} // namespace

// Links the resource at the head of the list. Its count starts at 1, so the creator holds the
// first reference.
CGfxResource::CGfxResource(IGfxResourceHost* pHost) : m_pHost(pHost)
{
    const std::lock_guard<std::mutex> lock(s_liveLock);
    m_pNextLive = s_pFirstLive;
    if (s_pFirstLive)
        s_pFirstLive->m_pPrevLive = this;
    s_pFirstLive = this;
}

CGfxResource::~CGfxResource()
{
    const std::lock_guard<std::mutex> lock(s_liveLock);
    (m_pPrevLive ? m_pPrevLive->m_pNextLive : s_pFirstLive) = m_pNextLive;
    if (m_pNextLive)
        m_pNextLive->m_pPrevLive = m_pPrevLive;
}

// Only drops the name and makes no backend call, so it works when the device's context is already
// going. Subclasses with more backend state extend it.
void CGfxResource::ForgetBackend()
{
    m_nBackendName = 0;
    m_bBackendStale = true;
}

size_t DetachGfxResources(IGfxResourceHost& host)
{
    // The lock is held while ForgetBackend runs, so an override must not create or delete a
    // resource: the mutex is not recursive and both take it.
    const std::lock_guard<std::mutex> lock(s_liveLock);
    size_t nDetached = 0;
    for (CGfxResource* p = s_pFirstLive; p; p = p->m_pNextLive) {
        if (p->m_pHost != &host)
            continue;
        p->m_pHost = nullptr;
        // This mark, not the null host, is what adoption looks for, so a resource made without a
        // host is never taken over.
        p->m_bAwaitsDevice = true;
        p->ForgetBackend();
        ++nDetached;
    }
    return nDetached;
}

// Sends nothing to the new device: the zero name and stale mark left by the detach are what cause
// the resource to be made again.
size_t AdoptGfxResources(IGfxResourceHost& host)
{
    const std::lock_guard<std::mutex> lock(s_liveLock);
    size_t nAdopted = 0;
    for (CGfxResource* p = s_pFirstLive; p; p = p->m_pNextLive) {
        if (!p->m_bAwaitsDevice)
            continue;
        p->m_pHost = &host;
        p->m_bAwaitsDevice = false;
        ++nAdopted;
    }
    return nAdopted;
}

void CGfxResource::AddRef()
{
    m_nRefs.fetch_add(1);
}

int CGfxResource::Release()
{
    // The count is taken from the atomic result and kept in a local, because the object may be
    // gone by the return and two threads must not both see zero.
    const int nLeft = m_nRefs.fetch_sub(1) - 1;
    if (nLeft == 0) {
        // The host is told while the object is still whole, so it can read the backend name. A
        // detached resource has no host to tell.
        if (m_pHost)
            m_pHost->OnResourceDestroyed(*this);
        delete this;
    }
    return nLeft;
}

// ---- cleared bytes ----

CGfxClearedBytes::CGfxClearedBytes(size_t nSize, EArenaGroup eGroup)
    : m_pBytes(static_cast<uint8_t*>(GuestArenaZeroAlloc(std::max<size_t>(nSize, 1)))), m_nSize(nSize),
      m_eGroup(eGroup)
{
    // Throwing before the use is counted keeps the totals balanced, since the destructor does not
    // run for a failed constructor.
    if (!m_pBytes)
        throw std::bad_alloc();
    ArenaUseAdd(m_eGroup, m_nSize);
}

CGfxClearedBytes::~CGfxClearedBytes()
{
    GuestArenaFree(m_pBytes);
    ArenaUseRemove(m_eGroup, m_nSize);
}

// ---- surface ----

namespace {

// A format without a known row size is given four bytes a texel, so the pitch is not zero for a
// surface with width.
uint32_t SurfacePitch(const SGfxSurfaceDesc& desc)
{
    const uint32_t nPitch = GfxRowBytes(desc.nFormat, desc.nWidth);
    return nPitch ? nPitch : desc.nWidth * 4;
}

} // namespace

// The pitch must stay declared before the bits, whose size is computed from it. A 64x64 DXT1
// surface has a pitch of 128 and 16 block rows, 2048 bytes.
CGfxSurface::CGfxSurface(IGfxResourceHost* pHost, const SGfxSurfaceDesc& desc, CGfxResource* pContainer)
    : CGfxResource(pHost), m_desc(desc), m_pContainer(pContainer), m_nPitch(SurfacePitch(desc)),
      m_bits(size_t(m_nPitch) * GfxRowCount(desc.nFormat, desc.nHeight),
             desc.nUsage & (GFXUSAGE_RENDERTARGET | GFXUSAGE_DEPTHSTENCIL) ? EArenaGroup::TargetCopies
                                                                        : EArenaGroup::TextureCopies)
{
}

// Holding any level therefore keeps the whole texture alive, while the level's own count stays at
// the 1 its texture owns.
void CGfxSurface::AddRef()
{
    if (m_pContainer)
        m_pContainer->AddRef();
    else
        CGfxResource::AddRef();
}

// For a level this returns the texture's remaining references, and the last one deletes the
// texture together with this surface.
int CGfxSurface::Release()
{
    return m_pContainer ? m_pContainer->Release() : CGfxResource::Release();
}

GfxResult CGfxSurface::LockRect(SGfxLockedRect& locked, const SGfxRect* pRect, uint32_t nFlags)
{
    if (m_bLocked)
        return GFXERR_INVALIDCALL;
    uint32_t nX = 0, nY = 0;
    if (pRect) {
        // Right and bottom are exclusive, and an empty or inverted rectangle is refused.
        if (pRect->nLeft < 0 || pRect->nTop < 0 || pRect->nRight > int32_t(m_desc.nWidth) ||
            pRect->nBottom > int32_t(m_desc.nHeight) || pRect->nLeft >= pRect->nRight || pRect->nTop >= pRect->nBottom)
            return GFXERR_INVALIDCALL;
        nX = uint32_t(pRect->nLeft);
        nY = uint32_t(pRect->nTop);
    }
    // Comes after the checks, so a refused lock costs no read-back, and before the pointer is
    // handed out, so the caller sees current bytes.
    if (m_pHost)
        m_pHost->OnSurfaceLock(*this, nFlags);
    const bool bCompressed = GfxIsCompressed(m_desc.nFormat);
    // Compressed positions round down to their block: in DXT1, x 8 and y 4 give block row 1 and 2
    // * 8 = 16 bytes into it.
    const uint32_t nRow = bCompressed ? nY / 4 : nY;
    const uint32_t nColumnBytes = bCompressed ? (nX / 4) * GfxRowBytes(m_desc.nFormat, 4)
                                              : GfxRowBytes(m_desc.nFormat, nX);
    locked.nPitch = int32_t(m_nPitch);
    locked.pBits = m_bits.Data() + size_t(nRow) * m_nPitch + nColumnBytes;
    m_bLocked = true;
    m_bLockWrites = !(nFlags & GFXLOCK_READONLY);
    return GFX_OK;
}

GfxResult CGfxSurface::UnlockRect()
{
    if (!m_bLocked)
        return GFXERR_INVALIDCALL;
    // Both flags are settled before the host is told, so it sees an unlocked surface and knows
    // whether memory holds contents. A read-only lock does not mark it filled.
    m_bLocked = false;
    m_bMemoryFilled = m_bMemoryFilled || m_bLockWrites;
    if (m_pHost)
        m_pHost->OnSurfaceUnlock(*this);
    return GFX_OK;
}

// ---- textures ----

CGfxTexture::CGfxTexture(IGfxResourceHost* pHost, uint32_t nWidth, uint32_t nHeight, uint32_t nLevels,
                         uint32_t nUsage, uint32_t nFormat, uint32_t nPool)
    : CGfxResource(pHost), m_nFormat(nFormat), m_nUsage(nUsage), m_nPool(nPool)
{
    // A request for too many levels is cut to the full chain: 64x16 has 7.
    const uint32_t nChain = GfxMipChainLength(nWidth, nHeight);
    if (nLevels == 0 || nLevels > nChain)
        nLevels = nChain;
    for (uint32_t i = 0; i < nLevels; ++i) {
        m_arrLevels.push_back(new CGfxSurface(pHost, {nFormat, nUsage, nPool, nWidth, nHeight}, this));
        nWidth = std::max(1u, nWidth / 2);
        nHeight = std::max(1u, nHeight / 2);
    }
}

CGfxTexture::~CGfxTexture()
{
    // The qualified call skips the surface's override, which would pass the release back to this
    // dying texture and leave the level undeleted.
    for (CGfxSurface* pLevel : m_arrLevels)
        pLevel->CGfxResource::Release();
}

GfxResult CGfxTexture::GetLevelDesc(uint32_t nLevel, SGfxSurfaceDesc& desc) const
{
    if (nLevel >= m_arrLevels.size())
        return GFXERR_INVALIDCALL;
    desc = m_arrLevels[nLevel]->GetDesc();
    return GFX_OK;
}

CGfxSurface* CGfxTexture::GetSurfaceLevel(uint32_t nLevel)
{
    CGfxSurface* pLevel = Level(nLevel);
    // This raises the texture's count, so the caller gives it back through the surface's Release.
    if (pLevel)
        pLevel->AddRef();
    return pLevel;
}

GfxResult CGfxTexture::LockRect(uint32_t nLevel, SGfxLockedRect& locked, const SGfxRect* pRect, uint32_t nFlags)
{
    CGfxSurface* pLevel = Level(nLevel);
    return pLevel ? pLevel->LockRect(locked, pRect, nFlags) : GFXERR_INVALIDCALL;
}

GfxResult CGfxTexture::UnlockRect(uint32_t nLevel)
{
    CGfxSurface* pLevel = Level(nLevel);
    return pLevel ? pLevel->UnlockRect() : GFXERR_INVALIDCALL;
}

CGfxCubeTexture::CGfxCubeTexture(IGfxResourceHost* pHost, uint32_t nEdge, uint32_t nLevels, uint32_t nUsage,
                                 uint32_t nFormat, uint32_t nPool)
    : CGfxResource(pHost), m_nFormat(nFormat)
{
    const uint32_t nChain = GfxMipChainLength(nEdge, nEdge);
    m_nLevels = (nLevels == 0 || nLevels > nChain) ? nChain : nLevels;
    // Stores all levels of one face before the next face, the order that Face indexes by.
    for (uint32_t nFace = 0; nFace < 6; ++nFace) {
        uint32_t nSize = nEdge;
        for (uint32_t i = 0; i < m_nLevels; ++i) {
            m_arrFaces.push_back(new CGfxSurface(pHost, {nFormat, nUsage, nPool, nSize, nSize}, this));
            nSize = std::max(1u, nSize / 2);
        }
    }
}

CGfxCubeTexture::~CGfxCubeTexture()
{
    for (CGfxSurface* pFace : m_arrFaces)
        pFace->CGfxResource::Release();
}

GfxResult CGfxCubeTexture::GetLevelDesc(uint32_t nLevel, SGfxSurfaceDesc& desc) const
{
    if (nLevel >= m_nLevels)
        return GFXERR_INVALIDCALL;
    // The first m_nLevels entries belong to face 0, and all faces share the same sizes, so its
    // level answers for the six.
    desc = m_arrFaces[nLevel]->GetDesc();
    return GFX_OK;
}

CGfxSurface* CGfxCubeTexture::Face(uint32_t nFace, uint32_t nLevel) const
{
    // With 4 levels, face 2 level 1 is entry 2 * 4 + 1 = 9.
    return (nFace < 6 && nLevel < m_nLevels) ? m_arrFaces[nFace * m_nLevels + nLevel] : nullptr;
}

// The row pitch must stay declared before the bits, which are sized from it: 16x16x16 at four
// bytes a texel is 64 * 16 * 16 = 16384 bytes.
CGfxVolumeTexture::CGfxVolumeTexture(IGfxResourceHost* pHost, uint32_t nWidth, uint32_t nHeight, uint32_t nDepth,
                                     uint32_t nFormat, uint32_t nPool)
    : CGfxResource(pHost), m_nWidth(nWidth), m_nHeight(nHeight), m_nDepth(nDepth), m_nFormat(nFormat), m_nPool(nPool),
      m_nRowPitch(GfxRowBytes(nFormat, nWidth)),
      m_bits(size_t(m_nRowPitch) * GfxRowCount(nFormat, nHeight) * nDepth, EArenaGroup::TextureCopies)
{
}

GfxResult CGfxVolumeTexture::LockBox(SGfxLockedBox& locked)
{
    if (m_bLocked)
        return GFXERR_INVALIDCALL;
    m_bLocked = true;
    locked.nRowPitch = int32_t(m_nRowPitch);
    locked.nSlicePitch = int32_t(m_nRowPitch * GfxRowCount(m_nFormat, m_nHeight));
    locked.pBits = m_bits.Data();
    return GFX_OK;
}

GfxResult CGfxVolumeTexture::UnlockBox()
{
    if (!m_bLocked)
        return GFXERR_INVALIDCALL;
    m_bLocked = false;
    // The lock takes no flags, so every unlock counts as a write.
    m_bBackendStale = true;
    return GFX_OK;
}

// ---- buffers, declarations, shaders ----

CGfxBuffer::CGfxBuffer(IGfxResourceHost* pHost, uint32_t nSize, uint32_t nUsage, uint32_t nFormat)
    : CGfxResource(pHost), m_data(nSize, EArenaGroup::BufferCopies), m_nUsage(nUsage), m_nFormat(nFormat)
{
}

GfxResult CGfxBuffer::Lock(uint32_t nOffset, uint32_t nSize, void** ppData, uint32_t nFlags)
{
    // Subtracting after the offset check avoids the overflow that nOffset + nSize could have.
    if (!ppData || nOffset > m_data.Size() || nSize > m_data.Size() - nOffset)
        return GFXERR_INVALIDCALL;
    *ppData = m_data.Data() + nOffset;
    if (nFlags & GFXLOCK_READONLY)
        return GFX_OK;
    // A size of 0 locks the rest of the buffer.
    const uint32_t nEnd = nSize ? nOffset + nSize : GetSize();
    // Equal ends mean no change yet. Otherwise the range grows to cover both, gap included: 0..16
    // and 64..80 become 0..80.
    if (m_nChangedBegin == m_nChangedEnd) {
        m_nChangedBegin = nOffset;
        m_nChangedEnd = nEnd;
    } else {
        m_nChangedBegin = std::min(m_nChangedBegin, nOffset);
        m_nChangedEnd = std::max(m_nChangedEnd, nEnd);
    }
    m_bDiscarded = m_bDiscarded || (nFlags & GFXLOCK_DISCARD) != 0;
    return GFX_OK;
}

GfxResult CGfxBuffer::Unlock()
{
    m_bBackendStale = true;
    return GFX_OK;
}

// Hands the pending range over and resets it, so the caller must upload what it took: a second
// call reports nothing.
bool CGfxBuffer::TakeChanges(uint32_t& nBegin, uint32_t& nEnd)
{
    nBegin = m_nChangedBegin;
    nEnd = m_nChangedEnd;
    const bool bDiscarded = m_bDiscarded;
    m_nChangedBegin = m_nChangedEnd = 0;
    m_bDiscarded = false;
    m_bBackendStale = false;
    return bDiscarded;
}

CGfxVertexDeclaration::CGfxVertexDeclaration(IGfxResourceHost* pHost, const SGfxVertexElement* pElements, int nCount)
    : CGfxResource(pHost), m_arrElements(pElements, pElements + std::max(nCount, 0))
{
}

CGfxShader::CGfxShader(IGfxResourceHost* pHost, bool bPixel, std::string strSource)
    : CGfxResource(pHost), m_bPixel(bPixel), m_strSource(std::move(strSource))
{
}

CGfxProgram::CGfxProgram(IGfxResourceHost* pHost, std::string strVertex, std::string strFragment)
    : CGfxResource(pHost), m_strVertex(std::move(strVertex)), m_strFragment(std::move(strFragment))
{
}

// The linked mark has to go with the name, or a program made again would pass as linked before it
// is. Uniform values stay for the next upload.
void CGfxProgram::ForgetBackend()
{
    CGfxResource::ForgetBackend();
    m_bLinked = false;
}

// Adds an entry without values or stage when the name is new. The reference lasts only until the
// next addition, which may move the vector.
CGfxProgram::SUniform& CGfxProgram::Find(const std::string& strName)
{
    for (SUniform& uniform : m_arrUniforms) {
        if (uniform.strName == strName)
            return uniform;
    }
    m_arrUniforms.push_back({strName, {}, -1});
    return m_arrUniforms.back();
}

void CGfxProgram::SetUniform(const std::string& strName, const float* pValues, uint32_t nCount)
{
    // Bad input is ignored and the earlier values stay. Good input replaces the whole array, so
    // its length follows the latest call.
    if (!pValues || nCount == 0 || nCount > GFX_MAX_UNIFORM_FLOATS)
        return;
    Find(strName).arrValues.assign(pValues, pValues + nCount);
}

void CGfxProgram::SetSampler(const std::string& strName, uint32_t nStage)
{
    // A stage out of range leaves the earlier binding and adds no entry.
    if (nStage < GFX_SAMPLERS)
        Find(strName).nStage = int(nStage);
}
