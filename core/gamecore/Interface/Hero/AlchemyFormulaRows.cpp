/*
 * Turns the hero's formulas into rows of finished text and keeps the text items that show such
 * rows. Build cuts the formula count to the limit, has Rebuild match rows to formulas by id when
 * the ids or their order differ, and then has Renew refresh names and, if asked, missing masks by
 * index. BuildAlchemyDetailLines makes three indented lines from a finished row. CAlchemyTextLines
 * works in passes: Begin clears the marks, Place marks and moves or makes a line, and End hides
 * what stayed unmarked. The items themselves are handed to the caller's two callbacks, which adopt
 * and destroy them.
 */
#include "gamecore/Interface/Hero/AlchemyFormulaRows.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Gameplay/DisplayNames.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/HeroRecords.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Widgets/ClipTextStatic.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/TranslateFormat.h"

#include <algorithm>
#include <utility>

namespace {

uint32_t MissingMask(const CAlchemyFormula& formula, const CHero& hero)
{
    return GetMissingIngredients(formula, hero, false);
}

// The mask has to be worked out before the ingredients text, which picks a key for each ingredient
// from it. The row starts unselected; Rebuild decides on the selection.
SAlchemyFormulaRow MakeRow(const CAlchemyFormula& formula, const CHero& hero)
{
    SAlchemyFormulaRow row;
    row.m_nId = formula.m_nId;
    row.m_strStoredName = formula.m_strName;
    row.m_strDisplayName = GetNameOrTranslation(formula.m_strName);
    row.m_nMissingMask = MissingMask(formula, hero);
    row.m_strIngredients = BuildIngredientsText(formula, row.m_nMissingMask);
    row.m_strResult = AlchemyResultText(formula, hero);
    return row;
}

} // namespace

CSStringW AlchemyResultText(const CAlchemyFormula& formula, const CHero& hero)
{
    // The formatter takes an inventory cell, so the formula's result is put into a temporary one.
    CInterfaceInventoryItem cell;
    cell.m_item = formula.m_Result;
    const CSStringW strText = FormatHeroItemText(cell, hero, -1, -1, 1);
    return strText.IsEmpty() ? GetTemplateNameOrOwn(formula.m_Result.m_nTemplateId) : strText;
}

const char* AlchemyKeyByMissing(uint32_t nMask, const char* szMissing, const char* szAvailable)
{
    return nMask ? szMissing : szAvailable;
}

bool RegisterAlchemyViewSettings(SAlchemyViewSettings& settings, const SAlchemyViewSettingNames& names)
{
    // A fresh record supplies the defaults, so they stay the header's numbers even if the caller's
    // settings already hold others.
    const SAlchemyViewSettings defaults;
    const std::vector<SConsoleDecl> decls = {
        ConsoleVar(names.szMarginLeft, settings.nMarginLeft, defaults.nMarginLeft, -1000, 1000,
                   "left margin of the formula lines inside their area"),
        ConsoleVar(names.szMarginTop, settings.nMarginTop, defaults.nMarginTop, -1000, 1000,
                   "top margin of the formula lines inside their area"),
        ConsoleVar(names.szMarginRight, settings.nMarginRight, defaults.nMarginRight, -1000, 1000,
                   "right margin of the formula lines inside their area"),
        ConsoleVar(names.szMarginBottom, settings.nMarginBottom, defaults.nMarginBottom, -1000, 1000,
                   "bottom margin of the formula lines inside their area"),
        ConsoleVar(names.szResultIndent, settings.nResultIndent, defaults.nResultIndent, -1000, 1000,
                   "indent of what a formula brews"),
        ConsoleVar(names.szLabelIndent, settings.nLabelIndent, defaults.nLabelIndent, -1000, 1000,
                   "indent of a formula's ingredients label"),
        ConsoleVar(names.szIngredientsIndent, settings.nIngredientsIndent, defaults.nIngredientsIndent, -1000, 1000,
                   "indent of a formula's ingredients"),
        ConsoleVar(names.szWheelStep, settings.nWheelStep, defaults.nWheelStep, -1000, 1000,
                   "pixels the formula lines scroll per wheel notch"),
        ConsoleVar(names.szButtonStep, settings.nButtonStep, defaults.nButtonStep, -1000, 1000,
                   "pixels the formula lines scroll per step of a held scroll button"),
        ConsoleVar(names.szDragFactor, settings.fDragFactor, defaults.fDragFactor, -10.0f, 10.0f,
                   "pixels the formula lines scroll per pixel the pointer is dragged"),
        ConsoleVar(names.szDragWithLeft, settings.nDragWithLeft, defaults.nDragWithLeft, 0, 1,
                   "1: the left button drags the formula lines, 0: the right"),
    };
    return RegisterConsoleDecls(decls);
}

