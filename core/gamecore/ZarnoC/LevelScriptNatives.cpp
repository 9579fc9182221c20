// The natives of world script objects that reach their level: the level's own scripts, its state words,
// its markers, its neighbours' scripts, queries at a point and map signs. Every native works on the
// level of the object it is called on and gives the neutral answer for a word that is no live world
// script object. They act on every machine alike.
#include "gamecore/ZarnoC/LevelScriptNatives.h"

#include "enginecore/Misc/Translator.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/ScriptLevel.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/ChatDialogs.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/Session/GameSound.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"
#include "gamecore/ZarnoC/ScriptArrays.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace {

// Converts world units to squares of 32 units. The shift rounds down, so x = 70 lies in square 2
// and x = -1 in square -1, which IsOccupiedAt then turns away as outside the level.
constexpr int OCCUPANCY_SHIFT = 5;
// Searches of occupied squares reach at most this far (world units).
constexpr int32_t OCCUPANCY_RADIUS_MAX = 160;

// The word is the address of the string's own text, not of a copy, so it is good only as long as
// that string lives and is not changed. The cast keeps 32 bits, which relies on texts lying at
// addresses that fit a script word.
uint32_t TextWord(const CSStringA& str)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(str.GetText()));
}

// Marker natives take only names the parameter data knows.
bool IsKnownMarkerName(const char* szName)
{
    // The id itself is thrown away; only whether the lookup succeeds counts. A null name is turned
    // away before the lookup.
    uint32_t nId = 0;
    return szName && FindUpdateIdByName(szName, nId);
}

// The level of the object when the marker name is one the parameters know; null otherwise.
CWorld* MarkerLevel(uint32_t nSelf, const char* szName)
{
    // The object is looked up before the name, so a bad object word goes through GetScriptLevel's
    // check even when the name is unknown too.
    CWorld* pLevel = GetScriptLevel(nSelf);
    return pLevel && IsKnownMarkerName(szName) ? pLevel : nullptr;
}

// The level that holds (x, y) of the object's level frame, this one or a neighbour, with the point in
// that level's frame; null when none does.
CWorld* LevelAtPoint(uint32_t nSelf, int32_t x, int32_t y, CSPoint3D& out)
{
    CWorld* pLevel = GetScriptLevel(nSelf);
    CWorld* pFound = nullptr;
    // The height goes in as 0, so out is useful for its x and y only. Callers must go on with out
    // and the returned level together: the script's own x and y are in the wrong frame once a
    // neighbour holds the point.
    if (!pLevel || !pLevel->FindLevelAt(out, {x, y, 0}, pFound, false))
        return nullptr;
    return pFound;
}

// ---- the level's world script objects ----

int32_t CountScripts(uint32_t nSelf)
{
    // The session keeps the world script objects by level number, so the level serves here only to
    // supply that number.
    const CWorld* pLevel = GetScriptLevel(nSelf);
    return pLevel ? GetScriptSession().GetWorldScriptObjectCount(pLevel->GetLevelNumber()) : 0;
}

CWorldScriptObject* GetScript(uint32_t nSelf, int32_t nIndex)
{
    const CWorld* pLevel = GetScriptLevel(nSelf);
    return pLevel ? GetScriptSession().GetWorldScriptObject(pLevel->GetLevelNumber(), nIndex) : nullptr;
}

// Also a script that cannot be loaded gets its object: the caller learns of the failure from it.
CWorldScriptObject* StartScript(uint32_t nSelf, const char* szScript, int32_t bRunNow)
{
    CWorld* pLevel = GetScriptLevel(nSelf);
    if (!pLevel || !szScript)
        return nullptr;
    // The object is made before anything of the script runs, so the caller gets the same result
    // whether or not the first step is taken here.
    CWorldScriptObject* pObject = GetScriptSession().CreateWorldScriptObject(*pLevel, szScript);
    // The session holds the object at least until the level's next turn, through this first step too.
    if (bRunNow)
        pObject->TickNow();
    return pObject;
}

// Leaves out the immediate first step: the object exists when this returns, but this call has run
// nothing of its script.
CWorldScriptObject* StartScriptLater(uint32_t nSelf, const char* szScript)
{
    return StartScript(nSelf, szScript, 0);
}

// The level drops a finished object at its next turn.
void Finish(uint32_t nSelf)
{
    // This only asks for the removal, so a script may call it on its own object; a word that names
    // no live object is ignored.
    if (CWorldScriptObject* pObject = GetScriptWorldScriptObject(nSelf))
        pObject->RequestRemoval();
}

int32_t IsFinished(uint32_t nSelf)
{
    const CWorldScriptObject* pObject = GetScriptWorldScriptObject(nSelf);
    // A word whose object is already gone counts as finished. A script that waits for another one
    // therefore stops waiting even if it first asks after the level has dropped the object.
    return !pObject || pObject->IsRemovalRequested() ? 1 : 0;
}

// The first world script object of the level linked at nLink.
template <int nLink> CWorldScriptObject* NeighbourScript(uint32_t nSelf)
{
    // The link is a template argument, so each direction becomes a native of its own in the table
    // and a script cannot pass a link number. Null comes back when either the level or the
    // neighbour is missing.
    const CWorld* pLevel = GetScriptLevel(nSelf);
    const CWorld* pNeighbour = pLevel ? pLevel->GetNeighbour(nLink) : nullptr;
    return pNeighbour ? GetScriptSession().GetWorldScriptObject(pNeighbour->GetLevelNumber(), 0) : nullptr;
}

