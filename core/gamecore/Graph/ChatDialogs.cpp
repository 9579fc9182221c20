/*
 * Plays voiced exchanges between units from one shared state: the array of running chats and a
 * count of the ends still expected. PlayChatDialog just appends a record that has no current line
 * yet; the next UpdateChatDialogs pass starts the first line, and later passes move on when a
 * line's time is up or its speaker is gone. A step that finds nothing more to play sends the
 * release and end commands and answers false, on which the array drops the record. The records
 * hold references to their units, so unit slots are changed through ReplaceHeldObject. Lines are
 * looked up by key at each step, so no pointer into the dialog data is kept between passes.
 */
#include "gamecore/Graph/ChatDialogs.h"

#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/CutsceneHost.h"
#include "gamecore/Session/PresentationWorld.h"

#include <cstdlib>
#include <map>
#include <utility>

namespace {

// Counts above this are a damaged block.
constexpr uint32_t MAX_STORED_CHATS = 4096;

// The two members live apart on purpose: a chat leaves the array as soon as it has issued its end
// command, while its entry in the map stays until TakeChatEnd answers that command.
struct SChatState {
    CSArray<CChatDialogInfo> arrChats;
    // Chats started and not yet answered by a command 173, by (script object, user value).
    std::map<std::pair<int32_t, int32_t>, int> mapOpenEnds;
};

SChatState& ChatState()
{
    static SChatState s_state;
    return s_state;
}

void Issue(int nType, CStoreable* pTarget, int nWord1, int nWord2)
{
    if (ICutsceneHost* pHost = GetCutsceneHost())
        pHost->IssueLocalCommand(nType, pTarget, nWord1, nWord2, 0);
}

// Gives 0 without a world. As a start of 0 means "unknown", a line started then is left at the
// next update instead of being timed.
uint32_t ChatNow()
{
    return GetPresentationWorld() ? GetPresentationWorld()->GetMilliseconds() : 0;
}

// One null answer covers a null or empty key, an unknown dialog and a dialog without lines, so
// callers test a single pointer.
const CTranslator::CDialogLines* FindLines(const char* szKey)
{
    const CTranslator::SDialog* pDialog = szKey && *szKey ? CTranslator::FindDialog(szKey) : nullptr;
    return pDialog && pDialog->m_arrLines.GetSize() > 0 ? &pDialog->m_arrLines : nullptr;
}

// The range test comes first because the number may come from a successor list. A line is barred
// when it shares at least one bit with the mask: end events 6 against a mask of 4 give 4, so it
// may not play; a mask of 0 bars nothing.
bool IsEnabled(const CTranslator::CDialogLines& lines, int nLine, uint32_t nDisabledEvents)
{
    return nLine >= 0 && nLine < lines.GetSize() && !(lines[nLine].m_nEndEvents & nDisabledEvents);
}

// A successor entry counts when the line it names (a negative entry names line -e) may play.
bool Counts(const CTranslator::CDialogLines& lines, int nEntry, uint32_t nDisabledEvents)
{
    return IsEnabled(lines, std::abs(nEntry), nDisabledEvents);
}

// The first participant with the speaker id, when it may talk.
CStoreable* TalkingParticipant(const CChatDialogInfo& chat, int32_t nSpeaker)
{
    // The first slot with the id decides: if its unit cannot talk the answer is null, even when a
    // later slot carries the same id.
    for (const SChatParticipant& participant : chat.m_aParticipants) {
        if (participant.m_nId == nSpeaker)
            return IsLivingPresentedUnit(participant.m_pUnit) ? participant.m_pUnit : nullptr;
    }
    return nullptr;
}

// The caller must pass a line number already checked against the list. False comes before anything
// in the chat has changed, and both callers turn it into the end of the chat.
bool StartChatDialogLine(CChatDialogInfo& chat, const CTranslator::CDialogLines& lines, int nLine)
{
    const CTranslator::SDialogText& line = lines[nLine];
    CStoreable* pSpeaker = TalkingParticipant(chat, line.m_nSpeaker);
    if (!pSpeaker)
        return false;
    ICutsceneHost* pHost = GetCutsceneHost();
    // A negative length stands for "no voice", be it for want of a host, a cue or a known sound. A
    // voice of 2.5 seconds gives a duration of 2500; without one the line lasts
    // CHAT_SILENT_LINE_MS.
    const float fLength = pHost && !line.m_strWave.IsEmpty() ? pHost->GetSoundLength(line.m_strWave.GetText()) : -1.0f;
    chat.m_strVoice = fLength >= 0.0f ? line.m_strWave : CSStringA();
    chat.m_nDuration = fLength >= 0.0f ? uint32_t(int(fLength * 1000.0f)) : CHAT_SILENT_LINE_MS;
    ReplaceHeldObject(chat.m_pSpeaker, pSpeaker);
    chat.m_nCurrentLine = nLine;
    chat.m_nStart = ChatNow();
    SetChatSpeaker(chat, pSpeaker, line.m_nBodyAnimation, line.m_nHeadAnimation);
    // The host needs no test of its own here: the cue is kept only when the host gave a length. A
    // speaker away from the current level is not heard, but the line keeps the voice's duration,
    // so the chat runs at the same pace.
    if (!chat.m_strVoice.IsEmpty() && pHost->IsNearCurrentLevel(pSpeaker)) {
        const SPresentationVars& v = PresentationVars();
        pHost->PlayObjectSound(pSpeaker, chat.m_strVoice.GetText(), v.ChatVoiceNearDistance, v.ChatVoiceFarDistance);
    }
    return true;
}

// Lets the participants go and reports the end to the starting script; the chat is then removed.
bool EndChat(const CChatDialogInfo& chat)
{
    // The release commands go out before the end command, so they are issued ahead of the one that
    // reports to the script. The constant false lets callers return this directly as the result of
    // the step.
    ReleaseChatParticipants(chat);
    Issue(COMMAND_CHAT_END, nullptr, chat.m_nScriptObject, chat.m_nUserValue);
    return false;
}

bool StartFirstLine(CChatDialogInfo& chat, const CTranslator::CDialogLines& lines)
{
    // The lowest enabled line is the start. If its speaker cannot talk the chat ends; later lines
    // are not tried.
    for (int i = 0; i < lines.GetSize(); ++i) {
        if (IsEnabled(lines, i, chat.m_nDisabledEvents))
            return StartChatDialogLine(chat, lines, i) || EndChat(chat);
    }
    return EndChat(chat);
}

// Draws among the counting successors of the current line: the chat's seed gives the same two numbers
// to every draw, from a generator of the chat's own.
bool StartNextLine(CChatDialogInfo& chat, const CTranslator::CDialogLines& lines)
{
    // The current line may come from a saved game, so it is checked against the dialog as it is
    // now. Negative numbers do not get here, since UpdateChatDialog sends them to StartFirstLine.
    if (chat.m_nCurrentLine >= lines.GetSize())
        return EndChat(chat);
    const CArrayPerm<int>& arrNext = lines[chat.m_nCurrentLine].m_arrNextLines;
    int nCounting = 0;
    for (int i = 0; i < arrNext.GetSize(); ++i)
        nCounting += Counts(lines, arrNext[i], chat.m_nDisabledEvents) ? 1 : 0;
    if (nCounting == 0)
        return EndChat(chat);
    int nChoice = 0;
    // A single counting successor needs no draw. The generator runs on a local copy, so the chat's
    // seed stays as it is. If the two numbers were 5 and 8 with three counting successors, 13 % 3
    // = 1 would pick the second of them.
    if (nCounting >= 2) {
        uint32_t nState = uint32_t(chat.m_nSeed);
        const int nFirst = StepRandomState(nState);
        nChoice = (nFirst + StepRandomState(nState)) % nCounting;
    }
    for (int i = 0; i < arrNext.GetSize(); ++i) {
        if (!Counts(lines, arrNext[i], chat.m_nDisabledEvents) || nChoice-- > 0)
            continue;
        // A negative entry takes part in the draw like the others, but drawing it finishes the
        // chat instead of playing its line.
        if (arrNext[i] < 0)
            return EndChat(chat);
        return StartChatDialogLine(chat, lines, arrNext[i]) || EndChat(chat);
    }
    return EndChat(chat);
}

// Takes the new chat's units out of an older one (no command goes to the older chat).
void TakeOutOf(CChatDialogInfo& older, const CChatDialogInfo& newer)
{
    for (const SChatParticipant& taken : newer.m_aParticipants) {
        if (!taken.m_pUnit)
            continue;
        // The slot loses its unit but keeps its id, so a later line of that speaker still finds
        // the slot, now empty.
        for (SChatParticipant& participant : older.m_aParticipants) {
            if (participant.m_pUnit == taken.m_pUnit)
                ReplaceHeldObject(participant.m_pUnit, nullptr);
        }
        // The speaker is held by a reference of its own; clearing the slots alone would leave the
        // older chat holding the unit.
        if (older.m_pSpeaker == taken.m_pUnit)
            ReplaceHeldObject(older.m_pSpeaker, nullptr);
    }
}

// Fills the first two ids from the lines' speakers when they are -1.
void ChooseMissingIds(const CTranslator::CDialogLines& lines, SChatParticipant (&participants)[CHAT_PARTICIPANTS])
{
    const bool bFirst = participants[0].m_nId == -1;
    if (!bFirst && participants[1].m_nId != -1)
        return;
    // The known id of the pair is the one to avoid: with a first id of -1, a second of 2 and lines
    // spoken by 2, 2, 1, the first participant becomes 1.
    const int32_t nOther = bFirst ? participants[1].m_nId : participants[0].m_nId;
    for (int i = 0; i < lines.GetSize(); ++i) {
        if (lines[i].m_nSpeaker != nOther) {
            participants[bFirst ? 0 : 1].m_nId = lines[i].m_nSpeaker;
            return;
        }
    }
}

// Counts instead of flagging, because several chats may run with the same script object and user
// value, and each sends its own end.
void OpenEnd(const CChatDialogInfo& chat)
{
    ++ChatState().mapOpenEnds[{chat.m_nScriptObject, chat.m_nUserValue}];
}

// Fields are read in the order StoreChatDialogs writes them. Start time and voice cue are not in
// the stream and keep their defaults, so a loaded chat does not wait out its line.
bool ReadChat(CSArchive& archive, CChatDialogInfo& chat)
{
    bool bOk = archive.ReadI32(chat.m_nSeed) && archive.ReadU32(chat.m_nDisabledEvents) &&
               archive.ReadI32(chat.m_nLevelIndex) && archive.ReadI32(chat.m_nScriptObject) &&
               archive.ReadI32(chat.m_nUserValue) && chat.m_strKey.Read(archive);
    ICutsceneHost* pHost = GetCutsceneHost();
    for (SChatParticipant& participant : chat.m_aParticipants) {
        // Once a read has failed nothing more is taken from the archive. References loaded up to
        // then belong to the record, whose destructor drops them.
        if (bOk && pHost)
            participant.m_pUnit = pHost->LoadObjectRef(archive);
        bOk = bOk && archive.IsOk() && archive.ReadI32(participant.m_nId);
    }
    if (bOk && pHost)
        chat.m_pSpeaker = pHost->LoadObjectRef(archive);
    return bOk && archive.IsOk() && archive.ReadI32(chat.m_nCurrentLine) && archive.ReadU32(chat.m_nDuration);
}

} // namespace