// The order of the entries must match the ALCHEMY_DETAIL_ indices: result 0, label 1, ingredients
// 2. One missing ingredient is enough to switch both the result and the label to their missing
// keys. The ingredients line has a single key because its text already carries the state of each
// ingredient.
std::vector<SAlchemyDetailLine> BuildAlchemyDetailLines(const SAlchemyFormulaRow& row, const SAlchemyViewSettings& settings)
{
    const uint32_t nMask = row.m_nMissingMask;
    return {
        {TranslateFormat(AlchemyKeyByMissing(nMask, "translateAlchemyFormulaResultInfoFormatMissing",
                                   "translateAlchemyFormulaResultInfoFormatAvailable"),
                         SFormatArg::TextW(row.m_strResult.GetText())),
         settings.nResultIndent},
        {TranslateFormat(AlchemyKeyByMissing(nMask, "translateAlchemyFormulaIngredientsLabelMissing",
                                   "translateAlchemyFormulaIngredientsLabelAvailable"),
                         {}),
         settings.nLabelIndent},
        {TranslateFormat("translateAlchemyFormulaIngredientsFormat", SFormatArg::TextW(row.m_strIngredients.GetText())),
         settings.nIngredientsIndent},
    };
}

CSStringW BuildIngredientsText(const CAlchemyFormula& formula, uint32_t nMissingMask)
{
    CSStringW strText;
    for (size_t i = 0; i < formula.m_aIngredients.size(); ++i) {
        const CInventoryItem& ingredient = formula.m_aIngredients[i];
        // Bit i stands for ingredient i: a mask of 5 marks the first and the third as missing.
        // Shifting a 32-bit value by 32 or more is undefined, so the index is tested first, and an
        // ingredient from the 33rd on reads as available.
        const bool bMissing = i < 32 && (nMissingMask >> i) & 1u;
        const CSStringW strName = GetTemplateNameOrOwn(ingredient.m_nTemplateId);
        const SFormatArg name = SFormatArg::TextW(strName.GetText());
        // The break goes in front of each later entry, which leaves none after the last one.
        if (!strText.IsEmpty())
            strText += u"\n";
        // A count of 1 or less takes the format without a number.
        if (ingredient.m_nCount > 1)
            strText += TranslateFormat(bMissing ? "translateAlchemyFormulaItemMultiFormatMissing"
                                                : "translateAlchemyFormulaItemMultiFormatAvailable",
                                       {SFormatArg::Int32(ingredient.m_nCount), name});
        else
            strText += TranslateFormat(bMissing ? "translateAlchemyFormulaItemSingleFormatMissing"
                                                : "translateAlchemyFormulaItemSingleFormatAvailable",
                                       name);
    }
    return strText;
}

int CAlchemyFormulaRows::FindRow(int32_t nId) const
{
    for (size_t i = 0; i < m_arrRows.size(); ++i) {
        if (m_arrRows[i].m_nId == nId)
            return static_cast<int>(i);
    }
    return -1;
}

int CAlchemyFormulaRows::FindSelectedRow() const
{
    for (size_t i = 0; i < m_arrRows.size(); ++i) {
        if (m_arrRows[i].m_bSelected)
            return static_cast<int>(i);
    }
    return -1;
}

// Compares ids position by position, so the same formulas in another order count as different.
// nCount must not exceed the number of formulas. Renew depends on this match, since it pairs rows
// and formulas by index alone.
bool CAlchemyFormulaRows::SameIds(const std::vector<CAlchemyFormula>& arrFormulas, size_t nCount) const
{
    if (m_arrRows.size() != nCount)
        return false;
    for (size_t i = 0; i < nCount; ++i) {
        if (m_arrRows[i].m_nId != arrFormulas[i].m_nId)
            return false;
    }
    return true;
}

