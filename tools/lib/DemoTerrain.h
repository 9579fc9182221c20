#pragma once
// The demo levels' ground: rolling heights that run on across level borders, a blend of four ground
// textures by height and noise, grass on most cells and, where asked, a lava pool; and the generated
// textures they name ("textures/Terrain/*.dds" of the data folder), with the sky's ("textures/Sky/*.dds",
// "textures/stars/*.dds").
#include <string>

class CLevelFileBuilder;

// The level's samples are placed at global sample (nOriginX, nOriginY) of one shared height field.
// bLava adds a pool of lava cells in the level's middle.
void SculptDemoTerrain(CLevelFileBuilder& builder, int nWidth, int nHeight, int nOriginX, int nOriginY, bool bLava);
// The distant land around the demo levels: 16 x 16-cell levels of the same height field, each with a
// texture seen from afar ("textures/DLandTextures/<title>.dds"), and the distant-land detail texture; the
// two demo levels' far textures.
constexpr int DEMO_DISTANT_CELLS = 16;
struct SDemoDistantPiece {
    const char* szName;     // the level file
    int nSampleX, nSampleY;  // its first sample in the shared height field
};
const SDemoDistantPiece* GetDemoDistantPieces(int& nCount);
bool WriteDemoDistantLand(const std::string& strDataFolder, std::string& strError);
// Writes the ground, grass-blade and lava textures; false with the failing path in strError.
bool WriteDemoTerrainTextures(const std::string& strDataFolder, std::string& strError);
// Writes the sun, moon, two cloud layers, stars and stars map; false with the failing path in strError.
bool WriteDemoSkyTextures(const std::string& strDataFolder, std::string& strError);
// Writes the sprite textures (a fir "Trees/Fir.dds", a light shaft "Lights/Shaft.dds"), the grey noise of
// the post-processing ("System/pencil.dds") and of the trees ("system/noise.dds"), and the force fields'
// textures and cube map ("ForceFields/*.dds").
bool WriteDemoSpriteTextures(const std::string& strDataFolder, std::string& strError);
// Writes the grey source of the renderer's edge masks ("Liquids/LavaMaskSource.bmp", 128 x 64, 8 bits).
bool WriteDemoEdgeMaskSource(const std::string& strDataFolder, std::string& strError);
