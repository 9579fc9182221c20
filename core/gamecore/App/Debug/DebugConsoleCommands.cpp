#include "gamecore/App/Debug/DebugConsoleCommands.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/App/Debug/CommandArguments.h"
#include "gamecore/App/Debug/DebugCommandTargets.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Game/WorldClock.h"
#include "gamecore/App/Game/WorldConfig.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/Movement/UnitTeleport.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/RollingStone.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/Units/TargetFilter.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/ScriptRuntime/ScriptUnitReload.h"
#include "gamecore/Session/PartyRelations.h"
#include "gamecore/Session/GameSound.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"
#include "gamecore/ZarnoC/LevelScriptNatives.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace {

// Capacities of the words the commands read.
constexpr int MAX_FILE_WORD = 259;
constexpr int MAX_SOUND_WORD = 255;
constexpr int MAX_GAME_RATE = 1000;
constexpr int MAX_TIME_OF_DAY = 255;
constexpr int SQUARE_UNITS = DEBUG_SQUARE_UNITS;
// How far from its point a made unit may be set down to stand free (world units).
constexpr int FREE_PLACE_SEARCH = 320;

// A rectangle of squares (inclusive), the direction of the objects made there and whether they stand
// on the squares' corners rather than their centres.
struct SSquareRect {
    int m_nX0 = 0, m_nX1 = 0, m_nY0 = 0, m_nY1 = 0;
    int m_nDirection = 0;
    bool m_bCorner = false;
    // Forms relative to the cursor keep its offset from the centre of its square (world units).
    int m_nOffsetX = 0, m_nOffsetY = 0;
};

// Campaign commands go to the campaign's script, which runs only in a running single-player game.
void CmdCampaignCommand(const char* szText)
{
    CCampaignScriptObject* pCampaign = GetScriptSession().GetCampaignScriptObject();
    if (!IsSinglePlayerGameRunning() || !pCampaign)
        return;
    pCampaign->CallCommand28(szText ? szText : "");
}

int CmdReloadScripts()
{
    return IsDebugCommandGateOpen() ? ReloadAllChangedScriptUnits() : 0;
}

int CmdSetGameRate(int nRate)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    GetSession().m_nGameRate = std::clamp(nRate, 1, MAX_GAME_RATE);
    return 1;
}

int CmdSetTimeOfDay(int nPosition)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    SetTimeOfDay(std::clamp(nPosition, 0, MAX_TIME_OF_DAY));
    return 1;
}

int CmdSetDayCycle(const char* szText)
{
    CCommandArguments args("Debug.SetDayCycle", szText);
    int nSeconds = 0, nDawn = 0, nDusk = 0;
    if (!IsDebugCommandGateOpen() || !args.Int(nSeconds) || !args.Int(nDawn) || !args.Int(nDusk))
        return 0;
    SetDayCycleSeconds(nSeconds, nDawn, nDusk);
    return 1;
}

int CmdLoadWorldConfig(const char* szText)
{
    CCommandArguments args("Debug.LoadWorldConfig", szText);
    CSStringA strFile;
    int bKeys = 0, bNames = 0, nTicks = 0;
    if (!IsDebugCommandGateOpen() || !args.Word(strFile, MAX_FILE_WORD) || !args.Int(bKeys) || !args.Int(bNames) ||
        !args.Int(nTicks))
        return 0;
    LoadWorldConfig(strFile, bKeys != 0, bNames != 0, nTicks);
    return 1;
}

int CmdSetViewDistancePercent(int nPercent)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    SetViewDistancePercent(nPercent);
    return 1;
}

int CmdSetLevelsOption(int nOption)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    SetLevelsOption(nOption);
    return 1;
}

// Strength and direction, then an optional sound word ("null": no sound) and its volume.
int CmdSetWind(const char* szText)
{
    CCommandArguments args("Debug.SetWind", szText);
    int nStrength = 0, nDirection = 0, nVolume = 0;
    CSStringA strSound;
    if (!IsDebugCommandGateOpen() || !args.Int(nStrength) || !args.Int(nDirection))
        return 0;
    const bool bSound = args.Word(strSound, MAX_SOUND_WORD);
    if (args.IsRefused())
        return 0;
    args.Int(nVolume);
    const char* szSound = !bSound ? nullptr : IsNullWord(strSound) ? "" : strSound.GetText();
    CampaignSetWind(nStrength, nDirection, szSound, nVolume);
    return 1;
}

