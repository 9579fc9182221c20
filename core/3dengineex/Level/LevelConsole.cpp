// The level manager's developer console: the horizon (clusters, objects, pentagram, fade, file load and
// save), the fog and sky by hand, the terrain's debug stamps, and texture housekeeping; a second block
// reloads effects, waits for or resets the shaders and sets overlay marks. Every command does
// nothing (a result-returning one answers 0) without a level manager; the horizon commands also need the
// horizon and the terrain commands the first live terrain.
#include "3dengineex/Level/LevelConsole.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/Level/DistantLand.h"
#include "3dengineex/Level/LevelHorizon.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelModules.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Matrix.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// The level horizon is asked for only while a level manager exists, so the handlers below need a
// single null test to cover both conditions.
c_LEVEL_HORIZON* Horizon()
{
    return GetLevelManager() ? GetLevelHorizon() : nullptr;
}

// The terrain commands that act on one terrain take the front of the list. The empty test has to
// come before front(), which is undefined on an empty list.
c_LEVEL_TERRAIN* FirstTerrain()
{
    return GetLevelManager() && !GetLevelTerrainList().empty() ? GetLevelTerrainList().front() : nullptr;
}

c_SKYBOX* SkyBox()
{
    return GetLevelManager() ? GetLevelSkyBox() : nullptr;
}

// Reads nCount integers, 3 or 4, and reports when fewer parse; surplus text is ignored. %i takes
// the base from the prefix, so "0x10" gives 16 and "010" gives 8. pnOut must have room for four
// values even when three are asked for, because the address of the fourth is formed in both cases.
// Null text counts as nothing read.
bool ParseInts(const char* szArguments, int nCount, int* pnOut)
{
    const char* const szFormat = nCount == 3 ? "%i %i %i" : "%i %i %i %i";
    const int nRead = szArguments ? std::sscanf(szArguments, szFormat, &pnOut[0], &pnOut[1], &pnOut[2], &pnOut[3]) : 0;
    if (nRead >= nCount)
        return true;
    REPORT_ERROR(nCount == 3 ? "Wrong params (expected 3 ints) !" : "Wrong params (expected 4 ints) !");
    return false;
}

// Shared by the two cluster commands: with three numbers the water flag passed on is 0, with four
// it is the last number. Parsing comes first in the test, so malformed text is reported even when
// there is no horizon or terrain to add to.
void AddCluster(const char* szArguments, int nInts)
{
    int arrValues[4] = {};
    c_LEVEL_TERRAIN* pTerrain = FirstTerrain();
    if (!ParseInts(szArguments, nInts, arrValues) || !Horizon() || !pTerrain)
        return;
    Horizon()->AddCluster(*pTerrain, arrValues[0], arrValues[1], arrValues[2], nInts == 4 ? arrValues[3] : 0);
}

void AddClusterCommand(const char* szArguments)
{
    AddCluster(szArguments, 3);
}

void AddClusterWaterCommand(const char* szArguments)
{
    AddCluster(szArguments, 4);
}

void ClearHorizonCommand()
{
    if (Horizon())
        Horizon()->Clear();
}

// An empty path must not reach Load, which clears the current horizon before it opens the file. A
// refused or missing name therefore leaves the loaded horizon as it is.
void LoadHorizonCommand(const char* szName)
{
    const std::string strPath = ResolveLevelDataPath(szName);
    if (Horizon() && !strPath.empty())
        Horizon()->Load(strPath.c_str());
}

// Save also writes a picture next to the file when there are clusters, so "maps/a.hor" gives
// "maps/a.hor.tga" as well. Both land under the data folder because the name goes through
// ResolveLevelDataPath.
void SaveHorizonCommand(const char* szName)
{
    const std::string strPath = ResolveLevelDataPath(szName);
    if (Horizon() && !strPath.empty())
        Horizon()->Save(strPath.c_str());
}

void SetHorizonOffsetsCommand(const char* szArguments)
{
    int arrValues[4] = {};
    c_LEVEL_MANAGER* pManager = GetLevelManager();
    if (!ParseInts(szArguments, 3, arrValues) || !pManager)
        return;
    pManager->m_iHorizonOffsetX = arrValues[0];
    pManager->m_iHorizonOffsetY = arrValues[1];
    pManager->m_iHorizonOffsetZ = arrValues[2];
}

