#pragma once
// The round map in the top-right corner during play: the map pictures of the current level and its
// eight neighbours around the local view, through a circular mask, at one of five zoom steps. Its
// buttons close it (sliding out) and zoom; the wheel zooms inside the circle, and the rest of its
// rectangle lets the pointer through to the game. It reads the levels and changes none of them; the
// world map data of the levels it draws it keeps loaded, that of levels well off the circle it gives
// back, and its timer runs their housekeeping, which sends newly explored squares to the masks.
// The interface keeps it in a global reference; main thread only.
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Game/MapDialogGeometry.h"

class c_D3DTEXTURE;
class CWorld;

constexpr int MAP_DIALOG_TEMPLATE = 15593;
constexpr int MAP_DIALOG_TYPE = 102;
constexpr int MAP_CLOSE_ID = 1417;
constexpr int MAP_ZOOM_IN_ID = 1419;
constexpr int MAP_ZOOM_OUT_ID = 1420;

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

private:
    void OnCreate();
    // Runs the world map data's housekeeping once in every period of real-time ticks.
    void OnTimerTick(uint32_t nTick);
    void DrawLevels();
    // The frame of the current level for the zoom; false without a current level.
    bool BuildFrame(SMapFrame& frame, CWorld*& pCurrent) const;

    c_D3DTEXTURE* m_pMaskTexture = nullptr;
    SMapMaskGeometry m_mask;
    int m_nRadiusX = 0, m_nRadiusY = 0;
    int m_nSignRadiusX = 0, m_nSignRadiusY = 0;
    bool m_bHousekeepingRun = false;
    uint32_t m_nHousekeepingPeriod = 0;
};

// Builds and opens the map without activating it, its right edge on the safe area's right and its top
// on the safe top, sliding in when asked; null when its template cannot be built.
CMapDialog* OpenMapDialog(int bSlide);
