#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"

#include "MenuFixture.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Online/SelectCharacterDialog.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

constexpr int RPG_PRICE = 100;
constexpr uint32_t FLAGS_KNIGHT = HERO_KIND_CAMPAIGN | HERO_KIND_NETWORK_RPG | 1;
constexpr uint32_t FLAGS_DUELIST = HERO_KIND_NETWORK_PVP | 1;
constexpr uint32_t FLAGS_RANGER = HERO_KIND_NETWORK_RPG | 2;

class CustomizeCharacterDialogTest : public CMenuTest {
protected:
    void SetUp() override
    {
        CMenuTest::SetUp();
        WriteParameters();
        WriteScalers();
        CDialogTemplateWriter writer;
        WriteMainScreen(writer);
        WriteCustomize(writer, "IDD_CUSTOMIZE", MAIN_MENU_CUSTOMIZE_CHARACTER, false);
        WriteCustomize(writer, "IDD_CUSTOMIZE_PAD", MAIN_MENU_CUSTOMIZE_CHARACTER_PAD, false);
        WriteCustomize(writer, "IDD_CREATE", MAIN_MENU_CREATE_NETWORK_CHARACTER, true);
        LoadTemplates(writer);
        MountData();
    }
    void TearDown() override
    {
        CloseMainMenu(1);
        GetCharacterTable() = SCharacterTable();
        FreeParameters();
        CMenuTest::TearDown();
    }
    static void AddHero(CParFileWriter& par, int nGroup, const char* szName, uint32_t nClass, uint32_t nFlags,
                        const std::vector<int32_t>& arrBodies, int32_t nAnimations)
    {
        CParTemplateBuilder block = par.AddTemplate(nGroup, szName);
        std::vector<int32_t> arrSkills(HERO_SKILLS, 0);
        for (int nSkill : {0, 1, 2, 3, 4, 9, 12, 20, 30, 39})
            arrSkills[size_t(nSkill)] = 1;
        for (int nWord = 0; nWord <= UNIT_WORD_LOOKS; ++nWord) {
            switch (nWord) {
            case PARAMS_WORD_CLASS_ID: block.Int(int32_t(nClass)); break;
            case UNIT_WORD_ANIMATION_PARAMS: block.Int(nAnimations); break;
            case UNIT_WORD_CREATURE_FLAGS: block.Int(int32_t(nFlags)); break;
            case HERO_WORD_ATTRIBUTE_POINTS: block.Int(5); break;
            case HERO_WORD_SKILL_POINTS: block.Int(3); break;
            case HERO_WORD_BASE_ATTRIBUTES: block.IntArray({11, 12, 13, 14}); break;
            case HERO_WORD_BASE_SKILLS: block.IntArray(arrSkills); break;
            case UNIT_WORD_LOOKS: block.IntArray(arrBodies); break;
            default: block.Int(0); break;
            }
        }
    }
    // A look with that many hair models and colours of each kind, and the two scaler files.
    static void AddLook(CParFileWriter& par, int nGroup, const char* szName, int nHair, int nColours)
    {
        CParTemplateBuilder block = par.AddTemplate(nGroup, szName);
        block.Int(0);
        for (int nPart = 0; nPart < LOOK_PART_COUNT; ++nPart) {
            std::vector<CSStringA> arrModels;
            for (int i = 0; i < (nPart == 1 ? nHair : 1); ++i)
                arrModels.push_back(CSStringA("Hair.vdf"));
            block.StringArray(arrModels);
        }
        block.String("").String("").String("Scalers\\Head.txt").String("Scalers\\Body.txt");
        for (int nList = 0; nList < LOOK_COLOUR_LIST_COUNT; ++nList)
            block.IntArray(std::vector<int32_t>(size_t(nColours), -1));
    }
    void WriteParameters()
    {
        CParFileWriter par;
        AddDemoTemplates(par, {{GAME_RULES_WORD_RPG_CHARACTER_PRICE, RPG_PRICE}});
        const int nSkipped = par.AddGroup(0, 1);
        const int nHeroes = par.AddGroup();
        const int nLooks = par.AddGroup();
        m_nLookA = par.TemplateId(nLooks, 0);
        m_nLookB = par.TemplateId(nLooks, 1);
        const uint32_t nAnimations = par.TemplateId(nLooks, 2);
        AddHero(par, nSkipped, "Hidden", CLASS_ID_HERO, FLAGS_KNIGHT, {}, 0);
        AddHero(par, nHeroes, "Wolf", CLASS_ID_UNIT, FLAGS_KNIGHT, {}, 0);
        m_nDuelist = par.TemplateId(nHeroes, 1);
        AddHero(par, nHeroes, "Duelist", CLASS_ID_HERO, FLAGS_DUELIST, {int32_t(m_nLookA)}, 0);
        m_nKnight = par.TemplateId(nHeroes, 2);
        AddHero(par, nHeroes, "Knight", CLASS_ID_HERO, FLAGS_KNIGHT, {int32_t(m_nLookA), int32_t(m_nLookB)},
                int32_t(nAnimations));
        m_nRanger = par.TemplateId(nHeroes, 3);
        AddHero(par, nHeroes, "Ranger", CLASS_ID_HERO, FLAGS_RANGER, {int32_t(m_nLookB)}, 0);
        AddLook(par, nLooks, "LookA", 3, 4);
        AddLook(par, nLooks, "LookB", 0, 2);
        // The idle animation runs over frames 10 to 12, the second one over 40 to 41.
        CParTemplateBuilder table = par.AddTemplate(nLooks, "Animations");
        table.Int(0);
        for (int nAnimation = 0; nAnimation <= PREVIEW_SECOND_ANIMATION; ++nAnimation)
            table.IntArray(nAnimation == PREVIEW_IDLE_ANIMATION     ? std::vector<int32_t>{0, 10, 12}
                           : nAnimation == PREVIEW_SECOND_ANIMATION ? std::vector<int32_t>{0, 40, 41}
                                                                    : std::vector<int32_t>{});
        ASSERT_EQ(ReadParBytes(ParContent(par)), 1);
    }
    // Set A: two face scalers; set B: four of the body and one of the legs.
    void WriteScalers()
    {
        std::filesystem::create_directories(m_dir.Path() / "data" / "Scalers");
        std::ofstream(m_dir.Path() / "data" / "Scalers" / "Head.txt") << "[Nose|Face]\nNose 1 1 1\n[Chin|Face]\nChin 1 1 1\n";
        std::ofstream body(m_dir.Path() / "data" / "Scalers" / "Body.txt");
        for (const char* szName : {"Height|Body", "Arm Length|Body", "Chest|Body", "Belly|Body", "Knee|Legs"})
            body << "[" << szName << "]\nSpine 1 1 1\n";
    }
    static void WriteCustomize(CDialogTemplateWriter& writer, const std::string& strName, int nId, bool bCharacter)
    {
        writer.Define(strName, nId);
        writer.BeginDialog(strName, 0, 0, 1024, 768, "WS_VISIBLE");
        int y = 10;
        // The campaign's first row is the difficulty, at the top.
        std::vector<int> arrRows;
        if (!bCharacter)
            arrRows.push_back(ROW_DIFFICULTY);
        for (int nRow = bCharacter ? ROW_RACE : ROW_BODY; nRow < ROW_DIFFICULTY; ++nRow)
            arrRows.push_back(nRow);
        for (int nRow : arrRows) {
            const SCustomizeRow& row = CUSTOMIZE_ROW_IDS[nRow];
            Control(writer, "LTEXT", row.nValue, 100, y);
            Control(writer, "PUSHBUTTON", row.nPrevious, 10, y);
            Control(writer, "PUSHBUTTON", row.nNext, 200, y);
            y += 30;
        }
        for (int d = 0; d < 4; ++d) {
            const std::string strId = "IDC_" + std::to_string(ID_CUSTOMIZE_FIRST_SLIDER + d);
            writer.Define(strId, ID_CUSTOMIZE_FIRST_SLIDER + d);
            writer.GenericControl("", strId, "msctls_trackbar32", "WS_VISIBLE", 100, y, 80, 20);
            Control(writer, "LTEXT", ID_CUSTOMIZE_FIRST_SLIDER_LABEL + d, 10, y);
            y += 30;
        }
        for (int nControl : {ID_CUSTOMIZE_ACCEPT, ID_MENU_BACK, ID_CUSTOMIZE_PREVIEW})
            Control(writer, "PUSHBUTTON", nControl, 600, y += 30);
        if (bCharacter)
            Control(writer, "LTEXT", ID_CUSTOMIZE_DESCRIPTION, 600, 10);
        writer.EndDialog();
    }
    static void Control(CDialogTemplateWriter& writer, const char* szKind, int nId, int x, int y)
    {
        const std::string strId = "IDC_" + std::to_string(nId);
        writer.Define(strId, nId);
        writer.Control(szKind, true, "", strId, x, y, 80, 20, "WS_VISIBLE");
    }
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
    static int Press(CCustomizeCharacterDialog& dialog, int nId) { return dialog.WindowProc(DMSG_COMMAND, nId, 0); }

