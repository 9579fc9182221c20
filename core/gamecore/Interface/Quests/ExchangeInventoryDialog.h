#pragma once
// The exchange of items and magic cards between the characters of an online account and the account's
// common inventory: a front-end screen opened from the character selection while no game runs. It shows
// two characters side by side (sides 0 and 1, never the same one) and the common inventory, in the
// inventory view or the magic view, and keeps the rules script loaded while open so that weights and
// tooltips can be computed without a game. The item controls edit the character table in place and
// set its modified flag; the dialog only chooses what they show. Main thread only.
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"
#include "gamecore/Interface/Inventory/SharedInventoryControls.h"

#include <functional>
#include <vector>

class CHeroGameplayData;
struct SCharacterTable;

constexpr int EXCHANGE_TEMPLATE = 121;
constexpr int EXCHANGE_CHARACTER_SELECTION_DIALOG = 15659;
// Item-control kinds of the exchange: the ids of the shared inventory controls.
constexpr int EXCHANGE_CONTROL_INVENTORY = SHARED_INVENTORY_CONTROL_ID;
constexpr int EXCHANGE_CONTROL_WEIGHT = SHARED_WEIGHT_CONTROL_ID;
constexpr int EXCHANGE_CONTROL_MAGIC_SCHOOLS = SHARED_SCHOOLS_CONTROL_ID;
constexpr int EXCHANGE_CONTROL_MAGIC = SHARED_MAGIC_CONTROL_ID;
constexpr int EXCHANGE_CONTROL_COMMON = SHARED_COMMON_CONTROL_ID;
constexpr int EXCHANGE_SCHOOL_COUNT = 5;
// The template's items: the views, each side's character choice and name, close, the magic school's name
// and its first tab (one a school); the right side's anchor, parameters and statistics hide with it.
constexpr int ID_EXCHANGE_INVENTORY_VIEW = 1054;
constexpr int ID_EXCHANGE_MAGIC_VIEW = 1052;
constexpr int ID_EXCHANGE_LEFT_PREVIOUS = 1194;
constexpr int ID_EXCHANGE_LEFT_NEXT = 1193;
constexpr int ID_EXCHANGE_RIGHT_PREVIOUS = 1196;
constexpr int ID_EXCHANGE_RIGHT_NEXT = 1195;
constexpr int ID_EXCHANGE_LEFT_NAME = 1229;
constexpr int ID_EXCHANGE_RIGHT_NAME = 1230;
constexpr int ID_EXCHANGE_CLOSE = 1417;
constexpr int ID_EXCHANGE_SCHOOL_NAME = 1178;
constexpr int ID_EXCHANGE_FIRST_SCHOOL_TAB = 2810;
constexpr int ID_EXCHANGE_RIGHT_ANCHOR = SHARED_INVENTORY_SIDES[1].nAnchor;
constexpr int ID_EXCHANGE_RIGHT_MAGIC_ANCHOR = SHARED_MAGIC_ANCHORS[1];
constexpr int ID_EXCHANGE_RIGHT_WEIGHT_ANCHOR = SHARED_WEIGHT_ANCHORS[1];

enum EExchangeView { EXCHANGE_VIEW_INVENTORY = 0, EXCHANGE_VIEW_MAGIC = 1 };

// A control that shows one side's character (inventory, weight, magic cards).
class CExchangeSideControl : public CItemsControl {
public:
    explicit CExchangeSideControl(int nSide) : m_nSide(nSide) {}
    int GetSide() const { return m_nSide; }
    // Shows the character at the index of the dialog's record list.
    virtual void ShowCharacter(int nIndex) = 0;

private:
    int m_nSide;
};

// What the exchange needs of its opener: which characters take part, their display names, the item
// controls of a kind for a side (-1 for the controls without a side; null when not built; no factory:
// the shared inventory controls), and the return to the character selection.
struct SExchangeHost {
    std::function<bool(const CHeroGameplayData&)> fnTakesPart;
    std::function<CSStringW(const CHeroGameplayData&)> fnName;
    std::function<CItemsControl*(int nKind, int nSide)> fnMakeControl;
    std::function<void()> fnCloseRequest;
};

