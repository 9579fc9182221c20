// The parameters and skills page: which rows show and which raises are offered (the rules' word), the
// commands a click, a right click and the pad issue with the page's opening values as the offered floor,
// the sound each asks for, rows shown again only when the hero's values change, and where the pad starts.
#include "gamecore/Interface/Hero/HeroSkillsControl.h"

#include "HeroScreenFixture.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/Interface/Hero/SkillPictures.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "../Items/InterfaceFixtures.h"
#include "gamecore/Session/TranslateFormat.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The hero's state as the tests set it. The fixture owns it and the fake source only refers to it,
// so a test can change a value after the page is built and the page meets the change at its next
// read.
struct SFakeHero {
    bool bHero = true;
    SHeroPointValues values;
    std::set<int> setRaisableParameters;
    std::set<int> setRaisableSkills;
    // Counts the calls of GetParameterTexts. It stands in for "the rows were shown again", since
    // one full showing reads the text of each parameter once.
    int nParameterTextReads = 0;
    CSStringW strSkillTip;
};

// Answers the page's questions from SFakeHero. Each page owns its own source, but the sources
// share the fixture's hero, so the values outlive a page that is removed and added again.
class CFakeSkillsSource final : public IHeroSkillsSource {
public:
    explicit CFakeSkillsSource(SFakeHero& hero) : m_hero(hero) {}
    bool ReadValues(SHeroPointValues& values) override
    {
        // Without a hero the caller's values stay as they were, and only the false result tells
        // the page that there is nothing to show.
        if (m_hero.bHero)
            values = m_hero.values;
        return m_hero.bHero;
    }
    bool CanRaiseParameter(int p) override { return m_hero.setRaisableParameters.count(p) != 0; }
    bool CanRaiseSkill(int s, bool& bAlternative) override
    {
        // The flag is written on each call, whatever the answer, so the caller never reads an
        // unset value.
        bAlternative = false;
        return m_hero.setRaisableSkills.count(s) != 0;
    }
    void GetParameterTexts(int p, CSStringW& strText, CSStringW& strTooltip) override
    {
        ++m_hero.nParameterTextReads;
        // The text is made from the value at the time of the call, so an item's text also shows
        // when it was last read: after a change from 12 to 13 it keeps 12 until the page asks
        // again.
        strText = TranslateFormat("translateParamPointsFormat", SFormatArg::Int32(m_hero.values.anParameters[size_t(p)]));
        strTooltip = CSStringW();
    }
    CSStringW GetSkillTooltip(int) override { return m_hero.strSkillTip; }

private:
    SFakeHero& m_hero;
};

class HeroSkillsControlTest : public CHeroScreenTest {
protected:
    void SetUp() override
    {
        CHeroScreenTest::SetUp();
        // Four different values, so a command or a text that takes the wrong parameter's value
        // fails the test.
        m_hero.values.anParameters = {10, 12, 14, 16};
        m_hero.values.anSkills[5] = 3;
        m_hero.values.anSkills[30] = 1;
        // Skills 0, 1, 5 and 30 in the class's masks; 7 is not.
        m_hero.values.nFirstSkillMask = (1u << 0) | (1u << 1) | (1u << 5);
        // The second mask counts its bits from skill 22, so skill 30 is bit 8 here.
        m_hero.values.nSecondSkillMask = 1u << (30 - 22);
        m_hero.setRaisableParameters = {0, 2};
        // Skill 5 is in the class's mask but not in this set, which gives the tests a row that
        // shows while its raise is not offered.
        m_hero.setRaisableSkills = {30};
    }
    CHeroSkillsControl* AddPage()
    {
        return AddControl(new CHeroSkillsControl(std::make_unique<CFakeSkillsSource>(m_hero)));
    }
    static bool Enabled(const CSDialogItem* pItem) { return !(pItem->GetStateWord() & CTRL_DISABLED); }

    SFakeHero m_hero;
};

} // namespace