    uint32_t m_nLookA = 0, m_nLookB = 0, m_nKnight = 0, m_nDuelist = 0, m_nRanger = 0;
};

TEST_F(CustomizeCharacterDialogTest, ACampaignHeroIsTheFirstCampaignTemplateAndAcceptingStartsTheCampaignWithIt)
{
    CCustomizeCharacterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetCampaign("Scripts\\Campaigns\\Demo.zco", "1");
    ASSERT_EQ(pDialog->GetHeroTemplates().GetSize(), 1);
    const SCharacterCreationParams& record = pDialog->GetRecord();
    EXPECT_EQ(record.m_nTemplateId, m_nKnight) << "skipped groups and other classes are passed over";
    EXPECT_EQ(record.m_nAttributePoints, 5);
    EXPECT_EQ(record.m_anBaseAttributes[3], 14);
    EXPECT_EQ(record.m_anBaseSkills[39], 1);
    EXPECT_EQ(pDialog->GetCharacterDifficulty(), 1);
    EXPECT_EQ(Text(*pDialog, 1314), u"translateCharacterDifficultyLevelMedium");
    EXPECT_NE(pDialog->GetPreview(), nullptr) << "the placeholder became the preview";
    EXPECT_EQ(pDialog->GetPreview()->GetHandle(), m_nKnight);

    EXPECT_EQ(Press(*pDialog, 1313), 1);
    EXPECT_EQ(pDialog->GetCharacterDifficulty(), 2);
    EXPECT_FALSE(Enabled(*pDialog, 1313));
    Press(*pDialog, 1313);
    EXPECT_EQ(pDialog->GetCharacterDifficulty(), 2) << "a step past the end does nothing";
    Press(*pDialog, 1208);
    Press(*pDialog, 1214);
    Press(*pDialog, ID_CUSTOMIZE_ACCEPT);
    EXPECT_EQ(m_menuHost.m_arrEvents,
              (std::vector<std::string>{"start Scripts\\Campaigns\\Demo.zco 2 1 BkgCampaignLoadProgress"}));
    EXPECT_EQ(m_menuHost.m_nStartedTemplate, m_nKnight);
    EXPECT_EQ(m_menuHost.m_nStartedHair, 1);
    EXPECT_EQ(GetCurrentMainMenuDialog(), nullptr) << "the game takes over";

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
    EXPECT_EQ(pDialog->GetRowIndex(ROW_HAIR), -1);
    EXPECT_EQ(record.m_anLookParts[1], 2);
    EXPECT_EQ(pDialog->GetRowIndex(ROW_SKIN_COLOUR), 1) << "two colours: the index stays";
}

