/*
 * Turns sound requests on objects into plays. A params id leads to a set, the set's slots to
 * shared packs and a pack to its waves; sets and packs are cached by id. RequestPackSound only
 * marks bits in the object's state and asks for an early scan; TickPackState later reads the bits
 * and plays. Sets are kept by a use count, packs by references, and the purge functions drop
 * entries that stay unused for some rounds.
 */
#include "gamecore/Sound/SoundPacks.h"

#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Misc/SeamSlot.h"
#include "gamecore/Sound/CueReference.h"
#include "gamecore/Sound/SoundDefinitions.h"
#include "gamecore/Sound/SoundEngine.h"
#include "gamecore/Sound/SoundPlay.h"
#include "gamecore/Sound/SoundWorld.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {
CParamsSoundDefinitions s_paramsDefinitions;
ISoundDefinitions* s_pDefinitions = &s_paramsDefinitions;
std::map<uint32_t, std::unique_ptr<CSoundPacksSet>> s_mapSets;
std::map<uint32_t, CRef<CSoundPack>> s_mapPacks;
int s_nSetPurgeCountdown = 0;
int s_nPackPurgeCountdown = 0;
bool s_bPackTickRequested = false;
int64_t s_nPlayedPackSounds = 0;

void FillSet(uint32_t nParamsId, CSoundPacksSet& set)
{
    SSoundParamsEntry entry;
    // An unknown id leaves the set empty, and the empty set is cached like any other.
    if (!s_pDefinitions->GetEntry(nParamsId, entry))
        return;
    if (!entry.m_bCompound) {
        CRef<CSoundPack> pPack;
        pPack.Share(GetSoundPack(nParamsId));
        set.m_arrPacks.Add(pPack);
        return;
    }
    // A zero id still takes a slot, so the numbering holds: ids 7, 0, 9 put 9 in slot 2.
    for (uint32_t nSlotId : entry.m_arrSlotIds) {
        CRef<CSoundPack> pPack;
        if (nSlotId != 0)
            pPack.Share(GetSoundPack(nSlotId));
        set.m_arrPacks.Add(pPack);
    }
}

CSoundPack* PackOfSlot(const SSoundPackState& state, int nSlot)
{
    if (!state.m_pSet || nSlot < 0 || nSlot >= state.m_pSet->m_arrPacks.GetSize())
        return nullptr;
    return state.m_pSet->m_arrPacks[nSlot].Get();
}
} // namespace

ISoundDefinitions* SetSoundDefinitions(ISoundDefinitions* pDefinitions)
{
    return ExchangeSeam(s_pDefinitions, pDefinitions, &s_paramsDefinitions);
}

CSoundPacksSet* AcquireSoundPacksSet(uint32_t nParamsId)
{
    std::unique_ptr<CSoundPacksSet>& pSet = s_mapSets[nParamsId];
    if (!pSet) {
        pSet = std::make_unique<CSoundPacksSet>();
        FillSet(nParamsId, *pSet);
    }
    ++pSet->m_nUseCount;
    return pSet.get();
}

void ReleaseSoundPacksSet(CSoundPacksSet*& pSet)
{
    // The set stays cached and begins its idle count at 0. Clearing the caller's pointer makes a
    // second release through it do nothing.
    if (pSet && --pSet->m_nUseCount <= 0) {
        pSet->m_nUseCount = 0;
        pSet->m_nIdleCount = 0;
    }
    pSet = nullptr;
}

CSoundPack* GetSoundPack(uint32_t nParamsId)
{
    // The entry is filled in place and kept even when the id has no definition, so the lookup is
    // not repeated. The result is borrowed: a caller that takes no reference may lose it to a
    // purge.
    CRef<CSoundPack>& pCached = s_mapPacks[nParamsId];
    if (pCached)
        return pCached.Get();
    pCached.Attach(new CSoundPack);
    pCached->m_nParamsId = nParamsId;
    SSoundParamsEntry entry;
    // A slot plays a plain definition; a compound entry named as a slot gives a pack without sound.
    if (nParamsId != 0 && s_pDefinitions->GetEntry(nParamsId, entry) && !entry.m_bCompound) {
        pCached->m_definition = entry.m_definition;
        pCached->m_nLifetime = 60;
        CRef<CWave> pWave(CreateWave(entry.m_definition.m_strCue.GetText(), 1));
        if (pWave)
            pCached->m_arrWaves.Add(pWave);
    }
    return pCached.Get();
}

bool HasPackSound(const SSoundPackState& state, int nSlot)
{
    // True for a pack without waves too; such a slot can be requested but plays nothing.
    return PackOfSlot(state, nSlot) != nullptr;
}

void RequestPackSound(int nSlot, SSoundPackState& state, bool bLoop)
{
    // Slots from 32 up have no bit in the 32-bit masks and are refused.
    if (!PackOfSlot(state, nSlot) || nSlot >= 32)
        return;
    state.m_nRequested |= 1u << nSlot;
    if (bLoop)
        state.m_nLooping |= 1u << nSlot;
    else
        state.m_nLooping &= ~(1u << nSlot);
    // One turn serves all slots, so a new request also renews older ones still pending.
    state.m_nRequestTurn = GetSoundWorld().GetCurrentTurn();
    s_bPackTickRequested = true;
}

