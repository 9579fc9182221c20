// The alchemy tab with a local hero: formula rows kept across rebuilds while the formulas stay, names
// that are translate keys shown translated, a formula list beyond its bound refused with a report; pot
// moves refused while a formula is loaded; the cooking flow from the cook command to the editor for the
// brewed recipe; the formula list's lines, scrolling and pad; and the formula editor's save that keeps a
// translate key and its delete.
#include "gamecore/Interface/Hero/HeroAlchemyControl.h"

#include "../../../../common/ErrorCapture.h"
#include "ItemScreenFixture.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "common/TempDir.h"
#include "core/3dengineex/ParticleEx/ParticleEffectFixture.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/HeroRecords.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/DialogToolkit.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Hero/EditAlchemyFormulaDialog.h"
#include "gamecore/Interface/Widgets/HeroScreenKeys.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Session/InterfaceScale.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Gives the test formula's key a text of its own while installed.
class CFormulaTranslation {
public:
    CFormulaTranslation() : m_pfnPrevious(TranslateHook) { TranslateHook = Translate; }
    ~CFormulaTranslation() { TranslateHook = m_pfnPrevious; }

private:
    static int Translate(CSStringW& strText, const char* szKey)
    {
        const bool bKnown = std::string(szKey) == "translateTestFormula";
        strText = bKnown ? CSStringW(u"Healing Brew") : CSStringW::FromAnsi(szKey);
        return bKnown ? 1 : 0;
    }
    TranslateFn m_pfnPrevious;
};

class HeroAlchemyControlTest : public CLocalHeroScreenTest {
protected:
    void SetUp() override
    {
        CLocalHeroScreenTest::SetUp();
        for (int nSlot = 0; nSlot < HERO_POT_SLOTS; ++nSlot)
            AddButton(ALCHEMY_FIRST_CELL_ID + nSlot, {100 + 50 * nSlot, 100, 140 + 50 * nSlot, 140});
        AddButton(ALCHEMY_COOK_ID, {100, 200, 200, 230});
        AddButton(ALCHEMY_EDIT_ID, {300, 200, 400, 230});
    }
    CHeroItems& Items() { return m_pHero->GetHeroItems(); }
    CAlchemyFormula Formula(int32_t nId, const char16_t* szName)
    {
        CAlchemyFormula formula;
        formula.m_nId = nId;
        formula.m_strName = szName;
        formula.m_aIngredients = {Item("HealingPotion", 0, 2)};
        formula.m_Result = Item("HealingPotion", 0);
        return formula;
    }
    CHeroAlchemyControl* AddControl()
    {
        auto* pControl = new CHeroAlchemyControl([this](int32_t nId) { m_arrEditorOpened.push_back(nId); });
        m_pArray->Add(pControl);
        return pControl;
    }
    std::vector<int32_t> m_arrEditorOpened;
};

} // namespace

TEST_F(HeroAlchemyControlTest, FormulaRowsStayWhileTheFormulasStayAndAListBeyondItsBoundIsReported)
{
    Items().m_aFormulas = {Formula(1, u"Brew"), Formula(2, u"Tonic")};
    CAlchemyFormulaRows rows;
    int32_t nNewId = 0;
    EXPECT_TRUE(rows.Build(*m_pHero, true, false, -1, nNewId));
    ASSERT_EQ(rows.GetRows().size(), 2u);
    EXPECT_EQ(nNewId, 2);
    EXPECT_EQ(rows.GetRows()[0].m_nMissingMask, 1u) << "the hero holds no potion";
    rows.GetRows()[1].m_bSelected = 1;
    EXPECT_FALSE(rows.Build(*m_pHero, true, false, -1, nNewId)) << "nothing changed";

    // A new formula in front keeps the old rows, their state with them.
    Items().m_aFormulas.insert(Items().m_aFormulas.begin(), Formula(3, u"Elixir"));
    EXPECT_TRUE(rows.Build(*m_pHero, false, false, -1, nNewId));
    EXPECT_EQ(nNewId, 3);
    ASSERT_EQ(rows.GetRows().size(), 3u);
    EXPECT_EQ(rows.GetRows()[2].m_nId, 2);
    EXPECT_EQ(rows.GetRows()[2].m_bSelected, 1);

    // A renamed formula shows its new name; a translate key shows its text.
    CFormulaTranslation translation;
    Items().m_aFormulas[1].m_strName = u"translateTestFormula";
    EXPECT_TRUE(rows.Build(*m_pHero, false, false, -1, nNewId));
    EXPECT_EQ(rows.GetRows()[1].m_strDisplayName, CSStringW(u"Healing Brew"));

    CErrorCapture errors;
    Items().m_aFormulas.assign(ALCHEMY_MAX_FORMULA_ROWS + 5, Formula(0, u"Many"));
    for (size_t i = 0; i < Items().m_aFormulas.size(); ++i)
        Items().m_aFormulas[i].m_nId = static_cast<int32_t>(i + 10);
    rows.Build(*m_pHero, false, false, -1, nNewId);
    EXPECT_EQ(rows.GetRows().size(), static_cast<size_t>(ALCHEMY_MAX_FORMULA_ROWS));
    rows.Build(*m_pHero, false, false, -1, nNewId);
    EXPECT_EQ(errors.Count(), 1u) << "reported once, not at every refresh";
    EXPECT_TRUE(errors.Contains("alchemy formulas"));
}

