/*
 * Plays one conversation at a time from a single shared state, which counts as running while it
 * has lines. PlayDialog fills the state and either shows the first line at once or starts a fade
 * that TickConversation counts through. Every move between lines then goes through
 * AdvanceConversation, whether time, a skip or a choice caused it: it gathers the finished line's
 * events, and CreateNextDialog shows what follows or EndConversation closes. ResetConversation
 * lets go of the units and gives the interface back, so an end command that carries the events
 * must be issued before it. Loading fills the state without showing anything; ResumeConversation
 * then brings it on screen.
 */
#include "gamecore/Graph/ConversationPlayer.h"

#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Graph/CameraTrack.h"
#include "gamecore/Graph/CutscenePlayer.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/CutsceneHost.h"
#include "gamecore/Session/PresentationWorld.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

// Fade sequences: the fade-in starts at this tick, the sequence ends at twice it.
constexpr int FADE_TURN_TICK = 18;
constexpr int FADE_END_TICK = 36;
// Tied to the two ticks above: 36 + 1 - 18 = 19, which is what ResumeFade computes for a fade-in
// taken up exactly at the turn.
constexpr int FADE_TICKS = 19;
constexpr int TICKS_PER_SECOND = 30;
// With automatic advance on, a line is left after this time whatever the length of its voice.
constexpr uint32_t AUTO_ADVANCE_MS = 1000;
// World units by which another participant must stand nearer to the camera than the speaker to be hidden.
constexpr double CONVERSATION_SHOT_MARGIN = 32.0;

// The candidates are indexes into the lines. The generator state and the statistics outlast a
// conversation; ResetConversation does not touch them.
struct SConversationState {
    CTranslator::CDialogLines arrLines;
    CSArray<int> arrCandidates;
    // Lines retired by a negative reference. Playing a line does not put it here, so a dialog can
    // come back to it.
    std::set<int> setUsed;
    SConversationParticipant aParticipants[CONVERSATION_PARTICIPANTS];
    CStoreable* pSpeaker = nullptr;
    uint32_t nLineStart = 0;
    // The text display gets the address of this field and may change the value while a line is
    // being shown.
    int32_t nLineDuration = 0;
    // The playing voice's cue; empty when none plays.
    CSStringA strVoice;
    int nFlags = 0;
    uint32_t nDisabledEvents = 0;
    // The union of the end events of the lines finished so far; it goes out with the end command.
    uint32_t nEndEvents = 0;
    int anFade[3] = {};
    int bMultiChoice = 0;
    int bStarting = 0;
    int bEnding = 0;
    int nFadeCounter = 0;
    // The conversation camera: the unit the start shows, and the track last started with the speaker's
    // position at that time.
    CStoreable* pCameraSubject = nullptr;
    uint32_t nTrackId = 0;
    int arrTrackPosition[3] = {};
    // The presentation's own generator: choosing a line never touches the game's.
    uint32_t nRandomState = 1;
    SConversationStats stats;
};

SConversationState& ConversationState()
{
    static SConversationState s_state;
    return s_state;
}

void Issue(int nType, CStoreable* pTarget, int nWord1, int nWord2, int nValue)
{
    if (ICutsceneHost* pHost = GetCutsceneHost())
        pHost->IssueLocalCommand(nType, pTarget, nWord1, nWord2, nValue);
}

void IssueEndCommand(uint32_t nEvents)
{
    // The events travel in the value; the command has no target and both words are 0.
    Issue(COMMAND_CONVERSATION_END, nullptr, 0, 0, int(nEvents));
}

uint32_t ConversationNow()
{
    return GetPresentationWorld() ? GetPresentationWorld()->GetMilliseconds() : 0;
}

void ClearLines()
{
    if (ICutsceneHost* pHost = GetCutsceneHost())
        pHost->ClearDialogLines();
}

// Without a host this is -1, so callers take a choice only for answers of 0 and above.
int PointedChoice()
{
    ICutsceneHost* pHost = GetCutsceneHost();
    return pHost ? pHost->GetPointedChoice() : -1;
}

// What the dialog's flags switch off for the conversation (world input, HUD) and on again at its end.
void ShowInterfaceLayers(int nFlags, bool bShow)
{
    // A layer whose flag is not set is left as it is both times. The start and the end must
    // therefore pass the same flags, or a layer stays off.
    if (nFlags & DIALOG_FLAG_WORLD_INPUT_OFF)
        InterfaceSwitches().m_bWorldInput = bShow;
    if (nFlags & DIALOG_FLAG_HUD_OFF)
        ShowHudLayers(bShow);
}

// Changes nothing. A negative reference is not playable, whatever line it names.
bool IsPlayable(int nRef)
{
    const SConversationState& s = ConversationState();
    return nRef >= 0 && nRef < s.arrLines.GetSize() && !(s.arrLines[nRef].m_nEndEvents & s.nDisabledEvents) &&
           !s.setUsed.count(nRef);
}

bool AnyPlayableLine()
{
    for (int i = 0; i < ConversationState().arrLines.GetSize(); ++i) {
        if (IsPlayable(i))
            return true;
    }
    return false;
}

// The line number must be valid. Negative successors do not count, so a line that has no others is
// the end of the conversation.
bool AnyPlayableSuccessor(int nLine)
{
    const CArrayPerm<int>& arrNext = ConversationState().arrLines[nLine].m_arrNextLines;
    for (int i = 0; i < arrNext.GetSize(); ++i) {
        if (IsPlayable(arrNext[i]))
            return true;
    }
    return false;
}

CStoreable* ParticipantOfSpeaker(int32_t nSpeaker)
{
    // Empty slots are passed over, so a later participant with the same id can still speak.
    for (const SConversationParticipant& participant : ConversationState().aParticipants) {
        if (participant.m_pUnit && participant.m_nId == nSpeaker)
            return participant.m_pUnit;
    }
    return nullptr;
}

