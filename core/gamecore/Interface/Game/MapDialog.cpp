/*
 * Runs the round map's window: buttons and wheel change a zoom shared by all openings, and a draw
 * turns that zoom and the local view's position into one SMapFrame that places both the level
 * pictures and the signs. The mask texture and its geometry are read once on creation, and the
 * later sizes and hit tests derive from them. Loading follows drawing: a level that reaches the
 * circle is prepared and one beyond a margin is released, while the timer runs the housekeeping
 * and steps the sign effects.
 */
#include "gamecore/Interface/Game/MapDialog.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldMapData.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/InterfaceTextures.h"
#include "gamecore/Interface/Quests/QuestsGame.h"
#include "gamecore/Session/InterfaceScale.h"

#include <algorithm>
#include <cmath>

namespace {

// A multiple of the zoom step, so stepping lands exactly on both limits: one step out gives 40,
// three steps in give 24, 16 and 8.
constexpr int MAP_ZOOM_START = 32;
constexpr int MAP_BUTTON_IDS[] = {MAP_CLOSE_ID, MAP_ZOOM_IN_ID, MAP_ZOOM_OUT_ID};
// Real-time ticks between two passes of the world map data's housekeeping (uploads of changed masks).
constexpr uint32_t MAP_HOUSEKEEPING_TICKS = 30;
// World cells beyond the circle within which a level that left it keeps its map textures.
constexpr int MAP_KEEP_CELLS = 5;

// Rectangles that only touch count as apart: spans 0..10 and 10..20 give left 10 and right 10,
// hence false. The result is written even then, so it is meaningful only after true.
bool IntersectMapRects(const SInterfaceRect& a, const SInterfaceRect& b, SInterfaceRect& out)
{
    out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return out.left < out.right && out.top < out.bottom;
}

// A level the map does not draw gives its textures back until the map shows it again.
void ReleaseUndrawnMapData(CWorldMapData* pData)
{
    // DrawLevels passes on what its lookup found without testing it, so a level without a record
    // arrives here as null.
    if (!pData)
        return;
    pData->SetEnabled(false);
    pData->Release();
}

// The part of a rectangle as texture coordinates inside a reference rectangle that spans u0..u1, v0..v1.
void MapPartCoordinates(const SInterfaceRect& rcPart, const SInterfaceRect& rcWhole, float u0, float v0, float u1,
                     float v1, float arrUv[4])
{
    // A linear mapping: a part 25..75 of a whole 0..100 with u from 0 to 1 gets 0.25 and 0.75. The
    // floor of 1 keeps an empty whole from dividing by zero.
    const float w = float(std::max(1, rcWhole.Width())), h = float(std::max(1, rcWhole.Height()));
    arrUv[0] = u0 + (u1 - u0) * float(rcPart.left - rcWhole.left) / w;
    arrUv[1] = v0 + (v1 - v0) * float(rcPart.top - rcWhole.top) / h;
    arrUv[2] = u0 + (u1 - u0) * float(rcPart.right - rcWhole.left) / w;
    arrUv[3] = v0 + (v1 - v0) * float(rcPart.bottom - rcWhole.top) / h;
}

} // namespace

int& MapDialogZoom()
{
    // The static outlives the dialog, so a map closed and opened again shows the last zoom;
    // callers write it through the reference.
    static int s_nZoom = MAP_ZOOM_START;
    return s_nZoom;
}

CMapDialog::~CMapDialog()
{
    ReleaseInterfaceTexture(m_pMaskTexture);
}

// The texture has to come before the coordinates, because its width is the fallback when their
// text is missing or too short, and the radii can be scaled only after the parse.
void CMapDialog::OnCreate()
{
    CSStringA strName, strCoordinates;
    if (GetCustomDataString("MapMaskTexture", strName))
        m_pMaskTexture = LoadInterfaceTexture(strName.GetText());
    GetCustomDataString("MapMaskCoordinates", strCoordinates);
    // Without a texture the dialog's own width stands in: a width of 200 and no text give a centre
    // of 100, 100 and a radius of 100.
    const int nTextureWidth = m_pMaskTexture ? m_pMaskTexture->m_nWidth : GetRect().Width();
    ParseMapMaskCoordinates(strCoordinates.IsEmpty() ? nullptr : strCoordinates.GetText(), nTextureWidth, m_mask);
    // Each axis has its own scale, so the circle may become an ellipse on the screen; code that
    // tests or draws it needs both radii.
    m_nRadiusX = ScaleToScreenX(m_mask.nRadius);
    m_nRadiusY = ScaleToScreenY(m_mask.nRadius);
    m_nSignRadiusX = ScaleToScreenX(m_mask.nSignRadius);
    m_nSignRadiusY = ScaleToScreenY(m_mask.nSignRadius);
    m_signs.Load();
}

int CMapDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // Keeps the dialog alive for the whole call, since destroying the window below may drop
    // another reference while this method still runs.
    const DialogRef pHeld = HoldDialog(this);
    switch (nMessage) {
    case DMSG_CREATE:
        OnCreate();
        break;
    case DMSG_COMMAND:
        if (nWParam == MAP_CLOSE_ID) {
            // A close during a slide, in or out, is swallowed so that the running slide is not
            // restarted. The window itself is destroyed later, when the end of the slide out is
            // reported.
            if (IsCreated() && !(GetStateWord() & DLG_SLIDING)) {
                const SInterfaceRect& rc = GetRect();
                StartSlide(0, rc.left, rc.top, InterfaceRoot().nScreenWidth, rc.top);
            }
            return 1;
        }
        if (nWParam == MAP_ZOOM_IN_ID) {
            MapDialogZoom() = MapZoomIn(MapDialogZoom());
            return 1;
        }
        if (nWParam == MAP_ZOOM_OUT_ID) {
            MapDialogZoom() = MapZoomOut(MapDialogZoom());
            return 1;
        }
        break;
    case DMSG_TIMER:
        // Both calls take the tick from the second value, and the message still goes on to the
        // base class.
        OnTimerTick(uint32_t(nLParam));
        UpdateSigns(uint32_t(nLParam));
        break;
    case DMSG_SLIDE_ENDED:
        // The direction comes in the second value: 0 for a slide out.
        if (nLParam == 0) {
            // The return skips the base handler, which would otherwise run on a destroyed window.
            DestroyWindow();
            return 1;
        }
        break;
    default:
        break;
    }
    return CSDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CMapDialog::OnTimerTick(uint32_t nTick)
{
    // Frames may come slower than the ticks, so a pass is due whenever the tick has entered a new
    // period rather than only on its multiples, which such a frame rate can step over.
    const uint32_t nPeriod = nTick / MAP_HOUSEKEEPING_TICKS;
    // The flag lets the first tick through even in period 0, which the field already holds at
    // start. Ticks 29 and 61 fall into periods 0 and 2, so the second runs one pass and the
    // skipped period is not made up.
    if (m_bHousekeepingRun && nPeriod == m_nHousekeepingPeriod)
        return;
    m_bHousekeepingRun = true;
    m_nHousekeepingPeriod = nPeriod;
    TickAllWorldMapData();
}

bool MapLevelOrigin(const CWorld& current, const CWorld& level, int& nOriginX, int& nOriginY)
{
    int dx = 0, dy = 0;
    // The current level skips the neighbour search and keeps 0, 0. On false the outputs are left
    // untouched.
    if (!level.IsSelfOrNeighbourOf(&current) || (&level != &current && !current.FindNeighbourOffset(&level, dx, dy, 1)))
        return false;
    // The search gives the offset with the opposite sign to an origin: a dy of 128 becomes an
    // origin y of -128, a level to the north.
    nOriginX = -dx;
    nOriginY = -dy;
    return true;
}

