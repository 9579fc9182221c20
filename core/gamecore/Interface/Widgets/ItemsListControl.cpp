/*
 * Keeps a control's items in m_arrCells and shows each as a button, with an optional count label,
 * whose dialog id is the first cell id plus the array index. Layout runs first: it takes the
 * templates and the area that RebuildCells needs. Refresh then fills a fresh array and either
 * patches ids and counts in place or rebuilds the buttons. Input handlers turn an item id back
 * into an index through ShownCellIndex before they touch the array. In scroll mode the buttons are
 * shifted by whole columns, and wheel, pad, buttons and right-button drag all end in
 * SetScrollPosition.
 */
#include "gamecore/Interface/Widgets/ItemsListControl.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/Formatter.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Gameplay/DisplayNames.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Hero/RulesTexts.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Interface/Widgets/InventoryItemButton.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/PresentationPointer.h"
#include "gamecore/Session/TranslateFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

int CItemsListControl::s_nWheelDirection = 1;
// A negative factor turns the drag round, since it multiplies the pointer's movement in
// OnDragScrollMove.
float CItemsListControl::s_fDragScrollFactor = 1.0f;
int CItemsListControl::s_nPadScrollInterval = 5;

namespace {

constexpr const char* COUNT_FORMAT_KEY = "translateInventoryCountFormat";
// The widest count a label is sized for.
constexpr int COUNT_SAMPLE = 99;
// Design pixels between a count label and its cell's edges.
constexpr int COUNT_MARGIN = 2;
// Taken by CreateCountLabel when the layout names no count item or that item is missing from the
// dialog.
constexpr int COUNT_TEMPLATE_FALLBACK = 2;
// The alignment is the low two bits of an item's text format; with neither bit set the label is
// aligned left.
constexpr uint32_t ALIGN_CENTRE = 0x1;
constexpr uint32_t ALIGN_RIGHT = 0x2;
constexpr uint32_t ALIGN_MASK = 0x3;

// False for an empty cell, so callers use the extents only after a true answer and pass over empty
// cells that way.
bool CellExtents(const CInterfaceInventoryItem& cell, SItemExtents& extents)
{
    return cell.HasItem() && GetStoredItemExtents(cell.m_item, extents) != 0;
}

// The two shorts at bytes 8-11 of an equipment block.
bool SameEquipmentShorts(const CInventoryItem& a, const CInventoryItem& b)
{
    // Pairs that are not both equipment count as equal here; telling different items apart is the
    // work of IsSameItem, which CellsMatch asks first.
    if (a.m_nKind != ITEM_KIND_EQUIPMENT || b.m_nKind != ITEM_KIND_EQUIPMENT)
        return true;
    const uint8_t* pA = a.GetEquipmentBlock();
    const uint8_t* pB = b.GetEquipmentBlock();
    // Two missing blocks match, while one missing block against a present one does not.
    if (!pA || !pB)
        return pA == pB;
    return std::memcmp(pA + 8, pB + 8, 4) == 0;
}

// The low bound wins when the range is empty: Clamp(5, 0, -1) gives 0, a case in which std::clamp
// would be undefined.
int Clamp(int nValue, int nLow, int nHigh)
{
    return std::max(nLow, std::min(nValue, nHigh));
}

constexpr const char* ITEM_TIP_FORMAT_KEY = "translateInventoryItemTooltipFormat";
// Interface clock counts after the last wheel burst's first step or pad step when the scrolling state ends.
constexpr uint32_t SCROLLING_STATE_COUNTS = 20;

bool RegisterItemTooltipsSetting()
{
    std::vector<SConsoleDecl> decls = {
        ConsoleVar("Interface.ItemTooltips", ItemTooltipsSetting(), 1, 0, 1, "1: item cells show tool-tips"),
        ConsoleVar("Interface.ItemsPadScrollInterval", CItemsListControl::s_nPadScrollInterval, 5, 1, 300,
                   "interface clock counts between item grid steps while the pad's stick is held"),
        ConsoleVar("Interface.ItemsWheelDirection", CItemsListControl::s_nWheelDirection, 1, -1, 1,
                   "sign of the wheel's turn that scrolls an item grid back (-1 turns the wheel round)"),
        ConsoleVar("Interface.ItemsDragScrollFactor", CItemsListControl::s_fDragScrollFactor, 1.0f, -10.0f, 10.0f,
                   "item grid columns scrolled per column width the pointer moves with the right button held"),
    };
    return RegisterConsoleDecls(decls);
}

// Initialising this constant runs the registration before main. The three static settings above
// start from constants and the tooltip setting lives inside a function, so their values are
// already there at that point.
[[maybe_unused]] const bool s_bItemTooltipsSettingRegistered = RegisterItemTooltipsSetting();

// The name a cell's item is shown by (translated when it is a key).
CSStringW ItemDisplayName(const CInventoryItem& item, const CHero* pHero, int nMode)
{
    // The names are tried in order: the item's own, then the one the hero's items give (asked for
    // with a nonzero nMode, a hero and a positive stack key), then the template's. An empty answer
    // falls through to the next.
    if (!item.m_strName.IsEmpty())
        return GetNameOrTranslation(item.m_strName);
    if (nMode && pHero && item.m_nStackKey > 0) {
        const CSStringW strGiven = pHero->GetHeroItems().GetDisplayName(item);
        if (!strGiven.IsEmpty())
            return GetNameOrTranslation(strGiven);
    }
    CSStringW strName;
    GetTemplateDisplayName(item.m_nTemplateId, strName);
    return strName;
}

// The block the rules read an item by: an equipment item's own, the own block of kinds 2, 3, 4 and 6.
const uint8_t* RulesBlockOf(const CInventoryItem& item)
{
    return item.m_nKind == ITEM_KIND_EQUIPMENT ? item.GetEquipmentBlock() : item.GetSlotObject();
}

}  // namespace

int& ItemTooltipsSetting()
{
    // Returned by reference, so that the console variable and SetCellTooltip work on the same
    // value.
    static int s_bOn = 1;
    return s_bOn;
}

CSStringW FormatItemTooltip(const CInterfaceInventoryItem& cell, const CHero* pHero, int a, int b, const void* pStats,
                            const void* pList, int nMode)
{
    // An empty cell and an unknown template both end in an empty text, which SetCellTooltip takes
    // as no tip at all.
    const CUpdateInfo* pTemplate = cell.HasItem() ? GetUpdateInfo(cell.m_item.m_nTemplateId) : nullptr;
    if (!pTemplate)
        return CSStringW();
    // The script reads the names through arena addresses.
    auto* pTemplateName = new CSStringA(pTemplate->GetName());
    // Both names must live until the rules call has returned, because the script gets their
    // addresses and not copies; they are deleted right after it.
    auto* pDisplayName = new CSStringW(ItemDisplayName(cell.m_item, pHero, nMode));
    const CSStringW strText = RulesCommand71Text(
        {RulesWord(pHero), RulesWord(a), RulesWord(b), RulesWord(pStats), RulesWord(pTemplateName),
         RulesWord(RulesBlockOf(cell.m_item)), RulesWord(pList), RulesWord(pDisplayName), RulesWord(nMode)});
    delete pDisplayName;
    delete pTemplateName;
    return strText;
}

