#pragma once
// The game as the presentation (game frame, camera, cut-scenes) reaches it: the current level's size,
// the ground under a point, the terrains a frame draws, what the camera follows, the cut-scene's sounds
// and screen display lines, and what is drawn over the committed picture. The presentation sits below
// the world, the sound and the interface, so the shell implements this over them and installs it at
// start-up; null before start-up and after shutdown (the presentation then sees no world and draws
// nothing over its picture). Main thread only.
#include "enginecore/StdLib/StringW.h"

#include <vector>

class CSArchive;
class c_LEVEL_TERRAIN;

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

class IPresentationHost {
public:
    virtual ~IPresentationHost() = default;

    // ---- world ----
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
    // Hands the scene entities of the loaded levels' world objects to the frame (made when missing).
    virtual void AddObjectEntities() {}

    // The presentation's step counter: game ticks in the still kind, else the main loop's real-time steps
    // (30 a second).
    virtual int GetPresentationStep() = 0;
    // The cursor in back-buffer pixels.
    virtual void GetCursorPosition(int& x, int& y) = 0;
    // Reads nCount world-object references of a save and drops them; false when the archive failed.
    virtual bool SkipObjectRefs(CSArchive& archive, int nCount) = 0;

    // ---- sound ----
    // Length in seconds of a cue; negative when the bank has no such cue.
    virtual float GetSoundLength(const char* szCue) = 0;
    // Plays a cue without an emitter (nMode 1 an opening sound, 2 an ordinary one).
    virtual void PlaySound(const char* szCue, int nMode) = 0;
    // Stops every playing sound that has no emitter object.
    virtual void StopUnattachedSounds() = 0;

    // ---- interface ----
    // The screen display's lines (see IUserInterface).
    virtual void SetScreenDisplayLine(int nLine, const CSStringW& strText, int nTime, int nOption) = 0;
    virtual CSStringW GetScreenDisplayLine(int nLine, int& nTime) = 0;
    // Draws one layer over the committed picture (cursor position in pixels).
    virtual void DrawOverlay(EFrameOverlay eOverlay, int x, int y) = 0;
};

IPresentationHost* GetPresentationHost();
// Installs pHost (null: none); returns the one installed before.
IPresentationHost* SetPresentationHost(IPresentationHost* pHost);
