/*
 * Drives the character selection dialog with window messages and checks its list, its buttons and
 * the global character table behind it. The fixture writes parameter data and dialog templates. A
 * test then fills the table with SetAccount and shows the dialog with Open, in that order, because
 * the dialog takes its lines and button states from the table. Play, create, delete and exchange
 * are judged by what they leave in the table and by which dialog is current afterwards. Table,
 * parameters and menu are global, so they are reset after each test.
 */
#include "gamecore/Interface/Online/SelectCharacterDialog.h"

#include "OnlineDialogFixture.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Quests/ExchangeInventoryDialog.h"
#include "gamecore/Interface/Widgets/GameToolTip.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"

#include <gtest/gtest.h>

namespace {

// Goes into the game rule and also serves as the gold that is just enough. The expected tool tips
// below spell out 500 as text, so they have to change together with this value.
constexpr int32_t PRICE = 500;

// The character selection from a template with every control, over parameter data with a role-playing,
// a player-versus-player and a plain hero template and a game rule that sets the price.
class SelectCharacterDialogTest : public COnlineDialogTest {
protected:
    void SetUp() override
    {
        COnlineDialogTest::SetUp();
        for (int i = 0; i < 4; ++i)
            AddTemplate(TEMPLATE_TIP_BALLOON + i, 0, {Look(0, 8, 8)});
        CParFileWriter par;
        // The price reaches the dialog only through this parameter data. The data has to be read
        // in before the names can be looked up as template ids further down.
        AddDemoTemplates(par, {{GAME_RULES_WORD_RPG_CHARACTER_PRICE, PRICE}});
        const int nGroup = par.AddGroup();
        AddHero(par, nGroup, "Knight", HERO_FLAG_NETWORK_RPG);
        AddHero(par, nGroup, "Duellist", HERO_FLAG_NETWORK_PVP);
        AddHero(par, nGroup, "Farmer", 0);
        ASSERT_EQ(ReadParBytes(ParContent(par)), 1);
        m_nRpg = GetUpdateIdByName("Knight");
        m_nPvp = GetUpdateIdByName("Duellist");
        m_nPlain = GetUpdateIdByName("Farmer");
        ASSERT_NE(m_nPlain, 0u);

        CDialogTemplateWriter writer;
        writer.Define("IDD_CHARACTERS", ZN_DIALOG_SELECT_CHARACTER);
        writer.BeginDialog("IDD_CHARACTERS", 0, 0, 400, 300, "WS_VISIBLE");
        writer.Define("IDC_LIST", ID_ZN_CHARACTER_LIST);
        writer.Control("LISTBOX", false, "", "IDC_LIST", 10, 10, 300, 120);
        // Puts the seven buttons side by side in steps of 50 with a width of 40. They start at 10,
        // 60 and so on up to 310, so the last one ends at 350, inside the dialog's 400.
        int x = 0;
        for (const auto& [strName, nId] : {std::pair<std::string, int>{"IDC_PLAY", ID_ZN_PLAY_CHARACTER},
                 {"IDC_DELETE", ID_ZN_DELETE_CHARACTER}, {"IDC_EXCHANGE", ID_ZN_EXCHANGE_ITEMS},
                 {"IDC_K96", ID_ZN_CREATE_KIND96}, {"IDC_K64", ID_ZN_CREATE_KIND64}, {"IDC_RPG", ID_ZN_CREATE_RPG},
                 {"IDC_BACK", ID_ZN_BACK}}) {
            writer.Define(strName, nId);
            writer.Control("PUSHBUTTON", true, "B", strName, 10 + x, 200, 40, 20);
            x += 50;
        }
        writer.EndDialog();
        // The screens that the tests move on to need templates of their own, though no controls of
        // theirs are used here.
        WritePlainDialogs(writer, {{"IDD_CREATE", MAIN_MENU_CREATE_CHARACTER}, {"IDD_MAIN", MAIN_MENU_SCREEN},
                                   {"IDD_EXCHANGE", EXCHANGE_TEMPLATE}});
        LoadTemplates(writer);
    }
    void TearDown() override
    {
        // The menu is closed first, so that no dialog is left open over the table and the
        // parameters while they are cleared. The base class comes last, in reverse of SetUp.
        CloseMainMenu(1);
        GetCharacterTable() = SCharacterTable();
        FreeParameters();
        COnlineDialogTest::TearDown();
    }
    static void AddHero(CParFileWriter& par, int nGroup, const char* szName, uint32_t nFlags)
    {
        // The words of a template are positional: class id, file name, then numbers. Each word up
        // to the creature flags is written, as zero, so that the flags land in their place and
        // alone tell the three heroes apart.
        CParTemplateBuilder block = par.AddTemplate(nGroup, szName);
        block.Int(static_cast<int32_t>(CLASS_ID_HERO)).String("Hero.vdf");
        for (int nWord = 2; nWord <= UNIT_WORD_CREATURE_FLAGS; ++nWord)
            block.Int(nWord == UNIT_WORD_CREATURE_FLAGS ? static_cast<int32_t>(nFlags) : 0);
    }
    // The box on top of the interface, or null.
    static CMessageBoxDialog* TopBox()
    {
        auto& stack = InterfaceRoot().arrStack;
        // The cast gives null for any other dialog on top as well, so null means "no message box"
        // and not necessarily an empty stack.
        return stack.GetSize() ? dynamic_cast<CMessageBoxDialog*>(stack[stack.GetSize() - 1].Get()) : nullptr;
    }
    // The account: characters of these templates (ids 1, 2, ...), the gold and the current character.
    static void SetAccount(std::initializer_list<uint32_t> templates, int32_t nGold, int32_t nCurrent = -1)
    {
        SCharacterTable& table = GetCharacterTable();
        // Starting from a fresh table makes the ids begin at 1 again and clears what an earlier
        // account left, the pending flag included. nCurrent is such an id, not a position: 1 means
        // the first character and -1 none.
        table = SCharacterTable();
        for (uint32_t nTemplate : templates) {
            CHeroGameplayData character;
            character.m_nCharacterId = table.m_nNextCharacterId++;
            character.m_nTemplateId = nTemplate;
            table.m_aCharacters.push_back(character);
        }
        table.m_nMoney = nGold;
        table.m_nCurrentCharacterId = nCurrent;
    }
    CSelectCharacterDialog* Open()
    {
        auto* pDialog = dynamic_cast<CSelectCharacterDialog*>(ShowMainMenuDialog(ZN_DIALOG_SELECT_CHARACTER, 0));
        // EXPECT is used because the ASSERT macros cannot stand in a function that returns a
        // value. A failure is recorded and null goes back to the caller.
        EXPECT_NE(pDialog, nullptr);
        return pDialog;
    }
    // The control has to exist in the template, because the result of the cast is dereferenced
    // without a check.
    static CSDialogItem& Item(CSDialog& dialog, int nId) { return *dynamic_cast<CSDialogItem*>(dialog.GetDlgItem(nId)); }
    static bool Enabled(CSDialog& dialog, int nId) { return !(Item(dialog, nId).GetStateWord() & CTRL_DISABLED); }
    static CSListBox& List(CSDialog& dialog) { return *dynamic_cast<CSListBox*>(dialog.GetDlgItem(ID_ZN_CHARACTER_LIST)); }
    static std::u16string ToolTip(CSDialog& dialog, int nId)
    {
        // A button without a tool tip and one with an empty text both give an empty string.
        CInterfaceItem* pTip = Item(dialog, nId).GetToolTip();
        return pTip ? std::u16string(pTip->GetText().GetText()) : std::u16string();
    }
    static void Select(CSelectCharacterDialog& dialog, int nLine)
    {
        List(dialog).SetCurSel(nLine, 1);
        dialog.WindowProc(DMSG_LIST_SELECT, ID_ZN_CHARACTER_LIST, 0);
    }