// The copy constructor runs through here too; the member defaults have set the unit slots to null
// by then, so there is nothing old to let go. Plain pointer assignment would leave two records
// sharing one reference.
CChatDialogInfo& CChatDialogInfo::operator=(const CChatDialogInfo& other)
{
    if (this == &other)
        return *this;
    m_nSeed = other.m_nSeed;
    m_nDisabledEvents = other.m_nDisabledEvents;
    m_nLevelIndex = other.m_nLevelIndex;
    m_nScriptObject = other.m_nScriptObject;
    m_nUserValue = other.m_nUserValue;
    m_strKey = other.m_strKey;
    for (int i = 0; i < CHAT_PARTICIPANTS; ++i) {
        m_aParticipants[i].m_nId = other.m_aParticipants[i].m_nId;
        ReplaceHeldObject(m_aParticipants[i].m_pUnit, other.m_aParticipants[i].m_pUnit);
    }
    ReplaceHeldObject(m_pSpeaker, other.m_pSpeaker);
    m_nCurrentLine = other.m_nCurrentLine;
    m_nDuration = other.m_nDuration;
    m_nStart = other.m_nStart;
    m_strVoice = other.m_strVoice;
    return *this;
}

CChatDialogInfo::~CChatDialogInfo()
{
    ReplaceHeldObject(m_pSpeaker, nullptr);
    for (SChatParticipant& participant : m_aParticipants)
        ReplaceHeldObject(participant.m_pUnit, nullptr);
}