CSStringW FormatHeroItemText(const CInterfaceInventoryItem& cell, const CHero& hero, int a, int b, int nMode)
{
    return FormatItemTooltip(cell, &hero, a, b, &hero.GetStats(), &hero.GetHeroItems().m_aFormulas, nMode);
}

CSStringW FormatItemText(const CInterfaceInventoryItem& cell, int a, int b, int nMode)
{
    // The local hero stands in for a given one; without a hero the text is empty.
    const CHero* pHero = GetInterfaceLocalHero();
    return pHero ? FormatHeroItemText(cell, *pHero, a, b, nMode) : CSStringW();
}

// Places a cell in the unscrolled grid; the scroll offset is applied later by RepositionCells. A
// column past nColumns lands right of the area: in an area 400 wide with 10 columns, column 12
// starts 480 from its left edge, plus the inset. False for an empty cell or a grid without columns
// or rows, and rect is then left as it was.
bool GridCellRect(const CInterfaceInventoryItem& cell, int nColumns, int nRows, const SInterfaceRect& area,
                  SInterfaceRect& rect)
{
    SItemExtents extents;
    if (nColumns < 1 || nRows < 1 || !CellExtents(cell, extents))
        return false;
    const int x = cell.m_item.m_nPosX, y = cell.m_item.m_nPosY;
    rect.left = area.left + area.Width() * x / nColumns + ScaleToScreenX(1);
    // The far edge is computed from its own column and not as left plus a rounded width, so
    // neighbours share the same boundary. An area of 100 with 3 columns gives boundaries 0, 33, 66
    // and 100, without a growing gap; the inset then comes off each side.
    rect.right = area.left + (x + extents.m_nWidth) * area.Width() / nColumns - ScaleToScreenX(1);
    rect.top = area.top + area.Height() * y / nRows + ScaleToScreenY(1);
    rect.bottom = area.top + (y + extents.m_nHeight) * area.Height() / nRows - ScaleToScreenY(1);
    return true;
}

CSStringW TranslateRichText(const CSStringW& strText, const char* szKey)
{
    CSStringW strFormat;
    TranslateHook(strFormat, szKey);
    CSStringW strResult = strText;
    // A format that is just the argument would return the text unchanged, so the buffer and the
    // formatting are skipped.
    if (!(strFormat == u"%s")) {
        // Item descriptions run long: the buffer holds the whole format and the whole argument.
        std::vector<char16_t> arrBuffer(static_cast<size_t>(strFormat.GetLength() + strText.GetLength() + 1));
        const SFormatArg arg = SFormatArg::TextW(strText.GetText());
        StrFormatChecked(arrBuffer.data(), static_cast<int>(arrBuffer.size()), strFormat.GetText(), &arg, 1);
        strResult = CSStringW(arrBuffer.data());
    }
    // Line feeds become break tags only in text that carries a paragraph tag; other text keeps its
    // line feeds.
    if (strResult.Find(u"<p/>") >= 0)
        strResult = strResult.Replace(u"\n", u"<br>");
    return strResult;
}

// ---- layout and cells ----

CItemTemplate* CItemsListControl::TakeTemplateOfItem(int nId)
{
    // The dialog's item serves as a pattern: its template, and for the count item its alignment,
    // are read before it is destroyed. An id of 0 or less means that the layout has no such item.
    CSDialogItem* pItem = nId > 0 ? GetDialogItem(nId) : nullptr;
    if (!pItem)
        return nullptr;
    CItemTemplate* pTemplate = pItem->GetTemplate();
    if (nId == m_layout.nCountTemplateItemId)
        m_nCountAlignment = static_cast<int>(pItem->GetTextFormat() & ALIGN_MASK);
    DestroyItem(pItem);
    return pTemplate;
}

// The order matters: the templates, the cell area and the adopted buttons must be in place before
// RebuildCells creates or fills cells from them. Taking the templates also destroys the pattern
// items.
void CItemsListControl::Layout()
{
    m_pCellTemplate = TakeTemplateOfItem(m_layout.nCellTemplateItemId);
    m_pCountTemplate = TakeTemplateOfItem(m_layout.nCountTemplateItemId);
    if (CSDialogItem* pArea = m_layout.nAreaItemId > 0 ? GetDialogItem(m_layout.nAreaItemId) : nullptr)
        m_rcCellArea = pArea->GetRect();
    if (m_layout.bTemplateCells)
        AdoptTemplateCells();
    if (m_layout.bScrollMode) {
        // The width of one column on the screen, which OnDragScrollMove uses as the distance of
        // one scroll step.
        m_nColumnWidth = m_rcCellArea.Width() / std::max(1, m_layout.nColumns);
        // The scroll buttons are the control's, so that their commands reach it.
        for (int nId : {m_layout.nBackButtonId, m_layout.nForwardButtonId}) {
            if (nId > 0 && !OwnsDialogItemId(nId))
                AddDialogItem(GetDialogItem(nId));
        }
    }
    FillCells(m_arrCells);
    RebuildCells();
}

// Replaces the dialog's own buttons, found under consecutive ids from the first cell id, by
// inventory buttons with the same id, rectangle and template. The walk ends at the first id that
// is missing or is no button, so a gap in the ids ends the grid there.
void CItemsListControl::AdoptTemplateCells()
{
    CSDialog* pDialog = GetDialog();
    bool bFirstRow = true;
    for (CSDialogItem* pOld; (pOld = GetDialogItem(m_layout.nFirstCellId + m_nTemplateCells)) && pOld->IsButton();
         ++m_nTemplateCells) {
        const SInterfaceRect rect = pOld->GetRect();
        CItemTemplate* pTemplate = pOld->GetTemplate();
        const int nId = pOld->GetId();
        // The first row ends where the left edges stop increasing.
        const CSDialogItem* pPrevious = m_nTemplateCells > 0 ? GetDialogItem(nId - 1) : nullptr;
        // Once a left edge fails to increase, the flag stays false for the rest. Left edges of 10,
        // 50, 90, 10, 50 give a first row of 3 cells. The previous cell has already been replaced,
        // but its new button has the same rectangle.
        bFirstRow = bFirstRow && (!pPrevious || rect.left > pPrevious->GetRect().left);
        m_nFirstRowCells += bFirstRow ? 1 : 0;
        // The rectangle, template and id were copied above, since the old item cannot be asked
        // after this; it also has to go before the new button takes over its id.
        DestroyItem(pOld);
        auto* pButton = new CInventoryItemButton;
        if (!pButton->Create(CELL_BUTTON_STYLE, rect, {}, pDialog, nId, pTemplate)) {
            pButton->Release();
            break;
        }
        AddDialogItem(pButton);
        // The count label is drawn over its cell.
        if (CInterfaceItem* pLabel = LabelIdOf(m_nTemplateCells) > 0 ? GetDialogItem(LabelIdOf(m_nTemplateCells)) : nullptr)
            pDialog->MoveItemBelow(pButton, pLabel);
    }
}

