/*
 * Ties a world object to its parameter block and keeps a render entity, a sound-pack set and a
 * frame animation in step with it. BindParams and Load set the id and the block first, because the
 * look flags and the sound pack are then read from the block's words. Flags and frames are written
 * straight into the entity and are lost while there is no finished one, so RefreshLook writes them
 * again from the params and the stored animation. That animation is four numbers: StepAnimFrame
 * advances them and ApplyAnimFrame turns them into a single frame or a blend.
 */
#include "gamecore/Gameplay/Generic.h"

#include <algorithm>
#include <cstdlib>

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/StrUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Session/GameSound.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"

REGISTER_STOREABLE_CLASS(CGeneric, CLASS_ID_GENERIC);

CGeneric::CGeneric()
{
    m_entity.SetOwner(this);
}

CGeneric::~CGeneric()
{
    // An id of 0 only gives back the set held and acquires no new one.
    HoldSoundPack(0);
}

unsigned CGeneric::GetClassId() const
{
    return CLASS_ID_GENERIC;
}

void CGeneric::Store(CSArchive& archive)
{
    archive.WriteI32(GetRefCount());
    archive.WriteI32(m_soundPack.m_nRequestTurn);
    archive.WriteU32(m_soundPack.m_nRequested);
    archive.WriteU32(m_soundPack.m_nLooping);
    archive.WriteU32(m_nFlags);
    WriteUpdateIdAsName(m_nParamsId, archive);
    // Scale and variant are present only after a nonzero params id. Load tests the same condition,
    // so both sides must change together or every later value is read from the wrong place.
    if (m_nParamsId != 0) {
        archive.WriteU16(static_cast<uint16_t>(m_entity.GetScale()));
        archive.WriteU8(m_entity.GetVariant());
    }
    for (int16_t nValue : {m_nAnimFrom, m_nAnimTo, m_nAnimFrame, m_nAnimFrames})
        archive.WriteU16(static_cast<uint16_t>(nValue));
}

void CGeneric::Load(CSArchive& archive)
{
    // The stored count is the writer's; this object's count belongs to the references that hold it.
    int32_t nStoredRefCount = 0;
    archive.ReadI32(nStoredRefCount);
    archive.ReadI32(m_soundPack.m_nRequestTurn);
    archive.ReadU32(m_soundPack.m_nRequested);
    archive.ReadU32(m_soundPack.m_nLooping);
    archive.ReadU32(m_nFlags);
    uint32_t nParamsId = 0;
    ReadUpdateIdByName(archive, nParamsId);
    m_nParamsId = nParamsId;
    m_pParams = nParamsId ? GetUpdateInfo(nParamsId) : nullptr;
    if (m_nParamsId != 0) {
        uint16_t nScale = 0;
        uint8_t nVariant = 255;
        archive.ReadU16(nScale);
        archive.ReadU8(nVariant);
        m_entity.SetOwner(this);
        m_entity.SetScale(static_cast<int16_t>(nScale));
        m_entity.SetVariant(nVariant);
        m_entity.Refresh();
        HoldSoundPack(GetParamsWord(PARAMS_WORD_SOUND_PACK));
    }
    uint16_t anValues[4] = {};
    for (uint16_t& nValue : anValues)
        archive.ReadU16(nValue);
    // The values are stored without touching the entity; they show once ApplyAnimFrame runs, for
    // instance through RefreshLook.
    m_nAnimFrom = static_cast<int16_t>(anValues[0]);
    m_nAnimTo = static_cast<int16_t>(anValues[1]);
    m_nAnimFrame = static_cast<int16_t>(anValues[2]);
    m_nAnimFrames = static_cast<int16_t>(anValues[3]);
}

uint32_t CGeneric::GetParamsWord(int nWord) const
{
    return m_pParams ? m_pParams->GetWord(nWord) : 0;
}

void CGeneric::BindParams(uint32_t nParamsId)
{
    m_nParamsId = nParamsId;
    m_pParams = GetUpdateInfo(nParamsId);
    m_entity.Bind(this);
    ApplyLookFlags();
    // In the editor kind only passive objects carry sound.
    const bool bSkipSound = GetSession().m_nGameKind == GAME_KIND_STILL && !IsClassIdOf(GetClassId(), CLASS_ID_PASSIVE);
    const uint32_t nPack = GetParamsWord(PARAMS_WORD_SOUND_PACK);
    if (nPack && !bSkipSound)
        HoldSoundPack(nPack);
}

