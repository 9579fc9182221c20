/*
 * Drives the character customisation dialog with button commands, slider messages and pad codes,
 * and compares its record, its controls and its preview after each. The same dialog class serves a
 * campaign hero and a network character; the mask given to Open decides which. Accepting hands a
 * campaign to the menu host, or adds a network character to the character table and takes its
 * price from the gold there. The last two tests need no dialog and check the preview's animation
 * counter and the payment rule by themselves.
 */
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"

#include "CustomizeFixture.h"
#include "MenuFixture.h"
#include "gamecore/Gameplay/Character/CharacterMesh.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Widgets/PadContextMessage.h"
#include "gamecore/Session/ParamFile.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The hero data and the scaler files must exist before MountData, which therefore comes last in
// SetUp. The record returned by GetRecord is followed by reference, so tests fetch it once and see
// later changes through it.
class CustomizeCharacterDialogTest : public CMenuTest {
protected:
    void SetUp() override
    {
        CMenuTest::SetUp();
        ASSERT_TRUE(m_heroes.Load());
        WriteScalers();
        CDialogTemplateWriter writer;
        WriteMainScreen(writer);
        CHeroFixture::WriteTemplate(writer, "IDD_CUSTOMIZE", MAIN_MENU_CUSTOMIZE_CHARACTER, false);
        CHeroFixture::WriteTemplate(writer, "IDD_CUSTOMIZE_PAD", MAIN_MENU_CUSTOMIZE_CHARACTER_PAD, false);
        CHeroFixture::WriteTemplate(writer, "IDD_CREATE", MAIN_MENU_CREATE_NETWORK_CHARACTER, true);
        LoadTemplates(writer);
        MountData();
    }
    void TearDown() override
    {
        // The dialog closes before the character table and the parameters it works with are reset.
        // Both outlive a single test, so gold or characters left here would show up in the next
        // one.
        CloseMainMenu(1);
        GetCharacterTable() = SCharacterTable();
        FreeParameters();
        CMenuTest::TearDown();
    }
    // Set A: two face scalers; set B: four of the body and one of the legs.
    void WriteScalers()
    {
        std::filesystem::create_directories(m_dir.Path() / "data" / "Scalers");
        // A section name holds the scaler and its group, split by "|". The temporary stream is
        // closed at the end of this statement, and the body stream when the function returns, so
        // both files are complete before SetUp mounts the data.
        std::ofstream(m_dir.Path() / "data" / "Scalers" / "Head.txt") << "[Nose|Face]\nNose 1 1 1\n[Chin|Face]\nChin 1 1 1\n";
        std::ofstream body(m_dir.Path() / "data" / "Scalers" / "Body.txt");
        for (const char* szName : {"Height|Body", "Arm Length|Body", "Chest|Body", "Belly|Body", "Knee|Legs"})
            body << "[" << szName << "]\nSpine 1 1 1\n";
    }
    // A mask of 0 opens the campaign form; any other mask opens the network form and is passed on
    // as the kinds of hero to offer.
    static CCustomizeCharacterDialog* Open(int nMask = 0)
    {
        const int nId = nMask ? MAIN_MENU_CREATE_NETWORK_CHARACTER : MAIN_MENU_CUSTOMIZE_CHARACTER;
        return dynamic_cast<CCustomizeCharacterDialog*>(ShowMainMenuDialog(nId, nMask));
    }
    static std::u16string Text(CSDialog& dialog, int nId)
    {
        CSStringW strText;
        dialog.GetDlgItemText(nId, strText);
        return strText.GetText();
    }
    static bool Enabled(CSDialog& dialog, int nId)
    {
        return !(dynamic_cast<CSDialogItem*>(dialog.GetDlgItem(nId))->GetStateWord() & CTRL_DISABLED);
    }
    static bool Shown(CSDialog& dialog, int nId) { return dialog.GetDlgItem(nId)->IsVisible() != 0; }
    // Sends the command without looking at the button's state, so a test can press a disabled
    // button and see that the dialog itself refuses the step.
    static int Press(CCustomizeCharacterDialog& dialog, int nId) { return dialog.WindowProc(DMSG_COMMAND, nId, 0); }

