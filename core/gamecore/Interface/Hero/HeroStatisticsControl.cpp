/*
 * Fills the panel's header texts and rows from two callbacks and looks after the rows' tool-tips.
 * Layout and later world updates both go through Refresh, which asks for the headers and then
 * walks the rows. Texts and icon templates are written only when they differ from what the dialog
 * items already hold. The tool-tips sit in an array indexed by row number, with empty entries for
 * rows without one; OnClose destroys them, and the destructor runs it too.
 */
#include "gamecore/Interface/Hero/HeroStatisticsControl.h"

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/RulesTexts.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Widgets/HeroScreenHero.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Interface/Widgets/GameToolTip.h"

#include <algorithm>
#include <string_view>

namespace {

// The tool-tip kind of a statistics row.
constexpr int ROW_TOOLTIP_SIDE = 4;

void SetTextIfDifferent(CSDialogItem* pItem, const CSStringW& strText)
{
    if (pItem && !(pItem->GetControlText() == strText))
        pItem->SetControlText(strText);
}

} // namespace

SHeroStatisticsTexts RulesStatisticsTexts()
{
    SHeroStatisticsTexts texts;
    texts.fnHeaders = [](CHero& hero, CSStringW& strFirst, CSStringW& strSecond) {
        RulesCommand74(&hero, strFirst, strSecond);
    };
    texts.fnRow = [](CHero& hero, int nRow, SHeroStatisticsRow& row) {
        RulesCommand79Or75(&hero, nRow, row.nShown, row.nIcon, row.strText, row.strTooltip);
    };
    return texts;
}

CHeroStatisticsControl::CHeroStatisticsControl(SHeroStatisticsTexts texts) : m_texts(std::move(texts)) {}

CHeroStatisticsControl::~CHeroStatisticsControl()
{
    // If the panel was closed before, the array is empty and this does nothing; otherwise the tips
    // that still exist are destroyed before their references go.
    OnClose();
}

void CHeroStatisticsControl::Attach(CItemsControlArray* pOwner)
{
    if (GetHeroScreenHero())
        AttachToDialogItems(pOwner, HERO_STATISTICS_AREA_ID, 0, HERO_STATISTICS_TEMPLATE);
}

void CHeroStatisticsControl::Layout()
{
    // The 1 stands for a world update: with 0, Refresh would return before it fills anything.
    Refresh(1);
}

void CHeroStatisticsControl::OnClose()
{
    // DestroyRowTooltip empties an entry but leaves the array's size alone, so the walk by index
    // stays valid and the entries are removed afterwards.
    for (int i = 0; i < m_arrTooltips.GetSize(); ++i)
        DestroyRowTooltip(i);
    m_arrTooltips.RemoveAll();
}

CToolTipCtrlEx* CHeroStatisticsControl::GetRowTooltip(int nRow) const
{
    return nRow >= 0 && nRow < m_arrTooltips.GetSize() ? m_arrTooltips[nRow].Get() : nullptr;
}

int CHeroStatisticsControl::Refresh(int bWorldChanged)
{
    if (CItemsControl::Refresh(bWorldChanged))
        return 1;
    CHero* pHero = GetHeroScreenHero();
    if (!bWorldChanged || !pHero)
        return 0;
    ShowHeaders(*pHero);
    // The rows end at the first id without a dialog item, so ShowRow can rely on its text item
    // being there. Icon ids start at 2920 + 20 = 2940, so the row texts have to end before that
    // id.
    for (int nRow = 0; GetDialogItem(HERO_STATISTICS_FIRST_ROW_ID + nRow); ++nRow)
        ShowRow(*pHero, nRow);
    return 0;
}

void CHeroStatisticsControl::ShowHeaders(CHero& hero)
{
    CSStringW strFirst, strSecond;
    // Without a callback both strings stay empty, and the headers are emptied.
    if (m_texts.fnHeaders)
        m_texts.fnHeaders(hero, strFirst, strSecond);
    SetTextIfDifferent(GetDialogItem(HERO_STATISTICS_FIRST_HEADER_ID), strFirst);
    SetTextIfDifferent(GetDialogItem(HERO_STATISTICS_SECOND_HEADER_ID), strSecond);
}

