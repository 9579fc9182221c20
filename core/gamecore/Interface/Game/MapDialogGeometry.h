#pragma once
// The round map's arithmetic: the mask geometry read from the interface's custom data, the five zoom
// steps, where a world position of a level in view lands on the map (signs beyond the sign ellipse are
// put on its edge in their direction, the nearest of each sign number only), and the one-shot signs the
// map has played. The map reads level data and never changes it: which one-shot signs it has shown is
// its own record, so every peer's levels stay alike. Main thread only.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// World units of a map cell.
constexpr int MAP_CELL_UNITS = 256;
// Map zoom: world cells across the mask radius, 8 to 40 in steps of 8.
constexpr int MAP_ZOOM_MIN = 8;
constexpr int MAP_ZOOM_MAX = 40;
constexpr int MAP_ZOOM_STEP = 8;

// The mask texture's geometry in its pixels: size, centre, radius and the radius of the sign ellipse.
struct SMapMaskGeometry {
    int nWidth = 0, nHeight = 0;
    int nCentreX = 0, nCentreY = 0;
    int nRadius = 0;
    int nSignRadius = 0;
};
// Reads "w,h,cx,cy,R,S"; with fewer than six numbers the mask is the texture's width both ways and its
// centre and radius half of it (the sign radius as read). False when fewer than six were read.
bool ParseMapMaskCoordinates(const char* szText, int nTextureWidth, SMapMaskGeometry& geometry);

// One step in (less of the world) or out; nothing at the limits.
int MapZoomIn(int nZoom);
int MapZoomOut(int nZoom);

// What places a position on the map: pixels per world cell, the player's map position in map pixels, the
// sign ellipse's radii and the screen point of the map centre.
struct SMapFrame {
    float fCellPixels = 1.0f;
    int nPlayerX = 0, nPlayerY = 0;
    int nSignRadiusX = 1, nSignRadiusY = 1;
    int nCentreX = 0, nCentreY = 0;
};
struct SMapPoint {
    int x = 0, y = 0;
    // 0 inside the sign ellipse; else the length of the offset moved onto it.
    int nDistance = 0;
};
// The map pixel of a position (world units) of a level whose origin in the current level's frame is in
// cells (a neighbour to the north has a negative y origin).
void MapPixelOf(const SMapFrame& frame, int nOriginX, int nOriginY, int x, int y, int& nMapX, int& nMapY);
// The screen point of a position of a level in view.
SMapPoint MapScreenPointOf(const SMapFrame& frame, int nOriginX, int nOriginY, int x, int y);

// Per sign number, the sign beyond the ellipse nearest to it: the smallest distance, the first of equals.
class CMapOutsideSigns {
public:
    struct SEntry {
        int x = 0, y = 0;
        int nCopy = 0;
        int nDistance = -1;  // -1: none held
    };
    void Reset() { m_arrEntries.clear(); }
    void Offer(int nSign, const SMapPoint& point, int nCopy);
    // The held signs, by sign number (entries with a distance of -1 hold none).
    const std::vector<SEntry>& GetEntries() const { return m_arrEntries; }

private:
    std::vector<SEntry> m_arrEntries;
};

// The one-shot signs the map has taken, by level and sign id.
class CMapOneShotSigns {
public:
    // True the first time the sign is offered.
    bool Take(int nLevel, int32_t nSignId) { return m_setTaken.insert({nLevel, nSignId}).second; }
    void Clear() { m_setTaken.clear(); }

private:
    std::set<std::pair<int, int32_t>> m_setTaken;
};