TEST_F(CustomizeCharacterDialogTest, ScalerSlidersShowTheGroupAndSlidersPastTheSetAreHiddenAndInert)
{
    CCustomizeCharacterDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    const SCharacterCreationParams& record = pDialog->GetRecord();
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
    EXPECT_FLOAT_EQ(record.m_afLookA[1], 0.8f);
    EXPECT_EQ(pDialog->GetPreviewAnimation().nHold, PREVIEW_HOLD);
    pDialog->WindowProc(DMSG_BAR_FINAL, 1160, 50);
    EXPECT_EQ(record.m_afLookA.GetSize(), 2) << "a hidden slider writes nothing";

    Press(*pDialog, 1216);
    Press(*pDialog, 1216);
    EXPECT_EQ(Text(*pDialog, 1215), u"translateScalersGroupLegs");
    EXPECT_TRUE(Shown(*pDialog, 1157));
    EXPECT_FALSE(Shown(*pDialog, 1158)) << "the legs have one scaler";
    Press(*pDialog, 1154);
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
    Press(*pDialog, 1203);
    EXPECT_EQ(pDialog->GetRecord().m_nTemplateId, m_nKnight);
    EXPECT_EQ(Text(*pDialog, 1204), u"translateKnighttranslateHeroTypeSuffixRPG");

    // Too little gold: no character, nothing paid, the dialog stays.
    Press(*pDialog, ID_CUSTOMIZE_ACCEPT);
    EXPECT_TRUE(GetCharacterTable().m_aCharacters.empty());
    EXPECT_EQ(GetCharacterTable().m_nMoney, RPG_PRICE - 1);
    EXPECT_EQ(GetCurrentMainMenuDialog(), pDialog);

    Press(*pDialog, 1216);
    const int nGroup = pDialog->GetRowIndex(ROW_SCALER_GROUP);
    Press(*pDialog, 1201);
    EXPECT_EQ(Text(*pDialog, 1202), u"translateCharacterFemale");
    ASSERT_EQ(pDialog->GetHeroTemplates().GetSize(), 1);
    EXPECT_EQ(pDialog->GetRecord().m_nTemplateId, m_nRanger);
    EXPECT_EQ(pDialog->GetRowIndex(ROW_TEMPLATE), 0);
    EXPECT_EQ(pDialog->GetRowIndex(ROW_SCALER_GROUP), nGroup) << "a new race keeps the scaler group";

    GetCharacterTable().m_nMoney = RPG_PRICE + 5;
    Press(*pDialog, ID_CUSTOMIZE_ACCEPT);
    ASSERT_EQ(GetCharacterTable().m_aCharacters.size(), 1u);
    EXPECT_EQ(GetCharacterTable().m_nMoney, 5);

    pDialog = Open(HERO_KIND_NETWORK_PVP);
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(Text(*pDialog, 1204), u"translateDuelist") << "only the mask of both kinds names the kind";
}