// Candidates: the first playable line for the start, else the line's successors with the blocked ones
// dropped (negative references mark their lines used). Returns the count before the filter.
int CollectCandidates(int nLine)
{
    SConversationState& s = ConversationState();
    s.arrCandidates.RemoveAll();
    if (nLine < 0) {
        for (int i = 0; i < s.arrLines.GetSize(); ++i) {
            // Marking has no effect here, because the numbers of this loop are not negative.
            if (!IsDialogLineBlocked(i, true)) {
                s.arrCandidates.Add(i);
                return 1;
            }
        }
        return 0;
    }
    if (nLine >= s.arrLines.GetSize())
        return 0;
    const CArrayPerm<int>& arrNext = s.arrLines[nLine].m_arrNextLines;
    for (int i = 0; i < arrNext.GetSize(); ++i) {
        if (!IsDialogLineBlocked(arrNext[i], true))
            s.arrCandidates.Add(arrNext[i]);
    }
    return arrNext.GetSize();
}

// The voice stops and the speaker's lips with it.
void StopVoice()
{
    // Must run while the old speaker is still in the state, since it is that unit's lips that are
    // released.
    SConversationState& s = ConversationState();
    ICutsceneHost* pHost = GetCutsceneHost();
    if (pHost && !s.strVoice.IsEmpty())
        pHost->StopSound(s.strVoice.GetText());
    if (pHost && s.pSpeaker)
        pHost->ReleaseSpeakerLipSync(s.pSpeaker);
    s.strVoice = CSStringA();
}

// The line's voice length in milliseconds, or "untimed" without a voice; the speaker's lips follow the
// voice, or talk without one.
int32_t StartVoice(const CTranslator::SDialogText& line, CStoreable* pSpeaker)
{
    SConversationState& s = ConversationState();
    ICutsceneHost* pHost = GetCutsceneHost();
    if (!pHost)
        return CONVERSATION_UNTIMED;
    // A silent dialog is treated like a line without a cue, so the speaker's lips still move.
    const bool bVoiced = !line.m_strWave.IsEmpty() && !(s.nFlags & DIALOG_FLAG_SILENT);
    const float fLength = bVoiced ? pHost->GetSoundLength(line.m_strWave.GetText()) : -1.0f;
    if (fLength < 0.0f) {
        pHost->SetSpeakerLipSync(pSpeaker, nullptr);
        return CONVERSATION_UNTIMED;
    }
    const SPresentationVars& v = PresentationVars();
    pHost->PlayObjectSound(pSpeaker, line.m_strWave.GetText(), v.ConversationVoiceNearDistance,
                           v.ConversationVoiceFarDistance);
    pHost->SetSpeakerLipSync(pSpeaker, line.m_strWave.GetText());
    // Remembered only when a voice was really started; callers test this cue to learn whether the
    // line is voiced. A length of 1.25 seconds is returned as 1250.
    s.strVoice = line.m_strWave;
    return int32_t(fLength * 1000.0f);
}

// The texts keep the order of the candidates, so a choice the host points at can be used as a
// candidate index in EndOfDialog.
CSArray<CSStringW> CandidateTexts()
{
    const SConversationState& s = ConversationState();
    CSArray<CSStringW> arrTexts;
    for (int i = 0; i < s.arrCandidates.GetSize(); ++i) {
        CSStringW strText;
        TranslateHook(strText, s.arrLines[s.arrCandidates[i]].m_strTextKey.GetText());
        arrTexts.Add(strText);
    }
    return arrTexts;
}

// The line's text or the hero's choices; a voiced line's text may time its pieces, and with them the
// line's duration.
void ShowCandidates(bool bVoiced)
{
    SConversationState& s = ConversationState();
    ICutsceneHost* pHost = GetCutsceneHost();
    if (!pHost)
        return;
    // The duration must be set before this call, because the display gets its address and may
    // alter it. The state is static, so the address stays valid.
    pHost->ShowDialogLines(CandidateTexts(), s.bMultiChoice, &s.nLineDuration, bVoiced);
    if (s.bMultiChoice)
        pHost->MoveChoiceHighlight(1, 0);
}

// Special templates whose first word names the conversation camera's track group.
constexpr int SPECIAL_UPDATE_SPEAKER_TRACKS = 4;
constexpr int SPECIAL_UPDATE_MOUNTED_SPEAKER_TRACKS = 5;

// Both marks are needed: a playing track without m_bTrackNoCutscene is not taken for the
// conversation's.
bool IsConversationTrackPlaying()
{
    const CGameCamera* pCamera = GetGameCamera();
    return pCamera && pCamera->m_bTrackPlaying && pCamera->m_bTrackNoCutscene;
}

// Leaves a camera track alone that is not the conversation's own.
void StopConversationTrack()
{
    if (IsConversationTrackPlaying())
        StopCameraTrack();
}

// The templates of the track group (a params id: group in bits 16..30); 0 for none.
int TrackGroupSize(uint32_t nGroup)
{
    // A params id of 0x00050000 gives group 5. An id of 0 means "no group" and has size 0, even
    // though index 0 may exist in the table.
    const int nIndex = int((nGroup >> 16) & 0x7FFF);
    const CArray<CItemInfo>& arrGroups = GetItemGroups();
    return nGroup && nIndex < arrGroups.GetSize() ? arrGroups[nIndex].m_arrTemplates.GetSize() : 0;
}

