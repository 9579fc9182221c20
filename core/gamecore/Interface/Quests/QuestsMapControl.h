#pragma once
// The world map page of the hero screen (item control 11): the map pictures of every level of one layer
// of the world as a grid of tiles, the unexplored squares darkened, and marks on it: the local hero,
// the player's quests and campaign locations, the levels' map signs and their teleports. The player
// drags to scroll, zooms with the wheel or the pad, changes the layer and switches groups of marks on
// and off. Selecting a quest mark selects the quest in the quest log of the same dialog. The map reads
// the game through IQuestsGame and changes nothing in it. The active teleport map (the teleport
// choice) is this control with a few answers replaced. Main thread only.
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Interface/Widgets/ItemsControl.h"
#include "gamecore/Interface/Quests/QuestsGame.h"
#include "gamecore/Interface/Quests/QuestsMapSigns.h"
#include "gamecore/Interface/Quests/QuestsMapTextures.h"
#include "gamecore/Interface/Quests/QuestsMapView.h"
#include "gamecore/Interface/Widgets/GameToolTip.h"

#include <vector>

class CStoreable;

constexpr int QUESTS_MAP_CONTROL_ID = 11;
constexpr int QUESTS_LOG_CONTROL_ID = 13;
// Dialog items of the map page.
constexpr int QUESTS_MAP_AREA_ID = 1533;
// Where the hero screen places the page, and the page's items.
constexpr int QUESTS_MAP_PLACE_ID = 1174;
constexpr int QUESTS_MAP_TEMPLATE = 15583;
constexpr int QUESTS_MAP_LAYER_TEXT_ID = 1185;
constexpr int QUESTS_MAP_LAYER_UP_ID = 1501;
constexpr int QUESTS_MAP_LAYER_DOWN_ID = 1502;
constexpr int QUESTS_MAP_SWITCH_LOCATIONS_ID = 1310;
constexpr int QUESTS_MAP_SWITCH_QUESTS_ID = 1311;
constexpr int QUESTS_MAP_SWITCH_TELEPORTS_ID = 1312;
// Teleport flag-word bits the marks test.
constexpr uint32_t QUESTS_MAP_TELEPORT_ON = 0x80000;
constexpr uint32_t QUESTS_MAP_TELEPORT_RECEIVING = 0x400000;
// Screen size of a mark whose sign has no effect, in design pixels.
constexpr int QUESTS_MAP_MARK_SIZE = 32;

enum EQuestsMapMarkKind {
    QUESTS_MARK_HERO = 0,
    QUESTS_MARK_QUEST = 1,
    QUESTS_MARK_SIGN = 2,
    QUESTS_MARK_LOCATION = 3,
    QUESTS_MARK_TELEPORT = 4,
};

struct SQuestsMapMark {
    int nKind = QUESTS_MARK_HERO;
    // Quest or location key; (level slot << 16) + record index for signs and teleports; -1 the hero.
    int nId = -1;
    int nState = 0;
    CRef<CStoreable> pObject;  // the teleport of a teleport mark
    int nMapX = 0, nMapY = 0;
    int nLevel = -1;           // the slot of the level it lies in
    int nLayer = 0;
    CSStringW strText;         // tooltip text; empty for the hero and the signs
    int nSign = -1;
    int nMinZoom = -1, nMaxZoom = -1;  // zoom percent, negative: no bound
    int nPhase = 0;
    int bVisible = 0;
    int nScreenX = 0, nScreenY = 0;
    SInterfaceRect rcMark;
    CSStringW strTooltip;      // the formatted tooltip of a visible mark with text
    CRef<CToolTipCtrlEx> pTooltip;
    SInterfaceRect rcTooltip;  // the rectangle the tip was made for
};

// The view and switches kept across openings and saved with the interface's state: the centre (-1: none)
// and zoom (<= 0: none), the three switches and the quest log's hide-solved flag.
struct SQuestsMapSavedState {
    int nCentreX = -1, nCentreY = -1, nCentreZ = -1;
    float fZoom = -1.0f;
    int bLocations = 1, bQuests = 1, bTeleports = 1;
    int bHideSolved = 0;
};
SQuestsMapSavedState& QuestsMapSavedState();
// Forgets the saved view (centre and zoom); the switches stay.
void ResetQuestsMapSavedView();