// ---- level state ----

uint32_t GetLevelName(uint32_t nSelf)
{
    const CWorld* pLevel = GetScriptLevel(nSelf);
    // This native returns a text, so no level is answered with the word of the neutral text
    // instead of a number such as the -1 of GetLevelIndex.
    return pLevel ? TextWord(pLevel->GetFileName()) : GetNeutralScriptText();
}

int32_t GetLevelSizeX(uint32_t nSelf)
{
    const CWorld* pLevel = GetScriptLevel(nSelf);
    // The width is counted in terrain squares and shifted up to world units. The result is the
    // first x past the edge: valid points run from 0 to one less, the same limit that
    // IsLevelPointHeardHere tests.
    return pLevel ? pLevel->GetWidth() << TERRAIN_SQUARE_SHIFT : 0;
}

int32_t GetLevelSizeY(uint32_t nSelf)
{
    const CWorld* pLevel = GetScriptLevel(nSelf);
    return pLevel ? pLevel->GetHeight() << TERRAIN_SQUARE_SHIFT : 0;
}

int32_t GetLevelIndex(uint32_t nSelf)
{
    const CWorld* pLevel = GetScriptLevel(nSelf);
    // No level gives -1 here, not the 0 that LevelState and LevelWord give.
    return pLevel ? pLevel->GetLevelNumber() : -1;
}

// A yes-or-no state of the level, 0 for no level.
template <bool (CWorld::*IsSo)() const> int32_t LevelState(uint32_t nSelf)
{
    const CWorld* pLevel = GetScriptLevel(nSelf);
    // The getter is a template argument, so one body serves several table entries. The brackets
    // round pLevel->*IsSo are needed because a call binds tighter than ->*. The null test comes
    // first and keeps the getter from running without a level.
    return pLevel && (pLevel->*IsSo)() ? 1 : 0;
}

// A plain word of the level, 0 for no level.
template <int32_t (CWorld::*GetWord)() const> int32_t LevelWord(uint32_t nSelf)
{
    // Works like LevelState but passes the number through unchanged, so a script cannot tell a
    // stored 0 from a missing level.
    const CWorld* pLevel = GetScriptLevel(nSelf);
    return pLevel ? (pLevel->*GetWord)() : 0;
}

void SetScriptWord(uint32_t nSelf, int32_t nWord)
{
    if (CWorld* pLevel = GetScriptLevel(nSelf))
        pLevel->SetScriptWord(nWord);
}

template <int nPair> void SetSettingWords(uint32_t nSelf, int32_t a, int32_t b)
{
    // nPair is fixed in the table, which has one native for pair 0 and one for pair 1; the script
    // passes only the two values.
    if (CWorld* pLevel = GetScriptLevel(nSelf))
        pLevel->SetSettingWords(nPair, a, b);
}

void AddDistantLand(uint32_t nSelf, const char* szFile, int32_t x, int32_t y)
{
    CWorld* pLevel = GetScriptLevel(nSelf);
    // A file time of 0 is taken to mean that there is no such file. The request is then dropped
    // without a word to the script.
    if (pLevel && szFile && CFileManager::GetFileTime(szFile) != 0)
        pLevel->AddNeighbourDistantLand(szFile, x, y);
}

void LoadLevelOfSelf(uint32_t nSelf)
{
    CWorld* pLevel = GetScriptLevel(nSelf);
    // A level that is already fully loaded is left alone, so a script may call this again without
    // starting a second load.
    if (pLevel && !pLevel->IsFullyLoaded())
        pLevel->LoadFullLevel(false);
}

// Never in a network game, whose peers must keep the same levels; never the local hero's level.
void UnloadLevel(uint32_t nSelf)
{
    CWorld* pLevel = GetScriptLevel(nSelf);
    IScriptSession& session = GetScriptSession();
    // Both network roles are ruled out, host and client, so this goes further only in a local
    // game. A level that is not fully loaded has nothing to unload and ends here as well.
    if (!pLevel || session.IsNetworkHost() || session.IsNetworkClient() || !pLevel->IsFullyLoaded())
        return;
    // The session gives the hero as a script word, so it passes the same lookup as words that come
    // from scripts, and a word that names no live object turns into null.
    const auto* pHero = static_cast<const CStoreable*>(
        GetScriptWorldObject(session.GetPlayerHero(session.GetLocalPlayerNumber()), CLASS_ID_STOREABLE));
    // Without a hero there is no level to keep, so the unload goes ahead.
    if (!pHero || pHero->GetLevel() != pLevel)
        pLevel->UnloadLevelData();
}

// ---- queries at a point ----

int32_t GetGroundHeight(uint32_t nSelf, int32_t x, int32_t y)
{
    CSPoint3D point;
    const CWorld* pLevel = LevelAtPoint(nSelf, x, y, point);
    // The height is asked of the level that was found, with the point in that level's frame.
    // Ground at height 0 and a point outside the levels give the same answer.
    return pLevel ? GetLevelGroundHeight(*pLevel, point.x, point.y) : 0;
}

