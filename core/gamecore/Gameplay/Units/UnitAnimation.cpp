// A unit's animation table and its playback: how an entry's value list reads (an optional transition,
// a frame range, a marked range or a two-pose blend, then event frames), how an animation starts behind
// a transition blend and steps frame by frame, and which animation the idle, walking and riding states
// show.
#include <cstdlib>

#include "enginecore/Misc/CrtRandom.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

// Params flag word: the bits of mount kinds.
constexpr uint32_t UNIT_PARAMS_MOUNT_KINDS = 0x1800;

// Parameter 0 of the table is not an animation, so animation n sits at parameter n + 1. A null
// table or an index outside 0 to nCount - 1 gives null, which callers treat as "no such
// animation".
const CParamsSimpleArray<int32_t>* AnimationList(const CUpdateInfo* pTable, int nCount, int nIndex)
{
    if (!pTable || nIndex < 0 || nIndex >= nCount)
        return nullptr;
    return pTable->GetArray<int32_t>(nIndex + 1);
}

// A list opens with a transition length when its first value is negative and what follows cannot be
// read as a blend pair without it.
bool HasTransitionPrefix(const CParamsSimpleArray<int32_t>& v)
{
    // {-5, 10, 20} opens with a transition of 5. {-5, -10, 8} does not, since its three values are
    // all needed for the pair and its length. {-4, -5, -10, 8} does, as a pair still follows the
    // 4.
    const int n = v.GetCount();
    return n > 2 && v[0] < 0 && (v[1] >= 0 || (n > 3 && v[2] <= 0));
}

// Returns false for a list too short for its form. A blend without its length fails after entry
// has been partly written, so callers must not use entry on failure.
bool ReadEntry(const CParamsSimpleArray<int32_t>& v, SAnimEntry& entry)
{
    const int n = v.GetCount();
    const int p = HasTransitionPrefix(v) ? 1 : 0;
    if (n < p + 2)
        return false;
    entry = {};
    entry.nTransition = p ? std::abs(v[0]) : 0;
    entry.nStart = v[p];
    entry.nEnd = v[p + 1];
    entry.nFirstEvent = p + 2;
    if (entry.nStart >= 0 && entry.nEnd < 0) {
        // A marked range: the mark, then the end. A list that stops at a negative value ends at that
        // value's frame, never at a negative one (which would show as a blend).
        entry.nMark = std::abs(entry.nEnd);
        entry.nEnd = entry.nMark;
        // At most two values are read here. {10, -14, 20} gives mark 14 and end 20. In {10, -14,
        // -20, 25} the negative 20 is only provisional, so 25 becomes the end and events start at
        // index 4. {10, -14} keeps the mark as its end.
        for (int i = p + 2; i < n && i <= p + 3; ++i) {
            entry.nEnd = std::abs(v[i]);
            entry.nFirstEvent = i + 1;
            if (v[i] >= 0)
                break;
        }
    } else if (entry.IsBlend()) {
        if (n < p + 3)
            return false;
        entry.nBlend = v[p + 2];
        entry.nFirstEvent = p + 3;
    }
    return true;
}

// Turns an entry's event values into counts from the start of playback. Both outputs are emptied
// first, so an unreadable entry leaves them empty and returns 0 even with bAppendZero; the added
// zero is only for a readable entry without events.
int FillEvents(CArray<int>& arrOut, CArray<int8_t>* pSigns, const CUpdateInfo* pTable, int nCount, int nIndex,
               bool bAppendZero)
{
    arrOut.SetSize(0);
    if (pSigns)
        pSigns->SetSize(0);
    const CParamsSimpleArray<int32_t>* pList = AnimationList(pTable, nCount, nIndex);
    SAnimEntry entry;
    if (!pList || !ReadEntry(*pList, entry))
        return 0;
    for (int i = entry.nFirstEvent; i < pList->GetCount(); ++i) {
        const int nValue = std::abs((*pList)[i]);
        int nEvent = nValue;
        // Range events are listed as absolute frames and become distances from the start: in a
        // range 30 to 10 that plays backwards, 25 becomes 5. Blend events are already counts and
        // stay as they are.
        if (!entry.IsBlend())
            nEvent = entry.nEnd < entry.nStart ? entry.nStart - nValue : nValue - entry.nStart;
        arrOut.Add(nEvent);
        if (pSigns)
            pSigns->Add(static_cast<int8_t>((*pList)[i] < 0 ? -1 : 1));
    }
    if (arrOut.GetSize() == 0 && bAppendZero) {
        arrOut.Add(0);
        if (pSigns)
            pSigns->Add(1);
    }
    return arrOut.GetSize();
}

