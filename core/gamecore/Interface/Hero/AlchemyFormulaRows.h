#pragma once
// The rows of the alchemy tab's formula list, one per formula the local hero knows, in the hero's order:
// the name to show, the ingredients as text and which of them the hero lacks. A rebuild keeps the rows of
// the formulas that stay (matched by id), so that only new formulas cost text work, and leaves the rows
// alone while the hero's formula ids are unchanged. The list holds a bounded number of rows; formulas
// beyond it are refused with a report. Shared by the alchemy control and the formula editor. Main thread
// only.
#include "enginecore/StdLib/StringW.h"

#include <cstdint>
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
// units and its number of text lines. The formula list and the formula editor show them alike.
struct SAlchemyDetailLine {
    CSStringW m_strText;
    int m_nIndent = 0;
    int m_nTextLines = 1;
};
constexpr int ALCHEMY_DETAIL_RESULT = 0;
constexpr int ALCHEMY_DETAIL_LABEL = 1;
constexpr int ALCHEMY_DETAIL_INGREDIENTS = 2;
constexpr int ALCHEMY_DETAIL_LINES = 3;
std::vector<SAlchemyDetailLine> BuildAlchemyDetailLines(const SAlchemyFormulaRow& row);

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
