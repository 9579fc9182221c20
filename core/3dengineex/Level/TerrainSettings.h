#pragma once
// The terrain's tunable values, console variables read at the point of use (any thread, no lock); a
// change takes effect at the next read. Every field starts at the default its console entry declares.
struct STerrainSettings {
    STerrainSettings();

    // Vertex modes: positions only, or normals from the four neighbouring samples; 0, 0: full normals
    // and tangents from the triangles.
    int SimpleVertices;
    int CheapNormals;
    // Map scale of texture layers 12 and above.
    float TextureMapScale;
    // Grass: global density (the quality presets' terrain factor), near and far fade distances,
    // brightness variation, slope scale, spread, the variant threshold and the tile scales of the grass
    // textures.
    float GrassDensity;
    float GrassNear;
    float GrassBrightnessVariation;
    float GrassSlopeScale;
    float GrassSpread;
    int GrassVariantThreshold;
    float GrassTileU;
    float GrassTileV;
    // Stamp instances: near and far fade distances, spread, and instances tried per sample and stamp
    // (at most 16, the length of the stamp offset tables).
    float StampNear;
    float StampFar;
    float StampSpread;
    int StampsPerSample;
    // Main-pass detail band: start, end, third value.
    float DetailBandStart;
    float DetailBandEnd;
    float DetailBandThird;
    // Distant land: fade width and margin, the reach of distant water, the reflection distance, and the
    // scale of the height differences its vertex normals are built from.
    float DistantFadeWidth;
    float DistantFadeMargin;
    float DistantWaterRange;
    float ReflectionDistance;
    float DistantNormalScale;
    // Distance (with the level's fog factor) over which distant land is fully fogged.
    float FogDistanceLimit;
    // How far outside the view a terrain node or caster may lie and still throw its shadow into it.
    float ShadowMargin;
    float TexTileX;
    float TexTileY;
    // Non-zero: a scenery item follows its object's moves only, keeping its orientation and scale.
    int SceneryMoveOnly;
};

STerrainSettings& TerrainSettings();