// Strength, then an optional sound word (not "null") and its volume.
int CmdSetWeatherA(const char* szText)
{
    CCommandArguments args("Debug.SetWeatherA", szText);
    int nStrength = 0, nVolume = 0;
    CSStringA strSound;
    if (!IsDebugCommandGateOpen() || !args.Int(nStrength))
        return 0;
    const bool bSound = args.Word(strSound, MAX_SOUND_WORD) && !IsNullWord(strSound);
    if (args.IsRefused())
        return 0;
    args.Int(nVolume);
    CampaignSetWeatherA(nStrength, bSound ? strSound.GetText() : nullptr, nVolume);
    return 1;
}

int CmdSetWeatherB(int nStrength)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    CampaignSetWeatherB(nStrength);
    return 1;
}

// Two party numbers; pfnChange adds or removes their relation.
int ChangePartyRelation(const char* szCommand, const char* szText, void (*pfnChange)(int, int))
{
    CCommandArguments args(szCommand, szText);
    int nParty = 0, nOther = 0;
    if (!IsDebugCommandGateOpen() || !args.Int(nParty) || !args.Int(nOther))
        return 0;
    pfnChange(nParty, nOther);
    return 1;
}

int CmdAddPartyRelation(const char* szText)
{
    return ChangePartyRelation("Debug.AddPartyRelation", szText, AddPartyRelation);
}

int CmdRemovePartyRelation(const char* szText)
{
    return ChangePartyRelation("Debug.RemovePartyRelation", szText, RemovePartyRelation);
}

// The cursor's square (from the camera's ground point under the pointer) as a one-square rectangle that
// keeps the cursor's offset from the square's centre; false without a game camera.
bool CursorSquare(SSquareRect& rect)
{
    const CGameCamera* pCamera = GetGameCamera();
    if (!pCamera)
        return false;
    const int nCursorX = pCamera->m_vCursorPoint[0], nCursorY = pCamera->m_vCursorPoint[1];
    rect = SSquareRect();
    rect.m_nX0 = rect.m_nX1 = nCursorX / SQUARE_UNITS;
    rect.m_nY0 = rect.m_nY1 = nCursorY / SQUARE_UNITS;
    rect.m_nOffsetX = nCursorX - (rect.m_nX0 * SQUARE_UNITS + SQUARE_UNITS / 2);
    rect.m_nOffsetY = nCursorY - (rect.m_nY0 * SQUARE_UNITS + SQUARE_UNITS / 2);
    return true;
}

// "+x0-x1, +y0-y1 text" and "+x, +y text": squares relative to the cursor's square.
const char* ReadRelativeRect(const char* szText, SSquareRect& rect)
{
    int a = 0, b = 0, c = 0, d = 0, nAt = 0;
    const bool bRect = std::sscanf(szText, "+%d-%d, +%d-%d %n", &a, &b, &c, &d, &nAt) == 4 && nAt;
    if (!bRect) {
        nAt = 0;
        if (std::sscanf(szText, "+%d, +%d %n", &a, &c, &nAt) != 2 || !nAt)
            return nullptr;
        b = a;
        d = c;
    }
    if (!CursorSquare(rect))
        return nullptr;
    const int nX = rect.m_nX0, nY = rect.m_nY0;
    rect.m_nX0 = nX + a, rect.m_nX1 = nX + b, rect.m_nY0 = nY + c, rect.m_nY1 = nY + d;
    return szText + nAt;
}

// "direction text" and "text": the cursor's square.
const char* ReadCursorSquare(const char* szText, SSquareRect& rect)
{
    if (!CursorSquare(rect))
        return nullptr;
    int nAt = 0;
    if (std::sscanf(szText, "%d %n", &rect.m_nDirection, &nAt) != 1 || !nAt) {
        rect.m_nDirection = 0;
        nAt = 0;
    }
    return szText + nAt;
}

