// The quest log page: folders in the order of their first quest with their names or "# n #", opening
// and closing, hiding solved quests, scrolling, the separators and the pad's selection frame, and the state
// kept for the next opening; the page's own template placed on the hero screen.
#include "gamecore/Interface/Quests/QuestsLogControl.h"

#include "../Controls/ToolkitFixture.h"
#include "QuestsFixture.h"
#include "common/TempDir.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Hero/HeroDialog.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/RichTextStyles.h"
#include "gamecore/Interface/Quests/QuestsScreenSettings.h"
#include "gamecore/Session/InterfaceScale.h"

#include "tools/lib/HeroPageTemplates.h"
#include "tools/lib/HeroScreenTemplates.h"

#include <gtest/gtest.h>

namespace {

class QuestsLogControlTest : public CQuestsScreenTest {
protected:
    CQuestsLogControl& OpenLog()
    {
        OpenHost();
        return AddControl(new CQuestsLogControl);
    }
    // The first line of the kind for the folder (and quest).
    const SQuestsLogLine* Line(const CQuestsLogControl& log, EQuestsLogLine kind, int nDir, int nItem = -1)
    {
        for (const SQuestsLogLine& line : log.GetLines()) {
            if (line.kind == kind && line.nDir == nDir && line.nItem == nItem)
                return &line;
        }
        return nullptr;
    }
    void Click(const SQuestsLogLine* pLine)
    {
        ASSERT_NE(pLine, nullptr);
        m_pDialog->OnLButtonUp(pLine->rcText.left + 1, pLine->rcText.top + 1, 0);
    }
};

} // namespace

TEST_F(QuestsLogControlTest, FoldersComeInTheOrderOfTheirFirstQuestAndUnnamedOnesShowTheirKey)
{
    m_player.SetQuestsDir(1, CSStringW::FromAnsi("Main"));
    AddQuest(3, 10, "First", 0, 0, 1);
    AddQuest(1, 11, "Second", 0, 0, 1);
    AddQuest(3, 12, "Third", 0, 0, 0);
    CQuestsLogControl& log = OpenLog();
    ASSERT_EQ(log.GetDirs().size(), 2u);
    EXPECT_EQ(log.GetDirs()[0].nKey, 3);
    EXPECT_EQ(log.GetDirs()[0].strName, CSStringW::FromAnsi("# 3 #"));
    EXPECT_EQ(log.GetDirs()[0].arrItems.size(), 2u);
    EXPECT_EQ(log.GetDirs()[1].strName, CSStringW::FromAnsi("Main"));
    EXPECT_EQ(log.GetLines().size(), 2u) << "closed folders show their lines only";
}

TEST_F(QuestsLogControlTest, OpeningAFolderClosesTheOthersAndClosingOneClosesItsQuests)
{
    AddQuest(1, 10, "A", 0, 0, 1);
    AddQuest(2, 20, "B", 0, 0, 1);
    CQuestsLogControl& log = OpenLog();
    Click(Line(log, EQuestsLogLine::Folder, 0));
    Click(Line(log, EQuestsLogLine::Title, 0, 0));
    EXPECT_TRUE(log.GetDirs()[0].arrItems[0].bOpen);
    EXPECT_NE(Line(log, EQuestsLogLine::Description, 0, 0), nullptr);
    Click(Line(log, EQuestsLogLine::Folder, 1));
    EXPECT_TRUE(log.GetDirs()[1].bOpen);
    EXPECT_FALSE(log.GetDirs()[0].bOpen);
    EXPECT_FALSE(log.GetDirs()[0].arrItems[0].bOpen) << "a folder that closes closes its quests";
}

