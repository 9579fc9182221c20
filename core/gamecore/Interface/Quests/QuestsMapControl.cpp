/*
 * Shows the campaign levels as a tiled map that can be scrolled, zoomed and switched between
 * layers, with clickable marks for quests, locations, teleports, map signs and the hero. Layout
 * builds the tile grid, the marks and the zoom limits once; after that, changes of centre, zoom or
 * layer go through Relayout, which projects tiles and marks to the screen and refreshes pictures
 * and tips. Draw only paints what Relayout left. The switches and the last view live in one saved
 * state shared with the quest log, and clicks on quest marks are passed to that log.
 */
#include "gamecore/Interface/Quests/QuestsMapControl.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "enginecore/Misc/Formatter.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/PadNavigation.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Interface/Quests/HeroTabAccess.h"
#include "gamecore/Interface/Widgets/HeroScreenKeys.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"
#include "gamecore/Interface/Quests/QuestsLogControl.h"
#include "gamecore/Interface/Quests/QuestsScreenSettings.h"
#include "gamecore/Interface/Quests/QuestsText.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Whether the dialog's key focus is a text entry, which takes the keys as text.
bool IsTypingText(CSDialog* pDialog)
{
    // Without a dialog or a focused item the answer is false, so the zoom key then acts on the
    // map.
    CInterfaceItem* pFocus = pDialog ? pDialog->GetFocus(nullptr) : nullptr;
    return pFocus && pFocus->IsEdit();
}

// Looked for in the mouse-move flags when the settings do not put the drag on the left button.
constexpr uint32_t MAP_DRAG_RIGHT_BUTTON = 0x2;
// Scaled pixels the pointer moves before a press becomes a drag.
constexpr int MAP_DRAG_START = 2;
// Pad codes of the map.
constexpr int PAD_ZOOM_HOME = 6;
constexpr int PAD_ZOOM_STEP = 7;
constexpr int PAD_NEXT_LAYER = 12;
constexpr int PAD_SWITCH_MENU = 13;
// Buttons of the open switch menu.
constexpr int PAD_MENU_SOLVED = 10;
// Codes 12 and 13 also have a meaning on the map itself (next layer, open the menu). They do not
// collide because OnPadButton hands every code to OnSwitchMenuButton while the menu is open.
constexpr int PAD_MENU_BACK = 11;
constexpr int PAD_MENU_TELEPORTS = 12;
constexpr int PAD_MENU_LOCATIONS = 13;
// Timers after a picture load during which the pad scroll step may not grow.
constexpr int PAD_SCROLL_SMOOTH_FRAMES = 3;

bool IsChecked(const CSDialogItem* pItem)
{
    return pItem && (pItem->GetStateWord() & CTRL_CHECKED);
}

// Clips a to b; false when nothing is left.
bool ClipToMap(const SInterfaceRect& a, const SInterfaceRect& b, SInterfaceRect& out)
{
    // Right and bottom edges are exclusive, so rectangles that merely touch do not overlap: 0..100
    // against 100..200 gives left 100 and right 100, which is false. The output is written in
    // either case and means something only when the result is true.
    out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return out.left < out.right && out.top < out.bottom;
}

// Texture coordinates of the clipped part of a tile: its offsets inside the tile scaled to the
// texture's texels, then to 0..1.
void TileCoordinates(const SInterfaceRect& rcTile, const SInterfaceRect& rcPart, const c_D3DTEXTURE* pTexture,
                     float arrUv[4])
{
    // A missing texture or a size of zero counts as one texel, and the tile below as at least one
    // pixel, so none of the divisions is by zero.
    const int nTexW = pTexture && pTexture->m_nWidth > 0 ? pTexture->m_nWidth : 1;
    const int nTexH = pTexture && pTexture->m_nHeight > 0 ? pTexture->m_nHeight : 1;
    const double dTileW = std::max(1, rcTile.Width()), dTileH = std::max(1, rcTile.Height());
    // Rounds to whole texels so that the cut edge falls on a texel border. With a tile 300 pixels
    // wide, a 256 texel texture and 100 pixels cut off on the left, 100 * 256 / 300 is 85.3, hence
    // texel 85 and the coordinate 85 / 256.
    const auto texel = [](int nOffset, int nSize, double dTile) { return std::lround(nOffset * nSize / dTile); };
    arrUv[0] = float(texel(rcPart.left - rcTile.left, nTexW, dTileW)) / float(nTexW);
    arrUv[1] = float(texel(rcPart.top - rcTile.top, nTexH, dTileH)) / float(nTexH);
    arrUv[2] = float(texel(rcPart.right - rcTile.left, nTexW, dTileW)) / float(nTexW);
    arrUv[3] = float(texel(rcPart.bottom - rcTile.top, nTexH, dTileH)) / float(nTexH);
}

// The dialog's quest log, or null.
CQuestsLogControl* FindQuestsLog(const CItemsControl& control)
{
    // The cast is unchecked: whatever control is registered under this id has to be a
    // CQuestsLogControl. A dialog without a log is a normal case, and the callers test for null.
    CItemsControlArray* pOwner = control.GetOwner();
    return pOwner ? static_cast<CQuestsLogControl*>(pOwner->FindById(QUESTS_LOG_CONTROL_ID)) : nullptr;
}

} // namespace

// A function-local static, so the switches and the view outlive the controls: the destructor
// writes the view here and the next Layout reads it back.
SQuestsMapSavedState& QuestsMapSavedState()
{
    static SQuestsMapSavedState s_state;
    return s_state;
}

void ResetQuestsMapSavedView()
{
    // The -1 values mean that nothing is saved. Layout takes a saved centre only when x and y are
    // both at least 1 and a saved zoom only above 0, so the next opening starts at the hero with
    // the first zoom. The switches and the hide-solved flag are kept.
    SQuestsMapSavedState& state = QuestsMapSavedState();
    state.nCentreX = state.nCentreY = state.nCentreZ = -1;
    state.fZoom = -1.0f;
}

// The game is asked for once and may be null. BuildIcons tests the pointer on behalf of
// AddTeleportMarks and AddPlayerMarks, which use it without a test of their own.
CQuestsMapControl::CQuestsMapControl() : m_pGame(GetQuestsGame()) {}

CQuestsMapControl::~CQuestsMapControl()
{
    ReleaseTooltips();
    // A control that was never laid out holds no real view, and saving it would overwrite the one
    // kept from the last opening.
    if (!m_bLaidOut)
        return;
    SQuestsMapSavedState& state = QuestsMapSavedState();
    state.nCentreX = m_view.nCentreX;
    state.nCentreY = m_view.nCentreY;
    state.nCentreZ = m_nCentreZ;
    state.fZoom = m_view.fZoom;
}

// ---- layout ----

void CQuestsMapControl::Attach(CItemsControlArray* pOwner)
{
    // The place item decides the form: with it the page's items come from the map's template,
    // without it the control attaches plainly and Layout may have to take the whole dialog as the
    // map area.
    CSDialog* pHost = pOwner ? pOwner->GetDialog() : nullptr;
    if (pHost && pHost->GetDlgItem(QUESTS_MAP_PLACE_ID))
        AttachToDialogItems(pOwner, QUESTS_MAP_PLACE_ID, 0, QUESTS_MAP_TEMPLATE);
    else
        CItemsControl::Attach(pOwner);
}