bool CMapDialog::IsInsideCircle(int x, int y) const
{
    const SInterfaceRect& rc = GetRect();
    const double cx = rc.left + ScaleToScreenX(m_mask.nCentreX), cy = rc.top + ScaleToScreenY(m_mask.nCentreY);
    const double rx = std::max(1, m_nRadiusX), ry = std::max(1, m_nRadiusY);
    // Dividing each axis by its own radius turns the ellipse into a unit circle. With radii 100
    // and 80, a point 50 right and 40 down gives 0.25 + 0.25, inside; one 100 right gives exactly
    // 1, and the rim counts as inside.
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

int CMapDialog::HitTest(int x, int y, int nFlag)
{
    // The circle answers before the buttons are looked at, so a button lying within it also yields
    // 1 rather than the base class's answer.
    if (IsInsideCircle(x, y))
        return 1;
    for (int nId : MAP_BUTTON_IDS) {
        CInterfaceItem* pButton = GetDlgItem(nId);
        if (pButton && pButton->IsVisible() && pButton->GetRect().Contains(x, y))
            return CSDialog::HitTest(x, y, nFlag);
    }
    return 0;
}

int CMapDialog::OnMouseWheel(int x, int y, int nDelta, uint32_t)
{
    // Outside the circle the zoom stays as it is, but the call still returns 1.
    if (IsInsideCircle(x, y)) {
        // Forward zooms in (from 9 up), backward out.
        MapDialogZoom() = nDelta > 0 ? MapZoomIn(MapDialogZoom()) : MapZoomOut(MapDialogZoom());
    }
    return 1;
}

bool CMapDialog::BuildFrame(SMapFrame& frame, CWorld*& pCurrent) const
{
    pCurrent = GetCurrentLevel();
    if (!pCurrent)
        return false;
    const SInterfaceRect& rc = GetRect();
    // The zoom counts the cells across the radius: 160 pixels at zoom 32 give 5 pixels a cell, at
    // zoom 8 they give 20.
    frame.fCellPixels = float(m_nRadiusX) / float(std::max(1, MapDialogZoom()));
    frame.nSignRadiusX = std::max(1, m_nSignRadiusX);
    frame.nSignRadiusY = std::max(1, m_nSignRadiusY);
    frame.nCentreX = rc.left + ScaleToScreenX(m_mask.nCentreX);
    frame.nCentreY = rc.top + ScaleToScreenY(m_mask.nCentreY);
    int nSlot = -1, x = 0, y = 0;
    IQuestsGame* pGame = GetQuestsGame();
    // The frame is measured from the current level's corner, so a view on another level cannot be
    // used and the map centres on 0, 0 instead.
    if (!pGame || !pGame->GetLocalViewPosition(nSlot, x, y) || nSlot != pCurrent->GetLevelNumber())
        x = y = 0;
    // Reads fCellPixels, so it has to follow the scale set above.
    MapPixelOf(frame, 0, 0, x, y, frame.nPlayerX, frame.nPlayerY);
    return true;
}

// Walks the whole level table rather than the neighbours alone, because levels that went out of
// view must give their textures back here. A drawn level takes one quad, clipped to the circle's
// bounding box, with a set of coordinates for each of three textures.
void CMapDialog::DrawLevels(const SMapFrame& frame, CWorld& current)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface || !m_pMaskTexture)
        return;
    CWorld* pCurrent = &current;
    const SInterfaceRect rcCircle{frame.nCentreX - m_nRadiusX, frame.nCentreY - m_nRadiusY,
                                  frame.nCentreX + m_nRadiusX, frame.nCentreY + m_nRadiusY};
    const float fMaskW = float(std::max(1, m_pMaskTexture->m_nWidth)), fMaskH = float(std::max(1, m_pMaskTexture->m_nHeight));
    // The square around the mask's circle as texture coordinates: centre 128 and radius 120 in a
    // texture 256 wide span 8/256 to 248/256.
    const float arrMaskBox[4] = {float(m_mask.nCentreX - m_mask.nRadius) / fMaskW,
                                 float(m_mask.nCentreY - m_mask.nRadius) / fMaskH,
                                 float(m_mask.nCentreX + m_mask.nRadius) / fMaskW,
                                 float(m_mask.nCentreY + m_mask.nRadius) / fMaskH};
    // The margin follows the zoom: at 5 pixels a cell it is 25 pixels on each side. A level
    // between the two rectangles is not drawn but keeps its textures, so moving to and fro at the
    // rim does not release and prepare them again and again.
    const int nKeep = int(std::lround(MAP_KEEP_CELLS * frame.fCellPixels));
    const SInterfaceRect rcKeep{rcCircle.left - nKeep, rcCircle.top - nKeep, rcCircle.right + nKeep,
                                rcCircle.bottom + nKeep};
    CArray<CWorld*>& arrLevels = GetGameLevels();
    for (int i = 0; i < arrLevels.GetSize(); ++i) {
        CWorld* pLevel = arrLevels[i];
        if (!pLevel)
            continue;
        CWorldMapData* pData = FindWorldMapData(pLevel);
        int nOriginX = 0, nOriginY = 0;
        if (!pLevel->IsSelfOrNeighbourOf(pCurrent)) {
            ReleaseUndrawnMapData(pData);
            continue;
        }
        if (!pData || !MapLevelOrigin(current, *pLevel, nOriginX, nOriginY))
            continue;
        // The level's rectangle in map pixels.
        int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
        // Both corners are rounded from the same origin, so adjoining levels share the pixel of
        // their common edge; rounding the sizes instead could leave gaps or overlaps.
        MapPixelOf(frame, nOriginX, nOriginY, 0, 0, nLeft, nTop);
        MapPixelOf(frame, nOriginX, nOriginY, pLevel->GetWidth() * MAP_CELL_UNITS,
                   pLevel->GetHeight() * MAP_CELL_UNITS, nRight, nBottom);
        SInterfaceRect rcLevel{nLeft, nTop, nRight, nBottom};
        // Brings the player's map pixel to the circle's centre: pixel 300 and centre 900 shift the
        // level by 600.
        rcLevel.Offset(frame.nCentreX - frame.nPlayerX, frame.nCentreY - frame.nPlayerY);
        SInterfaceRect rcPart;
        if (!IntersectMapRects(rcLevel, rcCircle, rcPart)) {
            if (!IntersectMapRects(rcLevel, rcKeep, rcPart))
                ReleaseUndrawnMapData(pData);
            continue;
        }
        // A record's textures may have been given back, or never made while its level was not loaded.
        pData->Prepare();
        if (!pData->GetPicture() || !pData->GetMaskTexture())
            continue;
        // The picture gives the colour; the circle and the explored squares cut it out through their alpha.
        float arrUv[3][4];
        MapPartCoordinates(rcPart, rcLevel, 0, 0, 1, 1, arrUv[0]);
        // Measured against the circle, not the level, so the mask stands still on the screen while
        // the levels move beneath it.
        MapPartCoordinates(rcPart, rcCircle, arrMaskBox[0], arrMaskBox[1], arrMaskBox[2], arrMaskBox[3], arrUv[1]);
        // The level may fill only part of its exploration mask: 96 cells in a size of 128 end at
        // 0.75.
        const float fSeen = float(pData->GetSize());
        MapPartCoordinates(rcPart, rcLevel, 0, 0, float(pLevel->GetWidth()) / fSeen, float(pLevel->GetHeight()) / fSeen,
                        arrUv[2]);
        pInterface->DrawThreeTextureQuad(pData->GetPicture(), m_pMaskTexture, pData->GetMaskTexture(),
                                         float(rcPart.left), float(rcPart.top), float(rcPart.right),
                                         float(rcPart.bottom), arrUv, 1);
    }
}