// The square forms of "Debug.CreateObjects", tried in order: the two forms relative to the cursor,
// "x0-x1, y0-y1 text", "x, y direction text", "x, y text", "0 x, y text" (on the square's corner), then
// "direction text" and "text" at the cursor's square; where the text begins, or null when no form matches.
const char* ReadSquareRect(const char* szText, SSquareRect& rect)
{
    if (const char* szRest = ReadRelativeRect(szText, rect))
        return szRest;
    int nAt = 0;
    rect = SSquareRect();
    if (std::sscanf(szText, "%d-%d, %d-%d %n", &rect.m_nX0, &rect.m_nX1, &rect.m_nY0, &rect.m_nY1, &nAt) == 4 && nAt)
        return szText + nAt;
    rect = SSquareRect();
    nAt = 0;
    if (std::sscanf(szText, "%d, %d %d %n", &rect.m_nX0, &rect.m_nY0, &rect.m_nDirection, &nAt) != 3 || !nAt) {
        rect = SSquareRect();
        if (std::sscanf(szText, "%d, %d %n", &rect.m_nX0, &rect.m_nY0, &nAt) != 2 || !nAt) {
            rect.m_bCorner = std::sscanf(szText, "0 %d, %d %n", &rect.m_nX0, &rect.m_nY0, &nAt) == 2 && nAt;
            if (!rect.m_bCorner)
                return ReadCursorSquare(szText, rect);
        }
    }
    rect.m_nX1 = rect.m_nX0;
    rect.m_nY1 = rect.m_nY0;
    return szText + nAt;
}

// The centre of a square in world units (saturated: the callers clamp it into a level).
int SquareCentre(int nSquare)
{
    return DebugSquaresToUnits(nSquare, SQUARE_UNITS / 2);
}

// A square's point in world units (moved by nOffset), kept inside the level.
int SquarePoint(int nSquare, bool bCorner, int nSquares, int nOffset)
{
    return std::clamp(nSquare * SQUARE_UNITS + (bCorner ? 0 : SQUARE_UNITS / 2) + nOffset, 0,
                      nSquares * SQUARE_UNITS - 1);
}

bool CreateObjectAt(CWorld& level, const SUnitCreateParams& record, int x, int y, int nDirection)
{
    CRef<CStoreable> object(CreateObjectFromObjectId(-1, 255, record, 0));
    if (!object)
        return false;
    int bInWater = 0;
    const CSPoint3D position{x, y, int32_t(level.GetSurfaceHeight(x, y, bInWater))};
    const uint8_t anDir[3] = {uint8_t(nDirection), 0, 0};
    object->PlaceInLevel(&level, position, anDir, 1, 0, 0);
    return object->HasFlag(OBJECT_FLAG_LINKED);
}

// Makes the object an object-id text describes on every square of a rectangle of the current level,
// row by row; 0 when no form matches, the text is longer than its capacity or names no object, or a
// creation fails.
int CmdCreateObjects(const char* szText)
{
    SSquareRect rect;
    const char* szRest = IsDebugCommandGateOpen() && szText ? ReadSquareRect(szText, rect) : nullptr;
    CWorld* pLevel = GetCurrentLevel();
    CCommandArguments args("Debug.CreateObjects", szRest);
    CSStringA strObjectId;
    SUnitCreateParams record;
    if (!szRest || !pLevel || !args.Word(strObjectId, MAX_FILE_WORD) || !ParseScriptObjectId(strObjectId, record))
        return 0;
    bool bAll = true;
    for (int nY = std::min(rect.m_nY0, rect.m_nY1); nY <= std::max(rect.m_nY0, rect.m_nY1); ++nY)
        for (int nX = std::min(rect.m_nX0, rect.m_nX1); nX <= std::max(rect.m_nX0, rect.m_nX1); ++nX)
            bAll = CreateObjectAt(*pLevel, record, SquarePoint(nX, rect.m_bCorner, pLevel->GetWidth(), rect.m_nOffsetX),
                                  SquarePoint(nY, rect.m_bCorner, pLevel->GetHeight(), rect.m_nOffsetY),
                                  rect.m_nDirection) &&
                   bAll;
    return bAll ? 1 : 0;
}

// Square x and y, the radius in squares and a params id written "0x..." (0: any): the units of the
// current level that the default unit filter accepts within the radius; with bStopAtFirst 0 or 1.
int CountObjectsInRadius(const char* szCommand, const char* szText, bool bStopAtFirst)
{
    CCommandArguments args(szCommand, szText);
    int x = 0, y = 0, nRadius = 0;
    unsigned nParamsId = 0;
    CWorld* pLevel = GetCurrentLevel();
    if (!IsDebugCommandGateOpen() || !args.Int(x) || !args.Int(y) || !args.Int(nRadius) || !args.Hex(nParamsId) ||
        !pLevel)
        return 0;
    const int nUnits = static_cast<int>(std::clamp<int64_t>(int64_t{nRadius} * SQUARE_UNITS, 0, INT32_MAX));
    return FindObjectsInRadius(*pLevel, SquarePoint(x, false, pLevel->GetWidth(), 0),
                               SquarePoint(y, false, pLevel->GetHeight(), 0), nUnits, TARGET_FILTER_DEFAULT, nParamsId,
                               nullptr, bStopAtFirst);
}