TEST_F(CustomizeCharacterDialogTest, ThePadWorksTheRowsAndTheDialogTakesItsPadTemplate)
{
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
    Press(*pDialog, 1216);
    pDialog->SelectItem(pDialog->GetDlgItem(1314), 0);
    EXPECT_EQ(pDialog->OnXPadButtonDown(PAD_UP), 1);
    EXPECT_EQ(dynamic_cast<CSDialogItem*>(pDialog->GetPadItem())->GetId(), 1160);
    EXPECT_EQ(pDialog->OnXPadButtonDown(PAD_DOWN), 1);
    EXPECT_EQ(dynamic_cast<CSDialogItem*>(pDialog->GetPadItem())->GetId(), 1314) << "down from the last slider wraps";
    EXPECT_EQ(pDialog->OnXPadButtonDown(PAD_DOWN), 1);
    EXPECT_EQ(dynamic_cast<CSDialogItem*>(pDialog->GetPadItem())->GetId(), 1207);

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
    animation.RefreshHold();
    EXPECT_EQ(animation.nHold, 0) << "a hold that ran out stays out";
    animation.nHold = 3;
    animation.RefreshHold();
    EXPECT_EQ(animation.nHold, PREVIEW_HOLD);
}

TEST(CustomizeCharacterDialog, ANetworkCharacterIsPaidForOnlyWhenTheGoldReachesItsPrice)
{
    struct Case {
        int nGold, nPrice;
        bool bPaid;
        int nGoldAfter;
    } const arrCases[] = {
        {500, 200, true, 300},
        {200, 200, true, 0},
        {199, 200, false, 199},
        {0, 0, true, 0},
        {100, -5, false, 100},
    };
    for (const Case& c : arrCases) {
        int nGold = c.nGold;
        EXPECT_EQ(PayForNetworkCharacter(nGold, c.nPrice), c.bPaid) << c.nGold << " for " << c.nPrice;
        EXPECT_EQ(nGold, c.nGoldAfter);
    }
}

} // namespace
