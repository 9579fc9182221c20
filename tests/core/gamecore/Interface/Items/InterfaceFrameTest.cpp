/*
 * These tests drive the per-frame work of the interface, its update and its two drawing passes,
 * along with the hint panel and the safe frame. Test dialogs are pushed on the real dialog list
 * and write each call that reaches them to one shared log, whose contents and order the tests
 * compare. The clock comes from the test host and moves only when a test sets it. The interface
 * root and the particle counters are global, so a test that changes the root puts it back before
 * it ends.
 */
#include "gamecore/Interface/Items/InterfaceFrame.h"

#include "InterfaceFixtures.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "enginecore/Misc/Translator.h"

#include <algorithm>

namespace {

class InterfaceFrameTest : public CItemEngineTest {
protected:
    void TearDown() override
    {
        // The dialogs write to m_arrLog and are still on the global list, so they are closed while
        // the fixture's members and the set's data exist.
        CloseAllDialogs(1);
        CItemEngineTest::TearDown();
    }
    // The pointer returned is not an owning one: it is good only while the dialog list keeps the
    // dialog. Layer and opacity are set before the push, so they hold from the moment the dialog
    // is listed.
    CTestDialog* Open(const char* szName, int nLayer = 0, int bOpaque = 0)
    {
        CRef<CTestDialog> pDialog(new CTestDialog(&m_arrLog, szName));
        pDialog->m_nLayer = nLayer;
        pDialog->m_bOpaque = bOpaque;
        PushDialog(pDialog.Get());
        return pDialog.Get();
    }
    // Matches anywhere in the line, the dialog's name included, so a name must not contain the
    // word searched for.
    std::vector<std::string> Logged(const std::string& strWhat) const
    {
        std::vector<std::string> arrLines;
        for (const std::string& strLine : m_arrLog)
            if (strLine.find(strWhat) != std::string::npos)
                arrLines.push_back(strLine);
        return arrLines;
    }