// A live tip holds a pointer to this control and can outlast it on the dialog stack, so the tips
// are cut loose here.
CItemsListControl::~CItemsListControl()
{
    for (int i = 0; i < m_nShownCells; ++i) {
        if (CItemsListControlToolTip* pTip = CellTip(i))
            pTip->SetCell(nullptr, 0);
    }
}

CItemsListControlToolTip* CItemsListControl::CellTip(int nIndex) const
{
    CSDialogItem* pButton = GetDialogItem(m_layout.nFirstCellId + nIndex);
    return pButton ? dynamic_cast<CItemsListControlToolTip*>(pButton->GetToolTip()) : nullptr;
}

void CItemsListControl::DestroyCellTip(int nIndex)
{
    CSDialogItem* pButton = GetDialogItem(m_layout.nFirstCellId + nIndex);
    // The cast is to the general tooltip class, wider than in CellTip, so a tip of another kind on
    // the button is destroyed too.
    if (auto* pTip = pButton ? dynamic_cast<CSToolTipCtrl*>(pButton->GetToolTip()) : nullptr)
        pTip->DestroyToolTip();
}

void CItemsListControl::GetCellText(int, const CInterfaceInventoryItem& cell, SCellTip& tip)
{
    // The tip is reset first, so that nothing the caller left in it survives for an empty cell.
    // The final 1 in the call below lets the item's name come from the hero's items.
    tip = SCellTip();
    if (cell.HasItem())
        tip.strText = FormatItemText(cell, -1, -1, 1);
}

// Brings a cell's tip in line with its item: no text destroys the tip, an existing tip gets the
// new text, and otherwise a tip is created for the button. Needs the button to exist, so it runs
// after the cell's creation.
void CItemsListControl::SetCellTooltip(int nIndex, const CInterfaceInventoryItem& cell)
{
    CSDialogItem* pButton = GetDialogItem(m_layout.nFirstCellId + nIndex);
    if (!pButton)
        return;
    if (!ItemTooltipsSetting())
        return;
    SCellTip tip;
    GetCellText(nIndex, cell, tip);
    // Without a description (an empty cell has none, but for a line of its control's) there is nothing
    // to open: an empty balloon would only cover the grid.
    if (tip.strText.IsEmpty()) {
        DestroyCellTip(nIndex);
        return;
    }
    const CSStringW strText = TranslateRichText(tip.strText, ITEM_TIP_FORMAT_KEY);
    CItemsListControlToolTip* pTip = CellTip(nIndex);
    if (pTip) {
        // Only the text of an existing tip changes; the side and the value are given to a tip when
        // it is created.
        pTip->SetText(strText);
    } else {
        // The button holds the tip's reference.
        CRef<CItemsListControlToolTip> pNew(new CItemsListControlToolTip);
        // When the creation fails, the local reference is the one that frees the new tip as it
        // goes out of scope.
        if (!pNew->Create(strText, pButton->GetRect(), tip.nSide, tip.nValue, nullptr, pButton))
            return;
        pNew->SetShowDelay(ITEM_TIP_SHOW_DELAY);
        pNew->SetLayer(ITEM_TIP_LAYER);
        pTip = pNew.Get();
    }
    // A live tip gets this control and its cell index; for any other tip the null clears a link
    // from an earlier, live text.
    pTip->SetCell(tip.bLive ? this : nullptr, nIndex);
}

void CItemsListControl::UpdateTooltips()
{
    for (int i = 0; i < m_nShownCells && i < m_arrCells.GetSize(); ++i)
        SetCellTooltip(i, m_arrCells[i]);
}

// Counts by m_nShownCells, the number from the last build, because RefreshCells has already
// replaced m_arrCells by the new cells when this runs.
void CItemsListControl::DestroyShownCells()
{
    for (int i = 0; i < m_nShownCells; ++i) {
        // A tip stays on the dialog stack after its button goes: it goes first.
        DestroyCellTip(i);
        RemoveDialogItemById(m_layout.nFirstCellId + i);
        if (LabelIdOf(i) > 0)
            RemoveDialogItemById(LabelIdOf(i));
    }
    m_nShownCells = 0;
}

void CItemsListControl::RebuildCells()
{
    if (!m_layout.bTemplateCells)
        DestroyShownCells();
    // The selection is kept by index, not by item, and is dropped when that index is gone or its
    // cell is disabled.
    if (m_nSelectedCell >= m_arrCells.GetSize() || (m_nSelectedCell >= 0 && !m_arrCells[m_nSelectedCell].m_bEnabled))
        m_nSelectedCell = -1;
    if (m_layout.bScrollMode)
        m_arrCellX.SetSize(m_arrCells.GetSize());
    for (int i = 0; i < m_arrCells.GetSize(); ++i) {
        if (m_layout.bTemplateCells) {
            SetCellItem(m_layout.nFirstCellId + i, LabelIdOf(i), m_arrCells[i], i == m_nSelectedCell);
            continue;
        }
        // The left edge returned is the unscrolled one that RepositionCells starts from. It is 0
        // for a cell that got no button, which does no harm as RepositionCells passes over missing
        // buttons.
        const int nLeft = CreateCellItem(m_layout.nFirstCellId + i, LabelIdOf(i), i, m_arrCells[i], i == m_nSelectedCell);
        if (m_layout.bScrollMode)
            m_arrCellX[i] = nLeft;
    }
    // Set before the two calls below, whose loops run up to it. It counts array cells, including
    // those without a button, so code that walks the shown cells has to check the button for null.
    m_nShownCells = m_arrCells.GetSize();
    RepositionCells();
    UpdateScrollButtons();
}

// Creates the button and label of one cell and returns the button's left edge, or 0 when nothing
// was made: there is no dialog, the id is already taken, or the cell is empty. An empty cell of a
// grid without template cells therefore has no button.
int CItemsListControl::CreateCellItem(int nId, int nLabelId, int, const CInterfaceInventoryItem& cell, bool bSelected)
{
    SInterfaceRect rect;
    CSDialog* pDialog = GetDialog();
    if (!pDialog || pDialog->GetDlgItem(nId) ||
        !GridCellRect(cell, m_layout.nColumns, m_layout.nRows, m_rcCellArea, rect))
        return 0;
    // In scroll mode the cells are clipped to the area, because buttons of columns outside the
    // view still exist and lie beyond its edges.
    const SInterfaceRect rcClip = m_layout.bScrollMode ? m_rcCellArea : SInterfaceRect{};
    auto* pButton = new CInventoryItemButton;
    const uint32_t nStyle = cell.m_bEnabled ? CELL_BUTTON_STYLE : CELL_BUTTON_DISABLED_STYLE;
    if (!pButton->Create(nStyle, rect, rcClip, pDialog, nId, m_pCellTemplate)) {
        pButton->Release();
        return 0;
    }
    AddDialogItem(pButton);
    // The label has to exist before SetCellItem, which writes the count into it.
    if (nLabelId > 0)
        CreateCountLabel(nLabelId, rect, rcClip);
    SetCellItem(nId, nLabelId, cell, bSelected);
    return rect.left;
}