void TickPackState(SSoundPackState& state, CGameSoundObject* pObject, int nVolumeScale)
{
    if (!state.m_pSet)
        return;
    for (int nSlot = 0; nSlot < state.m_pSet->m_arrPacks.GetSize() && nSlot < 32; ++nSlot) {
        const uint32_t nBit = 1u << nSlot;
        CSoundPack* pPack = state.m_pSet->m_arrPacks[nSlot].Get();
        if (!(state.m_nRequested & nBit) || !pPack)
            continue;
        if (state.m_nLooping & nBit) {
            // The looped play refuses a second copy, so repeating it every tick keeps one loop.
            PlayPackSound(pPack, pObject, true, nVolumeScale);
            continue;
        }
        // Cleared before the age test, so a one-shot request that waited too long for a scan is
        // dropped instead of playing late.
        state.m_nRequested &= ~nBit;
        if (GetSoundWorld().GetCurrentTurn() - state.m_nRequestTurn <= SOUND_PACK_REQUEST_TURNS)
            PlayPackSound(pPack, pObject, false, nVolumeScale);
    }
}

void PlayPackSound(CSoundPack* pPack, CGameSoundObject* pObject, bool bLooped, int nVolumeScale)
{
    CWave* pWave = PickPackWave(pPack);
    if (!pWave)
        return;
    const SSoundDefinition& definition = pPack->m_definition;
    SWavePlayParams params;
    params.m_nUser = pPack->m_nParamsId;
    params.m_nUserByte = definition.m_nByte;
    params.m_nMinDistance = definition.m_nMinDistance;
    params.m_nMaxDistance = definition.m_nMaxDistance;
    params.m_nFlags = definition.m_nFlags;
    // A scale of 64 turns a volume of 255 into 255 * 64 / 256 = 63.
    params.m_nVolume = nVolumeScale == 256 ? definition.m_nVolume : definition.m_nVolume * nVolumeScale / 256;
    const int nPlayed = bLooped ? XACT::PlayLoopedWave(pWave, pObject, params)
                                : XACT::PlayWaveAtObject(pWave, pObject, SOUND_SLOT_FX, params);
    // A silent engine (off, or in null mode) reports plays it never made.
    if (nPlayed && XACT::GetEngine())
        ++s_nPlayedPackSounds;
}

CWave* PickPackWave(CSoundPack* pPack)
{
    const int nCount = pPack ? pPack->m_arrWaves.GetSize() : 0;
    if (nCount == 0)
        return nullptr;
    if (nCount == 1)
        return pPack->m_arrWaves[0].Get();
    int nPick = CrtRand() % nCount;
    // Moves on from the wave picked last: with 3 waves and a last pick of 2, a second 2 becomes 0.
    if (nPick == pPack->m_nLastPick)
        nPick = (nPick + 1) % nCount;
    pPack->m_nLastPick = nPick;
    return pPack->m_arrWaves[nPick].Get();
}

void PurgeSoundPacksSets(bool bAll)
{
    if (!bAll && s_nSetPurgeCountdown-- > 0)
        return;
    // One less than the interval, because the call that finds 0 does the work itself.
    s_nSetPurgeCountdown = SOUND_PACK_PURGE_INTERVAL - 1;
    for (auto it = s_mapSets.begin(); it != s_mapSets.end();) {
        CSoundPacksSet& set = *it->second;
        // Sets in use stay even with bAll, since their users hold raw pointers to them.
        if (set.m_nUseCount == 0 && (bAll || ++set.m_nIdleCount >= SOUND_PACK_SET_IDLE_ROUNDS))
            it = s_mapSets.erase(it);
        else
            ++it;
    }
}

void PurgeSoundPacks()
{
    if (s_nPackPurgeCountdown-- > 0)
        return;
    s_nPackPurgeCountdown = SOUND_PACK_PURGE_INTERVAL - 1;
    for (auto it = s_mapPacks.begin(); it != s_mapPacks.end();) {
        // A set holds its own reference, so a pack in one counts at least 2 and its lifetime is
        // not lowered. A lifetime of 60 lasts 60 unused rounds and the pack goes in the 61st.
        CSoundPack& pack = *it->second;
        // Held by the cache alone: no set uses it.
        if (pack.GetRefCount() == 1 && pack.m_nLifetime-- <= 0)
            it = s_mapPacks.erase(it);
        else
            ++it;
    }
}

void FreeAllSoundPacks()
{
    // Sets still held by objects stay, with the packs they hold: the objects release them later.
    s_mapPacks.clear();
    // With both countdowns at 0, the next purge call of either kind does its round at once.
    s_nSetPurgeCountdown = 0;
    s_nPackPurgeCountdown = 0;
}

int GetLargestPackDistance(const SSoundPackState& state)
{
    int nLargest = 0;
    if (state.m_pSet)
        for (int i = 0; i < state.m_pSet->m_arrPacks.GetSize(); ++i)
            if (const CSoundPack* pPack = state.m_pSet->m_arrPacks[i].Get())
                nLargest = std::max(nLargest, pPack->m_definition.m_nMaxDistance);
    return nLargest;
}

int64_t GetPlayedPackSoundCount()
{
    return s_nPlayedPackSounds;
}

int GetCachedSoundPackCount()
{
    return int(s_mapPacks.size());
}

int GetCachedSoundPacksSetCount()
{
    return int(s_mapSets.size());
}

// Reading clears the request, so however many were made since the last call, they cause one early
// scan.
bool TakePackTickRequest()
{
    const bool bRequested = s_bPackTickRequested;
    s_bPackTickRequested = false;
    return bRequested;
}
