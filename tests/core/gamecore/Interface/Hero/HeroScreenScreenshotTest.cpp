// The hero screen of a fixture hero on OpenGL with the demo interface set and the demo's dialog
// templates: the skills tab with its statistics panel and parameters and skills page (texts standing in
// for the rules script's), drawn and compared with a stored picture; the quests tab's map drawn in its
// own area of the screen.
#include "../Controls/DemoInterfaceGlFixture.h"
#include "../Quests/QuestsFixture.h"
#include "common/StoredPicture.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Hero/HeroDialog.h"
#include "gamecore/Interface/Hero/HeroSkillsControl.h"
#include "gamecore/Interface/Hero/HeroStatisticsControl.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Quests/QuestsMapControl.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

#include <map>

#include <string>

namespace {

// A frame of 400 x 300 holds 120000 pixels, so the 60 outliers allowed are 0.05 percent of it. The
// comparison is "less or equal", so exactly 60 still passes.
constexpr int CHANNEL_TOLERANCE = 24;
constexpr size_t OUTLIERS_ALLOWED = 60;

// The single slot holds a borrowed pointer: the fixture's own reference keeps the hero alive, so
// the table must be unregistered before that reference is released. Slots other than 0 answer
// null.
class CFixtureHeroPlayers final : public IGamePlayers {
public:
    int GetSlotCount() const override { return 1; }
    CStoreable* GetHero(int nSlot) const override { return nSlot == 0 ? m_pHero : nullptr; }
    CStoreable* m_pHero = nullptr;
};

// A hero of level 4 with a few points to spend and five skills of its class.
class CFixtureSkills final : public IHeroSkillsSource {
public:
    // Writes just the entries the picture needs and leaves the rest of the caller's structure as
    // it came. The two masks carry the five class skills: bits 2, 5 and 9 make 4 + 32 + 512 =
    // 0x224, bits 0 and 8 make 1 + 256 = 0x101.
    bool ReadValues(SHeroPointValues& values) override
    {
        values.anParameters = {12, 9, 14, 10};
        values.anSkills[2] = 3;
        values.anSkills[5] = 1;
        values.anSkills[22] = 2;
        values.nParameterPoints = 2;
        values.nSkillPoints = 3;
        values.nFirstSkillMask = (1u << 2) | (1u << 5) | (1u << 9);
        values.nSecondSkillMask = (1u << 0) | (1u << 8);
        return true;
    }
    // Refuses parameter 1 although two points are left to spend, so the page meets both answers in
    // one picture.
    bool CanRaiseParameter(int nParameter) override { return nParameter != 1; }
    // Of the three skills given a value in ReadValues, 2 and 22 can be raised and 5 cannot. The
    // alternative flag is written before the answer, so the caller gets a defined value either
    // way.
    bool CanRaiseSkill(int nSkill, bool& bAlternative) override
    {
        bAlternative = false;
        return nSkill == 2 || nSkill == 22;
    }
    void GetParameterTexts(int nParameter, CSStringW& strText, CSStringW& strTooltip) override
    {
        // The rules give the values; the page's labels name them.
        static const char16_t* const VALUES[] = {u"12", u"9", u"14", u"10"};
        // The index is not checked and must be 0 to 3. The texts repeat anParameters from
        // ReadValues (12, 9, 14, 10), so a change there needs the same change here and a new
        // stored picture.
        strText = CSStringW(VALUES[nParameter]);
        strTooltip = CSStringW();
    }
    CSStringW GetSkillTooltip(int) override { return CSStringW(); }
};

SHeroStatisticsTexts FixtureStatistics()
{
    SHeroStatisticsTexts texts;
    // The callbacks ignore the hero they are given. The texts are constant, so these lines of the
    // picture do not depend on the state of the CHero the fixture makes.
    texts.fnHeaders = [](CHero&, CSStringW& strFirst, CSStringW& strSecond) {
        strFirst = CSStringW(u"Aldric, level 4");
        strSecond = CSStringW(u"Experience 1250 of 2000");
    };
    texts.fnRow = [](CHero&, int nRow, SHeroStatisticsRow& row) {
        static const char16_t* const ROWS[] = {u"Hit points 48 / 60", u"Magic 20 / 25", u"Armour 7", u"Damage 6-11"};
        // Rows 0 to 3 are shown; from row 4 on the row is marked hidden with an empty text. The
        // same test guards the array access two lines below, which would otherwise run past its
        // four entries.
        row.nShown = nRow < 4 ? 1 : 0;
        row.nIcon = 0;
        row.strText = CSStringW(nRow < 4 ? ROWS[nRow] : u"");
    };
    return texts;
}

// The language of the picture: the point counts' formats and the parameters' names; every other key
// shows as it is.
int TranslateFixtureKey(CSStringW& strText, const char* szKey)
{
    // The keys are std::string so that the lookup compares characters; with plain pointers, two
    // equal literals could miss each other. The %d stays in the text here, as this hook does no
    // formatting.
    static const std::map<std::string, const char16_t*> s_texts = {
        {"translateSkillsDialogParamsPoints", u"Parameter points: %d"},
        {"translateSkillsDialogSkillsPoints", u"Skill points: %d"},
        {"translateHeroParameterName0", u"Strength"},
        {"translateHeroParameterName1", u"Agility"},
        {"translateHeroParameterName2", u"Endurance"},
        {"translateHeroParameterName3", u"Magic"}};
    const auto it = s_texts.find(szKey);
    if (it == s_texts.end())
        return TranslateKeyUnchanged(strText, szKey);
    strText = CSStringW(it->second);
    return 1;
}

class HeroScreenScreenshotTest : public CDemoInterfaceGlTest {
protected:
    // The sizes are set in the constructor because it runs before SetUp, so the base's SetUp
    // already finds them. The forced scale equals the frame size, 400 x 300.
    HeroScreenScreenshotTest()
    {
        m_nWidth = 400;
        m_nHeight = 300;
        m_nForceScaleX = 400;
        m_nForceScaleY = 300;
    }
    void SetUp() override
    {
        CDemoInterfaceGlTest::SetUp();
        // A skip in the base's SetUp only returns from that function, so it has to be asked for
        // again here. Nothing below is installed in a skipped test, and TearDown makes the same
        // check before undoing it.
        if (IsSkipped())
            return;
        LoadDialogTemplates();
        // The old hook is saved before it is replaced, since the hook is global and must be
        // restored for the tests that follow.
        m_pfnTranslateBefore = TranslateHook;
        TranslateHook = TranslateFixtureKey;
        m_pHero.Attach(new CHero());
        // A living hero: the screen closes itself at its timer without one.
        m_pHero->SetFlags(m_pHero->GetFlags() | OBJECT_FLAG_ALIVE);
        m_players.m_pHero = m_pHero.Get();
        SetGamePlayers(&m_players);
        GetSession().m_nLocalPlayer = 0;
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. The screen is closed while its hero and the player table still
        // exist, and the table is unregistered before the hero it points at is released. In a
        // skipped test the saved hook is still null and must not be written back.
        if (!IsSkipped()) {
            // The reference may be empty here: a test can release its screen itself, as the quests
            // one does, or fail before making it.
            if (m_pScreen.Get())
                m_pScreen->Close();
            m_pScreen.Release();
            GetSession().m_nLocalPlayer = -1;
            SetGamePlayers(nullptr);
            m_pHero.Release();
            TranslateHook = m_pfnTranslateBefore;
        }
        CDemoInterfaceGlTest::TearDown();
    }