void CQuestsMapControl::Layout()
{
    // The pad changes the switches through its own menu, so their buttons and the layer text are
    // hidden. UpdateLayerButtons leaves the text alone for the same reason.
    if (IsInterfacePadInUse()) {
        for (int nId : {QUESTS_MAP_SWITCH_LOCATIONS_ID, QUESTS_MAP_SWITCH_QUESTS_ID, QUESTS_MAP_SWITCH_TELEPORTS_ID,
                        QUESTS_MAP_LAYER_TEXT_ID}) {
            if (CSDialogItem* pItem = GetDialogItem(nId))
                pItem->ShowWindow(0);
        }
    }
    if (CSDialogItem* pArea = GetDialogItem(QUESTS_MAP_AREA_ID))
        m_view.rcMap = pArea->GetRect();
    else if (CSDialog* pDialog = GetDialog())
        m_view.rcMap = pDialog->GetRect();
    SetArea(m_view.rcMap);
    AddDrawItem(m_view.rcMap);
    // The projection needs a positive aspect, so a factor of zero or less is replaced by 1.
    m_view.fAspect = GetInterfaceFactor() > 0.0f ? GetInterfaceFactor() : 1.0f;
    m_arrLevels = m_pGame ? m_pGame->GetMapLevels() : std::vector<SQuestsMapLevel>();
    int nSlot = -1, x = 0, y = 0;
    // The map opens on the hero's layer, or on layer 0 when the hero has no position or stands in
    // a level that is not on the map.
    m_nLayer = 0;
    if (m_pGame && m_pGame->GetLocalViewPosition(nSlot, x, y) && FindLevel(nSlot))
        m_nLayer = FindLevel(nSlot)->nLayer;
    BuildTileGrid();
    // The signs are loaded only while there are none, so a repeated layout does not load them
    // again.
    if (m_signs.GetSignCount() == 0)
        m_signs.Load();
    // The picture step count is read from the first level and used for all of them.
    m_nMaxStep = !m_arrLevels.empty() && m_pGame ? m_pGame->GetPictureStepCount(m_arrLevels.front().nSlot) : 0;
    BuildIcons();
    UpdateSwitchButtons();

    const SQuestsScreenSettings& settings = QuestsScreenSettings();
    // The limits depend on the grid's columns and rows and on the aspect, so this has to follow
    // BuildTileGrid, and the zoom below can be clamped only afterwards.
    m_limits = QuestsMapZoomLimits(m_view.rcMap.Width(), m_view.rcMap.Height(), m_view.nColumns, m_view.nRows,
                                   m_view.fAspect, settings.MapSmallestZoom);
    const SQuestsMapSavedState& saved = QuestsMapSavedState();
    const bool bOneTile = m_view.nColumns < 2 && m_view.nRows < 2;
    // A saved zoom is clamped again because the limits may differ from those of the last opening.
    // Without one, a map of a single tile starts at the smallest zoom and a larger map at the
    // configured first zoom.
    if (saved.fZoom > 0.0f)
        m_view.fZoom = std::clamp(saved.fZoom, m_limits.fMin, m_limits.fMax);
    else
        m_view.fZoom = bOneTile ? m_limits.fMin : std::clamp(settings.MapFirstZoom, m_limits.fMin, m_limits.fMax);
    // Only the centre and the zoom are restored, not the layer: a saved centre is shown on the
    // layer chosen above.
    if (saved.nCentreX >= 1 && saved.nCentreY >= 1) {
        m_view.nCentreX = saved.nCentreX;
        m_view.nCentreY = saved.nCentreY;
        m_nCentreZ = saved.nCentreZ;
    } else {
        // No relayout is asked for here, since the one at the end of Layout covers it.
        CentreOnHero(false);
        int nLayer = 0;
        // Without a hero position the view goes to the ground the camera looks at. The layer found
        // there ends in a local variable, so m_nLayer stays as it was set above.
        if (!(m_pGame && m_pGame->GetLocalViewPosition(nSlot, x, y)) && m_pGame &&
            m_pGame->GetCameraGroundPosition(nSlot, x, y))
            ToMapPosition(nSlot, x, y, m_view.nCentreX, m_view.nCentreY, nLayer);
    }
    // From here on the view is worth keeping, and the destructor will save it.
    m_bLaidOut = 1;
    UpdateLayerButtons();
    Relayout();
}

void CQuestsMapControl::BuildTileGrid()
{
    // Starting from one column, row and layer keeps the grid usable without any levels: Relayout
    // then still has one tile to project and a layer to clamp to.
    m_view.nColumns = 1;
    m_view.nRows = 1;
    m_nLayers = 1;
    for (const SQuestsMapLevel& level : m_arrLevels) {
        // Columns, rows and layers count from 0, so the size is the highest index plus one: levels
        // in columns 0 and 2 make three columns, the middle one empty.
        m_view.nColumns = std::max(m_view.nColumns, level.nColumn + 1);
        m_view.nRows = std::max(m_view.nRows, level.nRow + 1);
        m_nLayers = std::max(m_nLayers, level.nLayer + 1);
    }
    // These rectangles serve as sizes, with right as the width and bottom as the height. A layer
    // without a level keeps the default tile size.
    m_arrLayerTiles.assign(size_t(m_nLayers), {0, 0, QUESTS_MAP_DEFAULT_TILE, QUESTS_MAP_DEFAULT_TILE});
    // All tiles of a layer share one size, which is that of the layer's last level in the list.
    for (const SQuestsMapLevel& level : m_arrLevels)
        m_arrLayerTiles[size_t(level.nLayer)] = {0, 0, level.nWidth, level.nHeight};
    const size_t nTiles = size_t(m_view.nColumns) * size_t(m_view.nRows);
    m_arrTileLevel.assign(nTiles, -1);
    m_arrTileRect.assign(nTiles, {});
    m_arrTileVisible.assign(nTiles, 0);
    // The loaded pictures belong to the former grid, so they go together with the picture step.
    // The next Relayout works out the step again and loads what is visible.
    m_textures.ReleaseAll();
    m_nStep = -1;
}

// Brings everything on the screen in line with m_view and m_nLayer. The order matters: the layer
// gives the tile size, the tile size is needed to clamp the centre, and the clamped centre is
// needed to project tiles and marks. Whoever changes the centre, zoom or layer has to end here.
void CQuestsMapControl::Relayout()
{
    m_nLayer = std::clamp(m_nLayer, 0, m_nLayers - 1);
    m_view.nTileWidth = std::max(1, m_arrLayerTiles[size_t(m_nLayer)].right);
    m_view.nTileHeight = std::max(1, m_arrLayerTiles[size_t(m_nLayer)].bottom);
    std::fill(m_arrTileLevel.begin(), m_arrTileLevel.end(), -1);
    // Tiles are stored row by row: with 4 columns, row 1 and column 2 give index 1 * 4 + 2 = 6.
    // Cells no level fills stay at -1, and of two levels on the same cell the later one is shown.
    for (size_t i = 0; i < m_arrLevels.size(); ++i) {
        const SQuestsMapLevel& level = m_arrLevels[i];
        if (level.nLayer == m_nLayer && level.nColumn >= 0 && level.nRow >= 0)
            m_arrTileLevel[size_t(level.nRow) * size_t(m_view.nColumns) + size_t(level.nColumn)] = int(i);
    }
    // Has to come before the projections below, or the tiles would be placed by a centre outside
    // the permitted range.
    QuestsMapClampCentre(m_view);
    for (int nRow = 0; nRow < m_view.nRows; ++nRow) {
        for (int nColumn = 0; nColumn < m_view.nColumns; ++nColumn) {
            const size_t i = size_t(nRow) * size_t(m_view.nColumns) + size_t(nColumn);
            SInterfaceRect& rc = m_arrTileRect[i];
            // Both corners are projected from map positions instead of adding a scaled width. The
            // right edge of one column and the left edge of the next come from the same map x, so
            // rounding leaves no gap between tiles.
            QuestsMapWorldToScreen(m_view, nColumn * m_view.nTileWidth, nRow * m_view.nTileHeight, rc.left, rc.top);
            QuestsMapWorldToScreen(m_view, (nColumn + 1) * m_view.nTileWidth, (nRow + 1) * m_view.nTileHeight,
                                   rc.right, rc.bottom);
            SInterfaceRect rcPart;
            // Only the answer is kept; Draw clips again when it needs the part itself.
            m_arrTileVisible[i] = ClipToMap(rc, m_view.rcMap, rcPart) ? 1 : 0;
        }
    }
    UpdateTileTextures();
    UpdateIcons();
    // Comes last because it reads the screen positions and the visibility that UpdateIcons has
    // just set.
    PointAtSelected();
}

bool CQuestsMapControl::SetDefaultPadFocus()
{
    // With nothing selected, SelectInDirection searches from the pointer, so the middle of the map
    // is an even starting point for the first push of the stick.
    SetInterfaceCursor((m_view.rcMap.left + m_view.rcMap.right) / 2, (m_view.rcMap.top + m_view.rcMap.bottom) / 2);
    return true;
}

