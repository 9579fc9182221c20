/*
 * Keeps the process's one set of terrain tuning values and ties them to console variables. A
 * single table pairs each field with a name, a default and a help text, and it runs twice: in the
 * constructor, to fill the object being built with the defaults, and in a static initialiser, to
 * register the shared object's fields with the console. Readers and the console thus work on the
 * same object. The table's last entry is a command that loads the terrain textures again.
 */
#include "3dengineex/Level/TerrainSettings.h"

#include "3dengineex/Level/LevelTerrain.h"
#include "enginecore/Misc/ConsoleDecl.h"

#include <vector>

namespace {

// The terrains' textures loaded again from their names (terrain texture files changed on disk).
void RebuildTerrainTextures()
{
    // ReloadTextures keeps each terrain's name list and loads its ground textures again; the stamp
    // meshes named by the last 16 entries stay as they are.
    for (c_LEVEL_TERRAIN* pTerrain : GetLevelTerrainList())
        pTerrain->ReloadTextures();
}

// The entries refer to the fields of the object passed in, so it must outlive the use of the
// returned list. A new field needs an entry here, because the constructor has no other initialiser
// and the field would get no default.
std::vector<SConsoleDecl> DescribeTerrainSettings(STerrainSettings& s)
{
    return {
        ConsoleVar("Terrain.SimpleVertices", s.SimpleVertices, 0, "terrain vertices carry positions only"),
        ConsoleVar("Terrain.CheapNormals", s.CheapNormals, 0,
                   "terrain normals come from the four neighbouring samples, without tangents"),
        ConsoleVar("Terrain.TextureMapScale", s.TextureMapScale, 4.0f, "map scale of terrain texture layers 12 and up"),
        ConsoleVar("Terrain.GrassDensity", s.GrassDensity, 1.0f, "grass density factor (0 or less: no grass)"),
        ConsoleVar("Terrain.GrassNear", s.GrassNear, 50.0f, "distance where grass starts to thin out"),
        ConsoleVar("Terrain.GrassBrightnessVariation", s.GrassBrightnessVariation, 0.2f,
                   "how much the brightness of grass blades varies"),
        ConsoleVar("Terrain.GrassSlopeScale", s.GrassSlopeScale, 0.01f, "how much slopes lean the grass"),
        ConsoleVar("Terrain.GrassSpread", s.GrassSpread, 14.0f, "farthest a grass blade moves from its sample"),
        ConsoleVar("Terrain.GrassVariantThreshold", s.GrassVariantThreshold, 0,
                   "random value above which a grass blade takes its second variant"),
        ConsoleVar("Terrain.GrassTileU", s.GrassTileU, 4.0f, "horizontal tile scale of grass textures"),
        ConsoleVar("Terrain.GrassTileV", s.GrassTileV, 4.0f, "vertical tile scale of grass textures"),
        ConsoleVar("Terrain.StampNear", s.StampNear, 50.0f, "distance where stamp meshes start to fade"),
        ConsoleVar("Terrain.StampFar", s.StampFar, 500.0f, "distance beyond which terrain nodes draw no stamp meshes"),
        ConsoleVar("Terrain.StampSpread", s.StampSpread, 10.0f, "farthest a stamp mesh moves from its sample"),
        ConsoleVar("Terrain.StampsPerSample", s.StampsPerSample, 4, "stamp meshes tried per sample (read as 0-16)"),
        ConsoleVar("Terrain.DetailBandStart", s.DetailBandStart, 200.0f, "start of the terrain's detail band"),
        ConsoleVar("Terrain.DetailBandEnd", s.DetailBandEnd, 250.0f, "end of the terrain's detail band"),
        ConsoleVar("Terrain.DetailBandThird", s.DetailBandThird, 0.25f, "strength of the terrain's detail band"),
        ConsoleVar("Terrain.DistantFadeWidth", s.DistantFadeWidth, 500.0f,
                   "distance taken off the distant-land distances for its fade"),
        ConsoleVar("Terrain.DistantFadeMargin", s.DistantFadeMargin, 200.0f,
                   "distance before the view fade where distant land starts"),
        ConsoleVar("Terrain.DistantWaterRange", s.DistantWaterRange, 4500.0f, "how far distant water is drawn"),
        ConsoleVar("Terrain.ReflectionDistance", s.ReflectionDistance, 5120.0f,
                   "how far distant land is drawn into reflections"),
        ConsoleVar("Terrain.DistantNormalScale", s.DistantNormalScale, 0.0075f,
                   "scale of the height differences distant land's normals are built from"),
        ConsoleVar("Terrain.FogDistanceLimit", s.FogDistanceLimit, 100000.0f,
                   "distance over which distant land is fully fogged, with the level's fog factor"),
        ConsoleVar("Terrain.ShadowMargin", s.ShadowMargin, 50.0f,
                   "how far outside the view terrain still casts shadows into it"),
        ConsoleVar("Terrain.TexTileX", s.TexTileX, 1.0f, "horizontal tile scale of terrain textures"),
        ConsoleVar("Terrain.TexTileY", s.TexTileY, 1.0f, "vertical tile scale of terrain textures"),
        ConsoleVar("Terrain.SceneryMoveOnly", s.SceneryMoveOnly, 0,
                   "scenery items only move with their objects, keeping orientation and scale"),
        ConsoleCommand("Terrain.RebuildTextures", RebuildTerrainTextures,
                       "loads every terrain's textures again from their files"),
    };
}

// The flag exists for its initialiser, which registers the entries during static initialisation.
// TerrainSettings() builds the shared object first, so the defaults are in place before the
// console gets the fields.
[[maybe_unused]] const bool s_bTerrainSettingsRegistered = RegisterConsoleDecls(DescribeTerrainSettings(TerrainSettings()));

} // namespace

STerrainSettings::STerrainSettings()
{
    // Works on *this and not on TerrainSettings(): the shared object is still under construction
    // here, and asking for it would re-enter the initialisation of its own static.
    ApplyConsoleDefaults(DescribeTerrainSettings(*this));
}

STerrainSettings& TerrainSettings()
{
    // Built at the first call, so static initialisers in other source files may use it whatever
    // their order; since C++11 one thread builds it while others wait.
    static STerrainSettings s_settings;
    return s_settings;
}
