// Plays the real game as a person would: the program runs headless on the demo data with a play-test
// file, its input goes in where the window system's events arrive, and every step checks the program's
// answer: what the player sees or what the world did. One program run plays one scenario of many steps.
//
// To add a scenario: write a TEST_F with a table of steps (the command, a pattern its answer must
// match, and a name when a later check compares it) and check the named answers after PlayScenario.
// docs/play-tests.md lists the commands and their answers.
#include "common/GameRunFiles.h"
#include "common/TempDir.h"
#include "core/gamecore/Interface/Online/OnlineTestServer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SPlayStepCase {
    const char* m_szCommand;
    // A pattern the whole answer must match; empty for any answer.
    const char* m_szAnswer = "";
    // The name a later check finds the answer by; empty for none.
    const char* m_szName = "";
};

// A world position read from an answer ("... at x y z ...").
struct SAt {
    double x = 0.0, y = 0.0;
};

int NumberAfter(const std::string& strAnswer, const std::string& strWord, int nIndex = 0)
{
    const size_t nAt = strAnswer.find(strWord + " ");
    if (nAt == std::string::npos)
        return 0;
    std::istringstream words(strAnswer.substr(nAt + strWord.size() + 1));
    int nValue = 0;
    for (int i = 0; i <= nIndex; ++i)
        words >> nValue;
    return nValue;
}

SAt PositionIn(const std::string& strAnswer)
{
    return {double(NumberAfter(strAnswer, "at", 0)), double(NumberAfter(strAnswer, "at", 1))};
}

double Distance(const SAt& a, const SAt& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.Path() / "config" / "quellmoor");
        std::filesystem::create_directories(m_dir.Path() / "runtime");
        WriteSettings(NO_INTRO_SETTINGS);
    }

    // The settings of a player who has not turned the intro off.
    void PlayTheIntro() { WriteSettings(""); }

    // Plays the steps in one run of the program (with more options on its command line) and checks each
    // answer against its pattern; the answers by step name for the checks that compare steps.
    void PlayScenario(const std::vector<SPlayStepCase>& arrSteps, const std::string& strOptions = "")
    {
        const std::filesystem::path script = m_dir.Path() / "steps.txt";
        {
            std::ofstream file(script);
            for (const SPlayStepCase& step : arrSteps)
                file << step.m_szCommand << "\n";
        }
        const std::string strAnswers = Run(script, strOptions);
        std::vector<std::string> arrAnswers;
        std::istringstream lines(strAnswers);
        for (std::string strLine; std::getline(lines, strLine);) {
            const std::string strPrefix = "Quellmoor: play step ";
            if (strLine.rfind(strPrefix, 0) == 0)
                arrAnswers.push_back(strLine);
        }
        for (size_t i = 0; i < arrSteps.size(); ++i) {
            const SPlayStepCase& step = arrSteps[i];
            const std::string strHead = "Quellmoor: play step " + std::to_string(i + 1) + " " + step.m_szCommand;
            ASSERT_LT(i, arrAnswers.size()) << "step " << i + 1 << " \"" << step.m_szCommand
                                            << "\" got no answer; the program said:\n" << strAnswers << m_strErr;
            const std::string& strLine = arrAnswers[i];
            ASSERT_EQ(strLine.rfind(strHead + ": ", 0), 0u)
                << "step " << i + 1 << " \"" << step.m_szCommand << "\" failed: " << strLine << "\n" << m_strErr;
            const std::string strAnswer = strLine.substr(strHead.size() + 2);
            ASSERT_TRUE(std::regex_match(strAnswer, std::regex(step.m_szAnswer[0] ? step.m_szAnswer : ".*")))
                << "step " << i + 1 << " \"" << step.m_szCommand << "\": the answer \"" << strAnswer
                << "\" is not \"" << step.m_szAnswer << "\"";
            if (step.m_szName[0])
                m_answers[step.m_szName] = strAnswer;
        }
    }

    const std::string& Answer(const char* szName) { return m_answers[szName]; }
    // The online service the run connects to: the server's port and its certificate, trusted.
    void UseOnlineServer(COnlineServer& server)
    {
        std::ofstream(m_dir.Path() / "config" / "quellmoor" / "settings.hive", std::ios::app)
            << "[Software\\Ostrel Works\\Quellmoor\\Network]\n"
            << "\"ZarnoNet_ServerPort\" dword " << server.Port() << "\n"
            << "\"ZarnoNet_TrustedCertificate\" string \"" << server.Certificate() << "\"\n";
    }

    // The folder the run's files live in (its user folder among them).
    const std::filesystem::path& Home() const { return m_dir.Path(); }

private:
    std::string Run(const std::filesystem::path& script, const std::string& strOptions)
    {
        const std::filesystem::path out = m_dir.Path() / "stdout.txt";
        const std::filesystem::path err = m_dir.Path() / "stderr.txt";
        const std::filesystem::path& home = m_dir.Path();
        // The game draws with GL in every build, the sanitizer's too (the game leaves the GL driver's
        // teardown out of its leak check itself), so what a step reads of the screen was drawn.
        const std::string strCommand = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" +
                                       (home / "config").string() + "' XDG_RUNTIME_DIR='" + (home / "runtime").string() +
                                       "' XDG_STATE_HOME='" + (home / "state").string() + "' XDG_DATA_HOME='" +
                                       (home / "share").string() + "' '" QM_GAME_EXECUTABLE "' -hurry " + strOptions +
                                       " -playtest '" +
                                       script.string() + "' >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
        const int nStatus = std::system(strCommand.c_str());
        EXPECT_TRUE(WIFEXITED(nStatus)) << "the game did not end by itself";
        m_strErr = ReadText(err);
        return ReadText(out);
    }

    // The demo data, the output below the test's folder, then the lines given.
    void WriteSettings(const char* szMoreLines)
    {
        std::ofstream(m_dir.Path() / "config" / "quellmoor" / "settings.hive")
            << "[Software\\Ostrel Works\\Quellmoor\\FileSystem]\n"
            << "\"DataPath\" string \"" << HivePath(QM_DEMO_DATA) << "\"\n"
            << "\"OutputDir\" string \"" << HivePath(m_dir.Path() / "output") << "\"\n"
            << szMoreLines;
    }

    CTempDir m_dir;
    std::string m_strErr;
    std::map<std::string, std::string> m_answers;
};

// A save's preview picture as RGBA rows (empty when the file has none): it follows the file's 8232-byte
// header and its int32 size.
struct SPreview {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<uint8_t> arrRgba;
};

SPreview ReadSavePreview(const std::filesystem::path& file)
{
    constexpr size_t HEADER_SIZE = 8232;
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> arrFile{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SPreview preview;
    if (arrFile.size() < HEADER_SIZE + 4)
        return preview;
    const uint8_t* pSize = &arrFile[HEADER_SIZE];
    const size_t nSize = size_t(pSize[0]) | size_t(pSize[1]) << 8 | size_t(pSize[2]) << 16 | size_t(pSize[3]) << 24;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (arrFile.size() < HEADER_SIZE + 4 + nSize ||
        !png_image_begin_read_from_memory(&image, &arrFile[HEADER_SIZE + 4], nSize))
        return preview;
    image.format = PNG_FORMAT_RGBA;
    preview.arrRgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, preview.arrRgba.data(), 0, nullptr))
        return SPreview();
    preview.nWidth = int(image.width);
    preview.nHeight = int(image.height);
    return preview;
}

// The mean colour of a square of a picture (clipped to it).
std::array<int, 3> MeanColour(const SPreview& picture, int x0, int y0, int nSide)
{
    std::array<int, 3> anSum{};
    int nCount = 0;
    for (int y = y0; y < std::min(y0 + nSide, picture.nHeight); ++y) {
        for (int x = x0; x < std::min(x0 + nSide, picture.nWidth); ++x) {
            const uint8_t* pPixel = &picture.arrRgba[(size_t(y) * picture.nWidth + x) * 4];
            for (int c = 0; c < 3; ++c)
                anSum[c] += pPixel[c];
            ++nCount;
        }
    }
    for (int& nSum : anSum)
        nSum /= std::max(nCount, 1);
    return anSum;
}

// The share of the 16-pixel squares of two pictures of one size whose mean colours differ plainly (by
// more than 24 in a channel): grass in the wind and a unit's step change a few, a screen drawn over the
// world most of them. 1 for pictures of different sizes.
double ShareOfChangedSquares(const SPreview& a, const SPreview& b)
{
    constexpr int SIDE = 16;
    if (a.nWidth != b.nWidth || a.nHeight != b.nHeight || a.arrRgba.empty())
        return 1.0;
    int nChanged = 0, nSquares = 0;
    for (int y = 0; y < a.nHeight; y += SIDE) {
        for (int x = 0; x < a.nWidth; x += SIDE) {
            const std::array<int, 3> anA = MeanColour(a, x, y, SIDE), anB = MeanColour(b, x, y, SIDE);
            ++nSquares;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(anA[c] - anB[c]) > 24) {
                    ++nChanged;
                    break;
                }
            }
        }
    }
    return double(nChanged) / double(nSquares);
}

// The save files below a folder by name.
std::map<std::string, std::filesystem::path> SaveFiles(const std::filesystem::path& folder)
{
    std::map<std::string, std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".QuellmoorSave")
            files[entry.path().filename().string()] = entry.path();
    }
    return files;
}

} // namespace

// The steps followed by more steps.
std::vector<SPlayStepCase> Then(std::vector<SPlayStepCase> arrSteps, std::initializer_list<SPlayStepCase> more)
{
    arrSteps.insert(arrSteps.end(), more);
    return arrSteps;
}

// A first start asks who plays: the steps that type a new player's name and take it with "Play".
const std::vector<SPlayStepCase> MAKE_PLAYER = {
    {"wait screen CSelectPlayerDialog"},
    {"click 512 486"},
    {"type Ada"},
    {"click 388 542"},
    {"wait screen CMainScreenDialog"},
};

// The steps that make a player at the first start, start the demo campaign from the main screen as a
// player does ("New game", then "Start" on the hero's customisation) and wait until its opening film and
// the hero's march are over.
const std::vector<SPlayStepCase> START_CAMPAIGN = Then(MAKE_PLAYER, {
    {"click 512 216"},
    {"wait screen CCustomizeCharacterDialog"},
    {"click 572 644"},
    {"wait game"},
    // The opening film comes a few turns in; the hero's march follows it.
    {"wait turn +5"},
    {"wait game"},
    {"wait turn +120"},
    {"wait idle"},
});

// The start steps followed by a scenario's own.
std::vector<SPlayStepCase> InTheCampaign(std::initializer_list<SPlayStepCase> steps)
{
    return Then(START_CAMPAIGN, steps);
}

// Where the march ends the trader stands beside the hero: the player turns the view until the pointer is
// on him, and Space opens his goods beside the hero's inventory. Then the scenario's own steps.
std::vector<SPlayStepCase> AtTheTradersGoods(std::initializer_list<SPlayStepCase> steps)
{
    const std::vector<SPlayStepCase> arrOpened =
        Then(START_CAMPAIGN, {{"look Trader"}, {"wait pointer .* target Trader.*"}, {"key Space"}, {"wait screen CHeroDialog"}});
    return Then(arrOpened, steps);
}

TEST_F(PlayTest, NewGameFromTheMainScreenRunsTheCampaignWithTheHudUp)
{
    PlayScenario(InTheCampaign({
        {"print screens", "screens .*CScreenDisplayDialog.*"},
        {"print hero", "hero at .* hit points 100/100 .*"},
        // The renderer's showcase (a debug grid, axes and a "renderer - frame N" caption) is the scripted
        // demo's, never a player's.
        {"print showcase", "no showcase"},
    }));
}

// A pad plugged in during a game is used at once: the command bar becomes the pad's ring below the hero's
// bars; pulled out, the bar goes back along the bottom and the keyboard's keys work again.
TEST_F(PlayTest, APadPluggedInDuringAGameIsUsedAndPulledOutGivesTheGameBackToTheKeys)
{
    std::ofstream(Home() / "config" / "quellmoor" / "settings.hive", std::ios::app)
        << "[Software\\Ostrel Works\\Quellmoor\\Interface]\n\"EnablePad\" dword 1\n";
    PlayScenario(InTheCampaign({
        {"print control 2700", "control 2700 on CCommandsDialog .* at [0-9]+ [5-7][0-9][0-9] .*"},
        {"pad plug"},
        {"print control 2700", "control 2700 on CCommandsDialog .* at [0-9]+ [12][0-9][0-9] .*"},
        {"pad a"},
        {"pad unplug"},
        {"print control 2700", "control 2700 on CCommandsDialog .* at [0-9]+ [5-7][0-9][0-9] .*"},
        {"key F1"},
        {"wait screen CHeroDialog"},
    }));
}

// Struck down, the archers' training dummy lies as a body the hero could search: the line about it shows
// its bars emptied, not its name alone as if its bars were missing.
TEST_F(PlayTest, TheLineAboutAStruckDownDummyShowsItsEmptyBars)
{
    PlayScenario(InTheCampaign({
        {"wait object dead:Dummy Dummy at .* hit points 0/120 .*"},
        {"wait hud hud says \"Training dummy\" target bars 0/120"},
    }));
}

// The round map is a disc: the world shows in the corners of its square, where its panel hid a knight.
TEST_F(PlayTest, TheWorldShowsInTheCornersOfTheRoundMap)
{
    PlayScenario(InTheCampaign({
        {"print screens", "screens .*CMapDialog.*"},
        {"wait pixel 965 85 pixel 965 85 colour (1[5-9][0-9]|2[0-5][0-9]) (1[5-9][0-9]|2[0-5][0-9]) (1[5-9][0-9]|2[0-5][0-9])"},
    }));
}

// The scripted demo plays its campaign in place of the front end: no player selection stands over its
// world.
TEST_F(PlayTest, TheDemoShowsItsWorldWithoutThePlayerSelection)
{
    PlayScenario({
        {"wait game"},
        {"wait turn +5"},
        {"print screens", "screens (?!.*CSelectPlayerDialog)(?!.*CMainScreenDialog).*CScreenDisplayDialog.*"},
    }, "-demo");
}

TEST_F(PlayTest, HoldingTheForwardKeyWalksTheHeroAndLettingGoStopsIt)
{
    PlayScenario(InTheCampaign({
        {"print hero", "hero at .*", "start"},
        {"keydown W"},
        {"wait moved"},
        {"wait turn +10"},
        {"print hero", "hero at .*", "walking"},
        {"keyup W"},
        {"wait turn +5"},
        {"print hero", "hero at .*", "stopped"},
        {"wait turn +10"},
        {"print hero", "hero at .*", "later"},
    }));
    // Ten turns at a walk cover more than a square; once the key is up the hero stands.
    EXPECT_GT(Distance(PositionIn(Answer("start")), PositionIn(Answer("walking"))), 256.0)
        << Answer("start") << " / " << Answer("walking");
    EXPECT_LT(Distance(PositionIn(Answer("stopped")), PositionIn(Answer("later"))), 8.0)
        << Answer("stopped") << " / " << Answer("later");
}