// No level carries a map of one byte per terrain square (neither its file nor its state holds one), so
// every point answers 0; the world script object is still checked, and a forged one reported.
int32_t GetSquareByte(uint32_t nSelf, int32_t /*x*/, int32_t /*y*/)
{
    static_cast<void>(GetScriptLevel(nSelf));
    return 0;
}

bool IsOccupiedAt(const CWorld& level, int nSquareX, int nSquareY)
{
    // The bounds are tested first, so IsSquareOccupied is never asked about a square outside the
    // map. Squares past the edge count as free, and the search does not carry on into a neighbour
    // there.
    return nSquareX >= 0 && nSquareY >= 0 && nSquareX < level.GetSquareCountX() && nSquareY < level.GetSquareCountY() &&
           level.IsSquareOccupied(nSquareX, nSquareY);
}

// Occupancy of the 32-unit squares within r of the point (a square of squares, r capped).
int32_t IsOccupiedNear(uint32_t nSelf, int32_t x, int32_t y, int32_t nRadius)
{
    CSPoint3D point;
    const CWorld* pLevel = LevelAtPoint(nSelf, x, y, point);
    // Without a loaded level and its map nothing can be said about the squares, and the answer is
    // 0, the same as for free ground.
    if (!pLevel || !pLevel->IsFullyLoaded() || !pLevel->HasOccupancyMap())
        return 0;
    // The radius is cut to whole squares. 100 gives 100 >> 5 = 3, so 7 x 7 = 49 squares are looked
    // at; 31 gives 0 and leaves the centre square alone; 500 is capped to 160 and gives 5, so 11 x
    // 11 = 121 squares. A negative radius counts as 0.
    const int nReach = std::clamp(nRadius, 0, OCCUPANCY_RADIUS_MAX) >> OCCUPANCY_SHIFT;
    // The centre comes from the converted point, not from x and y, because pLevel may be a
    // neighbour with a frame of its own.
    const int nCentreX = point.x >> OCCUPANCY_SHIFT, nCentreY = point.y >> OCCUPANCY_SHIFT;
    for (int sy = nCentreY - nReach; sy <= nCentreY + nReach; ++sy) {
        for (int sx = nCentreX - nReach; sx <= nCentreX + nReach; ++sx) {
            if (IsOccupiedAt(*pLevel, sx, sy))
                return 1;
        }
    }
    return 0;
}

int32_t IsOccupied(uint32_t nSelf, int32_t x, int32_t y)
{
    // A radius of 0 leaves just the square that holds the point.
    return IsOccupiedNear(nSelf, x, y, 0);
}

// ---- markers ----

// The marker's position and direction; false (all 0) when the name or the marker is not known.
bool FindMarker(uint32_t nSelf, const char* szName, int32_t nNumber, CSPoint3D& position, uint8_t& nDirection)
{
    const CWorld* pLevel = MarkerLevel(nSelf, szName);
    // Cleared before the lookup because GetMarkerPlacement copies both out to the script whether
    // or not a marker is found; otherwise position would be read without a value when the level or
    // the name is bad.
    position = {0, 0, 0};
    nDirection = 0;
    return pLevel && pLevel->GetMarkerPosition(szName, nNumber, position, nDirection);
}

// The marker's first text, or empty.
CSStringA MarkerText(uint32_t nSelf, const char* szName, int32_t nNumber)
{
    CWorld* pLevel = MarkerLevel(nSelf, szName);
    // The index is used at once in the next statement and not kept, since adding or removing
    // markers may shift the list. -1 stands for no level, an unknown name or no such marker.
    const int nIndex = pLevel ? pLevel->FindMarkerExact(szName, nNumber) : -1;
    return nIndex >= 0 ? pLevel->GetMarkers()[nIndex].m_strText1 : CSStringA();
}

int32_t GetMarkerPlacement(uint32_t nSelf, const char* szName, int32_t nNumber, int32_t* pX, int32_t* pY, int32_t* pZ,
                           int32_t* pDirection)
{
    // All four places must be given: if one is missing, none is written and the answer is 0.
    if (!pX || !pY || !pZ || !pDirection)
        return 0;
    CSPoint3D position;
    uint8_t nDirection = 0;
    // The result is kept while the values are copied out, so a marker that is not found still
    // overwrites the script's four variables, with zeros.
    const bool bFound = FindMarker(nSelf, szName, nNumber, position, nDirection);
    *pX = position.x;
    *pY = position.y;
    *pZ = position.z;
    *pDirection = nDirection;
    return bFound ? 1 : 0;
}

int32_t GetMarkerPlacementAndText(uint32_t nSelf, const char* szName, int32_t nNumber, int32_t* pX, int32_t* pY,
                                  int32_t* pZ, int32_t* pDirection, CSStringA* pText)
{
    // Tested before the placement is fetched, so a missing text place leaves the four numbers
    // untouched too.
    if (!pText)
        return 0;
    const int32_t nFound = GetMarkerPlacement(nSelf, szName, nNumber, pX, pY, pZ, pDirection);
    // GetMarkerPlacement writes nothing when one of its places is missing, and the text follows
    // the same rule: the outputs are written all together or not at all. For a marker that is not
    // found the text becomes empty.
    if (pX && pY && pZ && pDirection)
        *pText = MarkerText(nSelf, szName, nNumber);
    return nFound;
}