TEST_F(HeroAlchemyControlTest, PotItemsMoveOnlyWhileNoFormulaIsLoadedAndEachMoveIsACommand)
{
    Items().m_aAlchemyPot[0] = Item("HealingPotion", 0, 3);
    Items().m_aAlchemyPot[ALCHEMY_RESULT_CELL] = Item("HealingPotion", 0, 1);
    CHeroAlchemyControl* pControl = AddControl();
    ASSERT_EQ(pControl->GetCells().GetSize(), HERO_POT_SLOTS);
    EXPECT_FALSE(pControl->GetCells()[1].m_bEnabled) << "an empty slot is disabled";

    EXPECT_TRUE(pControl->CanMovePotItem(ALCHEMY_RESULT_CELL));
    EXPECT_FALSE(pControl->CanMovePotItem(0)) << "the result slot is full";
    Items().m_aAlchemyPot[ALCHEMY_RESULT_CELL] = CInventoryItem();
    EXPECT_TRUE(pControl->CanMovePotItem(0));
    Items().m_nSelectedFormula = 4;
    EXPECT_FALSE(pControl->CanMovePotItem(0)) << "a formula is loaded";
    Items().m_nSelectedFormula = -1;

    EXPECT_TRUE(pControl->DropOnControl(0, 0, 0, pControl, 2, -1, -1, 0));
    EXPECT_FALSE(pControl->DropOnControl(0, 0, 0, pControl, 0, -1, -1, 0)) << "onto itself";
    pControl->OnCellRightClick(0);
    ASSERT_EQ(m_path.Issued().size(), 2u);
    EXPECT_EQ(m_path.Issued()[0].nType, ALCHEMY_COMMAND_MOVE_IN_POT);
    EXPECT_EQ(m_path.Issued()[0].params, (std::map<int, int32_t>{{2, 2}}));
    EXPECT_EQ(m_path.Issued()[1].nType, ALCHEMY_COMMAND_TO_INVENTORY);
    EXPECT_EQ(m_path.Issued()[1].params, (std::map<int, int32_t>{{2, -1}, {3, -1}, {7, -1}}));
    // With Alt held the right click drops the item to the ground.
    m_host.m_bAlt = 1;
    pControl->OnCellRightClick(0);
    m_host.m_bAlt = 0;
    ASSERT_EQ(m_path.Issued().size(), 3u);
    EXPECT_EQ(m_path.Issued()[2].nType, ALCHEMY_COMMAND_DROP);
}

// Ingredients that come into the inventory while the pot stays as it was (taken from a chest, bought)
// clear the formula's missing mark at the next world update, and going again they set it.
TEST_F(HeroAlchemyControlTest, AFormulasMissingMarkFollowsTheInventoryWhileThePotStays)
{
    Items().m_aFormulas = {Formula(1, u"Brew")};
    CHeroAlchemyControl* pControl = AddControl();
    ASSERT_EQ(pControl->GetRows().GetRows().size(), 1u);
    EXPECT_EQ(pControl->GetRows().GetRows()[0].m_nMissingMask, 1u) << "no potion carried";
    Items().m_aInventory = {Item("HealingPotion", 5, 2)};
    WorldUpdate();
    EXPECT_EQ(pControl->GetRows().GetRows()[0].m_nMissingMask, 0u) << "two potions carried";
    Items().m_aInventory.clear();
    WorldUpdate();
    EXPECT_EQ(pControl->GetRows().GetRows()[0].m_nMissingMask, 1u);
}

