#pragma once
// What the sound subsystem asks of the rest of the game: where an emitter object is, whether it is in
// reach and still wants sound, the game's clock and turn, and a few session states. The world, the
// camera and the session answer through one installed object; until they do (and in tests that
// install their own), the defaults below answer: no emitter is in the world, the host clock runs.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <functional>

class CGameSoundObject;
class CWorld;
struct SSoundPackState;

// What the listener follows: the game camera.
struct SSoundCameraView {
    c_VECTOR vLookAt = {0, 0, 0, 1};  // terrain squares
    c_VECTOR vPosition = {0, 0, 0, 1};
    float afAngles[3] = {0, 0, 0};    // radians
    uint8_t nDirection = 0;           // 256 steps to a turn
    bool bTrack = false;              // a camera track runs
};

class ISoundWorld {
public:
    virtual ~ISoundWorld() = default;
    // Position (world units, in the current level's frame) and direction byte of the object that
    // sounds for the emitter; false when it is not in the world or not in reach (then the direction is
    // 0, and an emitter in a level out of reach leaves its place in its own level written).
    virtual bool GetEmitterPosition(CGameSoundObject* pEmitter, int& x, int& y, int& z, uint8_t& nDirection);
    // In the world, in a loaded level that is the current one or a neighbour.
    virtual bool IsEmitterInReach(CGameSoundObject* pEmitter);
    // The emitter's requested-sounds mask (0: it wants no sound any more).
    virtual uint32_t GetRequestedSounds(CGameSoundObject* pEmitter);
    // Milliseconds of the device clock.
    virtual uint32_t GetClockMs();
    // The current world turn.
    virtual int GetCurrentTurn();
    virtual bool IsConversationPlaying() { return false; }
    virtual bool IsMenuSceneRunning();
    virtual bool IsGameInForeground();
    // The player's reverse-stereo setting.
    virtual bool IsReverseStereo() { return false; }
    // The player's music switches.
    virtual bool IsMusicEnabled() { return true; }
    virtual bool IsMenuMusicEnabled() { return true; }
    virtual bool IsGameRunning();
    virtual bool IsVideoCutscenePlaying() { return false; }
    // Id of the top modal dialog, 0 when none.
    virtual int GetTopModalDialogId() { return 0; }
    // The camera the listener follows; false while there is none.
    virtual bool GetCameraView(SSoundCameraView& /*viewOut*/) { return false; }
    // Where the local hero stands (world units, current level's frame) and its direction byte: the
    // listener's place while there is no camera. False without a hero.
    virtual bool GetHeroPlace(int& /*x*/, int& /*y*/, int& /*z*/, uint8_t& /*nDirection*/) { return false; }
    // True while the world is shown (a game or the menu scene with a current level, no screen over it).
    virtual bool IsWorldAudible() { return false; }
    // The reverb environment the world gives the point (houses, level maps); -1 for the level's own
    // default, which IsInteriorLevel decides.
    virtual int GetEnvironmentAt(int /*x*/, int /*y*/, int /*z*/) { return -1; }
    virtual bool IsInteriorLevel() { return false; }
    // The player's reverb environments switch.
    virtual bool IsEnvironmentEnabled() { return true; }
    // The local hero is inside a house.
    virtual bool IsHeroInHouse() { return false; }
    // The level of the object that sounds for the emitter (a mount's rider, a carried object's holder,
    // the object itself); null when none does or it is in no level.
    virtual CWorld* GetEmitterLevel(CGameSoundObject* /*pEmitter*/) { return nullptr; }
    // A loaded level that is the current level or a neighbour of it.
    virtual bool IsLevelInReach(CWorld* /*pLevel*/) { return false; }
    // Converts a point of one level's frame into another's; false when the levels do not adjoin.
    virtual bool ConvertPoint(CWorld* /*pFrom*/, CWorld* /*pTo*/, int& /*x*/, int& /*y*/, int& /*z*/) { return false; }
    // The objects of one 1024-unit object cell (cell coordinates in the current level's frame); cells of
    // levels that are not loaded or not in reach hold none.
    using ObjectVisitor = std::function<void(CGameSoundObject* pObject)>;
    virtual void VisitCellObjects(int /*nCellX*/, int /*nCellY*/, const ObjectVisitor& /*fnVisit*/) {}
    // The object an object is attached to at the top (itself when it hangs on none).
    virtual CGameSoundObject* GetRootOwner(CGameSoundObject* pObject) { return pObject; }
    // The objects attached to an object that sound with it (what hangs on a unit, but a hero's own
    // parts); none for objects that are not units.
    virtual void VisitAttached(CGameSoundObject* /*pObject*/, const ObjectVisitor& /*fnVisit*/) {}
    // The object's sound-pack state: its own unless a test double says otherwise; null for none.
    virtual SSoundPackState* GetSoundPackState(CGameSoundObject* pObject);
    // The hero and the object are both outside any closed house, or both in the same one.
    virtual bool SharesHeroEnclosure(CGameSoundObject* /*pObject*/) { return true; }
    // The largest maximum distance of the sound definitions the objects of the loaded levels use,
    // leaving out one level (null: none).
    virtual int GetLargestSoundDistance(CWorld* /*pLeftOut*/) { return 0; }
    // A line for the engine's on-screen messages (verbose sound logs).
    virtual void PrintMessage(const char* szText);
};

// The installed object (the default when none); SetSoundWorld returns the previous one (null: back
// to the default).
ISoundWorld& GetSoundWorld();
ISoundWorld* SetSoundWorld(ISoundWorld* pWorld);