int32_t GetMarkerText(uint32_t nSelf, const char* szName, int32_t nNumber, CSStringA* pText)
{
    if (!pText)
        return 0;
    const CWorld* pLevel = MarkerLevel(nSelf, szName);
    *pText = MarkerText(nSelf, szName, nNumber);
    // The marker is looked up once more for the answer, because MarkerText gives an empty string
    // both for a marker without text and for no marker. 1 with an empty text means that the marker
    // exists.
    return pLevel && pLevel->FindMarkerExact(szName, nNumber) >= 0 ? 1 : 0;
}

int32_t HasMarker(uint32_t nSelf, const char* szName, int32_t nNumber)
{
    const CWorld* pLevel = MarkerLevel(nSelf, szName);
    return pLevel && pLevel->FindMarkerExact(szName, nNumber) >= 0 ? 1 : 0;
}

int32_t GetFirstMarkerNumber(uint32_t nSelf, const char* szName)
{
    CWorld* pLevel = MarkerLevel(nSelf, szName);
    const int nIndex = pLevel ? pLevel->FindMarker(szName, 0, false) : -1;
    // The script gets the marker's own number, not its index in the list, so it can be passed on
    // to the natives that take a name and a number. -1 means that none was found.
    return nIndex >= 0 ? pLevel->GetMarkers()[nIndex].m_nNumber : -1;
}

void GetMarkerNumbers(uint32_t nSelf, const char* szName, CScriptIntArray* pNumbers)
{
    const CWorld* pLevel = MarkerLevel(nSelf, szName);
    // On a failed check the script's array keeps its old contents. It is emptied only once the
    // search has run, so a known name without markers gives an empty array.
    if (!pLevel || !pNumbers)
        return;
    CArray<int32_t> arrNumbers;
    pLevel->GetMarkersByName(arrNumbers, szName);
    pNumbers->RemoveAll();
    for (const int32_t nNumber : arrNumbers)
        pNumbers->Add(nNumber);
}

int32_t CountMarkers(uint32_t nSelf, const char* szName)
{
    const CWorld* pLevel = MarkerLevel(nSelf, szName);
    return pLevel ? pLevel->CountMarkers(szName) : 0;
}

int32_t CountMarkersInRange(uint32_t nSelf, const char* szName, int32_t x, int32_t y, int32_t nRadius)
{
    const CWorld* pLevel = MarkerLevel(nSelf, szName);
    // The search is asked of the object's own level, with x and y in that level's frame; unlike
    // the queries at a point, it does not go through LevelAtPoint to a neighbour.
    return pLevel ? pLevel->CountMarkersInRange(szName, x, y, nRadius) : 0;
}

void FindNamedMarkersInRange(const CWorld& level, const CArray<CSStringA>& arrNames, int32_t x, int32_t y,
                             int32_t nRadius, CScriptStringArray& arrOutNames, CScriptIntArray& arrOutNumbers, bool bClear)
{
    // The level fills local arrays first, and the script's arrays are touched only afterwards,
    // entry by entry.
    CArray<CSStringA> arrFoundNames;
    CArray<int32_t> arrFoundNumbers;
    level.FindMarkersInNamesInRange(arrNames, x, y, nRadius, arrFoundNames, arrFoundNumbers, false);
    // Without bClear the finds are added behind what is already there, so a script can gather
    // several searches in the same two arrays.
    if (bClear) {
        arrOutNames.RemoveAll();
        arrOutNumbers.RemoveAll();
    }
    // Entry i of the names belongs to entry i of the numbers. Each pass adds one to both arrays,
    // so pairs stay at equal indexes as long as the arrays were equally long before.
    for (int i = 0; i < arrFoundNames.GetSize(); ++i) {
        arrOutNames.Add(arrFoundNames[i]);
        arrOutNumbers.Add(arrFoundNumbers[i]);
    }
}

void FindMarkersInRange(uint32_t nSelf, const char* szName, int32_t x, int32_t y, int32_t nRadius,
                        CScriptStringArray* pNames, CScriptIntArray* pNumbers, int32_t bClear)
{
    const CWorld* pLevel = MarkerLevel(nSelf, szName);
    if (!pLevel || !pNames || !pNumbers)
        return;
    // The single name is wrapped in a list of one, so this native and FindMarkersOfNamesInRange
    // share the same search and the same rules for clearing.
    CArray<CSStringA> arrNames;
    arrNames.Add(CSStringA(szName));
    FindNamedMarkersInRange(*pLevel, arrNames, x, y, nRadius, *pNames, *pNumbers, bClear != 0);
}

void FindMarkersOfNamesInRange(uint32_t nSelf, CScriptStringArray* pMarkerNames, int32_t x, int32_t y, int32_t nRadius,
                               CScriptStringArray* pNames, CScriptIntArray* pNumbers, int32_t bClear)
{
    const CWorld* pLevel = GetScriptLevel(nSelf);
    if (!pLevel || !pMarkerNames || !pNames || !pNumbers)
        return;
    // The names are copied before the search, so a script may pass the same array for the names
    // and for the results: clearing the results then does not lose the names that are searched
    // for.
    CArray<CSStringA> arrNames;
    for (const CSStringA& strName : *pMarkerNames)
        arrNames.Add(strName);
    FindNamedMarkersInRange(*pLevel, arrNames, x, y, nRadius, *pNames, *pNumbers, bClear != 0);
}

const char* TextOrEmpty(const char* szText)
{
    // Turns a null text into an empty one, so a script that passes no text gives the marker an
    // empty text and the level's functions never receive null.
    return szText ? szText : "";
}

