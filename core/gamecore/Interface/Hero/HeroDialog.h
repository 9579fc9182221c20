#pragma once
// The hero screen: a tabbed items-controls dialog of the local hero's skills and statistics, inventory
// and equipment, magic, quests and reputation, optionally beside a second party (a container, a shop, a
// dead unit to loot or a horse with bags). Each tab is a set of item controls made by the screen's
// control factory; tab buttons, tab keys and the pad switch tabs, and a tab key of the tab shown closes
// the screen. A single-player game waits while the screen is open, the screen display and the round map
// step aside, the command bar knows it is open, and the bar's slot keys fill slots with what lies under
// the pointer. Closing beside a second party tells the game that the party is no longer shown.
// Reference counted like every dialog; main thread only.
#include "gamecore/Interface/Widgets/GameScreenIds.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"

#include "enginecore/StdLib/Ref.h"

#include <functional>
#include <vector>

class CStoreable;

constexpr int HERO_DIALOG_TEMPLATE = 15629;
constexpr int HERO_DIALOG_CLOSE_ID = 1417;
// The tab buttons, in tab order.
constexpr int HERO_TAB_BUTTON_IDS[HERO_TAB_COUNT] = {1051, 1054, 1052, 1172, 1175};

// What is shown beside the hero: nothing, or an object and what it is.
struct SHeroSecondParty {
    CStoreable* pObject = nullptr;
    bool bLoot = false;  // a dead unit being looted
    EHeroSecondParty kind = EHeroSecondParty::None;
};

// Makes the control of a kind (null for a kind the screen does not build).
using HeroControlFactory = std::function<CItemsControl*(int nKind)>;

// The tab the screen last showed, which the key that reopens it starts from.
int GetLastHeroTab();

class CHeroDialog : public CItemsControlsDialog {
public:
    CHeroDialog(int nTab, const SHeroSecondParty& party, HeroControlFactory fnMakeControl);
    ~CHeroDialog() override;

    // What the local player may open; every tab without a local player.
    void SetTabAccess(const SHeroTabAccess& access) { m_access = access; }

    int GetCurrentTab() const { return m_nCurrentTab; }
    int GetBackgroundDefine() const { return m_nBackgroundDefine; }
    CStoreable* GetSecondParty() const { return m_pSecondParty.Get(); }

