// The exchange between an account's characters: who takes part, the controls of each view (the shared
// inventory controls unless a factory stands in), stepping the two sides without ever showing one
// character twice, the school steps, the close request, and the rules script it loads and unloads.
#include "gamecore/Interface/Quests/ExchangeInventoryDialog.h"

#include "QuestsFixture.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "core/gamecore/Gameplay/Units/RulesScriptHost.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"

#include <gtest/gtest.h>

namespace {

// The game's rules unit in a temporary data folder, mounted but not loaded.
class CRulesUnitFolder final : public zctest::CScriptUnitTest {
public:
    void Prepare()
    {
        SetUp();
        ASSERT_TRUE(WriteForwardingUnit("Scripts/RPGCompute/RPGCompute.zco", 1, {}, {0xe8c, 1, 1, {2}}));
        Mount(Vfs("data"), "wd;zco");
    }
    void Finish()
    {
        UnloadRulesScript();
        TearDown();
    }
    void TestBody() override {}
};

// A side control that remembers the character it shows.
class CSideProbe final : public CExchangeSideControl {
public:
    CSideProbe(int nKind, int nSide) : CExchangeSideControl(nSide), m_nKind(nKind) {}
    int GetId() const override { return m_nKind; }
    void ShowCharacter(int nIndex) override { m_nShown = nIndex; }
    int m_nKind;
    int m_nShown = -1;
};

class CPlainProbe final : public CItemsControl {
public:
    explicit CPlainProbe(int nKind) : m_nKind(nKind) {}
    int GetId() const override { return m_nKind; }
    int m_nKind;
};

class ExchangeInventoryDialogTest : public CQuestsScreenTest {
protected:
    // Characters with these template ids; odd ids take part in the exchange.
    void FillTable(std::initializer_list<uint32_t> arrTemplates)
    {
        for (uint32_t nTemplate : arrTemplates) {
            CHeroGameplayData character;
            character.m_nTemplateId = nTemplate;
            m_table.m_aCharacters.push_back(character);
        }
    }
    SExchangeHost Host()
    {
        SExchangeHost host;
        host.fnTakesPart = [](const CHeroGameplayData& c) { return (c.m_nTemplateId & 1) != 0; };
        host.fnName = [](const CHeroGameplayData& c) { return CSStringW::FromAnsi(std::to_string(c.m_nTemplateId).c_str()); };
        host.fnMakeControl = [](int nKind, int nSide) -> CItemsControl* {
            if (nSide < 0)
                return new CPlainProbe(nKind);
            return new CSideProbe(nKind, nSide);
        };
        host.fnCloseRequest = [this] { ++m_nCloseRequests; };
        return host;
    }
    CExchangeInventoryDialog& Open()
    {
        auto* pDialog = new CExchangeInventoryDialog(m_table, Host());
        OpenHost(pDialog);
        return *pDialog;
    }
    std::vector<int> Kinds(CExchangeInventoryDialog& dialog)
    {
        std::vector<int> arrKinds;
        for (int i = 0; i < dialog.GetControls().GetCount(); ++i)
            arrKinds.push_back(dialog.GetControls().GetAt(i)->GetId());
        return arrKinds;
    }

    SCharacterTable m_table;
    int m_nCloseRequests = 0;
};

} // namespace

TEST_F(ExchangeInventoryDialogTest, OnlyTakingPartCharactersAreListedAndAnAccountWithoutThemOpensNothing)
{
    FillTable({2, 4});
    EXPECT_EQ(OpenExchangeDialog(&m_table, Host()), nullptr);
    EXPECT_EQ(OpenExchangeDialog(nullptr, Host()), nullptr);
    FillTable({3, 6, 5});
    CExchangeInventoryDialog& dialog = Open();
    ASSERT_EQ(dialog.GetRecords().size(), 2u);
    EXPECT_EQ(dialog.GetRecords()[0]->m_nTemplateId, 3u);
    EXPECT_EQ(dialog.GetRecords()[1]->m_nTemplateId, 5u);
}

TEST_F(ExchangeInventoryDialogTest, ViewsRebuildOnlyTheControlsThatDifferAndTheCommonInventoryStays)
{
    FillTable({1, 3});
    CExchangeInventoryDialog& dialog = Open();
    EXPECT_EQ(Kinds(dialog), (std::vector<int>{100, 100, 101, 101, 104}));
    EXPECT_EQ(dialog.GetBackgroundDefine(), 1253);
    CItemsControl* pCommon = dialog.GetControls().FindById(EXCHANGE_CONTROL_COMMON);
    dialog.StepSchool(1);
    EXPECT_EQ(dialog.WindowProc(DMSG_COMMAND, 1052, 0), 1);
    EXPECT_EQ(dialog.GetView(), EXCHANGE_VIEW_MAGIC);
    EXPECT_EQ(Kinds(dialog), (std::vector<int>{104, EXCHANGE_CONTROL_MAGIC_SCHOOLS, EXCHANGE_CONTROL_MAGIC,
                                               EXCHANGE_CONTROL_MAGIC}));
    EXPECT_EQ(dialog.GetControls().FindById(EXCHANGE_CONTROL_COMMON), pCommon);
    EXPECT_EQ(dialog.GetBackgroundDefine(), 1255);
    // Entering the magic view starts at the first school; the pad steps wrap.
    EXPECT_EQ(dialog.GetSchool(), 0);
    dialog.StepSchool(-1);
    EXPECT_EQ(dialog.GetSchool(), 4);
    dialog.OnXPadButtonDown(3);
    EXPECT_EQ(dialog.GetSchool(), 0);
    dialog.OnXPadButtonDown(14);
    EXPECT_EQ(dialog.GetView(), EXCHANGE_VIEW_INVENTORY);
}