// The three model flags go one way only: bit 17 is cleared, bits 19 and 21 are set, and a missing
// look bit leaves them as they are. Entity flag 1 is written both ways. Look word 0x41 clears bit
// 17, sets bit 19 and sets entity flag 1; without params the word is 0 and only entity flag 1 is
// set.
void CGeneric::ApplyLookFlags()
{
    const uint32_t nLook = GetParamsWord(PARAMS_WORD_LOOK_FLAGS);
    if (nLook & LOOK_FLAG_CLEAR_MODEL_FLAG17)
        ApplyFlag20000(0);
    if (nLook & LOOK_FLAG_SET_MODEL_FLAG19)
        ApplyFlag80000(1);
    if (nLook & LOOK_FLAG_SET_MODEL_FLAG21)
        ApplyFlag200000(1);
    SetEntityFlag1(!(nLook & LOOK_FLAG_KEEP_ENTITY_FLAG1_CLEAR));
}

void CGeneric::SetModelFlagBit(int nBit, int bOn)
{
    c_ENTITY* pEntity = m_entity.GetFinishedEntity();
    if (pEntity && pEntity->GetType() == ENTITY_MODEL)
        pEntity->m_nFlags = bOn ? pEntity->m_nFlags | (1u << nBit) : pEntity->m_nFlags & ~(1u << nBit);
}

void CGeneric::SetEntityFlag1(int bOn)
{
    if (c_ENTITY* pEntity = m_entity.GetFinishedEntity())
        pEntity->m_nFlags = bOn ? pEntity->m_nFlags | ENTITY_OWNER_UNSET : pEntity->m_nFlags & ~ENTITY_OWNER_UNSET;
}

void CGeneric::SetEntityFlag20(int bOn)
{
    if (c_ENTITY* pEntity = m_entity.GetFinishedEntity())
        pEntity->m_nFlags = bOn ? pEntity->m_nFlags | ENTITY_INDOOR : pEntity->m_nFlags & ~ENTITY_INDOOR;
}

void CGeneric::ApplyModelFlag(int nBit, int bOn)
{
    SetModelFlagBit(nBit, bOn);
}

void CGeneric::ApplyFlag20(int bOn)
{
    SetEntityFlag20(bOn);
}

void CGeneric::SetEntityFrame(int nFrame)
{
    c_ENTITY* pEntity = m_entity.GetFinishedEntity();
    if (pEntity && pEntity->GetType() == ENTITY_MODEL)
        pEntity->m_fAnimTime = float(nFrame);
}

void CGeneric::SetEntityFrameBlend(int nFrom, int nTo, int nStep, int nSteps)
{
    c_ENTITY* pEntity = m_entity.GetFinishedEntity();
    if (!pEntity)
        return;
    pEntity->m_nFlags |= ENTITY_BLEND_MODE | ENTITY_LOCATORS_STALE;
    pEntity->m_fAnimTime = float(nFrom);
    pEntity->m_fBlendTime = float(nTo);
    // Step 3 of 12 gives weight 0.25. The lower bound of 1 keeps a blend of 0 steps from dividing
    // by zero.
    pEntity->m_fBlendWeight = float(nStep) / float(std::max(nSteps, 1));
    pEntity->m_fNodeTime = 0.0f;
}

int CGeneric::UpdateTurn()
{
    return 1;
}

int CGeneric::OnCellDeactivated()
{
    return 1;
}

int CGeneric::UpdateVisual()
{
    return 1;
}

void CGeneric::ReleaseEntity(int) {}

void CGeneric::AttachToLevel(int nValue)
{
    // Only the value 0 refreshes the look; any other value leaves the entity as it stands.
    if (nValue == 0)
        RefreshLook(0, 0);
}

void CGeneric::RefreshLook(int, int)
{
    ApplyLookFlags();
    ApplyAnimFrame();
}

const char* CGeneric::GetParamsModelName() const
{
    return m_pParams ? m_pParams->GetString(PARAMS_WORD_MODEL_NAME) : nullptr;
}

const char* CGeneric::GetModelName() const
{
    return GetParamsModelName();
}

void CGeneric::OnShowHide(int nShow)
{
    if (nShow == 0)
        m_entity.Destroy();
}

void CGeneric::OnLevelShift(CWorld*, CWorld*, int, int) {}
void CGeneric::OnLevelLoaded(CWorld*) {}
void CGeneric::OnLevelRemoved(CWorld*) {}
void CGeneric::OnPlayerLeft(int) {}
void CGeneric::OnPlayerSlotCleared(int) {}