TEST_F(QuestsLogControlTest, HidingSolvedQuestsDropsFoldersWithoutAnActiveQuest)
{
    AddQuest(1, 10, "Open", 0, 0, 1);
    AddQuest(1, 11, "Done", 0, 0, 2);
    AddQuest(2, 20, "Done too", 0, 0, 2);
    CQuestsLogControl& log = OpenLog();
    Click(Line(log, EQuestsLogLine::Folder, 0));
    EXPECT_EQ(log.GetLines().size(), 4u);
    log.OnItemCommand(QUESTS_LOG_HIDE_SOLVED_ID);
    EXPECT_EQ(QuestsMapSavedState().bHideSolved, 1);
    ASSERT_EQ(log.GetLines().size(), 2u);
    EXPECT_EQ(log.GetLines()[1].nItem, 0);
    EXPECT_EQ(Line(log, EQuestsLogLine::Folder, 1), nullptr);
}

TEST_F(QuestsLogControlTest, ScrollingStopsAtTheTopAndWhereEverythingFits)
{
    for (int i = 0; i < 40; ++i)
        AddQuest(1, 100 + i, "Quest", 0, 0, 1);
    AddQuest(2, 200, "Short", 0, 0, 1);
    CQuestsLogControl& log = OpenLog();
    EXPECT_TRUE(log.AllFits());
    log.ScrollBy(-20);
    EXPECT_EQ(log.GetScroll(), 0) << "everything fits";
    log.ScrollBy(20);
    EXPECT_EQ(log.GetScroll(), 0) << "at the top";
    Click(Line(log, EQuestsLogLine::Folder, 0));
    EXPECT_FALSE(log.AllFits());
    log.ScrollBy(-20);
    EXPECT_EQ(log.GetScroll(), -20);
    log.ScrollBy(50);
    EXPECT_EQ(log.GetScroll(), 0);
}

TEST_F(QuestsLogControlTest, OpenEntriesAndTheScrollLastUntilTheNextOpening)
{
    for (int i = 0; i < 40; ++i)
        AddQuest(1, 100 + i, "Quest", 0, 0, 1);
    {
        CQuestsLogControl& log = OpenLog();
        Click(Line(log, EQuestsLogLine::Folder, 0));
        Click(Line(log, EQuestsLogLine::Title, 0, 1));
        log.ScrollBy(-40);
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
    }
    EXPECT_EQ(QuestsLogSavedState().arrOpenEntries, (std::vector<int>{-1, 101}));
    EXPECT_EQ(QuestsLogSavedState().nScroll, -40);
    CQuestsLogControl& log = OpenLog();
    EXPECT_TRUE(log.GetDirs()[0].bOpen);
    EXPECT_TRUE(log.GetDirs()[0].arrItems[1].bOpen);
    EXPECT_EQ(log.GetScroll(), -40);
}

TEST_F(QuestsLogControlTest, ThePadWalksTheShownEntriesAndOpensTheSelectedOne)
{
    CRecordingInterfaceSound sound;
    SetCustomData("CustomWaveCustom2", {"Toggle"});
    AddQuest(1, 10, "A", 0, 0, 1);
    AddQuest(1, 11, "B", 0, 0, 1);
    AddQuest(2, 20, "C", 0, 0, 1);
    CQuestsLogControl& log = OpenLog();
    EXPECT_TRUE(log.MoveSelection(true));
    EXPECT_EQ(log.GetSelectedDir(), 0) << "the first folder";
    EXPECT_EQ(log.GetSelectedItem(), -1);
    // A closed folder's quests are skipped.
    EXPECT_TRUE(log.MoveSelection(true));
    EXPECT_EQ(log.GetSelectedDir(), 1);
    EXPECT_FALSE(log.MoveSelection(true)) << "nothing below the last folder";
    EXPECT_TRUE(log.MoveSelection(false));
    EXPECT_TRUE(log.OnPadButton(0, PAD_ACCEPT));
    EXPECT_TRUE(log.GetDirs()[0].bOpen);
    EXPECT_TRUE(log.MoveSelection(true));
    EXPECT_TRUE(log.MoveSelection(true));
    EXPECT_EQ(log.GetSelectedItem(), 1);
    log.OnPadButton(0, PAD_ACCEPT);
    EXPECT_TRUE(log.GetDirs()[0].arrItems[1].bOpen);
    EXPECT_EQ(sound.m_arrPlays, (std::vector<std::string>{"Toggle", "Toggle"})) << "each toggle sounds";
    // Up from the first quest is its folder; up from a folder is the last shown quest of the open one above.
    log.MoveSelection(false);
    log.MoveSelection(false);
    EXPECT_EQ(log.GetSelectedItem(), -1);
    log.OnPadButton(0, PAD_LIST_DOWN);
    log.OnPadButton(0, PAD_LIST_DOWN);
    log.OnPadButton(0, PAD_LIST_DOWN);
    EXPECT_EQ(log.GetSelectedDir(), 1);
    log.OnPadButton(0, PAD_LIST_UP);
    EXPECT_EQ(log.GetSelectedDir(), 0);
    EXPECT_EQ(log.GetSelectedItem(), 1);
}