// A click strikes, with the weapon drawn, what the hero faces within a blow's reach: the cursor's first
// target, which the screen display names. With the weapon put away the click strikes nothing;
// the armed-mode key (F) draws it.
TEST_F(PlayTest, AClickOnAUnitWithinABlowsReachAttacksIt)
{
    PlayScenario(InTheCampaign({
        {"console Debug.EnableDebugCommands 1"},
        // Away from the archery range, whose dummy the archers shoot at, and out of the sight of the
        // raiders on the level's east edge (a raider that sets on the hero strikes the dummy in its way; a
        // loaded machine lets the hero walk on for a few turns after it came within reach), the hero walks
        // up to a dummy of its own a square ahead.
        {"console Debug.TeleportHeroToSquare 4 2"},
        {"wait turn +2"},
        {"console Debug.CreateObject Dummy {hero square +1 +0}"},
        {"keydown W"},
        {"wait near Dummy"},
        {"keyup W"},
        {"wait idle"},
        {"print items", "items .* equipped 1 Longsword magic .*"},
        // A knight on its round may pass nearer; once it has gone by, a blow would strike the dummy.
        {"wait pointer .* aim Dummy .*"},
        // The HUD names the dummy and its bars show its hit points.
        {"print hud", "hud says \"(?!translate)[^\"]*[Dd]ummy[^\"]*\" target bars 120/120"},
        {"print object aim", "Dummy at .* hit points 120/120 .*"},
        {"print object Dummy", "Dummy at .*", "sheathed"},
        {"click"},
        {"wait turn +30"},
        {"print object Dummy", "Dummy at .*", "clicked"},
        {"key F"},
        {"wait hero .* weapon drawn"},
        {"wait pointer .* aim Dummy .*"},
        {"click"},
        {"wait hurt Dummy", "Dummy at .*"},
        {"wait hud .* target bars (?!120/)[0-9]+/120", "", "struck"},
        // The numbers drawn over the target's bar follow the blow in the same frame as the HUD's values.
        {"print control 1195", "control 1195 on CScreenDisplayDialog .* text \"[0-9]+ / 120\"", "drawn"},
    }));
    EXPECT_EQ(NumberAfter(Answer("sheathed"), "points"), NumberAfter(Answer("clicked"), "points"))
        << Answer("sheathed") << " / " << Answer("clicked");
    std::smatch drawn;
    ASSERT_TRUE(std::regex_search(Answer("drawn"), drawn, std::regex("text \"([0-9]+) /")));
    EXPECT_EQ(NumberAfter(Answer("struck"), "bars"), std::stoi(drawn[1])) << Answer("struck") << " / " << Answer("drawn");
}

// With the weapon drawn a click swings it though nothing stands within a blow's reach: the player sees
// the blow, and a creature it passes on its way is struck.
TEST_F(PlayTest, AClickWithTheWeaponDrawnSwingsItWithNothingWithinReach)
{
    PlayScenario(InTheCampaign({
        {"key F"},
        {"wait hero .* weapon drawn"},
        {"wait idle"},
        // A knight on its round may pass in front; once it has gone by, nothing is within reach.
        {"wait pointer .* aim nothing .*"},
        {"click"},
        {"wait hero .* action 1[45] .*"},
    }));
}

// Held forward toward the edge of the level that the east level adjoins, the hero walks on across it into
// the east level (whose own positions start again at its west edge) instead of stopping at the edge.
TEST_F(PlayTest, HoldingTheForwardKeyAtTheEdgeOfALevelWalksTheHeroIntoTheNeighbouringLevel)
{
    PlayScenario(InTheCampaign({
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.TeleportHeroToSquare 6 3"},
        {"wait turn +2"},
        {"print hero", "hero at 1[5-9][0-9][0-9] .*"},
        {"keydown W"},
        {"wait moved"},
        {"wait hero hero at [0-9]{1,3} .*"},
        {"keyup W"},
    }));
}

// Once the hero's march is over, raiders wait on the east edge of the first level. One sets on the hero
// who comes near and wounds him; while the HUD describes the raider its target bar shows the raider's
// hit points in numbers.
TEST_F(PlayTest, ARaiderSetsOnTheHeroWhoComesNearAndTheHudShowsItsHitPoints)
{
    PlayScenario(InTheCampaign({
        {"wait turn +80"},
        {"print object Raider", "Raider at .* hit points 16/16 .* weapon away"},
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.TeleportHeroToSquare 6 2"},
        {"wait hero .* hit points [1-9]?[0-9]/100 .*"},
        {"print object Raider", "Raider at .* weapon drawn"},
        {"wait control 1195 control 1195 on CScreenDisplayDialog .* text \"[0-9]+ / 16\""},
    }));
}

// The hero draws his sword and goes to the raiders' camp. He turns onto the raider who sets on him, walks
// into it and strikes until a blow lands (a raider parries one in four), which strikes it down. Its body
// lies where it fell; a step towards it, and the Act key on it takes what it carried: a pouch of gold and a
// healing potion.
TEST_F(PlayTest, TheHeroStrikesDownARaiderWhoSetsOnHimAndTakesWhatItCarried)
{
    PlayScenario(InTheCampaign({
        {"wait turn +80"},
        {"console Debug.EnableDebugCommands 1"},
        {"key F"},
        {"wait hero .* weapon drawn"},
        {"print items", "items .*", "before"},
        {"console Debug.TeleportHeroToSquare 6 2"},
        {"look Raider"},
        {"keydown W"},
        {"wait near Raider"},
        {"strike Raider", "Raider at .* hit points 0/16 .*"},
        {"keyup W"},
        {"look dead:Raider"},
        {"keydown W"},
        {"wait moved"},
        {"keyup W"},
        {"wait pointer .* target Raider( .*)?"},
        {"key Space"},
        {"wait items items gold (?!117 ).*", "items .*", "looted"},
    }));
    EXPECT_GT(NumberAfter(Answer("looted"), "gold"), NumberAfter(Answer("before"), "gold"))
        << Answer("before") << " / " << Answer("looted");
}

// A raider's axe takes a few of a new hero's hit points, a worn shield stops part of each blow, and the
// hero's longsword fells the raider: a one-to-one fight with the starting gear is won with most of the
// hero's hit points left. The raider's first blow lands from no farther than the hero's own blow reaches
// (the longsword's reach, both bodies' radii and a swing's margin).
class PlayTestFairFight : public PlayTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PlayTestFairFight, ARaidersBlowTakesAFewHitPointsArmourStopsPartOfItAndTheHeroWins)
{
    // The longsword's reach, the hero's and the raider's radii, the margin of a swing.
    constexpr double HERO_REACH = 110 + 40 + 40 + 32;
    const bool bShield = GetParam();
    PlayScenario(InTheCampaign({
        // The raiders come to their camp a while after the march.
        {"wait turn +80"},
        {"console Debug.EnableDebugCommands 1"},
        {bShield ? "console Debug.GiveHeroItem SwordArtefact#Shield" : "print items"},
        {"print items", bShield ? "items .* equipped 2 Longsword Shield .*" : "items .* equipped 1 Longsword .*"},
        {"key F"},
        {"wait hero .* weapon drawn"},
        {"console Debug.TeleportHeroToSquare 6 2"},
        // The raiders see the hero and come at him; the first blow that lands is read off the hero, whose
        // points are looked at every frame (a blow follows another many turns later).
        {"wait hero hero at .* hit points (?!100/)[0-9]+/100 .*", "hero at .*", "struck"},
        {"print object Raider", "Raider at .*", "striker"},
        {"look Raider"},
        {"keydown W"},
        {"wait near Raider"},
        {"strike Raider", "Raider at .* hit points 0/16 .*"},
        {"keyup W"},
        {"print hero", "hero at .*", "won"},
    }));
    const int nLost = 100 - NumberAfter(Answer("struck"), "points");
    EXPECT_LE(nLost, bShield ? 1 : 4) << Answer("struck");
    EXPECT_GE(NumberAfter(Answer("won"), "points"), 80) << Answer("won");
    EXPECT_LE(Distance(PositionIn(Answer("struck")), PositionIn(Answer("striker"))), HERO_REACH)
        << Answer("struck") << " / " << Answer("striker");
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAShield, PlayTestFairFight, ::testing::Bool());

// A hero who stands between both raiders and never strikes back is worn down by their blows and falls,
// and the player reads so.
TEST_F(PlayTest, AHeroWhoTakesOnBothRaidersWithoutStrikingBackFallsAndEndsTheGameToTheMainScreen)
{
    PlayScenario(InTheCampaign({
        {"wait turn +80"},
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.TeleportHeroToSquare 7 2"},
        // Each wait lasts a few hundred frames at most; the blows come one after another.
        {"wait hero .* hit points [0-7][0-9]/100 .*"},
        {"wait hero .* hit points [0-4][0-9]/100 .*"},
        {"wait hero .* hit points [0-2]?[0-9]/100 .*"},
        {"wait hero .* hit points 0/100 .*"},
        {"wait control 2214 control 2214 on CScreenDisplayDialog .* text \"(<[^>]*>)*You have fallen\\.\""},
        // The saves are offered; "End game" leaves for the main screen, which the game's screens and its
        // pause text no longer cover.
        {"wait screen CSaveLoadDialog"},
        {"print control 2", "control 2 on CSaveLoadDialog .* at 692 542 text \"End game\""},
        {"click 692 542"},
        {"wait screen CMainScreenDialog"},
        {"print screens", "screens CMainScreenDialog; .*"},
        {"print status", "status"},
    }));
}

// A line the console shows fades in on the screen display, stands whole, and once cleared stays on the
// screen while it fades out, then goes.
TEST_F(PlayTest, AConsoleLineFadesInStandsAndFadesOutBeforeItGoes)
{
    PlayScenario(InTheCampaign({
        {"console Presentation.ShowScreenLine2 The gate opens"},
        {"wait control 2214 control 2214 on CScreenDisplayDialog .* opacity [0-9]+ text \"(<[^>]*>)*The gate opens\""},
        {"wait control 2214 control 2214 on CScreenDisplayDialog ticked 0 at [0-9]+ [0-9]+ text \"(<[^>]*>)*The gate opens\""},
        {"console Presentation.ShowScreenLine2 null"},
        {"wait control 2214 control 2214 on CScreenDisplayDialog .* opacity [0-9]+ text \"(<[^>]*>)*The gate opens\""},
        {"wait control 2214 control 2214 on CScreenDisplayDialog .* opacity 0 text \"\""},
    }));
}

TEST_F(PlayTest, ATapOfACameraKeyTurnsTheCameraAndTheHeroScreenKeepsTheMouseToItself)
{
    PlayScenario(InTheCampaign({
        {"print camera", "camera .*", "start"},
        // A tap shorter than a frame, as a quick finger gives on a slow machine.
        {"tap Home"},
        {"wait turn +2"},
        {"print camera", "camera .*", "turned"},
        {"tap PageUp"},
        {"wait turn +2"},
        {"print camera", "camera .*", "raised"},
        {"key F1"},
        {"wait screen CHeroDialog"},
        {"print screens", "screens .*; modal 20[0-3]"},
        {"print camera", "camera .*", "screen"},
        // With the screen in front the mouse moves the pointer over it, not the camera.
        {"move 100 300"},
        {"move 900 600"},
        {"print camera", "camera .*", "screen later"},
    }));
    EXPECT_NE(NumberAfter(Answer("start"), "yaw"), NumberAfter(Answer("turned"), "yaw"))
        << Answer("start") << " / " << Answer("turned");
    EXPECT_NE(NumberAfter(Answer("turned"), "pitch"), NumberAfter(Answer("raised"), "pitch"))
        << Answer("turned") << " / " << Answer("raised");
    EXPECT_EQ(Answer("screen"), Answer("screen later"));
}

// The camera looks over the hero's head: the middle of the screen, where the pointer stays while the mouse
// turns the view, shows what lies ahead of him, at the start and with the camera stepped (Tab) through
// near and first person out to its farthest, where it stands three squares behind him.
TEST_F(PlayTest, TheMiddleOfTheScreenLooksPastTheHeroNearAndFullyZoomedOut)
{
    PlayScenario(InTheCampaign({
        {"print pointer", "pointer at 512 384 .* over (?!Hero ).*"},
        {"key Tab"},
        {"key Tab"},
        {"key Tab"},
        {"print camera", "camera .* distance 3[0-9]{3} aim [0-9]+"},
        {"print pointer", "pointer at 512 384 .* over (?!Hero ).*"},
    }));
}

// A hand moving the mouse a little to and fro while the hero strikes, the pointer left low on the screen by
// the last click of the front end: mouse look brings the window system's pointer back to the middle every
// frame, so each move turns the camera by itself alone and the view ends where it began (the pointer's
// distance from the middle once counted anew at every move, and the camera tipped down to the ground).
TEST_F(PlayTest, SmallMouseMovesToAndFroWhileStrikingLeaveTheCameraWhereItWas)
{
    std::vector<SPlayStepCase> arrSteps = InTheCampaign({
        {"key F"},
        {"wait hero .* weapon drawn"},
        {"print camera", "camera .*", "start"},
    });
    for (int i = 0; i < 3; ++i)
        arrSteps.insert(arrSteps.end(), {{"nudge 15 5"}, {"click"}, {"nudge -15 -5"}, {"click"}});
    arrSteps.push_back({"print camera", "camera .*", "after"});
    PlayScenario(arrSteps);
    // The smoothing spreads each move over a few frames: the two ways need not cancel to the thousandth.
    EXPECT_NEAR(NumberAfter(Answer("after"), "pitch"), NumberAfter(Answer("start"), "pitch"), 60)
        << Answer("start") << " / " << Answer("after");
    EXPECT_NEAR(NumberAfter(Answer("after"), "yaw"), NumberAfter(Answer("start"), "yaw"), 60)
        << Answer("start") << " / " << Answer("after");
}

// The steps that end a running game from its game menu: "End game", then "Yes" in the question.
const std::vector<SPlayStepCase> END_GAME = {
    {"key Escape"},
    {"wait screen CGameMenuDialog"},
    {"click 512 502"},
    {"wait closed CGameMenuDialog"},
    {"click 465 400"},
    {"wait screen CMainScreenDialog"},
};

// The main screen's "New game", then "Start" on the hero's customisation, until the hero plays.
const std::vector<SPlayStepCase> NEW_GAME = {
    {"click 512 216"},
    {"wait screen CCustomizeCharacterDialog"},
    {"click 572 644"},
    {"wait game"},
    {"wait turn +5"},
    {"wait game"},
};

