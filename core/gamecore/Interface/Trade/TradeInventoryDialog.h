#pragma once
// The screen on which the local player trades with another player (a running single-player game waits
// while it is open): on two tabs (items, magic) the local
// hero's item controls beside the two offers, the agree and disagree buttons, the status of both sides
// and the deal. Every step goes through TradeCommands.h, which delivers it by the trade mode. The screen
// follows the trade on each timer tick: it shows who agrees, tells once (in a message box) that the
// partner left before a deal, and shows the deal once both agreed. Closing asks first while the deal is
// not made or goods are still offered; a closed screen leaves the trade, takes everything still offered
// back and tells the world (commands 177 and 178 mark open and close). With the game pad the stick
// moves the selection between what the controls offer it (TradePadContext.h) and the agree buttons,
// and the pad's context line follows the selection.
//
// The item controls come from a factory (by kind id; the offers are made for side 0, then side 1), so
// the screen and its tests choose them. Reference counted like every dialog; main thread only.
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"

#include <functional>
#include <vector>

class CHero;
struct STradeState;

constexpr int TRADE_DIALOG_TEMPLATE = 15656;
constexpr int TRADE_DIALOG_TYPE = 301;
constexpr int TRADE_TAB_ITEMS = 0;
constexpr int TRADE_TAB_MAGIC = 1;
// Dialog items of the template.
constexpr int TRADE_ITEMS_TAB_BUTTON_ID = 1054;
constexpr int TRADE_MAGIC_TAB_BUTTON_ID = 1052;
constexpr int TRADE_AGREE_ID = 1194;
constexpr int TRADE_DISAGREE_ID = 1195;
constexpr int TRADE_CLOSE_ID = 1417;
constexpr int TRADE_OWN_STATUS_ID = 1277;
constexpr int TRADE_PARTNER_STATUS_ID = 1278;
constexpr int TRADE_DEAL_MADE_ID = 1279;
// The kind id of both offer controls, and their sides.
constexpr int TRADE_OFFERS_CONTROL_ID = 200;
constexpr int TRADE_SIDE_OWN = 0;
constexpr int TRADE_SIDE_PARTNER = 1;

// The item control of a kind (a side for the offers); null for a kind the screen does not build.
using TradeControlFactory = std::function<CItemsControl*(int nKind, int nSide)>;
// The control kinds of a tab, in the order they are made.
const std::vector<int>& TradeTabControlKinds(int nTab);

class CTradeInventoryDialog : public CItemsControlsDialog {
public:
    CTradeInventoryDialog(STradeState& state, TradeControlFactory fnMakeControl);
    ~CTradeInventoryDialog() override;

    STradeState* GetTradeState() const { return m_pState; }
    int GetTab() const { return m_nTab; }
    // Shows the tab's controls (a tab shown already only refreshes the tab buttons, unless forced).
    void SetTab(int nTab, bool bForce);
    // The tab that suits an item template: magic cards on the magic tab, anything else on the items tab.
    void SelectTabForItem(uint32_t nTemplateId);
    // Pressing on an offered item shows the tab of its kind (not with the pad, whose selection does that).
    void SelectTabForCell(int x, int y);
    // The offer control of a side, or null.
    CItemsControl* FindTradeContainer(int nSide) const;

