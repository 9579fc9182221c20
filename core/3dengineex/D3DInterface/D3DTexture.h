#pragma once
// The engine's texture: a device texture (or a bare depth surface) with the name, sizes, format and
// loading options needed to share it, reload it when the quality settings change and rebuild it after
// the device was lost. The interface's texture list owns every texture (D3DInterface.h).
#include "enginecore/StdLib/StringA.h"
#include "platform/gfx/GfxDevice.h"

#include <atomic>

constexpr uint32_t TEXTURE_QUALITY_SKIP = 0x1;
constexpr uint32_t TEXTURE_TERRAIN = 0x2;
constexpr uint32_t TEXTURE_FULL_MIPS = 0x4;
constexpr uint32_t TEXTURE_DDS_FORMAT = 0x8;
constexpr uint32_t TEXTURE_RENDER_TARGET = 0x10;
constexpr uint32_t TEXTURE_DYNAMIC = 0x20;
constexpr uint32_t TEXTURE_CREATED = 0x40;
constexpr uint32_t TEXTURE_DEFAULT_POOL = 0x80;
constexpr uint32_t TEXTURE_DEPTH = 0x100;
constexpr uint32_t TEXTURE_BUMP = 0x200;
constexpr uint32_t TEXTURE_FILM = 0x400;
constexpr uint32_t TEXTURE_SEQUENCE = 0x800;
constexpr uint32_t TEXTURE_DEPTH_SURFACE = 0x1000;

struct SVideoTexture;

class c_D3DTEXTURE {
public:
    // A file texture, not yet loaded (m_bReady 0).
    c_D3DTEXTURE(const char* szName, int bFullMips, int bDdsFormat, uint32_t nFormat, int bQuality, int bTerrain,
                 int nExtraSkip);
    ~c_D3DTEXTURE();
    c_D3DTEXTURE(const c_D3DTEXTURE&) = delete;
    c_D3DTEXTURE& operator=(const c_D3DTEXTURE&) = delete;

    static c_D3DTEXTURE* CreateFromMemory(const void* pData, int nSize);
    static c_D3DTEXTURE* CreateTexture(int nWidth, int nHeight, uint32_t nFormat, int bRenderTarget, int bDynamic);
    static c_D3DTEXTURE* CreateDepthStencil(int nWidth, int nHeight, uint32_t nFormat, int bSurfaceOnly);

    // Loads the file (or the default texture in its place) and sets m_bReady.
    void Load();
    void WaitReady() const;
    bool IsReady() const { return m_bReady.load() != 0; }
    void OnLostDevice();
    void OnResetDevice();
    void Reload();
    int IsSame(const char* szName, uint32_t nFormat, int bQuality, int bTerrain, int nExtraSkip) const;
    // Writes source rows (m_nSrcWidth texels each) into level 0, the rectangle clipped to the texture.
    void CopyPixels(const void* pSource, const SGfxRect* pRect);
    void Clear();
    int GetTexelSize() const;

    // ---- films and image sequences (D3DVideoTexture.cpp) ----
    // Opens the film and runs it / reads the sequence and its frames; both create the texture.
    void OpenFilm();
    void OpenSequence();
    // The dynamic texture of a video: X8R8G8B8 for a film, A8R8G8B8 for a sequence.
    void CreateVideoTexture(int nWidth, int nHeight);
    // Once per rendered frame: copies the film's newest frame, or the sequence frame due, into the texture.
    void FrameUpdate();
    // Pins a frame, or -1 to run freely again.
    void SetVideoFrame(int nFrame);
    int GetVideoFrameCount() const;
    float GetVideoFrameRate() const;

    uint32_t m_nFlags = 0;
    CSStringA m_strName;
    CGfxTexture* m_pTexture = nullptr;
    CGfxSurface* m_pSurface = nullptr;
    int m_nWidth = 0, m_nHeight = 0;
    int m_nSrcWidth = 0, m_nSrcHeight = 0;
    uint32_t m_nFormat = GFXFMT_UNKNOWN;
    int32_t m_nRefCount = 1;
    uint32_t m_nGrace = 0;
    int m_nSkipLevels = 0;
    int m_nFileMipLevels = 0;
    int m_nExtraSkip = 0;
    std::atomic<int> m_bReady{0};
    SVideoTexture* m_pVideo = nullptr;
    CSStringA m_strFrameName;
    int m_bVideoEnded = 0;

private:
    c_D3DTEXTURE() = default;
    // Decodes file data into m_pTexture; the device's result.
    GfxResult CreateFromFileData(const void* pData, int nSize, uint32_t nLevels);
    // Reads the file (or the default texture) and decodes it; bReportFailure reports a file that does not
    // decode before falling back.
    void LoadFileOrDefault(uint32_t nLevels, bool bReportFailure);
    void CreateEmpty();
    void ReleaseDeviceObjects();
    // The sequence frame due now (pinned, or by the engine clock from the first update).
    int CurrentSequenceFrame() const;
    void ReleaseVideo();
};

// "D3DFMT_..." for the formats the messages name, else "Format: [%X]" (one shared buffer).
const char* GetD3DFormatName(uint32_t nFormat);
const char* GetD3DErrorName(GfxResult nResult);
// Average colour 0x00RRGGBB of a texture file's top level (sums in 64 bits); 0 on failure.
uint32_t GetTextureAverageColor(const char* szName);
// The top-left 64 x 64 texels of a texture file (repeated when smaller), s_nSampleTextureSkip DDS levels
// down; nothing is written on failure.
void SampleTexture64(const char* szName, uint32_t* pOutput);
extern int s_nSampleTextureSkip;
// Reads a whole resource file into a scratch buffer (bSecond: the second one); null when it cannot be
// opened. The caller frees the block with FreeFileBuffer.
void* ReadTextureFile(const char* szPath, int& nSize, bool bSecond);
void FreeFileBuffer(void* pData, bool bSecond);