// A new detail level on the options screen makes the render device anew, as a screen-mode change does;
// what the game held on the device that went (the levels' terrain) must not end there: a game started
// after it ends, another starts and ends, and nobody asked for a picture of the last frame.
TEST_F(PlayTest, GamesEndedAfterTheScreenModeChangedGoBackToTheMainScreen)
{
    std::vector<SPlayStepCase> arrSteps = Then(MAKE_PLAYER, {
        {"click 512 407"},
        {"wait screen COptionsDialog"},
        // The detail slider's track right of its thumb, then "OK".
        {"click 700 297"},
        {"click 287 618"},
        {"wait screen CMainScreenDialog"},
    });
    for (int nGame = 0; nGame < 2; ++nGame) {
        arrSteps.insert(arrSteps.end(), NEW_GAME.begin(), NEW_GAME.end());
        arrSteps.push_back({"wait turn +20"});
        arrSteps.insert(arrSteps.end(), END_GAME.begin(), END_GAME.end());
    }
    PlayScenario(arrSteps);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Home()))
        EXPECT_NE(entry.path().extension(), ".BMP") << entry.path();
}

TEST_F(PlayTest, EscapeOpensAndClosesTheGameMenuItsOptionsCloseAndEndGameReachesTheMainScreen)
{
    PlayScenario(InTheCampaign({
        {"key Escape"},
        {"wait screen CGameMenuDialog"},
        {"key Escape"},
        {"wait closed CGameMenuDialog"},
        {"print screens", "screens (?!.*CGameMenuDialog).*; modal 0"},
        {"key Escape"},
        {"wait screen CGameMenuDialog"},
        // "Options", then Escape in the options goes back to the game menu.
        {"click 512 438"},
        {"wait screen COptionsDialog"},
        {"key Escape"},
        {"wait closed COptionsDialog"},
        {"wait screen CGameMenuDialog"},
        // "End game", then "Yes" in the question.
        {"click 512 502"},
        {"wait closed CGameMenuDialog"},
        {"click 465 400"},
        {"wait screen CMainScreenDialog"},
    }));
}

TEST_F(PlayTest, KeysTypedIntoTheChatLineStayInItAndRunNoKeyCommand)
{
    PlayScenario(InTheCampaign({
        {"key Return"},
        {"print screens", "screens .*CInputLineDialog; modal 1007"},
        // "i" and "m" are the inventory's and the magic page's keys, F1 the skills', Escape the menu's.
        {"type hi mate"},
        {"key F1"},
        {"print screens", "screens (?!.*CHeroDialog).*CInputLineDialog; modal 1007"},
        {"print texts", "texts on CInputLineDialog .*\"hi mate\".*"},
        {"key Escape"},
        {"wait closed CInputLineDialog", "screens (?!.*CGameMenuDialog)(?!.*CHeroDialog).*"},
        {"print screens", ".*; modal 0"},
        // The game was not paused by the Escape: the world goes on.
        {"wait turn +3"},
    }));
}

// While a script (here the console) takes the player's control away the keys open no screen and the
// pause key is refused as well; once control is back the same key opens the inventory.
TEST_F(PlayTest, WithoutPlayerControlTheKeysOpenNoScreen)
{
    PlayScenario(InTheCampaign({
        {"console Presentation.SetWorldInput 0"},
        {"key I"},
        {"key F1"},
        {"key Pause"},
        {"print screens", "screens (?!.*CHeroDialog).*; modal 0"},
        {"wait turn +2"},
        {"console Presentation.SetWorldInput 1"},
        {"key I"},
        {"wait screen CHeroDialog"},
    }));
}

// The test walker of unattended runs walks the hero on without a key held; switched off, the hero stops.
TEST_F(PlayTest, TheTestWalkerWalksTheHeroOnByItself)
{
    PlayScenario(InTheCampaign({
        {"console Interface.TestWalker 1"},
        {"wait moved"},
        {"console Interface.TestWalker 0"},
        {"wait idle"},
    }));
}

// The end of the game told to the player shows its text in a box until the player confirms it; OK ends
// the game and the main screen comes back.
TEST_F(PlayTest, AnEndOfTheGameMessageEndsTheGameOnceThePlayerConfirmsIt)
{
    PlayScenario(InTheCampaign({
        {"console Game.ShowEndGameMessage Farewell"},
        {"wait control 1006 control 1006 on .* text \"Farewell\""},
        {"key Return"},
        {"wait screen CMainScreenDialog"},
    }));
}

// A line sent from the chat line in a game shows what the console made of it over the world, and the
// camera keys still turn the view while it shows; a save says so there too.
TEST_F(PlayTest, AChatLineSentInAGameAndASaveShowTheirMessagesOverTheWorld)
{
    PlayScenario(InTheCampaign({
        {"key Return"},
        {"wait screen CInputLineDialog"},
        {"type hello all"},
        {"key Return"},
        {"wait closed CInputLineDialog"},
        {"wait messages .*\"Unknown command\".*"},
        {"keydown Home"},
        {"wait turned"},
        {"keyup Home"},
        {"keydown Left Alt"},
        {"key F2"},
        {"keyup Left Alt"},
        {"wait screen CSaveLoadDialog"},
        {"key Return"},
        {"wait closed CSaveLoadDialog"},
        {"wait messages .*\"Game saved\\.\".*"},
    }));
}

// The pause says so at the top of the screen, and what it says follows the screen in front while the
// pause lasts; the words go when the game goes on. The hero's screen, which covers the world and pauses
// the game itself, has no pause words over its pages' top lines.
TEST_F(PlayTest, ThePauseTextShowsOverTheWorldAndFollowsTheScreenInFront)
{
    PlayScenario(InTheCampaign({
        {"print status", "status"},
        {"key Pause"},
        {"wait status status \"Paused\""},
        {"key I"},
        {"wait screen CHeroDialog"},
        {"wait status status"},
        {"key Escape"},
        {"wait closed CHeroDialog"},
        {"wait status status \"Paused\""},
        {"key Pause"},
        {"wait status status"},
        {"wait turn +2"},
    }));
}

TEST_F(PlayTest, TheConsoleHidesTheInterfaceForASceneAndShowsItAgain)
{
    PlayScenario(InTheCampaign({
        {"print screens", "screens .*CScreenDisplayDialog.*CMapDialog.*"},
        {"console Presentation.SetInterfaceEnabled 0"},
        {"wait turn +2"},
        {"print screens", "screens (?!.*CScreenDisplayDialog)(?!.*CMapDialog)(?!.*CCommandsDialog).*"},
        {"console Presentation.SetInterfaceEnabled 1"},
        {"wait turn +2"},
        {"print screens", "screens .*CScreenDisplayDialog.*CMapDialog.*"},
    }));
}

// A scene that takes control away from the player is saved with the game: the loaded game leaves the
// hero standing until the scene gives control back.
TEST_F(PlayTest, ASaveMadeWhileTheWorldTakesNoInputIsLoadedSo)
{
    PlayScenario(InTheCampaign({
        {"console Presentation.SetWorldInput 0"},
        {"console Game.Save 3"},
        {"console Presentation.SetWorldInput 1"},
        {"console Game.Load 3"},
        {"wait game"},
        {"wait turn +5"},
        {"print hero", "hero at .*", "before"},
        {"keydown W"},
        {"wait turn +20"},
        {"keyup W"},
        {"wait turn +10"},
        {"print hero", "hero at .*", "held"},
        {"console Presentation.SetWorldInput 1"},
        {"keydown W"},
        {"wait moved"},
        {"keyup W"},
    }));
    EXPECT_LT(Distance(PositionIn(Answer("before")), PositionIn(Answer("held"))), 1.0) << Answer("held");
}

// The main screen's line that names the player, and the "Show hit information" box of the options'
// Interface page.
constexpr const char* PLAYER_LINE = "print control 1190";
constexpr const char* HIT_INFO_BOX = "print control 13705";

// A long player name keeps the main screen's line to its place: it is cut and ends in an ellipsis.
TEST_F(PlayTest, ALongPlayerNameIsCutOnTheMainScreensLine)
{
    PlayScenario({
        {"wait screen CSelectPlayerDialog"},
        {"click 512 486"},
        {"type AVeryLongPlayerNameThatGoesOnAndOnAndOnForeverAndEverAndEver"},
        {"click 388 542"},
        {"wait screen CMainScreenDialog"},
        {PLAYER_LINE, "control 1190 on CMainScreenDialog .* text \".*AVeryLong[A-Za-z]*\\.\\.\\.\""},
    });
}

// Letters the keyboard's code page lacks (Greek, Japanese) stay in a field as they are typed. A player's
// name is kept as narrow text, so such a name is refused in words rather than stored with its letters
// lost; the name without them makes the player.
TEST_F(PlayTest, LettersBeyondTheCodePageStayInAFieldAndAPlayersNameSaysWhyItCannotHoldThem)
{
    PlayScenario({
        {"wait screen CSelectPlayerDialog"},
        {"click 512 486"},
        {"type \u03A9mega \u65E5\u672C"},
        {"print control 1241", "control 1241 on CSelectPlayerDialog .* text \"\u03A9mega \u65E5\u672C\""},
        {"click 388 542"},
        {"wait screen CMessageBoxDialog"},
        {"print control 1006", "control 1006 on CMessageBoxDialog .* text \"A player's name can hold the letters of "
                               "Western and Central European.*"},
        {"key Return"},
        {"wait closed CMessageBoxDialog", "screens CSelectPlayerDialog"},
    });
}

TEST_F(PlayTest, AFirstStartMakesAPlayerWhoseChangedOptionTheNextStartKeeps)
{
    PlayScenario(Then(MAKE_PLAYER, {
        {PLAYER_LINE, "control 1190 on CMainScreenDialog .*Ada.*"},
        {"click 512 407"},
        {"wait screen COptionsDialog"},
        {"click 334 139"},
        {HIT_INFO_BOX, "control 13705 on COptionsDialog ticked 0 .*"},
        {"click 300 415"},
        {HIT_INFO_BOX, "control 13705 on COptionsDialog ticked 1 .*"},
        {"click 286 617"},
        {"wait closed COptionsDialog"},
        {"wait screen CMainScreenDialog"},
    }));
    // The next start knows the player: no selection, the main screen names it, and the box stays ticked.
    PlayScenario({
        {"wait screen CMainScreenDialog", "screens (?!.*CSelectPlayerDialog).*"},
        {PLAYER_LINE, "control 1190 on CMainScreenDialog .*Ada.*"},
        {"click 512 407"},
        {"wait screen COptionsDialog"},
        {"click 334 139"},
        {HIT_INFO_BOX, "control 13705 on COptionsDialog ticked 1 .*"},
        {"key Escape"},
        {"wait closed COptionsDialog", "screens .*CMainScreenDialog.*"},
    });
}

TEST_F(PlayTest, InAGameAnObjectsNameAtTheConsolePlacesItAndEscapeOpensAndClosesTheGameMenu)
{
    PlayScenario(InTheCampaign({
        {"console Debug.EnableDebugCommands 1"},
        {"print pointer", "pointer at .* ground .*", "pointer"},
        {"console Bat"},
        {"print object Bat", "Bat at .*", "bat"},
        {"key Escape"},
        {"wait screen CGameMenuDialog"},
        // A second press closes the menu: it opens no second one over it.
        {"key Escape"},
        {"wait closed CGameMenuDialog", "screens (?!.*CGameMenuDialog).*"},
    }));
    // The object stands at the ground point under the pointer, a unit at a free place near it.
    std::istringstream pointer(Answer("pointer").substr(Answer("pointer").find(" ground ") + 8));
    std::istringstream bat(Answer("bat").substr(4));
    double fGroundX = 0.0, fGroundY = 0.0, fBatX = 0.0, fBatY = 0.0;
    std::string strAt;
    pointer >> fGroundX >> fGroundY;
    bat >> strAt >> fBatX >> fBatY;
    EXPECT_LT(std::hypot(fBatX - fGroundX, fBatY - fGroundY), 512.0) << Answer("pointer") << " / " << Answer("bat");
}

TEST_F(PlayTest, EscapeOverTheSaveScreenGivesUpTheChosenSaveAndOpensNoGameMenu)
{
    PlayScenario(InTheCampaign({
        // The save key is Alt and F2.
        {"keydown Left Alt"},
        {"key F2"},
        {"keyup Left Alt"},
        {"wait screen CSaveLoadDialog"},
        {"key Escape"},
        {"print screens", "screens (?!.*CGameMenuDialog).*CSaveLoadDialog.*"},
    }));
}

TEST_F(PlayTest, EscapeLeavesEveryScreenOfTheFrontEndForTheMainScreen)
{
    // Each of the main screen's buttons (new game, load, options, change player, exit) and the screen
    // it opens.
    const struct {
        const char* m_szClick;
        const char* m_szOpened;
        const char* m_szClosed;
    } SCREENS[] = {
        {"click 512 216", "wait screen CCustomizeCharacterDialog", "wait closed CCustomizeCharacterDialog"},
        {"click 512 280", "wait screen CSaveLoadDialog", "wait closed CSaveLoadDialog"},
        {"click 512 407", "wait screen COptionsDialog", "wait closed COptionsDialog"},
        {"click 512 471", "wait screen CSelectPlayerDialog", "wait closed CSelectPlayerDialog"},
        {"click 512 535", "wait screen CMessageBoxDialog", "wait closed CMessageBoxDialog"},
    };
    std::vector<SPlayStepCase> arrSteps = MAKE_PLAYER;
    for (const auto& screen : SCREENS) {
        arrSteps.push_back({screen.m_szClick});
        arrSteps.push_back({screen.m_szOpened});
        arrSteps.push_back({"key Escape"});
        arrSteps.push_back({screen.m_szClosed});
        arrSteps.push_back({"wait screen CMainScreenDialog"});
    }
    PlayScenario(arrSteps);
}

// The hero screen's inventory page: the "Inventory" page button, the second entry of the carried list and
// the first slot of the alchemy pot.
constexpr const char* INVENTORY_PAGE = "click 224 30";
constexpr const char* CARRIED_TO_POT = "drag 105 407 687 87";

TEST_F(PlayTest, AnItemDraggedFromTheInventoryGoesIntoTheAlchemyPot)
{
    PlayScenario(InTheCampaign({
        {"key F1"},
        {"wait screen CHeroDialog"},
        {INVENTORY_PAGE},
        {"print items", "items .* pot 0", "before"},
        {CARRIED_TO_POT},
        {"wait items .* pot 1 .*", "items .*", "after"},
    }));
    // The item left the carried entries for the pot; nothing was lost or made on the way.
    EXPECT_EQ(NumberAfter(Answer("before"), "carried") - 1, NumberAfter(Answer("after"), "carried"))
        << Answer("before") << " / " << Answer("after");
    EXPECT_EQ(NumberAfter(Answer("before"), "gold"), NumberAfter(Answer("after"), "gold"));
}