// Gait number of a riding chain's root: -1 backwards, 1 walk, 2 trot, 3 gallop, 0 none.
int GaitNumber(uint8_t nGait)
{
    // The order decides when several bits are set: backwards wins over the rest, then the slowest
    // gait, so 0x18 gives 1.
    if (nGait & GAIT_SLOW)
        return -1;
    if (nGait & 0x8)
        return 1;
    if (nGait & 0x10)
        return 2;
    return (nGait & 0x20) ? 3 : 0;
}

} // namespace

bool LookupAnimation(const CUpdateInfo* pTable, int nCount, int nIndex, SAnimEntry& entry)
{
    const CParamsSimpleArray<int32_t>* pList = AnimationList(pTable, nCount, nIndex);
    return pList && ReadEntry(*pList, entry);
}

int GetAnimationSequenceFromTable(CArray<int>& arrOut, const CUpdateInfo* pTable, int nCount, int nIndex,
                                  bool bAppendZero)
{
    return FillEvents(arrOut, nullptr, pTable, nCount, nIndex, bAppendZero);
}

int GetAnimationSequenceWithSigns(CArray<int>& arrOut, CArray<int8_t>& arrSigns, const CUpdateInfo* pTable,
                                  int nCount, int nIndex, bool bAppendZero)
{
    return FillEvents(arrOut, &arrSigns, pTable, nCount, nIndex, bAppendZero);
}

uint32_t CUnitBase::GetAnimParamsId() const
{
    return GetParamsWord(UNIT_WORD_ANIMATION_PARAMS);
}

// The count is renewed only when the table pointer changes, so pointer and count stay a matching
// pair. The count leaves out parameter 0; a table with nothing beyond it counts as empty. The
// animation being played is not restarted.
void CUnitBase::RefreshAnimTable()
{
    const uint32_t nId = GetAnimParamsId();
    const CUpdateInfo* pTable = nId ? GetUpdateInfo(nId) : nullptr;
    if (pTable == m_pAnimTable)
        return;
    m_pAnimTable = pTable;
    m_nAnimCount = pTable && pTable->GetParamCount() > 1 ? static_cast<int16_t>(pTable->GetParamCount() - 1) : 0;
}

const CParamsSimpleArray<int32_t>* CUnitBase::GetAnimationList(int nIndex) const
{
    return AnimationList(m_pAnimTable, m_nAnimCount, nIndex);
}

// A weaker test than LookupAnimation: two values are enough here, while ReadEntry still refuses a
// blend pair that lacks its length.
bool CUnitBase::HasAnimation(int nIndex) const
{
    const CParamsSimpleArray<int32_t>* pList = GetAnimationList(nIndex);
    return pList && pList->GetCount() > 1;
}

int CUnitBase::GetAnimationSequence(int nIndex, bool bAppendZero)
{
    const int nEvents = GetAnimationSequenceFromTable(m_arrAnimEvents, m_pAnimTable, m_nAnimCount, nIndex, bAppendZero);
    // -1 means no event is waiting; otherwise ConsumeAnimEvents begins with the first one.
    m_nNextAnimEvent = static_cast<int8_t>(nEvents > 0 ? 0 : -1);
    return nEvents;
}

// Frames from the start to the mark, in either direction: start 10 with mark 14 gives 4. An absent
// entry or one without a mark gives 0.
int CUnitBase::GetActionFrameOffset(int nIndex) const
{
    SAnimEntry entry;
    if (!LookupAnimation(m_pAnimTable, m_nAnimCount, nIndex, entry) || entry.nMark < 0)
        return 0;
    return std::abs(entry.nMark - entry.nStart);
}

