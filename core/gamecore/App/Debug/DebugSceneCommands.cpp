#include "gamecore/App/Debug/DebugSceneCommands.h"

#include "3dengineex/Level/LevelTerrain.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "gamecore/App/Debug/CommandArguments.h"
#include "gamecore/App/Debug/DebugCommandTargets.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Game/VideoCutsceneRequest.h"
#include "gamecore/App/Startup/GameStartup.h"
#include "gamecore/Gameplay/Character/UnitRagDoll.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Gate.h"
#include "gamecore/Gameplay/GroundItem.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/GameFrame.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/Session/GameSound.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/CutsceneHost.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int SCENE_SQUARE_UNITS = DEBUG_SQUARE_UNITS;
// The longest object-id texts a made object takes, without and with a state.
constexpr int MAX_OBJECT_ID_WORD = 511;
constexpr int MAX_STATE_OBJECT_ID_WORD = 1023;
// The longest item and update names a dropped item takes.
constexpr int MAX_DROP_NAME_WORD = 511;
// The natives the commands go through: an object made at a point of a level (with a state: an ambient
// sound object's periods), and the unit's flag 0x2000.
constexpr int NATIVE_CREATE_OBJECT_WITH_STATE = 917;
constexpr int NATIVE_CREATE_OBJECT = 918;
constexpr int NATIVE_SET_UNIT_FLAG_2000 = 1259;
// The local player's order whose meaning the unit scripts decide.
constexpr int COMMAND_DEBUG_142 = 142;
// What a rag doll takes when the command gives nothing: no forced index, and its ticks.
constexpr int DEFAULT_RAG_DOLL_INDEX = -1;
constexpr int DEFAULT_RAG_DOLL_TICKS = 300;
// The longest cut-scene film name, and what a cut-scene request takes when the command gives nothing.
constexpr int MAX_CUTSCENE_WORD = 255;
constexpr int DEFAULT_CUTSCENE_OPTION = 1;
constexpr int DEFAULT_CUTSCENE_NOTIFY = 0;
// The edge bands' margins when a command gives none (world units): the narrow band's and the wide one's.
constexpr int32_t DEFAULT_EDGE_MARGIN = 640;
constexpr int32_t DEFAULT_WIDE_EDGE_MARGIN = 960;

uint32_t SceneObjectWord(const void* pObject)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pObject));
}

// In a running game (not the still kind) the override needs the local player; a still game needs none.
int CmdSetSoundEnvironment(int nEnvironment)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    const SSession& session = GetSession();
    if (session.m_bGameRunning && session.m_nGameKind != GAME_KIND_STILL && !GetDebugLocalInterface())
        return 1;
    GetGameSound().SetScriptEnvironment(nEnvironment);
    return 1;
}

// While the switch is on the level fade rises toward 1; off, it falls back.
int CmdSetFade(int bOn)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    GetPresentationState().m_bLevelFadeOn = bOn;
    return 1;
}

// A film name, the option and whether the game ends with it (defaults: no name, 1 and 0), for the local
// player: a running fast-forward ends first.
int CmdPlayCutscene(const char* szText)
{
    CCommandArguments args("Debug.PlayCutscene", szText);
    CSStringA strName;
    int nOption = DEFAULT_CUTSCENE_OPTION, bNotify = DEFAULT_CUTSCENE_NOTIFY;
    if (!IsDebugCommandGateOpen() || !GetDebugLocalInterface())
        return 0;
    if (args.Word(strName, MAX_CUTSCENE_WORD) && args.Int(nOption))
        args.Int(bNotify);
    if (args.IsRefused())
        return 0;
    GetScriptSession().StopFastForward();
    RequestVideoCutscene(strName.GetText(), nOption, bNotify);
    return 1;
}

// Square x and y, the kind and the lifetime of a sign of the local player.
int CmdAddPlayerMapSign(const char* szText)
{
    CCommandArguments args("Debug.AddPlayerMapSign", szText);
    int x = 0, y = 0, nKind = 0, nLifeTime = 0;
    if (!IsDebugCommandGateOpen() || !args.Int(x) || !args.Int(y) || !args.Int(nKind) || !args.Int(nLifeTime))
        return 0;
    CWorld* pLevel = GetCurrentLevel();
    const CPlayerInterface* pInterface = GetDebugLocalInterface();
    if (pLevel && pInterface)
        pLevel->AddMapSign(x, y, nKind, nLifeTime, 0, pInterface->GetSlot());
    return 1;
}

