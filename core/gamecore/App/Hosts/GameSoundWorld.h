#pragma once
// The world as the sound subsystem hears it: where an emitter is (in the current level's frame), whether
// it is in reach, which object sounds for it, the objects of the cells around the listener, the camera
// the listener follows (the local hero while there is no camera) and the reach of the loaded levels'
// object sounds. The shell installs it at start-up and takes it out at shutdown. Main thread only.
#include "gamecore/Sound/SoundWorld.h"

class CStoreable;

class CGameSoundWorld : public ISoundWorld {
public:
    bool GetEmitterPosition(CGameSoundObject* pEmitter, int& x, int& y, int& z, uint8_t& nDirection) override;
    bool IsEmitterInReach(CGameSoundObject* pEmitter) override;
    uint32_t GetRequestedSounds(CGameSoundObject* pEmitter) override;
    bool GetCameraView(SSoundCameraView& viewOut) override;
    bool GetHeroPlace(int& x, int& y, int& z, uint8_t& nDirection) override;
    bool IsWorldAudible() override;
    CWorld* GetEmitterLevel(CGameSoundObject* pEmitter) override;
    bool IsLevelInReach(CWorld* pLevel) override;
    bool ConvertPoint(CWorld* pFrom, CWorld* pTo, int& x, int& y, int& z) override;
    void VisitCellObjects(int nCellX, int nCellY, const ObjectVisitor& fnVisit) override;
    CGameSoundObject* GetRootOwner(CGameSoundObject* pObject) override;
    void VisitAttached(CGameSoundObject* pObject, const ObjectVisitor& fnVisit) override;
    int GetLargestSoundDistance(CWorld* pLeftOut) override;
};

// The object that sounds for an object: a mount's rider, a carried object's holder, the object itself
// when it stands in the world; none for anything else.
CStoreable* ResolveSoundEmitter(CGameSoundObject* pObject);
// Installs the game's sound world (InstallGameSoundWorld) or puts the default back.
void InstallGameSoundWorld();
void RemoveGameSoundWorld();