    CHeroFixture m_heroes;
};

TEST_F(CustomizeCharacterDialogTest, ACampaignHeroIsTheFirstCampaignTemplateAndAcceptingStartsTheCampaignWithIt)
{
    CCustomizeCharacterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetCampaign("Scripts\\Campaigns\\Demo.zco", "1");
    ASSERT_EQ(pDialog->GetHeroTemplates().GetSize(), 1);
    const SCharacterCreationParams& record = pDialog->GetRecord();
    EXPECT_EQ(record.m_nTemplateId, m_heroes.m_nKnight) << "skipped groups and other classes are passed over";
    EXPECT_EQ(record.m_nAttributePoints, 5);
    EXPECT_EQ(record.m_anBaseAttributes[3], 14);
    EXPECT_EQ(record.m_anBaseSkills[39], 1);
    EXPECT_EQ(pDialog->GetCharacterDifficulty(), 1);
    EXPECT_EQ(Text(*pDialog, 1314), u"translateCharacterDifficultyLevelMedium");
    EXPECT_NE(pDialog->GetPreview(), nullptr) << "the placeholder became the preview";
    EXPECT_EQ(pDialog->GetPreview()->GetHandle(), m_heroes.m_nKnight);

    // Starting from level 1, this press reaches 2, the last level, and disables the button.
    EXPECT_EQ(Press(*pDialog, 1313), 1);
    EXPECT_EQ(pDialog->GetCharacterDifficulty(), 2);
    EXPECT_FALSE(Enabled(*pDialog, 1313));
    Press(*pDialog, 1313);
    EXPECT_EQ(pDialog->GetCharacterDifficulty(), 2) << "a step past the end does nothing";
    Press(*pDialog, 1208);
    Press(*pDialog, 1214);
    Press(*pDialog, ID_CUSTOMIZE_ACCEPT);
    // The 2 after the file is the stepped difficulty and not the "1" given to SetCampaign, so
    // accepting reads the dialog's current state.
    EXPECT_EQ(m_menuHost.m_arrEvents,
              (std::vector<std::string>{"start Scripts\\Campaigns\\Demo.zco 2 1 BkgCampaignLoadProgress"}));
    EXPECT_EQ(m_menuHost.m_nStartedTemplate, m_heroes.m_nKnight);
    EXPECT_EQ(m_menuHost.m_nStartedHair, 1);
    EXPECT_EQ(GetCurrentMainMenuDialog(), nullptr) << "the game takes over";

    // Makes the host refuse the campaign, to reach the path on which accepting has nothing to hand
    // over to.
    m_menuHost.m_bCampaignStarts = 0;
    pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    Press(*pDialog, ID_CUSTOMIZE_ACCEPT);
    EXPECT_TRUE(IsMainScreenCurrent()) << "a campaign that cannot start returns to the main screen";
}

TEST_F(CustomizeCharacterDialogTest, LooksRowsStepWithinTheirListsAndAnEmptyListKeepsTheRecordValue)
{
    CCustomizeCharacterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    const SCharacterCreationParams& record = pDialog->GetRecord();
    EXPECT_FALSE(Enabled(*pDialog, 1150));
    EXPECT_TRUE(Enabled(*pDialog, 1208));
    // Hair starts at 0 and the list ends at 2: two presses reach the end and disable the button,
    // and the third changes nothing.
    Press(*pDialog, 1208);
    Press(*pDialog, 1208);
    EXPECT_EQ(record.m_anLookParts[1], 2);
    EXPECT_FALSE(Enabled(*pDialog, 1208));
    Press(*pDialog, 1208);
    EXPECT_EQ(record.m_anLookParts[1], 2);
    EXPECT_EQ(Text(*pDialog, 1207), u"translateCharacterHair");
    Press(*pDialog, 1213);
    EXPECT_EQ(record.m_anLookValues[0], 1) << "skin colour";
    Press(*pDialog, 1210);
    EXPECT_EQ(record.m_anLookValues[4], 1) << "hair colour";

    // The second body has no hair at all: its hair row cannot refresh.
    Press(*pDialog, 1206);
    EXPECT_EQ(record.m_nBodyVariant, 1);
    // Without a hair list the row has no index, but the record keeps the 2 chosen for the first
    // body. The row index and the record can therefore differ, and code that needs the hair value
    // must not derive it from the index.
    EXPECT_EQ(pDialog->GetRowIndex(ROW_HAIR), -1);
    EXPECT_EQ(record.m_anLookParts[1], 2);
    EXPECT_EQ(pDialog->GetRowIndex(ROW_SKIN_COLOUR), 1) << "two colours: the index stays";
}