void AddMarker(uint32_t nSelf, const char* szName, int32_t nNumber, int32_t x, int32_t y, int32_t z,
               int32_t nDirection, const char* szText)
{
    // The direction keeps only its low 8 bits: 300 becomes 44 and -1 becomes 255.
    if (CWorld* pLevel = MarkerLevel(nSelf, szName))
        pLevel->AddMarker(szName, nNumber, {x, y, z}, static_cast<uint8_t>(nDirection), TextOrEmpty(szText));
}

void SetMarkerPlacement(uint32_t nSelf, const char* szName, int32_t nNumber, int32_t x, int32_t y, int32_t z,
                        int32_t nDirection)
{
    if (CWorld* pLevel = MarkerLevel(nSelf, szName))
        pLevel->SetMarkerPlacement(szName, nNumber, {x, y, z}, static_cast<uint8_t>(nDirection));
}

// The script API passes only the marker's new x: its y stays where it is.
void SetMarkerX(uint32_t nSelf, const char* szName, int32_t nNumber, int32_t x)
{
    // SetMarkerXY wants both coordinates, so the present y is read first and handed back with the
    // new x. If the marker cannot be read nothing is set, which keeps the 0 that position starts
    // with from being written as a y.
    CWorld* pLevel = MarkerLevel(nSelf, szName);
    CSPoint3D position = {0, 0, 0};
    uint8_t nDirection = 0;
    if (pLevel && pLevel->GetMarkerPosition(szName, nNumber, position, nDirection))
        pLevel->SetMarkerXY(szName, nNumber, x, position.y);
}

void SetMarkerText(uint32_t nSelf, const char* szName, int32_t nNumber, const char* szText)
{
    if (CWorld* pLevel = MarkerLevel(nSelf, szName))
        pLevel->SetMarkerText(szName, nNumber, TextOrEmpty(szText));
}

void SetMarkerPlacementAndText(uint32_t nSelf, const char* szName, int32_t nNumber, int32_t x, int32_t y, int32_t z,
                               int32_t nDirection, const char* szText)
{
    // Both steps look up the object and the name for themselves, so a bad word or an unknown name
    // makes each of them do nothing.
    SetMarkerPlacement(nSelf, szName, nNumber, x, y, z, nDirection);
    SetMarkerText(nSelf, szName, nNumber, szText);
}

void RemoveMarker(uint32_t nSelf, const char* szName, int32_t nNumber)
{
    if (CWorld* pLevel = MarkerLevel(nSelf, szName))
        pLevel->RemoveMarker(szName, nNumber);
}

// ---- sounds: heard on the machines that show the sound's level or a neighbour of it ----

void PlaySoundAtObjectInMode(uint32_t nSelf, const char* szCue, uint32_t nObject, int32_t nValue1, int32_t nValue2,
                             int32_t nMode)
{
    auto* pObject = static_cast<CStoreable*>(GetScriptWorldObject(nObject, CLASS_ID_STOREABLE));
    // nSelf must name a live script object, but the sound belongs to the level of nObject, which
    // may be a different one. That level is tested for null before it is dereferenced for the
    // hearing test.
    if (!GetScriptLevel(nSelf) || !szCue || !pObject || !pObject->GetLevel() || !IsLevelHeardHere(*pObject->GetLevel()))
        return;
    // Reached only when the sound is heard on this machine, so a sound in a far level does not end
    // a fast-forward here.
    GetScriptSession().StopFastForward();
    GetGameSound().PlayNamedWaveAtObject(szCue, pObject, nValue1, nValue2, nMode);
}

void PlaySoundAtObject(uint32_t nSelf, const char* szCue, uint32_t nObject, int32_t nValue1, int32_t nValue2)
{
    PlaySoundAtObjectInMode(nSelf, szCue, nObject, nValue1, nValue2, SCRIPT_WAVE_MODE);
}

// The point must lie in the object's own level.
void PlaySoundAtPointInMode(uint32_t nSelf, const char* szCue, int32_t x, int32_t y, int32_t nValue1, int32_t nValue2,
                            int32_t nMode)
{
    const CWorld* pLevel = GetScriptLevel(nSelf);
    // PlayCueAtLevelPoint tests neither the cue nor the bounds, so both are settled here first.
    if (szCue && pLevel && IsLevelPointHeardHere(*pLevel, x, y))
        PlayCueAtLevelPoint(*pLevel, szCue, x, y, nValue1, nValue2, nMode);
}

void PlaySoundAtPoint(uint32_t nSelf, const char* szCue, int32_t x, int32_t y, int32_t nValue1, int32_t nValue2)
{
    PlaySoundAtPointInMode(nSelf, szCue, x, y, nValue1, nValue2, SCRIPT_WAVE_MODE);
}

// ---- map signs: of no player and no object ----

int32_t AddMapSign(uint32_t nSelf, int32_t x, int32_t y, int32_t nKind, int32_t nValue)
{
    CWorld* pLevel = GetScriptLevel(nSelf);
    // The point is given in world units and the level takes terrain squares, so all points of one
    // square put the sign in the same place. The closing 0 and -1 are the values for no player and
    // no object.
    return pLevel ? pLevel->AddMapSign(x >> TERRAIN_SQUARE_SHIFT, y >> TERRAIN_SQUARE_SHIFT, nKind, nValue, 0, -1) : -1;
}

