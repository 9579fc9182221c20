#pragma once
// The resources a graphics device hands out: surfaces, textures, cube textures, vertex and index
// buffers, vertex declarations, shaders and queries. Every resource keeps its contents in memory, so the
// null device and the GL device share them; a backend mirrors them into its own objects (named by
// m_nBackendName) when it needs them, on the thread that owns its context.
//
// References are counted (atomically: loader threads create and release resources) and a resource
// deletes itself at zero. A texture's level surfaces count against the texture.
#include "platform/gfx/GfxTypes.h"
#include "platform/x86/ArenaUse.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

class CGfxResource;
class CGfxSurface;

// What a resource tells the device that made it.
class IGfxResourceHost {
public:
    virtual ~IGfxResourceHost() = default;
    // Before a lock: a device that drew into the surface brings the memory copy up to date.
    virtual void OnSurfaceLock(CGfxSurface& surface, uint32_t nFlags) = 0;
    virtual void OnSurfaceUnlock(CGfxSurface& surface) = 0;
    // The resource is being deleted; the backend frees its mirror (later, on its own thread if need be).
    virtual void OnResourceDestroyed(CGfxResource& resource) = 0;
};

class CGfxResource {
public:
    CGfxResource(const CGfxResource&) = delete;
    CGfxResource& operator=(const CGfxResource&) = delete;

    virtual void AddRef();
    // Returns the references left; the resource is deleted when none are.
    virtual int Release();

    // The backend's object for this resource (0: none yet) and whether memory is newer than it.
    uint32_t m_nBackendName = 0;
    bool m_bBackendStale = true;
    // The device that made it (or took it over from the device that made it; null between the two).
    IGfxResourceHost* GetHost() const { return m_pHost; }

protected:
    explicit CGfxResource(IGfxResourceHost* pHost);
    virtual ~CGfxResource();
    // The backend's objects went with its device: the next device makes them again from memory.
    virtual void ForgetBackend();

    IGfxResourceHost* m_pHost;

private:
    friend size_t DetachGfxResources(IGfxResourceHost& host);
    friend size_t AdoptGfxResources(IGfxResourceHost& host);

    std::atomic<int> m_nRefs{1};
    // Every live resource is on one list, so that a device that goes can leave what outlives it (a level's
    // terrain, a cached model) to the device made after it.
    CGfxResource* m_pPrevLive = nullptr;
    CGfxResource* m_pNextLive = nullptr;
    bool m_bAwaitsDevice = false;
};

// A device that goes detaches the resources it made that are still alive: they forget their backend
// objects and no longer tell it of their end. Returns how many.
size_t DetachGfxResources(IGfxResourceHost& host);
// A new device takes over the detached resources; they are made again on it when first used.
size_t AdoptGfxResources(IGfxResourceHost& host);

// A cleared block of memory in the guest arena. The kernel clears its large pages when they are first
// touched, so memory that is never written (the copy of a target that is only drawn into) costs no
// clearing and no memory. It is counted in the arena's use under eGroup.
class CGfxClearedBytes {
public:
    CGfxClearedBytes(size_t nSize, EArenaGroup eGroup);
    ~CGfxClearedBytes();
    CGfxClearedBytes(const CGfxClearedBytes&) = delete;
    CGfxClearedBytes& operator=(const CGfxClearedBytes&) = delete;

    uint8_t* Data() const { return m_pBytes; }
    size_t Size() const { return m_nSize; }

private:
    uint8_t* m_pBytes;
    size_t m_nSize;
    EArenaGroup m_eGroup;
};

// A 2D array of texels in memory: a texture level, a cube face level, a back buffer, a depth buffer or
// an off-screen surface.
class CGfxSurface : public CGfxResource {
public:
    CGfxSurface(IGfxResourceHost* pHost, const SGfxSurfaceDesc& desc, CGfxResource* pContainer);

    // A level surface counts its references on its container.
    void AddRef() override;
    int Release() override;

    const SGfxSurfaceDesc& GetDesc() const { return m_desc; }
    // Locks the rectangle (whole surface when null): pBits addresses its top-left texel (its block for
    // compressed formats). GFXERR_INVALIDCALL for a rectangle outside the surface or a second lock.
    GfxResult LockRect(SGfxLockedRect& locked, const SGfxRect* pRect, uint32_t nFlags);
    GfxResult UnlockRect();
    bool IsLocked() const { return m_bLocked; }

    uint32_t GetPitch() const { return m_nPitch; }
    uint8_t* GetBits() { return m_bits.Data(); }
    const uint8_t* GetBits() const { return m_bits.Data(); }
    CGfxResource* GetContainer() const { return m_pContainer; }