    uint32_t m_nRpg = 0, m_nPvp = 0, m_nPlain = 0;
};

} // namespace

TEST_F(SelectCharacterDialogTest, LinesNameTheTemplateAndItsKindAndTheCurrentCharacterIsSelected)
{
    // The mark bit of a template id is ignored; an unknown template gives an empty line.
    SetAccount({m_nRpg | 0x80000000u, m_nPvp, m_nPlain, 0x7FFF0001u}, 0, 3);
    CSelectCharacterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->GetDialogType(), DIALOG_KIND_SELECT_CHARACTER);
    CSListBox& list = List(*pDialog);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(Text(list.GetLineText(0)), u"translateKnight translateHeroTypeSuffixRPG");
    EXPECT_EQ(Text(list.GetLineText(1)), u"translateDuellist translateHeroTypeSuffixPVP");
    EXPECT_EQ(Text(list.GetLineText(2)), u"translateFarmer");
    EXPECT_EQ(Text(list.GetLineText(3)), u"");
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_TRUE(Enabled(*pDialog, ID_ZN_PLAY_CHARACTER));

    SetAccount({m_nPlain}, 0);
    pDialog = Open();
    EXPECT_FALSE(Enabled(*pDialog, ID_ZN_PLAY_CHARACTER)) << "no current character, no line selected";
}