// Hair, colours and scalers change the figure the preview shows without building it again; a body step
// builds it anew.
TEST_F(CustomizeCharacterDialogTest, LooksRowsAndSlidersShapeTheShownFigureAndABodyStepBuildsItAgain)
{
    CCustomizeCharacterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    const SCharacterCreationParams& record = pDialog->GetRecord();
    CSMeshButton* pPreview = pDialog->GetPreview();
    ASSERT_NE(pPreview, nullptr);
    ASSERT_NE(pPreview->GetModel(), nullptr);
    // A mark on the figure shown now, which a figure built again would not carry.
    constexpr uint16_t MARK = 0x5eed;
    pPreview->GetModel()->seed = MARK;
    Press(*pDialog, 1208);
    Press(*pDialog, 1210);
    auto* pSlider = dynamic_cast<CSSliderCtrl*>(pDialog->GetDlgItem(1158));
    ASSERT_NE(pSlider, nullptr);
    // Moving the slider and reporting it are separate here: the dialog takes the value from the
    // final message, which carries the same 80.
    pSlider->SetSliderValue(80);
    pDialog->WindowProc(DMSG_BAR_FINAL, 1158, 80);
    ASSERT_NE(pPreview->GetModel(), nullptr);
    EXPECT_EQ(pPreview->GetModel()->seed, MARK) << "the figure was not built again";
    // The preview must repeat the record's hair and hair colour, since an unchanged mark alone
    // would also be found on a figure that ignored the presses.
    EXPECT_EQ(pPreview->GetAppearance()[1], record.m_anLookParts[1]);
    EXPECT_EQ(pPreview->GetColours()[4], record.m_anLookValues[4]) << "hair colour";

    Press(*pDialog, 1206);
    ASSERT_NE(pPreview->GetModel(), nullptr);
    EXPECT_NE(pPreview->GetModel()->seed, MARK) << "another body is another figure";
}

TEST_F(CustomizeCharacterDialogTest, ScalerSlidersShowTheGroupAndSlidersPastTheSetAreHiddenAndInert)
{
    CCustomizeCharacterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    const SCharacterCreationParams& record = pDialog->GetRecord();
    // The two files give seven scalers in three groups: Face with two, Body with four and Legs
    // with one. The record keeps them as set A with two values and set B with five.
    ASSERT_EQ(pDialog->GetScalerGroups().GetSize(), 3);
    ASSERT_EQ(record.m_afLookA.GetSize(), 2);
    ASSERT_EQ(record.m_afLookB.GetSize(), 5);
    EXPECT_EQ(Text(*pDialog, 1215), u"translateScalersGroupFace");
    EXPECT_EQ(Text(*pDialog, 1217), u"translateScalerNose");
    EXPECT_TRUE(Shown(*pDialog, 1158));
    EXPECT_FALSE(Shown(*pDialog, 1159)) << "set A has two scalers";
    EXPECT_FALSE(Shown(*pDialog, 1220));

    auto* pSlider = dynamic_cast<CSSliderCtrl*>(pDialog->GetDlgItem(1158));
    ASSERT_NE(pSlider, nullptr);
    pSlider->SetSliderValue(80);
    pDialog->WindowProc(DMSG_BAR_FINAL, 1158, 80);
    // The slider's 80 is stored as a fraction, 80 / 100 = 0.8. Slider 1158 is the second of its
    // row block, hence entry 1 of set A. Moving it also starts the hold that keeps the preview's
    // idle animation still.
    EXPECT_FLOAT_EQ(record.m_afLookA[1], 0.8f);
    EXPECT_EQ(pDialog->GetPreviewAnimation().nHold, PREVIEW_HOLD);
    // Slider 1160 would be the fourth of a group that has two scalers. The message must neither
    // write past the set nor make it grow.
    pDialog->WindowProc(DMSG_BAR_FINAL, 1160, 50);
    EXPECT_EQ(record.m_afLookA.GetSize(), 2) << "a hidden slider writes nothing";

    // Two steps lead from Face over Body to Legs, where one scaler is left and so 1157 is the last
    // visible slider.
    Press(*pDialog, 1216);
    Press(*pDialog, 1216);
    EXPECT_EQ(Text(*pDialog, 1215), u"translateScalersGroupLegs");
    EXPECT_TRUE(Shown(*pDialog, 1157));
    EXPECT_FALSE(Shown(*pDialog, 1158)) << "the legs have one scaler";
    Press(*pDialog, 1154);
    // One step back is Body, whose second scaler is "Arm Length". Its key is formed without the
    // space.
    EXPECT_EQ(Text(*pDialog, 1218), u"translateScalerArmLength");
}