    // The device drew into this surface: its memory copy is out of date until read back.
    bool m_bDeviceNewer = false;
    // The memory copy holds contents (written through a lock, copied in or read back). A target's memory
    // that holds none is never sent: the device makes the storage only.
    bool m_bMemoryFilled = false;

private:
    SGfxSurfaceDesc m_desc;
    CGfxResource* m_pContainer;
    uint32_t m_nPitch;
    CGfxClearedBytes m_bits;
    bool m_bLocked = false;
    bool m_bLockWrites = false;
};

// A texture with a chain of levels, each half the size of the one before (at least 1).
class CGfxTexture : public CGfxResource {
public:
    // nLevels 0 makes the full chain.
    CGfxTexture(IGfxResourceHost* pHost, uint32_t nWidth, uint32_t nHeight, uint32_t nLevels, uint32_t nUsage,
                uint32_t nFormat, uint32_t nPool);

    uint32_t GetLevelCount() const { return uint32_t(m_arrLevels.size()); }
    // GFXERR_INVALIDCALL for a level that does not exist.
    GfxResult GetLevelDesc(uint32_t nLevel, SGfxSurfaceDesc& desc) const;
    // The level's surface with one more reference, or null.
    CGfxSurface* GetSurfaceLevel(uint32_t nLevel);
    GfxResult LockRect(uint32_t nLevel, SGfxLockedRect& locked, const SGfxRect* pRect, uint32_t nFlags);
    GfxResult UnlockRect(uint32_t nLevel);
    // The level without a new reference (backends and loaders).
    CGfxSurface* Level(uint32_t nLevel) const { return nLevel < m_arrLevels.size() ? m_arrLevels[nLevel] : nullptr; }
    uint32_t GetFormat() const { return m_nFormat; }
    uint32_t GetUsage() const { return m_nUsage; }
    uint32_t GetPool() const { return m_nPool; }
    // A render target whose whole picture is drawn afresh in every frame before anything reads it (a
    // scene or shadow target): a frame nobody looks at may skip its pixels as the back buffer's.
    bool m_bRedrawnEachFrame = false;

protected:
    ~CGfxTexture() override;

private:
    std::vector<CGfxSurface*> m_arrLevels;
    uint32_t m_nFormat, m_nUsage, m_nPool;
};

// Six faces (+x, -x, +y, -y, +z, -z) of square levels.
class CGfxCubeTexture : public CGfxResource {
public:
    CGfxCubeTexture(IGfxResourceHost* pHost, uint32_t nEdge, uint32_t nLevels, uint32_t nUsage, uint32_t nFormat,
                    uint32_t nPool);

    uint32_t GetLevelCount() const { return m_nLevels; }
    GfxResult GetLevelDesc(uint32_t nLevel, SGfxSurfaceDesc& desc) const;
    // Face 0..5, level; no new reference; null when out of range.
    CGfxSurface* Face(uint32_t nFace, uint32_t nLevel) const;
    uint32_t GetFormat() const { return m_nFormat; }

protected:
    ~CGfxCubeTexture() override;

private:
    std::vector<CGfxSurface*> m_arrFaces;  // face-major
    uint32_t m_nLevels, m_nFormat;
};

// A volume texture of one level: nDepth slices of nWidth x nHeight texels, kept as one block in memory
// (uncompressed formats only on the GL backend, which uploads it as a 3D texture).
class CGfxVolumeTexture : public CGfxResource {
public:
    CGfxVolumeTexture(IGfxResourceHost* pHost, uint32_t nWidth, uint32_t nHeight, uint32_t nDepth, uint32_t nFormat,
                      uint32_t nPool);

    // Locks the whole level: pBits addresses texel (0, 0, 0), rows are nRowPitch and slices nSlicePitch
    // bytes apart. GFXERR_INVALIDCALL for a second lock.
    GfxResult LockBox(SGfxLockedBox& locked);
    GfxResult UnlockBox();
    uint32_t GetWidth() const { return m_nWidth; }
    uint32_t GetHeight() const { return m_nHeight; }
    uint32_t GetDepth() const { return m_nDepth; }
    uint32_t GetFormat() const { return m_nFormat; }
    uint32_t GetPool() const { return m_nPool; }
    const uint8_t* GetBits() const { return m_bits.Data(); }

protected:
    ~CGfxVolumeTexture() override = default;

private:
    uint32_t m_nWidth, m_nHeight, m_nDepth, m_nFormat, m_nPool;
    uint32_t m_nRowPitch;
    CGfxClearedBytes m_bits;
    bool m_bLocked = false;
};