void CHeroStatisticsControl::ShowRow(CHero& hero, int nRow)
{
    SHeroStatisticsRow row;
    if (m_texts.fnRow)
        m_texts.fnRow(hero, nRow, row);
    const int nTextId = HERO_STATISTICS_FIRST_ROW_ID + nRow;
    CSDialogItem* pText = GetDialogItem(nTextId);
    bool bChanged = false;
    if (!(pText->GetControlText() == row.strText)) {
        pText->SetControlText(row.strText);
        pText->ShowWindow(row.nShown != 0);
        bChanged = true;
    }
    if (CSDialogItem* pIcon = GetDialogItem(nTextId + HERO_STATISTICS_ICON_OFFSET)) {
        // A negative index, or one that gives no template, leaves the icon with the picture it
        // has.
        CItemTemplate* pTemplate = row.nIcon >= 0 ? GetInterfaceTemplate(row.nIcon) : nullptr;
        if (pTemplate && pTemplate != pIcon->GetTemplate()) {
            pIcon->SetTemplate(pTemplate, 1);
            bChanged = true;
        }
        pIcon->ShowWindow(row.nShown != 0);
    }
    // The pad shows no tool-tips: the rows' tips stay as they are while it drives.
    if (IsPadDriving())
        return;
    if (row.nShown == 0 || row.strTooltip.IsEmpty()) {
        DestroyRowTooltip(nRow);
        return;
    }
    if (CToolTipCtrlEx* pTip = GetRowTooltip(nRow)) {
        if (bChanged && !(pTip->GetText() == row.strTooltip))
            pTip->SetText(row.strTooltip);
        return;
    }
    // The tip is stored only once Create has succeeded. After a failure the row still counts as
    // having none, so the next refresh tries again.
    CRef<CToolTipCtrlEx> pTip(new CToolTipCtrlEx);
    if (!pTip->Create(row.strTooltip, RowTooltipArea(nRow, row.strText), ROW_TOOLTIP_SIDE, 0, nullptr, nullptr))
        return;
    // The array grows only as far as the highest row with a tip: a first tip on row 5 makes it 6
    // long, with rows 0 to 4 empty.
    if (m_arrTooltips.GetSize() <= nRow)
        m_arrTooltips.SetSize(nRow + 1);
    m_arrTooltips[nRow] = pTip;
}

SInterfaceRect CHeroStatisticsControl::RowTooltipArea(int nRow, const CSStringW& strText) const
{
    const int nTextId = HERO_STATISTICS_FIRST_ROW_ID + nRow;
    SInterfaceRect area = GetDialogItem(nTextId)->GetRect();
    CInterfaceFont* pFont = GetItemFont(GetDialogItem(nTextId)->GetTemplate(), 0);
    const CSStringW strMeasured = strText + u"X";
    const STextSize size =
        pFont ? MeasureText(0, std::u16string_view(strMeasured.GetText(), size_t(strMeasured.GetLength())), 0, pFont)
              : STextSize{};
    // With the text item's left edge at 100 and a measured width of 60, the area runs from 100 to
    // 160; an icon from 70 to 90 widens it to 70 to 160. Without a font the width is 0.
    area.right = area.left + size.nWidth;
    if (const CSDialogItem* pIcon = GetDialogItem(nTextId + HERO_STATISTICS_ICON_OFFSET)) {
        const SInterfaceRect& icon = pIcon->GetRect();
        area = {std::min(area.left, icon.left), std::min(area.top, icon.top), std::max(area.right, icon.right),
                std::max(area.bottom, icon.bottom)};
    }
    return area;
}

void CHeroStatisticsControl::DestroyRowTooltip(int nRow)
{
    if (nRow >= m_arrTooltips.GetSize() || !m_arrTooltips[nRow].Get())
        return;
    if (m_arrTooltips[nRow]->IsCreated())
        m_arrTooltips[nRow]->DestroyToolTip();
    m_arrTooltips[nRow].Release();
}