TEST_F(SelectCharacterDialogTest, CreateButtonsFollowTheRoomAndThePriceOfAFurtherRolePlayingCharacter)
{
    // The tip is a part that the tool tip has to contain, and an empty one demands that there is
    // no tool tip text. bRoom covers the two other create buttons, which do not depend on gold.
    struct SCase {
        std::vector<uint32_t> templates;
        int32_t nGold;
        bool bRoom;
        bool bRpg;
        std::u16string tip;
    };
    // Below the price the tip shows the gold held before the price, here 100 of 500. With enough
    // gold it names the price alone.
    const std::u16string unavailable = u"<ico24t0l,0,0,63,63,'Interface\\InventoryTextures\\Models\\EQUIPMENT\\MONEY\\MONEY5.DDS'> <0xFFFF0000>100 / 500";
    const std::u16string affordable = u"<ico24t0l,0,0,63,63,'Interface\\InventoryTextures\\Models\\EQUIPMENT\\MONEY\\MONEY5.DDS'> 500";
    const SCase cases[] = {
        {{m_nPlain}, 0, true, true, u""},                                        // the first one is free
        {{m_nRpg}, 100, true, false, unavailable},                               // gold below the price
        {{m_nRpg}, PRICE, true, true, affordable},                               // gold enough
        {{m_nPlain, m_nPlain, m_nPvp, m_nPlain, m_nPlain}, 9999, false, false, u""}, // five: no room
    };
    for (const SCase& c : cases) {
        // An initializer list cannot be made from the vector of the case, so the account starts
        // empty and the characters are added by hand, with ids given out as in SetAccount.
        SetAccount({}, c.nGold);
        for (uint32_t nTemplate : c.templates) {
            CHeroGameplayData character;
            character.m_nCharacterId = GetCharacterTable().m_nNextCharacterId++;
            character.m_nTemplateId = nTemplate;
            GetCharacterTable().m_aCharacters.push_back(character);
        }
        CSelectCharacterDialog* pDialog = Open();
        ASSERT_NE(pDialog, nullptr);
        EXPECT_EQ(Enabled(*pDialog, ID_ZN_CREATE_KIND96), c.bRoom) << c.nGold;
        EXPECT_EQ(Enabled(*pDialog, ID_ZN_CREATE_KIND64), c.bRoom);
        EXPECT_EQ(Enabled(*pDialog, ID_ZN_CREATE_RPG), c.bRpg) << c.nGold;
        const std::u16string tip = ToolTip(*pDialog, ID_ZN_CREATE_RPG);
        EXPECT_TRUE(c.tip.empty() ? tip.empty() : tip.find(c.tip) != std::u16string::npos) << c.nGold;
        // A disabled button does nothing when pressed anyway.
        pDialog->WindowProc(DMSG_COMMAND, ID_ZN_CREATE_RPG, 0);
        // Both sides are compared as truth values: the selection must still be current exactly
        // when the button was disabled. With 100 gold it stays, with 500 the creation screen has
        // replaced it.
        EXPECT_EQ(GetCurrentMainMenuDialog()->GetDialogType() == DIALOG_KIND_SELECT_CHARACTER, !c.bRpg) << c.nGold;
    }
}

