#pragma once
// The game as the presentation (game frame, camera, cut-scenes) reaches it: the current level's size,
// the ground under a point, the terrains a frame draws, what the camera follows, the cut-scene's sounds
// and screen display lines, and what is drawn over the committed picture. The presentation sits below
// the world, the sound and the interface, so the shell implements this over them and installs it at
// start-up; null before start-up and after shutdown (the presentation then sees no world and draws
// nothing over its picture). Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringW.h"

#include <cstdint>
#include <vector>

class CSArchive;
class CSStringA;
struct SHeroCameraInput;
class CStoreable;
class CGameMeshParams;
class c_ENTITY;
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

// A cut-scene's model or particle effect, made by the world's rules for model names: the entity (the
// caller owns it) and the model's mesh parameters (null when it has none).
struct SCutsceneEntity {
    c_ENTITY* m_pEntity = nullptr;
    const CGameMeshParams* m_pMeshParams = nullptr;
};

// Where a unit stands for a camera track played around it: its position (world units), mesh height and
// direction bytes, and for a hero its head's height (world units) when its mesh gives one.
struct SSpeakerPose {
    int m_arrPosition[3] = {};
    int m_nMeshHeight = 0;
    uint8_t m_arrDirection[3] = {};
    int m_bMounted = 0;
    int m_bHasHead = 0;
    int m_nHeadZ = 0;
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

// What a conversation participant is (bits; 0 for none).
enum EConversationUnit {
    CONVERSATION_UNIT = 1,
    CONVERSATION_HERO = 2,
    CONVERSATION_ALIVE = 4,
    CONVERSATION_LOCAL_HERO = 8,
};

// Entries of the interface's font list that world texts use.
constexpr int INTERFACE_FONT_LABELS = 39;
constexpr int INTERFACE_FONT_NUMBERS = 41;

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
    // The day state's inputs; false without a current level.
    virtual bool GetDayStateSources(SDayStateSources&) { return false; }
    // Hands the scene entities of the loaded levels' world objects to the frame (made when missing).
    virtual void AddObjectEntities() {}
    // The hero camera's view of this frame; false when no game runs.
    virtual bool GetHeroCameraInput(SHeroCameraInput&) { return false; }
    // True while pad input is enabled and a pad is connected (the pad then drives the pointer).
    virtual bool IsPadActive() { return false; }
    // Puts the pointer at a pixel (mouse look keeps it at the screen's centre).
    virtual void SetCursorPosition(int /*x*/, int /*y*/) {}
    // The object under the pointer, or null.
    virtual CStoreable* GetCursorObject() { return nullptr; }
    // Pushes the local hero's (and its mount's) moved position to their entities now.
    virtual void RefreshLocalHeroTransform() {}
    // While the local hero rides: the heading of its riding chain's controller in direction steps
    // (bSource false when the mount has none) and the move state at the chain's root; false on foot.
    virtual bool GetLocalRide(bool& /*bSource*/, float& /*fHeading*/, int& /*nMoveState*/) { return false; }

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
    // ---- cut-scenes ----
    // Makes the scene entity of a model path now (a missing model stands in as the default mesh); false
    // when none could be made.
    virtual bool CreateCutsceneEntity(const char* /*szPath*/, SCutsceneEntity&) { return false; }
    // ---- conversations ----
    // The conversation's lines on the screen display (see IUserInterface::ShowDialogLines).
    virtual void ShowDialogLines(const CSArray<CSStringW>& /*arrLines*/, int /*bChoice*/, int32_t* /*pDuration*/,
                                 int /*bVoiced*/) {}
    virtual void UpdateDialogLines(int /*nElapsed*/) {}
    virtual void ClearDialogLines() {}
    virtual int MoveChoiceHighlight(int /*bFirst*/, int /*bForward*/) { return 0; }
    virtual int GetPointedChoice() { return -1; }
    // A unit's pose for a camera track played around it; false for anything that is not a unit.
    virtual bool GetSpeakerPose(CStoreable*, SSpeakerPose&) { return false; }
    // The unit a console speaker track is played at: the local player's controlled object; null when
    // there is none.
    virtual CStoreable* GetSpeakerTrackSubject() { return nullptr; }
    // EConversationUnit bits of an object.
    virtual int GetConversationUnitState(CStoreable*) { return 0; }
    // Takes (bHold) or drops one reference on an object.
    virtual void HoldObject(CStoreable*, bool /*bHold*/) {}
    // Issues a command as the local player's: to a unit with words 1 and 2, or without a target as a
    // player command with nValue as its value word.
    virtual void IssueLocalCommand(int /*nType*/, CStoreable* /*pTarget*/, int /*nWord1*/, int /*nWord2*/,
                                   int /*nValue*/) {}
    // The system's millisecond tick.
    virtual uint32_t GetMilliseconds() { return 0; }
    // Plays a cue at an object (positional, between the two distances).
    virtual void PlayObjectSound(CStoreable*, const char* /*szCue*/, int /*nNear*/, int /*nFar*/) {}
    // Stops every playing instance of a cue.
    virtual void StopSound(const char* /*szCue*/) {}
    // A speaking unit's lips follow the lip-sync record of a voice cue (null: the generic talking record),
    // until it is released.
    virtual void SetSpeakerLipSync(CStoreable* /*pSpeaker*/, const char* /*szCue*/) {}
    virtual void ReleaseSpeakerLipSync(CStoreable* /*pSpeaker*/) {}
    // Stops the local hero's remark (a cut-scene takes the screen).
    virtual void StopLocalHeroRemark() {}
    // The local player's hero was hurt: the hurt screen effect and the pad's hurt vibration start.
    virtual void ShowLocalHeroHurt() {}
    // The local hero's experience level and whether it has attribute or skill points to spend; false
    // without a local hero.
    virtual bool GetLocalHeroProgress(int& /*nLevel*/, bool& /*bUnspentPoints*/) { return false; }
    // Whether an object's level is the current level or one of its neighbours.
    virtual bool IsNearCurrentLevel(CStoreable*) { return true; }
    // Writes a world-object reference into a game archive (null: none).
    virtual void StoreObjectRef(CSArchive&, CStoreable*) {}
    // Reads a world-object reference of a game archive; the caller gets one reference of the object.
    // Null for none, for anything that is not a world object, and when the archive failed.
    virtual CStoreable* LoadObjectRef(CSArchive&) { return nullptr; }