TEST_F(ExchangeInventoryDialogTest, SidesStepPastEachOtherAndNeverShowOneCharacterTwice)
{
    FillTable({1, 3, 5});
    CExchangeInventoryDialog& dialog = Open();
    EXPECT_EQ(dialog.GetSideIndex(0), 0);
    EXPECT_EQ(dialog.GetSideIndex(1), 1);
    dialog.WindowProc(DMSG_COMMAND, 1193, 0);  // left, next: skips the right side's character
    EXPECT_EQ(dialog.GetSideIndex(0), 2);
    auto* pLeft = static_cast<CSideProbe*>(dialog.GetControls().GetAt(0));
    EXPECT_EQ(pLeft->m_nShown, 2);
    dialog.WindowProc(DMSG_COMMAND, 1195, 0);  // right, next: 2 is taken and 3 is past the end
    EXPECT_EQ(dialog.GetSideIndex(1), 1);
    dialog.OnXPadButtonDown(9);  // the right side cycles: 2 is the left's, so it wraps to 0
    EXPECT_EQ(dialog.GetSideIndex(1), 0);
}

TEST_F(ExchangeInventoryDialogTest, WithoutAFactoryTheSharedControlsShowTheSidesCharacters)
{
    FillTable({1, 3, 5});
    SExchangeHost host = Host();
    host.fnMakeControl = nullptr;
    auto* pDialog = new CExchangeInventoryDialog(m_table, host);
    OpenHost(pDialog);
    CExchangeInventoryDialog& dialog = *pDialog;
    EXPECT_EQ(Kinds(dialog), (std::vector<int>{100, 100, 101, 101, 104}));
    auto* pLeft = dynamic_cast<CInventoryControl*>(dialog.GetControls().GetAt(0));
    ASSERT_NE(pLeft, nullptr);
    EXPECT_EQ(pLeft->GetRecord(), dialog.GetRecords()[0]);
    EXPECT_NE(dynamic_cast<CCommonContainerControl*>(dialog.GetControls().FindById(EXCHANGE_CONTROL_COMMON)), nullptr);
    dialog.WindowProc(DMSG_COMMAND, 1193, 0);  // left, next: past the right side's character
    EXPECT_EQ(pLeft->GetRecord(), dialog.GetRecords()[2]);
    EXPECT_EQ(dialog.GetControlsHost().GetTable(), &m_table);
    dialog.WindowProc(DMSG_COMMAND, 1052, 0);
    EXPECT_EQ(dialog.GetControlsHost().GetView(), EXCHANGE_VIEW_MAGIC);
    EXPECT_NE(dynamic_cast<CMagicSchoolsControl*>(dialog.GetControls().FindById(EXCHANGE_CONTROL_MAGIC_SCHOOLS)), nullptr);
}

TEST_F(ExchangeInventoryDialogTest, WithOneCharacterOnlyTheLeftSideExistsAndThePadCyclesNothing)
{
    FillTable({1, 2});
    CExchangeInventoryDialog& dialog = Open();
    EXPECT_EQ(Kinds(dialog), (std::vector<int>{100, 101, 104}));
    EXPECT_EQ(dialog.GetBackgroundDefine(), 1252);
    dialog.OnXPadButtonDown(8);
    dialog.WindowProc(DMSG_COMMAND, 1195, 0);
    EXPECT_EQ(dialog.GetSideIndex(0), 0);
}

TEST_F(ExchangeInventoryDialogTest, EscapeTheCloseButtonAndThePadAllReturnToTheCharacterSelection)
{
    FillTable({1});
    CExchangeInventoryDialog& dialog = Open();
    dialog.WindowProc(IMSG_KEYUP, 27, 0);
    dialog.WindowProc(DMSG_COMMAND, 1417, 0);
    dialog.OnXPadButtonDown(11);
    EXPECT_EQ(m_nCloseRequests, 3);
}

TEST_F(ExchangeInventoryDialogTest, TheDialogUnloadsOnlyTheRulesScriptItLoaded)
{
    FillTable({1});
    {
        CRulesUnitFolder folder;
        folder.Prepare();
        CExchangeInventoryDialog& dialog = Open();
        EXPECT_NE(GetRulesInstance(), nullptr) << "loaded for the weights and tooltips";
        dialog.DestroyWindow();
        EXPECT_EQ(GetRulesInstance(), nullptr);
        EXPECT_FALSE(IsRulesLoadTemporary());
        folder.Finish();
    }
    m_pDialog.Release();
    CRulesScriptHost rules;
    rules.Start(1, {}, {0xe8d, 1, 1, {2}});
    SScriptInstance* pRunning = GetRulesInstance();
    CExchangeInventoryDialog& dialog = Open();
    dialog.DestroyWindow();
    EXPECT_EQ(GetRulesInstance(), pRunning) << "a rules script that ran before stays";
    rules.Stop();
}