// One of the line's cameras that the group has, drawn by the presentation's generator; else entry 0.
uint32_t ChooseTrackId(const CTranslator::SDialogText& line, uint32_t nGroup, int nGroupSize)
{
    std::vector<int> arrUsable;
    for (int i = 0; i < line.m_arrSecondLines.GetSize(); ++i) {
        // Entries outside the group are dropped before the draw. The caller makes sure that the
        // group is not empty, so the fallback entry 0 exists.
        if (line.m_arrSecondLines[i] >= 0 && line.m_arrSecondLines[i] < nGroupSize)
            arrUsable.push_back(line.m_arrSecondLines[i]);
    }
    const int nEntry = arrUsable.empty()
                           ? 0
                           : arrUsable[StepRandomState(ConversationState().nRandomState) % arrUsable.size()];
    // The group bits stay and the low 16 bits become the entry: 0x00050000 with entry 2 gives
    // 0x00050002.
    return (nGroup & 0x7FFF0000u) | uint32_t(nEntry);
}

// Null when the entry, its name or a track of positive length is wanting, so PlayTrack needs one
// test for "no track".
const char* TrackNameOf(uint32_t nTrackId)
{
    const CUpdateInfo* pEntry = GetUpdateInfo(nTrackId);
    const char* szName = pEntry ? pEntry->GetString(0) : nullptr;
    return szName && *szName && GetCameraTrackLength(szName) > 0 ? szName : nullptr;
}

void EndConversation()
{
    SConversationState& s = ConversationState();
    // The participants are let go at once, even when a fade follows and the conversation stays in
    // the state until it is over.
    ReleaseConversationParticipants();
    if (!(s.nFlags & DIALOG_FLAG_FADE)) {
        // The command goes first, because the reset clears the events it carries.
        IssueEndCommand(s.nEndEvents);
        ResetConversation();
        return;
    }
    ClearLines();
    StopVoice();
    // Without candidates UpdateConversation does nothing, so no line can advance while the screen
    // fades; TickConversation finishes the rest.
    s.arrCandidates.RemoveAll();
    s.bMultiChoice = 0;
    s.bEnding = 1;
    s.nFadeCounter = 0;
    StartScreenFadeOut(FADE_TICKS, s.anFade[0], s.anFade[1], s.anFade[2], 1);
}

// A list of line numbers in the stored array form: count, growth step, the numbers.
template <class TIterator> void StoreLineList(CSArchive& archive, int nCount, TIterator itFirst)
{
    // Takes an iterator so that the candidates' array and the set of used lines share one stored
    // form.
    archive.WriteI32(nCount);
    archive.WriteI32(0);
    for (int i = 0; i < nCount; ++i, ++itFirst)
        archive.WriteI32(*itFirst);
}

// Entries arrive one by one, so a damaged count never sizes storage beyond the data.
template <class FAdd> bool LoadLineList(CSArchive& archive, FAdd fnAdd)
{
    int32_t nCount = 0, nGrowth = 0;
    // The growth step is read but not used. The callback may refuse a number, which fails the
    // whole list.
    if (!archive.ReadI32(nCount) || !archive.ReadI32(nGrowth) || nCount < 0 || nCount > CONTAINER_MAX_STORED_COUNT)
        return false;
    for (int32_t i = 0; i < nCount; ++i) {
        int32_t nLine = 0;
        if (!archive.ReadI32(nLine) || !fnAdd(nLine))
            return false;
    }
    return true;
}

void StoreHeld(CSArchive& archive, CStoreable* pObject)
{
    if (ICutsceneHost* pHost = GetCutsceneHost())
        pHost->StoreObjectRef(archive, pObject);
}

// The slot takes the loaded object's reference.
bool LoadHeld(CSArchive& archive, CStoreable*& pSlot)
{
    // Overwrites the slot without releasing what was in it, so it must be empty. LoadConversation
    // resets the state beforehand for this reason.
    if (ICutsceneHost* pHost = GetCutsceneHost())
        pSlot = pHost->LoadObjectRef(archive);
    return archive.IsOk();
}

bool LoadConversationFields(CSArchive& archive)
{
    // Reads in the order StoreConversation writes. Each step depends on the success so far, so
    // nothing more is read after the first failure.
    SConversationState& s = ConversationState();
    s.arrLines.Load(archive);
    const int nLines = s.arrLines.GetSize();
    // A candidate is always a line of the conversation: its text is shown from it.
    bool bOk = archive.IsOk() && LoadLineList(archive, [&s, nLines](int32_t nLine) {
                   return nLine >= 0 && nLine < nLines && s.arrCandidates.Add(nLine) >= 0;
               });
    bOk = bOk && archive.ReadI32(s.bMultiChoice) && archive.ReadI32(s.nFlags);
    for (int& nColour : s.anFade)
        bOk = bOk && archive.ReadI32(nColour);
    for (SConversationParticipant& participant : s.aParticipants)
        bOk = bOk && LoadHeld(archive, participant.m_pUnit) && archive.ReadI32(participant.m_nId);
    bOk = bOk && LoadHeld(archive, s.pSpeaker) && LoadHeld(archive, s.pCameraSubject);
    bOk = bOk && archive.ReadU32(s.nEndEvents) && archive.ReadU32(s.nDisabledEvents);
    // These numbers are accepted as they come: they are only searched for and do not index the
    // lines.
    bOk = bOk && LoadLineList(archive, [&s](int32_t nLine) {
              s.setUsed.insert(nLine);
              return true;
          });
    bOk = bOk && archive.ReadI32(s.nFadeCounter) && archive.ReadI32(s.bStarting) && archive.ReadI32(s.bEnding);
    // A conversation without lines runs nothing, whatever else was stored with it.
    return bOk && (nLines > 0 || s.arrCandidates.GetSize() == 0);
}