void RemoveMapSignAt(uint32_t nSelf, int32_t x, int32_t y)
{
    if (CWorld* pLevel = GetScriptLevel(nSelf))
        pLevel->RemoveMapSignAt(y >> TERRAIN_SQUARE_SHIFT, x >> TERRAIN_SQUARE_SHIFT);
}

void RemoveMapSign(uint32_t nSelf, int32_t nId)
{
    if (CWorld* pLevel = GetScriptLevel(nSelf))
        pLevel->RemoveMapSign(nId);
}

// ---- chat dialogs among the level's units ----

// The participants of a chat as the natives pass them: actor number and unit word.
struct SChatPair {
    int32_t nActor;
    // 0 leaves the place without a unit and is allowed; any other word must name a live unit, or
    // ReadChatUnits refuses the whole chat.
    uint32_t nUnit;
};

// The units of a chat, each a CUnit; false when a word names none, or a living one is restricted.
bool ReadChatUnits(std::initializer_list<SChatPair> pairs, SChatParticipant (&participants)[CHAT_PARTICIPANTS])
{
    // Places are filled from the front in the order of the pairs. i is not compared with
    // CHAT_PARTICIPANTS, so a list must not be longer than that; the natives below pass one to
    // five pairs.
    int i = 0;
    for (const SChatPair& pair : pairs) {
        CStoreable* pUnit = nullptr;
        // The assignment inside the condition is meant: the lookup runs only for a word other than
        // 0, and its result is both kept and tested.
        if (pair.nUnit && !(pUnit = static_cast<CStoreable*>(GetScriptWorldObject(pair.nUnit, CLASS_ID_UNIT))))
            return false;
        participants[i++] = {pair.nActor, pUnit};
    }
    // This runs over the whole array, also over places that no pair has filled, and counts on
    // their unit being null. A dead unit passes even when restricted, since StartChat gives it no
    // order.
    for (const SChatParticipant& participant : participants)
        if (participant.m_pUnit && participant.m_pUnit->HasFlag(OBJECT_FLAG_ALIVE) &&
            participant.m_pUnit->HasFlag(UNIT_FLAG_RESTRICTED))
            return false;
    return true;
}

// Every living unit of the chat is told to join it (order 39), then the chat starts with the game's next
// chat id. Nothing for a key the language data have no dialog of.
void StartChat(uint32_t nSelf, int32_t a1, int32_t a2, uint32_t nDisabledEvents, const char* szKey,
               std::initializer_list<SChatPair> pairs)
{
    const CWorld* pLevel = GetScriptLevel(nSelf);
    SChatParticipant participants[CHAT_PARTICIPANTS];
    // All tests come before the first order is issued, so a chat that is refused leaves no unit
    // with an order to join it.
    if (!pLevel || !szKey || !CTranslator::HasDialog(szKey) || !ReadChatUnits(pairs, participants))
        return;
    for (const SChatParticipant& participant : participants) {
        // Dead units and empty places get no order, but they stay in the array and still reach
        // PlayChatDialog.
        if (!participant.m_pUnit || !participant.m_pUnit->HasFlag(OBJECT_FLAG_ALIVE))
            continue;
        // Each unit gets a command of its own. The CRef holds it while it is being issued and lets
        // go at the end of the pass.
        CRef<CCommand> join(new CCommand(COMMAND_CHAT_JOIN));
        // The cast down to CUnitBase rests on ReadChatUnits, which looked each word up with the
        // unit class id.
        static_cast<CUnitBase*>(participant.m_pUnit)->IssueCommand(join.Get(), 0, 0, 0);
    }
    // The chat takes the counter's value from before the step: at 7 it gets id 7 and leaves 8 for
    // the next. Refused chats return earlier and use up no id.
    PlayChatDialog(GetSession().m_nChatCounter++, pLevel->GetLevelNumber(), a1, a2, nDisabledEvents, szKey,
                   participants);
}

