#pragma once
// The round map in the top-right corner during play: the map pictures of the current level and its
// eight neighbours around the local view, through a circular mask, at one of five zoom steps, with the
// animated signs of the levels' places and objects and of the local player's locations and quests, and
// the hero's mark; a sign beyond the circle is drawn on its edge in its direction. Its
// buttons close it (sliding out) and zoom; the wheel zooms inside the circle, and the rest of its
// rectangle lets the pointer through to the game. It reads the levels and changes none of them; the
// world map data of the levels it draws it keeps loaded, that of levels well off the circle it gives
// back, and its timer runs their housekeeping, which sends newly explored squares to the masks.
// The interface keeps it in a global reference; main thread only.
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Game/MapDialogGeometry.h"
#include "gamecore/Interface/Game/MapSigns.h"
#include "gamecore/Interface/Widgets/GameScreenIds.h"

class c_D3DTEXTURE;
class CWorld;

constexpr int MAP_DIALOG_TEMPLATE = 15593;
constexpr int MAP_CLOSE_ID = 1417;
constexpr int MAP_ZOOM_IN_ID = 1419;
constexpr int MAP_ZOOM_OUT_ID = 1420;

// The origin of a level in the frame of the current one, in terrain squares; false when the level is
// neither the current level nor one of its neighbours.
bool MapLevelOrigin(const CWorld& current, const CWorld& level, int& nOriginX, int& nOriginY);
// The screen point of a position (world units) of a level; false when the level is not in view.
bool WorldToMapPoint(const SMapFrame& frame, const CWorld& current, const CWorld& level, int x, int y,
                     SMapPoint& point);

// The map zoom shared by every opening (saved with the interface's state), MAP_ZOOM_MAX - 8 at start.
int& MapDialogZoom();

class CMapDialog : public CSDialog {
public:
    ~CMapDialog() override;

    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return MAP_DIALOG_TYPE; }
    // Inside the circle and over the visible buttons.
    int HitTest(int x, int y, int nFlag) override;
    int OnMouseWheel(int x, int y, int nDelta, uint32_t nKeys) override;
    void Draw() override;

    bool IsInsideCircle(int x, int y) const;
    const SMapMaskGeometry& GetMask() const { return m_mask; }
    // The mask's radii and centre in item pixels.
    int GetRadiusX() const { return m_nRadiusX; }
    int GetRadiusY() const { return m_nRadiusY; }
    const CMapSigns& GetSigns() const { return m_signs; }

private:
    void OnCreate();
    // Runs the world map data's housekeeping once in every period of real-time ticks.
    void OnTimerTick(uint32_t nTick);
    void DrawLevels(const SMapFrame& frame, CWorld& current);
    // The frame of the current level for the zoom; false without a current level.
    bool BuildFrame(SMapFrame& frame, CWorld*& pCurrent) const;

    // The timer's pass over the signs: the one-shot signs of the levels in view start, the effects advance.
    void UpdateSigns(uint32_t nTick);
    // The signs of the levels in view, of the local player's locations and quests, and the hero's mark.
    void DrawSigns(const SMapFrame& frame, const CWorld& current);
    // Draws a looping sign inside the sign ellipse, or offers it to the outside signs of its number.
    void PlaceSign(int nSign, int nCopy, const SMapPoint& point, CMapOutsideSigns& outside);
    // Draws the nearest outside sign of each number on the ellipse's edge, and forgets them.
    void DrawOutsideSigns(CMapOutsideSigns& outside);
    void DrawPlayerSigns(const SMapFrame& frame, const CWorld& current, int nScale);
    void DrawHeroSign(const SMapFrame& frame, const CWorld& current);

    c_D3DTEXTURE* m_pMaskTexture = nullptr;
    SMapMaskGeometry m_mask;
    int m_nRadiusX = 0, m_nRadiusY = 0;
    int m_nSignRadiusX = 0, m_nSignRadiusY = 0;
    bool m_bHousekeepingRun = false;
    uint32_t m_nHousekeepingPeriod = 0;
    CMapSigns m_signs;
    // The one-shot signs of the levels' lists already played while this map is open.
    CMapOneShotSigns m_oneShots;
};

// Builds and opens the map without activating it, its right edge on the safe area's right and its top
// on the safe top, sliding in when asked; null when its template cannot be built.
CMapDialog* OpenMapDialog(int bSlide);