    // Brings the status texts and buttons up to the trade state (everything with bForce).
    void UpdateTradeStatus(bool bForce);
    // The agree and disagree buttons.
    void ToggleAgreement();
    // The close button, Escape and pad button B: closes, asking first where goods or the deal are open.
    void RequestClose();

    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return TRADE_DIALOG_TYPE; }
    int OnXPadButtonDown(int nCode) override;
    int OnLButtonDown(int x, int y, uint32_t nKeys) override;
    // As on the hero screen: the equipment and inventory mark where a dragged item could go.
    int OnMouseMove(int x, int y, uint32_t nKeys) override;
    // The stick keeps moving the selection while it is held.
    int OnXPadButtonRepeat(int nCode) override;
    // Selects the item, then shows its pad context line.
    void SelectItem(CInterfaceItem* pItem, int bPlaySound) override;
    // Moves the pad selection in the stick's direction to the nearest item the controls offer, or to the
    // agree and disagree buttons; false when nothing lies that way.
    bool PadNavigate(int nCode);
    // The entries of the pad's context line for the selected item: its control's, or the agreement's on
    // the agree buttons, then the screen's own (scrolling, tabs, closing) unless a pad move holds the pad.
    std::vector<const char*> PadContextEntries();
    // A pad move: the pad's buttons go to the source control, and the stick reaches only the targets'
    // items (without targets it waits); the move ends when it is cleared or its source control goes.
    void SetPadFocusKinds(CItemsControl* pSource, CItemsControl* pTargetA, CItemsControl* pTargetB) override;
    void ClearPadFocusKinds() override;
    bool IsPadMovePending();
    // With the pad in use only, leveled (see ShowLeveledPadContextLine).
    bool ShowPadContextLine(const char* const* pLines, int nCount, int nPriority) override;
    // The selected item's line: the trade controls' entries or the agreement's, else the hero control's
    // own line for its item.
    void RefreshPadContext() override;
    void OnOpen() override;
    void OnClose() override;

protected:
    void AddOwnPadLines(std::vector<const char*>& arrLines) override;

private:
    // The selected item's own entries: its trade control's, or the agreement's on the agree buttons.
    std::vector<const char*> SelectionPadEntries();
    // A pending pad move's handling of a pad button: the stick navigates among the targets' items, any
    // other button goes to the source control.
    void DispatchPadMove(int nCode);
    bool IsPadMoveTarget(const CItemsControl& control) const;
    void RebuildTabControls();
    // The tab's background picture behind everything, made anew only when the tab's picture changes.
    void UpdateTabBackground();
    // The pad's selection after a tab change: the item still selected, else the first item the goods
    // controls accept (inventory, equipment, magic book, magic slots, offers, then the others), else the
    // pointer goes to the screen's corner.
    void ResetPadSelection();
    // The trade controls answer for their own items; the hero controls through the framework's question.
    static bool AcceptsPadFocus(CItemsControl& control, int nItemId);
    // The control hears of the focus first, then the item is selected.
    void SelectControlItem(CItemsControl& control, CSDialogItem& item);
    // The d-pad's sideways pushes turn the pages of the offer under the pointer.
    bool PadButtonToOfferAtCursor(int nCode, int nSelected);
    // The right stick's sideways pushes go to the magic book (its schools) or, on the items tab, the
    // inventory (its scrolling).
    bool PadButtonToGoods(int nCode);
    void ShowItem(int nId, bool bShow);
    void SetItemText(int nId, const CSStringW& strText);
    // The partner's hero is gone or has left.
    bool IsPartnerGone() const;
    // False when the local hero is missing or dead.
    bool CheckLocalHero();
    void CloseQuestion();
    // The game paused for the screen runs again.
    void ResumeGame();

    STradeState* m_pState;
    TradeControlFactory m_fnMakeControl;
    int m_nShownDealMade = 0;
    int m_nShownOwnAgreement = 0;
    int m_nShownPartnerAgreement = 0;
    int m_nShownPartnerGone = 0;
    int m_nShownCanAgree = 1;
    CRef<CMessageBoxDialog> m_pCloseQuestion;
    MessageBoxAnswer m_pCloseAnswer;
    int m_bPausedByDialog = 0;
    int m_nTab = TRADE_TAB_ITEMS;
    int m_nShownBackground = -1;
    // The pad move's control kinds (-1: none): its source, then the two targets.
    int m_anPadMove[3] = {-1, -1, -1};
};

// The trade state of the trade screen that hosts the control; null on any other screen.
STradeState* GetHostTradeState(const CItemsControl& control);

// Opens the trade screen of the hero's trade state; null without a hero, without a living local hero,
// or when the screen cannot be built from its template.
CRef<CTradeInventoryDialog> OpenTradeDialog(CHero* pHero, TradeControlFactory fnMakeControl);
// The trade screen that is open, or null.
CTradeInventoryDialog* GetOpenTradeDialog();