    CRef<CHero> m_pHero;
    CFixtureHeroPlayers m_players;
    CRef<CHeroDialog> m_pScreen;
    TranslateFn m_pfnTranslateBefore = nullptr;
};

} // namespace

TEST_F(HeroScreenScreenshotTest, TheSkillsTabOfAFixtureHeroMatchesTheStoredPicture)
{
    // The factory is asked for a control by kind. It builds the two pages with the fixture's fixed
    // data and answers null for other kinds.
    m_pScreen.Attach(new CHeroDialog(HERO_TAB_SKILLS, {}, [](int nKind) -> CItemsControl* {
        if (nKind == HERO_CONTROL_STATISTICS)
            return new CHeroStatisticsControl(FixtureStatistics());
        if (nKind == HERO_CONTROL_SKILLS)
            return new CHeroSkillsControl(std::make_unique<CFixtureSkills>());
        return nullptr;
    }));
    ASSERT_TRUE(CreateDialogFromResource(*m_pScreen, HERO_DIALOG_TEMPLATE, nullptr, 0, nullptr));
    // The handler answers 1 to the creation message and 0 to the others. The template has to be
    // loaded into the dialog before this call opens it.
    ASSERT_TRUE(m_pScreen->OpenDialog([](CSDialog*, int nMessage, int, int) { return nMessage == DMSG_CREATE ? 1 : 0; },
                                      1, 0, 0));
    // Both controls must be present before the frame is worth comparing; a missing page would
    // otherwise show up only as a large count of outliers.
    ASSERT_EQ(m_pScreen->GetControls().GetCount(), 2);

    const std::vector<uint32_t> arrPixels = DrawFrame();
    // The streamed front() is evaluated only when the expectation fails, which is when the list
    // has an entry.
    EXPECT_TRUE(m_errors.Reports().empty()) << m_errors.Reports().front();
    const std::string strReference = std::string(QM_TEST_SOURCE_DIR) + "/core/gamecore/Interface/Hero/HeroScreenScreenshot.ppm";
    int nWidth = 0, nHeight = 0;
    const std::vector<uint32_t> arrExpected = StoredPictureOf(strReference, arrPixels, m_nWidth, m_nHeight, nWidth, nHeight);
    ASSERT_EQ(nWidth, m_nWidth);
    // With the widths equal, an equal pixel count settles the height too, so the comparison below
    // runs over two pictures of the same shape.
    ASSERT_EQ(arrExpected.size(), arrPixels.size());
    EXPECT_LE(CountPictureOutliers(arrPixels, arrExpected, CHANNEL_TOLERANCE), OUTLIERS_ALLOWED);
}

