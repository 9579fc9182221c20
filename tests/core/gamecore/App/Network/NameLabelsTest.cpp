/*
 * Checks the label texts of heroes and hunted monsters, and whether a hero's name gets drawn at
 * all. Both fixtures hold a CLabelledNetworkGame, which puts the translation hook, the player
 * source and the network flag in place as global state for the length of one test. The formatting
 * tests walk tables in which a null label means that the function must refuse. The drawing test
 * draws one name between BeginWorldText and EndWorldText and counts the texts that reached the
 * recording host.
 */
#include "gamecore/App/Network/NameLabels.h"

#include "core/gamecore/Gameplay/LoadedLevelTest.h"
#include "core/gamecore/Graph/WorldTextFixture.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Graph/FloatingNumbers.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

// A language with the label texts: the team texts put a mark around the label, the guild texts their own.
int TestLanguage(CSStringW& strText, const char* szKey)
{
    // The texts nest: for one point of team 0 the singular text gives "1 point", which the team
    // text turns into "[red 1 point]".
    static const std::pair<const char*, const char16_t*> s_arrTexts[] = {
        {"translatePvPTeam1Text", u"[red %s]"},       {"translatePvPTeam2Text", u"[blue %s]"},
        {"translatePvPMonsterOnePoint", u"%d point"}, {"translatePvPMonsterMorePoints", u"%d points"},
        {"translateZNUserGuildBracket", u"<%s>"},     {"translateZNUserGuildFormat", u"of %s"},
    };
    for (const auto& [szTextKey, szText] : s_arrTexts) {
        if (std::strcmp(szKey, szTextKey) == 0) {
            strText = szText;
            return 1;
        }
    }
    // A key outside the table comes back as its own text, so other lookups made during a test
    // still get an answer.
    return TranslateKeyUnchanged(strText, szKey);
}

// One player, Ana of the guild Owls, whose hero the test sets.
class CTestPlayers final : public IGamePlayers {
public:
    int GetSlotCount() const override { return 1; }
    CStoreable* GetHero(int nSlot) const override { return nSlot == 0 ? m_pHero : nullptr; }
    CSStringW GetPlayerName(int nSlot) const override { return nSlot == 0 ? CSStringW(u"Ana") : CSStringW(); }
    CSStringW GetPlayerGuildName(int nSlot) const override { return nSlot == 0 ? m_strGuild : CSStringW(); }
    // A plain pointer that does not keep the hero alive. It is null until a test sets it, and
    // until then no slot has a hero.
    CStoreable* m_pHero = nullptr;
    CSStringW m_strGuild = u"Owls";
};

// A network game with the test language and the test player, for the length of a test.
struct CLabelledNetworkGame {
    // The exchange installs the test language and keeps the previous hook in one step. The body
    // runs once m_players is built, so the address it registers is that of a finished object.
    CLabelledNetworkGame() : m_pfnTranslate(std::exchange(TranslateHook, TestLanguage))
    {
        SetGamePlayers(&m_players);
        GetSession().m_bNetworkGame = 1;
    }
    // Runs before m_players is destroyed, so the global player source is cleared while the object
    // still exists. The hook gets its earlier value back; the flag and the player source are
    // simply reset.
    ~CLabelledNetworkGame()
    {
        GetSession().m_bNetworkGame = 0;
        SetGamePlayers(nullptr);
        TranslateHook = m_pfnTranslate;
    }
    TranslateFn m_pfnTranslate;
    CTestPlayers m_players;
};

class NameLabelsTest : public CLoadedLevelTest {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so both of them run with
    // the test language and the network flag in place.
    CLabelledNetworkGame m_game;
    CTestPlayers& m_players = m_game.m_players;
};

