/*
 * Keeps one player's quest log, campaign locations and notes, and runs the conversation or script
 * pause the player is in. Starting either of these first ends both, then records object, value and
 * flags and hands them to SetScriptsPaused; ending takes the record out, resumes with the same
 * flags and then raises the script event. The setters of the log share the key helpers FindByKey,
 * RemoveByKey and SetField, and the positions they set pass through MarkIn. Load and Store move
 * the state through the archive in one fixed field order, with the notes left out.
 */
#include "gamecore/Interface/Quests/PlayerInterface.h"

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Stream.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Generic.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/Session/LiveObjectSet.h"
#include "gamecore/Session/ScriptSession.h"

#include <algorithm>
#include <utility>

// The id registered here is the one GetClassId reports; the two have to stay the same.
REGISTER_STOREABLE_CLASS(CPlayerInterface, CLASS_ID_PLAYER_INTERFACE);

CPlayerInterface::CPlayerInterface()
{
    // Paired with the removal in the destructor, so the live-object set holds no pointer to a
    // destroyed player.
    GetLiveObjects().Add(this, ELiveObjectKind::Player, nullptr);
}

CPlayerInterface::~CPlayerInterface()
{
    GetLiveObjects().Remove(this);
}

unsigned CPlayerInterface::GetClassId() const
{
    return CLASS_ID_PLAYER_INTERFACE;
}

// The reads follow Store one for one. Fields are told apart by their position alone, so a field
// added, dropped or moved in one of the two methods shifts everything behind it.
void CPlayerInterface::Load(CSArchive& archive)
{
    archive.ReadI32(m_nPlayer);
    archive.ReadI32(m_nLockBits);
    archive.ReadI32(m_bConversation);
    archive.ReadI32(m_nConversationObject);
    archive.ReadI32(m_nConversationValue);
    archive.ReadI32(m_nConversationFlags);
    // Lets go of the units of a conversation held before the load; the holders are then filled
    // from the archive.
    ReleaseConversationUnits();
    LoadElement(archive, m_pConversationUnit);
    for (CRef<CStoreable>& pParticipant : m_apParticipants)
        LoadElement(archive, pParticipant);
    archive.ReadI32(m_bScriptPause);
    archive.ReadI32(m_nPauseObject);
    archive.ReadI32(m_nPauseValue);
    archive.ReadI32(m_nPauseFlags);
    m_arrQuestsDirs.Load(archive);
    m_arrQuests.Load(archive);
    m_arrLocations.Load(archive);
}

void CPlayerInterface::Store(CSArchive& archive)
{
    archive.WriteI32(m_nPlayer);
    archive.WriteI32(m_nLockBits);
    archive.WriteI32(m_bConversation);
    archive.WriteI32(m_nConversationObject);
    archive.WriteI32(m_nConversationValue);
    archive.WriteI32(m_nConversationFlags);
    StoreElement(archive, m_pConversationUnit);
    // Each participant slot is written, empty ones too, so the number of elements is fixed.
    // Changing PLAYER_CONVERSATION_PARTICIPANTS therefore changes the stored form.
    for (const CRef<CStoreable>& pParticipant : m_apParticipants)
        StoreElement(archive, pParticipant);
    archive.WriteI32(m_bScriptPause);
    archive.WriteI32(m_nPauseObject);
    archive.WriteI32(m_nPauseValue);
    archive.WriteI32(m_nPauseFlags);
    m_arrQuestsDirs.Store(archive);
    m_arrQuests.Store(archive);
    m_arrLocations.Store(archive);
}

// ---- conversation and script pause ----

