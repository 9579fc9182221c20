#pragma once
// A material: the colours, factors and up to four textures of a mesh node's material section, shared by
// every mesh whose section is equal (same shader, key and properties), and the per-frame queue of the
// drawings of those meshes that the shader's draw paths walk.
//
// Threads: made by mesh loading on any thread; the lookup and the release run under the interface's
// resource lock. The queue is filled and drawn on the main thread during the frame commit.
//
// Ownership: the shader owns its materials; a material counts the meshes that use it. A material whose
// last user lets go while drawings of it are still queued stays alive until its shader's queue is
// emptied at the end of the frame, so a queued entry never points at a freed material.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <string>
#include <vector>

class c_SHADER;
class c_PARSER;
class c_MESH;
class c_ENTITY;
class c_ENTITY_LIGHT;
class c_D3DTEXTURE;
class c_D3DCUBEMAP;

constexpr int32_t MATERIAL_SECTION = int32_t(0xFFFFFF03);
constexpr int MATERIAL_TEXTURE_SLOTS = 4;
constexpr uint32_t NO_COLOUR_OVERRIDE = 0xFFFFFFFF;

// Material and queue flags.
constexpr uint32_t MATERIAL_TEXTURES_LOADED = 0x1;
constexpr uint32_t MATERIAL_REF_FROM_SKY = 0x2;
constexpr uint32_t QUEUE_TRANSLUCENT = 0x04;
constexpr uint32_t QUEUE_DYNAMIC_LIGHTING = 0x08;
constexpr uint32_t QUEUE_LOCAL_FOG = 0x10;
constexpr uint32_t QUEUE_BITS_COMPUTED = 0x20;
constexpr uint32_t QUEUE_REPEATED_MESH = 0x40;
constexpr uint32_t QUEUE_STUDIO_LIT = 0x80;

// Queue entry flags.
constexpr uint32_t ENTRY_RELIGHT = 0x1;
constexpr uint32_t ENTRY_FAR = 0x2;
constexpr uint32_t ENTRY_TRANSLUCENT = 0x4;
constexpr uint32_t ENTRY_STUDIO_LIT = 0x8;

// A texture renamed by an object name's exchange part (old name -> new name).
struct STextureExchange {
    std::string strOld;
    std::string strNew;
};
using TextureExchangeList = std::vector<STextureExchange>;

// One drawing of one mesh in one frame.
struct SQueueEntry {
    c_MATRIX mWorld{};
    c_MATRIX* pBones = nullptr;  // 34 matrices of the frame's pool, or null
    c_VECTOR vBoxMin{}, vBoxMax{};
    c_MESH* pMesh = nullptr;
    c_ENTITY* pOwner = nullptr;
    c_ENTITY_LIGHT* arrLights[3] = {};
    uint32_t nFlags = 0;
    uint32_t arrColours[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    uint8_t nStencilMark = 0;
};

// Chooses the entry's three lights from the renderer's light list (c_RENDERER::FindAffectingLights).
void AssignEntryLights(SQueueEntry& entry);
// The three lights the entry is drawn with: while Engine.ObjectLightLists is set, its owner's, chosen
// once for the whole model, unless the entry chooses its own every frame (ENTRY_RELIGHT) or is
// translucent (lit as it is queued); otherwise, and without an owner, its own.
c_ENTITY_LIGHT* const* EntryLights(const SQueueEntry& entry);

// A material section read for comparison.
struct SMaterialDescription {
    c_VECTOR vSpecColor{}, vDestColor{};
    float fAFactor = 1.0f;
    int32_t nRefFromSky = 0;
    int32_t nFurLayers = 4;
    c_VECTOR vFurParams{}, vDestParams{};
    std::string arrTextures[MATERIAL_TEXTURE_SLOTS];
};

// The substitute of a texture name: the first record whose old name equals it as a path; the name
// itself when none does (an empty name stays empty).
std::string RemapTextureName(const TextureExchangeList& arrTable, const std::string& strName);
// Reads the material section below the reader's current section; always true.
bool ReadMaterialDescription(c_PARSER& parser, const TextureExchangeList& arrTable, uint32_t nColourOverride,
                             SMaterialDescription& description);

class c_MATERIAL {
public:
    // Reads the material section below the reader's current section.
    static c_MATERIAL* CreateFromSection(c_PARSER& parser, c_SHADER* pShader, const TextureExchangeList& arrTable,
                                         int nKey, uint32_t nColourOverride);
    // A material equal to the source for another shader (the source's written texture names renamed).
    static c_MATERIAL* CreateCopy(const c_MATERIAL& source, c_SHADER* pShader, const TextureExchangeList& arrTable,
                                  int nKey, uint32_t nColourOverride);
    ~c_MATERIAL();
    c_MATERIAL(const c_MATERIAL&) = delete;
    c_MATERIAL& operator=(const c_MATERIAL&) = delete;