// A saved fade sequence goes on from its count: covering the screen up to the turn, uncovering after it.
void ResumeFade()
{
    const SConversationState& s = ConversationState();
    // The remaining ticks follow from the count: 30 leaves 37 - 30 = 7 ticks of fade-in, 5 leaves
    // 19 - 5 = 14 ticks of fade-out. The lower limit of 0 covers a stored count beyond the
    // sequence.
    if (s.nFadeCounter >= FADE_TURN_TICK)
        StartScreenFadeIn(std::max(FADE_END_TICK + 1 - s.nFadeCounter, 0), s.anFade[0], s.anFade[1], s.anFade[2]);
    else
        StartScreenFadeOut(std::max(FADE_TICKS - s.nFadeCounter, 0), s.anFade[0], s.anFade[1], s.anFade[2],
                           s.bEnding ? 1 : 0);
}

} // namespace

// The array is handed out writable; emptying it also makes IsConversationRunning answer false.
CTranslator::CDialogLines& GetConversationLines()
{
    return ConversationState().arrLines;
}

// True during the opening and closing fades as well, since the lines stay until ResetConversation.
bool IsConversationRunning()
{
    return ConversationState().arrLines.GetSize() > 0;
}

const CSArray<int>& GetConversationCandidates()
{
    return ConversationState().arrCandidates;
}

bool IsConversationChoosing()
{
    return ConversationState().bMultiChoice != 0;
}

CStoreable* GetConversationSpeaker()
{
    return ConversationState().pSpeaker;
}

bool IsShownInConversation(CStoreable* pObject)
{
    // Answers true unless there is a clear reason to hide: only a participant that neither speaks
    // nor is the camera's subject can be hidden, and only while the conversation's track plays.
    const SConversationState& s = ConversationState();
    ICutsceneHost* pHost = GetCutsceneHost();
    const CGameCamera* pCamera = GetGameCamera();
    if (!pObject || !pHost || !pCamera || !s.pSpeaker || !IsConversationRunning() || !IsConversationTrackPlaying() ||
        pObject == s.pSpeaker || pObject == s.pCameraSubject)
        return true;
    const auto& aParticipants = s.aParticipants;
    if (std::none_of(std::begin(aParticipants), std::end(aParticipants),
                     [pObject](const SConversationParticipant& p) { return p.m_pUnit == pObject; }))
        return true;
    SSpeakerPose object, speaker;
    // If either place is unknown there is nothing to compare, and the object stays visible.
    if (!pHost->GetSpeakerPose(pObject, object) || !pHost->GetSpeakerPose(s.pSpeaker, speaker))
        return true;
    // Over the ground: the camera's frame is world units / 256 across, its heights are counted otherwise.
    const auto DistanceFromEye = [pCamera](const SSpeakerPose& pose) {
        // The eye is brought into world units before the difference is taken: an eye coordinate of
        // 10.5 becomes 2688.
        const double dx = double(pose.m_arrPosition[0]) - double(pCamera->m_vEye[0]) * 256.0;
        const double dy = double(pose.m_arrPosition[1]) - double(pCamera->m_vEye[1]) * 256.0;
        return std::sqrt(dx * dx + dy * dy);
    };
    // With the speaker 500 units away the limit is 468: a participant at 460 is hidden, one at 470
    // is shown.
    return DistanceFromEye(object) >= DistanceFromEye(speaker) - CONVERSATION_SHOT_MARGIN;
}

uint32_t GetConversationEndEvents()
{
    return ConversationState().nEndEvents;
}

const SConversationStats& GetConversationStats()
{
    return ConversationState().stats;
}

bool IsDialogLineBlocked(int nRef, bool bMarkUsed)
{
    SConversationState& s = ConversationState();
    const int n = nRef < 0 ? -nRef : nRef;
    // Checked before the marking, so that numbers beyond the lines do not enter the used set.
    if (n >= s.arrLines.GetSize())
        return true;
    if (nRef < 0 && bMarkUsed)
        s.setUsed.insert(n);
    return !IsPlayable(nRef);
}

void PlayDialog(const char* szName, int nFlags, uint32_t nDisabledEvents, int r, int g, int b,
                const SConversationParticipant (&participants)[CONVERSATION_PARTICIPANTS])
{
    // Refused before anything has changed, so a running conversation goes on undisturbed.
    if (!szName || !CTranslator::HasDialog(szName) || !participants[0].m_pUnit)
        return;
    // Asked before the reset, which clears the fade counter the answer depends on.
    const bool bCovered = IsScreenCovered();
    if (IsConversationRunning())
        ResetConversation();
    EndCutsceneTrack();
    if (ICutsceneHost* pHost = GetCutsceneHost())
        pHost->StopLocalHeroRemark();
    SConversationState& s = ConversationState();
    CTranslator::SelectDialog(szName, s.arrLines);
    SConversationParticipant aChosen[CONVERSATION_PARTICIPANTS];
    for (int i = 0; i < CONVERSATION_PARTICIPANTS; ++i)
        aChosen[i] = participants[i];
    // Fills both missing ids in one pass and keeps them different: with two ids of -1 and lines
    // spoken by 3, 3, 5, the first participant gets 3 and the second 5.
    for (int i = 0; i < s.arrLines.GetSize() && (aChosen[0].m_nId == -1 || aChosen[1].m_nId == -1); ++i) {
        const int32_t nSpeaker = s.arrLines[i].m_nSpeaker;
        if (aChosen[0].m_nId == -1 && nSpeaker != aChosen[1].m_nId)
            aChosen[0].m_nId = nSpeaker;
        else if (aChosen[0].m_nId != -1 && aChosen[1].m_nId == -1 && nSpeaker != aChosen[0].m_nId)
            aChosen[1].m_nId = nSpeaker;
    }
    // A dialog that yields no lines still sends an end command, with no events.
    if (s.arrLines.GetSize() == 0) {
        IssueEndCommand(0);
        return;
    }
    ++s.stats.m_nStarted;
    s.nEndEvents = 0;
    s.nDisabledEvents = nDisabledEvents;
    s.setUsed.clear();
    s.nFlags = nFlags;
    s.anFade[0] = r;
    s.anFade[1] = g;
    s.anFade[2] = b;
    s.arrCandidates.RemoveAll();
    s.bMultiChoice = 0;
    for (int i = 0; i < CONVERSATION_PARTICIPANTS; ++i) {
        // The state takes references of its own, so the participants stay held until
        // ResetConversation.
        ReplaceHeldObject(s.aParticipants[i].m_pUnit, aChosen[i].m_pUnit);
        s.aParticipants[i].m_nId = aChosen[i].m_nId;
    }
    ShowInterfaceLayers(nFlags, false);
    if (!(nFlags & DIALOG_FLAG_FADE)) {
        // Without a fade the first line appears within this call, which is why the whole state is
        // set up before it.
        AdvanceConversation(-1, 1);
        return;
    }
    s.bStarting = 1;
    // On a screen already covered the count starts at 17, so the next tick is the turn and the
    // fade-out is not waited for.
    s.nFadeCounter = bCovered ? FADE_TURN_TICK - 1 : 0;
    StartScreenFadeOut(bCovered ? 0 : FADE_TICKS, r, g, b, 0);
}