class CExchangeInventoryDialog : public CItemsControlsDialog {
public:
    CExchangeInventoryDialog(SCharacterTable& table, SExchangeHost host);
    // The controls go first: they point into the table's records.
    ~CExchangeInventoryDialog() override;

    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    // A press on an item of the common inventory first shows the view that item belongs to.
    int OnLButtonDown(int x, int y, uint32_t nKeys) override;
    // The controls first (the left stick moves between cells, the page and card-kind codes go to the
    // common and magic controls, any other code to the selected cell's control); what none takes switches
    // views, characters and schools or closes.
    int OnXPadButtonDown(int nCode) override;
    // Held stick directions keep moving between cells.
    int OnXPadButtonRepeat(int nCode) override;
    int OnXPadButtonUp(int) override { return 1; }
    // Loads the rules script when none runs, builds the inventory view and names the sides.
    void OnOpen() override;
    // Unloads the rules script when this dialog loaded it.
    void OnClose() override;

    // Hands the front end back to the character selection.
    void RequestClose();
    // Moves a side by step characters, skipping the other side's; nothing outside the list.
    void StepCharacter(int nSide, int nStep);
    // The pad's next character on a side, wrapping around (only with more than two characters).
    void CycleCharacter(int nSide);
    void SetView(int nView);
    // Forward: the next view; back: the previous one.
    void SwitchView(bool bForward);
    // The magic view for a magic card, the inventory view for anything else (template 0: nothing).
    void SelectViewForItem(uint32_t nTemplateId);
    // The school steps by one, wrapping over the five schools.
    void StepSchool(int nStep);
    // The pad's cell: the selected one again, else the first that the inventory, magic, common and then any
    // control offers; without one the cursor goes to the dialog's top-left corner.
    void PadSelectDefault();
    // The pad moves to the shown cell nearest in the stick's direction (the code's own direction while the
    // stick reads centred); false when none lies that way.
    bool PadNavigate(int nCode);

    SCharacterTable& GetTable() const { return m_table; }
    // What the shared inventory controls read and change of this dialog.
    IExchangeControlsHost& GetControlsHost() { return m_controlsHost; }
    const std::vector<CHeroGameplayData*>& GetRecords() const { return m_arrRecords; }
    int GetView() const { return m_nView; }
    int GetSchool() const { return m_nSchool; }
    int GetSideIndex(int nSide) const { return nSide == 0 ? m_nLeft : m_nRight; }
    // The template-define id of the background shown (-1: none yet).
    int GetBackgroundDefine() const { return m_nBackground; }

private:
    class CControlsHost final : public IExchangeControlsHost {
    public:
        explicit CControlsHost(CExchangeInventoryDialog& dialog) : m_dialog(dialog) {}
        const std::vector<CHeroGameplayData*>& GetRecords() override { return m_dialog.m_arrRecords; }
        SCharacterTable* GetTable() override { return &m_dialog.m_table; }
        int GetView() override { return m_dialog.m_nView; }
        int GetSchool() override { return m_dialog.m_nSchool; }
        void SetSchool(int nSchool) override { m_dialog.m_nSchool = nSchool; }
        void UpdateSchoolTabs() override { m_dialog.UpdateSchoolTabs(); }

    private:
        CExchangeInventoryDialog& m_dialog;
    };

    // The shared inventory control of a kind for a side.
    CItemsControl* MakeSharedControl(int nKind, int nSide);
    // The taking-part characters of the table, in table order.
    void CollectRecords();
    void RebuildControls();
    void UpdateViewButtons();
    void UpdateBackground();
    void UpdateSideNames();
    void UpdateSchoolTabs();
    bool ShowCharacterOnSide(int nIndex, int nSide);
    // The controls' answer to a pad code; false when none took it.
    bool RoutePadButton(int nCode);
    // A view key: 208 shows the inventory, 207 the magic cards, each while the player's screen allows it.
    bool OnViewKey(int nKey);
    // Selects a cell for the pad and brings it into its list's view.
    void SelectPadCell(CItemsControl& control, CSDialogItem& cell);
    std::vector<int> ViewControlKinds() const;

    SCharacterTable& m_table;
    SExchangeHost m_host;
    int m_nView = EXCHANGE_VIEW_INVENTORY;
    int m_nSchool = 0;
    int m_nBackground = -1;
    std::vector<CHeroGameplayData*> m_arrRecords;
    int m_nLeft = 0;
    int m_nRight = 1;
    int m_bLoadedRules = 0;
    CControlsHost m_controlsHost{*this};
};

// Opens the exchange for the table as the front end's current screen: null when no character takes part
// or the dialog cannot be built.
CExchangeInventoryDialog* OpenExchangeDialog(SCharacterTable* pTable, SExchangeHost host);