// Only registers the chat: no command goes out and no line starts before the next
// UpdateChatDialogs.
void PlayChatDialog(int32_t nSeed, int32_t nLevelIndex, int32_t nScriptObject, int32_t nUserValue,
                    uint32_t nDisabledEvents, const char* szKey,
                    const SChatParticipant (&participants)[CHAT_PARTICIPANTS])
{
    const CTranslator::CDialogLines* pLines = FindLines(szKey);
    if (!pLines)
        return;
    SChatParticipant aChosen[CHAT_PARTICIPANTS];
    for (int i = 0; i < CHAT_PARTICIPANTS; ++i)
        aChosen[i] = participants[i];
    ChooseMissingIds(*pLines, aChosen);

    CSArray<CChatDialogInfo>& arrChats = ChatState().arrChats;
    // The reference points into the array, so nothing may be added to the array while it is in
    // use.
    CChatDialogInfo& chat = arrChats[arrChats.Add(CChatDialogInfo())];
    chat.m_nSeed = nSeed;
    chat.m_nDisabledEvents = nDisabledEvents;
    chat.m_nLevelIndex = nLevelIndex;
    chat.m_nScriptObject = nScriptObject;
    chat.m_nUserValue = nUserValue;
    chat.m_strKey = szKey;
    for (int i = 0; i < CHAT_PARTICIPANTS; ++i) {
        chat.m_aParticipants[i].m_nId = aChosen[i].m_nId;
        ReplaceHeldObject(chat.m_aParticipants[i].m_pUnit, aChosen[i].m_pUnit);
    }
    // Counted at the start, so the end is already expected even if the very first update finishes
    // the chat.
    OpenEnd(chat);
    // The bound leaves out the last element, the new chat itself, which would otherwise lose its
    // own units.
    for (int i = 0; i + 1 < arrChats.GetSize(); ++i)
        TakeOutOf(arrChats[i], arrChats[arrChats.GetUpperBound()]);
}