// A scripted camera move: square x and y, the height in squares, two direction bytes (-1 keeps the
// camera's own), for a glide its ticks and turning way, then the time (negative: until released).
struct SSceneCameraMove {
    int x = 0, y = 0, z = 0, nYaw = 0, nPitch = 0, nGlideTicks = 0, bPositiveTurn = 0, nTime = 0;
};

// Reads a move; false when refused or malformed. bShown tells whether the move applies: the square lies
// in the current level and the local player sees it (a running fast-forward then ends).
bool ReadCameraMove(const char* szCommand, const char* szText, bool bGlide, SSceneCameraMove& move, bool& bShown)
{
    CCommandArguments args(szCommand, szText);
    if (!IsDebugCommandGateOpen() || !args.Int(move.x) || !args.Int(move.y) || !args.Int(move.z) ||
        !args.Int(move.nYaw) || !args.Int(move.nPitch) ||
        (bGlide && (!args.Int(move.nGlideTicks) || !args.Int(move.bPositiveTurn))) || !args.Int(move.nTime))
        return false;
    const CWorld* pLevel = GetCurrentLevel();
    bShown = pLevel && GetDebugLocalInterface() && move.x >= 0 && move.y >= 0 && move.x < pLevel->GetWidth() &&
             move.y < pLevel->GetHeight();
    if (bShown)
        GetScriptSession().StopFastForward();
    if (move.nTime < 0)
        move.nTime = INT_MAX;
    return true;
}

int CmdSetCamera(const char* szText)
{
    SSceneCameraMove move;
    bool bShown = false;
    if (!ReadCameraMove("Debug.SetCamera", szText, false, move, bShown))
        return 0;
    if (bShown)
        HoldCameraAt(float(move.x) + 0.5f, float(move.y) + 0.5f, float(move.z), CameraAngleOfDirection(move.nYaw),
                     CameraAngleOfDirection(move.nPitch), move.nTime);
    return 1;
}

int CmdSetCameraEx(const char* szText)
{
    SSceneCameraMove move;
    bool bShown = false;
    if (!ReadCameraMove("Debug.SetCameraEx", szText, true, move, bShown))
        return 0;
    if (bShown)
        HoldCameraGlide(std::max(move.nGlideTicks, 1), float(move.x) + 0.5f, float(move.y) + 0.5f, float(move.z),
                        CameraAngleOfDirection(move.nYaw), CameraAngleOfDirection(move.nPitch), move.bPositiveTurn,
                        move.nTime);
    return 1;
}

// Makes an object from an object-id text on square (x, y) of the level through a creation native with the
// level's first world script object: the height in world units, the direction, then the native's own
// values.
void CreateObjectOnSquare(int nNative, const CWorld& level, const CSStringA& strObjectId, int x, int y,
                          std::initializer_list<int> values)
{
    std::vector<uint32_t> arrArgs = {SceneObjectWord(GetScriptSession().GetLevelScriptObject(level.GetLevelNumber())),
                                     SceneObjectWord(strObjectId.GetText()),
                                     uint32_t(DebugSquaresToUnits(x, SCENE_SQUARE_UNITS / 2)),
                                     uint32_t(DebugSquaresToUnits(y, SCENE_SQUARE_UNITS / 2))};
    for (const int nValue : values)
        arrArgs.push_back(uint32_t(nValue));
    CallNativeFromHost(nNative, arrArgs.data());
}

// An object-id text, then square x and y (the cursor's square when missing), the height in world units and
// the direction.
int CmdCreateObject(const char* szText)
{
    CCommandArguments args("Debug.CreateObject", szText);
    CSStringA strObjectId;
    CWorld* pLevel = GetCurrentLevel();
    const CGameCamera* pCamera = GetGameCamera();
    if (!IsDebugCommandGateOpen() || !pLevel || !args.Word(strObjectId, MAX_OBJECT_ID_WORD))
        return 0;
    int x = pCamera ? pCamera->m_vCursorPoint[0] / SCENE_SQUARE_UNITS : 0;
    int y = pCamera ? pCamera->m_vCursorPoint[1] / SCENE_SQUARE_UNITS : 0;
    int z = 0, nDirection = 0;
    if (args.Int(x) && args.Int(y) && args.Int(z))
        args.Int(nDirection);
    CreateObjectOnSquare(NATIVE_CREATE_OBJECT, *pLevel, strObjectId, x, y, {z, nDirection});
    return 1;
}