TEST_F(SelectCharacterDialogTest, TheLastRolePlayingCharacterCannotBeDeletedAndOnlyYesDeletes)
{
    // The current character is id 1, the role-playing one, so the dialog opens with the line
    // selected that may not be deleted.
    SetAccount({m_nRpg, m_nPlain}, 0, 1);
    CSelectCharacterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_FALSE(Enabled(*pDialog, ID_ZN_DELETE_CHARACTER)) << "the only role-playing character";
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_DELETE_CHARACTER, 0);
    EXPECT_EQ(GetCurrentMainMenuDialog(), pDialog);
    // The rule protects only the last role-playing character. The plain one can be deleted
    // although it is the only one of its kind.
    Select(*pDialog, 1);
    EXPECT_TRUE(Enabled(*pDialog, ID_ZN_DELETE_CHARACTER));

    SetAccount({m_nRpg, m_nRpg}, 0, 1);
    pDialog = Open();
    ASSERT_TRUE(Enabled(*pDialog, ID_ZN_DELETE_CHARACTER)) << "one of two";
    // The question's answer comes in through the box's answer handle; no leaves the list alone.
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_DELETE_CHARACTER, 0);
    CMessageBoxDialog* pBox = TopBox();
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(pBox->GetButtonSet(), MB_SET_YES_NO);
    pBox->WindowProc(DMSG_COMMAND, IDNO, 0);
    // Pressing a button in the box only records the answer. The dialog looks at it on its timer
    // message, so the list may be checked only after this tick.
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(GetCharacterTable().m_aCharacters.size(), 2u);
    EXPECT_EQ(List(*pDialog).GetCount(), 2);

    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_DELETE_CHARACTER, 0);
    pBox = TopBox();
    ASSERT_NE(pBox, nullptr);
    pBox->WindowProc(DMSG_COMMAND, IDYES, 0);
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    // A reference, so the checks after the further tick below see the table as it is then.
    const SCharacterTable& table = GetCharacterTable();
    ASSERT_EQ(table.m_aCharacters.size(), 1u);
    // The remaining character keeps its id 2 although it has moved to the first place. Ids are not
    // renumbered, so they must not be used as positions.
    EXPECT_EQ(table.m_aCharacters[0].m_nCharacterId, 2);
    EXPECT_EQ(table.m_nCurrentCharacterId, -1) << "the current one was removed";
    EXPECT_EQ(table.m_bPending, 1);
    EXPECT_EQ(List(*pDialog).GetCount(), 1);
    EXPECT_FALSE(Enabled(*pDialog, ID_ZN_DELETE_CHARACTER)) << "now the last one";
    // A second tick without a new answer deletes nothing more.
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(table.m_aCharacters.size(), 1u);
}

TEST_F(SelectCharacterDialogTest, PlayMakesTheSelectedCharacterCurrentAndClearsTheModifiedFlag)
{
    SetAccount({m_nPlain, m_nRpg}, 0);
    // Set by hand, so that it can be seen whether pressing play really got as far as clearing it.
    GetCharacterTable().m_bPending = 1;
    CSelectCharacterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_PLAY_CHARACTER, 0);
    EXPECT_EQ(GetCharacterTable().m_bPending, 1) << "nothing selected: nothing happens";
    Select(*pDialog, 1);
    // A double click on the list plays the selected character just as the button does.
    pDialog->WindowProc(IMSG_LBUTTONDBLCLK, ID_ZN_CHARACTER_LIST, 0);
    EXPECT_EQ(GetCharacterTable().m_nCurrentCharacterId, 2);
    EXPECT_EQ(GetCharacterTable().m_bPending, 0) << "cleared even without a connection to send it over";
}