namespace {

bool IsPeerToPeerGame()
{
    const IScriptSession& session = GetScriptSession();
    return session.IsNetworkHost() || session.IsNetworkClient();
}

// Visits the global script objects first, then those of each level slot in turn. The loops go by
// index and ask for the count again at each step, so fnSet must not add or remove script objects.
template <class TSet> void ForEveryScriptObject(TSet fnSet)
{
    const IScriptSession& session = GetScriptSession();
    for (int i = 0; i < session.GetGlobalScriptObjectCount(); ++i)
        fnSet(*session.GetGlobalScriptObject(i));
    for (int nSlot = 0; nSlot < session.GetLevelCount(); ++nSlot) {
        for (int i = 0; i < session.GetWorldScriptObjectCount(nSlot); ++i)
            fnSet(*session.GetWorldScriptObject(nSlot, i));
    }
}

// A conversation's unit that takes orders: a unit (class and object alike) that lives.
CUnitBase* LivingUnit(CStoreable* pObject)
{
    // A null, an object that is no unit and a dead unit all end as null, so callers can pass a
    // participant slot as it is.
    auto* pUnit = pObject && IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT) ? dynamic_cast<CUnitBase*>(pObject)
                                                                                : nullptr;
    return pUnit && pUnit->HasFlag(OBJECT_FLAG_ALIVE) ? pUnit : nullptr;
}

// Gives the unit an order of the conversation directly: every peer runs the same conversation, so these
// are no player commands.
void OrderUnit(CUnitBase& unit, int32_t nType, int32_t nDirection)
{
    CRef<CCommand> pOrder;
    pOrder.Attach(new CCommand(nType));
    if (!pOrder.Get())
        return;
    // The turn order reads its heading from this parameter; a release passes 0.
    pOrder->SetParam(COMMAND_PARAM_X, nDirection);
    unit.IssueCommand(pOrder.Get(), 0, 0, 0);
}

// The order of the arguments matters: swapped, they give the opposite heading. Only x and y count,
// not the height.
int32_t DirectionFromTo(const CStoreable& from, const CStoreable& to)
{
    return GetAngleFromTo(from.GetPosition().x, from.GetPosition().y, to.GetPosition().x, to.GetPosition().y);
}

}  // namespace

// Scripts and timers are decided separately, and in each half the flag for all objects wins over
// the one for the named object. Flags 0x6 (0x4 | 0x2), for example, reach the script of every
// object but only the named object's timers. Resuming has to use the flags that paused, which is
// why the player's record keeps them.
void SetScriptsPaused(int32_t nValue, int32_t nNumber, int32_t nFlags)
{
    const bool bPaused = nValue != 0;
    CScriptObject* pObject = GetScriptSession().FindScriptObject(nNumber);
    if (nFlags & SCRIPT_PAUSE_ALL)
        ForEveryScriptObject([&](CScriptObject& object) { object.SetScriptPaused(bPaused); });
    else if ((nFlags & SCRIPT_PAUSE_OBJECT) && pObject)
        pObject->SetScriptPaused(bPaused);
    if (nFlags & SCRIPT_PAUSE_ALL_TIMERS)
        ForEveryScriptObject([&](CScriptObject& object) { object.SetTimersPaused(bPaused); });
    else if ((nFlags & SCRIPT_PAUSE_OBJECT_TIMERS) && pObject)
        pObject->SetTimersPaused(bPaused);
}

// Drops the references and gives no orders, so EndConversation has to send its release orders
// before calling this.
void CPlayerInterface::ReleaseConversationUnits()
{
    m_pConversationUnit.Release();
    for (CRef<CStoreable>& pParticipant : m_apParticipants)
        pParticipant.Release();
}

