#pragma once
// The game world as the presentation's frame and cameras draw it: the current level's size, the ground
// under a point, the terrains a frame draws, what the camera follows, the day state's inputs, the scene
// entities of the world's objects, the layers drawn over the committed picture and the device's loss and
// return. The presentation sits below the world, so the shell implements this over the game's levels
// and installs it at start-up (one object for every part of PresentationHost.h); null before start-up
// and after shutdown (the frame then sees no world and draws nothing over its picture). Main thread only.
#include <cstdint>
#include <vector>

class CSArchive;
class CSStringA;
struct SHeroCameraInput;
class c_LEVEL_TERRAIN;
struct CInterpDayState;

// A list of day-state keys (ascending times) or of sky texture names, owned by the game.
struct SDayStateKeys {
    const CInterpDayState* m_pKeys = nullptr;
    int m_nCount = 0;
};
struct SSkyTextureNames {
    const CSStringA* m_pNames = nullptr;
    int m_nCount = 0;
};

// What the day state reads of the running game each frame: the day clock, the weather, the current
// level's keys and sky textures, and the world configuration that may replace both (index 0 the one
// blended towards, 1 the one blended from; a transition runs while its elapsed count is above 0 and
// counts down to 0).
struct SDayStateSources {
    int32_t m_nDayTick = 0;
    int32_t m_nDayLength = 0;
    int32_t m_nDawnTick = 0;
    int32_t m_nDuskTick = 0;
    // In 256ths of a day.
    int32_t m_nTwilightWidth = 6;
    int32_t m_nRainPercent = 0;
    int32_t m_nSnowPercent = 0;
    int32_t m_nWindStrength = 0;
    uint8_t m_nWindDirection = 0;
    int m_bNoSky = 0;
    int m_bHeroInHouse = 0;
    SDayStateKeys m_levelKeys;
    SSkyTextureNames m_levelSky;
    int m_bWorldKeys = 0;
    SDayStateKeys m_aWorldKeys[2];
    int32_t m_nKeysElapsed = 0;
    int32_t m_nKeysLength = 0;
    int m_bWorldSky = 0;
    SSkyTextureNames m_aWorldSky[2];
    int32_t m_nSkyElapsed = 0;
    int32_t m_nSkyLength = 0;
};

// What the frame draws over the committed picture, in the order of a world frame.
enum EFrameOverlay {
    FRAME_OVERLAY_WORLD_MARKERS,
    FRAME_OVERLAY_CHAT_TOOLTIPS,
    FRAME_OVERLAY_DIALOGS,
    FRAME_OVERLAY_CURSORS,
    FRAME_OVERLAY_TOP_DIALOGS,
    FRAME_OVERLAY_DEBUG,
    FRAME_OVERLAY_DEBUG_TEXT,
};

class IPresentationWorld {
public:
    virtual ~IPresentationWorld() = default;

    // Size of the current level in terrain squares; false without a current level.
    virtual bool GetLevelSize(int& nWidth, int& nHeight) = 0;
    // Ground at a world point of the current level's frame (world units): the terrain altitude, or the
    // surface with bUseSurface, and the water above it. False when no loaded level holds the point; the
    // height is then the current level's at the point clamped into it.
    virtual bool GetGroundHeight(int x, int y, int bUseSurface, float& fHeight) = 0;
    // The current level's no-sky flag (its sun casts no shadows).
    virtual int GetNoSkyFlag() = 0;
    // The terrains a frame draws: the current level's, then, in level order, those of the other loaded
    // levels that are the current one's neighbours.
    virtual void CollectTerrains(std::vector<c_LEVEL_TERRAIN*>& arrTerrains) = 0;
    // World position (world units, current level's frame) of what the camera follows: the local hero, or
    // the first unit of the current level while there is none. False when there is nothing to follow.
    virtual bool GetCameraSubject(int arrPosition[3]) = 0;
    // The day state's inputs; false without a current level.
    virtual bool GetDayStateSources(SDayStateSources&) { return false; }
    // Hands the scene entities of the loaded levels' world objects to the frame (made when missing).
    virtual void AddObjectEntities() {}
    // The hero camera's view of this frame; false when no game runs.
    virtual bool GetHeroCameraInput(SHeroCameraInput&) { return false; }
    // Pushes the local hero's (and its mount's) moved position to their entities now.
    virtual void RefreshLocalHeroTransform() {}
    // While the local hero rides: the heading of its riding chain's controller in direction steps
    // (bSource false when the mount has none) and the move state at the chain's root; false on foot.
    virtual bool GetLocalRide(bool& /*bSource*/, float& /*fHeading*/, int& /*nMoveState*/) { return false; }
    // The presentation's step counter: game ticks in the still kind, else the main loop's real-time steps
    // (30 a second).
    virtual int GetPresentationStep() = 0;
    // Reads nCount world-object references of a save and drops them; false when the archive failed.
    virtual bool SkipObjectRefs(CSArchive& archive, int nCount) = 0;
    // Draws one layer over the committed picture (cursor position in pixels).
    virtual void DrawOverlay(EFrameOverlay eOverlay, int x, int y) = 0;
    // The system's millisecond tick.
    virtual uint32_t GetMilliseconds() { return 0; }
    // The local hero's experience level and whether it has attribute or skill points to spend; false
    // without a local hero.
    virtual bool GetLocalHeroProgress(int& /*nLevel*/, bool& /*bUnspentPoints*/) { return false; }
    // The world map's pictures and masks made again after a device reset.
    virtual void RestoreWorldMapTextures() {}
    // The interface's dialogs hear that the render device was lost (0) or restored (1).
    virtual void NotifyAllDialogs(int) {}
};

IPresentationWorld* GetPresentationWorld();
// Installs pWorld (null: none); returns the one installed before.
IPresentationWorld* SetPresentationWorld(IPresentationWorld* pWorld);