TEST_F(SelectCharacterDialogTest, CreateOpensTheCreationScreenAfterMakingTheSelectionCurrent)
{
    SetAccount({m_nPlain, m_nPvp}, 0);
    CSelectCharacterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    Select(*pDialog, 1);
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_CREATE_KIND64, 0);
    // The account started without a current character, so the 2 can only come from the selected
    // line.
    EXPECT_EQ(GetCharacterTable().m_nCurrentCharacterId, 2);
    CMainMenuDialog* pCreation = GetCurrentMainMenuDialog();
    ASSERT_NE(pCreation, nullptr);
    // The creation screen is recognised only by not being the selection any more, which together
    // with the null check above shows that another menu dialog took over.
    EXPECT_EQ(dynamic_cast<CSelectCharacterDialog*>(pCreation), nullptr);
}

// Exchange leaves the choice for the exchange of the account's role-playing characters, with the chosen
// one current; Escape there comes back to the choice. Without a role-playing character it does nothing.
TEST_F(SelectCharacterDialogTest, ExchangeOpensTheExchangeOfTheRolePlayingCharactersAndEscapeComesBack)
{
    // Finds the exchange on the interface stack, because it is no main menu dialog. Null means
    // that the stack is empty or that something else is on top.
    const auto TopExchange = [] {
        auto& stack = InterfaceRoot().arrStack;
        return stack.GetSize() ? dynamic_cast<CExchangeInventoryDialog*>(stack[stack.GetSize() - 1].Get()) : nullptr;
    };
    SetAccount({m_nPlain}, 0);
    CSelectCharacterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_EXCHANGE_ITEMS, 0);
    EXPECT_EQ(GetCurrentMainMenuDialog(), pDialog) << "no role-playing character: no exchange";
    EXPECT_EQ(TopExchange(), nullptr);

    SetAccount({m_nPlain, m_nRpg, m_nRpg}, 0);
    pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    Select(*pDialog, 2);
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_EXCHANGE_ITEMS, 0);
    EXPECT_EQ(GetCharacterTable().m_nCurrentCharacterId, 3);
    CExchangeInventoryDialog* pExchange = TopExchange();
    ASSERT_NE(pExchange, nullptr);
    EXPECT_EQ(GetCurrentMainMenuDialog(), nullptr) << "the choice is closed";
    ASSERT_EQ(pExchange->GetRecords().size(), 2u);
    // The plain character at position 0 is left out, so the first record is the one at position 1.
    // The records point at the table's own entries and are not copies, so whatever the exchange
    // changes is changed in the account.
    EXPECT_EQ(pExchange->GetRecords()[0], &GetCharacterTable().m_aCharacters[1]);

    // Keeps the dialog object alive past its closing, since IsCreated is still called on it after
    // Escape.
    const DialogRef pHeld = HoldDialog(pExchange);
    // The key code is packed into the two lowest bytes of the second word: 0x1B and 0x1B shifted
    // by 8 give 0x1B1B.
    const int32_t arrEscape[2] = {1, VK_ESCAPE | VK_ESCAPE << 8};
    RouteInterfaceMessage(arrEscape, IMSG_KEYDOWN, 0);
    RouteInterfaceMessage(arrEscape, IMSG_KEYUP, 0);
    EXPECT_FALSE(pExchange->IsCreated());
    EXPECT_NE(dynamic_cast<CSelectCharacterDialog*>(GetCurrentMainMenuDialog()), nullptr);
}