void CPlayerInterface::BeginConversation(CStoreable* pUnit, int32_t nObject, int32_t nValue, int32_t nFlags,
                                         CStoreable* const (&apParticipants)[PLAYER_CONVERSATION_PARTICIPANTS])
{
    // Both calls come before the new record is written: EndConversation clears the same members,
    // so calling it later would wipe the conversation being started.
    EndConversation(0);
    EndScriptPause();
    // In a network game flags 0xF become 0x3, which leaves the named object's script and timers.
    // The reduced value is the one stored, so EndConversation resumes with exactly the flags used
    // here.
    if (IsPeerToPeerGame())
        nFlags &= ~(SCRIPT_PAUSE_ALL | SCRIPT_PAUSE_ALL_TIMERS);
    m_bConversation = 1;
    m_nConversationObject = nObject;
    m_nConversationValue = nValue;
    m_nConversationFlags = nFlags;
    m_pConversationUnit.Share(pUnit);
    for (int i = 0; i < PLAYER_CONVERSATION_PARTICIPANTS; ++i)
        m_apParticipants[i].Share(apParticipants[i]);

    // The leader faces the first participant (or keeps its heading); every living participant faces it.
    if (CUnitBase* pLeader = LivingUnit(pUnit)) {
        // The first participant only gives a direction, so it need not be a living unit. Without a
        // living leader there is nothing to face: this block is skipped and the participants get
        // no turn order, though they stay recorded.
        const CStoreable* pFirst = apParticipants[0];
        OrderUnit(*pLeader, COMMAND_CONVERSATION_TURN, pFirst ? DirectionFromTo(*pLeader, *pFirst) : pLeader->GetYaw());
        for (CStoreable* pParticipant : apParticipants) {
            if (CUnitBase* pOther = LivingUnit(pParticipant))
                OrderUnit(*pOther, COMMAND_CONVERSATION_TURN, DirectionFromTo(*pOther, *pLeader));
        }
    }
    SetScriptsPaused(1, nObject, nFlags);
}

void CPlayerInterface::EndConversation(int32_t nResult)
{
    if (!m_bConversation)
        return;
    // Life is tested again because a unit may have died during the conversation; it then gets no
    // order. Participants are released even when the leader is dead.
    if (CUnitBase* pLeader = LivingUnit(m_pConversationUnit.Get()))
        OrderUnit(*pLeader, COMMAND_CONVERSATION_RELEASE, 0);
    for (const CRef<CStoreable>& pParticipant : m_apParticipants) {
        if (CUnitBase* pOther = LivingUnit(pParticipant.Get()))
            OrderUnit(*pOther, COMMAND_CONVERSATION_RELEASE, 0);
    }
    // The values move into locals and the members are cleared before the event goes out. A handler
    // that asks IsInConversation then gets false, and one that begins a new conversation keeps its
    // record, as nothing is cleared after the event.
    const int32_t nObject = std::exchange(m_nConversationObject, 0);
    const int32_t nValue = std::exchange(m_nConversationValue, 0);
    const int32_t nFlags = std::exchange(m_nConversationFlags, 0);
    ReleaseConversationUnits();
    m_bConversation = 0;
    SetScriptsPaused(0, nObject, nFlags);
    // The object is looked up by its number only now, since it may have gone while the
    // conversation ran; in that case the scripts are resumed all the same and no event is raised.
    if (CScriptObject* pObject = GetScriptSession().FindScriptObject(nObject)) {
        pObject->RaiseEvent(SCRIPT_EVENT_CONVERSATION_ENDED, {uint32_t(m_nPlayer), uint32_t(nValue), uint32_t(nResult)});
    }
}

// Ending the conversation as well keeps the two states from running at once. Unlike
// BeginConversation, this takes the flags as given, in a network game too.
void CPlayerInterface::BeginScriptPause(int32_t nFlags, int32_t nObject, int32_t nValue)
{
    EndConversation(0);
    EndScriptPause();
    m_bScriptPause = 1;
    m_nPauseObject = nObject;
    m_nPauseValue = nValue;
    m_nPauseFlags = nFlags;
    SetScriptsPaused(1, nObject, nFlags);
}