// Sizes the label once for the sample count, so that a changing count needs no new layout. It sits
// at the bottom of the cell, and the margins shrink when the text hardly fits.
void CItemsListControl::CreateCountLabel(int nLabelId, const SInterfaceRect& rcCell, const SInterfaceRect& rcClip)
{
    CItemTemplate* pTemplate = m_pCountTemplate ? m_pCountTemplate : GetInterfaceTemplate(COUNT_TEMPLATE_FALLBACK);
    const CSStringW strSample = TranslateFormat(COUNT_FORMAT_KEY, SFormatArg::Int32(COUNT_SAMPLE));
    CInterfaceFont* pFont = GetItemFont(pTemplate, 0);
    const STextSize text = pFont ? MeasureText(0, std::u16string_view(strSample.GetText()), 0, pFont) : STextSize{};
    const int nMarginX = ScaleToScreenX(COUNT_MARGIN);
    SInterfaceRect rect = rcCell;
    // The right bit is tested first, so a format with both bits set is treated as right aligned.
    if (m_nCountAlignment & ALIGN_RIGHT) {
        rect.right = rcCell.right - std::min(nMarginX, std::max(0, rcCell.Width() - text.nWidth));
        // A text wider than the cell makes the label grow out to the left. For a cell from 100 to
        // 150 and a margin of 2, a text of 30 gives 100 to 148, while a text of 60 loses the
        // margin and gives 90 to 150.
        rect.left = std::min(rcCell.left, rect.right - text.nWidth);
    } else if (m_nCountAlignment & ALIGN_CENTRE) {
        const int nInset = std::min(nMarginX, std::max(0, (rcCell.Width() - text.nWidth) / 2));
        rect.left += nInset;
        rect.right -= nInset;
    } else {
        rect.left = rcCell.left + std::min(nMarginX, std::max(0, rcCell.Width() - text.nWidth));
        rect.right = std::max(rcCell.right, rect.left + text.nWidth);
    }
    rect.bottom = rcCell.bottom - std::min(ScaleToScreenY(COUNT_MARGIN), std::max(0, rcCell.Height() - text.nHeight));
    // The label is as high as one line of its font, whatever the sample's own glyphs reach.
    rect.top = rect.bottom - (pFont ? pFont->GetHeight() : text.nHeight);
    auto* pLabel = new CInventoryItemStatic;
    if (!pLabel->Create(rcClip, CSStringW(), COUNT_LABEL_STYLE | static_cast<uint32_t>(m_nCountAlignment), rect,
                        GetDialog(), nLabelId, pTemplate)) {
        pLabel->Release();
        return;
    }
    AddDialogItem(pLabel);
}

// Writes a cell's whole state into its button, for a new button as well as for one that showed
// another item before, so flags, item, count and tip are each set or cleared. Nothing happens when
// the id has no inventory button.
void CItemsListControl::SetCellItem(int nId, int nLabelId, const CInterfaceInventoryItem& cell, bool bSelected)
{
    auto* pButton = dynamic_cast<CInventoryItemButton*>(GetDialogItem(nId));
    if (!pButton)
        return;
    pButton->ShowWindow(1);
    pButton->EnableWindow(cell.m_bEnabled);
    pButton->SetStateBits(CTRL_CHECKED, bSelected ? 1 : 0);
    pButton->SetStateBits(CTRL_MARKED, cell.m_bMarked);
    if (cell.HasItem())
        pButton->SetInventoryItem(cell.m_item.m_nTemplateId, InventoryButtonBlock(cell.m_item).data());
    else
        pButton->ClearItem();
    SetCountLabel(nLabelId, cell.m_item.m_nCount);
    SetCellTooltip(nId - m_layout.nFirstCellId, cell);
}

void CItemsListControl::SetCountLabel(int nLabelId, int nCount)
{
    CSDialogItem* pLabel = nLabelId > 0 ? GetDialogItem(nLabelId) : nullptr;
    if (!pLabel)
        return;
    // A count of 1 or less shows no number; the label is hidden and keeps its old text until a
    // larger count replaces it.
    if (nCount > 1) {
        pLabel->SetControlText(TranslateFormat(COUNT_FORMAT_KEY, SFormatArg::Int32(nCount)));
        pLabel->ShowWindow(1);
    } else {
        pLabel->ShowWindow(0);
    }
}

// An index of -1 clears the selection. Controls whose layout allows no selection ignore the call.
void CItemsListControl::SelectCell(int nIndex)
{
    if (!m_layout.bSelectionAllowed)
        return;
    m_nSelectedCell = nIndex;
    UpdateCheckedMarks();
}

void CItemsListControl::UpdateCheckedMarks()
{
    for (int i = 0; i < m_nShownCells; ++i) {
        CSDialogItem* pButton = GetDialogItem(m_layout.nFirstCellId + i);
        const int bChecked = i == m_nSelectedCell ? 1 : 0;
        // The state is written only where it differs, so buttons whose mark stays the same are not
        // touched.
        if (pButton && ((pButton->GetStateWord() & CTRL_CHECKED) != 0) != (bChecked != 0))
            pButton->SetStateBits(CTRL_CHECKED, bChecked);
    }
}

// The gate from dialog ids to array indexes. With a first id of 1000 and 20 cells, 1005 gives 5
// and 1020 gives -1. Both limits are tested because the shown count and the array size can differ
// between the copy of new cells and their rebuild.
int CItemsListControl::ShownCellIndex(int nId) const
{
    const int nIndex = nId - m_layout.nFirstCellId;
    return nIndex >= 0 && nIndex < m_nShownCells && nIndex < m_arrCells.GetSize() ? nIndex : -1;
}

void CItemsListControl::PlayJoinInto(const CInventoryItem& item, const CItemsListControl& target, int nTargetCell) const
{
    if (nTargetCell < 0 || nTargetCell >= target.GetCells().GetSize())
        return;
    // The target's template is read from its cells as they stand now, so the call belongs before a
    // refresh that changes or removes the target cell. The sound needs the template alone, the
    // effect also the cell's button for its rectangle.
    const uint32_t nOnto = target.GetCells()[nTargetCell].m_item.m_nTemplateId;
    PlayCombineSound(item.m_nTemplateId, nOnto);
    if (const CSDialogItem* pCell = target.GetDialogItem(target.GetLayout().nFirstCellId + nTargetCell))
        PlayCombineEffect(item.m_nTemplateId, nOnto, pCell->GetRect());
}

int CItemsListControl::ShownCellAtPoint(int x, int y) const
{
    const int nId = CellAtPoint(x, y, true, false);
    return nId > 0 ? ShownCellIndex(nId) : -1;
}

