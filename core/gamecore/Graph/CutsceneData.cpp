/*
 * Sorts a camera track's events by name into meshes, sounds, subtitles and time-of-day keys, then
 * plays them as the track's ticks arrive. BuildCutsceneFromTrack fills one shared state,
 * TickCutscene applies a single tick to it, and ClearCutscene takes its effects off the screen and
 * the sound host. Sounds and subtitles fire on an exact tick, while meshes and the time of day are
 * worked out from where the tick falls. Storing and restoring walk the same fields in the same
 * order, so a change to one needs the same change to the other.
 */
#include "gamecore/Graph/CutsceneData.h"

#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/Stream.h"
#include "gamecore/Graph/CutsceneMesh.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/CutsceneHost.h"
#include "gamecore/Session/ScreenNotices.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Given to a subtitle whose end word is 0. Ends are tested for equality with the tick, so such a
// text stays until another takes the line or the cut-scene is cleared.
constexpr int32_t OPEN_END = 0x7FFFFFFF;
constexpr int SCREEN_LINE_2 = 2;
constexpr int SCREEN_LINE_3 = 3;
// Opening sounds at least this close to the track's end, or longer than this, are not played.
constexpr int OPENING_END_MARGIN = 150;
// Used when the long-sound test is off. It then picks the second argument of PlaySound and does
// not drop the sound. At 30 ticks a second it is 3 seconds.
constexpr int OPENING_END_MARGIN_PLAIN = 90;
// Two minutes at 30 ticks a second.
constexpr int OPENING_MAX_TICKS = 3600;

// All that the running cut-scene owns. ClearCutscene empties it field by field and does not assign
// a fresh object, because the run counters and bDayTime must outlive the scene.
struct SCutscene {
    std::vector<CCutsceneMesh> arrMeshes;
    std::vector<CCutsceneWave> arrWaves;
    std::vector<CCutsceneSubtitle> arrSubtitles;
    std::vector<CCutsceneSetDayTime> arrDayTimes;
    // Set by the build and dropped by the clear. ClearCutscene also reads it to decide whether
    // there are sounds to stop.
    int bSounds = 0;
    int bSubtitles = 0;
    // On from the start; building and clearing leave it alone, and only a restored block can
    // change it.
    int bDayTime = 1;
    // -1 means no tick has been applied yet, so tick 0 is not taken for a repeat.
    int nTick = -1;
    // What the cut-scene last put on lines 2 and 3, and the game's permanent texts it took off them.
    CSStringW astrLines[2];
    CSStringW astrSaved[2];
    float fTimeOverride = -1.0f;
    // Kept across cut-scenes for the run summary.
    float fLastTimeOverride = -1.0f;
    int nSubtitlesShown = 0;
    int nMeshesShown = 0;
};

SCutscene& CutsceneState()
{
    // Made on first use, so it does not depend on the order in which other files' statics are set
    // up.
    static SCutscene s_cutscene;
    return s_cutscene;
}

int LineSlot(int nLine)
{
    // Any number but 2 gives slot 1, so callers must pass only 2 or 3.
    return nLine == SCREEN_LINE_2 ? 0 : 1;
}

// The extension after the last '.', or null.
const char* Extension(const char* szName)
{
    const char* szDot = std::strrchr(szName, '.');
    return szDot ? szDot + 1 : nullptr;
}

bool IsCutsceneSoundName(const char* szName)
{
    const char* szExtension = Extension(szName);
    return szExtension && std::strlen(szExtension) == 3 &&
           (strcasecmp(szExtension, "wav") == 0 || strcasecmp(szExtension, "ogg") == 0);
}

// The prefix is matched with its case, unlike the sound extensions: "Translate" is not a subtitle.
bool IsSubtitleName(const char* szName)
{
    return std::strncmp(szName, "translate", 9) == 0;
}

// Drops names that start with "//", have no dot, or have more than three characters after the last
// dot. A name ending in a dot is kept, as its extension is empty but present.
bool IsCutsceneEventIgnored(const char* szName)
{
    const char* szExtension = Extension(szName);
    return std::strncmp(szName, "//", 2) == 0 || !szExtension || std::strlen(szExtension) > 3;
}