void CPlayerInterface::EndScriptPause()
{
    if (!m_bScriptPause)
        return;
    // Same order as in EndConversation: the record is cleared, the scripts are resumed, then the
    // event is raised, so its handler finds the pause already over.
    const int32_t nObject = std::exchange(m_nPauseObject, 0);
    const int32_t nValue = std::exchange(m_nPauseValue, 0);
    const int32_t nFlags = std::exchange(m_nPauseFlags, 0);
    m_bScriptPause = 0;
    SetScriptsPaused(0, nObject, nFlags);
    // RaiseEvent calls nothing for a script that lacks the event.
    if (CScriptObject* pObject = GetScriptSession().FindScriptObject(nObject)) {
        pObject->RaiseEvent(SCRIPT_EVENT_SCRIPT_PAUSE_ENDED, {uint32_t(m_nPlayer), uint32_t(nValue)});
    }
}

namespace {

// A coordinate inside a level of nSquares terrain squares: 0 to the last world unit of the last square.
int32_t ClampToSquares(int32_t nValue, int nSquares)
{
    // Widening to 64 bits before the shift keeps a large level from overflowing. With nSquares 0
    // the last unit comes out as -1 and the inner max lifts it to 0, because std::clamp needs an
    // upper bound that is not below the lower one.
    const int64_t nLast = (int64_t{nSquares} << TERRAIN_SQUARE_SHIFT) - 1;
    return static_cast<int32_t>(std::clamp<int64_t>(nValue, 0, std::max<int64_t>(nLast, 0)));
}

// The mark at (x, y) in the level; no level and 0, 0 without one.
SMapMark MarkIn(const CWorld* pLevel, int32_t x, int32_t y)
{
    if (!pLevel)
        return {};
    // Width bounds x and height bounds y, each on its own, so a point beyond a corner lands on
    // that corner.
    return {pLevel->GetLevelNumber(), ClampToSquares(x, pLevel->GetWidth()), ClampToSquares(y, pLevel->GetHeight())};
}

// The level in the mark's slot; null when the slot is outside the levels or empty.
const CWorld* LevelOf(const SMapMark& mark)
{
    const CArray<CWorld*>& arrLevels = GetGameLevels();
    // The default slot -1 fails the first test, so a mark without a level gives null and the list
    // is not indexed.
    return mark.m_nLevel >= 0 && mark.m_nLevel < arrLevels.GetSize() ? arrLevels[mark.m_nLevel] : nullptr;
}

// The first record of the key (const for a const list); null for none.
template <class TArray> auto FindByKey(TArray& arrRecords, int32_t nKey) -> decltype(arrRecords.begin())
{
    // The result points into the list itself, so it must be used before records are added or
    // removed.
    for (auto& record : arrRecords) {
        if (record.m_nKey == nKey)
            return &record;
    }
    return nullptr;
}

template <class T> void RemoveByKey(CArray<T>& arrRecords, int32_t nKey)
{
    for (int i = 0; i < arrRecords.GetSize(); ++i) {
        if (arrRecords[i].m_nKey == nKey) {
            // Only the first match goes; a later record with the same key would stay. Returning at
            // once also avoids stepping on with an index that the removal has shifted.
            arrRecords.RemoveAt(i);
            return;
        }
    }
}

// A null record turns the call into nothing, which is how the setters pass over an absent key.
// TField is deduced from the member pointer and from the value, so the value needs exactly the
// field's type.
template <class T, class TField> void SetField(T* pRecord, TField T::*pField, const TField& value)
{
    if (pRecord)
        pRecord->*pField = value;
}

// A record's text in the form its archive holds (a plain stream holds wide texts).
bool ReadRecordText(CSStream& stream, CSStringW& strText)
{
    const auto* pArchive = dynamic_cast<const CSArchive*>(&stream);
    if (!pArchive || IsArchiveVersionAtLeast(*pArchive, PLAYER_INTERFACE_VERSION_WIDE_TEXTS))
        return strText.Read(stream);
    // Only older archives come this far. The text is read into a local first, so strText keeps its
    // value when the read fails.
    CSStringA strNarrow;
    if (!strNarrow.Read(stream))
        return false;
    strText = CSStringW::FromAnsi(strNarrow.GetText());
    return true;
}

bool ReadMark(CSStream& stream, SMapMark& mark)
{
    // The position is taken as stored, without clamping, and the slot is not checked either;
    // LevelOf does that check when the mark is used.
    return stream.ReadI32(mark.m_nLevel) && stream.ReadI32(mark.m_nX) && stream.ReadI32(mark.m_nY);
}

bool WriteMark(CSStream& stream, const SMapMark& mark)
{
    return stream.WriteI32(mark.m_nLevel) && stream.WriteI32(mark.m_nX) && stream.WriteI32(mark.m_nY);
}

}  // namespace