// Places a made object at the point of the level, a unit at a free place near it.
void PlaceMadeObject(CStoreable& object, CWorld& level, CSPoint3D point, const uint8_t (&anDir)[3])
{
    if (const auto* pUnit = dynamic_cast<const CUnitBase*>(&object)) {
        CSPoint3D free;
        if (FindFreePlaceNearUnit(*pUnit, free, level, FREE_PLACE_SEARCH, point, 0))
            point = free;
    }
    object.PlaceInLevel(&level, point, anDir, 1, 0, 0);
}

// An object-id text: the object stands on the ground at the camera's point under the pointer, in the
// neighbour level that holds the point when it lies off the current level, a unit at a free place near it.
// 0 when the text names no object; 1 without a level or a camera to place it by.
int CmdCreateUnitAtCursor(const char* szText)
{
    CCommandArguments args("Debug.CreateUnitAtCursor", szText);
    CSStringA strObjectId;
    SUnitCreateParams record;
    if (!IsDebugCommandGateOpen() || !args.Word(strObjectId, MAX_FILE_WORD) || !ParseScriptObjectId(strObjectId, record))
        return 0;
    CWorld* pLevel = GetCurrentLevel();
    const CGameCamera* pCamera = GetGameCamera();
    CWorld* pTarget = nullptr;
    CSPoint3D point;
    const CSPoint3D cursor{pCamera ? pCamera->m_vCursorPoint[0] : 0, pCamera ? pCamera->m_vCursorPoint[1] : 0, 0};
    if (!pLevel || !pCamera || !pLevel->FindLevelAt(point, cursor, pTarget, false) || !pTarget)
        return 1;
    CRef<CStoreable> object(CreateObjectFromObjectId(-1, 255, record, 0));
    if (!object)
        return 0;
    int bInWater = 0;
    point.z = pTarget->GetSurfaceHeight(point.x, point.y, bInWater);
    const uint8_t anDir[3] = {0, 0, 0};
    PlaceMadeObject(*object, *pTarget, point, anDir);
    return 1;
}

// World x, y and z (0: on the ground), the direction bytes (three, or the first alone), an object-id text,
// then its model variant and scale (-1 each when missing): the editor's object, which keeps the text it was
// made from. Only in the still kind of game, where the debug gate does not apply.
int CmdCreateEditorObject(const char* szText)
{
    CCommandArguments args("Debug.CreateEditorObject", szText);
    CSPoint3D point;
    int anDir[3] = {0, 0, 0};
    CSStringA strObjectId;
    CWorld* pLevel = GetCurrentLevel();
    if (GetSession().m_nGameKind != GAME_KIND_STILL || !pLevel || !args.Int(point.x) || !args.Int(point.y) ||
        !args.Int(point.z) || !args.Int(anDir[0]))
        return 0;
    if (args.Int(anDir[1]) && !args.Int(anDir[2]))
        return 0;
    SUnitCreateParams record;
    InitUnitCreateParams(record);
    if (!args.Word(strObjectId, MAX_FILE_WORD) || !ParseObjectId(strObjectId, record))
        return 0;
    int nVariant = -1, nScale = -1;
    if (args.Int(nVariant))
        args.Int(nScale);
    CRef<CStoreable> object(CreateObjectFromObjectId(int16_t(nScale), uint8_t(nVariant), record, 0));
    if (!object)
        return 0;
    int bInWater = 0;
    if (point.z == 0)
        point.z = pLevel->GetSurfaceHeight(point.x, point.y, bInWater);
    object->SetName(strObjectId);
    const uint8_t anDirBytes[3] = {uint8_t(anDir[0]), uint8_t(anDir[1]), uint8_t(anDir[2])};
    PlaceMadeObject(*object, *pLevel, point, anDirBytes);
    return 1;
}

// The whole current level counts as explored, on the world map too.
int CmdResetLevelGrid()
{
    if (!IsDebugCommandGateOpen())
        return 0;
    if (CWorld* pLevel = GetCurrentLevel())
        pLevel->RevealExploredMap();
    return 1;
}

