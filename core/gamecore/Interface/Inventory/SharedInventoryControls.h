#pragma once
// The item controls that show and move the belongings of an online account's characters outside a
// game: a character's inventory grid, its carried weight, its magic cards of one school, the five school
// tabs and the account's common inventory on pages. Up to two characters are shown, side 0 (left) and
// side 1 (right). The controls edit the stored character records directly (no game runs, so no command
// is issued) and mark the character table modified after every move they try, so that the character
// screens send it back to the online service. Main thread only.
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/Interface/Widgets/MagicCards.h"
#include "gamecore/Interface/Inventory/PagedItemsControl.h"

#include <cstdint>
#include <vector>

class CHeroGameplayData;
struct SCharacterTable;

constexpr int SHARED_INVENTORY_CONTROL_ID = 100;
constexpr int SHARED_WEIGHT_CONTROL_ID = 101;
constexpr int SHARED_MAGIC_CONTROL_ID = 102;
constexpr int SHARED_SCHOOLS_CONTROL_ID = 103;
constexpr int SHARED_COMMON_CONTROL_ID = 104;
constexpr int MAGIC_SCHOOL_FIRST_TAB_ID = 2810;
// Each side's inventory items (the left side's, then the right's): the anchor the control takes its place
// from, the cell and count models, the first cell and count made, the grid's area and its back and forward
// buttons; its weight text and its magic cells' first cell and count.
struct SSharedInventorySideIds {
    int nAnchor, nCellModel, nCountModel, nFirstCell, nFirstCount, nGridArea, nBack, nForward;
};
constexpr SSharedInventorySideIds SHARED_INVENTORY_SIDES[2] = {{1167, 1474, 1477, 3500, 3800, 1473, 1534, 1535},
                                                               {1172, 1228, 1227, 4700, 5000, 1475, 1536, 1537}};
constexpr int SHARED_WEIGHT_TEXT_IDS[2] = {1155, 1233};
constexpr int SHARED_MAGIC_FIRST_CELLS[2] = {2760, 5300};
constexpr int SHARED_MAGIC_FIRST_COUNTS[2] = {2860, 5350};
// Each control's items come from a template of its own, placed at an anchor item of the exchange: per
// side the inventory grid, the weight and the magic cards, once the school tabs with the school's name.
constexpr int SHARED_INVENTORY_TEMPLATES[2] = {15654, 15647};
constexpr int SHARED_WEIGHT_ANCHORS[2] = {1269, 1169};
constexpr int SHARED_WEIGHT_TEMPLATES[2] = {15653, 15649};
constexpr int SHARED_MAGIC_ANCHORS[2] = {1171, 1173};
constexpr int SHARED_MAGIC_TEMPLATES[2] = {15652, 15651};
constexpr int SHARED_SCHOOLS_ANCHOR = 1174;
constexpr int SHARED_SCHOOLS_TEMPLATE = 15655;

// What the controls need of the dialog that hosts them.
class IExchangeControlsHost {
public:
    virtual ~IExchangeControlsHost() = default;
    // The characters taking part, in table order.
    virtual const std::vector<CHeroGameplayData*>& GetRecords() = 0;
    // The account's table with its common inventory and modified flag; null without one.
    virtual SCharacterTable* GetTable() = 0;
    // 0: inventories shown, 1: magic cards shown.
    virtual int GetView() = 0;
    virtual int GetSchool() = 0;
    virtual void SetSchool(int nSchool) = 0;
    // The school tabs follow the school.
    virtual void UpdateSchoolTabs() {}
};

// The item cell of a character's item (shown, usable).
CInterfaceInventoryItem SharedCell(const CInventoryItem& item);

class CCommonContainerControl;
class CWeightControl;

// A list control of one character's items on one side of the screen. The pad's X moves the item under
// the selection to the other side's control of the same kind, Y into the common inventory.
class CCharacterItemsControl : public CItemsListControl {
public:
    CCharacterItemsControl(const SLayout& layout, int nSide, int nCharacter, IExchangeControlsHost* pHost);

    bool OnPadButton(int nItemId, int nCode) override;
    // The item's description for this character's statistics and formulas (no hero runs here).
    void GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip) override;

    int GetSide() const { return m_nSide; }
    void SetCharacter(int nCharacter) { m_nCharacter = nCharacter; }
    CHeroGameplayData* GetRecord() const;
    // The moves of a cell's item (one piece or the whole stack); each answers 1 once it reached the
    // records (whether or not anything moved) and 0 when its cell, target or item is missing.
    virtual int MoveToOther(CCharacterItemsControl& other, int nCell, bool bWholeStack) = 0;
    int MoveToCommon(CCommonContainerControl& common, int nCell, bool bWholeStack);

protected:
    IExchangeControlsHost* GetHost() const { return m_pHost; }
    // Whether a move of this kind changes what a character carries (the weights then follow).
    virtual bool MovesWeight() const = 0;
    // Which tool-tip look the cells open with.
    virtual int GetTipValue() const = 0;

private:
    int m_nSide;
    int m_nCharacter;
    IExchangeControlsHost* m_pHost;
};