void CMapDialog::Draw()
{
    CSDialog::Draw();
    if (!IsVisible())
        return;
    // What the base class queued goes out first, or it could end up over the map.
    FlushUserInterfaceQuads();
    SMapFrame frame;
    CWorld* pCurrent = nullptr;
    if (!BuildFrame(frame, pCurrent))
        return;
    DrawLevels(frame, *pCurrent);
    DrawSigns(frame, *pCurrent);
}

CMapDialog* OpenMapDialog(int bSlide)
{
    // The local reference covers building and opening and ends with the function; the raw pointer
    // returned adds no hold of its own.
    CRef<CMapDialog> pDialog(new CMapDialog);
    if (!CreateDialogFromResource(*pDialog, MAP_DIALOG_TEMPLATE, nullptr, 0, nullptr) ||
        !pDialog->OpenDialog(AcceptOpeningAndTyping, 0, 0, 0))
        return nullptr;
    const SInterfaceRect rcSafe = ComputeSafeArea();
    const SInterfaceRect& rc = pDialog->GetRect();
    // Move is given a distance, not a position: a right edge at 1900 and a safe right of 1920
    // shift the dialog by 20.
    pDialog->Move(rcSafe.right - rc.right, rcSafe.top - rc.top);
    if (bSlide)
        pDialog->StartSlide(1, InterfaceRoot().nScreenWidth, rc.top, rc.left, rc.top);
    return pDialog.Get();
}