TEST_F(CustomizeCharacterDialogTest, CharacterModeFiltersByRaceNamesTheKindAndChargesARolePlayingHero)
{
    GetCharacterTable().m_nMoney = RPG_PRICE - 1;
    CCustomizeCharacterDialog* pDialog = Open(HERO_KIND_NETWORK_BOTH);
    ASSERT_NE(pDialog, nullptr);
    ASSERT_EQ(pDialog->IsCharacterMode(), 1);
    EXPECT_EQ(Text(*pDialog, 1202), u"translateCharacterMale");
    ASSERT_EQ(pDialog->GetHeroTemplates().GetSize(), 2);
    EXPECT_EQ(Text(*pDialog, 1204), u"translateDuelisttranslateHeroTypeSuffixPVP");
    EXPECT_EQ(Text(*pDialog, ID_CUSTOMIZE_ACCEPT), u"translateButtonCreateNewCharacter");
    // Among the male heroes the duelist comes first and the knight second. The suffix in the name
    // follows the template's kind, so it changes from PVP to RPG with this step.
    Press(*pDialog, 1203);
    EXPECT_EQ(pDialog->GetRecord().m_nTemplateId, m_heroes.m_nKnight);
    EXPECT_EQ(Text(*pDialog, 1204), u"translateKnighttranslateHeroTypeSuffixRPG");

    Press(*pDialog, 1216);
    const int nGroup = pDialog->GetRowIndex(ROW_SCALER_GROUP);
    // Changing the race builds a new template list with the ranger alone, so the template row
    // returns to 0 while the scaler group chosen above must survive.
    Press(*pDialog, 1201);
    EXPECT_EQ(Text(*pDialog, 1202), u"translateCharacterFemale");
    ASSERT_EQ(pDialog->GetHeroTemplates().GetSize(), 1);
    EXPECT_EQ(pDialog->GetRecord().m_nTemplateId, m_heroes.m_nRanger);
    EXPECT_EQ(pDialog->GetRowIndex(ROW_TEMPLATE), 0);
    EXPECT_EQ(pDialog->GetRowIndex(ROW_SCALER_GROUP), nGroup) << "a new race keeps the scaler group";

    // The gold is changed while the dialog is open, and the price comes off on accepting:
    // RPG_PRICE + 5 less RPG_PRICE leaves 5.
    GetCharacterTable().m_nMoney = RPG_PRICE + 5;
    Press(*pDialog, ID_CUSTOMIZE_ACCEPT);
    ASSERT_EQ(GetCharacterTable().m_aCharacters.size(), 1u);
    EXPECT_EQ(GetCharacterTable().m_nMoney, 5);

    pDialog = Open(HERO_KIND_NETWORK_PVP);
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(Text(*pDialog, 1204), u"translateDuelist") << "only the mask of both kinds names the kind";
}