// An object-id text, square x and y, the height, the direction and the periods an ambient sound object
// plays.
int CmdCreateObjectWithState(const char* szText)
{
    CCommandArguments args("Debug.CreateObjectWithState", szText);
    CSStringA strObjectId;
    int x = 0, y = 0, z = 0, nDirection = 0, nRepeats = 0;
    CWorld* pLevel = GetCurrentLevel();
    if (!IsDebugCommandGateOpen() || !pLevel || !args.Word(strObjectId, MAX_STATE_OBJECT_ID_WORD) || !args.Int(x) ||
        !args.Int(y) || !args.Int(z) || !args.Int(nDirection) || !args.Int(nRepeats))
        return 0;
    CreateObjectOnSquare(NATIVE_CREATE_OBJECT_WITH_STATE, *pLevel, strObjectId, x, y, {z, nDirection, nRepeats});
    return 1;
}

// Square x and y, the height in squares, an item's name and the name of the update it lies as (unknown:
// the item's own form): 1 when the item lies there, 0 for an unknown item or when nothing was made.
int CmdDropItem(const char* szText)
{
    CCommandArguments args("Debug.DropItem", szText);
    int x = 0, y = 0, z = 0;
    CSStringA strItem, strUpdate;
    uint32_t nItem = 0;
    const CWorld* pLevel = GetCurrentLevel();
    if (!IsDebugCommandGateOpen() || !pLevel || !args.Int(x) || !args.Int(y) || !args.Int(z) ||
        !args.Word(strItem, MAX_DROP_NAME_WORD) || !args.Word(strUpdate, MAX_DROP_NAME_WORD) ||
        !FindUpdateIdByName(strItem.GetText(), nItem) || !nItem)
        return 0;
    return DropItemAtPosition(SceneObjectWord(GetScriptSession().GetLevelScriptObject(pLevel->GetLevelNumber())),
                              DebugSquaresToUnits(x, SCENE_SQUARE_UNITS / 2),
                              DebugSquaresToUnits(y, SCENE_SQUARE_UNITS / 2), DebugSquaresToUnits(z, 0), nItem,
                              GetUpdateIdByName(strUpdate.GetText()));
}

// Order 142 with the number in its value word: to the pointed unit, else as the local player's order.
int CmdIssueCommand142(int nValue)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    if (auto* pUnit = static_cast<CUnitBase*>(GetDebugPointedObject(CLASS_ID_UNIT_BASE))) {
        CRef<CCommand> pOrder(new CCommand(COMMAND_DEBUG_142));
        pOrder->SetValue(nValue);
        pUnit->IssueCommand(pOrder.Get(), 0, 1, 0);
    } else if (ICutsceneHost* pHost = GetCutsceneHost()) {
        pHost->IssueLocalCommand(COMMAND_DEBUG_142, nullptr, 0, 0, nValue);
    }
    return 1;
}

int CmdSetUnitFlag2000(int bOn)
{
    CStoreable* pUnit = GetDebugPointedObject(CLASS_ID_UNIT_BASE);
    if (!pUnit)
        return 0;
    const uint32_t anArgs[2] = {SceneObjectWord(pUnit), uint32_t(bOn)};
    CallNativeFromHost(NATIVE_SET_UNIT_FLAG_2000, anArgs);
    return 1;
}

// The pointed unit's state pose: 0 or 1, or a negative number for its idle choice; others change nothing.
int CmdSetStateAnimation(const char* szText)
{
    CCommandArguments args("Debug.SetStateAnimation", szText);
    auto* pUnit = static_cast<CUnitBase*>(GetDebugPointedObject(CLASS_ID_UNIT_BASE));
    int nAnimation = 0;
    if (!pUnit || !args.Int(nAnimation))
        return 0;
    if (nAnimation < 0)
        pUnit->SetStateAnim(-1);
    else if (nAnimation <= 1)
        pUnit->SetStateAnim(int8_t(nAnimation));
    return 1;
}

// Open, immediate and automatic-closing flags for the pointed gate.
int CmdOperateGate(const char* szText)
{
    CCommandArguments args("Debug.OperateGate", szText);
    auto* pGate = static_cast<CGate*>(GetDebugPointedObject(CLASS_ID_GATE));
    int bOpen = 0, bImmediate = 0, bAutoClose = 0;
    if (!pGate || !args.Int(bOpen) || !args.Int(bImmediate) || !args.Int(bAutoClose))
        return 0;
    pGate->Operate(bOpen != 0, bImmediate != 0, bAutoClose != 0, false);
    return 1;
}