int CmdCountObjectsInRadius(const char* szText)
{
    return CountObjectsInRadius("Debug.CountObjectsInRadius", szText, true);
}

int CmdCountObjectsInRadiusB(const char* szText)
{
    return CountObjectsInRadius("Debug.CountObjectsInRadiusB", szText, false);
}

int CmdSetMoney(int nMoney)
{
    CHero* pHero = GetDebugHero();
    if (!pHero)
        return 0;
    pHero->GetHeroItems().m_nMoney = std::max(nMoney, 0);
    pHero->InvalidateStats();
    return 1;
}

int CmdAddMoney(int nAmount)
{
    CHero* pHero = GetDebugHero();
    if (!pHero)
        return 0;
    pHero->GetHeroItems().AddMoney(nAmount);
    pHero->InvalidateStats();
    return 1;
}

// Full hit and magic points, and no damage waiting.
int CmdRestoreHero()
{
    CHero* pHero = GetDebugHero();
    if (!pHero)
        return 0;
    pHero->SetHitPoints(pHero->GetMaxHitPoints());
    pHero->SetMagicPoints(pHero->GetMaxMagicPoints());
    pHero->ResetDamage();
    return 1;
}

int CmdKillHero()
{
    CHero* pHero = GetDebugHero();
    if (!pHero)
        return 0;
    pHero->Kill();
    return 1;
}

// Experience only grows; the level follows the rules script's thresholds.
int CmdAddExperience(int nPoints)
{
    CHero* pHero = GetDebugHero();
    if (!pHero)
        return 0;
    if (nPoints > 0)
        pHero->AddExperience(nPoints, 0);
    return 1;
}

// A point of the level (x and y clamped into it) on its ground.
CSPoint3D GroundPointIn(const CWorld& level, int x, int y)
{
    x = std::clamp(x, 0, level.GetWidth() * SQUARE_UNITS - 1);
    y = std::clamp(y, 0, level.GetHeight() * SQUARE_UNITS - 1);
    int bInWater = 0;
    return {x, y, int32_t(level.GetSurfaceHeight(x, y, bInWater))};
}

// Sets the hero down on the ground at a point of its level (clamped into it), facing direction 0.
int TeleportHero(int x, int y)
{
    CHero* pHero = GetDebugHero();
    CWorld* pLevel = pHero ? pHero->GetLevel() : nullptr;
    if (!pLevel)
        return 0;
    pHero->TeleportTo(pLevel, GroundPointIn(*pLevel, x, y), 0);
    return 1;
}

// Sets the pointed unit down facing direction 0 at a point clamped into its own level, in that level or
// (bHeroLevel) in the hero's; the point is kept inside the level it lands in as well. 1 also without a
// pointed unit.
int TeleportPointedUnit(int x, int y, bool bHeroLevel)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    auto* pUnit = static_cast<CUnitBase*>(GetDebugPointedObject(CLASS_ID_UNIT_BASE));
    CWorld* pOwnLevel = pUnit ? pUnit->GetLevel() : nullptr;
    const CHero* pHero = bHeroLevel ? GetDebugHero() : nullptr;
    CWorld* pTarget = bHeroLevel ? (pHero ? pHero->GetLevel() : nullptr) : pOwnLevel;
    if (!pOwnLevel || !pTarget)
        return 1;
    const CSPoint3D point = GroundPointIn(*pOwnLevel, x, y);
    const uint8_t anDir[3] = {0, 0, 0};
    TeleportUnit(*pUnit, pTarget, GroundPointIn(*pTarget, point.x, point.y), anDir, 0, 1, 1, 0);
    return 1;
}

// Square x and y: the pointed unit goes to the square's centre, in its own level or (bHeroLevel) the hero's.
int TeleportPointedUnitToSquare(const char* szCommand, const char* szText, bool bHeroLevel)
{
    CCommandArguments args(szCommand, szText);
    int x = 0, y = 0;
    if (!IsDebugCommandGateOpen() || !args.Int(x) || !args.Int(y))
        return 0;
    return TeleportPointedUnit(SquareCentre(x), SquareCentre(y), bHeroLevel);
}

int CmdTeleportUnitToSquare(const char* szText)
{
    return TeleportPointedUnitToSquare("Debug.TeleportUnitToSquare", szText, false);
}

int CmdTeleportUnitToHeroLevel(const char* szText)
{
    return TeleportPointedUnitToSquare("Debug.TeleportUnitToHeroLevel", szText, true);
}