void ReleaseUnusedTexturesCommand()
{
    if (c_D3DINTERFACE* pInterface = GetLevelManager() ? GetD3DInterface() : nullptr)
        pInterface->ReleaseUnusedTextures(1);
}

// The string is a local static, built on first use, so it exists whatever order the program's
// other statics are initialised in. SetLevelDebugFolder writes it and the blend dump reads it.
std::string& LevelDebugFolder()
{
    static std::string s_strFolder;
    return s_strFolder;
}

// The blend tables are developer output: they go to the debug folder, never into the data.
void DumpBlendMapsCommand()
{
    if (!GetLevelManager())
        return;
    if (LevelDebugFolder().empty()) {
        REPORT_ERROR("No debug folder for the blend dump !");
        return;
    }
    for (const c_LEVEL_TERRAIN* pTerrain : GetLevelTerrainList())
        pTerrain->DumpBlendMap(LevelDebugFolder().c_str());
}

// Values outside the range are clamped and not refused: 2.5 is stored as 1, -3 as 0.
void SetRainCommand(float fValue)
{
    if (c_SKYBOX* pSky = SkyBox())
        pSky->m_fRainIntensity = std::clamp(fValue, 0.0f, 1.0f);
}

void SetSnowCommand(float fValue)
{
    if (c_SKYBOX* pSky = SkyBox())
        pSky->m_fSnowIntensity = std::clamp(fValue, 0.0f, 1.0f);
}

// The four numbers are read into a local vector and copied only when all of them parse, so a
// half-typed command leaves the sky's fade untouched.
int SetSkyColorFadeCommand(const char* szArguments)
{
    c_VECTOR v{};
    c_SKYBOX* pSky = SkyBox();
    if (!pSky || !szArguments || std::sscanf(szArguments, "%f %f %f %f", &v.x, &v.y, &v.z, &v.w) < 4)
        return 0;
    pSky->m_vColorFade = v;
    return 1;
}

// The text order is start, end, maximum, value, enabled, while SetLevelFog takes the enabled flag
// before the value. Keep the two orders apart when adding a parameter. Fewer than five numbers
// change nothing and answer 0.
int SetFogCommand(const char* szArguments)
{
    float fStart = 0, fEnd = 0, fMaximum = 0, fValue = 0;
    int bEnabled = 0;
    if (!GetLevelManager() || !szArguments ||
        std::sscanf(szArguments, "%f %f %f %f %i", &fStart, &fEnd, &fMaximum, &fValue, &bEnabled) < 5)
        return 0;
    // The lock is lifted for the change and set again afterwards, whatever it was before, so a
    // successful command leaves the fog lock at 1. SetFogColorCommand follows the same sequence.
    SetLevelFogLock(0);
    SetLevelFog(fStart, fEnd, fMaximum, bEnabled, fValue);
    SetLevelFogLock(1);
    return 1;
}

int SetFogColorCommand(const char* szArguments)
{
    c_VECTOR v{};
    if (!GetLevelManager() || !szArguments || std::sscanf(szArguments, "%f %f %f %f", &v.x, &v.y, &v.z, &v.w) < 4)
        return 0;
    SetLevelFogLock(0);
    SetLevelFogColor(v);
    SetLevelFogLock(1);
    return 1;
}

void RemoveAllHorizonObjectsCommand()
{
    if (Horizon())
        Horizon()->RemoveAllObjects();
}

// Ids are signed inside the horizon, so the number is converted first: 0xFFFFFFFF, which
// Horizon.AddObject answers for a failed load, becomes -1. The answer is 1 only when an object
// with that id was found and removed.
int RemoveHorizonObjectCommand(unsigned nId)
{
    return Horizon() && Horizon()->RemoveObjectById(int32_t(nId)) ? 1 : 0;
}

void SetHorizonFadeCommand(float fFade)
{
    if (Horizon())
        Horizon()->SetFade(fFade);
}