// The number is that of the line just finished, not of the one to show. A negative number means
// the start, and one past the last line breaks the conversation off.
void AdvanceConversation(int nLine, int bWithCamera)
{
    SConversationState& s = ConversationState();
    const int nCount = s.arrLines.GetSize();
    if (nLine < 0)
        s.nEndEvents = 0;
    else if (nLine < nCount) {
        // Gathered before the successor is sought, so the last line's events are included: lines
        // with events 1 and 4 end the conversation with 5.
        s.nEndEvents |= s.arrLines[nLine].m_nEndEvents;
        ++s.stats.m_nLinesPlayed;
    }
    // Looked up separately from CreateNextDialog to tell a regular end, where no successor is
    // playable, from one where a playable line could not be shown.
    const bool bNext = nLine < 0 ? AnyPlayableLine() : (nLine < nCount && AnyPlayableSuccessor(nLine));
    if (bNext && CreateNextDialog(nLine, bWithCamera))
        return;
    // After a break, or when the next line could not be shown, the end reports no events; a
    // regular end keeps them.
    if (nLine >= nCount || bNext)
        s.nEndEvents = 0;
    EndConversation();
}

bool CreateNextDialog(int nLine, int bWithCamera)
{
    SConversationState& s = ConversationState();
    // A hero chooses whenever its line offered more than one successor, even when the filter left one.
    const int nOffered = CollectCandidates(nLine);
    if (s.arrCandidates.GetSize() == 0)
        return false;
    // The first candidate decides who speaks, and through that whether the player chooses or a
    // line is drawn.
    const CTranslator::SDialogText& first = s.arrLines[s.arrCandidates[0]];
    CStoreable* pSpeaker = ParticipantOfSpeaker(first.m_nSpeaker);
    // Up to here nothing on screen has changed, so after a false answer EndConversation still
    // finds the previous line's voice and speaker in place.
    if (!IsLivingPresentedUnit(pSpeaker))
        return false;
    const bool bHeroSpeaks = (GetPresentedUnitState(pSpeaker) & CONVERSATION_LOCAL_HERO) != 0;
    // Anyone but the local hero gets one line drawn, and the list is cut down to it. From here on
    // entry 0 is the line to play.
    if (!bHeroSpeaks && s.arrCandidates.GetSize() > 1) {
        const int nChosen = StepRandomState(s.nRandomState) % s.arrCandidates.GetSize();
        const int nLineChosen = s.arrCandidates[nChosen];
        s.arrCandidates.RemoveAll();
        s.arrCandidates.Add(nLineChosen);
    }
    s.bMultiChoice = bHeroSpeaks && nOffered > 1 ? 1 : 0;
    ClearLines();
    // Has to come before the speaker is replaced, as the lips to stop belong to the old one.
    StopVoice();
    HoldPresentedObject(s.pCameraSubject, false);
    s.pCameraSubject = nullptr;
    // Only compared: the track goes on when the same unit speaks again.
    const CStoreable* pPreviousSpeaker = s.pSpeaker;
    ReplaceHeldObject(s.pSpeaker, pSpeaker);
    const CTranslator::SDialogText& line = s.arrLines[s.arrCandidates[0]];
    if (s.bMultiChoice)
        SetConversationSpeaker(pSpeaker, CONVERSATION_CHOOSING_ANIMATION, CONVERSATION_CHOOSING_ANIMATION);
    else
        SetConversationSpeaker(pSpeaker, line.m_nBodyAnimation, line.m_nHeadAnimation);
    // A choice has no voice and no duration. The voice comes before the text, because
    // ShowCandidates needs both the duration and the cue it sets.
    s.nLineDuration = s.bMultiChoice ? 0 : StartVoice(line, pSpeaker);
    ShowCandidates(!s.strVoice.IsEmpty());
    s.nLineStart = ConversationNow();
    // Left out after an opening fade, where FocusFirstSpeaker has already set the camera.
    if (bWithCamera)
        PlayTrack(s.arrCandidates[0], pPreviousSpeaker, pSpeaker, 1);
    return true;
}

void SetConversationSpeaker(CStoreable* pSpeaker, int nBody, int nHead)
{
    if (pSpeaker)
        Issue(COMMAND_CONVERSATION_TALK, pSpeaker, nBody, nHead, 0);
    for (const SConversationParticipant& participant : ConversationState().aParticipants) {
        if (participant.m_pUnit != pSpeaker && IsLivingPresentedUnit(participant.m_pUnit))
            Issue(COMMAND_CONVERSATION_TALK, participant.m_pUnit, CONVERSATION_LISTENING_ANIMATION,
                  CONVERSATION_LISTENING_ANIMATION, 0);
    }
}