TEST_F(CustomizeCharacterDialogTest, ARolePlayingCharacterTheGoldDoesNotPayForIsMadeForTheGoldThereIs)
{
    // One coin short of the price: the character is still created, and the payment takes what
    // there is.
    GetCharacterTable().m_nMoney = RPG_PRICE - 1;
    CCustomizeCharacterDialog* pDialog = Open(HERO_KIND_NETWORK_BOTH);
    ASSERT_NE(pDialog, nullptr);
    Press(*pDialog, 1203);
    ASSERT_EQ(pDialog->GetRecord().m_nTemplateId, m_heroes.m_nKnight);
    Press(*pDialog, ID_CUSTOMIZE_ACCEPT);
    EXPECT_EQ(GetCharacterTable().m_aCharacters.size(), 1u);
    EXPECT_EQ(GetCharacterTable().m_nMoney, 0) << "the gold goes down to nothing, not below";
    EXPECT_NE(GetCurrentMainMenuDialog(), pDialog) << "the character list follows";
}

TEST_F(CustomizeCharacterDialogTest, ThePadWorksTheRowsAndTheDialogTakesItsPadTemplate)
{
    // The pad has to be on before Open, because the template is chosen when the dialog is created.
    m_host.m_bPad = 1;
    CCustomizeCharacterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_NE(pDialog->GetDlgItem(ID_CUSTOMIZE_PREVIEW), nullptr);
    EXPECT_EQ(pDialog->GetTemplateId(MAIN_MENU_CUSTOMIZE_CHARACTER, 0), MAIN_MENU_CUSTOMIZE_CHARACTER_PAD);
    EXPECT_EQ(pDialog->GetTemplateId(MAIN_MENU_CREATE_NETWORK_CHARACTER, 0), MAIN_MENU_CREATE_NETWORK_CHARACTER_PAD);
    pDialog->SelectInitialItem(0, 0, 0);
    ASSERT_NE(pDialog->GetPadItem(), nullptr);
    EXPECT_EQ(dynamic_cast<CSDialogItem*>(pDialog->GetPadItem())->GetId(), 1314);

    EXPECT_EQ(pDialog->OnXPadButtonDown(PAD_UP), 1);
    EXPECT_EQ(dynamic_cast<CSDialogItem*>(pDialog->GetPadItem())->GetId(), 1158)
        << "up from the first row wraps to the last shown slider";
    // Switches from Face to Body, which has four scalers. The last visible slider moves from 1158
    // to 1160, and the wrap upwards from the first row has to follow it.
    Press(*pDialog, 1216);
    pDialog->SelectItem(pDialog->GetDlgItem(1314), 0);
    EXPECT_EQ(pDialog->OnXPadButtonDown(PAD_UP), 1);
    EXPECT_EQ(dynamic_cast<CSDialogItem*>(pDialog->GetPadItem())->GetId(), 1160);
    EXPECT_EQ(pDialog->OnXPadButtonDown(PAD_DOWN), 1);
    EXPECT_EQ(dynamic_cast<CSDialogItem*>(pDialog->GetPadItem())->GetId(), 1314) << "down from the last slider wraps";
    EXPECT_EQ(pDialog->OnXPadButtonDown(PAD_DOWN), 1);
    EXPECT_EQ(dynamic_cast<CSDialogItem*>(pDialog->GetPadItem())->GetId(), 1207);

    // Brings the hair row to 1, so that the step to the left has somewhere to go.
    Press(*pDialog, 1208);
    EXPECT_EQ(pDialog->OnXPadButtonDown(PAD_STICK_LEFT), 1);
    EXPECT_EQ(pDialog->GetRowIndex(ROW_HAIR), 0) << "left on the hair row steps it back";
    EXPECT_EQ(pDialog->OnXPadButtonDown(PAD_DECREASE), 0) << "a row with commands ignores the forwarded codes";

    pDialog->SelectItem(pDialog->GetDlgItem(1157), 0);
    auto* pSlider = dynamic_cast<CSSliderCtrl*>(pDialog->GetDlgItem(1157));
    const int nBefore = pSlider->GetSliderValue();
    pDialog->OnXPadButtonDown(PAD_STICK_LEFT);
    EXPECT_LT(pSlider->GetSliderValue(), nBefore) << "left on a slider row moves the slider";
    EXPECT_EQ(pDialog->OnXPadButtonRepeat(PAD_LIST_UP), 1) << "a slider row swallows the list codes";
}