// ---- stored forms: int32 fields and texts in field order ----

bool CQuestsDirData::Read(CSStream& stream)
{
    // The chain stops at the first read that fails and returns false; the fields behind it keep
    // the values they had. The other Read methods work the same way.
    return stream.ReadI32(m_nKey) && ReadRecordText(stream, m_strName);
}

bool CQuestsDirData::Write(CSStream& stream) const
{
    // Texts are written in the wide form without a version test; the narrow form is known to
    // reading alone.
    return stream.WriteI32(m_nKey) && m_strName.Write(stream);
}

bool CQuestData::Read(CSStream& stream)
{
    // The folder number comes before the key here, and the mark's three integers stand between the
    // zoom bounds and the reserved field. Write has to keep the same sequence.
    return stream.ReadI32(m_nDir) && stream.ReadI32(m_nKey) && ReadRecordText(stream, m_strTitle) &&
           ReadRecordText(stream, m_strDescription) && ReadRecordText(stream, m_strMapText) && stream.ReadI32(m_nMapSign) &&
           stream.ReadI32(m_nMiniMapSign) && stream.ReadI32(m_nMinZoom) && stream.ReadI32(m_nMaxZoom) &&
           ReadMark(stream, m_mark) && stream.ReadI32(m_nReserved) && stream.ReadI32(m_nState);
}

bool CQuestData::Write(CSStream& stream) const
{
    return stream.WriteI32(m_nDir) && stream.WriteI32(m_nKey) && m_strTitle.Write(stream) &&
           m_strDescription.Write(stream) && m_strMapText.Write(stream) && stream.WriteI32(m_nMapSign) &&
           stream.WriteI32(m_nMiniMapSign) && stream.WriteI32(m_nMinZoom) && stream.WriteI32(m_nMaxZoom) &&
           WriteMark(stream, m_mark) && stream.WriteI32(m_nReserved) && stream.WriteI32(m_nState);
}

bool CCampaignLocation::Read(CSStream& stream)
{
    // Unlike a quest, a location has its mark and reserved field ahead of its text.
    return stream.ReadI32(m_nKey) && ReadMark(stream, m_mark) && stream.ReadI32(m_nReserved) &&
           ReadRecordText(stream, m_strName) && stream.ReadI32(m_nMapSign) && stream.ReadI32(m_nMiniMapSign) &&
           stream.ReadI32(m_nMinZoom) && stream.ReadI32(m_nMaxZoom);
}

bool CCampaignLocation::Write(CSStream& stream) const
{
    return stream.WriteI32(m_nKey) && WriteMark(stream, m_mark) && stream.WriteI32(m_nReserved) &&
           m_strName.Write(stream) && stream.WriteI32(m_nMapSign) && stream.WriteI32(m_nMiniMapSign) &&
           stream.WriteI32(m_nMinZoom) && stream.WriteI32(m_nMaxZoom);
}

// ---- quest folders and quests ----

CQuestData* CPlayerInterface::FindQuest(int32_t nKey)
{
    return FindByKey(m_arrQuests, nKey);
}

CCampaignLocation* CPlayerInterface::FindLocation(int32_t nKey)
{
    return FindByKey(m_arrLocations, nKey);
}