// A skill with a description gets its tip, unless the item tool-tips setting is off.
TEST_F(HeroSkillsControlTest, SkillTipsFollowTheItemTooltipsSetting)
{
    m_hero.strSkillTip = u"Swordsmanship";
    ItemTooltipsSetting() = 0;
    AddPage();
    EXPECT_EQ(Item(HERO_SKILL_BUTTON_ID + 30)->GetToolTip(), nullptr);
    ItemTooltipsSetting() = 1;
    // The first page goes before the second is added, so that Item finds the button built under
    // the new setting.
    RemoveControls();
    AddPage();
    EXPECT_NE(Item(HERO_SKILL_BUTTON_ID + 30)->GetToolTip(), nullptr);
}

TEST_F(HeroSkillsControlTest, RowsShowByTheClassAndRaisesByTheRules)
{
    AddPage();
    // Three rows hidden for two reasons: skill 7 is missing from the masks, while 0 and 1 are
    // hidden although their bits are set.
    for (int s : {0, 1, 7})
        EXPECT_FALSE(Item(HERO_SKILL_BUTTON_ID + s)->IsVisible()) << "skill " << s;
    EXPECT_FALSE(Item(HERO_SKILL_ICON_ID + 0)->IsVisible()) << "skills 0 and 1 never show, even in the mask";
    EXPECT_TRUE(Item(HERO_SKILL_BUTTON_ID + 5)->IsVisible());
    // Showing and offering are separate answers: the mask makes skill 5's button visible, and
    // CanRaiseSkill's refusal leaves it disabled.
    EXPECT_FALSE(Enabled(Item(HERO_SKILL_BUTTON_ID + 5)));
    EXPECT_TRUE(Enabled(Item(HERO_SKILL_BUTTON_ID + 30)));
    EXPECT_TRUE(Enabled(Item(HERO_PARAMETER_BUTTON_ID + 2)));
    EXPECT_FALSE(Enabled(Item(HERO_PARAMETER_BUTTON_ID + 1)));
    EXPECT_TRUE(Item(HERO_PARAMETER_TEXT_ID + 3)->GetControlText() ==
                TranslateFormat("translateParamPointsFormat", SFormatArg::Int32(16)));
}

TEST_F(HeroSkillsControlTest, EachActionIssuesItsCommandWithTheOpeningValueAndAsksItsSound)
{
    auto* pPage = AddPage();
    // One action and what it must issue. bRaise picks a raise or a lowering, bPad picks the pad or
    // the mouse, and nOpening is the value the page was built with.
    struct SCase {
        const char* szAction;
        int nItem;
        bool bRaise;
        bool bPad;
        int32_t nType, nIndex, nOpening;
        int nSound;
    };
    // Type 106 is a parameter's command and 107 a skill's. The skill sounds here lie four above
    // the matching parameter sounds: 0 and 4 for an offered raise, 3 and 7 for a lowering with
    // nothing to take back.
    const SCase CASES[] = {
        {"click an offered parameter", HERO_PARAMETER_BUTTON_ID + 0, true, false, 106, 0, 10, 0},
        {"click a parameter the rules refuse", HERO_PARAMETER_BUTTON_ID + 1, true, false, 106, 1, 12, 1},
        {"right click a parameter not raised", HERO_PARAMETER_BUTTON_ID + 3, false, false, 106, 3, 16, 3},
        {"pad A on an offered skill", HERO_SKILL_BUTTON_ID + 30, true, true, 107, 30, 1, 4},
        {"pad X on a skill not raised", HERO_SKILL_BUTTON_ID + 5, false, true, 107, 5, 3, 7},
    };
    for (const SCase& c : CASES) {
        m_path.m_arrIssued.clear();
        // Code 10 raises and 12 lowers, on the same items that the mouse clicks.
        if (c.bPad)
            EXPECT_TRUE(pPage->OnPadButton(c.nItem, c.bRaise ? 10 : 12)) << c.szAction;
        else
            EXPECT_TRUE(c.bRaise ? pPage->OnItemCommand(c.nItem) : pPage->OnItemRightClick(c.nItem)) << c.szAction;
        ASSERT_EQ(m_path.m_arrIssued.size(), 1u) << c.szAction << ": issued every time, the rules refuse";
        const SIssuedCommand& issued = m_path.m_arrIssued[0];
        EXPECT_EQ(issued.nType, c.nType) << c.szAction;
        // A parameter that is 0 may be absent from the recorded command, so a missing key counts
        // as 0. Parameter 0's index and the raise flag of a lowering both depend on this. The
        // opening value is never 0 in these cases and is read directly.
        EXPECT_EQ(issued.params.count(1) ? issued.params.at(1) : 0, c.nIndex) << c.szAction;
        EXPECT_EQ(issued.params.count(2) ? issued.params.at(2) : 0, c.bRaise ? 1 : 0) << c.szAction;
        EXPECT_EQ(issued.params.at(3), c.nOpening) << c.szAction;
        EXPECT_EQ(pPage->GetLastSound(), c.nSound) << c.szAction;
    }
    // The last case left its command in the list, which has to be empty for the final check to
    // mean anything.
    m_path.m_arrIssued.clear();
    EXPECT_FALSE(pPage->OnItemCommand(HERO_PARAMETER_TEXT_ID));
    EXPECT_FALSE(pPage->OnPadButton(HERO_SKILL_BUTTON_ID + 30, 11)) << "B is no raise or lowering";
    EXPECT_TRUE(m_path.m_arrIssued.empty());
}