TEST_F(QuestsLogControlTest, ASeparatorBetweenGapsFollowsEveryOpenFolderButTheLast)
{
    AddQuest(1, 10, "A", 0, 0, 1);
    AddQuest(2, 20, "B", 0, 0, 1);
    CQuestsLogControl& log = OpenLog();
    EXPECT_TRUE(log.GetSeparators().empty()) << "closed folders";
    Click(Line(log, EQuestsLogLine::Folder, 0));
    ASSERT_EQ(log.GetSeparators().size(), 1u);
    const SInterfaceRect& rcSeparator = log.GetSeparators()[0];
    const int nGap = ScaleToScreenY(QuestsScreenSettings().LogSeparatorGap);
    EXPECT_EQ(rcSeparator.top, Line(log, EQuestsLogLine::Title, 0, 0)->rcText.bottom + nGap);
    EXPECT_GT(rcSeparator.bottom, rcSeparator.top);
    EXPECT_EQ(Line(log, EQuestsLogLine::Folder, 1)->rcText.top, rcSeparator.bottom + nGap);
    EXPECT_EQ(rcSeparator.left + rcSeparator.right, log.GetListRect().left + log.GetListRect().right) << "centred";
    Click(Line(log, EQuestsLogLine::Folder, 1));
    EXPECT_TRUE(log.GetSeparators().empty()) << "the open folder is the last";
}

TEST_F(QuestsLogControlTest, TheSelectionFrameSurroundsTheSelectedEntryWhileItIsInTheList)
{
    for (int i = 0; i < 40; ++i)
        AddQuest(1, 100 + i, "Quest", 0, 0, 1);
    OpenHost();
    auto* pFrame = new CSStatic;
    ASSERT_TRUE(pFrame->Create(WS_POPUP | SS_LEFTNOWORDWRAP, CSStringW(), {0, 0, 8, 6}, m_pDialog.Get(),
                               QUESTS_LOG_SELECTION_FRAME_ID, nullptr));
    CQuestsLogControl& log = AddControl(new CQuestsLogControl);
    EXPECT_FALSE(pFrame->IsVisible()) << "nothing selected";
    ASSERT_TRUE(log.MoveSelection(true));
    const SQuestsLogLine* pFolder = Line(log, EQuestsLogLine::Folder, 0);
    EXPECT_TRUE(pFrame->IsVisible());
    EXPECT_EQ(pFrame->GetRect().left, pFolder->rcMarker.left - 4);
    EXPECT_EQ(pFrame->GetRect().top, pFolder->rcMarker.top - 3);
    EXPECT_EQ(pFrame->GetRect().right, pFolder->rcText.right + 4);
    EXPECT_EQ(pFrame->GetRect().bottom, pFolder->rcText.bottom + 3);
    log.OnPadButton(0, PAD_ACCEPT);
    log.ScrollBy(-200);
    EXPECT_FALSE(pFrame->IsVisible()) << "the folder line scrolled out of the list";
}