// A subtitle takes the line's place as it stands: merged into what the line showed, a message that took
// the line would keep the subtitle past its end. Subtitles fade in and out as the scene plays; the end of
// the scene takes its subtitle off at once.
void ShowLine(int nLine, const CSStringW& strText, bool bFade)
{
    // Noted even when there is no display to show it on. LineShows later compares the line with
    // this text to tell whether it still belongs to the cut-scene.
    CutsceneState().astrLines[LineSlot(nLine)] = strText;
    if (IScreenNotices* pHost = GetScreenNotices())
        pHost->SetScreenDisplayLine(nLine, strText, -1, {.bFade = bFade});
}

// An empty text never counts as shown, so a line the cut-scene has already emptied is not emptied
// again.
bool LineShows(int nLine, const CSStringW& strText)
{
    IScreenNotices* pHost = GetScreenNotices();
    int nTime = 0;
    return pHost && !strText.IsEmpty() && pHost->GetScreenDisplayLine(nLine, nTime) == strText;
}

// Takes the game's permanent texts off lines 2 and 3 while the subtitles use them.
void TakeOverLines()
{
    IScreenNotices* pHost = GetScreenNotices();
    if (!pHost)
        return;
    for (int nLine : {SCREEN_LINE_2, SCREEN_LINE_3}) {
        int nTime = 0;
        const CSStringW strText = pHost->GetScreenDisplayLine(nLine, nTime);
        // Only a text with time -1 is permanent and worth putting back. A timed message is dropped
        // with the line and not kept.
        if (!strText.IsEmpty() && nTime == -1)
            CutsceneState().astrSaved[LineSlot(nLine)] = strText;
        pHost->SetScreenDisplayLine(nLine, CSStringW(), -1, {});
    }
}

void TriggerWaves(int t)
{
    ICutsceneHost* pHost = GetCutsceneHost();
    if (!pHost)
        return;
    for (const CCutsceneWave& wave : CutsceneState().arrWaves) {
        // Only the exact tick starts a sound; a tick that is skipped over loses its sounds.
        if (wave.m_nTick != t)
            continue;
        const float fLength = pHost->GetSoundLength(wave.m_strCue.GetText());
        // A negative length means there is nothing to play for this cue.
        if (fLength < 0.0f)
            continue;
        // Sounds at tick 0 are opening sounds and go on to the length checks below. Later ones
        // play at once unless the console switch treats them as opening sounds too.
        if (t != 0 && !PresentationVars().AllCutsceneSoundsAsOpening) {
            pHost->PlaySound(wave.m_strCue.GetText(), 2);
            continue;
        }
        // An opening sound: a long one would outlast the scene.
        const int nTicks = int(fLength * 30.0f);
        // Without a camera the track length counts as 0, so the long-sound test rejects every
        // opening sound and the plain branch passes 1.
        const CGameCamera* pCamera = GetGameCamera();
        const int nTrackLength = pCamera ? pCamera->m_nTrackTicksLeft : 0;
        // With 600 ticks left, the limit is 600 - 150 = 450: a sound of 449 ticks plays, one of
        // 450 does not.
        if (PresentationVars().LongOpeningSoundTest) {
            if (nTicks < nTrackLength - OPENING_END_MARGIN && nTicks <= OPENING_MAX_TICKS &&
                !PresentationVars().AllCutsceneSoundsAsOpening)
                pHost->PlaySound(wave.m_strCue.GetText(), 2);
        } else {
            // With 600 ticks left, a sound of 510 ticks or more is played with 1, a shorter one
            // with 2.
            pHost->PlaySound(wave.m_strCue.GetText(), nTicks >= nTrackLength - OPENING_END_MARGIN_PLAIN ? 1 : 2);
        }
    }
}

void TriggerSubtitles(int t)
{
    SCutscene& state = CutsceneState();
    for (const CCutsceneSubtitle& subtitle : state.arrSubtitles) {
        const int nLine = subtitle.m_nLine ? SCREEN_LINE_2 : SCREEN_LINE_3;
        // The start is tested before the end, so a subtitle whose two ticks are equal is shown,
        // counted and taken off within one call.
        if (subtitle.m_nStart == t) {
            ShowLine(nLine, subtitle.m_strText, true);
            ++state.nSubtitlesShown;
        }
        // A line another message took over keeps that message.
        if (subtitle.m_nEnd == t && LineShows(nLine, state.astrLines[LineSlot(nLine)]))
            ShowLine(nLine, CSStringW(), true);
    }
}

