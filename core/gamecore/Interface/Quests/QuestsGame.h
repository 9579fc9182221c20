#pragma once
// What the quest screens (the quests map and log, the teleport choice) read of the running game: the
// levels of the world map with their pictures, explored squares, signs and teleports, the local view's
// position, the local player's quests, the teleports' facts and the single-player pause. The screens
// never change the game through it; their orders go through the player's order path. One interface and
// one global pointer: the shell installs the game's, tests their own; without one there are no levels,
// no hero and no player. Main thread only.
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"

#include <cstdint>
#include <vector>

class CPlayerInterface;
class CStoreable;

// A level as the world map places it.
struct SQuestsMapLevel {
    int nSlot = -1;             // the level's slot, by which quests and locations name it
    int nColumn = 0, nRow = 0;  // place in the grid of its layer
    int nWidth = 0, nHeight = 0;  // world units
    int nLayer = 0;             // parent-level links above it
    int nSquaresX = 0, nSquaresY = 0;
    // The header value after the level's size is not 0: the level is shown with the lower-layer looks.
    int bLowerLayerLook = 0;
    // The level has been loaded in full at some time (the hero has been there).
    int bVisited = 0;
};

// A map sign of a level: its terrain square and sign number.
struct SQuestsMapSign {
    int nSquareX = 0, nSquareY = 0;
    int nSign = -1;
};

// A teleport the level lists for the map.
struct SQuestsMapTeleport {
    CStoreable* pObject = nullptr;
    int nSign = -1;
    int nMinZoom = -1, nMaxZoom = -1;
    CSStringW strName;
};

// What the teleport marks test of a teleport object.
struct STeleportFacts {
    bool bTeleport = false;    // the class id carries the teleport bits
    bool bPresent = false;     // flags byte bit 0x02
    uint32_t nFlagWord = 0;    // the 32-bit flag word whose low byte holds the alive flag
    int nKind = 0;             // the parameters' teleport kind
    bool bLevelBlocked = false;
    int nLevelSlot = -1;       // -1: in no level
    int x = 0, y = 0;          // position in its level
};

class IQuestsGame {
public:
    virtual ~IQuestsGame() = default;

    // Every level of the world, in level-slot order.
    virtual std::vector<SQuestsMapLevel> GetMapLevels() = 0;
    // Reduced picture steps the level's pictures offer; the picture's file name for a step (false: none).
    virtual int GetPictureStepCount(int nSlot) = 0;
    virtual bool GetPictureName(int nSlot, int nStep, CSStringA& strName) = 0;
    // Whether the player has seen the terrain square.
    virtual bool IsSquareExplored(int nSlot, int nSquareX, int nSquareY) = 0;
    virtual std::vector<SQuestsMapSign> GetMapSigns(int nSlot) = 0;
    virtual std::vector<SQuestsMapTeleport> GetTeleports(int nSlot) = 0;
    // False for an object that is no longer live.
    virtual bool GetTeleportFacts(const CStoreable* pObject, STeleportFacts& facts) = 0;

    // The local hero (or the spectator without a local player): its level and position; false without one.
    virtual bool GetLocalViewPosition(int& nSlot, int& x, int& y) = 0;
    // The game camera's ground position in its level; false without a camera.
    virtual bool GetCameraGroundPosition(int& nSlot, int& x, int& y) = 0;
    // The direction byte the hero's mark points in: the game camera's heading; 0 without a camera.
    virtual uint8_t GetHeroMarkDirection() = 0;
    // The local hero exists and is active (state bit 0x10).
    virtual bool IsLocalHeroActive() = 0;
    // The local player's quests and locations; null without a local player.
    virtual CPlayerInterface* GetLocalPlayerInterface() = 0;

    // The in-game interface's pause request: true when it paused a single-player game.
    virtual bool RequestPause() = 0;
    // Lifts a single-player pause that is still set and resumes the paused sounds; nothing in a
    // network game.
    virtual void ResumeGame() = 0;
};

// The installed game; null without one.
IQuestsGame* GetQuestsGame();
// Installs pGame (null: none); returns the one installed before.
IQuestsGame* SetQuestsGame(IQuestsGame* pGame);