TEST_F(QuestsLogControlTest, ThePageTakesItsItemsFromItsTemplateAtItsPlaceOnTheHeroScreen)
{
    CDialogTemplateWriter writer;
    AddHeroScreenTemplates(writer);
    AddHeroPageTemplates(writer);
    CTempDir dir;
    LoadWrittenTemplates(writer, dir);
    m_pDialog = CRef<CItemsControlsDialog>(new CItemsControlsDialog);
    ASSERT_TRUE(CreateDialogFromResource(*m_pDialog, HERO_DIALOG_TEMPLATE, nullptr, 0, nullptr));
    ASSERT_TRUE(m_pDialog->OpenDialog(AcceptCreate, 1, 0, 0));
    AddQuest(1, 10, "A", 0, 0, 1);
    CQuestsLogControl& log = AddControl(new CQuestsLogControl);

    const CInterfaceItem* pPlace = m_pDialog->GetDlgItem(QUESTS_LOG_PLACE_ID);
    const CInterfaceItem* pList = m_pDialog->GetDlgItem(QUESTS_LOG_LIST_ID);
    ASSERT_TRUE(pPlace && pList);
    EXPECT_TRUE(pPlace->GetRect().Contains(pList->GetRect().left, pList->GetRect().top));
    EXPECT_TRUE(log.OwnsDialogItemId(QUESTS_LOG_HIDE_SOLVED_ID));
    const auto* pSwitch = dynamic_cast<const CSDialogItem*>(m_pDialog->GetDlgItem(QUESTS_LOG_HIDE_SOLVED_ID));
    ASSERT_NE(pSwitch, nullptr);
    EXPECT_NE(pSwitch->GetToolTip(), nullptr) << "the switch says what it does";
    ASSERT_EQ(log.GetLines().size(), 1u);
    EXPECT_TRUE(pList->GetRect().Contains(log.GetLines()[0].rcText.left, log.GetLines()[0].rcText.top))
        << "the folder's line lies in the template's list";

    // Without a local player or a spectator the page stays empty.
    m_game.m_pPlayer = nullptr;
    m_game.m_nHeroSlot = -1;
    EXPECT_TRUE(AddControl(new CQuestsLogControl).GetItems().IsEmpty());
    m_pDialog->DestroyWindow();
    m_pDialog.Release();
    UnloadDialogTemplates();
}

// A description longer than the list is wide wraps at the list's edge: its line is as tall as its text
// and the next quest's line starts below it, cut where the list ends.
TEST_F(QuestsLogControlTest, ALongDescriptionWrapsAndTheNextLineStartsBelowIt)
{
    // The log's formats pass the texts through, as the demo language has them.
    const TranslateFn pfnPrevious = TranslateHook;
    TranslateHook = [](CSStringW& strText, const char*) {
        strText = CSStringW(u"%s");
        return 1;
    };
    std::string strLong;
    for (int i = 0; i < 40; ++i)
        strLong += "word ";
    m_player.SetQuestTexts(1, 10, CSStringW::FromAnsi("A"), CSStringW::FromAnsi(strLong.c_str()),
                           CSStringW::FromAnsi("On the map"), 2, 0, m_pLevel.get(), 0, 0, 1);
    AddQuest(1, 11, "B", 0, 0, 1);
    CQuestsLogControl& log = OpenLog();
    Click(Line(log, EQuestsLogLine::Folder, 0));
    Click(Line(log, EQuestsLogLine::Title, 0, 0));
    const SQuestsLogLine* pTitle = Line(log, EQuestsLogLine::Title, 0, 0);
    const SQuestsLogLine* pDescription = Line(log, EQuestsLogLine::Description, 0, 0);
    const SQuestsLogLine* pNext = Line(log, EQuestsLogLine::Title, 0, 1);
    ASSERT_TRUE(pTitle && pDescription && pNext);
    EXPECT_GE(pDescription->rcText.Height(), 2 * pTitle->rcText.Height()) << "several lines of text";
    EXPECT_EQ(pDescription->rcText.top, pTitle->rcText.bottom);
    EXPECT_EQ(pNext->rcText.top, pDescription->rcText.bottom) << "no overlap";
    EXPECT_LE(pDescription->rcText.right, log.GetListRect().right);
    TranslateHook = pfnPrevious;
}

