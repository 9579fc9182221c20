/*
 * Supplies the measures of the hero's inventory grid to screens that align their own grids with
 * it. The counts come from the game rules; the area and cell template come from a live inventory
 * control or, failing that, from a dialog that is built, read and destroyed again. The outputs are
 * cleared before the hero is looked up, so a refusal there leaves no stale values.
 */
#include "gamecore/Interface/Inventory/InventoryGrid.h"

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Widgets/HeroScreenHero.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

#include <algorithm>

namespace {

// The grid area and cell template of the inventory's own template, read from a dialog built for it.
bool TemplateGrid(SInterfaceRect& area, CItemTemplate*& pCellTemplate)
{
    CRef<CSDialog> pTemplate(new CSDialog);
    if (!CreateDialogFromResource(*pTemplate, HERO_INVENTORY_TEMPLATE, nullptr, 0, nullptr))
        return false;
    const CInterfaceItem* pArea = pTemplate->GetDlgItem(HERO_INVENTORY_GRID_ID);
    const CInterfaceItem* pCell = pTemplate->GetDlgItem(HERO_INVENTORY_CELL_TEMPLATE_ID);
    if (pArea)
        area = pArea->GetRect();
    pCellTemplate = pCell ? pCell->GetTemplate() : nullptr;
    // The rectangle was copied out before the window goes; after this pArea is merely compared
    // with null.
    pTemplate->DestroyWindow();
    return pArea != nullptr;
}

} // namespace

void GetInventoryGridSize(int& nColumns, int& nRows)
{
    const CUpdateInfo& rules = GetGameRulesParams();
    // A rule of 0 or less becomes 1, so a caller may divide by these counts.
    nColumns = std::max(1, rules.GetInt(GAME_RULES_WORD_INVENTORY_COLUMNS));
    nRows = std::max(1, rules.GetInt(GAME_RULES_WORD_INVENTORY_ROWS));
}

bool GetInventoryGridGeometry(const CItemsControlArray* pControls, int& nColumns, int& nRows, SInterfaceRect& area,
                              CItemTemplate*& pCellTemplate)
{
    nColumns = nRows = 0;
    area = {};
    pCellTemplate = nullptr;
    if (!GetHeroScreenHero())
        return false;
    GetInventoryGridSize(nColumns, nRows);
    if (const CItemsListControl* pInventory = FindListControl(pControls, HERO_INVENTORY_CONTROL_ID)) {
        area = pInventory->GetCellArea();
        pCellTemplate = pInventory->GetCellTemplate();
        return true;
    }
    return TemplateGrid(area, pCellTemplate);
}