void Chat1(uint32_t s, int32_t a1, int32_t a2, const char* k, int32_t p1, uint32_t u1)
{
    // The Chat forms pass 0 as nDisabledEvents, so they disable none; the Masked forms further
    // down take that word from the script.
    StartChat(s, a1, a2, 0, k, {{p1, u1}});
}
void Chat2(uint32_t s, int32_t a1, int32_t a2, const char* k, int32_t p1, uint32_t u1, int32_t p2, uint32_t u2)
{
    StartChat(s, a1, a2, 0, k, {{p1, u1}, {p2, u2}});
}
void ChatPair(uint32_t s, int32_t a1, int32_t a2, const char* k, int32_t p1, uint32_t u1, uint32_t u2)
{
    // The script gives no actor number for the second unit, so -1 goes in its place.
    StartChat(s, a1, a2, 0, k, {{p1, u1}, {-1, u2}});
}
void Chat3(uint32_t s, int32_t a1, int32_t a2, const char* k, int32_t p1, uint32_t u1, int32_t p2, uint32_t u2,
           int32_t p3, uint32_t u3)
{
    StartChat(s, a1, a2, 0, k, {{p1, u1}, {p2, u2}, {p3, u3}});
}
void Chat4(uint32_t s, int32_t a1, int32_t a2, const char* k, int32_t p1, uint32_t u1, int32_t p2, uint32_t u2,
           int32_t p3, uint32_t u3, int32_t p4, uint32_t u4)
{
    StartChat(s, a1, a2, 0, k, {{p1, u1}, {p2, u2}, {p3, u3}, {p4, u4}});
}
void Chat5(uint32_t s, int32_t a1, int32_t a2, const char* k, int32_t p1, uint32_t u1, int32_t p2, uint32_t u2,
           int32_t p3, uint32_t u3, int32_t p4, uint32_t u4, int32_t p5, uint32_t u5)
{
    StartChat(s, a1, a2, 0, k, {{p1, u1}, {p2, u2}, {p3, u3}, {p4, u4}, {p5, u5}});
}
void MaskedChat1(uint32_t s, int32_t a1, int32_t a2, int32_t a3, const char* k, int32_t p1, uint32_t u1)
{
    // a3 is a set of bits carried in a signed script word. The cast keeps the bits as they are, so
    // -1 becomes 0xFFFFFFFF with every bit set.
    StartChat(s, a1, a2, uint32_t(a3), k, {{p1, u1}});
}
void MaskedChat2(uint32_t s, int32_t a1, int32_t a2, int32_t a3, const char* k, int32_t p1, uint32_t u1, int32_t p2,
                 uint32_t u2)
{
    StartChat(s, a1, a2, uint32_t(a3), k, {{p1, u1}, {p2, u2}});
}
void MaskedChatPair(uint32_t s, int32_t a1, int32_t a2, int32_t a3, const char* k, int32_t p1, uint32_t u1, uint32_t u2)
{
    StartChat(s, a1, a2, uint32_t(a3), k, {{p1, u1}, {-1, u2}});
}
void MaskedChat3(uint32_t s, int32_t a1, int32_t a2, int32_t a3, const char* k, int32_t p1, uint32_t u1, int32_t p2,
                 uint32_t u2, int32_t p3, uint32_t u3)
{
    StartChat(s, a1, a2, uint32_t(a3), k, {{p1, u1}, {p2, u2}, {p3, u3}});
}
void MaskedChat4(uint32_t s, int32_t a1, int32_t a2, int32_t a3, const char* k, int32_t p1, uint32_t u1, int32_t p2,
                 uint32_t u2, int32_t p3, uint32_t u3, int32_t p4, uint32_t u4)
{
    StartChat(s, a1, a2, uint32_t(a3), k, {{p1, u1}, {p2, u2}, {p3, u3}, {p4, u4}});
}
void MaskedChat5(uint32_t s, int32_t a1, int32_t a2, int32_t a3, const char* k, int32_t p1, uint32_t u1, int32_t p2,
                 uint32_t u2, int32_t p3, uint32_t u3, int32_t p4, uint32_t u4, int32_t p5, uint32_t u5)
{
    StartChat(s, a1, a2, uint32_t(a3), k, {{p1, u1}, {p2, u2}, {p3, u3}, {p4, u4}, {p5, u5}});
}