TEST_F(HeroSkillsControlTest, ARaisedValueCanBeTakenBackDownToTheOpeningValueOnly)
{
    auto* pPage = AddPage();
    // The hero's value goes from 10 to 11 as if a raise had been granted. The world update lets
    // the page read it, so that the lowering below has one point to take back.
    m_hero.values.anParameters[0] = 11;
    WorldUpdate();
    pPage->OnItemRightClick(HERO_PARAMETER_BUTTON_ID + 0);
    ASSERT_EQ(m_path.m_arrIssued.size(), 1u);
    EXPECT_EQ(m_path.m_arrIssued[0].params.at(3), 10) << "the floor stays the value the page opened with";
    EXPECT_EQ(pPage->GetLastSound(), 2) << "something to take back";

    // A page laid out anew takes the present values as its floor.
    RemoveControls();
    // The new page opens at 11, so floor and present value are equal and the same right click now
    // asks for sound 3 instead of 2.
    pPage = AddPage();
    pPage->OnItemRightClick(HERO_PARAMETER_BUTTON_ID + 0);
    // The list was not cleared after the first page's command, so the newest one is taken from its
    // end.
    EXPECT_EQ(m_path.m_arrIssued.back().params.at(3), 11);
    EXPECT_EQ(pPage->GetLastSound(), 3);
}

TEST_F(HeroSkillsControlTest, RowsAndPointsAreShownAgainOnlyWhenTheHerosValuesChange)
{
    AddPage();
    // Building the page reads the texts too, so the checks compare against this count and not
    // against 0.
    const int nReads = m_hero.nParameterTextReads;
    WorldUpdate();
    EXPECT_EQ(m_hero.nParameterTextReads, nReads) << "nothing changed";

    m_hero.values.nSkillPoints = 4;
    m_hero.values.anParameters[1] = 13;
    // A timer message with no world update behind it: the changed values must wait, even though
    // they are already there to be read.
    m_pControls->DispatchMessage(ITEMS_MSG_TIMER, 0, 0);
    EXPECT_EQ(m_hero.nParameterTextReads, nReads) << "no world update";
    WorldUpdate();
    // One changed parameter makes the page read the texts of all of them, not just its own.
    EXPECT_EQ(m_hero.nParameterTextReads, nReads + HERO_PARAMETER_COUNT);
    EXPECT_TRUE(Item(HERO_PARAMETER_TEXT_ID + 1)->GetControlText() ==
                TranslateFormat("translateParamPointsFormat", SFormatArg::Int32(13)));
    EXPECT_TRUE(Item(HERO_SKILL_POINTS_ID)->GetControlText() ==
                TranslateFormat("translateSkillsDialogSkillsPoints", SFormatArg::Int32(4)));
}