// The pointed unit goes into the hero's level at the camera's ground point under the pointer.
int CmdTeleportUnitToCursor()
{
    const CGameCamera* pCamera = GetGameCamera();
    return pCamera ? TeleportPointedUnit(pCamera->m_vCursorPoint[0], pCamera->m_vCursorPoint[1], true) : 0;
}

// Square x and y: the hero goes to the square's centre.
int CmdTeleportHeroToSquare(const char* szText)
{
    CCommandArguments args("Debug.TeleportHeroToSquare", szText);
    int x = 0, y = 0;
    if (!args.Int(x) || !args.Int(y))
        return 0;
    return TeleportHero(SquareCentre(x), SquareCentre(y));
}

// The hero goes to the camera's ground point under the pointer.
int CmdTeleportHeroToCursor()
{
    const CGameCamera* pCamera = GetGameCamera();
    return pCamera ? TeleportHero(pCamera->m_vCursorPoint[0], pCamera->m_vCursorPoint[1]) : 0;
}

// Square x and y, the kind and the lifetime in turns of a sign of no player; the new sign's id, -1 without
// a current level.
int CmdAddMapSign(const char* szText)
{
    CCommandArguments args("Debug.AddMapSign", szText);
    int x = 0, y = 0, nKind = 0, nLifeTime = 0;
    if (!IsDebugCommandGateOpen() || !args.Int(x) || !args.Int(y) || !args.Int(nKind) || !args.Int(nLifeTime))
        return 0;
    CWorld* pLevel = GetCurrentLevel();
    return pLevel ? pLevel->AddMapSign(x, y, nKind, nLifeTime, 0, -1) : -1;
}

int CmdRemoveMapSignAt(const char* szText)
{
    CCommandArguments args("Debug.RemoveMapSignAt", szText);
    int x = 0, y = 0;
    if (!IsDebugCommandGateOpen() || !args.Int(x) || !args.Int(y))
        return 0;
    if (CWorld* pLevel = GetCurrentLevel())
        pLevel->RemoveMapSignAt(y, x);
    return 1;
}

int CmdRemoveMapSign(int nId)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    if (CWorld* pLevel = GetCurrentLevel())
        pLevel->RemoveMapSign(nId);
    return 1;
}

// A cue's name, then either square x and y and its two distances in squares, on the ground there (in the
// level or a neighbour that holds the square), or the two distances alone, at the pointed object. It plays
// only for the local player and where a loaded level near it holds the place; a running fast-forward ends
// first. 0 when malformed, and for the short form without a pointed object.
int CmdPlaySound(const char* szText)
{
    CCommandArguments args("Debug.PlaySound", szText);
    CSStringA strCue;
    int anValues[4] = {};
    if (!IsDebugCommandGateOpen() || !args.Word(strCue, MAX_FILE_WORD) || !args.Int(anValues[0]) ||
        !args.Int(anValues[1]))
        return 0;
    const bool bOnGround = args.Int(anValues[2]);
    if (bOnGround && !args.Int(anValues[3]))
        return 0;
    CStoreable* pObject = bOnGround ? nullptr : GetDebugPointedObject(CLASS_ID_STOREABLE);
    if (!bOnGround && !pObject)
        return 0;
    CWorld* pLevel = bOnGround ? GetCurrentLevel() : pObject->GetLevel();
    CWorld* pTarget = pLevel;
    CSPoint3D point;
    if (bOnGround && pLevel &&
        !pLevel->FindLevelAt(point, {SquareCentre(anValues[0]), SquareCentre(anValues[1]), 0}, pTarget, false))
        pTarget = nullptr;
    if (!pTarget || !GetDebugLocalInterface() || !IsLevelHeardHere(*pTarget))
        return 1;
    GetScriptSession().StopFastForward();
    const int nFirst = bOnGround ? 2 : 0;
    const int nMin = anValues[nFirst] * SQUARE_UNITS, nMax = anValues[nFirst + 1] * SQUARE_UNITS;
    if (!bOnGround) {
        GetGameSound().PlayNamedWaveAtObject(strCue.GetText(), pObject, nMin, nMax, SCRIPT_WAVE_MODE);
        return 1;
    }
    PlayCueAtLevelPoint(*pTarget, strCue.GetText(), point.x, point.y, nMin, nMax, SCRIPT_WAVE_MODE);
    return 1;
}