// A key exactly on the tick sets its value outright, blending or not. Otherwise the value is
// interpolated between the nearest keys on either side, and if that is not possible the override
// keeps its last value.
void ApplyDayTime(int t)
{
    SCutscene& state = CutsceneState();
    const CCutsceneSetDayTime *pExact = nullptr, *pPrevious = nullptr, *pNext = nullptr;
    // The keys need not be sorted: one pass finds the latest key at or before t and the earliest
    // one after it. When several keys share tick t, the last in the list becomes pExact.
    for (const CCutsceneSetDayTime& key : state.arrDayTimes) {
        if (key.m_nTick == t)
            pExact = &key;
        if (key.m_nTick <= t && (!pPrevious || key.m_nTick > pPrevious->m_nTick))
            pPrevious = &key;
        else if (key.m_nTick >= t && (!pNext || key.m_nTick < pNext->m_nTick) && &key != pPrevious)
            pNext = &key;
    }
    // A key of -1 does not return here, but it is then also the previous key, and the test below
    // stops the blend.
    if (pExact && pExact->m_nValue != -1) {
        state.fTimeOverride = state.fLastTimeOverride = float(pExact->m_nValue);
        return;
    }
    // Whether to blend is decided by the later key. The tick distance must be positive because it
    // is the divisor below.
    if (!pPrevious || !pNext || pPrevious->m_nValue == -1 || pNext->m_nValue == -1 || !pNext->m_bBlend ||
        pNext->m_nTick - pPrevious->m_nTick <= 0)
        return;
    // The day is a circle of 256, and a blend always runs forward. From 240 to 16 the span is -224
    // + 256 = 32; halfway, v is 240 + 16 = 256, which wraps to 0.
    int nSpan = pNext->m_nValue - pPrevious->m_nValue;
    if (pNext->m_nValue < pPrevious->m_nValue)
        nSpan += 256;
    float v = float(pPrevious->m_nValue) +
              float((t - pPrevious->m_nTick) * nSpan) / float(pNext->m_nTick - pPrevious->m_nTick);
    if (v >= 256.0f)
        v -= 256.0f;
    state.fTimeOverride = state.fLastTimeOverride = v;
}

// Writes the count, a zero step word and then each item through the callback. Write failures are
// not checked per item; they show in the stream's state at the end.
template <class T, class Element>
bool StoreArray(CSStream& stream, const std::vector<T>& arr, Element&& element)
{
    stream.WriteU32(uint32_t(arr.size()));
    stream.WriteU32(0);
    for (const T& item : arr)
        element(item);
    return stream.IsOk();
}

// Counts above the limit are a damaged block.
constexpr uint32_t MAX_STORED_ITEMS = 4096;

// An array's count and step; false when damaged.
bool ReadStoredCount(CSStream& stream, uint32_t& nCount)
{
    // The step is read only to move past it; its value is not used.
    uint32_t nStep = 0;
    return stream.ReadU32(nCount) && stream.ReadU32(nStep) && nCount <= MAX_STORED_ITEMS;
}

// Fills default-made items in place and stops at the first failure, which leaves the array partly
// read. The caller must then discard it.
template <class T, class Element>
bool RestoreArray(CSStream& stream, std::vector<T>& arr, Element&& element)
{
    uint32_t nCount = 0;
    if (!ReadStoredCount(stream, nCount))
        return false;
    arr.assign(nCount, T());
    for (T& item : arr) {
        if (!element(item))
            return false;
    }
    return true;
}

// Each mesh is made again as it is read, so a parent exists before its children.
bool RestoreMeshes(CSStream& stream, std::vector<CCutsceneMesh>& arrMeshes, bool bBuild)
{
    // Items cannot be made up front as in RestoreArray: each record is checked against the number
    // of meshes already in the list.
    uint32_t nCount = 0;
    if (!ReadStoredCount(stream, nCount))
        return false;
    arrMeshes.reserve(nCount);
    for (uint32_t i = 0; i < nCount; ++i) {
        if (!RestoreCutsceneMesh(stream, arrMeshes, bBuild))
            return false;
    }
    return true;
}

} // namespace

