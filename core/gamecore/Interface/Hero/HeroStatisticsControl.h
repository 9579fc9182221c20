#pragma once
// The statistics panel of the hero screen: two header texts and a column of rows, each a text with an
// icon and an optional tool-tip. It holds no rules: every text, icon and whether a row shows at all come
// from the rules script for the local hero, asked again at every refresh; the number of rows is the number
// of consecutive row texts its template holds. The trade screen shows the same panel. Main thread only.
#include "gamecore/Interface/Widgets/ItemsControl.h"

#include "enginecore/StdLib/Ref.h"

#include <functional>

class CHero;
class CToolTipCtrlEx;

constexpr int HERO_STATISTICS_AREA_ID = 1169;
constexpr int HERO_STATISTICS_TEMPLATE = 15632;
constexpr int HERO_STATISTICS_FIRST_HEADER_ID = 1481;
constexpr int HERO_STATISTICS_SECOND_HEADER_ID = 1482;
constexpr int HERO_STATISTICS_FIRST_ROW_ID = 2920;
// A row's icon has the row text's id plus this.
constexpr int HERO_STATISTICS_ICON_OFFSET = 20;

// What the rules script answers for one row: shown (0 hides it), the icon's interface template index,
// the text and the tool-tip text.
struct SHeroStatisticsRow {
    int nShown = 0;
    int nIcon = -1;
    CSStringW strText;
    CSStringW strTooltip;
};

// Where the texts come from: the rules script unless a test stands in.
struct SHeroStatisticsTexts {
    std::function<void(CHero& hero, CSStringW& strFirst, CSStringW& strSecond)> fnHeaders;
    std::function<void(CHero& hero, int nRow, SHeroStatisticsRow& row)> fnRow;
};
SHeroStatisticsTexts RulesStatisticsTexts();

class CHeroStatisticsControl : public CItemsControl {
public:
    explicit CHeroStatisticsControl(SHeroStatisticsTexts texts = RulesStatisticsTexts());
    ~CHeroStatisticsControl() override;

    int GetId() const override { return 3; }
    // Only with a local hero.
    void Attach(CItemsControlArray* pOwner) override;
    void Layout() override;
    // Destroys every row tool-tip.
    void OnClose() override;
    // 1 while a drag keeps the items alone; the texts follow the rules only after a world update.
    int Refresh(int bWorldChanged) override;

    // The row's tool-tip, null without one.
    CToolTipCtrlEx* GetRowTooltip(int nRow) const;
    // A row tool-tip's hot area: the icon and as much of the text item as the text (plus one "X") covers.
    SInterfaceRect RowTooltipArea(int nRow, const CSStringW& strText) const;

private:
    void ShowHeaders(CHero& hero);
    void ShowRow(CHero& hero, int nRow);
    void DestroyRowTooltip(int nRow);

    SHeroStatisticsTexts m_texts;
    CSArray<CRef<CToolTipCtrlEx>> m_arrTooltips;
};