// On a screen wider than 640 pixels one step of the mouse moves the pointer more than a pixel: a point
// between two steps is reached as near as the mouse goes, so moves and drags across the hero screen end.
TEST_F(PlayTest, ThePointerReachesPointsBetweenTwoStepsOfTheMouse)
{
    PlayScenario(InTheCampaign({
        {"key I"},
        {"wait screen CHeroDialog"},
        {"move 300 300", "the pointer is at 300 300"},
        {"move 368 312", "the pointer is at 36[789] 31[123]"},
        {"drag 300 300 850 400", "dropped"},
    }));
}

TEST_F(PlayTest, MandrakesDraggedIntoTheAlchemyPotBrewAPotionWhenCookIsClicked)
{
    PlayScenario(InTheCampaign({
        // The hero knows the formula of the mandrake brew: two mandrake roots.
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.GiveHeroItem Mandrake"},
        {"console Debug.GiveHeroItem Mandrake"},
        {"key F1"},
        {"wait screen CHeroDialog"},
        {INVENTORY_PAGE},
        // The stack of two, the third carried entry, goes whole into the pot with Ctrl held.
        {"keydown Left Ctrl"},
        {"drag 105 459 687 87"},
        {"keyup Left Ctrl"},
        {"wait items .* pot 1 Mandrake", "items .*"},
        // "Cook".
        {"click 739 226"},
        {"wait items .* pot 1 (?!Mandrake)\\w+", "items .* pot 1 HealingPotion"},
    }));
}

// A mix no formula knows brews and the formula editor offers to keep it under the rules' name: the name
// typed replaces it, Enter saves it and closes the editor, and the recipe stands in the formula list, its
// ingredients missing until the hero carries them again. Chosen there, it fills the pot for the next brew.
TEST_F(PlayTest, ABrewedRecipeNamedInTheEditorIsSavedWithEnter)
{
    PlayScenario(InTheCampaign({
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.GiveHeroItem Mandrake"},
        {"key F1"},
        {"wait screen CHeroDialog"},
        {INVENTORY_PAGE},
        // A healing potion and the mandrake, one in each of the pot's first two slots.
        {"drag 105 407 687 87"},
        {"wait items .* pot 1 \\w+", "items .*"},
        {"drag 105 459 755 87"},
        {"wait items .* pot 2 .*", "items .*"},
        // "Cook"; once the brewing has played out the editor offers the recipe.
        {"click 739 226"},
        {"wait screen CEditAlchemyFormulaDialog"},
        {"print texts", "texts on CEditAlchemyFormulaDialog \"House brew\" .*"},
        {"type Moor tea"},
        {"key Return"},
        {"wait closed CEditAlchemyFormulaDialog", "screens .*CHeroDialog.*"},
        {"wait texts .*\"Moor tea \\(missing ingredients\\)\".*"},
        {"key Escape"},
        {"wait closed CHeroDialog"},
        {"console Debug.GiveHeroItem Mandrake"},
        {"console Debug.GiveHeroItem HealingPotion"},
        {"key F1"},
        {"wait screen CHeroDialog"},
        {INVENTORY_PAGE},
        {"wait texts .*\"Moor tea\".*"},
        // The recipe's line, below the two lines of the mandrake brew's.
        {"click 731 317"},
        {"wait items .* pot 2 HealingPotion Mandrake", "items .*"},
        {"click 739 226"},
        {"wait items .* pot 1 HealingPotion", "items .*"},
    }));
}

TEST_F(PlayTest, AnItemDraggedFromTheInventoryOntoAShopIsSoldForGold)
{
    PlayScenario(AtTheTradersGoods({
        {"print items", "items .*", "before"},
        // The second carried entry, a healing potion, onto the trader's goods.
        {"drag 105 407 830 300"},
        {"wait items .* carried 1 .*", "items .*", "after"},
    }));
    EXPECT_GT(NumberAfter(Answer("after"), "gold"), NumberAfter(Answer("before"), "gold"))
        << Answer("before") << " / " << Answer("after");
}

// A player's hero finds a weapon of his own choosing among the trader's goods, after the potions: an axe
// and a shield. Dragged into the backpack the axe is bought; on the inventory page, dragged from the
// backpack onto the weapon's cell, it is worn in place of the longsword, which goes into the backpack.
TEST_F(PlayTest, TheHeroBuysAnAxeFromTheTraderAndWearsIt)
{
    PlayScenario(AtTheTradersGoods({
        {"print control 4102", "control 4102 on CHeroDialog .* tip \"[^\"]*Axe<br>Damage: 31<br>.*Price: 55 gold.*"},
        {"print control 4103", "control 4103 on CHeroDialog .* tip \"[^\"]*Shield<br>Armour: 6<br>.*"},
        {"drag 829 173 300 485"},
        {"wait items items gold 62 carried 3 equipped 1 Longsword magic .*"},
        {"key Escape"},
        {"wait closed CHeroDialog"},
        {"key F2"},
        {"wait screen CHeroDialog"},
        {"drag 300 485 62 87"},
        {"wait items items .* carried 3 equipped 1 Axe magic .*"},
    }));
}

// A helmet given is worn at once; a shield given finds its place taken and is carried. Dragged from the
// inventory onto the equipment, the shield is worn and the helmet comes back into the inventory.
TEST_F(PlayTest, AShieldDraggedOntoTheEquipmentIsWornInPlaceOfTheHelmet)
{
    PlayScenario(InTheCampaign({
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.GiveHeroItem SwordArtefact#Helmet"},
        {"console Debug.GiveHeroItem SwordArtefact#Shield"},
        {"print items", "items .* carried 3 equipped 2 Longsword Helmet magic .* pot 0"},
        {"key F2"},
        {"wait screen CHeroDialog"},
        // The shield lies below the two potions; it is dropped on the equipment's second cell.
        {"drag 130 485 112 87"},
        {"wait items .* equipped 2 Longsword Shield magic .* pot 0", "items .* carried 3 .*"},
    }));
}

// A shield given to a hero with a free arm is worn, and its cell on the inventory page shows its picture
// and names it in its tool-tip; dragged from there into the inventory, it is carried, not worn.
TEST_F(PlayTest, AWornShieldShowsInItsCellAndDraggedIntoTheInventoryIsCarried)
{
    PlayScenario(InTheCampaign({
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.GiveHeroItem SwordArtefact#Shield"},
        {"print items", "items .* carried 2 equipped 2 Longsword Shield magic .*"},
        {"key F2"},
        {"wait screen CHeroDialog"},
        {"print control 2100", "control 2100 on CHeroDialog .* picture \"[^\"]*Longsword\\.dds\" tip \"[^\"]*Longsword.*"},
        {"print control 2101", "control 2101 on CHeroDialog .* picture \"[^\"]*Shield\\.dds\" tip \"[^\"]*Shield.*"},
        {"print control 2102", "control 2102 on CHeroDialog ticked 0 at [0-9 ]+ text \"\""},
        // From the equipment's second cell onto the middle of the inventory.
        {"drag 112 87 300 485"},
        {"wait items .* carried 3 equipped 1 Longsword magic .*", "items .*"},
        // The screen shows the change.
        {"wait control 2101 control 2101 on CHeroDialog ticked 0 at [0-9 ]+ text \"\""},
    }));
}

// On the inventory page the weapon shortcut cells, empty as they are, name the keys that change
// weapons; a worn shield right-clicked is taken off into the inventory.
TEST_F(PlayTest, TheWeaponShortcutsNameTheirKeysAndARightClickTakesAShieldOff)
{
    PlayScenario(InTheCampaign({
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.GiveHeroItem SwordArtefact#Shield"},
        {"print items", "items .* carried 2 equipped 2 Longsword Shield magic .*"},
        {"key F2"},
        {"wait screen CHeroDialog"},
        {"print control 2113", "control 2113 on CHeroDialog .* tip \"[^\"]*Previous weapon: .*, next weapon: .*"},
        {"click 112 87 right"},
        {"wait items .* equipped 1 Longsword magic .*", "items .* carried 3 equipped 1 Longsword magic .*"},
    }));
}

// A worn shield dropped, by Alt with a right click on its cell or dragged off the hero screen to the
// screen's edge (the screen's controls reach nearly to it), lies on the ground beside the hero and is no
// longer worn; so does a carried one dragged from the inventory to the edge.
struct SDropCase {
    const char* m_szName;
    std::vector<SPlayStepCase> m_arrDrop;
};

void PrintTo(const SDropCase& drop, std::ostream* pOut)
{
    *pOut << drop.m_szName;
}

class PlayDropTest : public PlayTest, public ::testing::WithParamInterface<SDropCase> {};

TEST_P(PlayDropTest, AShieldDroppedFromTheHeroScreenLiesOnTheGroundBesideTheHero)
{
    std::vector<SPlayStepCase> arrSteps = InTheCampaign({
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.GiveHeroItem SwordArtefact#Shield"},
        {"print items", "items .* carried 2 equipped 2 Longsword Shield magic .*"},
        {"key F2"},
        {"wait screen CHeroDialog"},
    });
    arrSteps.insert(arrSteps.end(), GetParam().m_arrDrop.begin(), GetParam().m_arrDrop.end());
    PlayScenario(Then(arrSteps, {
        {"wait items .* carried 2 equipped 1 Longsword magic .*"},
        {"print hero", "hero at .*", "hero"},
        {"print object ShieldArtefact", "ShieldArtefact at .*", "shield"},
    }));
    EXPECT_LT(Distance(PositionIn(Answer("hero")), PositionIn(Answer("shield"))), 300.0)
        << Answer("hero") << " / " << Answer("shield");
}

INSTANTIATE_TEST_SUITE_P(
    Drops, PlayDropTest,
    ::testing::Values(SDropCase{"WornByAltRightClick", {{"keydown Left Alt"}, {"click 112 87 right"}, {"keyup Left Alt"}}},
                      SDropCase{"WornDraggedIntoTheWorld", {{"drag 112 87 1020 400"}}},
                      // Taken off into the inventory first, then dragged from there.
                      SDropCase{"CarriedDraggedIntoTheWorld",
                                {{"drag 112 87 300 485"},
                                 {"wait items .* carried 3 equipped 1 Longsword magic .*"},
                                 {"drag 300 485 1020 400"}}}),
    [](const ::testing::TestParamInfo<SDropCase>& info) { return std::string(info.param.m_szName); });

// A wounded hero's healing potion dragged from the inventory into the command bar's first slot is drunk
// when the player presses 1: the hit points rise by what the potion restores.
TEST_F(PlayTest, APotionInTheFirstQuickSlotIsDrunkWithKeyOne)
{
    PlayScenario(InTheCampaign({
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.HurtHeroPercent 30"},
        {"wait hero .* hit points 70/100 .*"},
        {"key F2"},
        {"wait screen CHeroDialog"},
        // The second carried entry, a healing potion, onto the bar's first slot.
        {"drag 105 407 89 654"},
        {"print items", "items .* carried 2 .*"},
        {"key F2"},
        {"wait closed CHeroDialog"},
        {"key 1"},
        {"wait hero .* hit points (?!70/)[0-9]+/100 .*", "hero .* hit points 95/100 .*"},
    }));
}

// A good dragged from the goods of the trader beside the hero into a free place of the inventory is
// bought: it is carried and the gold falls.
TEST_F(PlayTest, AGoodDraggedFromTheShopIntoTheInventoryIsBoughtForGold)
{
    PlayScenario(AtTheTradersGoods({
        {"print items", "items .* carried 2 .*", "before"},
        // The trader's second good, onto the middle of the inventory.
        {"drag 744 117 300 485"},
        {"wait items .* carried 3 .*", "items .*", "after"},
    }));
    EXPECT_LT(NumberAfter(Answer("after"), "gold"), NumberAfter(Answer("before"), "gold"))
        << Answer("before") << " / " << Answer("after");
}

// The trader's goods show their pictures, and each good's tool-tip names it and its price; the hero's own
// potion beside them tells what the trader pays for it.
TEST_F(PlayTest, TheTradersGoodsNameTheirPriceInTheirToolTips)
{
    PlayScenario(AtTheTradersGoods({
        {"print control 4100", "control 4100 on CHeroDialog .* picture \"[^\"]+\" tip \"[^\"]*Healing potion<br>.*Price: [1-9][0-9]* gold.*"},
        {"print control 4101", "control 4101 on CHeroDialog .* tip \"[^\"]*Mandrake root<br>.*Price: [1-9][0-9]* gold.*"},
        {"print control 3501", "control 3501 on CHeroDialog .* tip \"[^\"]*Price: [1-9][0-9]* gold.*"},
    }));
}

// An item's tip tells what a player weighs it by: a weapon's damage or a piece's armour, its weight, the
// value a trader starts from and what its wearer needs; a potion's what it restores.
TEST_F(PlayTest, AnItemsTipTellsItsDamageOrArmourItsWeightValueAndNeeds)
{
    PlayScenario(InTheCampaign({
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.GiveHeroItem SwordArtefact#Shield"},
        {"console Debug.GiveHeroItem SwordArtefact#Axe"},
        {"key F2"},
        {"wait screen CHeroDialog"},
        {"print control 2100",
         "control 2100 on CHeroDialog .* tip \"[^\"]*Longsword<br>Damage: 18<br>Weight: 4<br>Value: 40 gold<p/>\".*"},
        {"print control 2101",
         "control 2101 on CHeroDialog .* tip \"[^\"]*Shield<br>Armour: 6<br>Weight: 5<br>Value: 30 gold<p/>\".*"},
        {"print control 3500", "control 3500 on CHeroDialog .* tip \"[^\"]*Healing potion<br>Restores 25 hit points"
                               "<br>Weight: 1<br>Value: 12 gold<p/>\".*"},
        {"print control 3502", "control 3502 on CHeroDialog .* tip \"[^\"]*Axe<br>Damage: 31<br>Weight: 6<br>"
                               "Value: 55 gold<br>Needs Vitality 10<p/>\".*"},
    }));
}

// The customisation stands on the front end's picture of the march, as the screens before it do: its
// corner shows the dark morning sky above the hills, where a flat pale blue stood before.
TEST_F(PlayTest, TheCustomisationStandsOnTheFrontEndsPicture)
{
    PlayScenario(Then(MAKE_PLAYER, {
        {"click 512 216"},
        {"wait screen CCustomizeCharacterDialog"},
        {"wait pixel 20 20 pixel 20 20 colour [0-9]{1,2} [0-9]{1,2} ([0-9]{1,2}|1[0-2][0-9])"},
    }));
}