// During a drag with bUseDragSource the source cell wins over the point, even if it yields no
// index. pItem is written only when a cell was found.
int CItemsListControl::GetCellAtPoint(int x, int y, bool bUsePoint, bool bUseDragSource, CInventoryItem* pItem) const
{
    int nIndex = -1;
    if (bUseDragSource && IsDragging())
        nIndex = ShownCellIndex(GetDragSourceId());
    else if (bUsePoint && HitTest(x, y))
        nIndex = ShownCellAtPoint(x, y);
    if (nIndex >= 0 && pItem)
        *pItem = m_arrCells[nIndex].m_item;
    return nIndex;
}

// ---- clicks ----

bool CItemsListControl::OnItemCommand(int nId)
{
    const int nIndex = ShownCellIndex(nId);
    if (nIndex >= 0) {
        SelectCell(nIndex);
        return true;
    }
    if (!m_layout.bScrollMode)
        return false;
    // A scroll button moves by a page and offers the pad focus to the cell at the pointer. The
    // command counts as taken even when the grid is already at its end.
    if (nId == m_layout.nBackButtonId) {
        ScrollBack(1, 1);
        return true;
    }
    if (nId == m_layout.nForwardButtonId) {
        ScrollForward(1, 1);
        return true;
    }
    return false;
}

bool CItemsListControl::OnItemRightClick(int nId)
{
    const int nIndex = ShownCellIndex(nId);
    if (nIndex >= 0)
        OnCellRightClick(nIndex);
    return nIndex >= 0;
}

bool CItemsListControl::OnItemDoubleClick(int nId)
{
    const int nIndex = ShownCellIndex(nId);
    if (nIndex >= 0)
        OnCellDoubleClick(nIndex);
    return nIndex >= 0;
}

bool CItemsListControl::OnItemRightDoubleClick(int nId)
{
    const int nIndex = ShownCellIndex(nId);
    if (nIndex >= 0)
        OnCellRightDoubleClick(nIndex);
    return nIndex >= 0;
}

// ---- refresh ----

int CItemsListControl::Refresh(int bWorldChanged)
{
    // Cleared on each refresh, so afterwards it tells whether this one changed a cell.
    m_bChanged = 0;
    // A drag, a candidate or a pending drop leaves the cells alone until the drop has ended.
    if (CItemsControl::Refresh(bWorldChanged))
        return 1;
    if (bWorldChanged)
        RefreshCells(0);
    return 0;
}

// Unstackable items are the same by entry id, stackable ones when they could share a stack. A
// stack that comes back under another entry id thus still matches, and UpdateInPlace carries the
// new id over.
bool CItemsListControl::IsSameItem(const CInventoryItem& a, const CInventoryItem& b)
{
    if (a.m_nTemplateId == 0)
        return b.m_nTemplateId == 0;
    if (a.IsUnstackable())
        return a.m_nEntryId == b.m_nEntryId;
    return b.CanStackWith(a);
}

// Decides whether the buttons can stay. Entry ids of stackable items and counts are left out, as
// UpdateInPlace handles those. The enabled and marked flags are not compared either, so a change
// of them alone reaches the buttons through a forced refresh or a later rebuild.
bool CItemsListControl::CellsMatch(const CSArray<CInterfaceInventoryItem>& arrNew)
{
    if (arrNew.GetSize() != m_arrCells.GetSize())
        return false;
    for (int i = 0; i < arrNew.GetSize(); ++i) {
        const CInventoryItem& a = m_arrCells[i].m_item;
        const CInventoryItem& b = arrNew[i].m_item;
        if (m_arrCells[i].HasItem() != arrNew[i].HasItem() ||
            !IsSameItem(a, b) || a.m_nPosX != b.m_nPosX ||
            a.m_nPosY != b.m_nPosY || !SameEquipmentShorts(a, b))
            return false;
    }
    return true;
}

// Requires that CellsMatch has held for arrNew: it relies on equal sizes and on the same item at
// each index.
void CItemsListControl::UpdateInPlace(const CSArray<CInterfaceInventoryItem>& arrNew)
{
    for (int i = 0; i < arrNew.GetSize(); ++i) {
        CInventoryItem& cell = m_arrCells[i].m_item;
        const CInventoryItem& fresh = arrNew[i].m_item;
        if (cell.m_nEntryId != fresh.m_nEntryId) {
            cell.m_nEntryId = fresh.m_nEntryId;
            m_bChanged = 1;
        }
        if (cell.m_nCount != fresh.m_nCount) {
            cell.m_nCount = fresh.m_nCount;
            SetCountLabel(LabelIdOf(i), cell.m_nCount);
            m_bChanged = 1;
        }
    }
}

void CItemsListControl::RefreshCells(int bForce)
{
    // Reused between calls: derived lists fill it at every world update.
    static CSArray<CInterfaceInventoryItem> s_arrFresh;
    // The array is shared by all list controls and still holds the cells of the last call.
    // FillCells must not lead back into RefreshCells, which would empty it halfway.
    s_arrFresh.RemoveAll();
    FillCells(s_arrFresh);
    // The flag is set aside so that the pad line follows only a change made by this call; the
    // earlier value is joined in again at the end. A flag already 1 with nothing new stays 1
    // without refreshing the pad line.
    const int bChangedBefore = m_bChanged;
    m_bChanged = 0;
    if (!bForce && CellsMatch(s_arrFresh)) {
        UpdateInPlace(s_arrFresh);
    } else {
        m_bChanged = 1;
        // Must be read before the copy: the focused button's index refers to the old cells, and
        // the rebuild may destroy the button itself.
        const int32_t nFocusedEntry = PadFocusEntryId();
        m_arrCells.Copy(s_arrFresh);
        RebuildCells();
        RestorePadFocus(nFocusedEntry);
    }
    // A cell holds or counts something else now, perhaps the one the pad is on in another control: the
    // dialog's pad line follows.
    if (m_bChanged)
        RefreshDialogPadContext();
    m_bChanged |= bChangedBefore;
}

// The entry id of the item under the pad focus, 0 when the focus is not on a filled cell of this
// control. The id outlasts a rebuild, while the index may move.
int32_t CItemsListControl::PadFocusEntryId() const
{
    const CSDialog* pDialog = GetDialog();
    const auto* pFocus = pDialog ? dynamic_cast<const CSDialogItem*>(pDialog->GetPadItem()) : nullptr;
    const int nIndex = pFocus && HoldsPadFocus() ? ShownCellIndex(pFocus->GetId()) : -1;
    return nIndex >= 0 && m_arrCells[nIndex].HasItem() ? m_arrCells[nIndex].m_item.m_nEntryId : 0;
}