// The first blank splits the text: "3 stones/big one.msh" gives slot 3 and the mesh name
// "stones/big one.msh", so the name may itself contain blanks. Text without a blank answers 0 with
// no report; text that starts with one has an empty slot part and is reported.
int AddStampCommand(const char* szArguments)
{
    const char* szBlank = szArguments ? std::strchr(szArguments, ' ') : nullptr;
    if (!GetLevelManager() || !szBlank)
        return 0;
    int nSlot = 0;
    if (std::sscanf(std::string(szArguments, szBlank).c_str(), "%i", &nSlot) != 1) {
        REPORT_ERROR("Bad number of arguments for DBG.AddStamp !");
        return 0;
    }
    c_LEVEL_TERRAIN* pTerrain = FirstTerrain();
    if (!pTerrain)
        return 0;
    pTerrain->SetStampMesh(nSlot, szBlank + 1);
    return 1;
}

int RemoveStampCommand(const char* szArguments)
{
    int nSlot = 0;
    if (!GetLevelManager())
        return 0;
    if (!szArguments || std::sscanf(szArguments, "%i", &nSlot) != 1) {
        REPORT_ERROR("Bad number of arguments for DBG.RemStamp !");
        return 0;
    }
    c_LEVEL_TERRAIN* pTerrain = FirstTerrain();
    if (!pTerrain)
        return 0;
    pTerrain->ClearStampMesh(nSlot);
    return 1;
}

// The text gives column, row, slot and weight, but SetCellStamp takes the slot first. Slots run
// from -1 to 15 here, -1 being accepted as a value of its own. Text that does not parse is
// reported before a terrain is looked for.
int SetStampCommand(const char* szArguments)
{
    int nColumn = 0, nRow = 0, nSlot = 0;
    float fWeight = 0.0f;
    if (!GetLevelManager())
        return 0;
    if (!szArguments || std::sscanf(szArguments, "%i %i %i %f", &nColumn, &nRow, &nSlot, &fWeight) < 4) {
        REPORT_ERROR("Bad number of arguments for DBG.SetStamp !");
        return 0;
    }
    c_LEVEL_TERRAIN* pTerrain = FirstTerrain();
    if (!pTerrain)
        return 0;
    // Outside the terrain or an unknown slot changes nothing but still counts as done.
    if (nColumn >= 0 && nRow >= 0 && nColumn < pTerrain->m_nWidth && nRow < pTerrain->m_nHeight && nSlot >= -1 &&
        nSlot < 16)
        pTerrain->SetCellStamp(nSlot, nColumn, nRow, fWeight);
    return 1;
}

// Texture baking of the developer: 1 when run (also without a terrain), 0 without a horizon.
int SaveDistantLandTexturesCommand()
{
    if (!Horizon())
        return 0;
    for (const c_LEVEL_TERRAIN* pTerrain : GetLevelTerrainList())
        SaveDistantLandTextures(*pTerrain);
    return 1;
}

int BakeWaterMasksCommand()
{
    if (!Horizon())
        return 0;
    for (const c_LEVEL_TERRAIN* pTerrain : GetLevelTerrainList())
        pTerrain->BakeWaterMask();
    return 1;
}