// Builds the rows anew in the order of the formulas, taking over old ones where the id matches.
// With rows 3, 5, 7 and formulas 5, 7, 9, the rows 5 and 7 are moved across, 9 is made and ends up
// in nNewId, and row 3 goes away with the cache.
void CAlchemyFormulaRows::Rebuild(const CHero& hero, const std::vector<CAlchemyFormula>& arrFormulas, size_t nCount,
                                  bool bMarkCurrent, int32_t nCurrentId, int32_t& nNewId)
{
    std::vector<SAlchemyFormulaRow> arrCache;
    arrCache.swap(m_arrRows);
    m_arrRows.reserve(nCount);
    for (size_t i = 0; i < nCount; ++i) {
        const CAlchemyFormula& formula = arrFormulas[i];
        auto it = std::find_if(arrCache.begin(), arrCache.end(),
                               [&](const SAlchemyFormulaRow& row) { return row.m_nId == formula.m_nId; });
        if (it != arrCache.end()) {
            m_arrRows.push_back(std::move(*it));
            // The moved row still carries its id, so it must leave the cache at once; otherwise a
            // second formula with the same id would match a row whose texts are gone.
            arrCache.erase(it);
        } else {
            m_arrRows.push_back(MakeRow(formula, hero));
            nNewId = formula.m_nId;
        }
        // With marking on, a kept row loses its old selection unless it is the current formula.
        // With marking off, kept rows stay as they were and new ones remain unselected.
        if (bMarkCurrent)
            m_arrRows.back().m_bSelected = formula.m_nId == nCurrentId ? 1 : 0;
    }
}

// Needs row i to belong to formula i, which Build ensures by rebuilding first when the ids differ.
// Names are compared on each call, while masks are asked for only when bRecomputeMasks is set.
bool CAlchemyFormulaRows::Renew(const CHero& hero, const std::vector<CAlchemyFormula>& arrFormulas,
                                bool bRecomputeMasks)
{
    bool bChanged = false;
    for (size_t i = 0; i < m_arrRows.size(); ++i) {
        SAlchemyFormulaRow& row = m_arrRows[i];
        const CAlchemyFormula& formula = arrFormulas[i];
        if (!(formula.m_strName == row.m_strStoredName)) {
            row.m_strStoredName = formula.m_strName;
            row.m_strDisplayName = GetNameOrTranslation(formula.m_strName);
            bChanged = true;
        }
        if (!bRecomputeMasks)
            continue;
        const uint32_t nMask = MissingMask(formula, hero);
        // The ingredients text depends on the mask, so it is rebuilt only here, together with the
        // mask; an unchanged mask costs no text work.
        if (nMask != row.m_nMissingMask) {
            row.m_nMissingMask = nMask;
            row.m_strIngredients = BuildIngredientsText(formula, nMask);
            bChanged = true;
        }
    }
    return bChanged;
}

bool CAlchemyFormulaRows::Build(const CHero& hero, bool bRecomputeMasks, bool bMarkCurrent, int32_t nCurrentId,
                                int32_t& nNewId)
{
    nNewId = 0;
    const std::vector<CAlchemyFormula>& arrFormulas = hero.GetHeroItems().m_aFormulas;
    size_t nCount = arrFormulas.size();
    if (nCount > static_cast<size_t>(ALCHEMY_MAX_FORMULA_ROWS)) {
        // The list keeps no more rows than it can show; the hero keeps every formula all the same.
        if (nCount != m_nRefusedCount)
            REPORT_ERROR("The hero knows %d alchemy formulas; the list shows the first %d", static_cast<int>(nCount),
                         ALCHEMY_MAX_FORMULA_ROWS);
        m_nRefusedCount = nCount;
        nCount = static_cast<size_t>(ALCHEMY_MAX_FORMULA_ROWS);
    }
    bool bChanged = false;
    if (!SameIds(arrFormulas, nCount)) {
        Rebuild(hero, arrFormulas, nCount, bMarkCurrent, nCurrentId, nNewId);
        bChanged = true;
    }
    // Renew stands first so that it runs after a rebuild too; with bChanged in front, the short
    // circuit would skip it and kept rows could show old names or masks.
    return Renew(hero, arrFormulas, bRecomputeMasks) || bChanged;
}