// The customisation's hair row steps through the hero's styles, and the preview shows each: the second, a
// crest in the hair's brown, stands over the head where the first leaves the dark of the panel.
TEST_F(PlayTest, TheHairRowOfTheCustomisationChangesTheHeroInThePreview)
{
    PlayScenario(Then(MAKE_PLAYER, {
        {"click 512 216"},
        {"wait screen CCustomizeCharacterDialog"},
        {"move 900 600"},
        {"wait pixel 262 195 pixel 262 195 colour [0-9]{1,2} [0-9]{1,2} [0-9]{1,2}"},
        {"print control 1208", "control 1208 on CCustomizeCharacterDialog ticked 0 at 922 214 text \">\""},
        {"click 922 214"},
        {"move 900 600"},
        {"wait pixel 262 195 pixel 262 195 colour ([6-9][0-9]|1[0-4][0-9]) ([3-9][0-9]) ([1-5][0-9])"},
        {"print control 1207", "control 1207 on CCustomizeCharacterDialog .* text \"Crest\""},
    }));
}

// The skin, hair colour and eyes rows name the value they stand on and the preview's hero takes it: the
// fair face and bare hands darken, the brown hair turns fair, the blue eyes green. Steps of one row click a few pixels
// apart, so that two clicks are never taken for a double-click.
TEST_F(PlayTest, TheLooksRowsOfTheCustomisationNameTheirValuesAndColourTheHero)
{
    PlayScenario(Then(MAKE_PLAYER, {
        {"click 512 216"},
        {"wait screen CCustomizeCharacterDialog"},
        {"move 900 600"},
        {"wait pixel 280 252 pixel 280 252 colour 2[0-5][0-9] 1[5-9][0-9] 1[0-9][0-9]"},
        {"wait pixel 180 398 pixel 180 398 colour 2[0-5][0-9] 1[5-9][0-9] 1[0-9][0-9]"},
        {"print control 1211", "control 1211 on CCustomizeCharacterDialog .* text \"Fair\""},
        {"print control 1209", "control 1209 on CCustomizeCharacterDialog .* text \"Brown\""},
        {"print control 1212", "control 1212 on CCustomizeCharacterDialog .* text \"Blue\""},
        {"wait pixel 241 236 pixel 241 236 colour [0-9]{1,2} 1[0-4][0-9] 2[0-5][0-9]"},
        {"click 922 306"},
        {"click 914 300"},
        {"click 930 312"},
        {"move 900 600"},
        {"wait pixel 280 252 pixel 280 252 colour ([4-9][0-9]|1[0-2][0-9]) ([1-6][0-9]) [0-9]{1,2}"},
        {"wait pixel 180 398 pixel 180 398 colour ([4-9][0-9]|1[0-2][0-9]) ([1-6][0-9]) [0-9]{1,2}"},
        {"print control 1211", "control 1211 on CCustomizeCharacterDialog .* text \"Dark\""},
        {"click 922 260"},
        {"click 914 254"},
        {"move 900 600"},
        {"wait pixel 262 215 pixel 262 215 colour (1[5-9][0-9]|2[0-5][0-9]) (1[3-9][0-9]|2[0-5][0-9]) ([4-9][0-9]|1[0-2][0-9])"},
        {"print control 1209", "control 1209 on CCustomizeCharacterDialog .* text \"Fair\""},
        {"click 922 352"},
        {"move 900 600"},
        {"wait pixel 241 236 pixel 241 236 colour [0-9]{1,2} 1[2-9][0-9] [0-9]{1,2}"},
        {"print control 1212", "control 1212 on CCustomizeCharacterDialog .* text \"Green\""},
    }));
}

// The looks row steps through the hero's shapes, the head's and then the body's, and names each; the
// sliders below it are labelled with the shapes of the group it stands on, and each reshapes the preview's
// hero: the eyes slider at its top end spreads the blue eyes over the cheek beside them, the height
// slider lifts the hair into the empty panel above the head and at its bottom end lowers it out of where
// it stood. The two top-end clicks land a few pixels apart, so that they are never taken for a double-click.
TEST_F(PlayTest, TheLooksRowOfTheCustomisationStepsThroughTheHerosShapesAndItsSlidersReshapeTheHero)
{
    const char* const szPanel = "colour [0-9]{1,2} [0-9]{1,2} [0-9]{1,2}";
    const std::string strWaitPanelAboveHead = std::string("wait pixel 262 170 pixel 262 170 ") + szPanel;
    const std::string strWaitPanelAtHair = std::string("wait pixel 262 215 pixel 262 215 ") + szPanel;
    PlayScenario(Then(MAKE_PLAYER, {
        {"click 512 216"},
        {"wait screen CCustomizeCharacterDialog"},
        {"print control 1215", "control 1215 on CCustomizeCharacterDialog .* text \"Shape: Head\""},
        {"print texts", "texts on CCustomizeCharacterDialog .*\"Eyes\" .*\"Mouth\" .*"},
        {"move 900 600"},
        {"wait pixel 233 236 pixel 233 236 colour 2[0-5][0-9] 1[5-9][0-9] 1[0-9][0-9]"},
        {strWaitPanelAboveHead.c_str()},
        {"click 935 483"},
        {"move 900 600"},
        {"wait pixel 233 236 pixel 233 236 colour [0-9]{1,2} [0-9]{2,3} 2[0-5][0-9]"},
        {"click 922 398"},
        {"wait control 1215 .* text \"Shape: Build\""},
        {"print texts", "texts on CCustomizeCharacterDialog .*\"Height\" .*\"Breadth\" .*\"Arms\" .*\"Legs\" .*"},
        {"print control 1216", "control 1216 on CCustomizeCharacterDialog greyed .*"},
        {"move 900 600"},
        {strWaitPanelAboveHead.c_str()},
        {"click 931 486"},
        {"move 900 600"},
        {"wait pixel 262 170 pixel 262 170 colour ([6-9][0-9]|1[0-2][0-9]) ([3-7][0-9]) ([1-4][0-9])"},
        {"click 628 483"},
        {"move 900 600"},
        {strWaitPanelAtHair.c_str()},
        {"click 642 398"},
        {"wait control 1215 .* text \"Shape: Head\""},
    }));
}

// A game started from the menus gets a day a player can play in; the scripted demo, which starts its
// campaign without the menus, keeps its one-minute day, so its short run still sees the morning move on.
TEST_F(PlayTest, AGameStartedFromTheMenusHasADayOfTwentyMinutes)
{
    PlayScenario(InTheCampaign({
        {"print day", "day at ([0-9]+) of 256, 20 minutes long"},
    }));
    PlayScenario({
        {"wait game"},
        {"print day", "day at ([0-9]+) of 256, 1 minutes long"},
    }, "-demo");
}

// The first start plays the intro, its film and then its picture, before it asks who plays; Escape skips
// what is left of it.
TEST_F(PlayTest, TheFirstStartPlaysTheIntroAndEscapeSkipsIt)
{
    PlayTheIntro();
    PlayScenario({
        {"wait screen CIntroDialog", "screens .*CIntroDialog.*"},
        {"key Escape"},
        {"wait screen CSelectPlayerDialog", "screens (?!.*CIntroDialog).*CSelectPlayerDialog.*"},
    });
}

TEST_F(PlayTest, TheHeroScreensPageButtonsAndCloseSayWhatTheyDoAndF1ClosesIt)
{
    PlayScenario(InTheCampaign({
        {"key F1"},
        {"wait screen CHeroDialog"},
        {"print control 1051", "control 1051 on CHeroDialog .* text \"Skills\""},
        {"print control 1054", "control 1054 on CHeroDialog .* text \"Inventory\""},
        {"print control 1052", "control 1052 on CHeroDialog .* text \"Magic\""},
        {"print control 1172", "control 1172 on CHeroDialog .* text \"Quests\""},
        {"print control 1175", "control 1175 on CHeroDialog .* text \"Reputation\""},
        {"print control 1417", "control 1417 on CHeroDialog .* text \"Close\""},
        {"key F1"},
        {"wait closed CHeroDialog", "screens (?!.*CHeroDialog).*"},
        // "Close" closes it too.
        {"key F1"},
        {"wait screen CHeroDialog"},
        {"click 960 31"},
        {"wait closed CHeroDialog"},
    }));
}

// The hero screen says what it shows: the skills page names the four parameters beside their values and
// tells what each does in its tip; the inventory page names the worn cells the demo's pieces go into and
// the backpack, whose squares in view lie in a frame and whose ">" scrolls it to the columns out of view;
// the reputation page tells how the march's parties stand.
TEST_F(PlayTest, TheHeroScreenNamesItsParametersItsEquipmentAndBackpackAndItsReputation)
{
    PlayScenario(InTheCampaign({
        {"key F1"},
        {"wait screen CHeroDialog"},
        {"print texts", "texts on CHeroDialog .*\"Strength\" \"[0-9]+\" .*\"Dexterity\" \"[0-9]+\" .*"
                        "\"Vitality\" \"[0-9]+\" .*\"Magic\" \"[0-9]+\" .*"},
        {"print control 2020", "control 2020 on CHeroDialog .* tip \"[^\"]*Strength: the force of your blows[^\"]*\".*"},
        {INVENTORY_PAGE},
        {"print texts", "texts on CHeroDialog .*\"Weapon, shield\" \"Quiver\" \"Spare weapons\" \"Worn by the hero\""
                        ".*\"Backpack\".*"},
        // The backpack's frame: its left edge, where the page's dark ground showed through before.
        {"wait pixel 81 500 pixel 81 500 colour (9[0-9]|1[0-9][0-9]|2[0-9][0-9]) [0-9]+ [0-9]+"},
        // Seven of the backpack's ten columns are in view: ">" moves the grid by the three out of view, and
        // the potions in its first column go out of view on the left.
        {"print control 3500", "control 3500 on CHeroDialog ticked 0 at 106 356 .*Healing potion.*"},
        {"print control 1535", "control 1535 on CHeroDialog ticked 0 at 465 450 .*"},
        {"click 465 450"},
        {"print control 3500", "control 3500 on CHeroDialog ticked 0 at -50 356 .*"},
        {"click 600 31"},
        {"print texts", "texts on CHeroDialog .*Knights of the march: friendly.*"},
    }));
}

// The magic page says under each of its slots which cell takes the spell and which its boosters, and the
// inventory page names the pot's rows: the ingredients and the potion they make.
TEST_F(PlayTest, TheMagicSlotsAndThePotNameWhatTheirCellsTake)
{
    PlayScenario(InTheCampaign({
        {"key F3"},
        {"wait screen CHeroDialog"},
        {"print texts", "texts on CHeroDialog .*(\"Spell\" \"Boosters\" .*){3}.*"},
        {INVENTORY_PAGE},
        {"print texts", "texts on CHeroDialog .*\"Ingredients\" \"Potion\".*"},
    }));
}

// The quests map's signs read on the land they lie on: the hero's, in the middle of the map the page
// centres on him, is a gold disc inside a dark ring (a glow added to a bright map washed out to a pale dot).
TEST_F(PlayTest, TheQuestsMapShowsTheHerosSignAsAGoldDiscInADarkRing)
{
    PlayScenario(InTheCampaign({
        {"key F4"},
        {"wait screen CHeroDialog"},
        {"wait pixel 320 340 pixel 320 340 colour 2[0-5][0-9] (1[7-9][0-9]|2[0-3][0-9]) ([0-9]{1,2}|1[01][0-9])"},
        {"print pixel 328 340", "pixel 328 340 colour [0-9]{1,2} [0-9]{1,2} [0-9]{1,2}"},
    }));
}

// Escape closes the hero screen and opens no game menu behind it.
TEST_F(PlayTest, EscapeClosesTheHeroScreen)
{
    PlayScenario(InTheCampaign({
        {"key F1"},
        {"wait screen CHeroDialog"},
        {"key Escape"},
        {"wait closed CHeroDialog", "screens (?!.*CHeroDialog).*"},
        {"print screens", "screens (?!.*CGameMenuDialog).*"},
    }));
}

// A control's text as the player reads it: words of the game's language, never a text key.
#define PLAYER_TEXT "\"(?!.*translate)[^\"]+\""

// After the march the hero holds a spell card in a magic slot, and F3 opens the magic page, whose book
// names its schools in words.
TEST_F(PlayTest, F3OpensTheMagicPageAndTheHeroHoldsASpellToCast)
{
    PlayScenario(InTheCampaign({
        {"print items", "items .* magic [1-9][0-9]* \\w+.* pot .*"},
        {"key F3"},
        {"wait screen CHeroDialog"},
        {"print control 2810", "control 2810 on CHeroDialog .* text " PLAYER_TEXT},
    }));
}

// The steps that take the hero to a dummy of its own a square ahead and put its spells from the magic
// page onto the command bar: the summon from the second magic slot onto the bar's second slot, the bolt
// from the first onto the bar's first, each showing its card, not the mark of a card still to be put into
// a magic slot. The pointer then goes back into the world, off the bar, whose slots a click would use
// instead, and onto the dummy.
const std::vector<SPlayStepCase> SPELLS_ON_THE_BAR_BEFORE_A_DUMMY = Then(START_CAMPAIGN, {
    {"console Debug.EnableDebugCommands 1"},
    {"console Debug.TeleportHeroToSquare 5 3"},
    {"wait turn +2"},
    {"console Debug.CreateObject Dummy {hero square +1 +0}"},
    {"keydown W"},
    {"wait near Dummy"},
    {"keyup W"},
    {"wait idle"},
    {"wait pointer .* aim Dummy .*"},
    {"key F3"},
    {"wait screen CHeroDialog"},
    // The summon's card has no picture of its own: it shows the glow its effect is made of.
    {"drag 68 218 141 654"},
    {"print control 2701", "control 2701 on CCommandsDialog ticked 0 at 141 654 picture \"Particles\\\\glow\\.dds\" text \"\""},
    {"drag 68 88 89 654"},
    {"print control 2700", "control 2700 on CCommandsDialog ticked 0 at 89 654 picture \"[^\"]*Card\\.dds\" text \"\""},
    {"key F3"},
    {"wait closed CHeroDialog"},
    {"look Dummy"},
    {"wait pointer .* aim Dummy .*"},
});

// The hero's spells dragged from the magic page onto the command bar are cast from there: the bolt's key
// (1) casts it at the dummy the hero faces, and so does a right click, which uses the bar's selected slot
// (the one a spell was last put on); the summon on the second slot is cast by its key (2). Each cast
// costs five magic points (of which the turns between two casts give back one or two); each bolt wounds
// the dummy.
TEST_F(PlayTest, SpellsDraggedOntoTheCommandBarAreCastByTheirKeysAndARightClick)
{
    PlayScenario(Then(SPELLS_ON_THE_BAR_BEFORE_A_DUMMY, {
        {"print hero", "hero at .* magic points 20/20 .*"},
        {"print object Dummy", "Dummy at .* hit points 120/120 .*"},
        {"key 1"},
        {"wait hero .* action 0 magic points 1[56]/20 .*"},
        // Every bolt that lands takes 30 hit points.
        {"wait object Dummy Dummy at .* hit points 90/120 .*"},
        // The cooldown after a cast is over (counted in world turns).
        {"wait turn +30"},
        {"wait pointer .* aim Dummy .*"},
        {"click right"},
        {"wait hero .* action 0 magic points 1[0-2]/20 .*"},
        {"wait object Dummy Dummy at .* hit points 60/120 .*"},
        {"wait turn +30"},
        {"key 2"},
        {"wait hero .* magic points [5-9]/20 .*"},
    }));
}