// The order of the tests decides the kind. Subtitle and day-time names usually have no extension,
// so they are recognised before the ignore rule would drop them. A sound extension then beats the
// subtitle prefix: "translate1.wav" is a sound.
ECutsceneEventKind GetCutsceneEventKind(const char* szName)
{
    int nValue = 0, bBlend = 0;
    if (!szName || !*szName)
        return CUTSCENE_EVENT_IGNORED;
    const bool bSubtitle = IsSubtitleName(szName);
    const bool bDayTime = ParseDayTimeEvent(szName, nValue, bBlend);
    if (!bSubtitle && !bDayTime && IsCutsceneEventIgnored(szName))
        return CUTSCENE_EVENT_IGNORED;
    if (IsCutsceneSoundName(szName))
        return CUTSCENE_EVENT_SOUND;
    if (bSubtitle)
        return CUTSCENE_EVENT_SUBTITLE;
    return bDayTime ? CUTSCENE_EVENT_DAYTIME : CUTSCENE_EVENT_MESH;
}

CSStringA MakeCutsceneCueName(const char* szName)
{
    const char* szSlash = std::strrchr(szName, '\\');
    const char* szBase = szSlash ? szSlash + 1 : szName;
    // The dot is looked for after the last backslash, so a dot in a folder name does no harm.
    // "Sounds\Boom.wav" gives "Boom", while ".wav" stays whole because its dot comes first.
    const char* szDot = std::strrchr(szBase, '.');
    const CSStringA strCue(szBase, szDot && szDot != szBase ? int(szDot - szBase) : int(std::strlen(szBase)));
    return strCue.IsEmpty() ? CSStringA("XXXDefault") : strCue;
}

bool ParseDayTimeEvent(const char* szName, int& nValue, int& bBlend)
{
    // Catches anything after the number: "daytime 128x" converts two items, not one, and is
    // refused. nValue may have been written by then, so it counts only when the result is true.
    char chEnd = 0;
    if (std::sscanf(szName, "daytimeto %d%c", &nValue, &chEnd) == 1) {
        bBlend = 1;
        return true;
    }
    if (std::sscanf(szName, "daytime %d%c", &nValue, &chEnd) == 1) {
        bBlend = 0;
        return true;
    }
    return false;
}

void BuildCutsceneFromTrack(const std::vector<CCutsceneMeshData>& arrEvents, const CSStringA& strModelFolder)
{
    // Must come first: it puts back the permanent texts an earlier cut-scene took, so that
    // TakeOverLines can find and save them again.
    ClearCutscene();
    SCutscene& state = CutsceneState();
    state.nTick = -1;
    state.bSounds = state.bSubtitles = 1;
    state.arrMeshes.reserve(arrEvents.size());
    bool bSubtitles = false;
    int nLastRoot = -1;
    for (const CCutsceneMeshData& event : arrEvents) {
        const char* szName = event.m_strName.GetText();
        const int32_t nStart = int32_t(event.m_anWords[0]);
        switch (GetCutsceneEventKind(szName)) {
        case CUTSCENE_EVENT_SOUND:
            state.arrWaves.push_back({MakeCutsceneCueName(szName), nStart});
            break;
        case CUTSCENE_EVENT_DAYTIME: {
            int nValue = 0, bBlend = 0;
            ParseDayTimeEvent(szName, nValue, bBlend);
            // "daytime 300" is held to 255, and a value below -1 becomes -1, which sets nothing.
            state.arrDayTimes.push_back({std::clamp(nValue, -1, 255), nStart, bBlend});
            break;
        }
        case CUTSCENE_EVENT_SUBTITLE: {
            CSStringW strText;
            (TranslateHook ? TranslateHook : TranslateKeyUnchanged)(strText, szName);
            // An end word of 0 means open. An end before the start is raised to the start below,
            // otherwise its tick would already have passed when the text appears.
            int32_t nEnd = event.m_anWords[2] ? int32_t(event.m_anWords[2]) : OPEN_END;
            state.arrSubtitles.push_back({strText, nStart, std::max(nEnd, nStart), int32_t(event.m_nWord)});
            bSubtitles = true;
            break;
        }
        case CUTSCENE_EVENT_MESH:
            // An attached mesh hangs from the last mesh that hangs from nothing.
            AddCutsceneMesh(state.arrMeshes, event, strModelFolder, event.m_nWord ? nLastRoot : -1);
            // AddCutsceneMesh adds a record even when the model cannot be made, so the last index
            // is this mesh in either case.
            if (!event.m_nWord)
                nLastRoot = int(state.arrMeshes.size()) - 1;
            break;
        case CUTSCENE_EVENT_IGNORED:
            break;
        }
    }
    // Without a subtitle the game's own texts stay on the lines.
    if (bSubtitles)
        TakeOverLines();
}

