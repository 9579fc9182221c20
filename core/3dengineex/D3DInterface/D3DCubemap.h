#pragma once
// The engine's cube map: loaded from a cube-map file (shared by name through the interface's list) or
// created empty as a 128 x 128 render target in the default pool (rebuilt after a device reset).
#include "enginecore/StdLib/StringA.h"
#include "platform/gfx/GfxDevice.h"

class c_D3DCUBEMAP {
public:
    // Loads the file, or the default cube map in its place.
    explicit c_D3DCUBEMAP(const char* szName);
    static c_D3DCUBEMAP* CreateRenderTarget();
    ~c_D3DCUBEMAP();
    c_D3DCUBEMAP(const c_D3DCUBEMAP&) = delete;
    c_D3DCUBEMAP& operator=(const c_D3DCUBEMAP&) = delete;

    // Device loss: a default-pool cube map lets its cube texture go.
    void OnLostDevice();
    void OnResetDevice();
    void Reload();

    CSStringA m_strName;
    CGfxCubeTexture* m_pCubeTexture = nullptr;
    int m_nWidth = 0, m_nHeight = 0;
    int m_nSrcWidth = 0, m_nSrcHeight = 0;
    uint32_t m_nFormat = GFXFMT_UNKNOWN;
    int m_bMipChain = 0;
    int m_bKeepDdsFormat = 0;
    int m_bRenderTarget = 0;
    int m_bCreated = 0;
    int32_t m_nRefCount = 1;
    uint32_t m_nGrace = 0;
    int m_bDefaultPool = 0;

private:
    c_D3DCUBEMAP() = default;
    void LoadFileOrDefault();
    GfxResult CreateFromFileData(const void* pData, int nSize);
    void CreateEmpty();
    void ReleaseCube();
};