    // Equality tests of the shader's lookup (colours within 0.1, factors within 0.0001, equal textures).
    bool EqualsDescription(const SMaterialDescription& description) const;
    bool EqualsMaterial(uint32_t nColourOverride, const c_MATERIAL& source, const TextureExchangeList& arrTable) const;

    void AddRef() { ++m_nRefCount; }
    // Drops one reference; at zero the shader frees the material (at once, or after the frame's queue).
    static void Release(c_MATERIAL* pMaterial);
    // True while drawings of the material wait in its queue.
    bool IsQueued() const { return !m_arrEntries.empty(); }
    // Loads the four slots once.
    void LoadTextures();

    // ---- the frame queue ----
    // Appends a copy; a translucent entry gets its lights at once (the light step has run by then).
    void AppendEntry(const SQueueEntry& entry);
    // Chooses the entries' three lights (only entries marked ENTRY_RELIGHT with bOnlyFlagged).
    void AssignLights(int bOnlyFlagged);
    // Computes the dynamic-lighting and local-fog bits once per frame.
    void UpdateFrameFlags();
    // Orders the entries by mesh; sets QUEUE_REPEATED_MESH when two share one.
    void SortEntries();
    // Empties the queue (freeing a buffer much larger than needed) and clears the frame's queue bits.
    void ResetQueue();
    int GetEntryCount() const { return int(m_arrEntries.size()); }
    SQueueEntry& GetEntry(int i) { return m_arrEntries[size_t(i)]; }

    const std::string& GetName() const { return m_strName; }
    c_SHADER* GetShader() const { return m_pShader; }
    int GetKey() const { return m_nKey; }
    int GetRefCount() const { return m_nRefCount; }
    uint32_t GetFlags() const { return m_nFlags; }
    const std::string& GetTextureName(int i) const { return m_arrResolved[i]; }
    c_D3DTEXTURE* GetTexture(int i) const { return m_arrTextures[i]; }
    c_D3DCUBEMAP* GetCubeTexture(int i) const { return m_arrCubes[i]; }
    const c_VECTOR& GetSpecColor() const { return m_vSpecColor; }
    const c_VECTOR& GetDestColor() const { return m_vDestColor; }
    float GetAFactor() const { return m_fAFactor; }
    int GetFurLayers() const { return m_nFurLayers; }
    const c_VECTOR& GetFurParams() const { return m_vFurParams; }
    const c_VECTOR& GetDestParams() const { return m_vDestParams; }

private:
    c_MATERIAL(c_SHADER* pShader, int nKey);
    void ReadTextureSlot(c_PARSER& parser, int i, const TextureExchangeList& arrTable);
    void StoreTextureName(int i, const std::string& strWritten, const TextureExchangeList& arrTable);
    void ApplyColourOverride(uint32_t nColourOverride);
    void FinishCreation(uint32_t nColourOverride);
    void ReleaseTextures();
    bool EqualsProperties(const c_VECTOR& vSpec, const c_VECTOR& vDest, float fAFactor, bool bRefFromSky,
                          int nFurLayers, const c_VECTOR& vFur, const c_VECTOR& vDestParams) const;

    std::string m_strName;
    c_SHADER* m_pShader;
    int32_t m_nRefCount = 1;
    int32_t m_nKey;
    std::string m_arrResolved[MATERIAL_TEXTURE_SLOTS];
    std::string m_arrWritten[MATERIAL_TEXTURE_SLOTS];
    c_D3DTEXTURE* m_arrTextures[MATERIAL_TEXTURE_SLOTS] = {};
    c_D3DCUBEMAP* m_arrCubes[MATERIAL_TEXTURE_SLOTS] = {};
    c_VECTOR m_vSpecColor{}, m_vDestColor{};
    float m_fAFactor = 1.0f;
    int32_t m_nFurLayers = 4;
    c_VECTOR m_vFurParams{}, m_vDestParams{};
    uint32_t m_nFlags = MATERIAL_REF_FROM_SKY;
    std::vector<SQueueEntry> m_arrEntries;
};