// A character's inventory grid (magic cards are not shown in it).
class CInventoryControl : public CCharacterItemsControl {
public:
    CInventoryControl(int nSide, int nCharacter, IExchangeControlsHost* pHost);

    int GetId() const override { return SHARED_INVENTORY_CONTROL_ID; }
    // The side's grid template, only when the first character is a hero with an inventory grid.
    void Attach(CItemsControlArray* pOwner) override;
    void Layout() override;
    bool GetDragInfo(int nId, int nModifiers, SDragInfo& info) override;
    bool DropOnControl(int nIndex, int x, int y, CItemsControl* pTarget, int nTargetCell, int nColumn, int nRow,
                       int bWholeStack) override;
    void FillCells(CSArray<CInterfaceInventoryItem>& arrCells) override;
    int MoveToOther(CCharacterItemsControl& other, int nCell, bool bWholeStack) override;

    int MoveToOtherCharacter(CInventoryControl& target, int nCell, int nColumn, int nRow, bool bWholeStack);
    int MoveWithinGrid(int nCell, int nColumn, int nRow, bool bWholeStack);

protected:
    bool MovesWeight() const override { return true; }
    int GetTipValue() const override { return 1319; }
};

// A character's carried weight and carrying limit, which blinks when the character cannot take more.
class CWeightControl : public CItemsControl {
public:
    CWeightControl(int nSide, int nCharacter, IExchangeControlsHost* pHost);

    int GetId() const override { return SHARED_WEIGHT_CONTROL_ID; }
    void Attach(CItemsControlArray* pOwner) override;
    void Layout() override;
    int Refresh(int bWorldChanged) override;

    int GetSide() const { return m_nSide; }
    void SetCharacter(int nCharacter) { m_nCharacter = nCharacter; }
    void FlashWeight();
    int GetShownWeight() const { return m_nWeight; }
    int GetShownLimit() const { return m_nLimit; }

private:
    void ReadWeight(int32_t& nWeight, int32_t& nLimit) const;
    void SetWeightText();

    int m_nWeight = -1;
    int m_nLimit = -1;
    int m_nTextId;
    int m_nSide;
    int m_nCharacter;
    IExchangeControlsHost* m_pHost;
};

// A character's magic cards of the host's school on the template's fixed places.
class CMagicInventoryControl : public CCharacterItemsControl {
public:
    CMagicInventoryControl(int nSide, int nCharacter, IExchangeControlsHost* pHost);

    int GetId() const override { return SHARED_MAGIC_CONTROL_ID; }
    // The side's template of card places.
    void Attach(CItemsControlArray* pOwner) override;
    bool GetDragInfo(int nId, int nModifiers, SDragInfo& info) override;
    bool DropOnControl(int nIndex, int x, int y, CItemsControl* pTarget, int nTargetCell, int nColumn, int nRow,
                       int bWholeStack) override;
    void FillCells(CSArray<CInterfaceInventoryItem>& arrCells) override;
    int MoveToOther(CCharacterItemsControl& other, int nCell, bool bWholeStack) override;

protected:
    bool MovesWeight() const override { return false; }
    int GetTipValue() const override { return 1320; }
};

// The five school tabs of the magic view.
class CMagicSchoolsControl : public CItemsControl {
public:
    explicit CMagicSchoolsControl(IExchangeControlsHost* pHost) : m_pHost(pHost) {}

    int GetId() const override { return SHARED_SCHOOLS_CONTROL_ID; }
    // The tabs' template; the first school is shown.
    void Attach(CItemsControlArray* pOwner) override;
    bool OnItemCommand(int nId) override;
    bool OnPadButton(int nItemId, int nCode) override;
    // Shows the school and refreshes both magic controls; false when it is shown already.
    bool SelectSchool(int nSchool);

private:
    IExchangeControlsHost* m_pHost;
};

// The account's common inventory on pages of the inventory's square size.
class CCommonContainerControl : public CPagedItemsControl {
public:
    explicit CCommonContainerControl(IExchangeControlsHost* pHost) : m_pHost(pHost) {}

    int GetId() const override { return SHARED_COMMON_CONTROL_ID; }
    // The container page's template, as the hero screen's container has it.
    void Attach(CItemsControlArray* pOwner) override;
    void Layout() override;
    bool OnPadButton(int nItemId, int nCode) override;
    // The item's description without a character's statistics or formulas.
    void GetCellText(int nIndex, const CInterfaceInventoryItem& cell, SCellTip& tip) override;
    bool DropOnControl(int nIndex, int x, int y, CItemsControl* pTarget, int nTargetCell, int nColumn, int nRow,
                       int bWholeStack) override;

    int MoveToInventory(CInventoryControl& target, int nCell, int nColumn, int nRow, bool bWholeStack);
    int MoveToMagic(CMagicInventoryControl& target, int nCell, bool bWholeStack);

protected:
    void BuildCells(CSArray<CInterfaceInventoryItem>& arrCells) const override;

private:
    IExchangeControlsHost* m_pHost;
};