// The list follows a drag with the left button (at the drag factor, once the pointer has moved a few
// pixels); letting go ends the drag without toggling the line under the pointer. The scroll buttons
// scroll while the button is held on them.
TEST_F(QuestsLogControlTest, DraggingTheListScrollsItAndTheReleaseClicksNothing)
{
    for (int i = 0; i < 40; ++i)
        AddQuest(1, 100 + i, "Quest", 0, 0, 1);
    CQuestsLogControl& log = OpenLog();
    Click(Line(log, EQuestsLogLine::Folder, 0));
    ASSERT_FALSE(log.AllFits());
    const SQuestsLogLine* pTitle = Line(log, EQuestsLogLine::Title, 0, 2);
    ASSERT_NE(pTitle, nullptr);
    const int x = pTitle->rcText.left + 2, y = pTitle->rcText.top + 2;
    const int32_t press[3] = {x, y, 0};
    RouteInterfaceMessage(press, IMSG_LBUTTONDOWN, MOUSE_FLAG_LBUTTON);
    RouteMouseMove(x, y, MOUSE_FLAG_LBUTTON);
    RouteMouseMove(x, y - 1, MOUSE_FLAG_LBUTTON);
    EXPECT_EQ(log.GetScroll(), 0) << "a pixel is no drag yet";
    RouteMouseMove(x, y - 40, MOUSE_FLAG_LBUTTON);
    const int nScrolled = log.GetScroll();
    EXPECT_EQ(nScrolled, -int(40 * QuestsScreenSettings().LogDragFactor));
    const int32_t release[3] = {x, y - 40, 0};
    RouteInterfaceMessage(release, IMSG_LBUTTONUP, 0);
    EXPECT_TRUE(log.GetDirs()[0].bOpen) << "the drag clicked no line";
    EXPECT_FALSE(log.GetDirs()[0].arrItems[2].bOpen);
    EXPECT_FALSE(log.GetDirs()[0].arrItems[3].bOpen);
    // A held scroll button scrolls back up.
    auto* pUp = new CSButton;
    ASSERT_TRUE(pUp->Create(CSStringW(u"^"), WS_VISIBLE | WS_POPUP, 0, {392, 0, 400, 8}, m_pDialog.Get(),
                            QUESTS_LOG_SCROLL_UP_ID, nullptr));
    log.AddDialogItem(pUp);
    RouteMouseMove(396, 4, MOUSE_FLAG_LBUTTON);
    EXPECT_GT(log.GetScroll(), nScrolled);
    RouteMouseMove(396, 4, 0);
}

// With the pad, the stick held up on the top entry of a list scrolled down scrolls the list back by the
// time it is held; a released stick stops. A stick whose selection moves scrolls nothing by itself.
TEST_F(QuestsLogControlTest, AStickHeldWhereTheSelectionCannotMoveScrollsTheList)
{
    for (int i = 0; i < 40; ++i)
        AddQuest(1, 100 + i, "Quest", 0, 0, 1);
    CQuestsLogControl& log = OpenLog();
    Click(Line(log, EQuestsLogLine::Folder, 0));
    m_host.m_bPad = 1;
    ASSERT_TRUE(log.MoveSelection(true));
    ASSERT_EQ(log.GetSelectedDir(), 0);
    log.ScrollBy(-200);
    ASSERT_EQ(log.GetScroll(), -200);

    m_host.m_nTime = 100;
    m_host.m_arrHeldPadCodes = {PAD_LIST_UP};
    log.OnPadButton(0, PAD_LIST_UP);
    EXPECT_EQ(log.GetSelectedDir(), 0) << "nothing above the first folder";
    m_host.m_nTime = 103;
    log.OnTimer();
    const int nTenth = int(QuestsScreenSettings().LogPadScrollSpeed * GetInterfaceScaleY() * 0.1f);
    ASSERT_GT(nTenth, 0);
    EXPECT_EQ(log.GetScroll(), -200 + nTenth);
    m_host.m_arrHeldPadCodes.clear();
    m_host.m_nTime = 106;
    log.OnTimer();
    EXPECT_EQ(log.GetScroll(), -200 + nTenth) << "released";

    // Down moves the selection: no scrolling starts.
    m_host.m_arrHeldPadCodes = {PAD_LIST_DOWN};
    log.OnPadButton(0, PAD_LIST_DOWN);
    EXPECT_EQ(log.GetSelectedItem(), 0);
    const int nScroll = log.GetScroll();
    m_host.m_nTime = 109;
    log.OnTimer();
    EXPECT_EQ(log.GetScroll(), nScroll);
}

