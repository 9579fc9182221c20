#pragma once
// Rain and snow around the camera, drawn by the sky effect's RenderRain and RenderSnow techniques. Three
// static buffers hold random per-drop and per-flake values, filled once when the sky's shared resources
// are made; every frame only the effect parameters (camera, light, wind, time, weather texture) are set
// and the draws issued, and the effect moves the drops and flakes. How much falls follows the level sky
// box's two intensities (0..1): rain draws min(9000, 9000 x intensity) drops in each of five cells around
// the camera, snow 65535 x intensity points.
//
// Main thread only (sky resources, frame commit).
#include <cstdint>
#include <vector>

struct SConsoleDecl;

class c_SKYBOX;
class CGfxBuffer;

constexpr int RAIN_DROPS = 9000;
constexpr int SNOW_FLAKES = 65535;

// The rain settings ("Rain.*" console values): the offset of the four outer cells and the three shape
// values of the rain effect.
struct SRainVariables {
    // Every field is a console variable and takes its default from the rain's console description.
    SRainVariables();

    float fCellOffset;
    float fShape1;
    float fShape2;
    float fShape3;
};
SRainVariables& RainVars();
// The rain's console entries, bound to a record.
std::vector<SConsoleDecl> DescribeRainVariables(SRainVariables& v);

// The three buffers (null where one could not be made, which turns that weather off).
struct SRainSnowBuffers {
    CGfxBuffer* pRainVertices = nullptr;
    CGfxBuffer* pRainIndices = nullptr;
    CGfxBuffer* pSnowVertices = nullptr;
    int nDropCount = 0;
};
SRainSnowBuffers& GetRainSnowBuffers();

// Makes and fills the three buffers (replacing any old ones).
void CreateRainSnowBuffers();
void ReleaseRainSnowBuffers();
void RenderRain(c_SKYBOX* pSky);
void RenderSnow(c_SKYBOX* pSky);
// Once a frame while it snows: how far the camera moved since the last frame.
void TrackSnowCamera(c_SKYBOX* pSky);
// Drops drawn per cell and flakes drawn for an intensity.
int RainDropsFor(float fIntensity);
int SnowFlakesFor(float fIntensity);
// Rain and snow draws made since start.
int GetWeatherDrawCount();