    // The tab of the shown tab: by key it closes the screen (0); otherwise the tab is shown again.
    int SelectTab(int nTab, int bByKey, int bForce);
    // The next open tab after (or before) the shown one; nothing when no other is open.
    void NextTab(bool bForward);
    void Close();
    // The tab an item of the template lives on: a magic card shows the magic tab at the card's school,
    // anything else the inventory tab; nothing for template 0.
    void ShowTabForItem(uint32_t nTemplateId) override;
    // The command bar slot at the point takes the skill, the item or the magic slot's spell.
    bool DropSkillOnCommandBar(int nSkill, int x, int y) override;
    bool DropItemOnCommandBar(const CInventoryItem& item, int x, int y) override;
    bool DropMagicSlotOnCommandBar(int nMagicSlot, int x, int y) override;
    // A living local hero, and a second party still in the world that lives exactly when it is not being
    // looted; the screen closes at the next timer message once this fails.
    bool IsStillValid() const;
    // On the skills, inventory and magic tabs: whether the control of the pad focus item can put it into
    // a command bar slot, and the item's rectangle (beside which the bar's pad ring opens).
    bool GetPadFocusHotKeyTarget(SInterfaceRect& rect) override;
    // Whether opening the screen paused the game (it resumes when the screen closes).
    bool HasPausedGame() const { return m_bPaused; }

    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    // The controls first; then the equipment and inventory cells that could take the item about to be
    // dropped light up.
    int OnMouseMove(int x, int y, uint32_t nKeys) override;
    // A right click (Alt not held) on a command bar slot empties it while the screen may fill bar slots.
    int OnRButtonUp(int x, int y, uint32_t nKeys) override;
    int GetDialogType() override { return HERO_DIALOG_TYPE; }
    // Without the pad, a click on an item beside the hero first shows the tab the item belongs on.
    int OnLButtonDown(int x, int y, uint32_t nKeys) override;
    // Back toggles the pad information; a code the screen's controls take (PadButton) is theirs; else the
    // tab keys switch tabs, B closes and the rest goes to the base. Pad releases are the screen's.
    int OnXPadButtonDown(int nCode) override;
    // A held left stick goes on stepping the pad focus.
    int OnXPadButtonRepeat(int nCode) override;
    int OnXPadButtonUp(int) override { return 1; }
    // The controls' share of a pad code: on the quests page the map decides first, then the log; a
    // control's pad move sends the stick to its targets and the buttons to itself; otherwise the left
    // stick steps the focus, the right stick's up and down go to the goods beside the hero and its left
    // and right to the spell book or the inventory, and every other code to the focused item's control.
    // False when no control takes it.
    bool PadButton(int nCode);
    // The left stick's step of the pad focus among the controls' items (only the pad move's targets while
    // a control holds the pad).
    bool PadMoveFocus(int nCode);
    // The pad context line, with the pad in use only: a line of lower priority than the one shown is
    // refused (answering true); at priority 0 the screen's own lines follow the given ones, up to
    // PAD_CONTEXT_MAX_KEYS. True when the line shows.
    bool ShowPadContextLine(const char* const* pLines, int nCount, int nPriority) override;
    // The line of the pad focus anew: the focused item's control writes it (the quests map without a
    // focus), else the screen's own lines show alone.
    void RefreshPadContext() override;
    // Selecting nothing leaves the pad focus to be put back on the cell under the pad pointer after the
    // message; every selection refreshes the pad context line.
    void SelectItem(CInterfaceItem* pItem, int bPlaySound) override;
    // A list's scrolling took the focus on purpose: it is not put back.
    void OnPadFocusDropped() override { m_bRefocusPending = false; }
    void UpdatePadHints() override { RefreshPadContext(); }
    // With the pad in use, an opened screen puts the pad focus where PadFocusInit (forced) says.
    void InitPadSelection(int bFlag) override;
    // The controls' objects, then the party beside the hero.
    void CollectReferences(std::vector<CRef<CStoreable>>& arrObjects) override;
    // The controls' drag images live in a small dialog of their own at the screen's top-left, so that a
    // dragged item is drawn over every item of the screen; the screen itself while there is none.
    CSDialog* GetDragLayer() override { return m_pDragLayer ? m_pDragLayer.Get() : this; }
    // Puts the drag layer right above the screen on the dialog stack, once the screen is open.
    void RaiseDragLayer();
    // Makes the drag layer, then shows the opening tab.
    void OnOpen() override;
    void OnClose() override;

private:
    // A key command the screen takes itself from a pressed key: the bar's slot keys and the context
    // action (which closes the screen); false for any other key.
    bool TakeKeyCommand(int nKey);
    void CreateTooltips();
    void CreateDragLayer();
    // Ends the controls' drags (their images go) and closes the layer.
    void CloseDragLayer();
    void ShowTab(int nTab);
    // ShowTab, then the pad focus (PadFocusInit) and its context line.
    void SwitchToTab(int nTab, bool bForcePadFocus);
    // With the pad in use: a focus that rests on a control's item stays there (reselected); else, when
    // forced, the goods beside the hero offer their default; else the inventory, equipment, spell slots,
    // spell book, goods and quest log do, then every other control; with none the pad pointer goes to the
    // screen's top-left.
    void PadFocusInit(bool bForce);
    // The open tabs' buttons are enabled, the shown tab's button checked.
    void UpdateTabButtons();
    void UpdateTabControls();
    bool HasControl(int nKind);
    // The screen's own pad lines after the given ones.
    void AddOwnPadLines(std::vector<const char*>& arrLines) override;
    // After a selection of nothing: the first control with an enabled button cell under the pad pointer
    // that may take the pad focus gets it.
    void RefocusAtPadPointer();

    int m_nCurrentTab;
    bool m_bPaused = false;
    int m_nBackgroundDefine = -1;
    CRef<CStoreable> m_pSecondParty;
    bool m_bLoot;
    EHeroSecondParty m_partyKind;
    SHeroTabAccess m_access;
    HeroControlFactory m_fnMakeControl;
    bool m_bRefocusPending = false;
    CRef<CSDialog> m_pDragLayer;
};