TEST_F(HeroAlchemyControlTest, CookingWaitsForTheHeroThenOffersTheBrewedRecipe)
{
    Items().m_aAlchemyPot[0] = Item("HealingPotion", 0, 1);
    CHeroAlchemyControl* pControl = AddControl();
    EXPECT_TRUE(DialogItem(ALCHEMY_COOK_ID)->GetStateWord() & CTRL_DISABLED) << "one piece does not cook";
    EXPECT_FALSE(pControl->Cook());

    Items().m_aAlchemyPot[1] = Item("HealingPotion", 0, 1);
    ++GetSession().m_nWorldStepCounter;
    m_pArray->DispatchMessage(ITEMS_MSG_TIMER, 0, 0);
    EXPECT_FALSE(DialogItem(ALCHEMY_COOK_ID)->GetStateWord() & CTRL_DISABLED);
    EXPECT_TRUE(m_pArray->DispatchMessage(ITEMS_MSG_COMMAND, ALCHEMY_COOK_ID, 0));
    ASSERT_EQ(m_path.Issued().size(), 1u);
    EXPECT_EQ(m_path.Issued()[0].nType, ALCHEMY_COMMAND_COOK);
    EXPECT_TRUE(pControl->IsWaitingForCook());

    // The hero reports that cooking began, with a mixture no formula knows: the effect plays, then the
    // editor offers to keep the recipe.
    m_pHero->SetUnitFlags(m_pHero->GetUnitFlags() | UNIT_POT_COOKED | UNIT_POT_UNKNOWN_MIX);
    pControl->Refresh(1);
    EXPECT_FALSE(pControl->IsWaitingForCook());
    EXPECT_TRUE(pControl->IsEffectPlaying());
    EXPECT_FALSE(pControl->OnItemCommand(ALCHEMY_COOK_ID)) << "no input while the effect plays";
    pControl->OnTimer();
    EXPECT_FALSE(pControl->IsEffectPlaying());
    EXPECT_EQ(m_arrEditorOpened, (std::vector<int32_t>{ALCHEMY_BREWED_RECIPE}));
}