    CTestDialogs m_dialogs;
    CTestInterfaceHost m_game;
    std::vector<std::string> m_arrLog;
};

TEST_F(InterfaceFrameTest, EffectsAdvanceOncePerClockTickAndAtMostThree)
{
    Open("d");
    m_game.m_nTime = 1000;
    UpdateInterface();
    m_arrLog.clear();
    UpdateInterface();
    EXPECT_EQ(m_arrLog, (std::vector<std::string>{"d timer 1000"})) << "same tick: no effect step";
    m_arrLog.clear();
    m_game.m_nTime = 1010;
    UpdateInterface();
    EXPECT_EQ(m_arrLog, (std::vector<std::string>{"d timer 1010", "d effect 3"}));
    m_arrLog.clear();
    // 1012 - 1010 gives 2. Had the ticks cut off by the limit in the step before been carried
    // over, this would be 3 again.
    m_game.m_nTime = 1012;
    UpdateInterface();
    EXPECT_EQ(Logged("effect"), (std::vector<std::string>{"d effect 2"}));
}

// A dialog whose effect steps five particles a tick, counted as the particle system counts them.
class CFiveParticlesDialog : public CTestDialog {
public:
    void PlayEffect(int nTicks) override { ParticleState().nSteppedFree += 5 * uint32_t(nTicks); }
};

TEST_F(InterfaceFrameTest, TheInterfaceParticleStatisticHoldsParticlesPerTickOfTheLastFrame)
{
    CRef<CFiveParticlesDialog> pDialog(new CFiveParticlesDialog);
    PushDialog(pDialog.Get());
    // The same dialog is listed twice, so its effect is played twice in each update.
    PushDialog(pDialog.Get());
    // A leftover count that the update has to discard.
    ParticleState().nSteppedFree = 1000;
    m_game.m_nTime = 2000;
    UpdateInterface();
    EXPECT_EQ(ParticleState().nSteppedFree, 10u) << "two effects of five, whatever came before";
    // Two effects of five particles over two ticks add 20, and divided by the two ticks that is 10
    // again.
    m_game.m_nTime = 2002;
    UpdateInterface();
    EXPECT_EQ(ParticleState().nSteppedFree, 10u) << "two ticks: averaged";
}

TEST_F(InterfaceFrameTest, PassZeroStartsAtTheTopmostOpaqueDialog)
{
    Open("low0");
    Open("opaque2", 2, 1);
    Open("layer1", 1);
    Open("upper2", 2);
    Open("layer3", 3);
    Open("cursor", ABOVE_CURSOR_LAYER);
    Open("layer4", 4);

    // layer1 is left out although it was opened after the opaque dialog, because its layer lies
    // below; upper2 shares the opaque dialog's layer and is drawn after it. The cursor layer waits
    // for pass 1.
    DrawDialogs(0);
    EXPECT_EQ(Logged("draw"), (std::vector<std::string>{"opaque2 draw", "upper2 draw", "layer3 draw", "layer4 draw"}));
    m_arrLog.clear();
    DrawDialogs(1);
    EXPECT_EQ(Logged("draw"), (std::vector<std::string>{"cursor draw"}));
}

TEST_F(InterfaceFrameTest, WithoutOpaqueDialogsEveryLayerDrawsInOrder)
{
    Open("b1", 1);
    // As an unsigned number -1 is 4294967295, which puts this dialog after all the others. b1 and
    // c1 share a layer and keep the order in which they were opened.
    Open("far", -1);
    Open("a0");
    Open("c1", 1);
    DrawDialogs(0);
    EXPECT_EQ(Logged("draw"), (std::vector<std::string>{"a0 draw", "b1 draw", "c1 draw", "far draw"}))
        << "layers compare unsigned";
}

TEST_F(InterfaceFrameTest, HintShowsTranslationsOnLinesAndHidesWithoutKeys)
{
    CTestDialog* pHintDialog = Open("hint");
    InterfaceRoot().pHintDialog.Share(pHintDialog);
    CRef<CTestControl> pPanel(new CTestControl(pHintDialog));
    m_dialogs.m_pPanel = pPanel.Get();
    SetInterfaceScreenSize(640, 480, 0);

    // The null in the middle is skipped without leaving an empty line: two texts, one line break.
    const char* arrKeys[] = {"translateXPadContextMsgAccept", nullptr, "translateXPadContextMsgBack"};
    EXPECT_EQ(ShowInterfaceHint(arrKeys, 3, 1), 1);
    CSStringW strExpected;
    TranslateHook(strExpected, "translateXPadContextMsgAccept");
    CSStringW strSecond;
    TranslateHook(strSecond, "translateXPadContextMsgBack");
    strExpected += u"\n";
    strExpected += strSecond.GetText();
    EXPECT_EQ(m_dialogs.m_strPanelText, strExpected);
    EXPECT_EQ(m_dialogs.m_nShowCommand, 5);
    EXPECT_EQ(pPanel->GetRect().bottom, 480);
    EXPECT_TRUE(IsInterfaceHintShown(strExpected));

    EXPECT_EQ(ShowInterfaceHint(arrKeys, 3, 1), 1);
    EXPECT_EQ(m_dialogs.m_nTextSets, 1) << "the same text is not laid out again";

    EXPECT_EQ(ShowInterfaceHint(nullptr, 0, 1), 0);
    EXPECT_EQ(m_dialogs.m_nShowCommand, 0);
    // The toolkit holds a bare pointer to a panel that ends with this test, while the toolkit
    // itself lives on through TearDown.
    m_dialogs.m_pPanel = nullptr;
    InterfaceRoot().pHintDialog.Release();
}

TEST_F(InterfaceFrameTest, SafeFrameIsFourLinesInOneDraw)
{
    SetInterfaceScreenSize(1024, 768, 0);
    InterfaceRoot().bSafeFrameVisible = 1;
    // The counters are running totals, so the test compares differences.
    const SUserInterfaceQuadStats before = GetUserInterfaceQuadStats();
    DrawDialogs(1);
    // The flag belongs to the global root and would otherwise make later tests draw the frame too.
    InterfaceRoot().bSafeFrameVisible = 0;
    EXPECT_EQ(GetUserInterfaceQuadStats().nQuads - before.nQuads, 4u);
    EXPECT_EQ(GetUserInterfaceQuadStats().nDraws - before.nDraws, 1u);
}

} // namespace