void CQuestsMapControl::PointAtSelected()
{
    // Relayout calls this after each change of the view. Without the pad test, a scroll by mouse
    // would pull the pointer away to the selected mark.
    if (!IsInterfacePadInUse() || m_nSelected < 0 || m_nSelected >= int(m_arrMarks.size()))
        return;
    const SQuestsMapMark& mark = m_arrMarks[size_t(m_nSelected)];
    if (mark.bVisible)
        SetInterfaceCursor(mark.nScreenX, mark.nScreenY);
}

bool CQuestsMapControl::OnMessage(int nMessage, int nWParam, int nLParam)
{
    // The camera's zoom key (or extra mouse button) steps the map's zoom out, and from the widest view
    // back to the hero; not while the screen types into a text entry.
    const bool bKey = nMessage == IMSG_KEYDOWN || nMessage == IMSG_XBUTTONDOWN;
    // A key message has its code unpacked from nLParam, while for an extra mouse button nLParam is
    // used as the code directly.
    const int nKey = nMessage == IMSG_KEYDOWN ? HeroKeyCode(nLParam) : nLParam;
    if (bKey && !IsTypingText(GetDialog()) && IsKeyBoundToCommand(nKey, KEY_COMMAND_CAMERA_ZOOM_STEP)) {
        if (m_view.fZoom < m_limits.fMax) {
            ZoomOut();
        } else {
            m_view.fZoom = m_limits.fMin;
            CentreOnHero(true);
            // CentreOnHero returns without a relayout when the hero has no position on the map.
            // This call makes the new zoom show in that case too.
            Relayout();
        }
        return true;
    }
    return CItemsControl::OnMessage(nMessage, nWParam, nLParam);
}

