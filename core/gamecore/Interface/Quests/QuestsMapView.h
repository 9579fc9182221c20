#pragma once
// The arithmetic of the world map page: where a map position lies on the screen at a zoom, how far the
// view may scroll, the zoom limits of a map area and the zoom steps of the wheel, the keys and the pad,
// and the reduced picture step a zoom asks for. Map positions are world units over the whole grid of
// levels of one layer, x eastwards and y southwards. Pure functions; any thread.
#include "gamecore/Interface/Items/InterfaceRect.h"

// Tile size of a layer without levels.
constexpr int QUESTS_MAP_DEFAULT_TILE = 0x8000;

// What a conversion needs of the view.
struct SQuestsMapView {
    SInterfaceRect rcMap;           // the map area on the screen
    int nTileWidth = QUESTS_MAP_DEFAULT_TILE;
    int nTileHeight = QUESTS_MAP_DEFAULT_TILE;
    int nColumns = 1, nRows = 1;
    int nCentreX = 0, nCentreY = 0;  // map position at the area's centre
    float fZoom = 1.0f;             // the area's shorter side spans zoom x tile size
    float fAspect = 1.0f;           // vertical-to-horizontal pixel ratio
};

struct SQuestsMapZoomLimits {
    float fMin = 1.0f;
    float fMax = 1.0f;
};

// The screen point of a map position (rounded half away from zero).
void QuestsMapWorldToScreen(const SQuestsMapView& view, int nMapX, int nMapY, int& nScreenX, int& nScreenY);
// The map distance of a pixel offset.
void QuestsMapScreenToWorldDelta(const SQuestsMapView& view, int dx, int dy, int& nWorldX, int& nWorldY);
// Keeps the area inside the grid; an axis on which the grid is smaller than the area is centred.
void QuestsMapClampCentre(SQuestsMapView& view);
// The zoom range of an area of nWidth x nHeight pixels over a grid; fSmallest is the smallest zoom
// of a grid of two or more tiles (a one-tile grid has a single zoom).
SQuestsMapZoomLimits QuestsMapZoomLimits(int nWidth, int nHeight, int nColumns, int nRows, float fAspect,
                                         float fSmallest);
// Zoom in percent, rounded.
int QuestsMapZoomPercent(float fZoom);
// One step of the wheel or the key: in shows less of the world, out more.
float QuestsMapZoomIn(float fZoom, const SQuestsMapZoomLimits& limits);
float QuestsMapZoomOut(float fZoom, const SQuestsMapZoomLimits& limits);
// The pad's three steps: the smallest, the middle (by the step fraction) and the largest zoom; the middle
// step exists only on a grid of at least two columns and two rows.
float QuestsMapPadZoomIn(float fZoom, const SQuestsMapZoomLimits& limits, float fFraction, bool bWideGrid);
float QuestsMapPadZoomOut(float fZoom, const SQuestsMapZoomLimits& limits, float fFraction, bool bWideGrid);
// The reduced picture step for the zoom (each step halves the picture), at most nMaxStep.
int QuestsMapPictureStep(float fZoom, int nMaxStep);
// The animation phase (0..3) of a mark: its id modulo 4 for quests (1), locations (3) and teleports (4).
int QuestsMapMarkPhase(int nKind, int nId);