// The bolt cast at the dummy the hero faces bursts in light where it strikes: the burst plays in the
// picture only (the world's checksum and saves never see it); it starts on the strike, where the dummy
// stands, and dies down.
TEST_F(PlayTest, TheBoltBurstsWhereItStrikesTheDummy)
{
    PlayScenario(Then(SPELLS_ON_THE_BAR_BEFORE_A_DUMMY, {
        {"wait bursts bursts 0 particles 0 .*"},
        {"key 1"},
        // It plays where the bolt met the dummy (at 1664 896, a square east of the hero), not at the hero.
        {"wait bursts bursts 1 particles [1-9][0-9]* .* at 1[56][0-9][0-9] [89][0-9][0-9] [0-9]+"},
        {"print object Dummy", "Dummy at 1664 896 .* hit points 90/120 .*"},
        {"wait bursts bursts 0 particles 0 .*"},
    }));
}

// Zoomed fully out, three squares behind and looking down on the hero, the bolt cast from the bar still
// goes to the dummy right in front of him and wounds it: the cast aims where the middle of the screen
// points, as it does with the camera near.
TEST_F(PlayTest, TheBoltCastWithTheCameraFullyZoomedOutStrikesTheDummyInFront)
{
    PlayScenario(Then(SPELLS_ON_THE_BAR_BEFORE_A_DUMMY, {
        {"wheel -40"},
        {"wait turn +200"},
        {"wheel -40"},
        {"wait turn +100"},
        {"print camera", "camera yaw [0-9]+ pitch [0-9]+ distance 29[0-9][0-9] aim [0-9]+"},
        {"key 1"},
        {"wait hero .* action 0 magic points 1[56]/20 .*"},
        {"wait object Dummy Dummy at .* hit points 90/120 .*"},
    }));
}

// While the bolt's key is held the raised spell shows its crosshair where the pick looks, and the aim
// the camera gives the spell counts from level, corrected by the crosshair's offset from the middle of
// the screen: none in the middle, where the demo draws it, and below level for a crosshair drawn higher
// (each frame that draws the crosshair works its correction out; `print pixel` has a frame drawn). Let
// go, the bolt goes to the dummy the crosshair covers, near the hero and with the camera fully zoomed
// out.
const std::vector<SPlayStepCase> RAISE_THE_BOLT_AND_MOVE_ITS_CROSSHAIR_UP = {
    {"keydown 1"},
    {"wait hero .* action 40 .*"},
    {"print pixel 512 384"},
    {"print camera", "camera yaw [0-9]+ pitch [0-9]+ distance [0-9]+ aim [0-9]+", "middle"},
    {"console Presentation.MarkerScreenYAlt 284"},
    {"print pixel 512 384"},
    {"print camera", "camera yaw [0-9]+ pitch [0-9]+ distance [0-9]+ aim [0-9]+", "higher"},
    {"console Presentation.MarkerScreenYAlt 384"},
    {"wait pointer .* aim Dummy .*"},
    {"keyup 1"},
};

TEST_F(PlayTest, TheBoltGoesWhereItsCrosshairPointsNearAndFar)
{
    std::vector<SPlayStepCase> arrSteps = SPELLS_ON_THE_BAR_BEFORE_A_DUMMY;
    const auto Add = [&arrSteps](const std::vector<SPlayStepCase>& arrMore) {
        arrSteps.insert(arrSteps.end(), arrMore.begin(), arrMore.end());
    };
    const auto Named = [](std::vector<SPlayStepCase> arrRaise, const char* szMiddle, const char* szHigher) {
        arrRaise[3].m_szName = szMiddle;
        arrRaise[6].m_szName = szHigher;
        return arrRaise;
    };
    Add(Named(RAISE_THE_BOLT_AND_MOVE_ITS_CROSSHAIR_UP, "near middle", "near higher"));
    Add({{"wait object Dummy Dummy at .* hit points 90/120 .*"},
         {"wait turn +30"},
         {"wheel -40"},
         {"wait turn +200"},
         {"wheel -40"},
         {"wait turn +100"},
         {"print camera", "camera yaw [0-9]+ pitch [0-9]+ distance 29[0-9][0-9] aim [0-9]+"}});
    Add(Named(RAISE_THE_BOLT_AND_MOVE_ITS_CROSSHAIR_UP, "far middle", "far higher"));
    Add({{"wait object Dummy Dummy at .* hit points 60/120 .*"}});
    PlayScenario(arrSteps);
    for (const std::string strAt : {"near", "far"}) {
        const std::string& strMiddle = Answer((strAt + " middle").c_str());
        const std::string& strHigher = Answer((strAt + " higher").c_str());
        // The pitch counts from straight down (0) to level (pi/2, 1571 thousandths); the aim from level in
        // 256ths of a turn, a look downward back from 256.
        const int nLevelAim = (int(NumberAfter(strMiddle, "pitch") * 256.0 / 6283.185) - 64) & 0xFF;
        EXPECT_NEAR(NumberAfter(strMiddle, "aim"), nLevelAim, 1) << strMiddle;
        // 100 of 768 lines above the middle, about a tenth of the view's height: a few steps.
        const int nCorrection = NumberAfter(strHigher, "aim") - NumberAfter(strMiddle, "aim");
        EXPECT_GE(nCorrection, 256 - 12) << strMiddle << " / " << strHigher;
        EXPECT_LE(nCorrection, 256 - 2) << strMiddle << " / " << strHigher;
    }
}

// With the automatic aim of spells (the profile's default) the bolt the bar has selected makes the dummy
// the hero faces its spell's target (kind 47), where a hero without a spell at hand would strike it (5).
TEST_F(PlayTest, TheSelectedSpellAimsAtTheUnitItWouldGoTo)
{
    PlayScenario(Then(SPELLS_ON_THE_BAR_BEFORE_A_DUMMY, {
        {"wait pointer .* aim Dummy kind 47 .*"},
    }));
}

// Spent magic points come back by themselves as the world goes on, and the magic bar's numbers follow
// them up to the hero's maximum.
TEST_F(PlayTest, SpentMagicPointsComeBackByThemselvesAndTheMagicBarFollows)
{
    PlayScenario(Then(SPELLS_ON_THE_BAR_BEFORE_A_DUMMY, {
        {"key 1"},
        {"wait hero .* magic points 1[56]/20 .*"},
        {"wait control 1190 control 1190 on CScreenDisplayDialog .* text \"1[56] / 20\""},
        {"wait hero .* magic points 1[89]/20 .*"},
        {"wait control 1190 control 1190 on CScreenDisplayDialog .* text \"1[89] / 20\""},
        {"wait hero .* magic points 20/20 .*"},
        {"wait turn +100"},
        {"print hero", "hero at .* magic points 20/20 .*"},
    }));
}

TEST_F(PlayTest, TheSaveScreenNamesTheNewSaveInWordsAndOffersSave)
{
    PlayScenario(InTheCampaign({
        {"keydown Left Alt"},
        {"key F2"},
        {"keyup Left Alt"},
        {"wait screen CSaveLoadDialog"},
        // The new save's title names the level in words, and its time.
        {"print control 1177", "control 1177 on CSaveLoadDialog .* text \"(?!.*translate)Westmarch [^\"]*\""},
        {"print control 1463", "control 1463 on CSaveLoadDialog .* text \"Save\""},
    }));
}

// The screen display's hit point and magic bars write the hero's points over them, and a wound changes
// the numbers.
TEST_F(PlayTest, TheHealthAndMagicBarsShowTheHerosPointsInNumbersThatFollowAWound)
{
    PlayScenario(InTheCampaign({
        {"print control 1188", "control 1188 on CScreenDisplayDialog .* text \"100 / 100\""},
        {"print control 1190", "control 1190 on CScreenDisplayDialog .* text \"[1-9][0-9]* / [1-9][0-9]*\""},
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.HurtHeroPercent 30"},
        {"wait hero .* hit points 70/100 .*"},
        {"wait control 1188 control 1188 on CScreenDisplayDialog .* text \"70 / 100\""},
    }));
}

// Alt+F2 and Enter save the game as a new save; the hero walks on and the camera turns; Alt+F3, "Load"
// and the question's "Yes" bring the saved game back, with the hero where it was saved and the camera
// facing the way it faced then.
TEST_F(PlayTest, InAGameTheLoadQuestionSpeaksWordsAndYesLoadsTheChosenSave)
{
    PlayScenario(InTheCampaign({
        {"keydown Left Alt"},
        {"key F2"},
        {"keyup Left Alt"},
        {"wait screen CSaveLoadDialog"},
        {"key Return"},
        {"wait closed CSaveLoadDialog"},
        {"print hero", "hero at .*", "saved"},
        {"print camera", "camera .*", "saved view"},
        {"keydown W"},
        {"wait moved"},
        {"wait turn +10"},
        {"keyup W"},
        {"wait idle", "hero at .*", "walked"},
        {"keydown Home"},
        // The camera turns in the frames the key is seen held, however many world turns they take.
        {"wait turned"},
        {"keyup Home"},
        {"wait turn +2"},
        {"print camera", "camera .*", "turned view"},
        {"keydown Left Alt"},
        {"key F3"},
        {"keyup Left Alt"},
        {"wait screen CSaveLoadDialog"},
        // The new save is the chosen line; "Load" asks first.
        {"click 451 540"},
        {"wait screen CMessageBoxDialog"},
        {"print control 1006", "control 1006 on CMessageBoxDialog .* text " PLAYER_TEXT},
        {"click 465 400"},
        {"wait closed CSaveLoadDialog"},
        {"wait game"},
        {"print hero", "hero at .*", "loaded"},
        {"print camera", "camera .*", "loaded view"},
    }));
    EXPECT_GT(Distance(PositionIn(Answer("saved")), PositionIn(Answer("walked"))), 100.0) << Answer("walked");
    EXPECT_LT(Distance(PositionIn(Answer("saved")), PositionIn(Answer("loaded"))), 4.0) << Answer("loaded");
    EXPECT_NE(NumberAfter(Answer("saved view"), "yaw"), NumberAfter(Answer("turned view"), "yaw")) << Answer("turned view");
    EXPECT_EQ(Answer("saved view"), Answer("loaded view"));
}

// When the hero falls the player reads so, and after a moment the saved games are offered with the end
// of the game beside them: "Load" brings the saved game back with the hero alive, and after a second fall
// "End game" leads to the main screen.
TEST_F(PlayTest, AFallenHeroIsMournedAndThePlayerChoosesASaveOrTheEndOfTheGame)
{
    PlayScenario(InTheCampaign({
        {"keydown Left Alt"},
        {"key F2"},
        {"keyup Left Alt"},
        {"wait screen CSaveLoadDialog"},
        {"key Return"},
        {"wait closed CSaveLoadDialog"},
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.KillHero"},
        {"wait hero .* hit points 0/100 .*"},
        {"wait control 2214 control 2214 on CScreenDisplayDialog .* text \"(<[^>]*>)*You have fallen\\.\""},
        {"wait screen CSaveLoadDialog"},
        {"print list 1369", "list 1369 on CSaveLoadDialog chosen 0 lines \"Westmarch [^\"]*\".*"},
        {"print control 2", "control 2 on CSaveLoadDialog .* text \"End game\""},
        {"click 451 540"},
        {"wait screen CMessageBoxDialog"},
        {"click 465 400"},
        {"wait closed CSaveLoadDialog"},
        {"wait game"},
        {"print hero", "hero at .* hit points 100/100 .*"},
        // A loaded game starts with the debug commands off.
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.KillHero"},
        {"wait screen CSaveLoadDialog"},
        {"print control 2", "control 2 on CSaveLoadDialog .* at 692 542 text \"End game\""},
        {"click 692 542"},
        {"wait screen CMainScreenDialog"},
    }));
}

// The Act key with the pointer on a gateway within reach (though not in its touch) takes the hero through
// it to the east level, at the arrival point the campaign gives. The HUD names the gateway without bars: it
// cannot be struck.
TEST_F(PlayTest, TheActKeyOnAGatewayWithinReachTakesTheHeroThrough)
{
    PlayScenario(InTheCampaign({
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.TeleportHeroToSquare 7 0"},
        {"wait turn +2"},
        {"print hero", "hero at .*", "beside"},
        {"look Gateway"},
        {"wait pointer .* target Gateway.*"},
        {"wait hud hud says \"Gateway\".*"},
        {"print hud", "hud says \"Gateway\""},
        {"key Space"},
        // Far from the west gateway, about the arrival point.
        {"wait hero hero at [0-9]{1,3} 1[2-7][0-9][0-9] .*", "hero at .*", "through"},
    }));
    EXPECT_LT(Distance(PositionIn(Answer("beside")), SAt{1800.0, 250.0}), 512.0) << Answer("beside");
    EXPECT_LE(Distance(PositionIn(Answer("through")), SAt{300.0, 1500.0}), 320.0) << Answer("through");
}

// The steps that reach the online login through the network button with the project's own server added
// by its loopback address, and type a new account's name, its password and the cursor into the second
// password field.
const std::vector<SPlayStepCase> NEW_ACCOUNT = Then(MAKE_PLAYER, {
    {"click 512 342"},
    {"wait screen CSelectZNHostDialog"},
    {"click 391 436"},
    {"type Home"},
    {"click 631 436"},
    {"type 127.0.0.1"},
    {"click 331 540"},
    {"click 571 540"},
    {"wait screen CZNLoginDialog"},
    {"click 597 202"},
    {"type Ada"},
    {"click 597 238"},
    {"type secret1"},
    {"click 597 274"},
});

// A new account's password typed again, its age given and the account made: the character choice follows.
const std::vector<SPlayStepCase> NEW_ACCOUNTS_CHARACTERS = Then(NEW_ACCOUNT, {
    {"type secret1"},
    {"click 597 382"},
    {"type 30"},
    {"click 392 598"},
    {"wait screen CSelectCharacterDialog"},
});