TEST_F(HeroScreenScreenshotTest, TheQuestsTabDrawsItsMapInsideTheMapAreaOnly)
{
    // Two levels without pictures: the map draws its tiles in the empty tile colour (black).
    CFakeQuestsGame game;
    game.AddTwoLevels();
    IQuestsGame* pGameBefore = SetQuestsGame(&game);
    m_pScreen.Attach(new CHeroDialog(HERO_TAB_QUESTS, {}, [](int nKind) -> CItemsControl* {
        return nKind == HERO_CONTROL_QUESTS_MAP ? new CQuestsMapControl : nullptr;
    }));
    ASSERT_TRUE(CreateDialogFromResource(*m_pScreen, HERO_DIALOG_TEMPLATE, nullptr, 0, nullptr));
    ASSERT_TRUE(m_pScreen->OpenDialog([](CSDialog*, int nMessage, int, int) { return nMessage == DMSG_CREATE ? 1 : 0; },
                                      1, 0, 0));
    auto* pMap = dynamic_cast<CQuestsMapControl*>(m_pScreen->GetControls().FindById(HERO_CONTROL_QUESTS_MAP));
    ASSERT_NE(pMap, nullptr);
    // Copied by value, because the control is closed and released before the rectangle is used in
    // the checks below.
    const SInterfaceRect rcMap = pMap->GetView().rcMap;

    const std::vector<uint32_t> arrPixels = DrawFrame();
    m_pScreen->Close();
    m_pScreen.Release();
    // The fake game is a local of this test, so the screen using it is closed and released first
    // and the former game is put back after that.
    SetQuestsGame(pGameBefore);
    // This state is shared beyond the test; resetting it keeps the map position of this run from
    // reaching another one.
    QuestsMapSavedState() = SQuestsMapSavedState();

    EXPECT_TRUE(m_errors.Reports().empty()) << m_errors.Reports().front();
    // The map's area of the template, not the whole screen.
    EXPECT_GT(rcMap.Width(), 0);
    // The limit is 200 + 100 = 300 pixels, three quarters of the screen's width.
    EXPECT_LT(rcMap.Width(), m_nWidth / 2 + m_nWidth / 4);
    EXPECT_LT(rcMap.Height(), m_nHeight);
    // Rows are stored one after another, so y counts whole widths. The mask drops the top byte,
    // which leaves black as exactly 0 whatever that byte holds.
    const auto pixel = [&](int x, int y) { return arrPixels[size_t(y) * size_t(m_nWidth) + size_t(x)] & 0xFFFFFFu; };
    // The middle of the map must be black, while the point near the screen's corner and the one 8
    // pixels right of the map must not be. A map drawn past its area would blacken the latter.
    EXPECT_EQ(pixel((rcMap.left + rcMap.right) / 2, (rcMap.top + rcMap.bottom) / 2), 0u);
    EXPECT_NE(pixel(m_nWidth - 4, m_nHeight - 4), 0u);
    EXPECT_NE(pixel(rcMap.right + 8, (rcMap.top + rcMap.bottom) / 2), 0u);
}