class CQuestsMapControl : public CItemsControl {
public:
    CQuestsMapControl();
    // Saves the view into the shared state.
    ~CQuestsMapControl() override;

    int GetId() const override { return QUESTS_MAP_CONTROL_ID; }
    // The page's items come from their own template, placed at the hosting dialog's place item; a host
    // without that item (the teleport choice) carries the page's items itself.
    void Attach(CItemsControlArray* pOwner) override;
    // Builds the grid, the marks, the zoom range and the view from the dialog's items and the game.
    void Layout() override;
    void OnTimer() override;
    // The camera's zoom key zooms the map out a step; at the widest view it goes back to the nearest
    // view, on the hero.
    bool OnMessage(int nMessage, int nWParam, int nLParam) override;
    bool OnMouseUp(int x, int y, uint32_t nFlags) override;
    bool OnRightMouseUp(int x, int y, uint32_t nFlags) override;
    int OnMouseMove(int x, int y, uint32_t nFlags) override;
    bool OnMouseWheel(int x, int y, int nDelta, uint32_t nFlags) override;
    bool OnItemCommand(int nItemId) override;
    // Teleport marks whose teleport left its level or its level's list go.
    int Refresh(int bWorldChanged) override;
    bool OnPadButton(int nItemId, int nCode) override;
    // The pointer goes to the centre of the map area.
    bool SetDefaultPadFocus() override;
    // What the pad does on the map: zoom (while it can), the layer (two or more), the switch menu (while
    // the switches are on), scrolling, and the quest log when the dialog has one.
    void ShowPadContext(int nItemId) override;
    // The map's pad line, after szFirst (null for none): zoom, layer, switches, scroll and the quest log,
    // each where the map can do it now.
    void ShowMapPadContext(const char* szFirst);

    // ---- what the teleport map answers otherwise ----
    // A teleport that is switched on.
    virtual bool AcceptTeleport(const CStoreable* pObject, const STeleportFacts& facts) const;
    virtual bool IncludeMapSigns() const { return true; }
    virtual bool IncludeLocations() const { return true; }
    virtual bool IncludeQuests() const { return true; }
    virtual bool ShowTeleports() const;
    virtual bool ShowMapSigns() const;
    virtual bool ShowLocations() const;
    virtual bool ShowQuests() const;
    virtual void SelectIcon(int nIndex) { m_nSelected = nIndex; }
    // A quest mark selects its quest in the log of the dialog; 1 for a quest mark.
    virtual int OnIconClicked(int nIndex);

    // ---- for other controls ----
    // Centres on the first quest mark of the key, selecting it (zoom at most the quest zoom setting).
    void ShowQuest(int nQuestKey);
    // Centres on the local view's position and shows its layer; nothing without a hero in a level.
    void CentreOnHero(bool bRelayout);
    // The marks follow the switches and the hide-solved flag again.
    void UpdateIcons();
    // The tiles and marks, called by the map area's draw item.
    void Draw() override;

