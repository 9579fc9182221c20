/*
 * Creates and owns one cube texture, either loaded from an image file, with a default cube as
 * fallback, or made empty as a render target. Both ways need a device, create the texture under
 * the interface's lock and then take the width and height from the texture itself. m_bDefaultPool
 * separates the two afterwards: render targets are released on device loss and made again on
 * reset, while file cubes sit in the managed pool and can be read again with Reload. Failures are
 * reported, not returned to the caller.
 */
#include "3dengineex/D3DInterface/D3DCubemap.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/TextureFile.h"
#include "enginecore/Misc/DebugLog.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/PathUtil.h"

namespace {

constexpr int RENDER_TARGET_EDGE = 128;

} // namespace

c_D3DCUBEMAP::c_D3DCUBEMAP(const char* szName)
    : m_strName(GetTexturePathString(szName)), m_bMipChain(1), m_bKeepDdsFormat(1)
{
    LoadFileOrDefault();
}

// CreateEmpty reads the size, format and pool flags, so they must all be set before it is called.
// The new object is handed to the caller.
c_D3DCUBEMAP* c_D3DCUBEMAP::CreateRenderTarget()
{
    auto* pCube = new c_D3DCUBEMAP();
    pCube->m_nSrcWidth = pCube->m_nSrcHeight = RENDER_TARGET_EDGE;
    pCube->m_nFormat = GFXFMT_X8R8G8B8;
    pCube->m_bRenderTarget = pCube->m_bCreated = pCube->m_bDefaultPool = 1;
    pCube->CreateEmpty();
    return pCube;
}

c_D3DCUBEMAP::~c_D3DCUBEMAP()
{
    ReleaseCube();
}

void c_D3DCUBEMAP::ReleaseCube()
{
    // Makes repeated calls harmless, such as a device loss followed by the destructor.
    if (!m_pCubeTexture)
        return;
    // The cached state is dropped before the texture goes, so that it cannot keep referring to a
    // released one.
    ResetD3DStateCache();
    m_pCubeTexture->Release();
    m_pCubeTexture = nullptr;
}

GfxResult c_D3DCUBEMAP::CreateFromFileData(const void* pData, int nSize)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface || !pInterface->GetDevice())
        return GFXERR_INVALIDCALL;
    pInterface->Lock();
    SImageInfo info;
    // m_nFormat goes in as the wanted format and, on success, is replaced by the one reported for
    // the image. The level count 0 asks for a full mip chain, 1 for the top level alone.
    const GfxResult nResult = CreateCubeTextureFromFileInMemory(*pInterface->GetDevice(), pData, nSize,
                                                                m_bMipChain ? 0 : 1, 0, m_nFormat, GFXPOOL_MANAGED,
                                                                &info, &m_pCubeTexture);
    pInterface->Unlock();
    if (nResult == GFX_OK) {
        m_nSrcWidth = int(info.nWidth);
        m_nSrcHeight = int(info.nHeight);
        m_nFormat = info.nFormat;
        // The texture's real size is kept apart from the image's, as the two can differ.
        SGfxSurfaceDesc desc;
        m_pCubeTexture->GetLevelDesc(0, desc);
        m_nWidth = int(desc.nWidth);
        m_nHeight = int(desc.nHeight);
    }
    return nResult;
}

void c_D3DCUBEMAP::LoadFileOrDefault()
{
    // An unknown format means no conversion is requested, so a .dds file keeps its own.
    if (m_bKeepDdsFormat && PathEndsWithNoCase(m_strName.GetText(), ".dds"))
        m_nFormat = GFXFMT_UNKNOWN;
    int nSize = 0;
    void* pData = ReadTextureFile(m_strName.GetText(), nSize, false);
    if (pData) {
        const GfxResult nResult = CreateFromFileData(pData, nSize);
        // Freed before the result is looked at, so success and failure both release the buffer.
        FreeFileBuffer(pData, false);
        if (nResult == GFX_OK)
            return;
    } else {
        // Logged only when nothing could be read. A file that was read but not turned into a
        // texture goes straight on to the default cube.
        LogMissingTexture(m_strName.GetText());
    }
    if (!AreEngineSettingsInitialized())
        REPORT_ERROR(nullptr);
    const CSStringA strDefault = GetTexturePathString("system/defaultcube.dds");
    pData = ReadTextureFile(strDefault.GetText(), nSize, false);
    if (!pData) {
        REPORT_ERROR("Cannot open default cubemap !");
        return;
    }
    // The failed attempt may have left a specific format here; the default cube is to load in its
    // own.
    m_nFormat = GFXFMT_UNKNOWN;
    const GfxResult nResult = CreateFromFileData(pData, nSize);
    FreeFileBuffer(pData, false);
    if (nResult != GFX_OK)
        REPORT_ERROR("Failed to load default cubemap with error [%s]!", GetD3DErrorName(nResult));
}

void c_D3DCUBEMAP::CreateEmpty()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    GfxResult nResult = GFXERR_INVALIDCALL;
    if (pInterface && pInterface->GetDevice()) {
        pInterface->Lock();
        // Render targets go to the default pool, as Direct3D requires; other cubes are managed.
        nResult = pInterface->GetDevice()->CreateCubeTexture(
            uint32_t(m_nSrcWidth), m_bMipChain ? 0 : 1, m_bRenderTarget ? GFXUSAGE_RENDERTARGET : 0, m_nFormat,
            m_bRenderTarget ? GFXPOOL_DEFAULT : GFXPOOL_MANAGED, &m_pCubeTexture);
        pInterface->Unlock();
    }
    if (nResult != GFX_OK) {
        REPORT_ERROR("Failed to create cubemap [%i x %i]", m_nSrcWidth, m_nSrcHeight);
        return;
    }
    SGfxSurfaceDesc desc;
    m_pCubeTexture->GetLevelDesc(0, desc);
    m_nWidth = int(desc.nWidth);
    m_nHeight = int(desc.nHeight);
    // A different format is reported, but the cube is kept and m_nFormat still holds the requested
    // one.
    if (desc.nFormat != m_nFormat)
        REPORT_ERROR("Cannot create cubemap with specified format ! (%s != %s)", GetD3DFormatName(desc.nFormat),
                     GetD3DFormatName(m_nFormat));
}

void c_D3DCUBEMAP::OnLostDevice()
{
    // Direct3D cannot reset a device while default-pool resources exist; managed ones survive the
    // reset.
    if (m_bDefaultPool)
        ReleaseCube();
}

void c_D3DCUBEMAP::OnResetDevice()
{
    // The null test avoids a second cube, and a leaked first one, if a reset comes without a loss
    // before it.
    if (m_bDefaultPool && !m_pCubeTexture)
        CreateEmpty();
}

void c_D3DCUBEMAP::Reload()
{
    // Render targets and unnamed cubes have no file to read again.
    if (m_bDefaultPool || m_strName.IsEmpty())
        return;
    ReleaseCube();
    // Cleared first, so a failed reload does not leave the old sizes next to a missing texture.
    m_nWidth = m_nHeight = m_nSrcWidth = m_nSrcHeight = 0;
    LoadFileOrDefault();
}