// Sends the commands only; the references to the units are kept until ResetConversation.
void ReleaseConversationParticipants()
{
    for (const SConversationParticipant& participant : ConversationState().aParticipants) {
        if (IsLivingPresentedUnit(participant.m_pUnit))
            Issue(COMMAND_CONVERSATION_LEAVE, participant.m_pUnit, 0, 0, 0);
    }
}

bool HasConversationParticipant(bool (*pfnPicks)(const CStoreable* pUnit, const void* pContext), const void* pContext)
{
    const auto& aParticipants = ConversationState().aParticipants;
    // Empty slots are skipped, so the callback is given non-null units only.
    return std::any_of(std::begin(aParticipants), std::end(aParticipants),
                       [&](const SConversationParticipant& p) { return p.m_pUnit && pfnPicks(p.m_pUnit, pContext); });
}

void EndOfDialog(int nChoice)
{
    SConversationState& s = ConversationState();
    if (!s.bMultiChoice || nChoice < 0 || nChoice >= s.arrCandidates.GetSize())
        return;
    AdvanceConversation(s.arrCandidates[nChoice], 1);
}

bool SkipConversationLine()
{
    SConversationState& s = ConversationState();
    // Refuses while a choice is open, and also during the fades, when there are no candidates.
    if (s.bMultiChoice || s.arrCandidates.GetSize() != 1)
        return false;
    AdvanceConversation(s.arrCandidates[0], 1);
    return true;
}

// The answer tells whether the conversation used the input.
bool HandleConversationPadInput(int nKind)
{
    SConversationState& s = ConversationState();
    ICutsceneHost* pHost = GetCutsceneHost();
    switch (nKind) {
    case CONVERSATION_PAD_ADVANCE:
        if (s.bMultiChoice || s.arrCandidates.GetSize() != 1)
            return false;
        AdvanceConversation(s.arrCandidates[0], 1);
        return true;
    case CONVERSATION_PAD_CHOOSE:
        if (!s.bMultiChoice)
            return SkipConversationLine();
        // With a choice open the input counts as used even if no entry is pointed at.
        if (const int nPointed = PointedChoice(); nPointed >= 0)
            EndOfDialog(nPointed);
        return true;
    case CONVERSATION_PAD_UP:
    case CONVERSATION_PAD_STICK_UP:
    case CONVERSATION_PAD_DOWN:
    case CONVERSATION_PAD_STICK_DOWN: {
        const int bDown = nKind == CONVERSATION_PAD_DOWN || nKind == CONVERSATION_PAD_STICK_DOWN;
        return s.bMultiChoice && pHost && pHost->MoveChoiceHighlight(0, bDown);
    }
    default:
        return false;
    }
}

void TickConversation()
{
    SConversationState& s = ConversationState();
    if (!IsConversationRunning())
        return;
    if (s.bStarting) {
        ++s.nFadeCounter;
        // Tested for equality so that the turn is carried out once. A start from a covered screen
        // enters with 17 and gets here on its first tick.
        if (s.nFadeCounter == FADE_TURN_TICK) {
            StartScreenFadeIn(FADE_TICKS, s.anFade[0], s.anFade[1], s.anFade[2]);
            // The camera moves to the first speaker at the turn, before the fade-in uncovers the
            // picture.
            FocusFirstSpeaker();
        }
        if (s.nFadeCounter >= FADE_END_TICK) {
            // Cleared before advancing, because that may already end the conversation and begin
            // the closing fade; a start mark still set would win over the ending in the next tick.
            s.bStarting = 0;
            s.nFadeCounter = 0;
            AdvanceConversation(-1, 0);
            // Lets the track run that FocusFirstSpeaker held at its first key.
            if (GetGameCamera())
                GetGameCamera()->m_bTrackPaused = 0;
        }
    } else if (s.bEnding) {
        ++s.nFadeCounter;
        if (s.nFadeCounter == FADE_TURN_TICK) {
            // Stopped at the turn, so the camera's jump back falls into the covered moment.
            StopConversationTrack();
            StartScreenFadeIn(FADE_TICKS, s.anFade[0], s.anFade[1], s.anFade[2]);
            if (s.nFlags & DIALOG_FLAG_EARLY_END_COMMAND)
                IssueEndCommand(s.nEndEvents);
        }
        // The comparison also finishes a sequence whose loaded count already lies past the end.
        if (s.nFadeCounter >= FADE_END_TICK) {
            s.bEnding = 0;
            s.nFadeCounter = 0;
            IssueEndCommand(s.nEndEvents);
            ResetConversation();
        }
    }
}

