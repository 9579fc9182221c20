#pragma once
// The rows of the alchemy tab's formula list, one per formula the local hero knows, in the hero's order:
// the name to show, the ingredients as text and which of them the hero lacks. A rebuild keeps the rows of
// the formulas that stay (matched by id), so that only new formulas cost text work, and leaves the rows
// alone while the hero's formula ids are unchanged. The list holds a bounded number of rows; formulas
// beyond it are refused with a report. Also the rows' text lines as a view shows them. Shared by the
// alchemy control and the formula editor. Main thread only.
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Interface/Items/InterfaceRect.h"

#include <cstdint>
#include <functional>
#include <vector>

struct CAlchemyFormula;
class CHero;

// The most formulas the list shows.
constexpr int ALCHEMY_MAX_FORMULA_ROWS = 256;

// One line per ingredient (count and name, or the name alone for a count of 1), in the keys of an
// ingredient the hero has or lacks (bit i of the mask); no line break after the last.
CSStringW BuildIngredientsText(const CAlchemyFormula& formula, uint32_t nMissingMask);

// What the formula brews as the rules describe its result item (the item's tool-tip text, named as the
// hero names what it brewed); the result's name when the rules give no text.
CSStringW AlchemyResultText(const CAlchemyFormula& formula, const CHero& hero);

struct SAlchemyFormulaRow {
    int32_t m_nId = 0;
    CSStringW m_strStoredName;
    CSStringW m_strDisplayName;
    CSStringW m_strIngredients;
    // The description of what the formula brews.
    CSStringW m_strResult;
    uint32_t m_nMissingMask = 0;
    int m_bSelected = 0;
};

// The key of a formula whose ingredients the hero lacks (a mask with bits set), else the other.
const char* AlchemyKeyByMissing(uint32_t nMask, const char* szMissing, const char* szAvailable);

// A formula's lines below its name, in order: what it brews, the ingredients' label and the ingredients,
// in the keys of a formula whose ingredients the hero has (or lacks), each with its indent in design
// units. The formula list and the formula editor show them alike.
struct SAlchemyDetailLine {
    CSStringW m_strText;
    int m_nIndent = 0;
};
constexpr int ALCHEMY_DETAIL_RESULT = 0;
constexpr int ALCHEMY_DETAIL_LABEL = 1;
constexpr int ALCHEMY_DETAIL_INGREDIENTS = 2;
constexpr int ALCHEMY_DETAIL_LINES = 3;
// The numbers a view of formula lines goes by, in design units (scaled where they are used): its margins
// inside its area, the three lines' indents, the wheel's step a notch and the scroll buttons' step, the
// share of a drag's movement that scrolls and the button that drags (1 left, 0 right). The formula list
// and the formula editor each keep their own as console variables.
struct SAlchemyViewSettings {
    int nMarginLeft = 4, nMarginTop = 10, nMarginRight = 10, nMarginBottom = 7;
    int nResultIndent = 10, nLabelIndent = 5, nIngredientsIndent = 10;
    int nWheelStep = 20, nButtonStep = 5;
    float fDragFactor = 0.5f;
    int nDragWithLeft = 1;
};
// The console names of a view's settings, in the record's order.
struct SAlchemyViewSettingNames {
    const char* szMarginLeft;
    const char* szMarginTop;
    const char* szMarginRight;
    const char* szMarginBottom;
    const char* szResultIndent;
    const char* szLabelIndent;
    const char* szIngredientsIndent;
    const char* szWheelStep;
    const char* szButtonStep;
    const char* szDragFactor;
    const char* szDragWithLeft;
};
// Registers the view's settings as console variables of those names, with the record's defaults.
bool RegisterAlchemyViewSettings(SAlchemyViewSettings& settings, const SAlchemyViewSettingNames& names);
std::vector<SAlchemyDetailLine> BuildAlchemyDetailLines(const SAlchemyFormulaRow& row,
                                                        const SAlchemyViewSettings& settings = SAlchemyViewSettings());

class CAlchemyFormulaRows {
public:
    // Brings the rows in step with the hero's formulas. bMarkCurrent selects the row of the formula the
    // pot holds (nCurrentId); bRecomputeMasks asks again which ingredients the hero lacks. True when
    // anything changed. nNewId gets the id of the last formula that had no row before (0 for none).
    bool Build(const CHero& hero, bool bRecomputeMasks, bool bMarkCurrent, int32_t nCurrentId, int32_t& nNewId);
    const std::vector<SAlchemyFormulaRow>& GetRows() const { return m_arrRows; }
    std::vector<SAlchemyFormulaRow>& GetRows() { return m_arrRows; }
    // The row index of the formula id, or -1.
    int FindRow(int32_t nId) const;
    // The first selected row, or -1.
    int FindSelectedRow() const;

private:
    bool SameIds(const std::vector<CAlchemyFormula>& arrFormulas, size_t nCount) const;
    void Rebuild(const CHero& hero, const std::vector<CAlchemyFormula>& arrFormulas, size_t nCount, bool bMarkCurrent,
                 int32_t nCurrentId, int32_t& nNewId);
    bool Renew(const CHero& hero, const std::vector<CAlchemyFormula>& arrFormulas, bool bRecomputeMasks);

    std::vector<SAlchemyFormulaRow> m_arrRows;
    // The formula count last refused, reported once.
    size_t m_nRefusedCount = 0;
};

// The text lines of the formula list and of the formula editor's view: each line, named by a key of the
// caller's (a formula and which of its lines), is made once as a text that shows through the view and
// afterwards only moved; it is made again only when its text changed. A line is as high as its text in
// the interface font, at least one font line. Lines not placed in a layout are hidden.
class CClipTextStatic;
class CSDialog;
class CSDialogItem;

class CAlchemyTextLines {
public:
    // What becomes of a line made (taken into the caller's items) and of a line that goes (destroyed by
    // the caller).
    CAlchemyTextLines(std::function<void(CSDialogItem&)> fnAdopt, std::function<void(CSDialogItem&)> fnDestroy);

    // Starts a layout: every line counts as not placed.
    void Begin();
    // The line of the key with the text at its left, top and right edges, cut to the view (made with the
    // item id when new); its rectangle, or an empty one when it cannot be made.
    SInterfaceRect Place(CSDialog& dialog, const SInterfaceRect& view, int64_t nKey, int nId, const CSStringW& strText,
                         int nLeft, int nTop, int nRight);
    // Ends a layout: lines not placed are hidden. True when a placed line is cut by the view's bottom.
    bool End();
    // Destroys the lines whose key fails the test.
    void DestroyUnless(const std::function<bool(int64_t)>& fnKeep);
    void Clear();

private:
    struct SLine {
        int64_t nKey = 0;
        CSStringW strText;
        CClipTextStatic* pItem = nullptr;
        bool bPlaced = false;
    };
    void Destroy(SLine& line);

    std::function<void(CSDialogItem&)> m_fnAdopt;
    std::function<void(CSDialogItem&)> m_fnDestroy;
    std::vector<SLine> m_arrLines;
};

// One text line's height in the interface font (for the static look), scaled; 16 design units without a font.
int AlchemyTextLineHeight();
