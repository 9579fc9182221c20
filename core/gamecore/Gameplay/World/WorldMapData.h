#pragma once
// What the world map draws of a level: a picture of the level and an exploration mask that hides the
// squares the player has not seen. The mask mirrors the level's explored bits (255 seen, 0 hidden),
// one byte per terrain square in a power-of-two square, and only what changed is sent to its texture.
// One record per level number, made at game-data start-up and freed at shutdown; main thread only.
#include <cstdint>

#include "enginecore/StdLib/Array.h"

class CWorld;
class c_D3DTEXTURE;

// The smallest and largest mask sides; larger levels keep the largest and show their first 1024
// squares of each side.
constexpr int WORLD_MAP_MASK_MIN = 64;
constexpr int WORLD_MAP_MASK_MAX = 1024;
// Side of a map picture rendered from the terrain.
constexpr int WORLD_MAP_PICTURE_SIDE = 512;
// Update steps before a still game renders its changed map picture again.
constexpr int WORLD_MAP_RENDER_DELAY = 6;

class CWorldMapData {
public:
    explicit CWorldMapData(CWorld* pLevel);
    ~CWorldMapData();
    CWorldMapData(const CWorldMapData&) = delete;
    CWorldMapData& operator=(const CWorldMapData&) = delete;

    // Makes the record ready for the map dialog: picture, mask and its upload.
    void Prepare();
    // Rebuilds the mask over a rectangle of squares (right and bottom exclusive); nLeft < 0 rebuilds
    // the whole level. bRender lets a still game render its picture again.
    void RevealRect(int nLeft, int nTop, int nRight, int nBottom, bool bRender);
    // Counts down a pending picture render and sends a changed mask to its texture.
    void Tick();
    // Picture, mask and a full reveal, as after a device change.
    void Rebuild();
    // Frees the mask bytes and both textures.
    void Release();

    CWorld* GetLevel() const { return m_pLevel; }
    int GetSize() const { return m_iSize; }
    int GetShift() const { return m_iShift; }
    // The mask byte of square (x, y); 0 outside the mask or without one.
    uint8_t GetMaskByte(int x, int y) const;
    bool IsDirty() const { return m_bDirty != 0; }
    const int32_t* GetDirtyRect() const { return m_rcDirty; }
    c_D3DTEXTURE* GetPicture() const { return m_pPicture; }
    c_D3DTEXTURE* GetMaskTexture() const { return m_pMaskTexture; }
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled ? 1 : 0; }

private:
    void AllocateMask();
    void LoadPicture();
    void RenderPicture();
    void RevealSquare(int x, int y);
    void SetByte(int x, int y);
    void GrowDirty(int nLeft, int nTop, int nRight, int nBottom);
    void SetWholeDirty();
    void StepRenderDelay();
    void Upload();

    CWorld* m_pLevel;
    c_D3DTEXTURE* m_pMaskTexture = nullptr;
    CSArray<uint8_t> m_pMask;
    int32_t m_iSize = WORLD_MAP_MASK_MIN;
    int32_t m_iShift = 6;
    int32_t m_bDirty = 0;
    int32_t m_rcDirty[4] = {0, 0, 0, 0};
    int32_t m_iRenderDelay = -1;
    int32_t m_bEnabled = 1;
    c_D3DTEXTURE* m_pPicture = nullptr;
};

// The records by level number (levels without one hold null).
const CSArray<CWorldMapData*>& GetWorldMapData();
CWorldMapData* FindWorldMapData(const CWorld* pLevel);
void CreateWorldMapDataForLevels();
void CreateWorldMapData(CWorld* pLevel);
void DeleteWorldMapData(const CWorld* pLevel);
void FreeWorldMapData();
void RebuildAllWorldMapData();
void RefreshAllWorldMapMasks(bool bRefresh);
// bCreate: a record for every level; otherwise the textures of levels far from the current one (no
// loaded objects, neither the current level nor its neighbour) go.
void UpdateWorldMapDataOfLevels(const CWorld* pCurrent, bool bCreate);
void TickAllWorldMapData();
