#pragma once
// Sound packs: how world objects sound. A params entry may carry a sound definition; a sound pack is
// the cached, played form of one definition, and a sound-pack set the packs one params id uses, one
// per sound slot. An object holds its set and two masks in which its code requests sounds by slot;
// TickPackState turns requested bits into one-shot or looped plays. Packs and sets are shared by all
// objects of a class, counted, and purged some rounds after their last use. Main thread only.
//
// The definitions come from the params table (SoundDefinitions.h) unless a test installs others.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Session/GameSoundObject.h"

#include <cstdint>
#include <vector>

class CWave;

// One sound definition of the params data.
struct SSoundDefinition {
    CSStringA m_strCue;
    int32_t m_nVolume = 255; // 0..255
    int32_t m_nMinDistance = 0;
    int32_t m_nMaxDistance = 0;
    uint32_t m_nFlags = 0;
    uint8_t m_nByte = 0;
};

// What the params table says of an id: a plain entry with its definition, or a compound one with a
// params id per sound slot (0 for an empty slot).
struct SSoundParamsEntry {
    bool m_bCompound = false;
    SSoundDefinition m_definition;
    std::vector<uint32_t> m_arrSlotIds;
};

class ISoundDefinitions {
public:
    virtual ~ISoundDefinitions() = default;
    // False when the id has no sound entry.
    virtual bool GetEntry(uint32_t nParamsId, SSoundParamsEntry& entryOut) = 0;
};
// Installs other definitions (null: the params table's again); returns the previous ones (null: the
// params table's).
ISoundDefinitions* SetSoundDefinitions(ISoundDefinitions* pDefinitions);

class CSoundPack : public CSRefBase {
public:
    uint32_t m_nParamsId = 0;
    SSoundDefinition m_definition;
    CSArray<CRef<CWave>> m_arrWaves;
    int m_nLastPick = 0;
    int m_nLifetime = 60;
};

class CSoundPacksSet {
public:
    int m_nUseCount = 0;
    int m_nIdleCount = 0;
    // By sound slot; an empty slot holds none.
    CSArray<CRef<CSoundPack>> m_arrPacks;
};

// Requests older than this many turns when the tick reaches them are dropped.
constexpr int SOUND_PACK_REQUEST_TURNS = 30;
constexpr int SOUND_PACK_PURGE_INTERVAL = 31;
constexpr int SOUND_PACK_SET_IDLE_ROUNDS = 20;

CSoundPacksSet* AcquireSoundPacksSet(uint32_t nParamsId);
// Lowers the use count and clears the pointer.
void ReleaseSoundPacksSet(CSoundPacksSet*& pSet);
CSoundPack* GetSoundPack(uint32_t nParamsId);
// True when the state's set has a pack in the slot.
bool HasPackSound(const SSoundPackState& state, int nSlot);
// Requests a slot's sound (bLoop: it loops while requested); the next object-pack tick runs at once.
void RequestPackSound(int nSlot, SSoundPackState& state, bool bLoop = false);
// Plays what the state requests, at the object, with a volume scale 0..256.
void TickPackState(SSoundPackState& state, CGameSoundObject* pObject, int nVolumeScale);
void PlayPackSound(CSoundPack* pPack, CGameSoundObject* pObject, bool bLooped, int nVolumeScale);
CWave* PickPackWave(CSoundPack* pPack);
// Once every 31 calls (at once with bAll): sets unused for 20 rounds are freed (all unused ones with bAll).
void PurgeSoundPacksSets(bool bAll);
// Once every 31 calls: packs no set holds lose lifetime; those out of it are freed.
void PurgeSoundPacks();
// Empties the pack cache at shutdown; sets that objects still hold keep their packs.
void FreeAllSoundPacks();
// The largest maximum distance of the definitions of the state's packs (0 without any).
int GetLargestPackDistance(const SSoundPackState& state);
// Object sounds the pack ticks handed to a running engine since start-up.
int64_t GetPlayedPackSoundCount();
int GetCachedSoundPackCount();
int GetCachedSoundPacksSetCount();
// True once after a request asked for the next object-pack tick to run at once.
bool TakePackTickRequest();