void CItemsListControl::RestorePadFocus(int32_t nEntryId)
{
    const CSDialog* pDialog = GetDialog();
    // A focus that survived the rebuild, or that lies on another control, is not taken away.
    if (!nEntryId || !pDialog || pDialog->GetPadItem())
        return;
    for (int i = 0; i < m_nShownCells && i < m_arrCells.GetSize(); ++i) {
        CSDialogItem* pCell = GetDialogItem(m_layout.nFirstCellId + i);
        if (pCell && m_arrCells[i].HasItem() && m_arrCells[i].m_item.m_nEntryId == nEntryId) {
            SelectPadItem(*pCell, 1);
            return;
        }
    }
}

// ---- dropping ----

CItemsControl* CItemsListControl::DropTarget(int x, int y, const SInterfaceRect* pImage) const
{
    // A drop counts for a control when either the pointer or the centre of the drag image hits it.
    // Both are tested control by control in array order, so an earlier control under the image's
    // centre comes before a later one under the pointer.
    const int nCentreX = pImage ? (pImage->left + pImage->right) / 2 : x;
    const int nCentreY = pImage ? (pImage->top + pImage->bottom) / 2 : y;
    for (int i = 0; i < GetOwner()->GetCount(); ++i) {
        CItemsControl* pControl = GetOwner()->GetAt(i);
        if (pControl->HitTest(x, y) || (pImage && pControl->HitTest(nCentreX, nCentreY)))
            return pControl;
    }
    return nullptr;
}

// The grid place under the centre of the dragged item's top-left cell, as the image shows it.
void CItemsListControl::DropGridPlace(const CItemsListControl& target, const CInterfaceInventoryItem& dragged,
                                      const SInterfaceRect& rcImage, int& nColumn, int& nRow) const
{
    // Both stay -1, meaning no grid place, for a target with template cells, an empty dragged
    // cell, or a point outside the target's area.
    nColumn = nRow = -1;
    SItemExtents extents;
    if (target.m_layout.bTemplateCells || !CellExtents(dragged, extents))
        return;
    // Half a cell in from the image's corner: an image 80 wide of an item 2 columns wide has cells
    // of 40, so the point lies 20 from its left edge. The item then snaps to the column that its
    // first cell covers most.
    const int x = rcImage.left + (rcImage.Width() / extents.m_nWidth) / 2;
    const int y = rcImage.top + (rcImage.Height() / extents.m_nHeight) / 2;
    const SInterfaceRect& area = target.m_rcCellArea;
    const SLayout& layout = target.m_layout;
    if (!area.Contains(x, y) || area.Width() <= 0 || area.Height() <= 0)
        return;
    // The visible column plus the scroll position gives the column of the whole grid. In an area
    // 400 wide with 10 columns, a point 130 in is column 3, and at scroll position 4 it becomes 7.
    if (layout.bScrollMode)
        nColumn = Clamp((x - area.left) * layout.nColumns / area.Width() + target.m_nScrollPosition, 0,
                        layout.nTotalColumns - 1);
    else
        nColumn = Clamp(layout.nColumns * (x - area.left) / area.Width(), 0, layout.nColumns - 1);
    nRow = Clamp(layout.nRows * (y - area.top) / area.Height(), 0, layout.nRows - 1);
}

void CItemsListControl::OnDragStarted(int nCellId)
{
    const int nCell = nCellId - m_layout.nFirstCellId;
    if (nCell >= 0 && nCell < m_arrCells.GetSize() && m_arrCells[nCell].HasItem())
        PlayItemSound(m_arrCells[nCell].m_item, true);
}

bool CItemsListControl::OnDrop(int nSourceId, int x, int y, int nModifiers)
{
    const int nIndex = ShownCellIndex(nSourceId);
    if (nIndex < 0)
        return false;
    const CSDialogItem* pImage = GetDialogItem(DRAG_IMAGE_ID);
    const SInterfaceRect rcImage = pImage ? pImage->GetRect() : SInterfaceRect{};
    CItemsControl* pTarget = DropTarget(x, y, pImage ? &rcImage : nullptr);
    // The static cast is allowed only after IsListControl. Without a list under the drop, the
    // target may be another control or null, and DropOnControl gets -1 for cell, column and row.
    auto* pList = pTarget && pTarget->IsListControl() ? static_cast<CItemsListControl*>(pTarget) : nullptr;
    if (!pList)
        return DropOnControl(nIndex, x, y, pTarget, -1, -1, -1, nModifiers);
    // The pointer's cell has precedence; the cell under the image's centre is tried when the
    // pointer hits none.
    int nTargetCell = pList->ShownCellAtPoint(x, y);
    if (nTargetCell < 0 && pImage)
        nTargetCell = pList->ShownCellAtPoint((rcImage.left + rcImage.right) / 2, (rcImage.top + rcImage.bottom) / 2);
    int nColumn = -1, nRow = -1;
    if (pImage)
        DropGridPlace(*pList, m_arrCells[nIndex], rcImage, nColumn, nRow);
    return DropOnControl(nIndex, x, y, pTarget, nTargetCell, nColumn, nRow, nModifiers);
}

// ---- scrolling ----

void CItemsListControl::SetScrollPosition(int nPosition)
{
    // The position is not checked here: callers keep it between 0 and the total columns less the
    // visible ones.
    m_nScrollPosition = nPosition;
    RepositionCells();
    UpdateScrollButtons();
}

bool CItemsListControl::ScrollBack(int bPage, int bFocusAtPointer)
{
    if (!m_layout.bScrollMode || m_nScrollPosition == 0)
        return false;
    // A page stops at the first column: from position 3 with 10 visible columns it goes to 0. A
    // single step needs no limit, since position 0 has returned above.
    SetScrollPosition(bPage ? std::max(0, m_nScrollPosition - m_layout.nColumns) : m_nScrollPosition - 1);
    OnPadSelectAtCursor(bFocusAtPointer, 1);
    return true;
}

bool CItemsListControl::ScrollForward(int bPage, int bFocusAtPointer)
{
    if (!m_layout.bScrollMode || m_nScrollPosition + m_layout.nColumns >= m_layout.nTotalColumns)
        return false;
    // A page stops where the last column is at the right edge: with 10 of 20 columns visible,
    // position 5 goes to 10 and not to 15.
    SetScrollPosition(bPage ? std::min(m_nScrollPosition + m_layout.nColumns, m_layout.nTotalColumns - m_layout.nColumns)
                            : m_nScrollPosition + 1);
    // The cells have moved under the pad's focus, so it goes to the cell at the pointer if asked
    // for, and otherwise is dropped.
    OnPadSelectAtCursor(bFocusAtPointer, 1);
    return true;
}

bool CItemsListControl::FocusCellAtPadPointer()
{
    int x = 0, y = 0;
    GetInterfaceCursor(x, y);
    // The area is tested first because cells scrolled out of view keep their buttons outside it.
    const int nIndex = m_rcCellArea.Contains(x, y) ? ShownCellAtPoint(x, y) : -1;
    CSDialogItem* pCell = nIndex >= 0 ? GetDialogItem(m_layout.nFirstCellId + nIndex) : nullptr;
    if (!pCell || !CanPadFocus(pCell->GetId(), 1))
        return false;
    GetDialog()->SelectItem(pCell, 0);
    return true;
}