// A player's hero is named with its guild; a team's hero gets the raw guild bracket inside its team's text.
TEST_F(NameLabelsTest, AHerosNameCarriesItsGuildAndItsTeamsText)
{
    auto* pHero = Place<CHero>("Hero", 1000, 1000);
    // Made from the same template as pHero but tied to no slot, so only the player lookup can tell
    // the two apart.
    auto* pStranger = Place<CHero>("Hero", 1200, 1000);
    m_players.m_pHero = pHero;
    // Without a team, Owls becomes "<Owls>", then "of <Owls>", and follows the name. With team 0
    // the "of" is left out: "Ana <Owls>" goes into "[red %s]". A hero of team 2 keeps its plain
    // name, because only teams 0 and 1 have a text.
    const struct {
        const char* szWhat;
        CHero* pHero;
        int nTeam;
        const char16_t* szGuild;
        bool bNetwork;
        const char16_t* szLabel;
    } cases[] = {
        {"no team", pHero, -1, u"Owls", true, u"Ana of <Owls>"},
        {"no guild", pHero, -1, u"", true, u"Ana"},
        {"team 0", pHero, 0, u"Owls", true, u"[red Ana <Owls>]"},
        {"team 1", pHero, 1, u"Owls", true, u"[blue Ana <Owls>]"},
        {"a third team has no text", pHero, 2, u"", true, u"Ana"},
        {"no player's hero", pStranger, -1, u"Owls", true, nullptr},
        {"not a network game", pHero, -1, u"Owls", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // The hero, the guild and the network flag outlive a case, so each case sets all three
        // again.
        c.pHero->m_nTeam = c.nTeam;
        m_players.m_strGuild = c.szGuild;
        GetSession().m_bNetworkGame = c.bNetwork;
        CSStringW strLabel;
        // A fatal check: after a wrong result the test ends here instead of comparing a text that
        // was not expected.
        ASSERT_EQ(FormatHeroLabel(*c.pHero, strLabel), c.szLabel != nullptr);
        if (c.szLabel) {
            EXPECT_EQ(strLabel, CSStringW(c.szLabel));
        }
    }
}

// A hunted monster shows its points in its owner team's text; without both properties or with another
// owner it shows nothing.
TEST_F(NameLabelsTest, AHuntedMonsterShowsItsPointsInItsOwnersText)
{
    // A null owner or points text means that the property is not set at all. Owner 2 has points
    // but no team text, and here this refuses the whole label, unlike a hero of team 2, who still
    // gets a name.
    const struct {
        const char* szWhat;
        const char* szOwner;
        const char* szPoints;
        const char16_t* szLabel;
    } cases[] = {
        {"one point for team 0", "0", "1", u"[red 1 point]"},
        {"three points for team 1", "1", "3", u"[blue 3 points]"},
        {"another owner", "2", "3", nullptr},
        {"no points", "0", nullptr, nullptr},
        {"no owner", nullptr, "1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // A fresh monster for each case, so properties set by an earlier case cannot supply the
        // missing one.
        CStoreable* pMonster = Place("Knight", 1000, 1000);
        if (c.szOwner)
            pMonster->SetProperty("TeamMonsterHuntTargetOwner", c.szOwner);
        if (c.szPoints)
            pMonster->SetProperty("TeamMonsterHuntTargetPoints", c.szPoints);
        CSStringW strLabel;
        ASSERT_EQ(FormatHuntLabel(*pMonster, strLabel), c.szLabel != nullptr);
        if (c.szLabel) {
            EXPECT_EQ(strLabel, CSStringW(c.szLabel));
        }
    }
}

class NameLabelsDrawn : public CWorldTextTest {
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, so the templates are read and freed
        // while the base set-up stands.
        CWorldTextTest::SetUp();
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
    void TearDown() override
    {
        // One case turns the option off, and a failed ASSERT there would end the test before the
        // next case turns it on again.
        GetCurrentSettings().m_nShowNetPlayersNames = 1;
        FreeParameters();
        CWorldTextTest::TearDown();
    }
    CLabelledNetworkGame m_game;
    CTestPlayers& m_players = m_game.m_players;
};

// A hero at the origin: its name is drawn mid-screen in the label font while the game, the player's option, the switch
// and the range all let it show.
TEST_F(NameLabelsDrawn, AHerosNameIsDrawnWhileTheGameTheOptionTheSwitchAndTheRangeLetIt)
{
    CRef<CGeneric> pHero;
    pHero.Attach(CreateObjectFromParamsBound(GetUpdateIdByName("Hero")));
    ASSERT_NE(pHero.Get(), nullptr);
    // The cast is unchecked and relies on the "Hero" template making a CStoreable. pHero keeps the
    // object alive while m_players only points to it.
    m_players.m_pHero = static_cast<CStoreable*>(pHero.Get());
    // After the first row each row changes one condition alone, so a wrong result names its cause.
    // A range of -1 is below any distance and shuts out even a hero at the origin.
    const struct {
        const char* szWhat;
        int bNetwork, bOption, bSwitch, nRange;
        bool bDrawn;
    } cases[] = {
        {"all let it", 1, 1, 1, 2560, true},
        {"not a network game", 0, 1, 1, 2560, false},
        {"the player's option off", 1, 0, 1, 2560, false},
        {"the switch off", 1, 1, 0, 2560, false},
        {"out of range", 1, 1, 1, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        GetSession().m_bNetworkGame = c.bNetwork;
        GetCurrentSettings().m_nShowNetPlayersNames = c.bOption;
        PresentationVars().OtherHeroNamesNetwork = c.bSwitch;
        PresentationVars().HeroNameRange = c.nRange;
        // Texts pile up in the host, so without this the count would include those of earlier
        // cases.
        m_host.m_arrTexts.clear();
        BeginWorldText();
        DrawHeroName(*m_players.m_pHero);
        EndWorldText();
        ASSERT_EQ(m_host.m_arrTexts.size(), c.bDrawn ? 1u : 0u);
        if (c.bDrawn) {
            EXPECT_EQ(m_host.m_arrTexts[0].nFont, INTERFACE_FONT_LABELS);
            EXPECT_NEAR(m_host.m_arrTexts[0].x, 32.0f, 1.0f);
        }
    }
}

} // namespace