// The table must stay above s_bLevelConsoleCommandsRegistered: statics with run-time initialisers
// in one source file are initialised in the order they are written, and the registration reads
// this table. The entry order is also the registration order, which decides what is left out after
// a refused name.
const SConsoleDecl LEVEL_CONSOLE[] = {
    ConsoleCommand("Horizon.AddCluster", AddClusterCommand, "adds a forest cluster to the horizon: x y size"),
    ConsoleCommand("Horizon.AddClusterWater", AddClusterWaterCommand,
                   "adds a forest cluster by water to the horizon: x y size water"),
    ConsoleCommand("Horizon.Clear", ClearHorizonCommand, "removes everything from the horizon"),
    ConsoleCommand("Horizon.Load", LoadHorizonCommand, "loads the horizon from a file in the data folder"),
    ConsoleCommand("Horizon.Save", SaveHorizonCommand, "saves the horizon to a file in the data folder"),
    ConsoleCommand("Horizon.SetOffsets", SetHorizonOffsetsCommand, "moves the horizon: x y z"),
    ConsoleCommand("Level.DumpBlendMaps", DumpBlendMapsCommand, "writes each terrain's blend map to the debug folder"),
    ConsoleCommand("Sky.SetRain", SetRainCommand, "rain intensity, 0 to 1"),
    ConsoleCommand("Sky.SetSnow", SetSnowCommand, "snow intensity, 0 to 1"),
    ConsoleCommand("Sky.SetColorFade", SetSkyColorFadeCommand, "fades the sky to a colour"),
    ConsoleCommand("Level.ReleaseUnusedTextures", ReleaseUnusedTexturesCommand, "releases the textures nothing uses"),
    ConsoleCommand("Level.SetFog", SetFogCommand, "sets the fog by hand"),
    ConsoleCommand("Level.SetFogColor", SetFogColorCommand, "sets the fog colour by hand"),
    ConsoleCommand("Horizon.AddObject", HorizonAddObject, "adds an object to the horizon; answers its number"),
    ConsoleCommand("Horizon.RemoveAllObjects", RemoveAllHorizonObjectsCommand, "removes every horizon object"),
    ConsoleCommand("Horizon.RemoveObject", RemoveHorizonObjectCommand, "removes a horizon object by number"),
    ConsoleCommand("Horizon.AddPentagram", HorizonAddPentagram, "adds a pentagram to the horizon"),
    ConsoleCommand("Horizon.SetFade", SetHorizonFadeCommand, "fade of the horizon, 0 to 1"),
    ConsoleCommand("DBG.AddStamp", AddStampCommand, "adds a debug stamp to the first terrain"),
    ConsoleCommand("DBG.RemStamp", RemoveStampCommand, "removes a debug stamp from the first terrain"),
    ConsoleCommand("Level.SaveDistantLandTextures", SaveDistantLandTexturesCommand,
                   "writes the distant land's textures to the debug folder"),
    ConsoleCommand("Level.BakeWaterMasks", BakeWaterMasksCommand, "bakes each terrain's water mask"),
    ConsoleCommand("Level.ReloadObjects", &c_MESH_MANAGER::ReloadObjects, "reloads every object mesh from its file"),
    ConsoleCommand("DBG.SetStamp", SetStampCommand, "changes a debug stamp of the first terrain"),
};

// The variable exists for its initialiser, which runs the registration during static
// initialisation; its value is not read here. The second block at the end of the file is
// registered the same way, and later, because it is defined later.
[[maybe_unused]] const bool s_bLevelConsoleCommandsRegistered = RegisterLevelConsoleCommands();

} // namespace

// Null is turned into an empty folder, since assigning a null pointer to a std::string is
// undefined. An empty folder makes Level.DumpBlendMaps report and write nothing.
void SetLevelDebugFolder(const char* szFolder)
{
    LevelDebugFolder() = szFolder ? szFolder : "";
}

// A missing name or an unset data root gives an empty result without a report; only a name that
// leaves the folder is reported. Callers must test for the empty string before they use the path.
std::string ResolveLevelDataPath(const char* szName)
{
    const char* szRoot = GetEngineDataRoot();
    if (!szName || !*szName || !szRoot || !*szRoot)
        return {};
    std::string strName = szName;
    // Backslashes become slashes before the tests, so one set of patterns covers both spellings.
    // "..\saves\a" turns into "../saves/a" and is refused at its start, "maps/../../a" is refused
    // for the "/../" inside it, and "maps/a..b" passes because its dots are part of a name.
    std::replace(strName.begin(), strName.end(), '\\', '/');
    // A console name stays inside the data folder: no absolute path, no drive, no way up.
    const bool bOutside = strName[0] == '/' || (strName.size() > 1 && strName[1] == ':') ||
                          strName == ".." || strName.rfind("../", 0) == 0 ||
                          strName.find("/../") != std::string::npos ||
                          (strName.size() >= 3 && strName.compare(strName.size() - 3, 3, "/..") == 0);
    if (bOutside) {
        REPORT_ERROR("Horizon file [%s] lies outside the data folder !", szName);
        return {};
    }
    return std::string(szRoot) + "/" + strName;
}