int CUnitBase::GetEntryLength(int nIndex, bool bTransition) const
{
    SAnimEntry entry;
    if (!LookupAnimation(m_pAnimTable, m_nAnimCount, nIndex, entry))
        return 0;
    // A blend's two values are poses, not a span, so its length is the stored one and not their
    // difference.
    const int nLength = entry.IsBlend() ? entry.nBlend : std::abs(entry.nEnd - entry.nStart);
    return nLength + (bTransition ? entry.nTransition : 0);
}

bool CUnitBase::StartAnimation(int nIndex)
{
    SAnimEntry entry;
    if (!LookupAnimation(m_pAnimTable, m_nAnimCount, nIndex, entry))
        return false;
    PlayAnimation(nIndex, entry.nTransition, entry.nStart, entry.nEnd, entry.nBlend);
    return true;
}

void CUnitBase::PlayAnimation(int nIndex, int nTransition, int nStart, int nEnd, int nBlend)
{
    // An animation already set gets no transition to itself. Asking for it again while its
    // transition runs therefore drops the transition and starts the range at once.
    if (nTransition <= 0 || nIndex == m_nAnim) {
        m_nFlags &= ~UNIT_FLAG_ANIM_PENDING;
        const bool bBlend = nStart < 0 && nEnd <= 0;
        SetAnimation(nIndex, bBlend ? 1 : 0);
        SetAnimState(nStart, nEnd, bBlend ? nBlend : 0);
        return;
    }
    // From -1 blends from the pose shown now to the range's first frame.
    SetAnimation(nIndex, 1);
    SetAnimState(-1, -nStart, nTransition);
    // The range is kept aside until the transition has played; StepAnimation then hands it back to
    // PlayAnimation with a transition of 0, which clears this flag.
    m_nFlags |= UNIT_FLAG_ANIM_PENDING;
    m_nPendingFrom = static_cast<int16_t>(nStart);
    m_nPendingTo = static_cast<int16_t>(nEnd);
    m_nPendingLength = static_cast<int16_t>(nBlend);
}

int CUnitBase::StepAnimation()
{
    // The base class's counter is needed here: the override reports 0 throughout a transition, so
    // it could not tell when the transition's frames have run out.
    if (CGeneric::GetAnimFrame() != GetAnimFrames())
        return StepAnimFrame();
    // 0 tells the caller that playback is at its end and that it must choose what follows.
    if (!HasFlag(UNIT_FLAG_ANIM_PENDING))
        return 0;
    PlayAnimation(m_nAnim, 0, m_nPendingFrom, m_nPendingTo, m_nPendingLength);
    return 1;
}

// Counts from the start of the real range, so a pending transition reads as frame 0. An event at
// frame 0 can thus fire while the transition is still showing.
int CUnitBase::GetAnimFrame() const
{
    return HasFlag(UNIT_FLAG_ANIM_PENDING) ? 0 : CGeneric::GetAnimFrame();
}

int CUnitBase::GetAnimationLength() const
{
    if (!HasFlag(UNIT_FLAG_ANIM_PENDING))
        return GetAnimFrames();
    // During a transition this is the length of what comes after it: the blend length if there is
    // one, else the span of the pending range.
    return m_nPendingLength > 0 ? m_nPendingLength : std::abs(m_nPendingTo - m_nPendingFrom);
}

int CUnitBase::GetShownFrame() const
{
    if (HasFlag(UNIT_FLAG_ANIM_PENDING))
        return m_nPendingFrom < 0 || m_nPendingTo < 0 ? 0 : m_nPendingFrom;
    const int nFrom = GetAnimFrom(), nTo = GetAnimTo(), nFrame = CGeneric::GetAnimFrame();
    if (nFrom < 0 || nTo < 0)
        return nFrame;
    // Turns the count back into a frame of the table: 4 frames into a range 30 to 10 is frame 26.
    // Blends have no such frame and return the plain count above.
    return nTo < nFrom ? nFrom - nFrame : nFrom + nFrame;
}