// The pointed unit (else the hero) falls as a rag doll: an optional forced index and duration in ticks.
int CmdRagDollUnit(const char* szText)
{
    CCommandArguments args("Debug.RagDollUnit", szText);
    auto* pUnit = static_cast<CUnit*>(GetDebugPointedOrHero(CLASS_ID_UNIT));
    if (!pUnit)
        return 0;
    int nIndex = DEFAULT_RAG_DOLL_INDEX, nTicks = DEFAULT_RAG_DOLL_TICKS;
    if (args.Int(nIndex))
        args.Int(nTicks);
    BuildUnitRagDoll(pUnit->GetCharacterMesh(), nullptr, false, nIndex, nTicks);
    return 1;
}

// The margins of the narrow and the wide edge band at the sides given; a missing or negative number
// gives that band's default.
using EdgeSide = int32_t SEdgeBand::*;
int SetLevelEdgeMargins(const char* szCommand, const char* szText, std::initializer_list<EdgeSide> sides)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    CCommandArguments args(szCommand, szText);
    int nNarrow = -1, nWide = -1;
    if (args.Int(nNarrow))
        args.Int(nWide);
    for (const EdgeSide side : sides) {
        GetEdgeBand().*side = nNarrow < 0 ? DEFAULT_EDGE_MARGIN : nNarrow;
        GetWideEdgeBand().*side = nWide < 0 ? DEFAULT_WIDE_EDGE_MARGIN : nWide;
    }
    return 1;
}

int CmdSetLevelEdges(const char* szText)
{
    return SetLevelEdgeMargins("Debug.SetLevelEdges", szText,
                               {&SEdgeBand::nLeft, &SEdgeBand::nTop, &SEdgeBand::nRight, &SEdgeBand::nBottom});
}

int CmdSetLevelEdgeLowY(const char* szText)
{
    return SetLevelEdgeMargins("Debug.SetLevelEdgeLowY", szText, {&SEdgeBand::nTop});
}

int CmdSetLevelEdgeHighY(const char* szText)
{
    return SetLevelEdgeMargins("Debug.SetLevelEdgeHighY", szText, {&SEdgeBand::nBottom});
}

int CmdSetLevelEdgeHighX(const char* szText)
{
    return SetLevelEdgeMargins("Debug.SetLevelEdgeHighX", szText, {&SEdgeBand::nRight});
}

int CmdSetLevelEdgeLowX(const char* szText)
{
    return SetLevelEdgeMargins("Debug.SetLevelEdgeLowX", szText, {&SEdgeBand::nLeft});
}

// The host path of a level's terrain picture under szFolder; empty for a level file name that would leave
// the folder (level names come from data and saves).
std::string TerrainPicturePath(const char* szFolder, const char* szLevelFile)
{
    if (!IsSafeRelativeName(szLevelFile))
        return std::string();
    std::string strName = ToHostPath(szLevelFile).GetText();
    const size_t nDot = strName.rfind('.');
    const size_t nSlash = strName.rfind('/');
    if (nDot != std::string::npos && (nSlash == std::string::npos || nDot > nSlash))
        strName.resize(nDot);
    return (std::filesystem::path(szFolder) / (strName + ".bmp")).string();
}

// The picture goes to the debug folder only: the data folder is never written.
int CmdSaveTerrainPicture()
{
    if (!IsDebugCommandGateOpen())
        return 0;
    const char* szFolder = GetDebugFolder();
    if (!szFolder || !*szFolder) {
        REPORT_ERROR("No debug folder for the terrain picture !");
        return 0;
    }
    const CWorld* pLevel = GetCurrentLevel();
    return pLevel && SaveLevelTerrainPicture(*pLevel, szFolder) ? 1 : 0;
}

} // namespace