void CItemsListControl::OnPadSelectAtCursor(int bAtPointer, int bForce)
{
    if (!IsInterfacePadInUse() || (!m_layout.bScrollMode && !bForce))
        return;
    if (!bAtPointer || !FocusCellAtPadPointer())
        DropPadFocus();
}

// Unlike ScrollBack and ScrollForward this leaves the pad focus alone: OnItemFocused calls it to
// show the item just focused, and dropping the focus would undo that.
void CItemsListControl::ScrollTo(int nColumn)
{
    const int nPosition = std::max(0, std::min(nColumn, m_layout.nTotalColumns - m_layout.nColumns));
    if (m_layout.bScrollMode && nPosition != m_nScrollPosition)
        SetScrollPosition(nPosition);
}

void CItemsListControl::RepositionCells()
{
    if (!m_layout.bScrollMode)
        return;
    // The offset is computed from the whole position and applied to the unscrolled left edges, so
    // rounding does not add up over many steps. An area of 405 with 10 columns at position 3 gives
    // 121.
    const int nOffset = m_rcCellArea.Width() * m_nScrollPosition / std::max(1, m_layout.nColumns);
    for (int i = 0; i < m_nShownCells && i < m_arrCellX.GetSize(); ++i) {
        CSDialogItem* pButton = GetDialogItem(m_layout.nFirstCellId + i);
        if (!pButton)
            continue;
        const int dx = m_arrCellX[i] - nOffset - pButton->GetRect().left;
        pButton->Move(dx, 0);
        // The label moves by the same distance as its button, which keeps its place within the
        // cell.
        if (CSDialogItem* pLabel = LabelIdOf(i) > 0 ? GetDialogItem(LabelIdOf(i)) : nullptr)
            pLabel->Move(dx, 0);
    }
}

// Tests whether an item overlaps the columns, both ends included: an item at column 9 that is 2
// wide also covers 10, so it counts for the columns from 10 on.
bool CItemsListControl::ItemCoversColumns(int nFirst, int nLast) const
{
    for (const CInterfaceInventoryItem& cell : m_arrCells) {
        SItemExtents extents;
        if (CellExtents(cell, extents) && cell.m_item.m_nPosX <= nLast &&
            cell.m_item.m_nPosX + extents.m_nWidth - 1 >= nFirst)
            return true;
    }
    return false;
}

void CItemsListControl::UpdateScrollButtons()
{
    if (!m_layout.bScrollMode)
        return;
    const int nEnd = m_nScrollPosition + m_layout.nColumns;
    // A button is bright only when an item lies hidden on its side. ScrollBack and ScrollForward
    // do not look at this, so the grid can still be scrolled over empty columns.
    const bool bBack = m_nScrollPosition > 0 && ItemCoversColumns(0, m_nScrollPosition - 1);
    const bool bForward = nEnd < m_layout.nTotalColumns && ItemCoversColumns(nEnd, m_layout.nTotalColumns);
    if (CSDialogItem* pBack = GetDialogItem(m_layout.nBackButtonId))
        SetItemDimmed(*pBack, bBack ? 0 : 1);
    if (CSDialogItem* pForward = GetDialogItem(m_layout.nForwardButtonId))
        SetItemDimmed(*pForward, bForward ? 0 : 1);
}

bool CItemsListControl::OnMouseWheel(int x, int y, int nDelta, uint32_t)
{
    if (!m_rcCellArea.Contains(x, y))
        return false;
    const bool bStepped = nDelta * s_nWheelDirection <= 0 ? ScrollForward(0, 0) : ScrollBack(0, 0);
    if (bStepped)
        NoteScrollStep(false);
    // The wheel is taken anywhere over the area, even when the grid could not move any further.
    return true;
}

// Tells the buttons that the grid is moving. With a pad in use the focus is dropped for that time,
// and at the end it goes to the cell now under the pointer.
void CItemsListControl::SetCellsScrolling(bool bOn)
{
    m_bCellsScrolling = bOn ? 1 : 0;
    for (int i = 0; i < m_nShownCells; ++i) {
        if (auto* pButton = dynamic_cast<CInventoryItemButton*>(GetDialogItem(m_layout.nFirstCellId + i)))
            pButton->SetScrolling(m_bCellsScrolling);
    }
    if (!IsInterfacePadInUse())
        return;
    if (bOn)
        DropPadFocus();
    else
        FocusCellAtPadPointer();
}

// Without bRenew the state ends a fixed time after the first step, with it after the last one.
// Steps at 100 and 110 keep the state through 120 for the wheel and through 130 for the pad.
void CItemsListControl::NoteScrollStep(bool bRenew)
{
    const bool bWasScrolling = m_bCellsScrolling != 0;
    if (!bWasScrolling)
        SetCellsScrolling(true);
    if (!bWasScrolling || bRenew)
        m_nScrollingSince = GetInterfaceTime();
}

bool CItemsListControl::OnPadButton(int, int nCode)
{
    if (!m_layout.bScrollMode || (nCode != PAD_DECREASE && nCode != PAD_INCREASE))
        return false;
    // The press makes the first step itself; noting its time lets RepeatPadScroll wait a full
    // interval before the next one.
    m_nPadScrollTime = GetInterfaceTime();
    if (nCode == PAD_DECREASE ? ScrollBack(0, 0) : ScrollForward(0, 0))
        NoteScrollStep(true);
    return true;
}

void CItemsListControl::RepeatPadScroll(uint32_t nNow)
{
    // The right stick held to the left or right: the codes of its steps.
    const bool bBack = IsInterfacePadCodeHeld(PAD_DECREASE) != 0;
    const bool bForward = IsInterfacePadCodeHeld(PAD_INCREASE) != 0;
    const bool bActive = IsInterfacePadInUse() && GetDialog() && InterfaceRoot().pActive.Get() == GetDialog();
    // Neither direction, or both at once, stops the repeat, as does a dialog that is not the
    // active one. The zero marks the repeat as stopped, so the next hold starts counting afresh.
    if (!m_layout.bScrollMode || !bActive || bBack == bForward) {
        m_nPadScrollTime = 0;
        return;
    }
    if (!m_nPadScrollTime)
        m_nPadScrollTime = nNow;
    const uint32_t nInterval = static_cast<uint32_t>(std::max(1, s_nPadScrollInterval));
    // Makes up for steps missed since the last timer call and carries the rest over: with an
    // interval of 5, a last step at 100 and a clock of 112, it steps for 105 and 110 and leaves 2.
    // The unsigned difference stays right when the clock wraps.
    while (nNow - m_nPadScrollTime >= nInterval) {
        m_nPadScrollTime += nInterval;
        if (bBack ? ScrollBack(0, 0) : ScrollForward(0, 0))
            NoteScrollStep(true);
    }
}