int CUnitBase::GetAnimTarget() const
{
    return HasFlag(UNIT_FLAG_ANIM_PENDING) ? m_nPendingTo : GetAnimTo();
}

// Fires all events of the current frame in list order. The match is exact, so this must run on
// each frame: an event whose frame was skipped would hold back those behind it. Once the list is
// used up it is emptied and the cursor returns to -1.
void CUnitBase::ConsumeAnimEvents(void (*pfnOnEvent)(CUnitBase& unit, int nEvent, int nCount))
{
    const int nFrame = GetAnimFrame();
    while (m_nNextAnimEvent >= 0 && m_nNextAnimEvent < m_arrAnimEvents.GetSize() &&
           m_arrAnimEvents[m_nNextAnimEvent] == nFrame) {
        if (pfnOnEvent)
            pfnOnEvent(*this, m_nNextAnimEvent, m_arrAnimEvents.GetSize());
        ++m_nNextAnimEvent;
    }
    if (m_nNextAnimEvent >= m_arrAnimEvents.GetSize()) {
        m_nNextAnimEvent = -1;
        m_arrAnimEvents.SetSize(0);
    }
}

void CUnitBase::SetAnimation(int nAnim, int /*nQueue*/)
{
    m_nAnim = static_cast<int16_t>(nAnim);
}

bool CUnitBase::IsMountKind() const
{
    return (GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_MOUNT_KINDS) != 0;
}

int CUnitBase::GetStateAnimation() const
{
    // A set state overrides the idle choices below; state 0 gives animation 2.
    if (m_nStateAnim >= 0)
        return m_nStateAnim + 2;
    if ((GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_MOUNT) && m_pRider && m_pRider->IsRidingReady() &&
        HasAnimation(ANIM_MOUNT_IDLE_RIDDEN))
        return ANIM_MOUNT_IDLE_RIDDEN;
    return HasFlag(UNIT_FLAG_IDLE_VARIANT) ? ANIM_IDLE_VARIANT : ANIM_IDLE;
}

// Passes the entry's start as both ends, without transition, to hold its first pose.
// UpdateIdleAnimation is what starts the whole entry.
void CUnitBase::StartStateAnimation()
{
    const int nAnim = GetStateAnimation();
    SAnimEntry entry;
    if (LookupAnimation(m_pAnimTable, m_nAnimCount, nAnim, entry))
        PlayAnimation(nAnim, 0, entry.nStart, entry.nStart, 0);
}

void CUnitBase::RestartStateAnimation()
{
    const int nAnim = GetStateAnimation();
    // Leaves the current animation alone if it is already the right one or if the table has no
    // entry for the state.
    if (nAnim != m_nAnim && HasAnimation(nAnim))
        StartStateAnimation();
}

// Steps the current idle while it has frames left and returns early; otherwise falls through to
// StartAnimation, which loops the same animation without a transition or moves to a different one
// through its own.
void CUnitBase::UpdateIdleAnimation()
{
    int nAnim = GetStateAnimation();
    if (IsMountKind()) {
        CWorld* pLevel = GetLevel();
        const CSPoint3D& position = GetPosition();
        if (nAnim == ANIM_IDLE && pLevel && pLevel->HasGrazingGrass(position.x >> 8, position.y >> 8)) {
            // Either idle may be running here, because the draw below picks the variant without
            // setting its flag; comparing with nAnim alone would cut the variant short.
            if ((m_nAnim == ANIM_IDLE || m_nAnim == ANIM_IDLE_VARIANT) && StepAnimation())
                return;
            // Grazing is presentation: a local draw, never the shared generator.
            static uint32_t s_nGrazingState = 1;
            // Remainders 51 to 99 pick the variant, which is 49 of 100.
            nAnim = StepRandomState(s_nGrazingState) % 100 > 50 ? ANIM_IDLE_VARIANT : ANIM_IDLE;
        } else if (nAnim == m_nAnim && StepAnimation()) {
            return;
        }
    } else if (nAnim == m_nAnim) {
        if (StepAnimation())
            return;
        // At its end the idle starts over; the variant plays once, then the plain idle follows.
        if (HasFlag(UNIT_FLAG_IDLE_VARIANT) && GetAnimationLength() > 0 && GetAnimTarget() >= 0) {
            // A held single pose has length 0 and does not count as having played, so the flag
            // survives it. A blend, with its negative target, keeps the flag too. Clearing must
            // come before the state is asked again, or the variant would be chosen once more.
            m_nFlags &= ~UNIT_FLAG_IDLE_VARIANT;
            nAnim = GetStateAnimation();
        }
    }
    StartAnimation(nAnim);
}

