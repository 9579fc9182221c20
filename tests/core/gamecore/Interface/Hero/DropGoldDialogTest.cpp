// The drop-gold dialog: its slider's steps over the hero's gold (worked out past 32 bits), and the answer
// and amount it writes for its opener on OK, cancel, Escape, Enter and the pad.
#include "gamecore/Interface/Hero/DropGoldDialog.h"

#include "../Controls/ControlsFixture.h"

#include <gtest/gtest.h>

#include <limits>

TEST(DropGoldSliderTest, StepsThumbAndAmountOverTheGold)
{
    struct SCase {
        int32_t nGold, nStart;
        int32_t nSteps, nThumb, nShown, nLastStep;
    };
    const SCase CASES[] = {
        {30, 3, 30, 3, 3, 30},   // below 50 gold each step is one gold
        {500, 50, 50, 5, 50, 500},
        {125, 12, 50, 4, 10, 125},
        {0, 5, 1, 1, 0, 0},      // no gold: one step
        {1, 0, 1, 0, 0, 1},      // no hero counts as 1 gold
        {125, 999, 50, 50, 125, 125},
        // A rich hero: step × gold passes 32 bits.
        {2000000000, 200000000, 50, 5, 200000000, 2000000000},
        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), 50, 50,
         std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
    };
    for (const SCase& c : CASES) {
        CDropGoldSlider slider;
        slider.Open(c.nGold, c.nStart);
        EXPECT_EQ(slider.GetSteps(), c.nSteps) << c.nGold;
        EXPECT_EQ(slider.GetPosition(), c.nThumb) << c.nGold;
        EXPECT_EQ(slider.GetAmount(), c.nShown) << c.nGold;
        slider.SetPosition(c.nSteps + 7);
        EXPECT_EQ(slider.GetAmount(), c.nLastStep) << c.nGold;
        slider.SetPosition(-3);
        EXPECT_EQ(slider.GetAmount(), 0) << c.nGold;
    }
}

TEST(DropGoldSliderTest, TheFirstProposalIsATenthOfTheGold)
{
    EXPECT_EQ(DropGoldStartAmount(125), 12);
    EXPECT_EQ(DropGoldStartAmount(9), 1);
    EXPECT_EQ(DropGoldStartAmount(1), 1);
}

namespace {

constexpr int KEY_RELEASE = 257;

int AcceptCreate(CSDialog*, int nMessage, int, int)
{
    return nMessage == DMSG_CREATE ? 1 : 0;
}

class DropGoldDialogTest : public CControlsTest {
protected:
    // Opens a dialog over 125 gold that starts at 12.
    CRef<CDropGoldDialog> Open(int* pAnswer, int* pAmount)
    {
        CRef<CDropGoldDialog> pDialog(new CDropGoldDialog(pAnswer, pAmount, 125));
        EXPECT_TRUE(pDialog->Create({0, 0, 300, 200}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        EXPECT_TRUE(pDialog->OpenDialog(AcceptCreate, 1, 0, 0));
        return pDialog;
    }
};

} // namespace

TEST_F(DropGoldDialogTest, OkEnterAndPadAWriteTheShownAmount)
{
    struct SCase {
        const char* szWay;
        // The key word of a key comes as the message's second parameter, as the dialog receives it.
        int nMessage, nWParam, nKey, nPadCode;
    };
    const SCase CASES[] = {
        {"OK", DMSG_COMMAND, 1, 0, 0},
        {"Enter", KEY_RELEASE, 0, 13, 0},
        {"pad", 0, 0, 0, 10},
    };
    for (const SCase& c : CASES) {
        int nAnswer = DROP_GOLD_ANSWER_NONE, nAmount = 12;
        CRef<CDropGoldDialog> pDialog = Open(&nAnswer, &nAmount);
        EXPECT_EQ(pDialog->GetSlider().GetPosition(), 4) << c.szWay;
        EXPECT_EQ(nAnswer, DROP_GOLD_ANSWER_NONE) << "no answer while open: " << c.szWay;
        if (c.nPadCode)
            EXPECT_EQ(pDialog->OnXPadButtonDown(c.nPadCode), 1);
        else
            EXPECT_EQ(pDialog->WindowProc(c.nMessage, c.nWParam, c.nKey), 0);
        EXPECT_EQ(nAnswer, DROP_GOLD_ANSWER_OK) << c.szWay;
        EXPECT_EQ(nAmount, 10) << c.szWay;
        EXPECT_FALSE(pDialog->IsCreated()) << c.szWay;
    }
}

TEST_F(DropGoldDialogTest, CancelEscapeAndPadBLeaveTheAmount)
{
    struct SCase {
        const char* szWay;
        // The key word of a key comes as the message's second parameter, as the dialog receives it.
        int nMessage, nWParam, nKey, nPadCode;
    };
    const SCase CASES[] = {
        {"Cancel", DMSG_COMMAND, 2, 0, 0},
        {"Escape", KEY_RELEASE, 0, 27, 0},
        {"pad", 0, 0, 0, 11},
    };
    for (const SCase& c : CASES) {
        int nAnswer = DROP_GOLD_ANSWER_NONE, nAmount = 12;
        CRef<CDropGoldDialog> pDialog = Open(&nAnswer, &nAmount);
        pDialog->WindowProc(DMSG_BAR_CHANGING, DROP_GOLD_SLIDER_ID, 50);
        if (c.nPadCode)
            EXPECT_EQ(pDialog->OnXPadButtonDown(c.nPadCode), 1);
        else
            EXPECT_EQ(pDialog->WindowProc(c.nMessage, c.nWParam, c.nKey), 0);
        EXPECT_EQ(nAnswer, DROP_GOLD_ANSWER_CANCEL) << c.szWay;
        EXPECT_EQ(nAmount, 12) << c.szWay;
        EXPECT_FALSE(pDialog->IsCreated()) << c.szWay;
    }
}

TEST_F(DropGoldDialogTest, TheSliderMovesTheAmountAndMissingPointersAreSkipped)
{
    CRef<CDropGoldDialog> pDialog = Open(nullptr, nullptr);
    EXPECT_EQ(pDialog->GetSlider().GetPosition(), 0);
    pDialog->WindowProc(DMSG_BAR_FINAL, DROP_GOLD_SLIDER_ID, 50);
    EXPECT_EQ(pDialog->GetSlider().GetAmount(), 125);
    // Another bar's movement is not the amount's.
    pDialog->WindowProc(DMSG_BAR_FINAL, DROP_GOLD_SLIDER_ID + 1, 10);
    EXPECT_EQ(pDialog->GetSlider().GetAmount(), 125);
    pDialog->WindowProc(DMSG_COMMAND, 1, 0);
    EXPECT_FALSE(pDialog->IsCreated());
}