TEST_F(HeroSkillsControlTest, ThePadStartsOnTheParametersWhileParameterPointsAreLeft)
{
    struct SCase {
        int32_t nParameterPoints, nSkillPoints;
        int nFocus;
    };
    // Parameter points win over skill points, and with neither left the pad still starts on the
    // parameters. With skill points only, it starts on skill 5, the first row that shows, although
    // the rules offer no raise there.
    const SCase CASES[] = {
        {3, 0, HERO_PARAMETER_BUTTON_ID},
        {3, 2, HERO_PARAMETER_BUTTON_ID},
        {0, 2, HERO_SKILL_BUTTON_ID + 5},
        {0, 0, HERO_PARAMETER_BUTTON_ID},
    };
    for (const SCase& c : CASES) {
        RemoveControls();
        m_hero.values.nParameterPoints = c.nParameterPoints;
        m_hero.values.nSkillPoints = c.nSkillPoints;
        EXPECT_EQ(AddPage()->DefaultPadFocusItem(), c.nFocus) << c.nParameterPoints << " " << c.nSkillPoints;
    }
}

TEST_F(HeroSkillsControlTest, WithoutALocalHeroThePageBuildsNothing)
{
    // Set before the page is added, because the page decides while it is being built whether it
    // has a hero to show.
    m_hero.bHero = false;
    auto* pPage = AddPage();
    EXPECT_EQ(pPage->GetItems().GetSize(), 0);
    EXPECT_EQ(Item(HERO_SKILL_BUTTON_ID + 5), nullptr);
    EXPECT_EQ(pPage->Refresh(1), 0);
}

// Where the set's pictures are numbered, each skill button shows the picture of its place in the series
// and each level icon the picture of its skill's level, or of the highest lower level the set has; a
// raise shows the new level.
TEST_F(HeroSkillsControlTest, NumberedPicturesGiveEachButtonItsOwnAndEachIconItsSkillsLevel)
{
    // The gaps are deliberate: buttons 0 and 3 and levels 0 to 2 exist, so the checks can tell an
    // exact match, a missing picture and a fall back to a lower level apart.
    for (const char* szName : {"SkillButton0", "SkillButton3", "SkillLevel0", "SkillLevel1", "SkillLevel2"})
        WritePicture(std::string("Interface/Skills/") + szName + ".dds", 8, 8);
    MountData();
    SInterfaceSetData& set = InterfaceSet();
    // The index the first added name will get. The templates refer to the two names by it, and the
    // end of the test cuts the table back to this size.
    const int16_t nButtonTexture = int16_t(set.arrTextureNames.GetSize());
    set.arrTextureNames.Add(CSStringA("Interface\\Skills\\SkillButton0.dds"));
    set.arrTextureNames.Add(CSStringA("Interface\\Skills\\SkillLevel0.dds"));
    constexpr int BUTTON_TEMPLATE = 240, ICON_TEMPLATE = 241;
    SetInterfaceTemplate(BUTTON_TEMPLATE, MakeTemplate(0, {GridTemplateLook(0, nButtonTexture, 0, 0, 0, 8, 0, 0, 8, 0)}));
    SetInterfaceTemplate(ICON_TEMPLATE, MakeTemplate(0, {GridTemplateLook(0, int16_t(nButtonTexture + 1), 0, 0, 0, 8, 0, 0, 8, 0)}));
    CRef<CDialogTemplateDefines> pDefines(new CDialogTemplateDefines);
    pDefines->m_nDialogId = HERO_SKILLS_TEMPLATE;
    // Every button shares one template and every icon another, so a picture that differs between
    // two skills can only come from the numbering.
    for (int s = 0; s < HERO_SKILL_COUNT; ++s)
        pDefines->m_arrItems.push_back({HERO_SKILL_BUTTON_ID + s, BUTTON_TEMPLATE, 0, 0});
    for (int s = 0; s < HERO_SKILL_COUNT; ++s)
        pDefines->m_arrItems.push_back({HERO_SKILL_ICON_ID + s, ICON_TEMPLATE, 0, 0});
    set.mapDialogDefines[HERO_SKILLS_TEMPLATE] = pDefines;

    AddPage();
    // The series leaves out skills 0 and 1, so a skill's picture number is its index less 2: 5
    // gives 3, and 30 gives 28.
    EXPECT_EQ(CSStringA(Item(HERO_SKILL_BUTTON_ID + 5)->GetStatePicture(0)), CSStringA("Interface\\Skills\\SkillButton3.dds"))
        << "skill 5 is the fourth of the numbered buttons";
    EXPECT_TRUE(Item(HERO_SKILL_BUTTON_ID + 30)->GetStatePicture(0).IsEmpty()) << "the set has no picture 28";
    // Icons are numbered by level. Level 3 has no picture and falls to 2, while skill 30 at level
    // 1 finds its own.
    EXPECT_EQ(CSStringA(Item(HERO_SKILL_ICON_ID + 5)->GetStatePicture(0)), CSStringA("Interface\\Skills\\SkillLevel2.dds"))
        << "level 3 shows the highest level pictured";
    EXPECT_EQ(CSStringA(Item(HERO_SKILL_ICON_ID + 30)->GetStatePicture(0)), CSStringA("Interface\\Skills\\SkillLevel1.dds"));

    m_hero.values.anSkills[30] = 2;
    WorldUpdate();
    EXPECT_EQ(CSStringA(Item(HERO_SKILL_ICON_ID + 30)->GetStatePicture(0)), CSStringA("Interface\\Skills\\SkillLevel2.dds"))
        << "the raised level shows";

    // The page goes first, then the defines, templates and names it was built from, so that later
    // tests find the interface set as it was.
    RemoveControls();
    set.mapDialogDefines.RemoveKey(HERO_SKILLS_TEMPLATE);
    SetInterfaceTemplate(BUTTON_TEMPLATE, nullptr);
    SetInterfaceTemplate(ICON_TEMPLATE, nullptr);
    set.arrTextureNames.SetSize(nButtonTexture);
}