void CGeneric::ChangeParams(uint32_t nParamsId)
{
    const CUpdateInfo* pNew = GetUpdateInfo(nParamsId);
    if (!pNew)
        return;
    // The old model name and mesh parameters must be taken before the id and block are replaced,
    // since both lookups may depend on them. An unknown id has already returned, with the object
    // unchanged.
    const char* szOldModel = GetFootprintModelName();
    const CGameMeshParams* pOldOwn = FindOwnMeshParams();
    m_nParamsId = nParamsId;
    m_pParams = pNew;
    // Own mesh parameters are compared by address, so two templates that share a model name still
    // rebind when their own parameters differ. A rebind needs the refresh after it to put flags
    // and frame on the entity. The sound set held is not touched here, unlike in BindParams.
    if (StrCmpNoCaseA(szOldModel, GetFootprintModelName()) != 0 || pOldOwn != FindOwnMeshParams()) {
        m_entity.Bind(this);
        RefreshLook(1, 0);
    }
}

bool CGeneric::HasSoundSlot(int nSlot) const
{
    return GetGameSound().HasPackSound(m_soundPack, nSlot);
}

void CGeneric::RequestSound(int nSlot, bool bLoop)
{
    GetGameSound().RequestPackSound(nSlot, m_soundPack, bLoop);
}

void CGeneric::HoldSoundPack(uint32_t nSoundPackId)
{
    IGameSound& sound = GetGameSound();
    if (m_soundPack.m_pSet)
        sound.ReleaseSoundPacksSet(m_soundPack.m_pSet);
    if (nSoundPackId)
        m_soundPack.m_pSet = sound.AcquireSoundPacksSet(nSoundPackId);
}

void CGeneric::SetAnimState(int nFrom, int nTo, int nSteps)
{
    // A start of -1 means from wherever the animation is now. Playing 10 to 20 at step 4 gives
    // -14, and the negative sign makes ApplyAnimFrame blend from frame 14 to the new target. If a
    // blend was running, its target becomes the start.
    if (nFrom == -1) {
        if (m_nAnimFrom >= 0 && m_nAnimTo >= 0)
            nFrom = -(m_nAnimTo >= m_nAnimFrom ? m_nAnimFrom + m_nAnimFrame : m_nAnimFrom - m_nAnimFrame);
        else
            nFrom = m_nAnimTo;
    }
    m_nAnimFrom = static_cast<int16_t>(nFrom);
    m_nAnimTo = static_cast<int16_t>(nTo);
    m_nAnimFrame = 0;
    // Without a step count a played range takes one step per frame, so 10 to 20 gets 10 steps and
    // the last one lands on 20.
    m_nAnimFrames = static_cast<int16_t>(nSteps > 0 ? nSteps : std::abs(nTo - nFrom));
    ApplyAnimFrame();
}

void CGeneric::SetStaticFrame(int nFrame)
{
    // With both ends equal and 0 steps, StepAnimFrame returns 0 at once and the frame stays.
    m_nAnimFrom = m_nAnimTo = static_cast<int16_t>(nFrame);
    m_nAnimFrame = 0;
    m_nAnimFrames = 0;
    ApplyAnimFrame();
}

void CGeneric::RestartAnim()
{
    // A played range has its length worked out again from its ends. A blend passes its stored step
    // count, because the distance between its two frames says nothing about its duration.
    if (m_nAnimFrom >= 0 && m_nAnimTo >= 0)
        SetAnimState(m_nAnimFrom, m_nAnimTo, 0);
    else
        SetAnimState(m_nAnimFrom, m_nAnimTo, m_nAnimFrames);
}

int CGeneric::StepAnimFrame()
{
    // The equality test is enough because the step starts at 0 and SetAnimFrame clamps it to the
    // step count, so it does not run past the end.
    if (m_nAnimFrame == m_nAnimFrames)
        return 0;
    ++m_nAnimFrame;
    ApplyAnimFrame();
    return 1;
}

void CGeneric::SetAnimFrame(int nFrame)
{
    m_nAnimFrame = static_cast<int16_t>(nFrame < 0 ? 0 : (nFrame < m_nAnimFrames ? nFrame : m_nAnimFrames));
    ApplyAnimFrame();
}

void CGeneric::ApplyAnimFrame()
{
    // Steps count upwards in both directions: from 20 to 10 at step 3 shows frame 17. A negative
    // end selects the blend, and its sign is dropped before the frame number is used.
    if (m_nAnimFrom >= 0 && m_nAnimTo >= 0)
        SetEntityFrame(m_nAnimTo < m_nAnimFrom ? m_nAnimFrom - m_nAnimFrame : m_nAnimFrom + m_nAnimFrame);
    else
        SetEntityFrameBlend(std::abs(m_nAnimFrom), std::abs(m_nAnimTo), m_nAnimFrame, m_nAnimFrames);
}