// Hiding solved quests moves a selection on a solved quest to the next shown entry below, else above.
TEST_F(QuestsLogControlTest, HidingSolvedQuestsMovesTheSelectionOffAHiddenQuest)
{
    AddQuest(1, 10, "Open", 0, 0, 1);
    AddQuest(1, 11, "Done", 0, 0, 2);
    AddQuest(1, 12, "Open too", 0, 0, 1);
    AddQuest(1, 13, "Done last", 0, 0, 2);
    CQuestsLogControl& log = OpenLog();
    Click(Line(log, EQuestsLogLine::Folder, 0));
    for (int i = 0; i < 3; ++i)
        log.MoveSelection(true);
    ASSERT_EQ(log.GetSelectedItem(), 1);
    log.OnItemCommand(QUESTS_LOG_HIDE_SOLVED_ID);
    EXPECT_EQ(log.GetSelectedDir(), 0);
    EXPECT_EQ(log.GetSelectedItem(), 2) << "the next shown quest below";

    log.OnItemCommand(QUESTS_LOG_HIDE_SOLVED_ID);
    log.MoveSelection(true);
    ASSERT_EQ(log.GetSelectedItem(), 3);
    log.OnItemCommand(QUESTS_LOG_HIDE_SOLVED_ID);
    EXPECT_EQ(log.GetSelectedItem(), 2) << "nothing below: the one above";
}

// With the pad, the log opens on its first folder, and on the entry selected when it last closed.
TEST_F(QuestsLogControlTest, ThePadsSelectionLastsUntilTheNextOpening)
{
    AddQuest(1, 10, "A", 0, 0, 1);
    AddQuest(2, 20, "B", 0, 0, 1);
    AddQuest(2, 21, "C", 0, 0, 1);
    m_host.m_bPad = 1;
    {
        CQuestsLogControl& log = OpenLog();
        EXPECT_EQ(log.GetSelectedDir(), 0);
        EXPECT_EQ(log.GetSelectedItem(), -1);
        log.MoveSelection(true);
        log.OnPadButton(0, PAD_ACCEPT);
        log.MoveSelection(true);
        log.MoveSelection(true);
        ASSERT_EQ(log.GetSelectedDir(), 1);
        ASSERT_EQ(log.GetSelectedItem(), 1);
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
    }
    EXPECT_EQ(QuestsLogSavedState().nPadDirKey, 2);
    EXPECT_EQ(QuestsLogSavedState().nPadQuestKey, 21);
    CQuestsLogControl& log = OpenLog();
    EXPECT_EQ(log.GetSelectedDir(), 1);
    EXPECT_EQ(log.GetSelectedItem(), 1);
}

namespace {

// The interface set's text styles: look state 3 has a font 37 pixels high, state 5 one of 21.
class CTwoFontStyles final : public IRichTextStyles {
public:
    CTwoFontStyles()
    {
        const std::vector<uint8_t> arrWidths(FONT_CHARS, 8);
        m_tall.CreateMetricsOnly(30, 6, arrWidths.data());
        m_short.CreateMetricsOnly(16, 4, arrWidths.data());
        m_pPrevious = SetRichTextStyles(this);
    }
    ~CTwoFontStyles() override { SetRichTextStyles(m_pPrevious); }
    CInterfaceFont* GetStyleFont(int nState) override { return nState == 3 ? &m_tall : nState == 5 ? &m_short : nullptr; }
    uint32_t GetStyleColour(int) override { return TEXT_COLOUR_WHITE; }
    uint32_t GetFontTextColour(const CInterfaceFont*) override { return TEXT_COLOUR_WHITE; }
    int GetImageHeight(std::string_view) override { return 0; }