// Only the number that ends the name, before the last extension, is opened. "A1.b2.dds" keeps its
// 1, the 12 of "Skill12" goes as a whole, and a name without such a number gives an empty pattern.
TEST(SkillPicturesTest, ASeriesIsTheNameWithItsEndingNumberOpen)
{
    const struct {
        const char* szName;
        const char* szPattern;
    } CASES[] = {
        {"Interface\\Skill12.dds", "Interface\\Skill%d.dds"},
        {"Interface\\Skill.dds", ""},
        {"Level7", "Level%d"},
        {"A1.b2.dds", "A1.b%d.dds"},
        {"", ""},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(CSStringA(NumberedPicturePattern(CSStringA(c.szName))), CSStringA(c.szPattern)) << c.szName;
    // A series with holes: 0 and 2 exist, 1 does not, and "LX" has a letter in the number's place.
    const auto exists = [](const char* szName) {
        return std::string(szName) == "L0" || std::string(szName) == "L2" || std::string(szName) == "LX";
    };
    // Level 4 has neither L4 nor L3 and ends at L2; level 1 passes over the missing L1 to L0. With
    // the flag set, LX is chosen ahead of L0, and a series with no picture at all gives an empty
    // name.
    EXPECT_EQ(CSStringA(ChooseLevelPicture(CSStringA("L%d"), 4, false, exists)), CSStringA("L2"));
    EXPECT_EQ(CSStringA(ChooseLevelPicture(CSStringA("L%d"), 1, false, exists)), CSStringA("L0"));
    EXPECT_EQ(CSStringA(ChooseLevelPicture(CSStringA("L%d"), 1, true, exists)), CSStringA("LX"));
    EXPECT_TRUE(ChooseLevelPicture(CSStringA("M%d"), 3, true, exists).IsEmpty());
}