// The pointed unit is ordered to walk to a point of its level (world units).
void OrderPointedUnitTo(int x, int y)
{
    auto* pUnit = static_cast<CUnitBase*>(GetDebugPointedObject(CLASS_ID_UNIT_BASE));
    if (!pUnit)
        return;
    CRef<CCommand> pOrder(new CCommand(COMMAND_MOVE_TO));
    pOrder->SetParam(COMMAND_PARAM_X, x);
    pOrder->SetParam(COMMAND_PARAM_Y, y);
    pUnit->IssueCommand(pOrder.Get(), 0, 1, 0);
}

// Square x and y: the pointed unit walks to the square's centre (1 also without a unit to order).
int CmdOrderMoveToSquare(const char* szText)
{
    CCommandArguments args("Debug.OrderMoveToSquare", szText);
    int x = 0, y = 0;
    if (!IsDebugCommandGateOpen() || !args.Int(x) || !args.Int(y))
        return 0;
    OrderPointedUnitTo(SquareCentre(x), SquareCentre(y));
    return 1;
}

// The pointed unit walks to the camera's ground point under the pointer.
int CmdOrderMoveToCursor()
{
    const CGameCamera* pCamera = GetGameCamera();
    if (!IsDebugCommandGateOpen() || !pCamera)
        return 0;
    OrderPointedUnitTo(pCamera->m_vCursorPoint[0], pCamera->m_vCursorPoint[1]);
    return 1;
}

int CmdReviveUnit()
{
    auto* pUnit = static_cast<CUnitBase*>(GetDebugPointedObject(CLASS_ID_UNIT_BASE));
    if (!pUnit)
        return 0;
    pUnit->Revive();
    return 1;
}

int CmdKillUnit()
{
    if (!IsDebugCommandGateOpen())
        return 0;
    if (CStoreable* pObject = GetDebugPointedObject(CLASS_ID_STOREABLE))
        pObject->Kill();
    return 1;
}

// The pointed rolling stone starts down its local slope.
int CmdLaunchRollingStone()
{
    auto* pStone = static_cast<CRollingStone*>(GetDebugPointedObject(CLASS_ID_ROLLING_STONE));
    if (!pStone)
        return 0;
    pStone->Launch(false, 0);
    return 1;
}

} // namespace