void TickCutscene(int nTick)
{
    SCutscene& state = CutsceneState();
    // A second pass over one tick would step the effects again and restart its sounds.
    if (nTick == state.nTick)
        return;
    state.nTick = nTick;
    // Runs in list order, so a parent's effect has moved for this tick before a mesh that follows
    // it reads its place.
    for (int i = 0; i < int(state.arrMeshes.size()); ++i) {
        const bool bWasShown = IsCutsceneMeshShown(state.arrMeshes[size_t(i)]);
        UpdateCutsceneMesh(state.arrMeshes, i, nTick);
        // Counts each change from hidden to shown, so a mesh that comes back into view counts
        // again.
        state.nMeshesShown += !bWasShown && IsCutsceneMeshShown(state.arrMeshes[size_t(i)]) ? 1 : 0;
    }
    if (state.bSounds)
        TriggerWaves(nTick);
    if (state.bSubtitles)
        TriggerSubtitles(nTick);
    if (state.bDayTime && !state.arrDayTimes.empty())
        ApplyDayTime(nTick);
}

void ClearCutscene()
{
    SCutscene& state = CutsceneState();
    ICutsceneHost* pHost = GetCutsceneHost();
    state.arrMeshes.clear();
    // Must run before bSounds and nTick are reset below. If no tick was applied, the cut-scene has
    // started no sound and the host is left alone.
    if (pHost && state.bSounds && state.nTick >= 0)
        pHost->StopUnattachedSounds();
    state.arrWaves.clear();
    state.bSounds = 0;
    state.arrSubtitles.clear();
    // A line is emptied only if it still shows the cut-scene's text; a message that took it over
    // stays.
    for (int nLine : {SCREEN_LINE_2, SCREEN_LINE_3}) {
        CSStringW& strShown = state.astrLines[LineSlot(nLine)];
        if (LineShows(nLine, strShown))
            ShowLine(nLine, CSStringW(), false);
        strShown = CSStringW();
    }
    state.bSubtitles = 0;
    // Comes after the subtitles are off, or the returned text could be taken for one and wiped.
    for (int nLine : {SCREEN_LINE_2, SCREEN_LINE_3}) {
        CSStringW& strSaved = state.astrSaved[LineSlot(nLine)];
        IScreenNotices* pNotices = GetScreenNotices();
        if (!strSaved.IsEmpty() && pNotices)
            pNotices->SetScreenDisplayLine(nLine, strSaved, -1, {});
        strSaved = CSStringW();
    }
    state.arrDayTimes.clear();
    // Ends the override; fLastTimeOverride keeps its value for the summary.
    state.fTimeOverride = -1.0f;
    state.nTick = -1;
}

// ReadCutsceneState must read exactly this order, as the block has no field names. The run
// counters are left out because they belong to the session and not to the save.
bool StoreCutsceneState(CSStream& stream)
{
    const SCutscene& state = CutsceneState();
    StoreArray(stream, state.arrMeshes, [&](const CCutsceneMesh& mesh) { StoreCutsceneMesh(stream, mesh); });
    StoreArray(stream, state.arrWaves, [&](const CCutsceneWave& wave) {
        wave.m_strCue.Write(stream);
        stream.WriteI32(wave.m_nTick);
    });
    stream.WriteI32(state.bSounds);
    StoreArray(stream, state.arrSubtitles, [&](const CCutsceneSubtitle& subtitle) {
        subtitle.m_strText.Write(stream);
        stream.WriteI32(subtitle.m_nStart);
        stream.WriteI32(subtitle.m_nEnd);
        stream.WriteI32(subtitle.m_nLine);
    });
    stream.WriteI32(state.bSubtitles);
    StoreArray(stream, state.arrDayTimes, [&](const CCutsceneSetDayTime& key) {
        stream.WriteI32(key.m_nValue);
        stream.WriteI32(key.m_nTick);
        stream.WriteI32(key.m_bBlend);
    });
    stream.WriteI32(state.bDayTime);
    stream.WriteI32(state.nTick);
    // Both sets of texts are needed after a load: ClearCutscene uses them to recognise its
    // subtitle and to put the game's text back.
    for (const CSStringW& str : state.astrLines)
        str.Write(stream);
    for (const CSStringW& str : state.astrSaved)
        str.Write(stream);
    return stream.IsOk();
}