    CInterfaceFont m_tall, m_short;

private:
    IRichTextStyles* m_pPrevious = nullptr;
};

} // namespace

// A format that writes its lines in a font of its own moves the markers of those lines down by half of
// what the font is taller than a marker, so that each stands in the middle of its line's text: folders by
// the active folder format, quests by the active title format. Without a font tag they stay at the top.
TEST_F(QuestsLogControlTest, TheMarkersStandInTheMiddleOfTheirFormatsFont)
{
    CTwoFontStyles styles;
    const TranslateFn pfnPrevious = TranslateHook;
    TranslateHook = [](CSStringW& strText, const char* szKey) {
        const std::string_view key(szKey);
        strText = key == "translateQuestsLogQuestsDirFormatActive"     ? CSStringW(u"<F3>%s")
                  : key == "translateQuestsLogQuestTitleFormatActive" ? CSStringW(u"<f5>%s")
                                                                      : CSStringW(u"%s");
        return 1;
    };
    AddQuest(1, 10, "Active", 0, 0, 1);
    CQuestsLogControl& log = OpenLog();
    Click(Line(log, EQuestsLogLine::Folder, 0));
    const SQuestsLogLine* pFolder = Line(log, EQuestsLogLine::Folder, 0);
    const SQuestsLogLine* pQuest = Line(log, EQuestsLogLine::Title, 0, 0);
    ASSERT_TRUE(pFolder && pQuest);
    const int nMarker = pFolder->rcMarker.Height();
    EXPECT_EQ(pFolder->rcMarker.top - pFolder->rcText.top, (37 - nMarker) / 2);
    EXPECT_EQ(pQuest->rcMarker.top - pQuest->rcText.top, (21 - nMarker) / 2);

    TranslateHook = [](CSStringW& strText, const char*) {
        strText = CSStringW(u"%s");
        return 1;
    };
    m_pDialog->DestroyWindow();
    CQuestsLogControl& plain = OpenLog();
    const SQuestsLogLine* pPlain = Line(plain, EQuestsLogLine::Folder, 0);
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(pPlain->rcMarker.top, pPlain->rcText.top);
    TranslateHook = pfnPrevious;
}

// A selected quest whose line the list's top cuts keeps the selection while the stick pushes up: the
// list scrolls back to it instead of the selection jumping to the quest above.
TEST_F(QuestsLogControlTest, ThePadStaysOnAQuestTheListsEdgeCutsInTheWayItGoes)
{
    for (int nKey = 10; nKey < 60; ++nKey)
        AddQuest(1, nKey, "Quest", 0, 0, 1);
    CQuestsLogControl& log = OpenLog();
    ASSERT_TRUE(log.MoveSelection(true));
    log.OnPadButton(0, PAD_ACCEPT);
    ASSERT_TRUE(log.MoveSelection(true));
    ASSERT_TRUE(log.MoveSelection(true));
    ASSERT_EQ(log.GetSelectedItem(), 1);
    const SQuestsLogLine* pLine = Line(log, EQuestsLogLine::Title, 0, 1);
    ASSERT_NE(pLine, nullptr);
    // Scrolled down until the selected quest's line straddles the list's top.
    log.ScrollBy(-(pLine->rcText.top - log.GetListRect().top + pLine->rcText.Height() / 2));
    pLine = Line(log, EQuestsLogLine::Title, 0, 1);
    ASSERT_NE(pLine, nullptr);
    ASSERT_LT(pLine->rcText.top, log.GetListRect().top);
    EXPECT_TRUE(log.OnPadButton(0, PAD_LIST_UP));
    EXPECT_EQ(log.GetSelectedItem(), 1) << "the list's top cuts it: the selection stays";
    EXPECT_TRUE(log.OnPadButton(0, PAD_LIST_DOWN));
    EXPECT_EQ(log.GetSelectedItem(), 2) << "downwards it moves on";
}