TEST_F(CustomizeCharacterDialogTest, PadBackTogglesTheProgramWidePadInformation)
{
    m_host.m_bPad = 1;
    CCustomizeCharacterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    const int bBefore = g_bPadInfoSwitch;
    constexpr int PAD_BACK_BUTTON = 5;
    EXPECT_EQ(pDialog->OnXPadButtonDown(PAD_BACK_BUTTON), 1);
    EXPECT_NE(g_bPadInfoSwitch, bBefore);
    // The second press also puts the switch back as it was found, which matters because it is
    // shared by the whole program.
    EXPECT_EQ(pDialog->OnXPadButtonDown(PAD_BACK_BUTTON), 1);
    EXPECT_EQ(g_bPadInfoSwitch, bBefore);
}

// Main frames run from 10 to 12 and second frames from 40 to 41, each wrapping to its first. The
// clock moving from 1 to 5 advances one frame, not four, and a repeated time advances none.
TEST(CharacterPreviewAnimation, TheIdleAnimationStepsPerClockCountAndStandsStillDuringAHold)
{
    SPreviewAnimation animation;
    animation.nMainFirst = 10;
    animation.nMainLast = 12;
    animation.nSecondFirst = 40;
    animation.nSecondLast = 41;
    struct Step {
        uint32_t nNow;
        bool bCloseUp;
        // A negative value leaves the running hold alone. At time 8 a hold of 60 drops to 59; at
        // 68 sixty more counts have passed, so it ends at 0 rather than -1, and the frames still
        // stand until the update at 69.
        int nHoldBefore;
        int nMain, nSecond, nHoldAfter;
    } const arrSteps[] = {
        {1, false, 0, 10, 40, 0},  {1, false, 0, 10, 40, 0},  {5, false, 0, 11, 41, 0}, {6, false, 0, 12, 40, 0},
        {7, false, 0, 10, 41, 0},  {8, false, 60, 10, 41, 59}, {68, false, -1, 10, 41, 0}, {69, false, -1, 11, 40, 0},
        {70, true, -1, 10, 41, 0}, {71, true, -1, 10, 40, 0},
    };
    for (const Step& step : arrSteps) {
        if (step.nHoldBefore >= 0)
            animation.nHold = step.nHoldBefore;
        animation.Update(step.nNow, step.bCloseUp);
        EXPECT_EQ(animation.nMain, step.nMain) << step.nNow;
        EXPECT_EQ(animation.nSecond, step.nSecond) << step.nNow;
        EXPECT_EQ(animation.nHold, step.nHoldAfter) << step.nNow;
    }
    // Refreshing extends a hold that is still running, as with the 3 below, but must not start one
    // from 0.
    animation.RefreshHold();
    EXPECT_EQ(animation.nHold, 0) << "a hold that ran out stays out";
    animation.nHold = 3;
    animation.RefreshHold();
    EXPECT_EQ(animation.nHold, PREVIEW_HOLD);
}

TEST(CustomizeCharacterDialog, ANetworkCharacterTakesItsPriceFromTheGoldButNeverBelowNothing)
{
    // 199 for a price of 200 ends at 0, not at -1. A price of -5 leaves 100 as it is, so a
    // negative price does not add gold.
    struct Case {
        int nGold, nPrice, nGoldAfter;
    } const arrCases[] = {
        {500, 200, 300},
        {200, 200, 0},
        {199, 200, 0},
        {0, 0, 0},
        {100, -5, 100},
    };
    for (const Case& c : arrCases) {
        // The payment changes its argument in place, so it works on a copy and the table row stays
        // available for the message.
        int nGold = c.nGold;
        PayForNetworkCharacter(nGold, c.nPrice);
        EXPECT_EQ(nGold, c.nGoldAfter) << c.nGold << " for " << c.nPrice;
    }
}

} // namespace
