#pragma once
// The magic book on the magic tab of the hero screen: the hero's magic cards of one school at a time on
// the page's fixed places, with five school tabs. Cards go into the magic slots, onto the ground, or into
// (sold to) an open container or shop. The school shown is kept between openings of the screen. Every
// action is a player command. Main thread only.
#include "gamecore/Interface/Widgets/ItemsListControl.h"

#include <cstdint>

class CStoreable;

constexpr int HERO_MAGIC_INVENTORY_CONTROL_ID = 9;
constexpr int MAGIC_BOOK_FIRST_CELL_ID = 2760;
constexpr int MAGIC_BOOK_FIRST_COUNT_ID = 2860;
constexpr int MAGIC_BOOK_FIRST_TAB_ID = 2810;
constexpr int MAGIC_BOOK_TITLE_ID = 1178;
constexpr int MAGIC_BOOK_AREA_ID = 1171;
constexpr int MAGIC_BOOK_SECOND_AREA_ID = 1176;
constexpr int MAGIC_BOOK_TEMPLATE = 15633;

// The school page the book shows when the screen opens; a new game starts at 0.
int& MagicBookSchool();

class CHeroMagicInventoryControl : public CItemsListControl {
public:
    CHeroMagicInventoryControl();

    int GetId() const override { return HERO_MAGIC_INVENTORY_CONTROL_ID; }
    // The book's items come from their own template placed at the area item; the tabs' row is its
    // second area.
    void Attach(CItemsControlArray* pOwner) override;
    void Layout() override;
    void OnClose() override;
    bool OnItemCommand(int nId) override;
    bool GetDragInfo(int nId, int nModifiers, SDragInfo& info) override;
    // A stores the card in an open container (not a body); X puts it into a magic slot, the hero's own
    // choice or, where the player must choose, the slot the pad then focuses (X on it, B keeps the card);
    // Y asks to drop it; the right stick turns the school pages.
    bool OnPadButton(int nItemId, int nCode) override;
    // A cell in view that holds a card.
    bool CanPadFocus(int nItemId, int) override;
    // The first cell that can take the pad focus.
    bool SetDefaultPadFocus() override;
    // On a cell with a card: selling or storing it in an open container, putting it into a magic slot
    // when the hero can, and dropping it; elsewhere the line is cleared.
    void ShowPadContext(int nItemId) override;
    bool DropOnControl(int nIndex, int x, int y, CItemsControl* pTarget, int nTargetCell, int nColumn, int nRow,
                       int bWholeStack) override;
    void FillCells(CSArray<CInterfaceInventoryItem>& arrCells) override;
    void OnCellRightClick(int nIndex) override;
    void OnCellDoubleClick(int nIndex) override;

    int GetSchool() const { return m_nSchool; }
    // Shows the school's page; false when it is shown already or is no school.
    bool SelectSchool(int nSchool);
    // The page of the card template's school (0-4).
    void ShowSchoolOfCard(uint32_t nTemplateId);
    void UpdateSchoolTabs();

    // The command builders; false (nothing issued) for a cell without a card or without a container.
    bool IssueUseCard(int nCell, int nSlot, bool bWholeStack) const;
    bool IssueStoreCard(CStoreable* pContainer, int nCell, bool bWholeStack) const;
    bool IssueDropCard(int nCell, bool bWholeStack) const;

protected:
    // The pad line's entries for a card after its move: placing it (at once or in a chosen slot) while
    // the hero can, then dropping it.
    void AddPadUseAndDropLines(const CInventoryItem& card, std::vector<const char*>& arrLines) const;
    const CInventoryItem* CardOfCell(int nCell) const;

private:
    // X with a card to place: placed at once, or the choice of its slot begins.
    bool PlaceCardWithPad(int nCell, const CInventoryItem& card, bool bWholeStack);
    // The placing card's choice of slot: X places it in the focused slot, B keeps it.
    bool OnPadPlacing(int nItemId, int nCode);

    int m_nSchool = 0;
    int m_nPendingDrop = -1;
    // The cell whose card the pad is placing into a magic slot, -1 for none.
    int m_nPlacingCell = -1;
};