TEST_F(HeroAlchemyControlTest, TheEditorKeepsAnUntouchedTranslateKeyAndDeletesOnlyKnownFormulas)
{
    CFormulaTranslation translation;
    Items().m_aFormulas = {Formula(7, u"translateTestFormula")};
    struct Case {
        int32_t nFormulaId;
        const char16_t* szTyped;  // null: the name is left as shown
        int32_t nType;
        const char16_t* szName;
    } const cases[] = {
        {7, nullptr, ALCHEMY_COMMAND_RENAME, u"translateTestFormula"},
        {7, u"Strong Brew", ALCHEMY_COMMAND_RENAME, u"Strong Brew"},
        {ALCHEMY_BREWED_RECIPE, u"Mine", ALCHEMY_COMMAND_SAVE_BREWED, u"Mine"},
    };
    for (const Case& c : cases) {
        m_path.Issued().clear();
        CRef<CEditAlchemyFormulaDialog> pEditor(new CEditAlchemyFormulaDialog(c.nFormulaId));
        ASSERT_TRUE(pEditor->Create({0, 0, 300, 200}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        auto* pEdit = new CSEdit;
        ASSERT_TRUE(pEdit->Create(nullptr, pEditor.Get(), WS_VISIBLE | WS_POPUP, {10, 10, 200, 30}, ALCHEMY_EDITOR_NAME_ID));
        pEditor->WindowProc(DMSG_CREATE, 0, 0);
        EXPECT_EQ(pEditor->WindowProc(DMSG_EDIT_KEY, ALCHEMY_EDITOR_NAME_ID, VK_LEFT), 1) << "the name box edits";
        if (c.szTyped)
            pEdit->SetControlText(c.szTyped);
        else
            EXPECT_EQ(pEdit->GetControlText(), CSStringW(u"Healing Brew"));
        pEditor->WindowProc(IMSG_KEYUP, 0, HERO_KEY_ENTER);
        ASSERT_EQ(m_path.Issued().size(), 1u);
        EXPECT_EQ(m_path.Issued()[0].nType, c.nType);
        EXPECT_EQ(m_path.Issued()[0].strText, CSStringW(c.szName));
        EXPECT_EQ(m_path.Issued()[0].params.count(7), c.nFormulaId == ALCHEMY_BREWED_RECIPE ? 0u : 1u);
    }

    m_path.Issued().clear();
    CEditAlchemyFormulaDialog brewed(ALCHEMY_BREWED_RECIPE);
    brewed.Delete();
    EXPECT_TRUE(m_path.Issued().empty()) << "a brewed recipe is only closed";
    CEditAlchemyFormulaDialog known(7);
    known.Delete();
    ASSERT_EQ(m_path.Issued().size(), 1u);
    EXPECT_EQ(m_path.Issued()[0].nType, ALCHEMY_COMMAND_DELETE);
    EXPECT_EQ(m_path.Issued()[0].params, (std::map<int, int32_t>{{7, 7}}));
}

// The editor shows below the name what the formula brews, the ingredients' label and the ingredients,
// one below the other inside its view, as the formula list shows a selected formula.
TEST_F(HeroAlchemyControlTest, TheEditorShowsWhatTheFormulaBrewsAndItsIngredients)
{
    Items().m_aFormulas = {Formula(7, u"Brew")};
    CRef<CEditAlchemyFormulaDialog> pEditor(new CEditAlchemyFormulaDialog(7));
    ASSERT_TRUE(pEditor->Create({0, 0, 300, 200}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    auto* pView = new CSStatic;
    ASSERT_TRUE(pView->Create(WS_POPUP, CSStringW(), {10, 40, 290, 180}, pEditor.Get(), ALCHEMY_EDITOR_VIEW_ID, nullptr));
    pEditor->WindowProc(DMSG_CREATE, 0, 0);
    const std::vector<SAlchemyDetailLine> arrExpected = BuildAlchemyDetailLines(pEditor->GetRow());
    EXPECT_FALSE(pEditor->GetRow().m_strResult.IsEmpty()) << "the result is named";
    int nTop = pView->GetRect().top;
    for (int nLine = 0; nLine < ALCHEMY_DETAIL_LINES; ++nLine) {
        SCOPED_TRACE(nLine);
        CInterfaceItem* pLine = pEditor->GetDlgItem(ALCHEMY_EDITOR_FIRST_LINE_ID + nLine);
        ASSERT_NE(pLine, nullptr);
        EXPECT_EQ(pLine->GetText(), arrExpected[size_t(nLine)].m_strText);
        EXPECT_GT(pLine->GetRect().top, nTop) << "below the line before, inside the view";
        EXPECT_LE(pLine->GetRect().bottom, pView->GetRect().bottom);
        EXPECT_GT(pLine->GetRect().left, pView->GetRect().left);
        nTop = pLine->GetRect().top;
    }
    EXPECT_FALSE(pEditor->GetRow().m_strIngredients.IsEmpty()) << "the ingredient is named";
}

// With the mouse Save and Delete have tool-tips; with the pad the context lines say what the selected
// button does, and that the pad closes the editor.
TEST_F(HeroAlchemyControlTest, TheEditorsButtonsSayWhatTheyDoByTipOrPadLine)
{
    Items().m_aFormulas = {Formula(7, u"Brew")};
    const auto open = [&] {
        CRef<CEditAlchemyFormulaDialog> pEditor(new CEditAlchemyFormulaDialog(7));
        EXPECT_TRUE(pEditor->Create({0, 0, 300, 200}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        for (const int nId : {ALCHEMY_EDITOR_SAVE_ID, ALCHEMY_EDITOR_DELETE_ID}) {
            auto* pButton = new CSButton;
            EXPECT_TRUE(pButton->Create(CSStringW(u"B"), WS_VISIBLE | WS_POPUP, 0, {10, 150, 90, 180}, pEditor.Get(), nId, nullptr));
        }
        pEditor->WindowProc(DMSG_CREATE, 0, 0);
        return pEditor;
    };
    CRef<CEditAlchemyFormulaDialog> pEditor = open();
    for (const int nId : {ALCHEMY_EDITOR_SAVE_ID, ALCHEMY_EDITOR_DELETE_ID}) {
        auto* pButton = dynamic_cast<CSDialogItem*>(pEditor->GetDlgItem(nId));
        ASSERT_NE(pButton, nullptr);
        EXPECT_NE(pButton->GetToolTip(), nullptr) << nId;
    }
    pEditor->DestroyWindow();

    m_host.m_bPad = 1;
    IInterfaceDialogs* pPreviousDialogs = InstallDialogToolkit();
    CreateHintPanelDialog();
    pEditor = open();
    EXPECT_EQ(dynamic_cast<CSDialogItem*>(pEditor->GetDlgItem(ALCHEMY_EDITOR_SAVE_ID))->GetToolTip(), nullptr);
    pEditor->SelectItem(pEditor->GetDlgItem(ALCHEMY_EDITOR_DELETE_ID), 0);
    IInterfaceDialogs* pDialogs = GetInterfaceDialogs();
    CInterfaceItem* pPanel = pDialogs->GetHintPanel(*InterfaceRoot().pHintDialog);
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(pDialogs->GetPanelText(*pPanel),
              CSStringW(u"translateXPadContextMsgDeleteAlchemyFormula\ntranslateXPadContextMsgCloseAlchemyDialog"));
    pEditor->DestroyWindow();
    DestroyHintPanelDialog();
    SetInterfaceDialogs(pPreviousDialogs);
}

TEST_F(HeroAlchemyControlTest, TheFormulaListShowsTheSelectedRowsLinesScrollsWithinItsEndsAndFollowsThePad)
{
    // A list with room for two and a half text lines.
    const int nLine = ScaleToScreenY(16);
    AddStatic(ALCHEMY_LIST_ID, {100, 300, 400, 300 + ScaleToScreenY(17) + nLine * 5 / 2});
    AddStatic(ALCHEMY_PAD_FRAME_ID, {0, 0, 8, 6});
    Items().m_aFormulas = {Formula(1, u"Brew"), Formula(2, u"Tonic"), Formula(3, u"Salve")};
    Items().m_aAlchemyPot[0] = Item("HealingPotion", 0, 1);
    CHeroAlchemyControl* pControl = AddControl();
    const auto lineCount = [&](int nRow) {
        return std::count_if(pControl->GetLines().begin(), pControl->GetLines().end(),
                             [&](const SAlchemyListLine& line) { return line.nRow == nRow; });
    };
    EXPECT_EQ(lineCount(0), 1) << "a row that is not selected shows its name only";
    EXPECT_FALSE(pControl->IsAtEnd());
    pControl->ScrollList(40);
    EXPECT_EQ(pControl->GetScroll(), 0) << "at the top";
    pControl->ScrollList(-1000);
    EXPECT_LT(pControl->GetScroll(), 0);
    EXPECT_TRUE(pControl->IsAtEnd());
    const int nBottom = pControl->GetScroll();
    pControl->ScrollList(-20);
    EXPECT_EQ(pControl->GetScroll(), nBottom) << "everything below fits";
    pControl->ScrollList(1000);

    // A click on a row's name selects it, shows its three more lines and keeps its name in view.
    const SAlchemyListLine name = pControl->GetLines()[1];
    EXPECT_TRUE(pControl->OnMouseUp(name.rect.left + 1, name.rect.top + 1, 0));
    ASSERT_EQ(m_path.Issued().size(), 1u);
    EXPECT_EQ(m_path.Issued()[0].nType, ALCHEMY_COMMAND_SELECT);
    EXPECT_EQ(lineCount(1), 4);
    const auto nameOf = [&](int nRow) {
        return *std::find_if(pControl->GetLines().begin(), pControl->GetLines().end(), [&](const SAlchemyListLine& line) {
            return line.nRow == nRow && line.kind == EAlchemyLine::Name;
        });
    };
    EXPECT_GE(nameOf(1).rect.top, pControl->GetListRect().top);

    // The pad walks the rows; its frame surrounds the row's name, grown by half its own size.
    DialogItem(ALCHEMY_PAD_FRAME_ID)->ShowWindow(0);
    pControl->ScrollList(1000);
    EXPECT_TRUE(pControl->OnPadButton(ALCHEMY_LIST_ID, PAD_BUTTON_RIGHT_STICK_DOWN));
    EXPECT_EQ(pControl->GetPadRow(), 0);
    const SInterfaceRect rcFrame = DialogItem(ALCHEMY_PAD_FRAME_ID)->GetRect();
    EXPECT_TRUE(DialogItem(ALCHEMY_PAD_FRAME_ID)->IsVisible());
    EXPECT_EQ(rcFrame.left, nameOf(0).rect.left - 4);
    EXPECT_EQ(rcFrame.top, nameOf(0).rect.top - 3);
    pControl->OnPadButton(ALCHEMY_LIST_ID, PAD_BUTTON_RIGHT_STICK_UP);
    EXPECT_EQ(pControl->GetPadRow(), 0) << "not past the first row";

    // Y asks before a pot item is dropped: B keeps it, Y again drops it.
    m_path.Issued().clear();
    Items().m_nSelectedFormula = -1;
    pControl->OnPadButton(ALCHEMY_LIST_ID, PAD_BUTTON_A);  // the pad's row: row 0 selected, row 1 cleared
    pControl->OnPadButton(ALCHEMY_LIST_ID, PAD_BUTTON_A);  // and row 0 cleared again, so the pot may move
    m_path.Issued().clear();
    EXPECT_TRUE(pControl->OnPadButton(ALCHEMY_FIRST_CELL_ID, PAD_BUTTON_Y));
    EXPECT_EQ(pControl->GetPendingDropCell(), 0);
    EXPECT_TRUE(pControl->OnPadButton(ALCHEMY_FIRST_CELL_ID, PAD_BUTTON_B));
    EXPECT_TRUE(m_path.Issued().empty());
    pControl->OnPadButton(ALCHEMY_FIRST_CELL_ID, PAD_BUTTON_Y);
    pControl->OnPadButton(ALCHEMY_FIRST_CELL_ID, PAD_BUTTON_Y);
    ASSERT_EQ(m_path.Issued().size(), 1u);
    EXPECT_EQ(m_path.Issued()[0].nType, ALCHEMY_COMMAND_DROP);
}

TEST_F(HeroAlchemyControlTest, TheFormulaListKeepsItsScrollPositionUntilTheNextOpening)
{
    AddStatic(ALCHEMY_LIST_ID, {100, 300, 400, 300 + ScaleToScreenY(17) + ScaleToScreenY(16) * 2});
    Items().m_aFormulas = {Formula(1, u"Brew"), Formula(2, u"Tonic"), Formula(3, u"Salve"), Formula(4, u"Balm")};
    CHeroAlchemyControl* pControl = AddControl();
    pControl->ScrollList(-ScaleToScreenY(16));
    const int nScroll = pControl->GetScroll();
    ASSERT_LT(nScroll, 0);
    m_pArray.reset();
    m_pArray = std::make_unique<CItemsControlArray>(m_pDialog.Get());
    CHeroAlchemyControl* pReopened = AddControl();
    EXPECT_EQ(pReopened->GetScroll(), nScroll);
    pReopened->ScrollList(1000);  // the next opening starts at the top again
}

TEST_F(HeroAlchemyControlTest, CookingPlaysEachSlotsEffectAndEndsWithTheLastOfThem)
{
    // Effect 3 runs one cycle; the hero's slot 1 names effect 7, which has no file.
    CTempDir dir;
    WriteOneCycleEffectFile(dir.Path() / "data/Particles/Interface/AlchemyCooking/Cooking3.prt");
    std::string strData = dir.File("data"), strUser = dir.File("user");
    std::replace(strData.begin(), strData.end(), '/', '\\');
    std::replace(strUser.begin(), strUser.end(), '/', '\\');
    CFileManager::Mount(strData.c_str(), strUser.c_str(), "wd");
    new c_MX_WDFILE_RESBIND();

    Items().m_aAlchemyPot[0] = Item("HealingPotion", 0, 1);
    Items().m_aAlchemyPot[1] = Item("HealingPotion", 0, 1);
    std::fill(std::begin(Items().m_anPotValues), std::end(Items().m_anPotValues), -1);
    Items().m_anPotValues[0] = 3;
    Items().m_anPotValues[1] = 7;
    CHeroAlchemyControl* pControl = AddControl();
    ASSERT_TRUE(pControl->Cook());
    m_pHero->SetUnitFlags(m_pHero->GetUnitFlags() | UNIT_POT_COOKED);
    pControl->Refresh(1);
    ASSERT_TRUE(pControl->IsEffectPlaying());
    ASSERT_NE(pControl->GetCookingEffect(0), nullptr);
    EXPECT_EQ(pControl->GetCookingEffect(1), nullptr) << "no file, no effect";
    // Each timer takes at most three steps; the effect plays until its one cycle has died out.
    int nTimers = 0;
    for (; pControl->IsEffectPlaying() && nTimers < 1000; ++nTimers) {
        m_host.m_nTime += 10;
        pControl->OnTimer();
    }
    EXPECT_GT(nTimers, 1);
    EXPECT_FALSE(pControl->IsEffectPlaying());
    EXPECT_EQ(pControl->GetCookingEffect(0), nullptr);
    m_pArray.reset();
    PurgeParticlesMeshCache(1, 1);
    DeleteResourceBinding();
    CFileManager::Unmount();
}