// ---- the text lines ----

namespace {

constexpr int DESIGN_LINE_HEIGHT = 16;

} // namespace

int AlchemyTextLineHeight()
{
    const CInterfaceFont* pFont = GetItemFont(GetInterfaceTemplate(TEMPLATE_STATIC), 0);
    // A missing font or one without a height falls back to the scaled design height, and the lower
    // bound of 1 keeps a line from having no height when scaling yields 0.
    return std::max(1, pFont && pFont->GetHeight() > 0 ? pFont->GetHeight() : ScaleToScreenY(DESIGN_LINE_HEIGHT));
}

CAlchemyTextLines::CAlchemyTextLines(std::function<void(CSDialogItem&)> fnAdopt,
                                     std::function<void(CSDialogItem&)> fnDestroy)
    : m_fnAdopt(std::move(fnAdopt)), m_fnDestroy(std::move(fnDestroy))
{
}

// Only the marks are cleared; the items stay alive so that Place can reuse them.
void CAlchemyTextLines::Begin()
{
    for (SLine& line : m_arrLines)
        line.bPlaced = false;
}

// Finds the line by key and reuses its item if text and left edge are the same. A changed nRight
// alone does not remake the item; only the returned rectangle follows it.
SInterfaceRect CAlchemyTextLines::Place(CSDialog& dialog, const SInterfaceRect& view, int64_t nKey, int nId,
                                        const CSStringW& strText, int nLeft, int nTop, int nRight)
{
    auto it = std::find_if(m_arrLines.begin(), m_arrLines.end(), [&](const SLine& line) { return line.nKey == nKey; });
    if (it != m_arrLines.end() && (!(it->strText == strText) || it->pItem->GetRect().left != nLeft)) {
        Destroy(*it);
        m_arrLines.erase(it);
        // Erasing invalidates the iterator, and setting it to the end sends the line through the
        // creation branch below.
        it = m_arrLines.end();
    }
    if (it == m_arrLines.end()) {
        auto* pItem = new CClipTextStatic;
        if (!pItem->Create(view, strText, {nLeft, nTop, nRight, nTop + 1}, &dialog, nId, nullptr)) {
            // An item that failed to be created was neither adopted nor recorded, so its reference
            // is given up here and the caller gets an empty rectangle.
            pItem->Release();
            return {};
        }
        m_fnAdopt(*pItem);
        m_arrLines.push_back({nKey, strText, pItem, false});
        // push_back may move the vector's storage, so the iterator is taken again.
        it = m_arrLines.end() - 1;
    }
    it->bPlaced = true;
    CClipTextStatic& item = *it->pItem;
    item.SetTop(nTop, 0);
    // The item was created one pixel high, so the height is read back from it: with a font line of
    // 16, an item of 48 gives nTop + 48 and one of 1 gives nTop + 16.
    return {nLeft, nTop, nRight, nTop + std::max(item.GetRect().Height(), AlchemyTextLineHeight())};
}

bool CAlchemyTextLines::End()
{
    bool bCut = false;
    for (SLine& line : m_arrLines) {
        if (!line.bPlaced)
            line.pItem->ShowWindow(0);
        else if (line.pItem->IsVisible() && line.pItem->ContinuesBelow())
            bCut = true;
    }
    return bCut;
}

void CAlchemyTextLines::DestroyUnless(const std::function<bool(int64_t)>& fnKeep)
{
    // Walking from the back means an erase shifts only entries that were already tested.
    for (size_t i = m_arrLines.size(); i-- > 0;) {
        if (fnKeep(m_arrLines[i].nKey))
            continue;
        Destroy(m_arrLines[i]);
        m_arrLines.erase(m_arrLines.begin() + std::ptrdiff_t(i));
    }
}

void CAlchemyTextLines::Clear()
{
    DestroyUnless([](int64_t) { return false; });
}

// Gives the item to the caller's callback and clears the pointer; the entry itself stays in the
// vector, so whoever calls this must erase it next.
void CAlchemyTextLines::Destroy(SLine& line)
{
    if (line.pItem)
        m_fnDestroy(*line.pItem);
    line.pItem = nullptr;
}