std::vector<SConsoleDecl> DescribeDebugConsoleCommands()
{
    return {
        ConsoleCommand("Debug.EnableDebugCommands", EnableDebugCommands,
                       "opens the debug command gate in this game (never in network or online channel games)"),
        ConsoleCommand(
            "Debug.CampaignCommand", CmdCampaignCommand,
            "campaign commands go to the campaign's script, which runs only in a running single-player game"),
        ConsoleCommand("Debug.ReloadScripts", CmdReloadScripts, "reloads every script unit whose file changed"),
        ConsoleCommand("Debug.SetGameRate", CmdSetGameRate, "sets the game rate (1 to the largest rate)"),
        ConsoleCommand("Debug.SetTimeOfDay", CmdSetTimeOfDay, "sets the time of day (0 to 255)"),
        ConsoleCommand("Debug.SetDayCycle", CmdSetDayCycle, "seconds of a day, the dawn and the dusk"),
        ConsoleCommand("Debug.LoadWorldConfig", CmdLoadWorldConfig,
                       "a world configuration file, whether keys and names are read, and the fade ticks"),
        ConsoleCommand("Debug.SetViewDistancePercent", CmdSetViewDistancePercent,
                       "sets the view distance in percent of its setting"),
        ConsoleCommand("Debug.SetLevelsOption", CmdSetLevelsOption,
                       "sets the levels option of the running game (kept in saves)"),
        ConsoleCommand("Debug.SetWind", CmdSetWind,
                       "strength and direction, then an optional sound word (\"null\": no sound) and its volume"),
        ConsoleCommand("Debug.SetWeatherA", CmdSetWeatherA,
                       "strength, then an optional sound word (not \"null\") and its volume"),
        ConsoleCommand("Debug.SetWeatherB", CmdSetWeatherB, "sets the second weather's strength"),
        ConsoleCommand("Debug.AddPartyRelation", CmdAddPartyRelation, "two party numbers become related"),
        ConsoleCommand("Debug.RemovePartyRelation", CmdRemovePartyRelation, "two party numbers lose their relation"),
        ConsoleCommand("Debug.CreateObjects", CmdCreateObjects,
                       "makes the object an object-id text describes on every square of a rectangle of the current "
                       "level, row by row; 0 when no form matches, the text is longer than its capacity or names no "
                       "object, or a creation fails"),
        ConsoleCommand("Debug.CreateUnitAtCursor", CmdCreateUnitAtCursor,
                       "an object-id text: the object stands at the ground point under the pointer, a unit at a free "
                       "place near it"),
        ConsoleCommand("Debug.CreateEditorObject", CmdCreateEditorObject,
                       "world x, y, z (0: on the ground), three direction bytes or one, an object-id text, its model "
                       "variant and scale: the editor's object, in the still kind of game only"),
        ConsoleCommand("Debug.ResetLevelGrid", CmdResetLevelGrid,
                       "the whole current level counts as explored, on the world map too"),
        ConsoleCommand("Debug.CountObjectsInRadius", CmdCountObjectsInRadius,
                       "square x and y, radius in squares, params id \"0x...\" (0: any): 1 when a living unit of the "
                       "current level is within the radius, else 0"),
        ConsoleCommand("Debug.CountObjectsInRadiusB", CmdCountObjectsInRadiusB,
                       "as Debug.CountObjectsInRadius, answering the number of such units"),
        ConsoleCommand("Debug.SetMoney", CmdSetMoney, "sets the hero's money (not below 0)"),
        ConsoleCommand("Debug.AddMoney", CmdAddMoney, "adds to the hero's money"),
        ConsoleCommand("Debug.RestoreHero", CmdRestoreHero, "full hit and magic points, and no damage waiting"),
        ConsoleCommand("Debug.KillHero", CmdKillHero, "kills the hero"),
        ConsoleCommand("Debug.AddExperience", CmdAddExperience,
                       "experience only grows; the level follows the rules script's thresholds"),
        ConsoleCommand("Debug.AddMapSign", CmdAddMapSign,
                       "square x and y, the kind and the lifetime in turns of a sign of no player; the new sign's id, "
                       "-1 without a current level"),
        ConsoleCommand("Debug.RemoveMapSignAt", CmdRemoveMapSignAt, "square x and y: removes the map sign there"),
        ConsoleCommand("Debug.RemoveMapSign", CmdRemoveMapSign, "removes the map sign with that id"),
        ConsoleCommand("Debug.PlaySound", CmdPlaySound,
                       "a cue, then square x and y and two distances in squares (on the ground there), or the two "
                       "distances alone (at the pointed object)"),
        ConsoleCommand("Debug.TeleportHeroToSquare", CmdTeleportHeroToSquare,
                       "square x and y: the hero goes to the square's centre"),
        ConsoleCommand("Debug.TeleportHeroToCursor", CmdTeleportHeroToCursor,
                       "the hero goes to the camera's ground point under the pointer"),
        ConsoleCommand("Debug.TeleportUnitToSquare", CmdTeleportUnitToSquare,
                       "square x and y: the pointed unit goes to the square's centre in its level"),
        ConsoleCommand("Debug.TeleportUnitToHeroLevel", CmdTeleportUnitToHeroLevel,
                       "square x and y: the pointed unit goes to the square's centre in the hero's level"),
        ConsoleCommand("Debug.TeleportUnitToCursor", CmdTeleportUnitToCursor,
                       "the pointed unit goes into the hero's level at the camera's ground point under the pointer"),
        ConsoleCommand(
            "Debug.OrderMoveToSquare", CmdOrderMoveToSquare,
            "square x and y: the pointed unit walks to the square's centre (1 also without a unit to order)"),
        ConsoleCommand("Debug.OrderMoveToCursor", CmdOrderMoveToCursor,
                       "the pointed unit walks to the camera's ground point under the pointer"),
        ConsoleCommand("Debug.ReviveUnit", CmdReviveUnit, "revives the pointed unit"),
        ConsoleCommand("Debug.KillUnit", CmdKillUnit, "kills the pointed object"),
        ConsoleCommand("Debug.LaunchRollingStone", CmdLaunchRollingStone,
                       "the pointed rolling stone starts down its local slope"),
    };
}

namespace {

bool RegisterDebugConsoleCommands()
{
    return RegisterConsoleDecls(DescribeDebugConsoleCommands());
}

[[maybe_unused]] const bool s_bDebugConsoleCommandsRegistered = RegisterDebugConsoleCommands();

} // namespace