// Ties each script name to a function. NativeCallback is built from the function itself, so
// changing a parameter list here changes what scripts must pass under that name. The templates get
// their links, getters and pair numbers in this table, which is why one function can stand under
// several names.
const SScriptRoutine LEVEL_SCRIPT_ROUTINES[] = {
    {"N884", NativeCallback<&Chat1>()},
    {"N883", NativeCallback<&Chat2>()},
    {"N882", NativeCallback<&ChatPair>()},
    {"N881", NativeCallback<&Chat3>()},
    {"N880", NativeCallback<&Chat4>()},
    {"N879", NativeCallback<&Chat5>()},
    {"N878", NativeCallback<&MaskedChat1>()},
    {"N877", NativeCallback<&MaskedChat2>()},
    {"N876", NativeCallback<&MaskedChatPair>()},
    {"N875", NativeCallback<&MaskedChat3>()},
    {"N874", NativeCallback<&MaskedChat4>()},
    {"N873", NativeCallback<&MaskedChat5>()},
    {"N956", NativeCallback<&CountScripts>()},
    {"N955", NativeCallback<&GetScript>()},
    {"N954", NativeCallback<&StartScriptLater>()},
    {"N953", NativeCallback<&StartScript>()},
    {"N952", NativeCallback<&Finish>()},
    {"N951", NativeCallback<&IsFinished>()},
    {"N894", NativeCallback<&NeighbourScript<LEVEL_LINK_SAME_FRAME_1>>()},
    {"N893", NativeCallback<&NeighbourScript<LEVEL_LINK_SAME_FRAME_2>>()},
    {"N892", NativeCallback<&NeighbourScript<LEVEL_LINK_WEST>>()},
    {"N891", NativeCallback<&NeighbourScript<LEVEL_LINK_EAST>>()},
    {"N889", NativeCallback<&NeighbourScript<LEVEL_LINK_NORTH>>()},
    {"N890", NativeCallback<&NeighbourScript<LEVEL_LINK_SOUTH>>()},
    {"N886", NativeCallback<&NeighbourScript<LEVEL_LINK_NORTH_WEST>>()},
    {"N885", NativeCallback<&NeighbourScript<LEVEL_LINK_NORTH_EAST>>()},
    {"N888", NativeCallback<&NeighbourScript<LEVEL_LINK_SOUTH_WEST>>()},
    {"N887", NativeCallback<&NeighbourScript<LEVEL_LINK_SOUTH_EAST>>()},
    {"N922", NativeCallback<&GetLevelName>()},
    {"N907", NativeCallback<&GetLevelSizeX>()},
    {"N906", NativeCallback<&GetLevelSizeY>()},
    {"N943", NativeCallback<&GetLevelIndex>()},
    {"N945", NativeCallback<&LevelState<&CWorld::IsFullyLoaded>>()},
    {"N944", NativeCallback<&LevelState<&CWorld::WasFullyLoaded>>()},
    {"N942", NativeCallback<&LevelWord<&CWorld::GetTurn>>()},
    {"N941", NativeCallback<&LevelState<&CWorld::IsClosed>>()},
    {"N2323", NativeCallback<&LevelWord<&CWorld::GetScriptWord>>()},
    {"N2324", NativeCallback<&SetScriptWord>()},
    {"N950", NativeCallback<&SetSettingWords<0>>()},
    {"N949", NativeCallback<&SetSettingWords<1>>()},
    {"N948", NativeCallback<&AddDistantLand>()},
    {"N947", NativeCallback<&LoadLevelOfSelf>()},
    {"N946", NativeCallback<&UnloadLevel>()},
    {"N921", NativeCallback<&GetGroundHeight>()},
    {"N920", NativeCallback<&GetSquareByte>()},
    {"N919", NativeCallback<&IsOccupied>()},
    {"N2276", NativeCallback<&IsOccupiedNear>()},
    {"N939", NativeCallback<&GetMarkerPlacement>()},
    {"N938", NativeCallback<&GetMarkerPlacementAndText>()},
    {"N937", NativeCallback<&GetMarkerText>()},
    {"N936", NativeCallback<&HasMarker>()},
    {"N935", NativeCallback<&GetFirstMarkerNumber>()},
    {"N934", NativeCallback<&GetMarkerNumbers>()},
    {"N933", NativeCallback<&CountMarkers>()},
    {"N932", NativeCallback<&CountMarkersInRange>()},
    {"N931", NativeCallback<&FindMarkersInRange>()},
    {"N930", NativeCallback<&FindMarkersOfNamesInRange>()},
    {"N928", NativeCallback<&AddMarker>()},
    {"N927", NativeCallback<&SetMarkerX>()},
    {"N926", NativeCallback<&SetMarkerPlacement>()},
    {"N925", NativeCallback<&SetMarkerPlacementAndText>()},
    {"N924", NativeCallback<&SetMarkerText>()},
    {"N923", NativeCallback<&RemoveMarker>()},
    {"N872", NativeCallback<&PlaySoundAtPoint>()},
    {"N871", NativeCallback<&PlaySoundAtPointInMode>()},
    {"N870", NativeCallback<&PlaySoundAtObject>()},
    {"N869", NativeCallback<&PlaySoundAtObjectInMode>()},
    {"N868", NativeCallback<&AddMapSign>()},
    {"N867", NativeCallback<&RemoveMapSignAt>()},
    {"N866", NativeCallback<&RemoveMapSign>()},
};
}  // namespace

bool IsLevelHeardHere(const CWorld& level)
{
    // The level must be loaded as well as near: a neighbour of the shown level that is not fully
    // loaded stays silent.
    return level.IsFullyLoaded() && level.IsSelfOrNeighbourOf(GetCurrentLevel());
}

int32_t GetLevelGroundHeight(const CWorld& level, int32_t x, int32_t y)
{
    // GetSurfaceHeight also reports whether the point is in water; that answer is needed for the
    // call only and is dropped.
    int bInWater = 0;
    return level.GetSurfaceHeight(x, y, bInWater);
}

bool IsLevelPointHeardHere(const CWorld& level, int32_t x, int32_t y)
{
    // The upper limits are exclusive: a point at exactly the width in world units is already
    // outside. The shift binds tighter than the comparison, so the size is converted before x is
    // compared with it.
    const bool bInside = x >= 0 && y >= 0 && x < level.GetWidth() << TERRAIN_SQUARE_SHIFT &&
                         y < level.GetHeight() << TERRAIN_SQUARE_SHIFT;
    return bInside && IsLevelHeardHere(level);
}

void PlayCueAtLevelPoint(const CWorld& level, const char* szCue, int32_t x, int32_t y, int32_t nValue1, int32_t nValue2,
                         int32_t nMode)
{
    // The listener stands in the shown level's frame: a neighbour's point is moved into it.
    CSPoint3D heard;
    // The ground height is taken with the level's own x and y, before the point is moved. When the
    // conversion fails this returns ahead of StopFastForward, so a cue that cannot be placed does
    // not interrupt anything.
    if (!CWorld::ConvertPosition(heard, {x, y, GetLevelGroundHeight(level, x, y)}, GetCurrentLevel(), &level))
        return;
    GetScriptSession().StopFastForward();
    GetGameSound().PlayNamedWaveAtPosition(szCue, heard.x, heard.y, heard.z, nValue1, nValue2, nMode);
}

const SScriptRoutine* GetLevelScriptRoutines(int& nCount)
{
    // The count comes from the array itself, so a new table entry needs no change here. The table
    // is static, so the returned pointer stays good for the whole run.
    nCount = static_cast<int>(std::size(LEVEL_SCRIPT_ROUTINES));
    return LEVEL_SCRIPT_ROUTINES;
}