// The online service's server choice lists a server added by its name and address in words, and a
// connection that fails says so in words.
TEST_F(PlayTest, TheServerChoiceListsAnAddedServerAndAFailedConnectionSaysSoInWords)
{
    PlayScenario(Then(MAKE_PLAYER, {
        {"click 512 342"},
        {"wait screen CSelectZNHostDialog"},
        {"click 391 436"},
        {"type Home"},
        {"click 631 436"},
        // Nothing listens on the loopback address's discard port.
        {"type 127.0.0.1:9"},
        {"click 331 540"},
        {"print list 1051", "list 1051 on CSelectZNHostDialog chosen 0 lines \"Home \\(127\\.0\\.0\\.1:9\\)\""},
        {"click 571 540"},
        {"wait screen CMessageBoxDialog"},
        {"print control 1006", "control 1006 on CMessageBoxDialog .* text " PLAYER_TEXT},
    }));
}

// A fighter kept on the online service is made as a player makes one: the network button, the project's
// own server added by its address, a new account, then "New fighter". Every row of the fighter's choices
// reads its label beside what it chose, and none stands without one (such a character has no difficulty);
// either race has a figure to show, and the woman steps through looks of her own.
TEST_F(PlayTest, TheOnlineFightersCreationLabelsEveryRowOfChoices)
{
    COnlineServer server;
    UseOnlineServer(server);
    PlayScenario(Then(NEW_ACCOUNTS_CHARACTERS, {
        {"click 392 530"},
        {"wait screen CCustomizeCharacterDialog"},
        // Each value says what its arrows step through or names the value it stands on, never the row's own
        // name again.
        {"print texts", "texts on CCustomizeCharacterDialog \"Race\" \"<\" \"Man\" \">\" \"Character\" \"<\" "
                        "\"Fighter\" \">\" \"Body\" \"<\" \"Build\" \">\" \"Hair\" \"<\" \"Short\" \">\" "
                        "\"Hair colour\" \"<\" \"Brown\" \">\" \"Skin\" \"<\" \"Fair\" \">\" \"Eyes\" \"<\" "
                        "\"Blue\" \">\" \"Looks\" \"<\" (\"[^\"<>]+\" )?\">\"( \"[^\"<>]+\")*"},
        // The second race is a woman, a swordswoman whom the preview shows (her blue coat in its middle).
        {"click 736 38"},
        {"print texts", "texts on CCustomizeCharacterDialog \"Race\" \"<\" \"Woman\" \">\" \"Character\" \"<\" "
                        "\"Swordswoman\" \">\" .*"},
        {"move 900 600"},
        {"wait pixel 212 300 pixel 212 300 colour [0-9]+ [0-9]+ (1[2-9][0-9]|2[0-9][0-9])"},
        // Her looks are her own, each named: long hair, a top-knot or a braid, in black, auburn or fair.
        {"print texts", ".*\"Hair\" \"<\" \"Long\" \">\" \"Hair colour\" \"<\" \"Black\" \">\" .*"},
        {"click 736 159"},
        {"wait control 1207 .* text \"Top-knot\""},
        {"click 740 163"},
        {"wait control 1207 .* text \"Braid\""},
        {"print control 1210", "control 1210 on CCustomizeCharacterDialog .* at ([0-9]+) ([0-9]+) .*"},
    }));
}

// The exchange between an account's characters is reached from the character choice: a new adventurer
// starts with a spell card, which the magic view shows on its place; dragged onto the shared packs it lies
// there and leaves the character, dragged back it returns, and Escape goes back to the character choice.
TEST_F(PlayTest, TheCharacterChoicesExchangeMovesASpellCardToTheSharedPacksAndBack)
{
    COnlineServer server;
    UseOnlineServer(server);
    PlayScenario(Then(NEW_ACCOUNTS_CHARACTERS, {
        {"print control 4", "control 4 on CSelectCharacterDialog greyed .*\"Exchange items\""},
        // "New character", then "Create".
        {"click 392 480"},
        {"wait screen CCustomizeCharacterDialog"},
        {"click 496 721"},
        {"wait screen CSelectCharacterDialog"},
        {"print list 2600", "list 2600 on CSelectCharacterDialog chosen 0 lines \"Wanderer \\(adventurer\\)\""},
        {"click 632 530"},
        {"wait screen CExchangeInventoryDialog", "screens (?!.*CSelectCharacterDialog).*"},
        // "Magic": the first place holds the card.
        {"click 210 32"},
        {"print control 2760", "control 2760 on CExchangeInventoryDialog ticked 0 at 58 138 picture \".*Card.dds\" "
                               "tip \".*Spark bolt.*\" .*"},
        {"drag 58 138 760 200"},
        {"print control 2760", "control 2760 on CExchangeInventoryDialog greyed .*"},
        {"print control 4100", "control 4100 on CExchangeInventoryDialog ticked 0 at 688 152 picture \".*Card.dds\" "
                               "tip \".*Spark bolt.*\" .*"},
        {"drag 688 152 58 138"},
        {"print control 2760", "control 2760 on CExchangeInventoryDialog ticked 0 .* picture \".*Card.dds\" .*"},
        {"key Escape"},
        {"wait screen CSelectCharacterDialog", "screens (?!.*CExchangeInventoryDialog).*"},
    }));
}

// A new account whose two passwords differ is not sent: the second field empties and a box says why.
TEST_F(PlayTest, ANewAccountsTwoPasswordsThatDifferAreRefusedInWords)
{
    COnlineServer server;
    UseOnlineServer(server);
    PlayScenario(Then(NEW_ACCOUNT, {
        {"type secret2"},
        {"click 392 598"},
        {"wait screen CMessageBoxDialog", "screens .*CZNLoginDialog.*CMessageBoxDialog.*"},
        {"print control 1006", "control 1006 on CMessageBoxDialog .* text \"The two passwords differ\\..*\""},
    }));
}

// "Change player" opens the selection with the player in use chosen among the players, its buttons
// speak words, and "Back" returns to the main screen with the same player.
TEST_F(PlayTest, ThePlayerSelectionChoosesThePlayerInUseAndBackReturnsToTheMainScreen)
{
    PlayScenario(Then(MAKE_PLAYER, {
        {"click 512 470"},
        {"wait screen CSelectPlayerDialog"},
        {"print list 1240", "list 1240 on CSelectPlayerDialog chosen 0 lines \"Ada\""},
        {"print control 1005", "control 1005 on CSelectPlayerDialog .* text \"Play\""},
        {"print control 1469", "control 1469 on CSelectPlayerDialog .* text \"Back\""},
        {"click 636 542"},
        {"wait closed CSelectPlayerDialog", "screens CMainScreenDialog"},
        {PLAYER_LINE, "control 1190 on CMainScreenDialog .*Ada.*"},
    }));
}

// New game makes the campaign's hero, which is fixed: its row's arrows are greyed. The choices the player
// has are not: the difficulty steps from "Medium" to its last value, where its next arrow greys, and a
// looks row with more than one value steps as well.
TEST_F(PlayTest, NewGameGreysOnlyTheChoicesThatHaveNoOtherValue)
{
    PlayScenario(Then(MAKE_PLAYER, {
        {"click 512 216"},
        {"wait screen CCustomizeCharacterDialog"},
        {"print control 1148", "control 1148 on CCustomizeCharacterDialog greyed .*"},
        {"print control 1203", "control 1203 on CCustomizeCharacterDialog greyed .*"},
        {"print control 1314", "control 1314 on CCustomizeCharacterDialog ticked 0 .* text \"Medium\""},
        {"print control 1313", "control 1313 on CCustomizeCharacterDialog ticked 0 at 922 444 .*"},
        {"click 922 444"},
        {"print control 1314", "control 1314 on CCustomizeCharacterDialog ticked 0 .* text \"Hard\""},
        {"print control 1313", "control 1313 on CCustomizeCharacterDialog greyed .*"},
        {"print control 1315", "control 1315 on CCustomizeCharacterDialog ticked 0 .*"},
        // The hair colour: the first of four values, so only its next arrow can be used; at the last only
        // its previous one (the steps click a few pixels apart, never taken for a double-click).
        {"print control 1151", "control 1151 on CCustomizeCharacterDialog greyed .*"},
        {"print control 1210", "control 1210 on CCustomizeCharacterDialog ticked 0 at 922 260 .*"},
        {"click 922 260"},
        {"print control 1151", "control 1151 on CCustomizeCharacterDialog ticked 0 .*"},
        {"print control 1210", "control 1210 on CCustomizeCharacterDialog ticked 0 .*"},
        {"click 914 254"},
        {"click 930 266"},
        {"print control 1210", "control 1210 on CCustomizeCharacterDialog greyed .*"},
    }));
}

TEST_F(PlayTest, TheFrontEndsHeroChoiceAndLoadScreenSpeakWords)
{
    PlayScenario(Then(MAKE_PLAYER, {
        {"click 512 216"},
        {"wait screen CCustomizeCharacterDialog"},
        {"print control 1204", "control 1204 on CCustomizeCharacterDialog .* text " PLAYER_TEXT},
        {"key Escape"},
        {"wait screen CMainScreenDialog"},
        {"click 512 280"},
        {"wait screen CSaveLoadDialog"},
        {"print control 1370", "control 1370 on CSaveLoadDialog .* text \"Load\""},
    }));
}

TEST_F(PlayTest, TheGameMenusSaveScreenTakesItsKeysAfterEscapeGaveUpTheChosenSave)
{
    PlayScenario(InTheCampaign({
        {"key Escape"},
        {"wait screen CGameMenuDialog"},
        // "Save game".
        {"click 512 310"},
        {"wait screen CSaveLoadDialog"},
        // The first Escape gives up the chosen line, the second leaves the screen for the game.
        {"key Escape"},
        {"print screens", "screens .*CSaveLoadDialog.*"},
        {"key Escape"},
        {"wait closed CSaveLoadDialog", "screens (?!.*CGameMenuDialog).*"},
        // With no line chosen Enter saves as a new save and closes the screen.
        {"key Escape"},
        {"wait screen CGameMenuDialog"},
        // Elsewhere on the button: a second click on the same spot this soon after the first is a
        // double-click, which a button does not take as a click.
        {"click 560 310"},
        {"wait screen CSaveLoadDialog"},
        {"key Escape"},
        {"key Return"},
        {"wait closed CSaveLoadDialog"},
    }));
}

TEST_F(PlayTest, TheSaveAndLoadKeysCloseTheScreenTheyOpened)
{
    PlayScenario(InTheCampaign({
        {"keydown Left Alt"},
        {"key F2"},
        {"keyup Left Alt"},
        {"wait screen CSaveLoadDialog"},
        {"keydown Left Alt"},
        {"key F2"},
        {"keyup Left Alt"},
        {"wait closed CSaveLoadDialog", "screens (?!.*CSaveLoadDialog).*"},
        {"keydown Left Alt"},
        {"key F3"},
        {"keyup Left Alt"},
        {"wait screen CSaveLoadDialog"},
        {"keydown Left Alt"},
        {"key F3"},
        {"keyup Left Alt"},
        {"wait closed CSaveLoadDialog"},
        // The game runs on: the screen's pause went with it.
        {"print screens", "screens (?!.*CSaveLoadDialog).*; modal 0"},
        {"wait turn +2"},
    }));
}

// The trader keeps the peace with the hero: with the sword drawn and the pointer showing his goods' mark
// over him (a click strikes what the mark shows when no foe is in the way), the clicks strike nothing and
// he keeps every hit point.
TEST_F(PlayTest, ClicksAtTheFriendlyTraderStrikeNothing)
{
    PlayScenario(InTheCampaign({
        {"look Trader"},
        {"keydown W"},
        {"wait near Trader"},
        {"keyup W"},
        {"wait idle"},
        {"look Trader"},
        {"key F"},
        {"wait hero .* weapon drawn"},
        {"wait pointer .* aim nothing target Trader marked 11"},
        {"click"},
        {"wait turn +30"},
        {"click"},
        {"wait turn +30"},
        {"print object Trader", "Trader at .* hit points 100/100 .*"},
    }));
}

TEST_F(PlayTest, ThePointerShowsWhatAClickWouldDoAndIsPlainOverTheGameMenu)
{
    PlayScenario(InTheCampaign({
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.CreateObject Trader {hero square +4 +0}"},
        {"wait turn +2"},
        {"look Trader"},
        // A click would open the trader's goods: the shop's mark is over the trader, and the pointer is
        // hidden while the mouse turns the view.
        {"wait pointer pointer at .* cursor -1 .* target Trader marked 11( .*)?"},
        {"key Escape"},
        {"wait screen CGameMenuDialog"},
        {"move 512 438"},
        {"move 514 440"},
        {"print pointer", "pointer at .* cursor 0 .*"},
    }));
}

TEST_F(PlayTest, AGameSavedFromTheSaveScreenKeepsAPictureOfTheWorldNotOfTheScreen)
{
    PlayScenario(InTheCampaign({
        // A quick save from the console: a picture of the world as it stands.
        {"console Game.QuickSave"},
        {"key Escape"},
        {"wait screen CGameMenuDialog"},
        // "Save game", then a new save with Enter.
        {"click 512 310"},
        {"wait screen CSaveLoadDialog"},
        {"key Escape"},
        {"key Return"},
        {"wait closed CSaveLoadDialog"},
    }));
    const std::map<std::string, std::filesystem::path> files = SaveFiles(Home());
    ASSERT_EQ(files.size(), 2u);
    // The quick-save ring starts at 020000; the save screen's new save is 000000.
    const SPreview saved = ReadSavePreview(files.begin()->second);
    const SPreview quick = ReadSavePreview(files.rbegin()->second);
    ASSERT_GT(saved.nWidth, 0) << files.begin()->first;
    // The world stood still behind the menu but for the wind and a step: the two pictures show the same
    // world, neither the HUD nor the save screen.
    EXPECT_LT(ShareOfChangedSquares(quick, saved), 0.1) << files.begin()->first << " / " << files.rbegin()->first;
}

TEST_F(PlayTest, ThePointerHidesInTheWorldAndShowsOverTheHeroScreen)
{
    PlayScenario(InTheCampaign({
        {"wait turn +2"},
        {"print pointer", "pointer at .* cursor -1 .*"},
        {"key F1"},
        {"wait screen CHeroDialog"},
        {"move 500 300"},
        {"print pointer", "pointer at .* cursor 0 .*"},
        {"key F1"},
        {"wait closed CHeroDialog"},
        {"wait turn +2"},
        {"print pointer", "pointer at .* cursor -1 .*"},
    }));
}

TEST_F(PlayTest, TheHeroInTheNewGamePreviewStandsInAWarmLightAtItsFeet)
{
    PlayScenario(Then(MAKE_PLAYER, {
        {"click 512 216"},
        {"wait screen CCustomizeCharacterDialog"},
        // Under the hero's feet the dialog's slate (24 32 40) warms as the light builds up ...
        {"wait pixel 262 560 pixel 262 560 colour (6[4-9]|[7-9][0-9]|1[0-9][0-9]|2[0-5][0-9]) [0-9]+ [0-9]+"},
        // ... and lower right of the feet, a button's corner away, it stays slate.
        {"print pixel 344 640", "pixel 344 640 colour 24 32 40"},
    }));
}