void CQuestsMapControl::UpdateTileTextures()
{
    // The zoom decides which picture step is used, up to the largest step the first level reported
    // in Layout.
    m_nStep = QuestsMapPictureStep(m_view.fZoom, m_nMaxStep);
    // Visible levels, nearest the view's centre first: those keep their pictures when the budget is short.
    std::vector<std::pair<long long, const SQuestsMapLevel*>> arrByDistance;
    for (size_t i = 0; i < m_arrTileLevel.size(); ++i) {
        if (m_arrTileLevel[i] < 0 || !m_arrTileVisible[i])
            continue;
        const SInterfaceRect& rc = m_arrTileRect[i];
        // Distances are compared as squares, which spares the root, and are held in 64 bits so
        // that the squares of large offsets fit.
        const long long dx = (rc.left + rc.right) / 2 - (m_view.rcMap.left + m_view.rcMap.right) / 2;
        const long long dy = (rc.top + rc.bottom) / 2 - (m_view.rcMap.top + m_view.rcMap.bottom) / 2;
        // The list points into m_arrLevels and is good only for this call.
        arrByDistance.emplace_back(dx * dx + dy * dy, &m_arrLevels[size_t(m_arrTileLevel[i])]);
    }
    // The stable sort keeps tiles at equal distance in grid order, so their priority does not
    // depend on the sorting.
    std::stable_sort(arrByDistance.begin(), arrByDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const SQuestsMapLevel*> arrVisible;
    for (const auto& entry : arrByDistance)
        arrVisible.push_back(entry.second);
    if (!m_pGame)
        return;
    const SQuestsScreenSettings& settings = QuestsScreenSettings();
    // A true result starts the count during which PadScroll holds its step down.
    if (m_textures.Update(arrVisible, m_nStep, settings.MapResidentPictures, *m_pGame, settings.MapLayer0MaskColour,
                          settings.MapLowerMaskColour))
        m_nSmoothFrames = PAD_SCROLL_SMOOTH_FRAMES;
}

// ---- marks ----

const SQuestsMapLevel* CQuestsMapControl::FindLevel(int nSlot) const
{
    // Null means that the level is not part of this map. The mark builders use that answer to drop
    // marks that could not be placed.
    for (const SQuestsMapLevel& level : m_arrLevels) {
        if (level.nSlot == nSlot)
            return &level;
    }
    return nullptr;
}

bool CQuestsMapControl::ToMapPosition(int nSlot, int x, int y, int& nMapX, int& nMapY, int& nLayer) const
{
    // On failure the three outputs keep their former values; CentreOnHero relies on this to leave
    // the centre where it was.
    const SQuestsMapLevel* pLevel = nSlot >= 0 ? FindLevel(nSlot) : nullptr;
    if (!pLevel)
        return false;
    // A level's own coordinates are shifted by its place in the grid: column 2, a width of 1000
    // and x 300 give map x 2300.
    nMapX = pLevel->nColumn * pLevel->nWidth + x;
    // A level's frame has its origin at the north-west corner with y running south, as the map does: the
    // north neighbour's row lies above, and a level's northern edge at the top of its tile.
    nMapY = pLevel->nRow * pLevel->nHeight + y;
    nLayer = pLevel->nLayer;
    return true;
}

bool CQuestsMapControl::IsInUnvisitedLowerLevel(int nMark) const
{
    // An index of -1, the value for no selection, and marks other than quests give false, so
    // OnPadButton can pass m_nSelected unchecked.
    if (nMark < 0 || nMark >= int(m_arrMarks.size()) || m_arrMarks[size_t(nMark)].nKind != QUESTS_MARK_QUEST)
        return false;
    const SQuestsMapLevel* pLevel = FindLevel(m_arrMarks[size_t(nMark)].nLevel);
    return pLevel && pLevel->bLowerLayerLook && !pLevel->bVisited;
}

SQuestsMapMark CQuestsMapControl::MakeMark(int nKind, int nId, int nSlot, int x, int y) const
{
    SQuestsMapMark mark;
    mark.nKind = nKind;
    mark.nId = nId;
    mark.nLevel = nSlot;
    // The result is not looked at: callers only pass slots that are on the map. With any other
    // slot the mark would keep its default position and layer.
    ToMapPosition(nSlot, x, y, mark.nMapX, mark.nMapY, mark.nLayer);
    mark.nPhase = QuestsMapMarkPhase(nKind, nId);
    return mark;
}

// The order in which marks are added is also their drawing order: signs at the bottom, then the
// hero, teleports, locations and quests on top. ClickAt walks the list backwards to match.
void CQuestsMapControl::BuildIcons()
{
    // Tips have to be destroyed while the marks still hold them, so this precedes the clear. The
    // selected and hovered marks are indices into the same list and are reset with it.
    ReleaseTooltips();
    m_arrMarks.clear();
    m_nSelected = -1;
    m_nHover = -1;
    if (!m_pGame)
        return;
    if (IncludeMapSigns()) {
        for (const SQuestsMapLevel& level : m_arrLevels) {
            const std::vector<SQuestsMapSign> arrSigns = m_pGame->GetMapSigns(level.nSlot);
            for (size_t i = 0; i < arrSigns.size(); ++i) {
                // The id packs the level slot above the sign's index: slot 3 and index 5 give 3 *
                // 65536 + 5 = 196613. The position is the middle of the sign's square, so square 2
                // lies at 2 * 256 + 128 = 640.
                SQuestsMapMark mark = MakeMark(QUESTS_MARK_SIGN, (level.nSlot << 16) + int(i), level.nSlot,
                                               arrSigns[i].nSquareX * 256 + 128, arrSigns[i].nSquareY * 256 + 128);
                mark.nSign = arrSigns[i].nSign;
                m_arrMarks.push_back(std::move(mark));
            }
        }
    }
    int nSlot = -1, x = 0, y = 0;
    // A hero in a level that is not on the map gets no mark.
    if (m_pGame->GetLocalViewPosition(nSlot, x, y) && FindLevel(nSlot))
        m_arrMarks.push_back(MakeMark(QUESTS_MARK_HERO, -1, nSlot, x, y));
    AddTeleportMarks();
    AddPlayerMarks();
}

void CQuestsMapControl::AddTeleportMarks()
{
    for (const SQuestsMapLevel& level : m_arrLevels) {
        const std::vector<SQuestsMapTeleport> arrTeleports = m_pGame->GetTeleports(level.nSlot);
        for (size_t i = 0; i < arrTeleports.size(); ++i) {
            const SQuestsMapTeleport& teleport = arrTeleports[i];
            STeleportFacts facts;
            // The facts are filled by GetTeleportFacts, so the tests after it may read them only
            // because the conditions run from left to right. AcceptTeleport can be overridden and
            // decides which teleports a kind of map shows.
            if (!teleport.pObject || teleport.nSign < 0 || !m_pGame->GetTeleportFacts(teleport.pObject, facts) ||
                !facts.bPresent || !AcceptTeleport(teleport.pObject, facts) || !FindLevel(facts.nLevelSlot))
                continue;
            // The id is packed from the level that lists the teleport, while the position uses the
            // level in the facts; the two may differ. Refresh takes the listing level back out of
            // the id.
            SQuestsMapMark mark =
                MakeMark(QUESTS_MARK_TELEPORT, (level.nSlot << 16) + int(i), facts.nLevelSlot, facts.x, facts.y);
            mark.pObject.Share(teleport.pObject);
            mark.nSign = teleport.nSign;
            mark.nMinZoom = teleport.nMinZoom;
            mark.nMaxZoom = teleport.nMaxZoom;
            mark.strText = teleport.strName;
            m_arrMarks.push_back(std::move(mark));
        }
    }
}

void CQuestsMapControl::AddPlayerMarks()
{
    const CPlayerInterface* pPlayer = m_pGame->GetLocalPlayerInterface();
    if (!pPlayer)
        return;
    if (IncludeLocations()) {
        const CArray<CCampaignLocation>& arrLocations = pPlayer->GetLocations();
        for (int i = 0; i < arrLocations.GetSize(); ++i) {
            const CCampaignLocation& location = arrLocations[i];
            // A negative sign means that the location is not to appear on the map. The same rule
            // holds for the quests below.
            if (location.m_nMapSign < 0 || !FindLevel(location.m_mark.m_nLevel))
                continue;
            SQuestsMapMark mark = MakeMark(QUESTS_MARK_LOCATION, location.m_nKey, location.m_mark.m_nLevel,
                                           location.m_mark.m_nX, location.m_mark.m_nY);
            mark.nSign = location.m_nMapSign;
            mark.nMinZoom = location.m_nMinZoom;
            mark.nMaxZoom = location.m_nMaxZoom;
            mark.strText = location.m_strName;
            m_arrMarks.push_back(std::move(mark));
        }
    }
    if (IncludeQuests()) {
        const CArray<CQuestData>& arrQuests = pPlayer->GetQuests();
        for (int i = 0; i < arrQuests.GetSize(); ++i) {
            const CQuestData& quest = arrQuests[i];
            if (quest.m_nMapSign < 0 || !FindLevel(quest.m_mark.m_nLevel))
                continue;
            SQuestsMapMark mark =
                MakeMark(QUESTS_MARK_QUEST, quest.m_nKey, quest.m_mark.m_nLevel, quest.m_mark.m_nX, quest.m_mark.m_nY);
            mark.nState = quest.m_nState;
            mark.nSign = quest.m_nMapSign;
            mark.nMinZoom = quest.m_nMinZoom;
            mark.nMaxZoom = quest.m_nMaxZoom;
            // The text is chosen when the marks are built, so a later change between pad and mouse
            // does not alter marks that already exist.
            mark.strText = IsInterfacePadInUse() ? quest.m_strTitle : quest.m_strMapText;
            m_arrMarks.push_back(std::move(mark));
        }
    }
}

// Works out anew which marks are visible, where they lie and what their tips say. It moves no
// tiles, so it is enough after a switch changes; a change of the view needs Relayout, which calls
// it.
void CQuestsMapControl::UpdateIcons()
{
    const int nPercent = QuestsMapZoomPercent(m_view.fZoom);
    const bool bHideSolved = QuestsMapSavedState().bHideSolved != 0;
    for (SQuestsMapMark& mark : m_arrMarks) {
        bool bVisible = true;
        switch (mark.nKind) {
        case QUESTS_MARK_QUEST:
            // State 1 is the only one that counts as unsolved here: with solved quests hidden, a
            // quest in any other state disappears.
            bVisible = ShowQuests() && !(bHideSolved && mark.nState != 1);
            break;
        case QUESTS_MARK_SIGN:
            bVisible = ShowMapSigns();
            break;
        case QUESTS_MARK_LOCATION:
            bVisible = ShowLocations();
            break;
        case QUESTS_MARK_TELEPORT:
            bVisible = ShowTeleports();
            break;
        default:
            break;
        }
        // The zoom range includes its lower limit and excludes its upper one, and a negative limit
        // does not apply. With limits 50 and 100 a mark shows at 50 and 99 percent but not at 100,
        // so two marks with adjoining ranges never show together.
        if (mark.nLayer != m_nLayer || (mark.nMinZoom >= 0 && nPercent < mark.nMinZoom) ||
            (mark.nMaxZoom >= 0 && nPercent >= mark.nMaxZoom))
            bVisible = false;
        QuestsMapWorldToScreen(m_view, mark.nMapX, mark.nMapY, mark.nScreenX, mark.nScreenY);
        if (!m_view.rcMap.Contains(mark.nScreenX, mark.nScreenY))
            bVisible = false;
        // As large as the sign's effect; a mark without one is a square of the design size.
        int nWidth = ScaleToScreenX(QUESTS_MAP_MARK_SIZE), nHeight = ScaleToScreenY(QUESTS_MAP_MARK_SIZE);
        // The design size set above serves as the default when the sign has no size of its own.
        m_signs.GetSize(mark.nKind == QUESTS_MARK_HERO ? m_signs.GetHeroSign() : mark.nSign, nWidth, nHeight);
        // Taking away half and then adding the rest keeps odd sizes exact: a width of 33 at x 100
        // runs from 84 to 117, which is 33 pixels again.
        mark.rcMark = {mark.nScreenX - nWidth / 2, mark.nScreenY - nHeight / 2, mark.nScreenX + nWidth - nWidth / 2,
                       mark.nScreenY + nHeight - nHeight / 2};
        mark.bVisible = bVisible ? 1 : 0;
        // The tip's text is formatted once when the mark comes into view and kept while it stays
        // visible. A hidden mark loses the text, which makes UpdateTooltip destroy its tip.
        if (!bVisible || mark.strText.IsEmpty())
            mark.strTooltip = CSStringW();
        else if (mark.strTooltip.IsEmpty())
            mark.strTooltip = FormatTooltip(mark);
        UpdateTooltip(mark);
    }
}

void CQuestsMapControl::ReleaseTooltip(SQuestsMapMark& mark)
{
    if (mark.pTooltip)
        mark.pTooltip->DestroyToolTip();
    mark.pTooltip.Release();
}

void CQuestsMapControl::ReleaseTooltips()
{
    for (SQuestsMapMark& mark : m_arrMarks)
        ReleaseTooltip(mark);
}

void CQuestsMapControl::UpdateTooltip(SQuestsMapMark& mark)
{
    // Position kind of the map's tips and the item template they refer to.
    constexpr int TIP_SIDE = 2;
    constexpr int TIP_REFERENCE = 1325;
    if (mark.strTooltip.IsEmpty()) {
        ReleaseTooltip(mark);
        return;
    }
    // The tip is created for a fixed rectangle, so it can stay as long as the mark has not moved
    // or changed its size. Otherwise it is released and made again.
    if (mark.pTooltip && mark.rcTooltip == mark.rcMark)
        return;
    ReleaseTooltip(mark);
    CRef<CToolTipCtrlEx> pTip(new CToolTipCtrlEx);
    // If creation fails the mark simply has no tip, and the next UpdateIcons tries again.
    if (pTip->Create(mark.strTooltip, mark.rcMark, TIP_SIDE, TIP_REFERENCE, nullptr, nullptr)) {
        mark.pTooltip = pTip;
        mark.rcTooltip = mark.rcMark;
    }
}

CSStringW CQuestsMapControl::FormatTooltip(const SQuestsMapMark& mark) const
{
    // Locations use this first format. Quests have two, chosen by whether the state is 1, and
    // teleports one of their own.
    const char* szFormat = "translateQuestsMapLocationFormat";
    if (mark.nKind == QUESTS_MARK_QUEST)
        szFormat = mark.nState == 1 ? "translateQuestsMapQuestTooltipFormatActive"
                                    : "translateQuestsMapQuestTooltipFormatNotActive";
    else if (mark.nKind == QUESTS_MARK_TELEPORT)
        szFormat = "translateQuestsMapTeleportFormat";
    return TranslateRichText(TranslateQuestText(mark.strText), szFormat);
}

// Pins the tip of the visible mark nearest to the pointer and unpins the others. There is no limit
// to the distance, so some tip is chosen whenever a visible mark has one.
void CQuestsMapControl::UpdateHover()
{
    int x = 0, y = 0;
    GetInterfaceCursor(x, y);
    int nBest = std::numeric_limits<int>::max();
    m_nHover = -1;
    for (size_t i = 0; i < m_arrMarks.size(); ++i) {
        const SQuestsMapMark& mark = m_arrMarks[i];
        if (!mark.bVisible || !mark.pTooltip)
            continue;
        const int dx = std::abs(x - mark.nScreenX), dy = std::abs(y - mark.nScreenY);
        // An estimate of the distance without a root: the longer side plus half the shorter.
        // Offsets of 30 and 40 give 40 + 15 = 55, where the true distance is 50, which is close
        // enough to rank the marks.
        const int nDistance = std::max(dx, dy) + std::min(dx, dy) / 2;
        if (nDistance < nBest) {
            nBest = nDistance;
            m_nHover = int(i);
        }
    }
    for (size_t i = 0; i < m_arrMarks.size(); ++i) {
        SQuestsMapMark& mark = m_arrMarks[i];
        if (!mark.pTooltip)
            continue;
        if (int(i) == m_nHover)
            mark.pTooltip->ShowPinned(mark.rcMark);
        else
            mark.pTooltip->Unpin();
    }
}

// ---- answers the teleport map replaces ----

bool CQuestsMapControl::AcceptTeleport(const CStoreable*, const STeleportFacts& facts) const
{
    // This map shows only teleports that are switched on; the mark is left out altogether and not
    // merely hidden.
    return facts.bTeleport && (facts.nFlagWord & QUESTS_MAP_TELEPORT_ON);
}

bool CQuestsMapControl::ShowTeleports() const
{
    return QuestsMapSavedState().bTeleports != 0;
}

bool CQuestsMapControl::ShowMapSigns() const
{
    // Map signs follow the same switch as the locations, so one button shows or hides both.
    return QuestsMapSavedState().bLocations != 0;
}

bool CQuestsMapControl::ShowLocations() const
{
    return QuestsMapSavedState().bLocations != 0;
}

bool CQuestsMapControl::ShowQuests() const
{
    // With the pad quests are always shown, because the pad's switch menu has no entry that could
    // turn them back on.
    return IsInterfacePadInUse() || QuestsMapSavedState().bQuests != 0;
}

int CQuestsMapControl::OnIconClicked(int nIndex)
{
    // Zero tells ClickAt that the mark did not take the click and that the marks below it may be
    // tried. A quest mark takes the click even when the dialog has no log.
    if (nIndex < 0 || nIndex >= int(m_arrMarks.size()) || m_arrMarks[size_t(nIndex)].nKind != QUESTS_MARK_QUEST)
        return 0;
    if (CQuestsLogControl* pLog = FindQuestsLog(*this))
        pLog->SelectQuest(m_arrMarks[size_t(nIndex)].nId);
    return 1;
}

// ---- for other controls ----

void CQuestsMapControl::ShowQuest(int nQuestKey)
{
    // A quest without a mark, for example one whose level is not on the map, leaves the view as it
    // is.
    for (size_t i = 0; i < m_arrMarks.size(); ++i) {
        const SQuestsMapMark& mark = m_arrMarks[i];
        if (mark.nKind != QUESTS_MARK_QUEST || mark.nId != nQuestKey)
            continue;
        m_view.nCentreX = mark.nMapX;
        m_view.nCentreY = mark.nMapY;
        m_nCentreZ = 0;
        m_nLayer = mark.nLayer;
        // Zoom values grow as the view widens, so the smaller value is the closer view: a zoom of
        // 2.0 drops to a MapQuestZoom of 1.0, while 0.7 stays at 0.7. The map moves closer if
        // needed but never backs away.
        m_view.fZoom = std::max(m_limits.fMin, std::min(m_view.fZoom, QuestsScreenSettings().MapQuestZoom));
        // Comes before Relayout so that PointAtSelected, at its end, moves the pad's pointer to
        // this quest's mark.
        SelectIcon(int(i));
        Relayout();
        UpdateLayerButtons();
        return;
    }
}

void CQuestsMapControl::CentreOnHero(bool bRelayout)
{
    int nSlot = -1, x = 0, y = 0, nLayer = 0;
    // Without a hero on the map nothing changes and no relayout happens, even when one was asked
    // for. Callers that have also changed the zoom therefore call Relayout themselves.
    if (!m_pGame || !m_pGame->GetLocalViewPosition(nSlot, x, y) ||
        !ToMapPosition(nSlot, x, y, m_view.nCentreX, m_view.nCentreY, nLayer))
        return;
    // The view follows the hero to another layer as well, which is why the layer buttons are
    // updated with it.
    m_nLayer = nLayer;
    if (bRelayout) {
        Relayout();
        UpdateLayerButtons();
    }
}

// ---- buttons ----

void CQuestsMapControl::UpdateSwitchButtons()
{
    const SQuestsMapSavedState& state = QuestsMapSavedState();
    const std::pair<int, int> arrSwitches[] = {{QUESTS_MAP_SWITCH_LOCATIONS_ID, state.bLocations},
                                               {QUESTS_MAP_SWITCH_QUESTS_ID, state.bQuests},
                                               {QUESTS_MAP_SWITCH_TELEPORTS_ID, state.bTeleports}};
    for (const auto& [nId, bOn] : arrSwitches) {
        if (CSDialogItem* pItem = GetDialogItem(nId))
            pItem->SetStateBits(CTRL_CHECKED, bOn);
    }
}

void CQuestsMapControl::UpdateLayerButtons()
{
    CSDialogItem* pUp = GetDialogItem(QUESTS_MAP_LAYER_UP_ID);
    CSDialogItem* pDown = GetDialogItem(QUESTS_MAP_LAYER_DOWN_ID);
    CSDialogItem* pText = GetDialogItem(QUESTS_MAP_LAYER_TEXT_ID);
    const bool bLayers = m_nLayers >= 2;
    const auto show = [](CSDialogItem* pItem, bool bShow, bool bEnable) {
        if (!pItem)
            return;
        pItem->ShowWindow(bShow ? 1 : 0);
        pItem->EnableWindow(bEnable ? 1 : 0);
    };
    // Layer 0 is the topmost, so going up lowers the number. With three layers, layer 0 offers
    // only the down button, layer 1 both and layer 2 only the up button.
    show(pUp, bLayers && m_nLayer > 0, bLayers && m_nLayer > 0);
    show(pDown, bLayers && m_nLayer < m_nLayers - 1, bLayers && m_nLayer < m_nLayers - 1);
    if (pText && !IsInterfacePadInUse()) {
        pText->ShowWindow(bLayers ? 1 : 0);
        if (bLayers)
            pText->SetControlText(TranslateWithNumber("translateQuestsMapLayer%d", m_nLayer));
    }
}

bool CQuestsMapControl::OnItemCommand(int nItemId)
{
    SQuestsMapSavedState& state = QuestsMapSavedState();
    // The switches are not flipped here: the button's own check state is taken over as the new
    // value. For the layer buttons it goes unused.
    const bool bChecked = IsChecked(GetDialogItem(nItemId));
    switch (nItemId) {
    case QUESTS_MAP_SWITCH_LOCATIONS_ID:
        state.bLocations = bChecked;
        break;
    case QUESTS_MAP_SWITCH_QUESTS_ID:
        state.bQuests = bChecked;
        break;
    case QUESTS_MAP_SWITCH_TELEPORTS_ID:
        state.bTeleports = bChecked;
        break;
    case QUESTS_MAP_LAYER_UP_ID:
        if (m_nLayer > 0)
            SetLayer(m_nLayer - 1);
        // The command belongs to this control even when there is no further layer, so it is
        // reported as handled.
        return true;
    case QUESTS_MAP_LAYER_DOWN_ID:
        if (m_nLayer < m_nLayers - 1)
            SetLayer(m_nLayer + 1);
        return true;
    default:
        return false;
    }
    // Only the three switches get here. They change which marks show and not the view, so the
    // tiles need no relayout.
    UpdateIcons();
    return true;
}

void CQuestsMapControl::SetLayer(int nLayer)
{
    m_nLayer = std::clamp(nLayer, 0, m_nLayers - 1);
    UpdateLayerButtons();
    Relayout();
}

void CQuestsMapControl::SetZoom(float fZoom)
{
    // The only limit on the zoom steps is here, and it is valid once Layout has set m_limits.
    m_view.fZoom = std::clamp(fZoom, m_limits.fMin, m_limits.fMax);
    Relayout();
}

// ---- zoom, scroll, mouse ----

void CQuestsMapControl::ZoomIn()
{
    SetZoom(QuestsMapZoomIn(m_view.fZoom, m_limits));
}

void CQuestsMapControl::ZoomOut()
{
    SetZoom(QuestsMapZoomOut(m_view.fZoom, m_limits));
}

void CQuestsMapControl::ScrollBy(int dx, int dy)
{
    // The setting's sign decides whether the map follows the mouse or runs against it. PadScroll
    // goes straight to MoveCentreBy and is not affected.
    const int nDirection = QuestsScreenSettings().MapScrollDirection;
    MoveCentreBy(dx * nDirection, dy * nDirection);
}

void CQuestsMapControl::MoveCentreBy(int dx, int dy)
{
    int nWorldX = 0, nWorldY = 0;
    // The screen distance is turned into map units at the present zoom, so a drag covers more of
    // the map in a wide view. Relayout then clamps the centre, so the map's edge needs no test
    // here.
    QuestsMapScreenToWorldDelta(m_view, dx, dy, nWorldX, nWorldY);
    m_view.nCentreX += nWorldX;
    m_view.nCentreY += nWorldY;
    Relayout();
}

void CQuestsMapControl::PadScroll()
{
    const uint32_t nNow = GetInterfaceTime();
    // The d-pad or the right stick held: eight directions, a diagonal at the same speed as a straight one.
    const auto held = [](int nFirst, int nSecond) {
        return IsInterfacePadCodeHeld(nFirst) != 0 || IsInterfacePadCodeHeld(nSecond) != 0;
    };
    // Each axis becomes -1, 0 or 1, and opposite directions held together cancel out.
    float fX = float(held(PAD_BUTTON_DPAD_RIGHT, PAD_BUTTON_RIGHT_STICK_RIGHT)) -
               float(held(PAD_BUTTON_DPAD_LEFT, PAD_BUTTON_RIGHT_STICK_LEFT));
    float fY = float(held(PAD_BUTTON_DPAD_DOWN, PAD_BUTTON_RIGHT_STICK_DOWN)) -
               float(held(PAD_BUTTON_DPAD_UP, PAD_BUTTON_RIGHT_STICK_UP));
    // Only the active dialog scrolls, so a window opened on top does not move the map beneath it.
    const bool bTop = GetDialog() && InterfaceRoot().pActive.Get() == GetDialog();
    if (!IsInterfacePadInUse() || !bTop || (fX == 0.0f && fY == 0.0f)) {
        // Besides the fractions and the last step, the time is set to now, so that the next push
        // does not count the idle time before it as one large step.
        m_fPadScrollX = m_fPadScrollY = 0.0f;
        m_fPadStep = 0.0f;
        m_nPadScrollTime = nNow;
        return;
    }
    // The factor is one over the square root of two, which makes the length of a diagonal step 1
    // again.
    if (fX != 0.0f && fY != 0.0f) {
        fX *= 0.70710677f;
        fY *= 0.70710677f;
    }
    // Elapsed time as a fraction of the time rate, at most 1 after a long pause: at a rate of
    // 1000, 50 units give 0.05, and a speed of 400 then moves 20 pixels before scaling. The
    // unsigned difference stays right when the clock wraps round.
    float fStep = std::min(float(nNow - m_nPadScrollTime) / float(std::max(GetInterfaceTimeRate(), 1)), 1.0f);
    // Right after pictures were loaded the step is held at the last one, so the jump of a slow frame
    // does not throw the view; a push that only begins has no last step to hold to.
    if (m_nSmoothFrames > 0) {
        --m_nSmoothFrames;
        if (m_fPadStep > 0.0f)
            fStep = std::min(fStep, m_fPadStep);
    }
    m_fPadStep = fStep;
    m_nPadScrollTime = nNow;
    const float fPixels = QuestsScreenSettings().MapPadScrollSpeed * fStep;
    m_fPadScrollX += fX * fPixels * GetInterfaceScaleX();
    m_fPadScrollY += fY * fPixels * GetInterfaceScaleY();
    // Only whole pixels are scrolled and the rest is carried over: 0.6 twice gives 1.2, hence one
    // pixel now and 0.2 kept. Without the carry a slow scroll would never move. The conversion
    // cuts towards zero, so both directions behave alike.
    const int dx = int(m_fPadScrollX), dy = int(m_fPadScrollY);
    m_fPadScrollX -= float(dx);
    m_fPadScrollY -= float(dy);
    if (dx != 0 || dy != 0)
        MoveCentreBy(dx, dy);
}

bool CQuestsMapControl::OnMouseWheel(int x, int y, int nDelta, uint32_t)
{
    if (!m_view.rcMap.Contains(x, y))
        return false;
    // MapWheelDirection can reverse the wheel. At the smallest zoom a step closer does nothing,
    // but the wheel still counts as used while the pointer is over the map.
    if (nDelta * QuestsScreenSettings().MapWheelDirection >= 0)
        ZoomOut();
    else if (m_view.fZoom > m_limits.fMin)
        ZoomIn();
    return true;
}

void CQuestsMapControl::ClearDrag()
{
    m_bDragPressed = 0;
    m_bDragMoved = 0;
}

int CQuestsMapControl::OnMouseMove(int x, int y, uint32_t nFlags)
{
    const SQuestsScreenSettings& settings = QuestsScreenSettings();
    const uint32_t nButton = settings.MapDragWithLeft ? MOUSE_FLAG_LBUTTON : MAP_DRAG_RIGHT_BUTTON;
    // Any move without the drag button ends the drag, which also covers a release that never
    // reached this control.
    if (!(nFlags & nButton)) {
        ClearDrag();
        return CItemsControl::OnMouseMove(x, y, nFlags);
    }
    if (!m_bDragPressed) {
        // The first move over the map with the button held sets the anchor. A drag already begun
        // goes on when the pointer leaves the map, since this test is made only before the press
        // is recorded.
        if (!m_view.rcMap.Contains(x, y))
            return CItemsControl::OnMouseMove(x, y, nFlags);
        m_bDragPressed = 1;
        m_nDragX = x;
        m_nDragY = y;
        return MOUSE_MOVE_CANDIDATE;
    }
    const int dx = x - m_nDragX, dy = y - m_nDragY;
    // Once the start distance has been passed the flag stays set until ClearDrag, so later small
    // moves still scroll and the release is not taken for a click.
    if (!m_bDragMoved &&
        ApproximateDistance(std::abs(dx), std::abs(dy)) >= ScaleToScreenX(MAP_DRAG_START))
        m_bDragMoved = 1;
    if (!m_bDragMoved)
        return MOUSE_MOVE_CANDIDATE;
    const auto scaled = [](int nOffset, float fFactor) {
        const int nScaled = int(std::lround(nOffset * double(fFactor)));
        // A small factor must not swallow slow moves: an offset of 1 with factor 0.3 rounds to 0
        // and is raised to 1, and -1 becomes -1. Since the pointer returns to the anchor, such
        // offsets would otherwise be lost.
        return nOffset != 0 && nScaled == 0 ? (nOffset > 0 ? 1 : -1) : nScaled;
    };
    if (dx != 0 || dy != 0)
        ScrollBy(scaled(dx, settings.MapDragFactorX), scaled(dy, settings.MapDragFactorY));
    // The pointer goes back on the anchor: each move scrolls by its offset from there.
    SetInterfaceCursor(m_nDragX, m_nDragY);
    return MOUSE_MOVE_DRAGGING;
}

bool CQuestsMapControl::OnMouseUp(int x, int y, uint32_t nFlags)
{
    if (CItemsControl::OnMouseUp(x, y, nFlags))
        return true;
    if (QuestsScreenSettings().MapDragWithLeft) {
        // Has to be read before ClearDrag wipes it. A release that ends a real drag must not also
        // click the mark under the pointer.
        const bool bMoved = m_bDragMoved != 0;
        ClearDrag();
        if (bMoved)
            return true;
    }
    if (!m_view.rcMap.Contains(x, y))
        return false;
    ClickAt(x, y);
    return true;
}

bool CQuestsMapControl::OnRightMouseUp(int, int, uint32_t)
{
    // With the drag on the left button, a right click means nothing to the map and is left to
    // others.
    if (QuestsScreenSettings().MapDragWithLeft)
        return false;
    // The release is taken only when the map was really dragged; a plain right click is passed on.
    const bool bMoved = m_bDragMoved != 0;
    ClearDrag();
    return bMoved;
}

void CQuestsMapControl::ClickAt(int x, int y)
{
    // From the last mark to the first, since later marks are drawn on top. A mark that does not
    // take the click, such as a sign, lets it through to those beneath it.
    for (size_t i = m_arrMarks.size(); i-- > 0;) {
        const SQuestsMapMark& mark = m_arrMarks[i];
        if (mark.bVisible && mark.rcMark.Contains(x, y) && OnIconClicked(int(i)))
            return;
    }
}

// ---- timer, refresh, pad ----

void CQuestsMapControl::OnTimer()
{
    // The mark nearest to the pointer is looked for on each timer, so the tip also follows when
    // the map moves under a resting pointer.
    UpdateHover();
    m_signs.Animate(GetInterfaceTime());
    PadScroll();
}

int CQuestsMapControl::Refresh(int bWorldChanged)
{
    if (bWorldChanged && m_pGame) {
        // Only removes teleports that are gone; new ones appear when BuildIcons runs. Going
        // backwards means that an erase shifts only marks that have already been checked.
        for (size_t i = m_arrMarks.size(); i-- > 0;) {
            const SQuestsMapMark& mark = m_arrMarks[i];
            if (mark.nKind != QUESTS_MARK_TELEPORT)
                continue;
            STeleportFacts facts;
            bool bListed = false;
            if (m_pGame->GetTeleportFacts(mark.pObject.Get(), facts) && FindLevel(facts.nLevelSlot)) {
                // The shift takes the listing level out of the id packed in AddTeleportMarks:
                // 196613 >> 16 is 3. The teleport stays only if that level still lists the same
                // object.
                for (const SQuestsMapTeleport& teleport : m_pGame->GetTeleports(mark.nId >> 16))
                    bListed = bListed || teleport.pObject == mark.pObject.Get();
            }
            if (bListed)
                continue;
            // The tip is destroyed first, while the mark that holds it still exists.
            ReleaseTooltip(m_arrMarks[i]);
            m_arrMarks.erase(m_arrMarks.begin() + long(i));
            // Keeps the selection on the same mark: with mark 7 selected and mark 4 erased, the
            // selection becomes 6. The hovered mark is just cleared, as the next timer finds it
            // again.
            if (m_nSelected == int(i))
                m_nSelected = -1;
            else if (m_nSelected > int(i))
                --m_nSelected;
            m_nHover = -1;
        }
    }
    return CItemsControl::Refresh(bWorldChanged);
}

bool CQuestsMapControl::SelectInDirection(int nCode)
{
    // The stick's own angle while it is pushed, else the code's direction; from the selected mark, or the
    // pointer without one, the dialog's direction test picks the mark.
    constexpr int STICK_DIRECTIONS[] = {0, 128, 192, 64};
    CSDialog* pDialog = GetDialog();
    // The codes serve as an index into STICK_DIRECTIONS, which relies on them being consecutive in
    // the order up, down, left, right.
    if (!pDialog || nCode < PAD_STICK_UP || nCode > PAD_STICK_RIGHT)
        return false;
    int nStickX = 0, nStickY = 0;
    GetInterfacePadLeftStick(nStickX, nStickY);
    // Directions divide the circle into 256 parts, clockwise from 0 for up: 64 is right, 128 down
    // and 192 left.
    const int nDirection = nStickX || nStickY ? GetXPadStickAngle() : STICK_DIRECTIONS[nCode - PAD_STICK_UP];
    SInterfaceRect from;
    if (m_nSelected >= 0 && m_nSelected < int(m_arrMarks.size()) && m_arrMarks[size_t(m_nSelected)].bVisible) {
        from = m_arrMarks[size_t(m_nSelected)].rcMark;
    } else {
        // With no visible selection the search starts from a rectangle of no size at the pointer.
        GetInterfaceCursor(from.left, from.top);
        from.right = from.left;
        from.bottom = from.top;
    }
    int nBest = -1, nBestScore = 0;
    for (size_t i = 0; i < m_arrMarks.size(); ++i) {
        const SQuestsMapMark& mark = m_arrMarks[i];
        int nScore = 0;
        // The hero and the map signs cannot be selected, and the present selection is left out so
        // that a push always moves on to another mark.
        if (!mark.bVisible || mark.nKind == QUESTS_MARK_HERO || mark.nKind == QUESTS_MARK_SIGN ||
            int(i) == m_nSelected || !pDialog->ScorePadTarget(from, mark.rcMark, nDirection, nScore))
            continue;
        // The lowest score wins, and of equal scores the mark that comes first in the list.
        if (nBest < 0 || nScore < nBestScore) {
            nBest = int(i);
            nBestScore = nScore;
        }
    }
    if (nBest < 0)
        return false;
    SelectIcon(nBest);
    PointAtSelected();
    if (m_arrMarks[size_t(nBest)].nKind == QUESTS_MARK_QUEST) {
        if (CQuestsLogControl* pLog = FindQuestsLog(*this))
            pLog->SelectQuest(m_arrMarks[size_t(nBest)].nId);
    }
    return true;
}

void CQuestsMapControl::ToggleSwitch(int nButtonId, int& bSwitch)
{
    // bSwitch refers to the saved state itself, so the change lasts across openings. Button and
    // marks are then brought into line with it.
    bSwitch = bSwitch ? 0 : 1;
    if (CSDialogItem* pButton = GetDialogItem(nButtonId))
        pButton->SetStateBits(CTRL_CHECKED, bSwitch);
    UpdateIcons();
}

void CQuestsMapControl::OpenSwitchMenu()
{
    if (!m_bSwitchesEnabled || !GetDialogItem(QUESTS_MAP_SWITCH_LOCATIONS_ID))
        return;
    const SQuestsMapSavedState& state = QuestsMapSavedState();
    // Solved quests count as shown while a log on the dialog shows them.
    const bool bSolvedShown = FindQuestsLog(*this) && !state.bHideSolved;
    CSStringW strFormat;
    TranslateHook(strFormat, "translateXPadMsgQuestsMapSwitchLocation%dTeleleport%dSolved%d");
    // Each number in the text's name is the opposite of the present state: shown locations give 0
    // and hidden ones 1. The line therefore tells what the button would do, not what is on now.
    const SFormatArg arrArgs[] = {SFormatArg::Int32(state.bLocations ? 0 : 1), SFormatArg::Int32(state.bTeleports ? 0 : 1),
                                  SFormatArg::Int32(bSolvedShown ? 0 : 1)};
    // Each placeholder becomes a single digit, so the format's length plus 64 leaves ample room
    // for the text and its end.
    std::vector<char16_t> arrBuffer(size_t(strFormat.GetLength()) + 64);
    StrFormatChecked(arrBuffer.data(), int(arrBuffer.size()), strFormat.GetText(), arrArgs, 3);
    m_strSwitchMenuLine = CSStringW(arrBuffer.data());
    m_bSwitchMenu = 1;
    // The menu's line stands in the pad's hint panel until a button closes the menu.
    ShowInterfaceHintText(m_strSwitchMenuLine, 0);
}

bool CQuestsMapControl::OnSwitchMenuButton(int nCode)
{
    SQuestsMapSavedState& state = QuestsMapSavedState();
    switch (nCode) {
    case PAD_MENU_SOLVED:
        if (CQuestsLogControl* pLog = FindQuestsLog(*this))
            pLog->ToggleHideSolved();
        break;
    case PAD_MENU_TELEPORTS:
        ToggleSwitch(QUESTS_MAP_SWITCH_TELEPORTS_ID, state.bTeleports);
        break;
    case PAD_MENU_LOCATIONS:
        ToggleSwitch(QUESTS_MAP_SWITCH_LOCATIONS_ID, state.bLocations);
        break;
    case PAD_MENU_BACK:
        break;
    default:
        // A code the menu does not know is swallowed and the menu stays open, so it cannot zoom or
        // scroll the map behind it.
        return true;
    }
    // Any of the menu's own buttons closes it after one action, and the pad's usual hints replace
    // the menu's line.
    m_bSwitchMenu = 0;
    m_strSwitchMenuLine = CSStringW();
    ShowPadContext(0);
    return true;
}

void CQuestsMapControl::ShowPadContext(int)
{
    ShowMapPadContext(nullptr);
}

void CQuestsMapControl::ShowMapPadContext(const char* szFirst)
{
    std::vector<const char*> arrLines;
    if (szFirst)
        arrLines.push_back(szFirst);
    // A hint is listed only when its button can do something: zoom needs a range, the layer hint a
    // second layer, the switch hint enabled switches that exist in the dialog.
    if (m_limits.fMax > m_limits.fMin)
        arrLines.push_back("translateXPadContextMsgMapZoom");
    if (m_nLayers >= 2)
        arrLines.push_back("translateXPadContextMsgMapSetLayer");
    if (m_bSwitchesEnabled && GetDialogItem(QUESTS_MAP_SWITCH_LOCATIONS_ID))
        arrLines.push_back("translateXPadContextMsgMapSwitchLocationsTeleportsSolved");
    arrLines.push_back("translateXPadContextMsgMapScroll");
    if (FindQuestsLog(*this))
        arrLines.push_back("translateXPadContextMsgQuestsLog");
    ShowPadContextLine(arrLines, PAD_CONTEXT_FOCUS);
}

bool CQuestsMapControl::OnPadButton(int, int nCode)
{
    if (m_bSwitchMenu)
        return OnSwitchMenuButton(nCode);
    const bool bWideGrid = m_view.nColumns >= 2 && m_view.nRows >= 2;
    const float fFraction = QuestsScreenSettings().MapPadZoomFraction;
    switch (nCode) {
    case PAD_ZOOM_HOME:
        m_view.fZoom = m_limits.fMin;
        CentreOnHero(true);
        // Needed for the case without a hero on the map, where CentreOnHero leaves early and the
        // new zoom would not show.
        Relayout();
        return true;
    case PAD_ZOOM_STEP: {
        // A quest in a lower level the hero never entered lies on no map the hero knows: back to the surface.
        if (IsInUnvisitedLowerLevel(m_nSelected)) {
            m_nSelected = -1;
            SetLayer(0);
            return true;
        }
        // From the widest view the step wraps round to the closest one, so a single button runs
        // through all zooms.
        m_view.fZoom = m_view.fZoom >= m_limits.fMax ? m_limits.fMin
                                                     : QuestsMapPadZoomOut(m_view.fZoom, m_limits, fFraction, bWideGrid);
        // A selected mark stays in the centre while zooming; without one the view returns to the
        // hero.
        if (m_nSelected >= 0 && m_nSelected < int(m_arrMarks.size())) {
            m_view.nCentreX = m_arrMarks[size_t(m_nSelected)].nMapX;
            m_view.nCentreY = m_arrMarks[size_t(m_nSelected)].nMapY;
            Relayout();
        } else {
            CentreOnHero(true);
            Relayout();
        }
        return true;
    }
    case PAD_NEXT_LAYER:
        // Runs through the layers in a circle: with three layers 0, 1, 2 and then 0 again.
        if (m_nLayers >= 2)
            SetLayer((m_nLayer + 1) % m_nLayers);
        return true;
    case PAD_SWITCH_MENU:
        OpenSwitchMenu();
        return true;
    case PAD_STICK_UP:
    case PAD_STICK_DOWN:
    case PAD_STICK_LEFT:
    case PAD_STICK_RIGHT:
        // The stick counts as used even when no mark lies in that direction, so the push does not
        // move the focus away from the map.
        SelectInDirection(nCode);
        return true;
    default:
        return false;
    }
}

// ---- drawing ----

const SQuestsMapLevel* CQuestsMapControl::GetTileLevel(int nColumn, int nRow) const
{
    if (nColumn < 0 || nRow < 0 || nColumn >= m_view.nColumns || nRow >= m_view.nRows)
        return nullptr;
    // Null stands both for a place outside the grid and for a cell without a level, and Draw
    // paints the latter as an empty tile.
    const int nIndex = m_arrTileLevel[size_t(nRow) * size_t(m_view.nColumns) + size_t(nColumn)];
    return nIndex >= 0 ? &m_arrLevels[size_t(nIndex)] : nullptr;
}

const SInterfaceRect& CQuestsMapControl::GetTileRect(int nColumn, int nRow) const
{
    // Has no range test of its own: the caller keeps column and row inside the grid, as the loops
    // in Draw do.
    return m_arrTileRect[size_t(nRow) * size_t(m_view.nColumns) + size_t(nColumn)];
}

void CQuestsMapControl::Draw()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    // The dialog's batched quads lie under the map: they go first.
    FlushUserInterfaceQuads();
    const SQuestsScreenSettings& settings = QuestsScreenSettings();
    const uint32_t nTint = m_nLayer > 0 ? settings.MapLowerMaskColour : settings.MapLayer0MaskColour;
    for (int nRow = 0; nRow < m_view.nRows; ++nRow) {
        for (int nColumn = 0; nColumn < m_view.nColumns; ++nColumn) {
            const SInterfaceRect& rcTile = GetTileRect(nColumn, nRow);
            SInterfaceRect rc;
            if (!ClipToMap(rcTile, m_view.rcMap, rc))
                continue;
            const SQuestsMapLevel* pLevel = GetTileLevel(nColumn, nRow);
            c_D3DTEXTURE* pPicture = pLevel ? m_textures.GetPicture(pLevel->nSlot) : nullptr;
            c_D3DTEXTURE* pMask = pLevel ? m_textures.GetMask(pLevel->nSlot) : nullptr;
            float arrUv[4] = {0, 0, 1, 1}, arrMaskUv[4] = {0, 0, 1, 1};
            // A cell without a level and a level whose picture is not loaded look the same: a
            // plain quad in the empty tile's colour.
            if (!pPicture) {
                pInterface->DrawTexturedQuad(nullptr, float(rc.left), float(rc.top), float(rc.right),
                                             float(rc.bottom), 0, 0, 1, 1, settings.MapEmptyTileColour, 1, 1, 0, 0);
                continue;
            }
            TileCoordinates(rcTile, rc, pPicture, arrUv);
            // The mask gets its own coordinates because its size may differ from the picture's,
            // and the rounding goes by each texture's texels.
            if (pMask)
                TileCoordinates(rcTile, rc, pMask, arrMaskUv);
                    pInterface->DrawTwoTextureQuad(pPicture, pMask, float(rc.left), float(rc.top), float(rc.right),
                                           float(rc.bottom), arrUv, arrMaskUv, nTint, 1, 0);
        }
    }
    // The marks' sign effects over the tiles; the hero's points where the camera looks.
    const uint8_t nHeroDirection = m_pGame ? m_pGame->GetHeroMarkDirection() : 0;
    for (const SQuestsMapMark& mark : m_arrMarks) {
        const bool bHero = mark.nKind == QUESTS_MARK_HERO;
        if (mark.bVisible)
            m_signs.Draw(bHero ? m_signs.GetHeroSign() : mark.nSign, mark.nPhase, mark.nScreenX, mark.nScreenY,
                         bHero ? nHeroDirection : 0);
    }
}

void CQuestsMapControl::CollectReferences(std::vector<CRef<CStoreable>>& arrObjects)
{
    // Hands out the game objects held by the marks, which are those of the teleports, as
    // additional references.
    for (const SQuestsMapMark& mark : m_arrMarks)
        if (mark.pObject)
            arrObjects.push_back(mark.pObject);
}
