#pragma once
// Particle effect definitions: the contents of a particle file (".prt") shared by file name. A definition is read
// once on the mesh loader thread and shared by file name through a cache (reference counts, purged after
// 20 unused passes); it is read-only for every user once its ready mark is set, which is written last.
// A file that cannot be opened or is cut short is reported and its definition still becomes ready (as
// failed, or with what was read), so no waiter hangs.
#include "3dengineex/ParticleEx/ParticleFile.h"
#include "enginecore/ResourceSystem/EngineHooks.h"

#include <atomic>
#include <string>
#include <vector>

class C2DMask;
class c_D3DTEXTURE;
class c_ENTITY_MODEL;

class CParticlesMesh final : public SParticlesFile, private c_ASYNCTASK_ITEM {
public:
    explicit CParticlesMesh(const char* szFileName = "");
    ~CParticlesMesh();
    CParticlesMesh(const CParticlesMesh&) = delete;
    CParticlesMesh& operator=(const CParticlesMesh&) = delete;

    // Reads a whole file image; bFull runs interface scaling, the hit mask and the emitter bitmaps.
    // Marks the definition ready in every case; false when the file was cut short.
    bool Read(const uint8_t* pData, size_t nSize, bool bFull);
    // The first emitter use of that name (without case), -1 when none.
    int FindEmiterUse(const char* szName) const;
    // a is b, or b starts (through its sub-emitters) a use that is a or leads to a.
    bool IsSubEmiterOf(const CParticleEmiterParams* a, const CParticleEmiterParams* b) const;

    bool IsReady() const { return m_nReady.load(std::memory_order_acquire) != 0; }
    // True when the file could not be read: the definition is ready and empty.
    bool HasFailed() const { return m_bFailed; }
    // Polls the ready mark every 10 ms, moving the load ahead of other loader work.
    void WaitUntilLoaded();
    int AddRef() { return ++m_nRefCount; }
    // Drops a reference; at 0 the definition stays cached, its unused passes starting at 0.
    int Release();
    int GetRefCount() const { return m_nRefCount; }
    const std::string& GetFileName() const { return m_strFileName; }
    int IsInterfaceEffect() const { return m_header.anWords[0]; }
    // Releases the textures loaded on first draw; the next draw loads them again (from a new device).
    void ReleaseTextures() const;

    // The interface hit mask (one reference) with its rectangle and texture rectangle.
    C2DMask* m_pMask = nullptr;
    int m_anMaskRect[4] = {};
    int m_anMaskTexRect[4] = {};
    int m_nUnusedPasses = 0;
    // Drawing scratch, main thread only: the local fog under the effect being drawn, and each particle
    // definition's textures and second textures, loaded on first draw (null entries for missing second
    // textures) and released with the definition.
    mutable float m_afLocalFog[2] = {};
    mutable bool m_bTexturesResolved = false;
    mutable std::vector<std::vector<c_D3DTEXTURE*>> m_arrTextures[2];
    // Each mesh-particle definition's model entities, made on first use on the main thread.
    mutable std::vector<std::vector<c_ENTITY_MODEL*>> m_arrModels;

private:
    friend CParticlesMesh* LoadParticlesMesh(const char*, int);
    friend bool ReadParticlesFile(CParticlesMesh&, const char*);
    // c_ASYNCTASK_ITEM: the loader task reads the file and sets the ready mark last.
    void Run() override;
    const char* GetName() const override { return m_strFileName.c_str(); }
    int IsUrgent() const override { return m_nUrgent.load(std::memory_order_acquire); }
    int GetPriority() const override { return 0; }
    void MarkReady() { m_nReady.store(1, std::memory_order_release); }
    void ResolveResources();
    void ReleaseResources();

    std::string m_strFileName;
    int m_nRefCount = 1;
    bool m_bFailed = false;
    std::atomic<int> m_nReady{0};
    std::atomic<int> m_nUrgent{0};
};

// Reads a particle file through the virtual file system into the definition (full mode); false when it
// cannot be opened (the definition is then ready as failed) or was cut short.
bool ReadParticlesFile(CParticlesMesh& mesh, const char* szFileName);
// The interface flag, width and height of a particle file's header, without loading the effect (the
// interface sizes its effects by them); false when the file cannot be read or is cut short.
bool ReadParticlesFileHeader(const char* szFileName, int32_t (&anWords)[3]);
// The texture of a particle file's first emitter that hands out a textured particle, and the part of it
// that particle's first frame shows (left, top, right, bottom as fractions of the texture), read without
// loading the effect (item pictures made of effects show it); false when the file cannot be read or
// has no such texture.
bool ReadParticleFileTexture(const char* szFileName, std::string& strTexture, float (&afRect)[4]);
// Screen scale of interface effects (1, 1 until the game sets it).
void SetInterfaceParticleScale(float sx, float sy);
void GetInterfaceParticleScale(float& sx, float& sy);
// Turns an interface effect's positions into screen units.
void ScaleInterfaceParticlesMesh(CParticlesMesh& mesh);

// The definition cache (game thread). A new name queues its read on the mesh loader thread (or reads at
// once without one); bNoWait 0 waits until it is ready.
CParticlesMesh* LoadParticlesMesh(const char* szFileName, int bNoWait);
// Removes definitions unused for 20 passes (at once with bForce); bWait also takes loading ones.
void PurgeParticlesMeshCache(int bForce, int bWait);
int GetParticlesMeshCacheCount();
// Before the device goes: definitions that stay cached give back their textures, so none keeps a
// texture of the old device.
void ReleaseParticlesMeshTextures();