void UpdateConversation()
{
    SConversationState& s = ConversationState();
    if (s.arrCandidates.GetSize() == 0)
        return;
    bool bGone = !IsLivingPresentedUnit(s.pSpeaker);
    for (const SConversationParticipant& participant : s.aParticipants) {
        const int nState = GetPresentedUnitState(participant.m_pUnit);
        // A dead hero among the participants ends the conversation even if it is not speaking; any
        // other unit matters only as the speaker.
        bGone = bGone || ((nState & CONVERSATION_HERO) && !(nState & CONVERSATION_ALIVE));
    }
    if (bGone) {
        // The number lies past the last line, so AdvanceConversation takes the path for a break
        // and drops the events.
        AdvanceConversation(0x7FFFFFFF, 1);
        return;
    }
    const uint32_t nElapsed = ConversationNow() - s.nLineStart;
    const SPresentationVars& v = PresentationVars();
    // Takes the place of the timing below altogether: it returns without regard to voice length or
    // pauses. An open choice is taken only if an entry is pointed at.
    if (v.ConversationAutoAdvance && nElapsed > AUTO_ADVANCE_MS) {
        if (!s.bMultiChoice)
            SkipConversationLine();
        else if (const int nPointed = PointedChoice(); nPointed >= 0)
            EndOfDialog(nPointed);
        return;
    }
    // A choice has no time limit and waits for EndOfDialog.
    if (s.bMultiChoice)
        return;
    const int nCurrent = s.arrCandidates[0];
    // Last means that the line has no successor entries at all; one whose successors are merely
    // blocked gets the pause of a branching line.
    const bool bLast = nCurrent >= 0 && nCurrent < s.arrLines.GetSize() &&
                       s.arrLines[nCurrent].m_arrNextLines.GetSize() == 0;
    const int nPauseTicks = bLast ? v.LinePauseAfterLastLine : v.LinePauseAfterBranchingLine;
    // A pause of 15 ticks comes to 500 milliseconds.
    const int64_t nPauseMs = int64_t(nPauseTicks) * 1000 / TICKS_PER_SECOND;
    if (ICutsceneHost* pHost = GetCutsceneHost())
        pHost->UpdateDialogLines(int(nElapsed));
    // Summed in 64 bits, so a very large duration cannot overflow. A voice of 2000 with a pause of
    // 500 is left once 2500 milliseconds have passed.
    if (int64_t(nElapsed) >= int64_t(s.nLineDuration) + nPauseMs)
        AdvanceConversation(nCurrent, 1);
}

void ResetConversation()
{
    SConversationState& s = ConversationState();
    // What was put on screen is undone only for a conversation that still has lines. This part
    // needs the old flags and speaker, so it must precede the clearing below.
    if (IsConversationRunning()) {
        ClearLines();
        ShowInterfaceLayers(s.nFlags, true);
        StopConversationTrack();
        if (s.nFlags & DIALOG_FLAG_FADE)
            StartScreenFadeIn(0, 0, 0, 0);
        StopVoice();
    }
    s.arrLines.SetSize(0);
    s.arrCandidates.RemoveAll();
    s.bMultiChoice = 0;
    s.nFlags = 0;
    s.anFade[0] = s.anFade[1] = s.anFade[2] = 0;
    for (SConversationParticipant& participant : s.aParticipants) {
        // The reference is dropped before the slot is overwritten; the other way round the unit
        // would stay held for good.
        HoldPresentedObject(participant.m_pUnit, false);
        participant = SConversationParticipant();
    }
    HoldPresentedObject(s.pSpeaker, false);
    s.pSpeaker = nullptr;
    HoldPresentedObject(s.pCameraSubject, false);
    s.pCameraSubject = nullptr;
    // With no track remembered, the next conversation cannot take an old track for its own,
    // although the stored position stays.
    s.nTrackId = 0;
    s.nEndEvents = 0;
    s.nDisabledEvents = 0;
    s.setUsed.clear();
    s.nFadeCounter = 0;
    s.bStarting = 0;
    s.bEnding = 0;
    s.nLineStart = 0;
    s.nLineDuration = 0;
}

// The order must match LoadConversationFields. Voice, line timing and camera track are left out,
// because ResumeConversation starts the current line afresh.
void StoreConversation(CSArchive& archive)
{
    SConversationState& s = ConversationState();
    s.arrLines.Store(archive);
    StoreLineList(archive, s.arrCandidates.GetSize(), s.arrCandidates.begin());
    archive.WriteI32(s.bMultiChoice);
    archive.WriteI32(s.nFlags);
    for (const int nColour : s.anFade)
        archive.WriteI32(nColour);
    for (const SConversationParticipant& participant : s.aParticipants) {
        StoreHeld(archive, participant.m_pUnit);
        archive.WriteI32(participant.m_nId);
    }
    StoreHeld(archive, s.pSpeaker);
    StoreHeld(archive, s.pCameraSubject);
    archive.WriteU32(s.nEndEvents);
    archive.WriteU32(s.nDisabledEvents);
    StoreLineList(archive, int(s.setUsed.size()), s.setUsed.begin());
    archive.WriteI32(s.nFadeCounter);
    archive.WriteI32(s.bStarting);
    archive.WriteI32(s.bEnding);
}

bool LoadConversation(CSArchive& archive)
{
    // Empties the unit slots the loader writes into without releasing, and ends whatever was being
    // shown.
    ResetConversation();
    if (LoadConversationFields(archive))
        return true;
    REPORT_ERROR("Conversation: the saved conversation is damaged (%d lines read)", ConversationState().arrLines.GetSize());
    // Nothing of it was shown: it goes without the end of a shown conversation.
    ConversationState().arrLines.SetSize(0);
    ResetConversation();
    return false;
}

void ResumeConversation()
{
    SConversationState& s = ConversationState();
    if (!IsConversationRunning())
        return;
    ShowInterfaceLayers(s.nFlags, false);
    // In a fade no line is on screen, so the fade alone is taken up and TickConversation carries
    // it on from the loaded count.
    if (s.bStarting || s.bEnding) {
        ResumeFade();
        return;
    }
    if (s.arrCandidates.GetSize() == 0)
        return;
    // The loader has checked that candidates lie within the lines, so this index is valid.
    const int nCurrent = s.arrCandidates[0];
    const CTranslator::SDialogText& line = s.arrLines[nCurrent];
    if (s.bMultiChoice)
        SetConversationSpeaker(s.pSpeaker, CONVERSATION_CHOOSING_ANIMATION, CONVERSATION_CHOOSING_ANIMATION);
    else
        SetConversationSpeaker(s.pSpeaker, line.m_nBodyAnimation, line.m_nHeadAnimation);
    s.nLineDuration = s.bMultiChoice ? 0 : StartVoice(line, s.pSpeaker);
    ShowCandidates(!s.strVoice.IsEmpty());
    s.nLineStart = ConversationNow();
    // No previous speaker is given, so the track starts anew instead of being taken as already
    // running.
    PlayTrack(nCurrent, nullptr, s.pSpeaker, 1);
}