void UpdateChatDialogs()
{
    CSArray<CChatDialogInfo>& arrChats = ChatState().arrChats;
    // The index stands still after a removal, because the next chat has moved into its place: if
    // chat 1 of 0, 1, 2 ends, the former chat 2 is stepped next at index 1.
    for (int i = 0; i < arrChats.GetSize();) {
        if (UpdateChatDialog(arrChats[i]))
            ++i;
        else
            arrChats.RemoveAt(i);
    }
}

bool UpdateChatDialog(CChatDialogInfo& chat)
{
    const CTranslator::CDialogLines* pLines = FindLines(chat.m_strKey.GetText());
    if (!pLines)
        return false;
    if (chat.m_nCurrentLine < 0)
        return StartFirstLine(chat, *pLines);
    const bool bSpeaking = IsLivingPresentedUnit(chat.m_pSpeaker);
    // The unsigned difference stays right when the tick wraps: start 0xFFFFFF00 and now 0x100 give
    // 512 milliseconds.
    if (bSpeaking && chat.m_nStart != 0 && ChatNow() - chat.m_nStart < chat.m_nDuration)
        return true;
    // A line that ran its full time has played its voice out; one cut short by the loss of its
    // speaker has not, so its sound is stopped here. The chat may still go on with another
    // participant.
    if (!bSpeaking && !chat.m_strVoice.IsEmpty() && GetCutsceneHost())
        GetCutsceneHost()->StopSound(chat.m_strVoice.GetText());
    return StartNextLine(chat, *pLines);
}

void ReleaseChatParticipants(const CChatDialogInfo& chat)
{
    for (const int nCommand : {COMMAND_CONVERSATION_LEAVE, COMMAND_CHAT_RELEASE}) {
        for (const SChatParticipant& participant : chat.m_aParticipants) {
            if (IsLivingPresentedUnit(participant.m_pUnit))
                Issue(nCommand, participant.m_pUnit, 0, 0);
        }
    }
}

