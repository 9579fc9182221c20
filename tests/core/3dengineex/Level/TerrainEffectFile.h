/*
 * Builds the text of an effect file in memory and writes it where the engine looks for the terrain
 * effect. The text lists the parameters first and then the techniques, each filled with copies of
 * the same pass, so tests can run the terrain's render paths without the real shaders. A test
 * writes the file before it points the engine's data path at the folder.
 */
#pragma once
// A terrain effect for tests: every parameter and technique the terrain passes fetch, each pass a flat
// colour; the main technique has nMainPasses passes.
#include <fstream>
#include <string>

// One flat pass of the terrain effect.
inline std::string TerrainEffectPass()
{
    // The vertex shader reads IN_WorldViewProj, so that name must stay in the parameter list
    // below.
    return "pass\nvertex\nvoid main() { gl_Position = QmDeviceClip(IN_WorldViewProj * vec4(aPosition.xyz, 1.0)); }\n"
           "end\nfragment\nvoid main() { oColor = vec4(1.0); }\nend\nendpass\n";
}

inline std::string TerrainEffectText(int nMainPasses)
{
    // Each entry holds type and name together, because the loop below only puts "param " in front
    // of it.
    static const char* const s_arrParameters[] = {
        "matrix IN_WorldViewProj", "matrix IN_TerrainOffset", "texture IN_TerrainTex0", "texture IN_TerrainTex1",
        "texture IN_TerrainTex2", "texture IN_TerrainTex3", "vec4 IN_GlobalFogParams", "vec4 IN_GlobalFogColor",
        "vec4 IN_SunDirection", "vec4 IN_SunAmbient", "vec4 IN_SunDiffuse", "vec4 IN_TextureSelectionMask",
        "vec4 IN_ObserverPosition", "vec4 IN_GrassFumeColor", "vec4 IN_GrassFumeFactors", "float IN_TerraOffset",
        "vec4 IN_LavaColorA", "vec4 IN_LavaColorB", "float IN_Time", "float IN_TimeNM", "vec4 IN_LavaFlow",
        "vec4 IN_BoxBegin", "vec4 IN_AlphaFadeFactors", "vec4 IN_ViewportSize", "matrix IN_InversedCameraMatrix",
        "matrix IN_CameraMatrix", "vec4 IN_Wind", "vec4 IN_GrassSizeAndTiles", "float IN_AlphaTestVal",
        "vec4 IN_TStretch", "vec4 IN_TreeLighVector", "vec4 IN_TerrainTexMapScale", "vec4 gTexTilesBIG",
        "vec4 IN_DistantShadersFader", "vec4x16 IN_WaterFumeColor", "vec4x16 IN_WaterFumeFactors",
        "vec4 IN_ConstLVector", "texture IN_LightmapTexture", "vec4 IN_LightMapScallers", "vec4 IN_ShadowVector",
        "texture IN_FogmapTexture", "texture IN_3DNoise", "texture IN_LavaMask",
    };
    static const char* const s_arrTechniques[] = {"RenderMain", "RenderMainRestore", "RenderEarlyZ",
                                                  "RenderEarlyZRestore", "RenderGrass", "RenderGrassRestore",
                                                  "RenderLava", "RenderLavaRestore", "RenderSBase",
                                                  "RenderSShadow", "DepthTechniqueSHD", "RenderShadows"};
    const std::string strPass = TerrainEffectPass();
    std::string strText;
    for (const char* szParameter : s_arrParameters)
        strText += std::string("param ") + szParameter + "\n";
    for (const char* szTechnique : s_arrTechniques) {
        strText += std::string("technique ") + szTechnique + "\n";
        // The whole name is compared, so RenderMainRestore keeps its single pass. With nMainPasses
        // = 3 the file holds 3 + 11 = 14 passes.
        const int nPasses = std::string(szTechnique) == "RenderMain" ? nMainPasses : 1;
        for (int i = 0; i < nPasses; ++i)
            strText += strPass;
        strText += "endtechnique\n";
    }
    return strText;
}

// Writes "efx/terrainrender.efx" under the folder.
inline void WriteTerrainEffect(const std::string& strFolder, int nMainPasses)
{
    // The folder's efx subfolder must already exist, since a stream that fails to open writes
    // nothing and reports nothing here. The temporary stream closes at the end of the statement,
    // so the file is complete when the function returns.
    std::ofstream(strFolder + "/efx/terrainrender.efx", std::ios::binary) << TerrainEffectText(nMainPasses);
}
