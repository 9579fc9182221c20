#pragma once
// What light sprites (ObjectHLight.h) and instanced trees (ObjectTree.h) share: objects without a mesh
// file whose name carries the texture and the sizes ("<PREFIX>texture:n:n..."), a dynamic vertex buffer
// refilled with discard for every batch of one texture, and the scene parameters both effects take
// (camera, sun, fog, fade and time).
//
// Threads: main thread; instances are added while entities update inside the frame commit and drawn
// later in the same commit.
#include "3dengineex/MeshManager/Object.h"

#include <cstdint>
#include <string>

class c_D3DTEXTURE;
class CGfxBuffer;
struct SEffectHolder;

// A sprite object: its texture (loaded from the name, released with the object) and its local box.
class c_OBJECT_SPRITE : public c_OBJECT {
public:
    ~c_OBJECT_SPRITE() override;
    void GetBox(SBoundingBox& box) override { box = m_box; }
    c_D3DTEXTURE* GetTexture() const { return m_pTexture; }

protected:
    // Checks the prefix (any case; an error without text when it is missing), loads the texture named up
    // to the first ':' and answers the text from that ':' on ("" when there is none).
    c_OBJECT_SPRITE(const char* szName, const char* szPrefix);
    // The entity's draw matrix as the sprite uses it: the box carried by it must be visible, and s is its
    // size factor (GetSpriteScale). False when the box is out of view.
    static bool PlaceInstance(const c_MATRIX& mWorld, const SBoundingBox& localBox, float& s);

    c_D3DTEXTURE* m_pTexture = nullptr;
    SBoundingBox m_box{};
    // The sizes part of the name; m_bNamed is false when the prefix was missing.
    std::string m_strSizes;
    bool m_bNamed = false;
};

// One dynamic vertex buffer drawn in batches of one texture with an effect whose texture parameter is
// set for each batch.
class CSpriteBatch {
public:
    CSpriteBatch(uint32_t nStride, uint32_t nVertices, uint32_t nFvf, uint32_t nFlushAt)
        : m_nStride(nStride), m_nVertices(nVertices), m_nFvf(nFvf), m_nFlushAt(nFlushAt)
    {
    }
    // (Re)creates the buffer; reported when the device refuses it.
    void CreateBuffer();
    void ReleaseBuffer();
    // Room for nCount vertices of an instance of this texture: the batch is flushed and a new one begun
    // when the texture changes or the batch holds nFlushAt vertices. Null when the buffer cannot be locked.
    uint8_t* Reserve(c_D3DTEXTURE* pTexture, uint32_t nCount);
    // Draws what the batch holds and ends it.
    void Flush();
    // The effect and its texture parameter handle used by Flush.
    void SetEffect(SEffectHolder* pEffect, int nTextureParameter)
    {
        m_pEffect = pEffect;
        m_nTextureParameter = nTextureParameter;
    }
    // Draw calls made since the batch was created (tests, statistics).
    int GetDrawCount() const { return m_nDraws; }

private:
    void Begin(c_D3DTEXTURE* pTexture);

    uint32_t m_nStride, m_nVertices, m_nFvf, m_nFlushAt;
    CGfxBuffer* m_pBuffer = nullptr;
    SEffectHolder* m_pEffect = nullptr;
    int m_nTextureParameter = 0;
    c_D3DTEXTURE* m_pTexture = nullptr;
    uint8_t* m_pLocked = nullptr;
    uint32_t m_nCount = 0;
    bool m_bOpen = false;
    int m_nDraws = 0;
};

// The effect parameters light sprites and trees both set each frame.
struct SSpriteSceneParameters {
    int nWorldViewProj = 0, nFogParams = 0, nFogColour = 0, nSunDirection = 0, nSunAmbient = 0, nSunDiffuse = 0;
    int nObserver = 0, nAlphaFade = 0, nTime = 0, nTimeNM = 0;
    // Looks the handles up (each missing one reported by name).
    void Load(SEffectHolder* pEffect);
    // Sets them from the renderer, the level and the engine clock.
    void Apply(SEffectHolder* pEffect) const;
};

// The length of (1, 1, 1) normalised and turned by the matrix: the sprite's size factor.
float GetSpriteScale(const c_MATRIX& mWorld);
// Runs the passes of a technique with the effect's begin flags, calling pfnPass for each; then the
// restore technique's passes (when there is one) without drawing.
void RunSpriteTechnique(SEffectHolder* pEffect, int nTechnique, int nRestore, void (*pfnPass)());
// The engine clock in seconds, repeating every 108 seconds.
float GetSpriteClockSeconds();