int CUnitBase::GetRunAnimation() const
{
    if (IsMountKind()) {
        // The fastest bit wins here, so the order of these tests matters.
        if (m_nGaitFlags & 0x20)
            return ANIM_GALLOP;
        if (m_nGaitFlags & 0x10)
            return ANIM_RUN;
        return (m_nGaitFlags & GAIT_SLOW) ? ANIM_MOUNT_BACKWARDS : ANIM_WALK;
    }
    if (IsSneaking() && HasAnimation(ANIM_SNEAK_WALK))
        return ANIM_SNEAK_WALK;
    return (m_nGaitFlags & GAIT_RUN) ? ANIM_RUN : ANIM_WALK;
}

int CUnitBase::GetMoveAnimation(bool bMoving) const
{
    if (IsMountKind())
        return ANIM_MOUNT_MOVE;
    return bMoving ? GetRunAnimation() : -1;
}

int CUnitBase::GetGaitAnimation() const
{
    if (!IsMountKind())
        return -1;
    const CUnitBase* pRoot = this;
    // The gait is that of the mount at the bottom of the chain. The limit of 16 steps ends the
    // walk even if the links form a loop.
    for (int i = 0; pRoot->m_pMount && i < 16; ++i)
        pRoot = pRoot->m_pMount.Get();
    const int nGait = GaitNumber(pRoot->m_nGaitFlags);
    if (nGait == 3)
        return ANIM_MOUNT_GALLOP_GAIT;
    return nGait == 1 || nGait == 2 ? ANIM_MOUNT_GAIT : -1;
}

// The end is judged by the next entry, not by this one's length: if the follow-up starts at frame
// 120, the answer is true once frame 120 is shown. Without a readable follow-up it is false.
bool CUnitBase::IsRiderAnimationAtEnd() const
{
    if (m_nAnim != ANIM_RIDER_AT_REST && m_nAnim != ANIM_RIDER_MOVING)
        return false;
    const int nFollowUp = m_nAnim + 1;
    SAnimEntry entry;
    return HasAnimation(nFollowUp) && LookupAnimation(m_pAnimTable, m_nAnimCount, nFollowUp, entry) &&
           GetShownFrame() >= entry.nStart;
}

bool CUnitBase::IsWalkAnimation(int nIndex) const
{
    return (nIndex >= ANIM_WALK && nIndex <= ANIM_GALLOP) || nIndex == ANIM_MOUNT_REARING ||
           nIndex == ANIM_MOUNT_BACKWARDS;
}

bool CUnitBase::IsGaitAnimation(int nIndex) const
{
    return nIndex == ANIM_MOUNT_GAIT || nIndex == ANIM_MOUNT_GALLOP_GAIT;
}

bool CUnitBase::IsLocomotionAnimation(int nIndex) const
{
    // Relies on the numeric order of the constants, so a new number inside this span would count
    // as locomotion.
    return nIndex >= ANIM_WALK && nIndex <= ANIM_MOUNT_BACKWARDS;
}

bool CUnitBase::IsTurnAnimation(int nIndex) const
{
    return nIndex >= ANIM_RIDER_AT_REST && nIndex <= ANIM_RIDER_MOVING;
}

bool CUnitBase::IsTurnOrStopAnimation(int nIndex) const
{
    // The extra number is the follow-up that IsRiderAnimationAtEnd looks up after
    // ANIM_RIDER_MOVING.
    return nIndex >= ANIM_RIDER_AT_REST && nIndex <= ANIM_RIDER_MOVING + 1;
}

bool CUnitBase::IsSwimAnimation(int) const
{
    // The base has no swim animation; CUnit overrides this for its own.
    return false;
}