bool SaveLevelTerrainPicture(const CWorld& level, const char* szFolder)
{
    const std::string strPath =
        szFolder && *szFolder ? TerrainPicturePath(szFolder, level.GetFileName().GetText()) : "";
    if (strPath.empty()) {
        REPORT_ERROR("No terrain picture of level %s: no folder, or its name leaves it", level.GetFileName().GetText());
        return false;
    }
    c_LEVEL_TERRAIN* pTerrain = level.GetLevelTerrain();
    if (!pTerrain) {
        REPORT_ERROR("No terrain picture of level %s: it has no terrain", level.GetFileName().GetText());
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path(), error);
    if (error) {
        REPORT_ERROR("No terrain picture of level %s: %s", level.GetFileName().GetText(), error.message().c_str());
        return false;
    }
    return pTerrain->SavePicture(strPath.c_str());
}

std::vector<SConsoleDecl> DescribeDebugSceneCommands()
{
    return {
        ConsoleCommand(
            "Debug.SetSoundEnvironment", CmdSetSoundEnvironment,
            "overrides the sound environment with that number (in a running game only for the local player)"),
        ConsoleCommand("Debug.SetFade", CmdSetFade, "while on, the level fade rises toward 1; off, it falls back"),
        ConsoleCommand("Debug.PlayCutscene", CmdPlayCutscene,
                       "a film name, the option and whether the game ends with it (defaults: none, 1 and 0)"),
        ConsoleCommand("Debug.AddPlayerMapSign", CmdAddPlayerMapSign,
                       "square x and y, the kind and the lifetime of a sign of the local player"),
        ConsoleCommand("Debug.SetCamera", CmdSetCamera,
                       "square x and y, height, yaw, pitch and ticks: the camera holds there"),
        ConsoleCommand("Debug.SetCameraEx", CmdSetCameraEx, "as Debug.SetCamera, gliding there over the given ticks"),
        ConsoleCommand("Debug.CreateObject", CmdCreateObject,
                       "an object-id text, then square x and y (the cursor's square when missing), the height in world "
                       "units and the direction; made through the level scripts' creation native with the current "
                       "level's first world script object"),
        ConsoleCommand("Debug.CreateObjectWithState", CmdCreateObjectWithState,
                       "an object-id text, square x and y, the height, the direction and the periods an ambient sound "
                       "object plays; made as by Debug.CreateObject"),
        ConsoleCommand("Debug.DropItem", CmdDropItem,
                       "square x and y, the height in squares, an item's name and the update it lies as (unknown: "
                       "the item's own form): the item lies there in the current level"),
        ConsoleCommand(
            "Debug.IssueCommand142", CmdIssueCommand142,
            "order 142 with the number in its value word: to the pointed unit, else as the local player's order"),
        ConsoleCommand("Debug.SetUnitFlag2000", CmdSetUnitFlag2000, "switches unit flag 0x2000 of the pointed unit"),
        ConsoleCommand(
            "Debug.SetStateAnimation", CmdSetStateAnimation,
            "the pointed unit's state pose: 0 or 1, or a negative number for its idle choice; others change nothing"),
        ConsoleCommand("Debug.OperateGate", CmdOperateGate,
                       "open, immediate and automatic-closing flags for the pointed gate"),
        ConsoleCommand(
            "Debug.RagDollUnit", CmdRagDollUnit,
            "the pointed unit (else the hero) falls as a rag doll: an optional forced index and duration in ticks"),
        ConsoleCommand("Debug.SetLevelEdges", CmdSetLevelEdges,
                       "the narrow and wide edge margins of all four sides of the current level (negative: default)"),
        ConsoleCommand("Debug.SetLevelEdgeLowY", CmdSetLevelEdgeLowY,
                       "the edge margins of the current level's low y side (negative: default)"),
        ConsoleCommand("Debug.SetLevelEdgeHighY", CmdSetLevelEdgeHighY,
                       "the edge margins of the current level's high y side (negative: default)"),
        ConsoleCommand("Debug.SetLevelEdgeHighX", CmdSetLevelEdgeHighX,
                       "the edge margins of the current level's high x side (negative: default)"),
        ConsoleCommand("Debug.SetLevelEdgeLowX", CmdSetLevelEdgeLowX,
                       "the edge margins of the current level's low x side (negative: default)"),
        ConsoleCommand("Debug.SaveTerrainPicture", CmdSaveTerrainPicture,
                       "writes the current level's terrain seen from above as a BMP picture to the debug folder"),
    };
}

namespace {

bool RegisterDebugSceneCommands()
{
    return RegisterConsoleDecls(DescribeDebugSceneCommands());
}

[[maybe_unused]] const bool s_bDebugSceneCommandsRegistered = RegisterDebugSceneCommands();

} // namespace