void SetChatSpeaker(const CChatDialogInfo& chat, CStoreable* pSpeaker, int nBody, int nHead)
{
    Issue(COMMAND_CONVERSATION_TALK, pSpeaker, nBody, nHead);
    // Slots are compared by unit and not by id, so the speaker is not told to listen in whichever
    // slot it stands.
    for (const SChatParticipant& participant : chat.m_aParticipants) {
        if (participant.m_pUnit != pSpeaker && IsLivingPresentedUnit(participant.m_pUnit))
            Issue(COMMAND_CONVERSATION_TALK, participant.m_pUnit, CONVERSATION_LISTENING_ANIMATION,
                  CONVERSATION_LISTENING_ANIMATION);
    }
}

void DropChatParticipants(bool (*pfnLeaves)(CStoreable* pUnit, const void* pContext), const void* pContext)
{
    for (CChatDialogInfo& chat : ChatState().arrChats) {
        for (SChatParticipant& participant : chat.m_aParticipants) {
            // The callback is asked about non-null units only, and need not check for null.
            if (participant.m_pUnit && pfnLeaves(participant.m_pUnit, pContext))
                ReplaceHeldObject(participant.m_pUnit, nullptr);
        }
        if (chat.m_pSpeaker && pfnLeaves(chat.m_pSpeaker, pContext))
            ReplaceHeldObject(chat.m_pSpeaker, nullptr);
    }
}

bool TakeChatEnd(int32_t nScriptObject, int32_t nUserValue)
{
    auto& mapOpenEnds = ChatState().mapOpenEnds;
    const auto it = mapOpenEnds.find({nScriptObject, nUserValue});
    if (it == mapOpenEnds.end())
        return false;
    // Entries are erased at zero, so finding one is proof enough of an open end. Two chats with
    // the same pair give true twice, then false.
    if (--it->second == 0)
        mapOpenEnds.erase(it);
    return true;
}

void StoreChatDialogs(CSArchive& archive)
{
    const CSArray<CChatDialogInfo>& arrChats = ChatState().arrChats;
    ICutsceneHost* pHost = GetCutsceneHost();
    archive.WriteU32(uint32_t(arrChats.GetSize()));
    // The growth step is written as 0; LoadChatDialogs reads it to keep its place and does not use
    // it.
    archive.WriteU32(0);
    for (const CChatDialogInfo& chat : arrChats) {
        archive.WriteI32(chat.m_nSeed);
        archive.WriteU32(chat.m_nDisabledEvents);
        archive.WriteI32(chat.m_nLevelIndex);
        archive.WriteI32(chat.m_nScriptObject);
        archive.WriteI32(chat.m_nUserValue);
        chat.m_strKey.Write(archive);
        for (const SChatParticipant& participant : chat.m_aParticipants) {
            // Without a host the references are left out altogether, and ReadChat skips them
            // likewise, so a block must be read under the same condition it was written in.
            if (pHost)
                pHost->StoreObjectRef(archive, participant.m_pUnit);
            archive.WriteI32(participant.m_nId);
        }
        if (pHost)
            pHost->StoreObjectRef(archive, chat.m_pSpeaker);
        archive.WriteI32(chat.m_nCurrentLine);
        archive.WriteU32(chat.m_nDuration);
    }
}

bool LoadChatDialogs(CSArchive& archive)
{
    ResetChatDialogs();
    uint32_t nCount = 0, nStep = 0;
    if (!archive.ReadU32(nCount) || !archive.ReadU32(nStep) || nCount > MAX_STORED_CHATS) {
        REPORT_ERROR("Chat dialogs: damaged block (%u chats)", nCount);
        return false;
    }
    // Records arrive one by one, so a damaged count never sizes storage beyond the data.
    CSArray<CChatDialogInfo>& arrChats = ChatState().arrChats;
    for (uint32_t i = 0; i < nCount; ++i) {
        CChatDialogInfo chat;
        const bool bOk = ReadChat(archive, chat);
        if (!bOk) {
            REPORT_ERROR("Chat dialogs: chat %u of %u is damaged", i, nCount);
            return false;
        }
        // The open ends are not stored; they are rebuilt here, one for each chat. Doing so after
        // the whole record was read keeps a damaged one from leaving an end behind.
        OpenEnd(chat);
        arrChats.Add(chat);
    }
    return true;
}

void ResetChatDialogs()
{
    ChatState().arrChats.RemoveAll();
    // With the open ends gone, a command 173 still on its way from a dropped chat gets false from
    // TakeChatEnd.
    ChatState().mapOpenEnds.clear();
}

const CSArray<CChatDialogInfo>& GetChatDialogs()
{
    return ChatState().arrChats;
}