namespace {

// The block read into state; with bBuild its meshes' entities are made and placed.
bool ReadCutsceneState(CSStream& stream, SCutscene& state, bool bBuild)
{
    // Once bOk is false, the && chains read nothing more, so a failure early in the block does not
    // lead to later fields being read from the wrong place.
    bool bOk = RestoreMeshes(stream, state.arrMeshes, bBuild) &&
               RestoreArray(stream, state.arrWaves, [&](CCutsceneWave& wave) {
                   return wave.m_strCue.Read(stream) && stream.ReadI32(wave.m_nTick);
               });
    bOk = bOk && stream.ReadI32(state.bSounds) &&
          RestoreArray(stream, state.arrSubtitles, [&](CCutsceneSubtitle& subtitle) {
              return subtitle.m_strText.Read(stream) && stream.ReadI32(subtitle.m_nStart) &&
                     stream.ReadI32(subtitle.m_nEnd) && stream.ReadI32(subtitle.m_nLine);
          });
    bOk = bOk && stream.ReadI32(state.bSubtitles) &&
          RestoreArray(stream, state.arrDayTimes, [&](CCutsceneSetDayTime& key) {
              return stream.ReadI32(key.m_nValue) && stream.ReadI32(key.m_nTick) && stream.ReadI32(key.m_bBlend);
          });
    bOk = bOk && stream.ReadI32(state.bDayTime) && stream.ReadI32(state.nTick);
    for (CSStringW& str : state.astrLines)
        bOk = bOk && str.Read(stream);
    for (CSStringW& str : state.astrSaved)
        bOk = bOk && str.Read(stream);
    return bOk;
}

} // namespace

bool RestoreCutsceneState(CSStream& stream, bool bMakeMeshes)
{
    // Read into a separate object so that a failure part way leaves the running cut-scene
    // untouched; meshes already made are released with it.
    SCutscene state;
    // A damaged block leaves the cut-scene as it was.
    if (!ReadCutsceneState(stream, state, bMakeMeshes))
        return false;
    // The counters are not in the block, so they are carried over before the old state is
    // replaced.
    state.nSubtitlesShown = CutsceneState().nSubtitlesShown;
    state.nMeshesShown = CutsceneState().nMeshesShown;
    state.fLastTimeOverride = CutsceneState().fLastTimeOverride;
    CutsceneState() = std::move(state);
    return true;
}

// Keeps the last value set, also between keys and after the last one, until the cut-scene is
// cleared.
float GetTimeOfDayOverride()
{
    return CutsceneState().fTimeOverride;
}

// This and the other list getters return the live list: building, clearing or restoring a
// cut-scene changes it under the caller.
const std::vector<CCutsceneWave>& GetCutsceneWaves()
{
    return CutsceneState().arrWaves;
}

const std::vector<CCutsceneSubtitle>& GetCutsceneSubtitles()
{
    return CutsceneState().arrSubtitles;
}

const std::vector<CCutsceneSetDayTime>& GetCutsceneDayTimes()
{
    return CutsceneState().arrDayTimes;
}

void ShowCutsceneMeshes(bool bShow)
{
    std::vector<CCutsceneMesh>& arrMeshes = CutsceneState().arrMeshes;
    // In list order a parent's entity is made before its children are attached to it.
    for (int i = 0; i < int(arrMeshes.size()); ++i)
        ShowCutsceneMesh(arrMeshes, i, bShow);
}

const std::vector<CCutsceneMesh>& GetCutsceneMeshes()
{
    return CutsceneState().arrMeshes;
}

int GetCutsceneMeshesShown()
{
    return CutsceneState().nMeshesShown;
}

int GetCutsceneSubtitlesShown()
{
    return CutsceneState().nSubtitlesShown;
}

float GetLastCutsceneDayTime()
{
    return CutsceneState().fLastTimeOverride;
}