void CItemsListControl::OnTimer()
{
    const uint32_t nNow = GetInterfaceTime();
    // The held stick goes first, so that its step can renew the scrolling state before the check
    // below would end it.
    RepeatPadScroll(nNow);
    if (m_nScrollingSince && nNow - m_nScrollingSince > SCROLLING_STATE_COUNTS) {
        SetCellsScrolling(false);
        m_nScrollingSince = 0;
    }
}

int CItemsListControl::OnMouseMove(int x, int y, uint32_t nFlags)
{
    // The base sees the move first; drag scrolling begins only when the base has not taken it.
    const int nBase = CItemsControl::OnMouseMove(x, y, nFlags);
    if (nBase != MOUSE_MOVE_NOT_TAKEN || !m_layout.bScrollMode)
        return nBase;
    // A move without the right button ends the drag scroll, which also covers a release that this
    // control was not told of.
    if (!(nFlags & MOUSE_FLAG_RBUTTON)) {
        EndDragScroll();
        return nBase;
    }
    if (!m_bDragScrollCandidate && !m_bDragScrolling) {
        if (!m_rcCellArea.Contains(x, y))
            return nBase;
        // The first move with the button held over the area only marks a candidate and remembers
        // its point; scrolling starts once the pointer has gone far enough from there.
        m_bDragScrollCandidate = 1;
        m_nDragScrollPressX = x;
        m_nDragScrollPressY = y;
        m_fDragScrollDistance = 0.0f;
        GetOwner()->BringToFront(this);
        return nBase;
    }
    return OnDragScrollMove(x, y);
}

int CItemsListControl::OnDragScrollMove(int x, int y)
{
    if (m_bDragScrollCandidate) {
        if (ApproximateDistance(x - m_nDragScrollPressX, y - m_nDragScrollPressY) <
            ScaleToScreenX(DRAG_SCROLL_START_DISTANCE))
            return MOUSE_MOVE_NOT_TAKEN;
        m_bDragScrollCandidate = 0;
        m_bDragScrolling = 1;
        SetCellsScrolling(true);
        // Zero keeps OnTimer from ending the scrolling state while the drag goes on, even if a
        // wheel burst had started it.
        m_nScrollingSince = 0;
    }
    if (x != m_nDragScrollPressX) {
        // The pointer is put back to the press point after each move, so the difference is this
        // move's distance alone and has to be added up.
        m_fDragScrollDistance += static_cast<float>(x - m_nDragScrollPressX) * s_fDragScrollFactor;
        const float fWidth = static_cast<float>(std::max(1, m_nColumnWidth));
        // Whole columns only, at most half the visible ones per move, and the rest is kept. With
        // columns 40 wide, 100 to the right makes 2 steps back and leaves 20 for the next move.
        int nSteps = std::min(static_cast<int>(std::fabs(m_fDragScrollDistance) / fWidth), m_layout.nColumns / 2);
        for (; m_fDragScrollDistance >= fWidth && nSteps > 0; --nSteps) {
            ScrollBack(0, 0);
            // The distance is used up even when the grid is at its end and does not move.
            m_fDragScrollDistance -= fWidth;
        }
        for (; m_fDragScrollDistance <= -fWidth && nSteps > 0; --nSteps) {
            ScrollForward(0, 0);
            m_fDragScrollDistance += fWidth;
        }
    }
    // Holding the pointer at the press point lets a drag go on past the screen's edge. A move
    // reported at that point adds no distance.
    if (IPresentationPointer* pHost = GetPresentationPointer())
        pHost->SetCursorPosition(m_nDragScrollPressX, m_nDragScrollPressY);
    return MOUSE_MOVE_DRAG_SCROLLING;
}

void CItemsListControl::EndDragScroll()
{
    // A mere candidate has not switched the scrolling state on, so a state that a wheel or pad
    // step started is left to its timer.
    if (m_bDragScrolling) {
        SetCellsScrolling(false);
        m_nScrollingSince = 0;
    }
    m_bDragScrollCandidate = 0;
    m_bDragScrolling = 0;
}

bool CItemsListControl::OnRightMouseUp(int, int, uint32_t)
{
    const bool bWasScrolling = m_bDragScrolling != 0;
    EndDragScroll();
    // The release is taken only after a real drag scroll, so a plain right click still goes on to
    // the other handling.
    return bWasScrolling;
}

// Scrolls just far enough to show the whole item. With 10 columns at position 0, an item at column
// 9 that is 2 wide needs 11 columns and moves the grid to 1.
void CItemsListControl::OnItemFocused(int nCellId)
{
    const int nIndex = ShownCellIndex(nCellId);
    SItemExtents extents;
    if (nIndex < 0 || !CellExtents(m_arrCells[nIndex], extents))
        return;
    const int nColumn = m_arrCells[nIndex].m_item.m_nPosX;
    if (nColumn < m_nScrollPosition)
        ScrollTo(nColumn);
    else if (nColumn + extents.m_nWidth > m_nScrollPosition + m_layout.nColumns)
        ScrollTo(nColumn + extents.m_nWidth - m_layout.nColumns);
}

bool CItemsListControl::IsCellInView(int nCellId, int bTest)
{
    const int nIndex = ShownCellIndex(nCellId);
    if (!m_layout.bScrollMode || !bTest || nIndex < 0)
        return true;
    SItemExtents extents;
    if (!CellExtents(m_arrCells[nIndex], extents))
        return false;
    const int nColumn = m_arrCells[nIndex].m_item.m_nPosX;
    // A partly visible item counts as in view: at position 5 with 10 columns, an item over columns
    // 4 and 5 passes, and OnItemFocused then brings in the rest of it.
    return nColumn <= m_nScrollPosition + m_layout.nColumns - 1 && nColumn + extents.m_nWidth - 1 >= m_nScrollPosition;
}

// Null without an array, for a kind that is not there, and for a control that is no list, so the
// cast below holds.
CItemsListControl* FindListControl(const CItemsControlArray* pControls, int nKind)
{
    CItemsControl* pControl = pControls ? pControls->FindById(nKind) : nullptr;
    return pControl && pControl->IsListControl() ? static_cast<CItemsListControl*>(pControl) : nullptr;
}

// Hands the hovered tip's rectangle to the equipment control. A result of -1 means that no
// comparison is shown; otherwise the caller keeps the value and gives it back to
// HideComparisonTip.
int ShowComparisonTip(const CItemsControlArray* pControls, const CInventoryItem& item,
                      const CItemsListControlToolTip& hovered)
{
    CItemsControl* pEquipment = pControls ? pControls->FindById(HERO_CONTROL_EQUIPMENT) : nullptr;
    return pEquipment ? pEquipment->ShowComparisonTipFor(item, hovered.GetRect()) : -1;
}

void HideComparisonTip(const CItemsControlArray* pControls, int& nCell)
{
    CItemsControl* pEquipment = pControls ? pControls->FindById(HERO_CONTROL_EQUIPMENT) : nullptr;
    if (pEquipment && nCell >= 0)
        pEquipment->HideComparisonTipCell(nCell);
    // Reset in all cases, so a second call finds nothing left to hide.
    nCell = -1;
}
