#pragma once
// The terrain's tunable values (engine settings read at the point of use, any thread, no lock).
struct STerrainSettings {
    // Vertex modes: positions only, or normals from the four neighbouring samples; 0, 0: full normals
    // and tangents from the triangles.
    int SimpleVertices = 0;
    int CheapNormals = 0;
    // Map scale of texture layers 12 and above.
    float TextureMapScale = 4.0f;
    // Grass: global density, near and far fade distances, brightness variation, slope scale, spread, the
    // variant threshold and the tile scales of the grass textures.
    float GrassDensity = 1.0f;
    float GrassNear = 50.0f;
    float GrassFar = 700.0f;
    float GrassBrightnessVariation = 0.2f;
    float GrassSlopeScale = 0.01f;
    float GrassSpread = 14.0f;
    int GrassVariantThreshold = 0;
    float GrassTileU = 4.0f;
    float GrassTileV = 4.0f;
    // Stamp instances: near and far fade distances, spread, and instances tried per sample and stamp
    // (at most 16, the length of the stamp offset tables).
    float StampNear = 50.0f;
    float StampFar = 500.0f;
    float StampSpread = 10.0f;
    int StampsPerSample = 4;
    int TerrainQuality = 0;
    // Main-pass detail band: start, end, third value.
    float DetailBandStart = 200.0f;
    float DetailBandEnd = 250.0f;
    float DetailBandThird = 0.25f;
    // Distant land: fade width and margin, the reach of distant water, the reflection distance.
    float DistantFadeWidth = 500.0f;
    float DistantFadeMargin = 200.0f;
    float DistantWaterRange = 4500.0f;
    float ReflectionDistance = 5120.0f;
    // How far outside the view a terrain node or caster may lie and still throw its shadow into it.
    float ShadowMargin = 50.0f;
    float TexTileX = 1.0f;
    float TexTileY = 1.0f;
};

STerrainSettings& TerrainSettings();