    // ---- state ----
    const SQuestsMapView& GetView() const { return m_view; }
    const SQuestsMapZoomLimits& GetZoomLimits() const { return m_limits; }
    const std::vector<SQuestsMapMark>& GetMarks() const { return m_arrMarks; }
    // The teleports the marks stand for.
    void CollectReferences(std::vector<CRef<CStoreable>>& arrObjects) override;
    int GetLayer() const { return m_nLayer; }
    int GetLayerCount() const { return m_nLayers; }
    int GetSelected() const { return m_nSelected; }
    // The visible mark with a tooltip nearest the pointer, -1 for none.
    int GetHoverMark() const { return m_nHover; }
    int GetPictureStep() const { return m_nStep; }
    // The pad's switch menu is open, and the line that tells which switches are on.
    bool IsSwitchMenuOpen() const { return m_bSwitchMenu != 0; }
    const CSStringW& GetSwitchMenuLine() const { return m_strSwitchMenuLine; }
    const CQuestsMapTextures& GetTextures() const { return m_textures; }
    const CQuestsMapSigns& GetSigns() const { return m_signs; }
    // The level shown at a tile (row x columns + column); null for none.
    const SQuestsMapLevel* GetTileLevel(int nColumn, int nRow) const;
    const SInterfaceRect& GetTileRect(int nColumn, int nRow) const;
    void SetZoom(float fZoom);
    void SetLayer(int nLayer);

protected:
    // Everything that depends on the view: tiles, textures and marks.
    void Relayout();
    bool AreSwitchesEnabled() const { return m_bSwitchesEnabled != 0; }
    void DisableSwitches() { m_bSwitchesEnabled = 0; }

private:
    void BuildTileGrid();
    void BuildIcons();
    void AddTeleportMarks();
    void AddPlayerMarks();
    void UpdateSwitchButtons();
    void UpdateLayerButtons();
    void UpdateTileTextures();
    void UpdateHover();
    void ZoomIn();
    void ZoomOut();
    void ScrollBy(int dx, int dy);
    // With the pad the pointer rests on the selected mark.
    void PointAtSelected();
    // Moves the view's centre by screen pixels, the way the pixels point.
    void MoveCentreBy(int dx, int dy);
    // Each timer with a pad: a held direction scrolls the view by the time that passed.
    void PadScroll();
    void ClearDrag();
    void ClickAt(int x, int y);
    bool SelectInDirection(int nCode);
    // The pad's switch menu: opening it, and a button while it is open (always taken).
    void OpenSwitchMenu();
    bool OnSwitchMenuButton(int nCode);
    // Flips a switch button's check state and the switch it shows.
    void ToggleSwitch(int nButtonId, int& bSwitch);
    const SQuestsMapLevel* FindLevel(int nSlot) const;
    // The mark is a quest in a level of the lower-layer looks that was never loaded in full.
    bool IsInUnvisitedLowerLevel(int nMark) const;
    // The map position of a position in a level; false for a level that does not exist.
    bool ToMapPosition(int nSlot, int x, int y, int& nMapX, int& nMapY, int& nLayer) const;
    CSStringW FormatTooltip(const SQuestsMapMark& mark) const;
    // A visible mark with text has its tool-tip over its rectangle; any other has none.
    static void UpdateTooltip(SQuestsMapMark& mark);
    static void ReleaseTooltip(SQuestsMapMark& mark);
    void ReleaseTooltips();
    SQuestsMapMark MakeMark(int nKind, int nId, int nSlot, int x, int y) const;

    IQuestsGame* m_pGame = nullptr;
    std::vector<SQuestsMapLevel> m_arrLevels;
    std::vector<SInterfaceRect> m_arrLayerTiles;  // tile width (right) and height (bottom) per layer
    std::vector<int> m_arrTileLevel;               // index into m_arrLevels, -1 for none
    std::vector<SInterfaceRect> m_arrTileRect;
    std::vector<int> m_arrTileVisible;
    SQuestsMapView m_view;
    SQuestsMapZoomLimits m_limits;
    int m_nLayers = 1;
    int m_nLayer = 0;
    int m_nCentreZ = 0;
    int m_nMaxStep = 0;
    int m_nStep = -1;
    int m_bSwitchesEnabled = 1;
    CQuestsMapTextures m_textures;
    CQuestsMapSigns m_signs;
    std::vector<SQuestsMapMark> m_arrMarks;
    int m_nSelected = -1;
    int m_nHover = -1;
    int m_bDragPressed = 0;
    int m_bDragMoved = 0;
    int m_nDragX = 0, m_nDragY = 0;
    int m_bLaidOut = 0;
    int m_bSwitchMenu = 0;
    CSStringW m_strSwitchMenuLine;
    // Pad scrolling: the interface time of the last step, the fractions of pixels still to scroll, the
    // last step's seconds, and the timers left during which a step may not grow (pictures were loaded).
    uint32_t m_nPadScrollTime = 0;
    float m_fPadScrollX = 0.0f, m_fPadScrollY = 0.0f;
    float m_fPadStep = 0.0f;
    int m_nSmoothFrames = 0;
};