unsigned HorizonAddObject(const char* szArguments)
{
    char szName[512] = {};
    c_VECTOR v{};
    if (!GetLevelManager())
        return 0;
    // The width 511 leaves one byte of the 512 for the terminator. %s stops at white space, so an
    // object name given here cannot contain blanks.
    if (!szArguments || std::sscanf(szArguments, "%511s %f %f %f", szName, &v.x, &v.y, &v.z) < 4) {
        REPORT_ERROR("Bad number of arguments for Horizon.AddObject !");
        return 0;
    }
    if (!Horizon())
        return 0;
    // The object gets a pure translation, with no turn or scale of its own.
    c_MATRIX m;
    MatrixTranslation(m, v.x, v.y, v.z);
    return Horizon()->AddObject(m, szName);
}

int HorizonAddPentagram(const char* szArguments)
{
    if (!GetLevelManager())
        return 0;
    c_VECTOR arrPoints[5] = {};
    // The numbers are written straight through the five vectors, which relies on c_VECTOR being
    // four adjacent floats. Value 17, counted from 0, lands in point 17 / 4 = 4 at component 1,
    // which is y.
    float* p = &arrPoints[0].x;
    int nRead = 0, nOffset = 0;
    const char* szText = szArguments ? szArguments : "";
    // %n stores how many characters were consumed and does not count towards the result, so a
    // successful read answers 1. The text pointer then moves on by that amount. Reading stops at
    // the twentieth number or the first text that is not one; extra numbers are ignored.
    while (nRead < 20 && std::sscanf(szText, "%f%n", &p[nRead], &nOffset) == 1) {
        szText += nOffset;
        ++nRead;
    }
    if (nRead < 20) {
        REPORT_ERROR("Bad number of arguments for Horizon.AddPentagram !");
        return 0;
    }
    if (!Horizon())
        return 0;
    Horizon()->SetPentagram(arrPoints);
    return 1;
}

bool RegisterLevelConsoleCommands()
{
    // Registration stops at the first name the console refuses: the block is all or nothing after it.
    return RegisterConsoleDecls(LEVEL_CONSOLE);
}

// ---- effects, shaders and overlay marks ----

namespace {

// "<column> <row> <marks>": the marks a 64-bit mask, bit row * 8 + column of the cell's squares.
void SetOverlayMarksCommand(const char* szArguments)
{
    if (!GetLevelManager())
        return;
    int nCol = 0, nRow = 0;
    long long nMarks = 0;
    if (!szArguments || std::sscanf(szArguments, "%i %i %lli", &nCol, &nRow, &nMarks) < 3) {
        REPORT_ERROR("Wrong params (expected 3 ints) !");
        return;
    }
    if (GetLevelTerrainList().empty())
        return;
    // The mask is cut into its low and high 32 bits for the terrain. Row 4, column 1 is bit 33, so
    // 0x200000000 is passed as low 0 and high 2. Typing -1 sets all 64 bits.
    const uint64_t nMask = uint64_t(nMarks);
    GetLevelTerrainList().front()->SetNodeOverlayMark(nCol, nRow, uint32_t(nMask), uint32_t(nMask >> 32));
}

void ReloadEffectsCommand()
{
    if (GetLevelManager())
        ReloadEffects();
}

// Effects go first, then textures, then object meshes. A missing device interface leaves out the
// textures only.
void ReloadEverythingCommand()
{
    if (!GetLevelManager())
        return;
    ReloadEffects();
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->ReloadTextures();
    c_MESH_MANAGER::ReloadObjects();
}

void WaitForShaderLockCommand()
{
    if (GetLevelManager())
        WaitForShaderLock();
}

void ResetShaderCountersCommand()
{
    if (GetLevelManager())
        ResetShaderCounters();
}

bool RegisterLevelReloadCommands()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Level.SetOverlayMarks", SetOverlayMarksCommand, "marks cells of the terrain overlay"),
        ConsoleCommand("Level.ReloadEffects", ReloadEffectsCommand, "reloads every module's effects"),
        ConsoleCommand("Level.ReloadEverything", ReloadEverythingCommand, "reloads effects, textures and objects"),
        ConsoleCommand("Level.WaitForShaderLock", WaitForShaderLockCommand, "waits until no shader is being built"),
        ConsoleCommand("Level.ResetShaderCounters", ResetShaderCountersCommand, "sets the shader counters to zero"),
    };
    return RegisterConsoleDecls(decls);
}

[[maybe_unused]] const bool s_bLevelReloadCommandsRegistered = RegisterLevelReloadCommands();

} // namespace