bool IsScreenCovered()
{
    const SConversationState& s = ConversationState();
    // Covered means one tick either side of the turn, counts 17 to 19. Otherwise the state of the
    // screen fade itself decides.
    if (IsConversationRunning() && (s.bStarting || s.bEnding) && s.nFadeCounter >= FADE_TURN_TICK - 1 &&
        s.nFadeCounter <= FADE_TURN_TICK + 1)
        return true;
    return IsScreenFadedOut();
}

bool PlayTrack(int nLine, const CStoreable* pPreviousSpeaker, CStoreable* pSpeaker, int bStopOld)
{
    SConversationState& s = ConversationState();
    ICutsceneHost* pHost = GetCutsceneHost();
    SSpeakerPose pose;
    if (nLine < 0 || nLine >= s.arrLines.GetSize() || !pHost || !pHost->GetSpeakerPose(pSpeaker, pose))
        return false;
    const uint32_t nGroup = GetSpecialUpdateParams(pose.m_bMounted ? SPECIAL_UPDATE_MOUNTED_SPEAKER_TRACKS
                                                                   : SPECIAL_UPDATE_SPEAKER_TRACKS);
    const int nGroupSize = TrackGroupSize(nGroup);
    // An id of 0 stands for "no track". The choice is made on every call, so the same speaker can
    // get another camera for the next line.
    const uint32_t nTrackId = nGroupSize > 0 ? ChooseTrackId(s.arrLines[nLine], nGroup, nGroupSize) : 0;
    const char* szTrack = nTrackId ? TrackNameOf(nTrackId) : nullptr;
    if (!szTrack) {
        // Without a usable track the old one is stopped only on request, and false tells the
        // caller that no track was started.
        if (bStopOld)
            StopCameraTrackIfPlaying();
        return false;
    }
    const bool bSamePlace = std::equal(pose.m_arrPosition, pose.m_arrPosition + 3, s.arrTrackPosition);
    // The running track goes on only if speaker, track and position are all unchanged; a speaker
    // that moved by a single unit gets it restarted from the new place.
    if (pSpeaker == pPreviousSpeaker && IsConversationTrackPlaying() && nTrackId == s.nTrackId && bSamePlace)
        return true;
    if (bStopOld)
        StopCameraTrackIfPlaying();
    std::copy(pose.m_arrPosition, pose.m_arrPosition + 3, s.arrTrackPosition);
    s.nTrackId = nTrackId;
    PlayTrackAtSpeaker(pSpeaker, szTrack);
    return true;
}

void FocusFirstSpeaker()
{
    SConversationState& s = ConversationState();
    int nLine = 0;
    // The same rule by which the start picks its line, so the camera already shows the unit that
    // will speak first.
    while (nLine < s.arrLines.GetSize() && !IsPlayable(nLine))
        ++nLine;
    if (nLine >= s.arrLines.GetSize())
        return;
    CStoreable* pUnit = ParticipantOfSpeaker(s.arrLines[nLine].m_nSpeaker);
    if (!(GetPresentedUnitState(pUnit) & CONVERSATION_UNIT))
        return;
    // Held separately from the speaker, which is not set until the first line; CreateNextDialog
    // lets this one go.
    ReplaceHeldObject(s.pCameraSubject, pUnit);
    // The track holds its first key until the fade has uncovered the screen.
    if (PlayTrack(nLine, nullptr, pUnit, 0) && GetGameCamera())
        GetGameCamera()->m_bTrackPaused = 1;
}

bool PlayTrackAtSpeaker(CStoreable* pSpeaker, const char* szTrack)
{
    ICutsceneHost* pHost = GetCutsceneHost();
    SSpeakerPose pose;
    if (!pHost || !pHost->GetSpeakerPose(pSpeaker, pose))
        return false;
    // The track's origin lies above the ground position by the mesh height.
    int arrOrigin[3] = {pose.m_arrPosition[0], pose.m_arrPosition[1], pose.m_arrPosition[2] + pose.m_nMeshHeight};
    // The camera follows the head of a hero, whose build and mount move it from the usual height.
    if (pose.m_bHasHead) {
        const SPresentationVars& v = PresentationVars();
        const int nUsual = pose.m_bMounted ? v.MountedSpeakerHeadHeight : v.SpeakerHeadHeight;
        // Only the deviation from the usual head height is added, at most 64 either way: a head at
        // 190 over a position of 100 with a usual height of 70 raises the origin by 20.
        arrOrigin[2] += std::clamp(pose.m_nHeadZ - pose.m_arrPosition[2] - nUsual, -64, 64);
    }
    return PlayCameraTrackAtObject(pose.m_arrDirection, szTrack, arrOrigin) != 0;
}

void PlaySpeakerTrackCommand(const char* szTrack)
{
    ICutsceneHost* pHost = GetCutsceneHost();
    CStoreable* pSubject = pHost ? pHost->GetSpeakerTrackSubject() : nullptr;
    // Checked before the switches, so a command without a subject or a track name does not leave
    // the player without input and HUD.
    if (!pSubject || !szTrack)
        return;
    InterfaceSwitches().m_bWorldInput = 0;
    ShowHudLayers(false);
    PlayTrackAtSpeaker(pSubject, szTrack);
}

// Turns world input and HUD back on whatever switched them off; the conversation state itself is
// not touched.
void StopConversationView()
{
    StopCameraTrackIfPlaying();
    InterfaceSwitches().m_bWorldInput = 1;
    ShowHudLayers(true);
}