// Vertex or index data in memory. A backend that keeps a copy of its own takes the bytes changed since
// its last upload (the locked ranges that were not read-only), so a buffer that does not change is sent
// once and a partly changed one sends only its changed range.
class CGfxBuffer : public CGfxResource {
public:
    CGfxBuffer(IGfxResourceHost* pHost, uint32_t nSize, uint32_t nUsage, uint32_t nFormat);

    // Locks nSize bytes from nOffset (size 0: to the end). GFXLOCK_DISCARD says nothing outside the
    // locked range is needed any more.
    GfxResult Lock(uint32_t nOffset, uint32_t nSize, void** ppData, uint32_t nFlags);
    GfxResult Unlock();
    uint32_t GetSize() const { return uint32_t(m_data.Size()); }
    // GFXFMT_INDEX16 or GFXFMT_INDEX32 for index buffers, else the FVF given at creation.
    uint32_t GetFormat() const { return m_nFormat; }
    uint32_t GetUsage() const { return m_nUsage; }
    const uint8_t* GetData() const { return m_data.Data(); }
    // The byte range changed since the last call (begin == end: none) and whether a lock in it discarded
    // the rest; clears both and the stale mark.
    bool TakeChanges(uint32_t& nBegin, uint32_t& nEnd);

private:
    CGfxClearedBytes m_data;
    uint32_t m_nUsage, m_nFormat;
    uint32_t m_nChangedBegin = 0, m_nChangedEnd = 0;
    bool m_bDiscarded = false;
};

class CGfxVertexDeclaration : public CGfxResource {
public:
    CGfxVertexDeclaration(IGfxResourceHost* pHost, const SGfxVertexElement* pElements, int nCount);
    const std::vector<SGfxVertexElement>& GetElements() const { return m_arrElements; }

private:
    std::vector<SGfxVertexElement> m_arrElements;
};

// A vertex or pixel shader, kept with the assembly text it was made from.
class CGfxShader : public CGfxResource {
public:
    CGfxShader(IGfxResourceHost* pHost, bool bPixel, std::string strSource);
    bool IsPixelShader() const { return m_bPixel; }
    const std::string& GetSource() const { return m_strSource; }

private:
    bool m_bPixel;
    std::string m_strSource;
};

// A GLSL program: a vertex and a fragment stage (without their #version line; the device adds its
// prelude) and the uniform values last set on it, uploaded when it draws. Matrices are 16 floats in the
// engine's row-major, row-vector layout; GLSL then reads them as column-major, so `M * v` in the shader is
// the engine's v x M. Samplers are bound by name to a stage.
// The most floats one uniform takes: 34 matrices of a skinned mesh's bones.
constexpr uint32_t GFX_MAX_UNIFORM_FLOATS = 34 * 16;

class CGfxProgram : public CGfxResource {
public:
    CGfxProgram(IGfxResourceHost* pHost, std::string strVertex, std::string strFragment);
    const std::string& GetVertexSource() const { return m_strVertex; }
    const std::string& GetFragmentSource() const { return m_strFragment; }

    // Sets 1 to 16 floats (a float, a vector or a matrix), 64 (an array of 16 vectors) or up to
    // GFX_MAX_UNIFORM_FLOATS (34 bone matrices), for the uniform of that name.
    void SetUniform(const std::string& strName, const float* pValues, uint32_t nCount);
    // The sampler uniform of that name reads stage nStage.
    void SetSampler(const std::string& strName, uint32_t nStage);
    struct SUniform {
        std::string strName;
        std::vector<float> arrValues;
        int nStage = -1;  // >= 0 for a sampler
    };
    const std::vector<SUniform>& GetUniforms() const { return m_arrUniforms; }

    void ForgetBackend() override;

    // The backend found the stages unusable (compile or link error); the text says why.
    bool m_bFailed = false;
    // The backend has linked the stages of m_nBackendName (it may compile them well before it links).
    bool m_bLinked = false;
    std::string m_strError;

private:
    SUniform& Find(const std::string& strName);

    std::string m_strVertex, m_strFragment;
    std::vector<SUniform> m_arrUniforms;
};

// An occlusion query: the number of samples that passed between Issue(begin) and Issue(end).
class CGfxQuery : public CGfxResource {
public:
    explicit CGfxQuery(IGfxResourceHost* pHost) : CGfxResource(pHost) {}
    void ForgetBackend() override
    {
        CGfxResource::ForgetBackend();
        m_bIssued = false;
    }
    uint32_t m_nResult = 0;
    bool m_bIssued = false;
};