void CPlayerInterface::SetQuestsDir(int32_t nKey, const CSStringW& strName)
{
    // A folder already present is renamed where it stands and keeps its place in the list.
    if (CQuestsDirData* pDir = FindByKey(m_arrQuestsDirs, nKey)) {
        pDir->m_strName = strName;
        return;
    }
    CQuestsDirData dir;
    dir.m_nKey = nKey;
    dir.m_strName = strName;
    m_arrQuestsDirs.Add(dir);
}

void CPlayerInterface::SetQuestTexts(int32_t nDir, int32_t nKey, const CSStringW& strTitle,
                                     const CSStringW& strDescription, const CSStringW& strMapText, int32_t nMapSign,
                                     int32_t nMiniMapSign, const CWorld* pLevel, int32_t x, int32_t y, int32_t nState)
{
    // A repeated call does not reset a quest: with key 5 present in state 2, a call for key 5 with
    // state 1 leaves it in state 2.
    if (FindQuest(nKey))
        return;
    // The zoom bounds are no parameters, so they stay at -1 until SetQuestValue7 and
    // SetQuestValue8 set them.
    CQuestData quest;
    quest.m_nDir = nDir;
    quest.m_nKey = nKey;
    quest.m_strTitle = strTitle;
    quest.m_strDescription = strDescription;
    quest.m_strMapText = strMapText;
    quest.m_nMapSign = nMapSign;
    quest.m_nMiniMapSign = nMiniMapSign;
    quest.m_mark = MarkIn(pLevel, x, y);
    quest.m_nState = nState;
    m_arrQuests.Add(quest);
}

void CPlayerInterface::RemoveQuest(int32_t nKey)
{
    RemoveByKey(m_arrQuests, nKey);
}

void CPlayerInterface::SetQuestText(int32_t nKey, const CSStringW& strText)
{
    SetField(FindQuest(nKey), &CQuestData::m_strTitle, strText);
}

void CPlayerInterface::SetQuestDescription(int32_t nKey, const CSStringW& strText)
{
    SetField(FindQuest(nKey), &CQuestData::m_strDescription, strText);
}

void CPlayerInterface::SetQuestMapText(int32_t nKey, const CSStringW& strText)
{
    SetField(FindQuest(nKey), &CQuestData::m_strMapText, strText);
}

// The numbered setters from 5 to 8 write the map sign, minimap sign, minimum zoom and maximum
// zoom, in that order. For a location the same four fields have the numbers 6 to 9.
void CPlayerInterface::SetQuestValue5(int32_t nKey, int32_t nValue)
{
    SetField(FindQuest(nKey), &CQuestData::m_nMapSign, nValue);
}

void CPlayerInterface::SetQuestValue6(int32_t nKey, int32_t nValue)
{
    SetField(FindQuest(nKey), &CQuestData::m_nMiniMapSign, nValue);
}

void CPlayerInterface::SetQuestValue7(int32_t nKey, int32_t nValue)
{
    SetField(FindQuest(nKey), &CQuestData::m_nMinZoom, nValue);
}

void CPlayerInterface::SetQuestValue8(int32_t nKey, int32_t nValue)
{
    SetField(FindQuest(nKey), &CQuestData::m_nMaxZoom, nValue);
}

void CPlayerInterface::SetQuestMapPosition(int32_t nKey, int32_t x, int32_t y)
{
    CQuestData* pQuest = FindQuest(nKey);
    // An absent quest and a mark whose slot holds no level both end as null here, so the old mark
    // stays untouched.
    if (const CWorld* pLevel = pQuest ? LevelOf(pQuest->m_mark) : nullptr)
        pQuest->m_mark = MarkIn(pLevel, x, y);
}

void CPlayerInterface::SetQuestMapMark(int32_t nKey, const CWorld* pLevel, int32_t x, int32_t y)
{
    SetField(FindQuest(nKey), &CQuestData::m_mark, MarkIn(pLevel, x, y));
}

void CPlayerInterface::SetQuestValue13(int32_t nKey, int32_t nValue)
{
    SetField(FindQuest(nKey), &CQuestData::m_nState, nValue);
}