    // ---- pad actions ----
    // Runs an in-game key command (188..260) of the interface; non-zero when handled.
    virtual int ProcessGameKeyCommand(int /*bPressed*/, int /*nKeyCommand*/) { return 0; }
    // Issues the local hero's command-bar command of a command type when its entry is available.
    virtual void IssueCommandBarCommand(int /*nCommand*/, int /*bPressed*/) {}
    // Issues a command bar slot's command with the slot's two values (a magic slot, an item's entry and
    // template); a command completed by pointing goes at the object under the pointer with the value.
    virtual void IssueInterfaceCommand(int bPressed, int32_t /*nValue*/, int32_t nType, int32_t /*nValue2*/)
    {
        IssueCommandBarCommand(nType, bPressed);
    }
    // Whether the local hero's command bar offers the command type now.
    virtual bool IsCommandBarEntryAvailable(int /*nCommand*/) { return false; }
    // The local hero's action on the object under the cursor.
    virtual void IssueHeroActionOnTarget(int /*bPressed*/) {}
    // The context action (key command 230): the local hero's action on the pointer's target (open the
    // chest, trade with the trader, pick the item up, ...), as the object itself offers it.
    virtual void IssueContextAction() {}
    virtual bool IsLocalHeroSlot8WeaponDrawn() { return false; }
    // The command bar's selected quick slot (-1: none), and the end of its timed selection.
    virtual int GetSelectedQuickSlot() { return -1; }
    virtual void ExpireCommandBarSelection() {}

    // ---- video cut-scenes ----
    // Opens the interface's modal video dialog for a film (the option is the dialog's own).
    virtual void OpenVideoCutsceneDialog(const char* /*szName*/, int /*nOption*/) {}
    // The type of the interface's top modal dialog; 0 when there is none.
    virtual int GetTopModalDialogType() { return 0; }
    // Closes the top modal dialog (nothing when there is none); its close handler runs.
    virtual void CloseTopModalDialog() {}
    virtual void StopGameMusic() {}
    // Sets the interface's pending request to end the game.
    virtual void RequestGameEnd() {}
    // The local hero stepped into a portal: the interface offers the choice of its destination.
    virtual void OpenSelectTeleportDialog(CStoreable* /*pTeleport*/) {}
    // The local hero opened a storage (a chest, a body, a shop) on its player's order: the hero screen
    // opens beside it.
    virtual void OpenInventoryForObject(CStoreable* /*pStorage*/) {}

    // The player's option to show the hit points lost as floating numbers.
    virtual bool ShowsHitNumbers() { return false; }
    // The world map's pictures and masks made again after a device reset.
    virtual void RestoreWorldMapTextures() {}
    // The interface's dialogs hear that the render device was lost (0) or restored (1).
    virtual void NotifyAllDialogs(int) {}
    // Draws a colour-coded text ("<0xAARRGGBB>" codes) of the interface's font list, centred on x with
    // its foot at y, nSize pixels high, over a shadow of nShadowColour, with alpha 0..255; arrRect gets
    // the box drawn. False when the font list has no such font.
    virtual bool DrawInterfaceText(const CSStringW&, int /*nFont*/, float /*x*/, float /*y*/, float /*fDepth*/,
                                   float /*fW*/, int /*nSize*/, uint32_t /*nShadowColour*/, int /*nAlpha*/,
                                   int arrRect[4])
    {
        arrRect[0] = arrRect[1] = arrRect[2] = arrRect[3] = 0;
        return false;
    }
};

IPresentationHost* GetPresentationHost();
// Installs pHost (null: none); returns the one installed before.
IPresentationHost* SetPresentationHost(IPresentationHost* pHost);

// Through the installed host, nothing (or 0) for a null object or without a host:
// the EConversationUnit bits of an object;
int GetPresentedUnitState(CStoreable* pObject);
// whether it is a unit and alive;
bool IsLivingPresentedUnit(CStoreable* pObject);
// takes (bHold) or drops one reference on it;
void HoldPresentedObject(CStoreable* pObject, bool bHold);
// and lets a held slot take another object (the new reference is taken before the old one goes).
void ReplaceHeldObject(CStoreable*& pSlot, CStoreable* pObject);