// The HUD's right column shows its pictures, from the top the skills' gold star, the inventory's bag,
// the magic's blue flame and the quests' scroll, each on its dark tile (a plain panel before).
TEST_F(PlayTest, TheHudsRightColumnOfButtonsShowsItsPictures)
{
    PlayScenario(InTheCampaign({
        {"print control 1051", "control 1051 on CScreenDisplayDialog ticked 0 at 737 104 text \"\""},
        {"print control 1041", "control 1041 on CScreenDisplayDialog ticked 0 at 737 248 text \"\""},
        {"print pixel 737 104", "pixel 737 104 colour 173 139 46"},
        {"print pixel 737 155", "pixel 737 155 colour 115 75 35"},
        {"print pixel 737 204", "pixel 737 204 colour 139 162 184"},
        {"print pixel 737 239", "pixel 737 239 colour 167 156 121"},
        {"print pixel 728 88", "pixel 728 88 colour 20 25 35"},
    }));
}

// The HUD keeps to the safe area (the screen less a tenth of its width and a fifth of its height, half on
// each side) whatever the screen's size: the hero's bars in its top-left corner, the target's centred across
// the top, the right column of buttons at its top left of the round map. The menus keep to the middle of a
// larger screen, so the start's clicks move with it.
class PlayTestHudPlace : public PlayTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(PlayTestHudPlace, TheHudsBarsAndButtonsStandInTheSafeAreaOfTheScreen)
{
    const auto [nWidth, nHeight] = GetParam();
    std::ofstream(Home() / "config" / "quellmoor" / "settings.hive", std::ios::app)
        << "[Software\\Ostrel Works\\Quellmoor\\Graphics]\n"
        << "\"Width\" dword " << nWidth << "\n\"Height\" dword " << nHeight << "\n\"FullScreen\" dword 0\n";
    std::vector<std::string> arrShifted;
    arrShifted.reserve(START_CAMPAIGN.size());
    std::vector<SPlayStepCase> arrSteps;
    for (const SPlayStepCase& step : START_CAMPAIGN) {
        int x = 0, y = 0;
        if (std::sscanf(step.m_szCommand, "click %d %d", &x, &y) == 2) {
            arrShifted.push_back("click " + std::to_string(x + (nWidth - 1024) / 2) + " " + std::to_string(y + (nHeight - 768) / 2));
            arrSteps.push_back({arrShifted.back().c_str()});
        } else {
            arrSteps.push_back(step);
        }
    }
    arrSteps.insert(arrSteps.end(), {
        {"print control 1188", "control 1188 on CScreenDisplayDialog .* text \"100 / 100\"", "health"},
        {"print control 1190", "control 1190 on CScreenDisplayDialog .* text \"20 / 20\"", "magic"},
        {"print control 1195", "control 1195 on CScreenDisplayDialog .*", "target"},
        {"print control 1051", "control 1051 on CScreenDisplayDialog .*", "first button"},
        {"print control 1041", "control 1041 on CScreenDisplayDialog .*", "last button"},
    });
    PlayScenario(arrSteps);
    const int nLeft = nWidth / 20, nTop = nHeight / 10;
    for (const char* szBar : {"health", "magic"}) {
        const SAt at = PositionIn(Answer(szBar));
        EXPECT_GT(at.x, nLeft) << Answer(szBar);
        EXPECT_LT(at.x, nWidth / 2) << Answer(szBar);
        EXPECT_GT(at.y, nTop) << Answer(szBar);
        EXPECT_LT(at.y, nHeight / 2) << Answer(szBar);
    }
    EXPECT_LT(PositionIn(Answer("health")).y, PositionIn(Answer("magic")).y);
    EXPECT_EQ(PositionIn(Answer("target")).x, nWidth / 2) << Answer("target");
    for (const char* szButton : {"first button", "last button"}) {
        const SAt at = PositionIn(Answer(szButton));
        EXPECT_GT(at.x, nWidth / 2) << Answer(szButton);
        EXPECT_LT(at.x, nWidth - nLeft) << Answer(szButton);
        EXPECT_GT(at.y, nTop) << Answer(szButton);
        EXPECT_LT(at.y, nHeight - nTop) << Answer(szButton);
    }
}

INSTANTIATE_TEST_SUITE_P(AtTwoSizes, PlayTestHudPlace, ::testing::Values(std::pair{1024, 768}, std::pair{1280, 1024}));

// A drop-down's button shows the arrow that opens its list: light in the middle of the resolution's
// button, the dark ground above it.
TEST_F(PlayTest, TheDropDownButtonsShowAnArrow)
{
    PlayScenario(Then(MAKE_PLAYER, {
        {"click 512 407"},
        {"wait screen COptionsDialog"},
        {"print pixel 792 236", "pixel 792 236 colour 175 175 175"},
        {"print pixel 792 228", "pixel 792 228 colour ([0-9]|[1-3][0-9]) ([0-9]|[1-3][0-9]) ([0-9]|[1-4][0-9])"},
    }));
}

// A screen opened over the game hides what lies below it: where the round map's frame runs under the
// save screen, the save screen shows its own dark ground (24 32 40), not the map's gold through it.
TEST_F(PlayTest, TheSaveScreenHidesTheRoundMapBelowIt)
{
    PlayScenario(InTheCampaign({
        {"print screens", "screens .*CMapDialog.*"},
        {"keydown Left Alt"},
        {"key F2"},
        {"keyup Left Alt"},
        {"wait screen CSaveLoadDialog"},
        {"wait pixel 825 190 pixel 825 190 colour 24 32 40"},
    }));
}

// On a 1280 x 1024 screen the menus keep to the middle, as they do on 1024 x 768: the player selection's
// name field, the main screen's buttons and the options' middle button stand on the middle column.
TEST_F(PlayTest, TheMenusKeepToTheMiddleOfA1280By1024Screen)
{
    std::ofstream(Home() / "config" / "quellmoor" / "settings.hive", std::ios::app)
        << "[Software\\Ostrel Works\\Quellmoor\\Graphics]\n"
        << "\"Width\" dword 1280\n\"Height\" dword 1024\n\"FullScreen\" dword 0\n";
    PlayScenario({
        {"wait screen CSelectPlayerDialog"},
        {"print control 1241", "control 1241 on CSelectPlayerDialog .*at 640 618 .*"},
        {"click 640 614"},
        {"type Ada"},
        {"click 516 670"},
        {"wait screen CMainScreenDialog"},
        {"print control 1155", "control 1155 on CMainScreenDialog .*at 640 344 text \"New game\""},
        {"click 640 536"},
        {"wait screen COptionsDialog"},
        {"print control 1336", "control 1336 on COptionsDialog .*at 640 [0-9]+ text \"Defaults\""},
    });
}

// A question asked over the front end leaves its picture drawn around the box: behind "Leave Quellmoor?"
// the main screen's picture shows as it did before, not the plain sky of an empty screen.
TEST_F(PlayTest, TheFrontEndsPictureStaysBehindTheLeaveQuestion)
{
    PlayScenario(Then(MAKE_PLAYER, {
        {"print pixel 100 100", "pixel .*", "picture"},
        {"print pixel 900 700", "pixel .*", "ground"},
        {"click 512 535"},
        {"wait screen CMessageBoxDialog"},
        {"print control 1006", "control 1006 on CMessageBoxDialog .* text \"Leave Quellmoor\\?\""},
        {"print pixel 100 100", "pixel .*", "picture behind"},
        {"print pixel 900 700", "pixel .*", "ground behind"},
        {"key Escape"},
        {"wait closed CMessageBoxDialog"},
    }));
    EXPECT_EQ(Answer("picture behind"), Answer("picture"));
    EXPECT_EQ(Answer("ground behind"), Answer("ground"));
}

// On an 800 x 600 screen the pause text stands in the middle of the top of the screen, as on 1024 x 768.
TEST_F(PlayTest, ThePauseTextStandsInTheMiddleOfAn800By600Screen)
{
    std::ofstream(Home() / "config" / "quellmoor" / "settings.hive", std::ios::app)
        << "[Software\\Ostrel Works\\Quellmoor\\Graphics]\n"
        << "\"Width\" dword 800\n\"Height\" dword 600\n\"FullScreen\" dword 0\n";
    PlayScenario({
        {"wait screen CSelectPlayerDialog"},
        {"click 400 380"},
        {"type Ada"},
        {"click 303 424"},
        {"wait screen CMainScreenDialog"},
        // "New game", then "Start" on the customisation.
        {"click 400 169"},
        {"wait screen CCustomizeCharacterDialog"},
        {"click 447 503"},
        {"wait game"},
        {"wait turn +5"},
        {"wait game"},
        {"wait turn +120"},
        {"wait idle"},
        {"key Pause"},
        {"wait status status \"Paused\""},
        // Its middle on the screen's (the safe area's top is 60 pixels down).
        {"print control 2210", "control 2210 on CScreenDisplayPauseDialog .* at 400 6[0-9] text \"Paused\""},
    });
}

// The top left corner of the game screen shows the world, as the rest of the sky beside it: no frame of an
// empty screen is drawn there.
TEST_F(PlayTest, TheGameScreensTopLeftCornerShowsTheWorld)
{
    PlayScenario(InTheCampaign({
        {"print pixel 2 1", "pixel .*", "corner"},
        {"print pixel 12 1", "pixel .*", "beside"},
    }));
    for (int nChannel = 0; nChannel < 3; ++nChannel)
        EXPECT_LT(std::abs(NumberAfter(Answer("corner"), "colour", nChannel) - NumberAfter(Answer("beside"), "colour", nChannel)),
                  40)
            << Answer("corner") << " / " << Answer("beside");
}

// The graphics page's brightness slider, and its view distance slider beside it.
constexpr const char* BRIGHTNESS_LOOK = "print look 1276";
constexpr const char* VIEW_DISTANCE_LOOK = "print look 1278";

TEST_F(PlayTest, ABrightnessSliderTheScreenCannotSetLooksDisabledOnTheOptionsScreen)
{
    PlayScenario(Then(MAKE_PLAYER, {
        {"click 512 407"},
        {"wait screen COptionsDialog"},
        // Without a display's gamma ramp the brightness cannot be set: track and thumb look disabled.
        {BRIGHTNESS_LOOK, "look 1276 on COptionsDialog state 1 thumb 1"},
        {VIEW_DISTANCE_LOOK, "look 1278 on COptionsDialog state 0 thumb 0"},
        // Its label says why.
        {"print control 9252", ".* text \"Brightness \\(not on this display\\)\""},
    }));
}

// The "Keys" page's lists: the key pressed without a capture finds the action that uses it, Escape (the
// game menu's key) among them, so Escape stays on the page; a capture takes any key, an arrow key too.
TEST_F(PlayTest, OnTheOptionsKeysPageEscapeFindsTheGameMenusLineAndAnArrowKeyIsBound)
{
    PlayScenario(Then(MAKE_PLAYER, {
        {"click 512 407"},
        {"wait screen COptionsDialog"},
        {"click 420 139"},
        {"key Escape"},
        {"print screens", "screens .*COptionsDialog.*"},
        {"print list 1335", "list 1335 on COptionsDialog chosen 7 lines( \"[^\"]*\"){7} \"Game menu\".*"},
        // Enter captures the chosen line's key: its cell reads "(none)" until a key comes.
        {"key Return"},
        {"print list 1307", "list 1307 on COptionsDialog chosen 7 lines( \"[^\"]*\"){7} \"\\(none\\)\".*"},
        {"key Up"},
        {"print list 1307", "list 1307 on COptionsDialog chosen 7 lines( \"[^\"]*\"){7} \"Up\".*"},
        {"print list 1335", "list 1335 on COptionsDialog chosen 7 .*"},
    }));
}

// An open drop-down list lies over the controls below it: a click on a line over the next drop-down
// chooses that line, and the next drop-down neither opens nor changes.
TEST_F(PlayTest, AClickOnAnOpenDropDownListOverTheNextControlChoosesItsLine)
{
    PlayScenario(Then(MAKE_PLAYER, {
        {"click 512 407"},
        {"wait screen COptionsDialog"},
        {"print control 1011", "", "resolution before"},
        // The arrow button at the right end of the resolution's field opens its list.
        {"click 790 236"},
        {"print control 1011", ".* list open .*"},
        {"print control 1013", "", "antialiasing before"},
        {"click 600 270"},
        {"print control 1011", "(?!.*list open).*", "resolution after"},
        {"print control 1013", "(?!.*list open).*", "antialiasing after"},
    }));
    EXPECT_NE(Answer("resolution before"), Answer("resolution after"));
    EXPECT_EQ(Answer("antialiasing before"), Answer("antialiasing after"));
}

TEST_F(PlayTest, AGameSavedDuringAConversationGoesOnWithItWhenItIsLoaded)
{
    PlayScenario(InTheCampaign({
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.CreateObject Knight {hero square +2 +0}"},
        {"wait turn +2"},
        {"console Game.PlayConversation DemoGreeting 0"},
        // Saved during the knight's greeting.
        {"keydown Left Alt"},
        {"key F2"},
        {"keyup Left Alt"},
        {"wait screen CSaveLoadDialog"},
        {"key Return"},
        {"wait closed CSaveLoadDialog"},
        // The newest save loaded.
        {"keydown Left Alt"},
        {"key F3"},
        {"keyup Left Alt"},
        {"wait screen CSaveLoadDialog"},
        {"key Return"},
        // The question whether the running game may go.
        {"wait screen CMessageBoxDialog"},
        {"key Return"},
        {"wait closed CSaveLoadDialog"},
        {"wait game"},
        // The greeting is on the screen again; it, the hero's question and the knight's answer follow one
        // by one (a skip with no conversation running is refused).
        {"wait control 2220 control 2220 on CScreenDisplayDialog .*Well met, traveller.*"},
        {"console Game.SkipConversationLine"},
        {"print control 2220", "control 2220 on CScreenDisplayDialog .*Who keeps the watch\\?.*"},
        {"console Game.SkipConversationLine"},
        {"console Game.SkipConversationLine"},
    }));
}

TEST_F(PlayTest, AConversationThatHidesTheHudShowsItsLines)
{
    PlayScenario(InTheCampaign({
        {"console Debug.EnableDebugCommands 1"},
        {"console Debug.CreateObject Knight {hero square +2 +0}"},
        {"wait turn +2"},
        // The plain form fades in, hides the HUD and takes the world's input.
        {"console Game.PlayConversation DemoGreeting"},
        {"wait turn +60"},
        {"print control 2220", "control 2220 on CScreenDisplayDialog .*Well met, traveller.*"},
        {"print screens", "screens (?!.*CMapDialog)(?!.*CCommandsDialog).*"},
        {"console Game.SkipConversationLine"},
        {"print control 2220", "control 2220 on CScreenDisplayDialog .*Who keeps the watch\\?.*"},
    }));
}