int32_t CPlayerInterface::GetQuestValue13(int32_t nKey) const
{
    // FindQuest is not const, so the helper is called directly. A result of 0 can also be the
    // state of a quest that exists.
    const CQuestData* pQuest = FindByKey(m_arrQuests, nKey);
    return pQuest ? pQuest->m_nState : 0;
}

// ---- campaign locations ----

void CPlayerInterface::SetLocationTexts(int32_t nKey, const CSStringW& strName, int32_t nMapSign, int32_t nMiniMapSign,
                                        int32_t nMinZoom, int32_t nMaxZoom, const CWorld* pLevel, int32_t x, int32_t y)
{
    // As with quests, a key already present keeps its record; the other setters are the way to
    // change it.
    if (FindLocation(nKey))
        return;
    CCampaignLocation location;
    location.m_nKey = nKey;
    location.m_mark = MarkIn(pLevel, x, y);
    location.m_strName = strName;
    location.m_nMapSign = nMapSign;
    location.m_nMiniMapSign = nMiniMapSign;
    location.m_nMinZoom = nMinZoom;
    location.m_nMaxZoom = nMaxZoom;
    m_arrLocations.Add(location);
}

void CPlayerInterface::RemoveLocation(int32_t nKey)
{
    RemoveByKey(m_arrLocations, nKey);
}

void CPlayerInterface::SetLocationText(int32_t nKey, const CSStringW& strName)
{
    SetField(FindLocation(nKey), &CCampaignLocation::m_strName, strName);
}

void CPlayerInterface::SetLocationValue6(int32_t nKey, int32_t nValue)
{
    SetField(FindLocation(nKey), &CCampaignLocation::m_nMapSign, nValue);
}

void CPlayerInterface::SetLocationValue7(int32_t nKey, int32_t nValue)
{
    SetField(FindLocation(nKey), &CCampaignLocation::m_nMiniMapSign, nValue);
}

void CPlayerInterface::SetLocationValue8(int32_t nKey, int32_t nValue)
{
    SetField(FindLocation(nKey), &CCampaignLocation::m_nMinZoom, nValue);
}

void CPlayerInterface::SetLocationValue9(int32_t nKey, int32_t nValue)
{
    SetField(FindLocation(nKey), &CCampaignLocation::m_nMaxZoom, nValue);
}

void CPlayerInterface::SetLocationPosition(int32_t nKey, int32_t x, int32_t y)
{
    CCampaignLocation* pLocation = FindLocation(nKey);
    if (!pLocation)
        return;
    // Only x and y are copied back, so the location keeps its level slot even when MarkIn returns
    // the default mark. A location in slot 7 with no level there ends at slot 7, position 0, 0,
    // rather than at slot -1.
    const SMapMark moved = MarkIn(LevelOf(pLocation->m_mark), x, y);
    pLocation->m_mark.m_nX = moved.m_nX;
    pLocation->m_mark.m_nY = moved.m_nY;
}

void CPlayerInterface::SetLocationMapMark(int32_t nKey, const CWorld* pLevel, int32_t x, int32_t y)
{
    SetField(FindLocation(nKey), &CCampaignLocation::m_mark, MarkIn(pLevel, x, y));
}

// ---- notes ----

void CPlayerInterface::SetNoteText(int32_t nKey, const CSStringW& strText)
{
    // Replacing the text in place keeps one note for each key, so GetNoteText can stop at the
    // first match.
    for (SNoteEntry& note : m_arrNotes) {
        if (note.m_nKey == nKey) {
            note.m_strText = strText;
            return;
        }
    }
    m_arrNotes.push_back({nKey, strText});
}

CSStringW CPlayerInterface::GetNoteText(int32_t nKey) const
{
    for (const SNoteEntry& note : m_arrNotes) {
        if (note.m_nKey == nKey)
            return note.m_strText;
    }
    // A caller cannot tell this from a note whose text is empty.
    return CSStringW();
}
