// Runs the game executable as a player would, headless on the demo data, each run with its own
// settings, output and lock folders.
#include "common/FreeUdpPort.h"
#include "common/GameRunFiles.h"
#include "common/TempDir.h"
#include "common/WaitUntil.h"
#include "core/gamecore/Interface/Online/OnlineTestServer.h"
#include "core/gamecore/network/Online/OnlineTestSide.h"
#include "gamecore/App/Input/InterfaceTour.h"
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"
#include "gamecore/Interface/Menu/MainScreenDialog.h"
#include "gamecore/Interface/Menu/SaveLoadDialog.h"
#include "gamecore/Interface/Menu/SelectPlayerDialog.h"
#include "gamecore/Interface/Menu/SlideShowDialog.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "platform/video/VideoCodec.h"
#include "zarnonet/ZnCommands.h"
#include "ZnTestClient.h"

#include <gtest/gtest.h>


#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

struct SRun {
    int m_nExitCode = -1;
    std::string m_strOut;
    std::string m_strErr;
};

class GameExecutable : public ::testing::Test {
protected:
    void SetUp() override { WriteUserSettings(QM_DEMO_DATA); }

    // The user's settings: the data folder given, the output below the test's folder.
    void WriteUserSettings(const std::filesystem::path& dataFolder) { WriteSettings(m_dir.Path(), dataFolder); }

    // The settings of a player whose folders lie below home, with further lines of the hive.
    static void WriteSettings(const std::filesystem::path& home, const std::filesystem::path& dataFolder,
                              const std::string& strMoreLines = "")
    {
        std::filesystem::create_directories(home / "config" / "quellmoor");
        std::filesystem::create_directories(home / "runtime");
        std::ofstream(home / "config" / "quellmoor" / "settings.hive")
            << "[Software\\Ostrel Works\\Quellmoor\\FileSystem]\n"
            << "\"DataPath\" string \"" << HivePath(dataFolder) << "\"\n"
            << "\"OutputDir\" string \"" << HivePath(home / "output") << "\"\n"
            << strMoreLines;
    }

    // A copy of the demo data's folders whose files a case may then damage.
    std::filesystem::path CopyDemoData(std::initializer_list<const char*> folders = {"Language", "Parameters"})
    {
        const std::filesystem::path copy = m_dir.Path() / "data";
        std::filesystem::create_directories(copy);
        for (const char* szFolder : folders)
            std::filesystem::copy(std::filesystem::path(QM_DEMO_DATA) / szFolder, copy / szFolder,
                                  std::filesystem::copy_options::recursive);
        WriteUserSettings(copy);
        return copy;
    }

    // The demo data with the run's end moved (a tick, or "Game.QuitAtTurn <turn>" for a turn): its folders
    // linked, its start-up scripts copied.
    // The demo data with a copy of its parameters a case may add to, the rest linked.
    std::filesystem::path CopyDemoDataLinked(const char* szName)
    {
        const std::filesystem::path data = m_dir.Path() / szName;
        std::filesystem::create_directories(data);
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(QM_DEMO_DATA)) {
            if (entry.path().filename() == "Parameters")
                std::filesystem::copy(entry.path(), data / "Parameters", std::filesystem::copy_options::recursive);
            else
                std::filesystem::create_symlink(entry.path(), data / entry.path().filename());
        }
        return data;
    }

    std::filesystem::path DemoDataEndingAfter(const char* szName, const std::string& strEnd)
    {
        const std::filesystem::path data = CopyDemoDataLinked(szName);
        const std::filesystem::path script = data / "Parameters" / "Demo.con";
        const std::string strScript = ReadText(script);
        const std::string strDemoEnd = "Game.QuitAtTurn 150";
        const size_t nQuit = strScript.find(strDemoEnd);
        EXPECT_NE(nQuit, std::string::npos) << strScript;
        const bool bAtTurn = strEnd.find(' ') != std::string::npos;
        std::ofstream(script) << strScript.substr(0, nQuit) << (bAtTurn ? strEnd : "+" + strEnd + ":Quit")
                              << strScript.substr(nQuit + strDemoEnd.size());
        return data;
    }

    // The command that runs the game with the settings, output and lock folders below home.
    static std::string GameCommand(const std::filesystem::path& home, const std::string& strArguments)
    {
        // The game draws with GL in every build: in the sanitizer's it leaves the GL driver's teardown
        // out of its leak check itself.
        return "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" + (home / "config").string() +
               "' XDG_RUNTIME_DIR='" + (home / "runtime").string() + "' XDG_STATE_HOME='" + (home / "state").string() +
               "' '" QM_GAME_EXECUTABLE "' " + strArguments;
    }

    // Runs the tour with a server of the run's own on the loopback address and fresh settings that name
    // its port and trust its certificate, so no server is known yet, and an empty user folder, so the
    // tour is a first start, as the run command gives it.
    SRun RunTour()
    {
        std::filesystem::remove_all(m_dir.Path() / "output");
        COnlineServer server;
        WriteSettings(m_dir.Path(), QM_DEMO_DATA,
                      "[Software\\Ostrel Works\\Quellmoor\\Network]\n"
                      "\"ZarnoNet_ServerPort\" dword " + std::to_string(server.Port()) + "\n"
                      "\"ZarnoNet_TrustedCertificate\" string \"" + server.Certificate() + "\"\n");
        return Run();
    }

    // The "Network" settings of a game port of its own, free on this machine.
    static std::string GamePortSettings()
    {
        return "[Software\\Ostrel Works\\Quellmoor\\Network]\n"
               "\"ZarnoNet_UseDPDefaultGamePort\" dword 0\n"
               "\"ZarnoNet_GamePort\" dword " + std::to_string(FindFreeUdpPort()) + "\n";
    }

    // The shell redirections of a copy's output into its home folder.
    static std::string Redirected(const std::filesystem::path& home)
    {
        return " >'" + (home / "stdout.txt").string() + "' 2>'" + (home / "stderr.txt").string() + "' </dev/null";
    }

    // Replaces a line of a demo data copy's start-up script (DemoDataEndingAfter).
    static void ReplaceInDemoScript(const std::filesystem::path& data, const std::string& strLine,
                                    const std::string& strBy)
    {
        const std::filesystem::path script = data / "Parameters" / "Demo.con";
        std::string strScript = ReadText(script);
        const size_t nAt = strScript.find(strLine);
        ASSERT_NE(nAt, std::string::npos) << strScript;
        std::ofstream(script) << strScript.replace(nAt, strLine.size(), strBy);
    }

    // Runs the game; with bStopOnceStarted, sends it SIGTERM as soon as it says it has started.
    SRun Run(const std::string& strArguments = "", bool bStopOnceStarted = false)
    {
        return RunUntil(strArguments, bStopOnceStarted ? "Quellmoor: started." : "");
    }

    // Runs the game; with a line, sends it SIGTERM as soon as it prints that line (never before).
    SRun RunUntil(const std::string& strArguments, const std::string& strStopLine)
    {
        const std::filesystem::path out = m_dir.Path() / "stdout.txt";
        const std::filesystem::path err = m_dir.Path() / "stderr.txt";
        // One copy alone keeps no one's pace: its waits pass at once on its clock.
        std::string strCommand = GameCommand(m_dir.Path(), "-hurry " + strArguments);
        if (!strStopLine.empty()) {
            // The game's standard output comes through a pipe that the shell reads line by line.
            const std::filesystem::path pipe = m_dir.Path() / "stdout.pipe";
            std::filesystem::remove(pipe);
            strCommand = "mkfifo '" + pipe.string() + "' && { " + strCommand + " >'" + pipe.string() +
                         "' 2>'" + err.string() + "' </dev/null & game=$!; while IFS= read -r line; do printf '%s\\n' \"$line\"; "
                         "[ \"$line\" = '" + strStopLine + "' ] && kill -TERM $game; done <'" + pipe.string() + "' >'" +
                         out.string() + "'; wait $game; }";
        } else {
            strCommand += " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
        }
        const int nStatus = std::system(strCommand.c_str());
        SRun run;
        run.m_nExitCode = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
        run.m_strOut = ReadText(out);
        run.m_strErr = ReadText(err);
        return run;
    }

    CTempDir m_dir;
};

TEST_F(GameExecutable, TheDemoRunsItsScriptsAndTicksUntilItsQuitThenSumsUp)
{
    const SRun run = Run("-demo -enablelog -enableerror");
    EXPECT_EQ(run.m_nExitCode, 0) << run.m_strErr;
    // The start-up scripts answer on the console, which writes to standard output.
    EXPECT_NE(run.m_strOut.find("Ran Parameters\\autoexecGame2.con"), std::string::npos) << run.m_strOut;
    EXPECT_NE(run.m_strOut.find("Quellmoor: 150 ticks, "), std::string::npos) << run.m_strOut;
    EXPECT_NE(run.m_strOut.find("; exit code 0."), std::string::npos) << run.m_strOut;
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.Path() / "output" / "_Debug_"));
    // The last frame drawn is saved into the output folder, and its path printed.
    const std::string strSaved = "Quellmoor: last frame saved to ";
    const size_t nAt = run.m_strOut.find(strSaved);
    ASSERT_NE(nAt, std::string::npos) << run.m_strOut;
    const size_t nStart = nAt + strSaved.size();
    const std::filesystem::path shot = run.m_strOut.substr(nStart, run.m_strOut.find('\n', nStart) - nStart);
    EXPECT_TRUE(std::filesystem::is_regular_file(shot)) << shot;
    EXPECT_EQ(shot.parent_path(), m_dir.Path() / "output");
}

// The range's archer shoots at its dummy only while the dummy stands: the dummy falls within the demo's
// 150 turns, and in three times as many turns no further arrow flies on across the march (each would have
// been one more missile, into whoever walked east of the range).
TEST_F(GameExecutable, TheRangesArcherStopsShootingOnceItsDummyHasFallen)
{
    WriteUserSettings(DemoDataEndingAfter("data", "Game.QuitAtTurn 450"));
    const SRun run = Run("-demo");
    EXPECT_EQ(run.m_nExitCode, 0) << run.m_strErr;
    EXPECT_NE(run.m_strOut.find(": 450 turns, "), std::string::npos) << run.m_strOut;
    EXPECT_NE(run.m_strOut.find(", 10 missiles launched, "), std::string::npos) << run.m_strOut;
}

TEST_F(GameExecutable, TheDemoCampaignPlaysTheSameGameOnEveryRun)
{
    std::string strSummaries[2];
    for (std::string& strSummary : strSummaries) {
        const SRun run = Run("-demo");
        EXPECT_EQ(run.m_nExitCode, 0) << run.m_strErr;
        const size_t nAt = run.m_strOut.find("Quellmoor: game Scripts\\Campaign.zco: 150 turns, ");
        ASSERT_NE(nAt, std::string::npos) << run.m_strOut;
        strSummary = run.m_strOut.substr(nAt, run.m_strOut.find('\n', nAt) - nAt);
        // The campaign's start made both demo levels.
        EXPECT_NE(strSummary.find(" 2 of 2 levels active, "), std::string::npos) << strSummary;
        EXPECT_NE(strSummary.find(" objects updated, "), std::string::npos) << strSummary;
        EXPECT_NE(strSummary.find(" script calls, "), std::string::npos) << strSummary;
        // Two knights on patrol, the archer and its target dummy, the knight of the west level, the two
        // duellists (the fallen dummy lies there, the duel's loser stands again), the two archers of the
        // archery duel, the player's hero, the walker the gateway carried east, the mage, its dummy and the
        // knight it summoned, the trader, the rider and its horse; the knights' queued walks.
        EXPECT_NE(strSummary.find(" 18 units, "), std::string::npos) << strSummary;
        // The rider gets onto its horse, rides east and gets off; the mage waves and revives the duellist who
        // fell.
        EXPECT_NE(strSummary.find(", 1 mounts, 1 dismounts, 31 turns ridden steered, 1 revived, 1 gestures, "),
                  std::string::npos)
            << strSummary;
        EXPECT_NE(strSummary.find(", hero level 1, 100 hit points at ("), std::string::npos) << strSummary;
        // The hero bought a potion for 12 of its 50 gold, took 25 gold and the rest of a chest, brewed a potion
        // from the formula it found there, sold a mandrake for 4 and picked up a potion lying beside it:
        // three potions, and three more as the loot of the fighters who fell; the trader thanked it with 50
        // gold.
        EXPECT_NE(strSummary.find(", 117 gold, 6 items carried, "), std::string::npos) << strSummary;
        // The campaign uncovers the land about the march's places, and the hero's walk the map four squares
        // about it.
        EXPECT_NE(strSummary.find(", 101 map squares explored, "), std::string::npos) << strSummary;
        EXPECT_NE(strSummary.find(" orders executed, "), std::string::npos) << strSummary;
        // The archer shoots once a second and strikes the dummy; the mage's bolt is one more missile; the
        // archery duel's bows release most of the rest, and each of the duel's two blows that land strikes
        // through its weapon's missile.
        EXPECT_NE(strSummary.find(" 10 missiles launched, "), std::string::npos) << strSummary;
        // The mage throws its bolt and summons a knight.
        EXPECT_NE(strSummary.find(", 2 spells cast, 1 summons, "), std::string::npos) << strSummary;
        EXPECT_NE(strSummary.find(" hits, "), std::string::npos) << strSummary;
        EXPECT_EQ(strSummary.find(" 0 hits"), std::string::npos) << strSummary;
        EXPECT_NE(strSummary.find(" terrain cells ("), std::string::npos) << strSummary;
        EXPECT_NE(strSummary.find(", world checksum "), std::string::npos) << strSummary;
        // Every model the demo frame places, the metal copy of the crate, the animated figure and its sword
        // among them, the default mesh that world objects without a model file of their own show, and the
        // characters' bodies, bare hands, heads, hair, hoods and weapons (the archers' bow among them), the
        // trader's, the mage's and the horse's figures, and the arrow, whose model comes with a frame that
        // shows an arrow: a loaded machine may draw none while one flies; the figure started all seven of
        // its moves.
        EXPECT_TRUE(std::regex_search(strSummary, std::regex(" (40|41) models, 7 animations played, "))) << strSummary;
        // The figure's doll and the dolls of the duellists' falls.
        EXPECT_NE(strSummary.find(" 3 rag dolls fallen, "), std::string::npos) << strSummary;
        // Every world object of the levels but the units is drawn through its scene entity, the campfire's
        // effect and the gateway's departure and arrival sparks among them, the most at once while arrows
        // fly with their trails (counted each turn, so frames that fall between turns under load change
        // nothing); every unit is dressed as its character mesh.
        EXPECT_NE(strSummary.find(" 32 entities, 18 characters dressed, "), std::string::npos) << strSummary;
        EXPECT_EQ(strSummary.find(" 0 orders executed"), std::string::npos) << strSummary;
        // The knights' walks: routes were found (one around the west level's wall) and walked.
        EXPECT_NE(strSummary.find(" units walked, "), std::string::npos) << strSummary;
        EXPECT_EQ(strSummary.find(" 0 routes found"), std::string::npos) << strSummary;
        EXPECT_EQ(strSummary.find(" over 0 units walked"), std::string::npos) << strSummary;
        // The duel: blows land and one of the duellists dies.
        EXPECT_NE(strSummary.find(" blows landed, "), std::string::npos) << strSummary;
        EXPECT_EQ(strSummary.find(" 0 blows landed"), std::string::npos) << strSummary;
        EXPECT_NE(strSummary.find(" missed, 1 deaths, "), std::string::npos) << strSummary;
        // The duellists' sword and axe leave blade trails behind their swings.
        EXPECT_NE(strSummary.find(" weapon trails (7 lit by swings), "), std::string::npos) << strSummary;
        // The archers turn to each other, draw and shoot in turn; an archer an arrow strikes staggers and
        // draws again.
        EXPECT_NE(strSummary.find(" 1 deaths, 4 shots, "), std::string::npos) << strSummary;
        // The start-up script's camera flight up to the load at turn 100, both subtitles, its shield and
        // lamp, its last time of day;
        // the passive row's door, chest, trap and gateway, and the house's door.
        EXPECT_NE(strSummary.find(", 2 doors opened, 1 chests opened, 1 traps sprung, 1 teleports, "),
                  std::string::npos)
            << strSummary;
        // The visitor walks into the house, whose interior shows while its door is open; units coming
        // into the levels raise world events; the campaign start and the load show their progress.
        EXPECT_NE(strSummary.find(", 1 units entered houses ("), std::string::npos) << strSummary;
        EXPECT_NE(strSummary.find(" world events, "), std::string::npos) << strSummary;
        EXPECT_NE(strSummary.find(" load steps shown, "), std::string::npos) << strSummary;
        // The conversation camera follows its three speakers' lines, around the knight, the hero and the
        // knight again.
        EXPECT_NE(strSummary.find(", 4 camera tracks played (109 ticks, 2 subtitles, 2 meshes, day time 109), "),
                  std::string::npos)
            << strSummary;
        // The level's sky box renders its cube map, again whenever the day moved its inputs far enough; the
        // day ran from morning (64) for 150 ticks of a one-minute (1800-tick) day.
        EXPECT_NE(strSummary.find(", day at 85 of 256, sky cube map rendered, "), std::string::npos) << strSummary;
        // The hero and the nearest knight hold the demo's conversation; the archer's hits float up.
        EXPECT_NE(strSummary.find(", 1 conversations played, "), std::string::npos) << strSummary;
        // The campaign opens with the demo film.
        EXPECT_NE(strSummary.find(", 1 videos played, "), std::string::npos) << strSummary;
        EXPECT_EQ(strSummary.find(" 0 floating numbers"), std::string::npos) << strSummary;
        EXPECT_NE(strSummary.find(" floating numbers, "), std::string::npos) << strSummary;
        // The units' cries and shouts and the arrows' impacts near the camera sound through the null output.
        EXPECT_NE(strSummary.find(" object sounds played, "), std::string::npos) << strSummary;
        // The campaign's start and its step of every turn at least.
        EXPECT_EQ(strSummary.find(" 0 script calls"), std::string::npos) << strSummary;
    }
    // Which object sounds play is heard from the camera at each frame drawn, and which models are loaded
    // follows the frames too; a loaded machine draws fewer frames: the runs must agree on everything else,
    // which the world decides turn by turn.
    const auto worldClauses = [](const std::string& strSummary) {
        return std::regex_replace(strSummary, std::regex(", [0-9]+ object sounds played|, [0-9]+ models"), "");
    };
    EXPECT_EQ(worldClauses(strSummaries[0]), worldClauses(strSummaries[1]));
}

TEST_F(GameExecutable, TheDemoSavedAndLoadedAfterHundredTurnsEndsAsARunWithoutThem)
{
    const auto checksumOf = [](const SRun& run) {
        const size_t nAt = run.m_strOut.find(", world checksum ");
        return nAt == std::string::npos ? std::string() : run.m_strOut.substr(nAt, 26);
    };
    const SRun withSave = Run("-demo");
    EXPECT_NE(withSave.m_strOut.find("saved and loaded at turn 100, "), std::string::npos)
        << withSave.m_strOut;

    // The same demo with the start-up script's save and load taken out.
    const std::filesystem::path data =
        CopyDemoData({"Language", "Parameters", "Levels", "Scripts", "Videos", "XACT", "efx"});
    const std::filesystem::path script = data / "Parameters" / "Demo.con";
    std::string strScript = ReadText(script);
    for (const char* szLine : {"Game.AtTurn 100 Game.Save 1\n", "Game.AtTurn 100 Game.Load 1\n"}) {
        const size_t nAt = strScript.find(szLine);
        ASSERT_NE(nAt, std::string::npos) << strScript;
        strScript.erase(nAt, std::string(szLine).size());
    }
    std::ofstream(script, std::ios::binary | std::ios::trunc) << strScript;
    const SRun withoutSave = Run("-demo");
    EXPECT_EQ(withoutSave.m_strOut.find(" at turn "), std::string::npos) << withoutSave.m_strOut;
    ASSERT_FALSE(checksumOf(withSave).empty()) << withSave.m_strOut;
    EXPECT_EQ(checksumOf(withSave), checksumOf(withoutSave)) << withoutSave.m_strOut;
}

TEST_F(GameExecutable, SigtermEndsTheRunThroughShutdown)
{
    const SRun run = Run("-demo", true);
    EXPECT_EQ(run.m_nExitCode, 0) << run.m_strErr;
    EXPECT_NE(run.m_strErr.find("stopped by signal 15"), std::string::npos) << run.m_strErr;
    // The summary comes after shutdown, long before the demo's own quit at tick 150.
    EXPECT_NE(run.m_strOut.find("; exit code 0."), std::string::npos) << run.m_strOut;
    EXPECT_EQ(run.m_strOut.find("150 ticks"), std::string::npos) << run.m_strOut;
}

TEST_F(GameExecutable, DataTheGameCannotUseEndsStartUpWithTheReasonAndExitCodeOne)
{
    struct Case {
        const char* szName;
        const char* szReason;
        void (*pfnDamage)(const std::filesystem::path& data);
    };
    const Case cases[] = {
        {"truncated parameter file", "Quellmoor.par",
         [](const std::filesystem::path& data) {
             const std::filesystem::path par = data / "Parameters" / "Quellmoor.par";
             std::filesystem::resize_file(par, std::filesystem::file_size(par) / 2);
         }},
        {"missing language file", "language file",
         [](const std::filesystem::path& data) { std::filesystem::remove_all(data / "Language"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        std::filesystem::remove_all(m_dir.Path() / "data");
        c.pfnDamage(CopyDemoData());
        const SRun run = Run("-demo");
        EXPECT_EQ(run.m_nExitCode, 1);
        EXPECT_NE(run.m_strErr.find(c.szReason), std::string::npos) << run.m_strErr;
        EXPECT_NE(run.m_strOut.find("start-up did not finish"), std::string::npos) << run.m_strOut;
    }
}

TEST_F(GameExecutable, DamagedDataFoundInPlayReachesTheUsersErrorLogAndTheExitSummary)
{
    const std::filesystem::path data = CopyDemoData({"Language", "Parameters", "Levels", "Scripts", "XACT", "Videos"});
    const std::filesystem::path level = data / "Levels" / "East.lnd";
    std::filesystem::resize_file(level, std::filesystem::file_size(level) / 2);
    // No -enablelog: reports are logged all the same.
    const SRun run = Run("-demo");

    std::smatch match;
    const std::regex summary("Quellmoor: [0-9]+ errors? (was|were) reported, see (.*\\.debug\\.log)\n");
    ASSERT_TRUE(std::regex_search(run.m_strErr, match, summary)) << run.m_strErr;
    const std::filesystem::path log = match[2].str();
    EXPECT_EQ(log.parent_path(), m_dir.Path() / "state" / "quellmoor");
    EXPECT_NE(ReadText(log).find("East.lnd"), std::string::npos) << ReadText(log);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "output" / "_Debug_" / log.filename()));
}

TEST_F(GameExecutable, ASecondCopyForTheSameUserSaysWhyItEnds)
{
    // The first copy's lock, held here.
    const std::string strLock = (m_dir.Path() / "runtime" / "Quellmoor").string();
    const int fd = open(strLock.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    const SRun run = Run("-demo");
    close(fd);
    EXPECT_EQ(run.m_nExitCode, 1);
    EXPECT_NE(run.m_strErr.find("Another copy of the game is running"), std::string::npos) << run.m_strErr;
}

TEST_F(GameExecutable, ABenchmarkRunPlaysItsCampaignPrintsItsFiguresAndEnds)
{
    const SRun run = Run("-benchmarkmode 640 480 0 1 0 -benchmarkscript 'Scripts\\Campaigns\\Benchmark\\Patrol.zco'");
    EXPECT_EQ(run.m_nExitCode, 0) << run.m_strErr;
    // The benchmark campaign ends its game after 120 turns, long before the demo script's quit.
    const std::regex figures("Quellmoor: benchmark scripts\\\\campaigns\\\\benchmark\\\\patrol\\.zco: 119 turns, "
                             "[0-9]+ frames in [0-9.]+ s: [0-9.]+ turns, [0-9.]+ frames per second\\.\n");
    EXPECT_TRUE(std::regex_search(run.m_strOut, figures)) << run.m_strOut;
    EXPECT_NE(run.m_strOut.find("Quellmoor: 119 ticks, "), std::string::npos) << run.m_strOut;

    // A script outside the benchmark folder is refused, even though it exists.
    const SRun refused = Run("-benchmarkscript 'Scripts\\Campaign.zco'");
    EXPECT_EQ(refused.m_nExitCode, 1);
    EXPECT_EQ(refused.m_strOut.find("Quellmoor: benchmark "), std::string::npos) << refused.m_strOut;
}

// Copies of the game on the loopback address, each with its own folders: one hosts on a port of its
// settings and a second joins it; the host starts the demo campaign as a network game once both are in.
// A third, whose account plays another character, joins the game once the host says it started, plays
// a number of turns after its join and ends; once the other two have seen it leave they are asked to end.
// Every copy makes the third's hero of the character it brought in the same turn, the two that stay take
// that hero out of the world when its player leaves, and each compares the world checksum of every turn
// with the others'.
TEST_F(GameExecutable, TwoPlayersStartANetworkGameOnTheLoopbackAddressAThirdJoinsItAndAllStayInStep)
{
    const std::string strNetwork = GamePortSettings();
    // The first two end when asked (or, should nothing ask them, after six minutes: on a loaded machine the
    // third's start, join and turns take minutes). The third ends a number of turns after it joined, so a
    // join that a loaded machine makes slow still plays turns in the game before the copy ends.
    const std::filesystem::path longData = DemoDataEndingAfter("data-long", "10800");
    const std::filesystem::path thirdData = DemoDataEndingAfter("data-third", "Game.QuitAtTurn 150");
    ReplaceInDemoScript(thirdData, "Game.NewCharacter Hero", "Game.NewCharacter Fighter");
    const std::filesystem::path homes[] = {m_dir.Path() / "host", m_dir.Path() / "joiner", m_dir.Path() / "third"};
    WriteSettings(homes[0], longData, strNetwork);
    WriteSettings(homes[1], longData, strNetwork);
    WriteSettings(homes[2], thirdData, strNetwork);
    // The host's output comes through a pipe read line by line: the third starts when the game has, and
    // once it has ended and the other two have said it left (or they ended), they are sent SIGTERM.
    const std::string strPipe = (m_dir.Path() / "host.pipe").string();
    const std::string strLeft = "Quellmoor: player 3 left the game";
    const std::string strCommand =
        "mkfifo '" + strPipe + "' && { " + GameCommand(homes[0], "-demo -host") + " >'" + strPipe + "' 2>'" +
        (homes[0] / "stderr.txt").string() + "' </dev/null & host=$!; " + GameCommand(homes[1], "-demo -join 127.0.0.1") +
        Redirected(homes[1]) + " & joiner=$!; while IFS= read -r line; do printf '%s\\n' \"$line\"; case \"$line\" in "
        "*'network game starts'*) { " + GameCommand(homes[2], "-demo -join 127.0.0.1 -running") + Redirected(homes[2]) +
        "; while kill -0 $host $joiner 2>/dev/null && ! { grep -q '" + strLeft + "' '" + (homes[0] / "stdout.txt").string() +
        "' && grep -q '" + strLeft + "' '" + (homes[1] / "stdout.txt").string() + "'; }; do sleep 0.1; done; "
        "kill -TERM $host $joiner; } & ;; esac; done <'" + strPipe + "' >'" + (homes[0] / "stdout.txt").string() +
        "'; wait; }";
    std::system(strCommand.c_str());
    std::string strOut[3];
    for (int i = 0; i < 3; ++i)
        strOut[i] = ReadText(homes[i] / "stdout.txt");
    EXPECT_NE(strOut[0].find("Quellmoor: hosting a network game of Scripts\\Campaign.zco."), std::string::npos)
        << strOut[0];
    EXPECT_NE(strOut[1].find("Quellmoor: joining the network game at 127.0.0.1."), std::string::npos) << strOut[1];
    EXPECT_NE(strOut[2].find("Quellmoor: joining the running network game at 127.0.0.1."), std::string::npos)
        << strOut[2];
    const std::regex compared(", ([0-9]+) turns compared with the other players, ([0-9]+) differed, shared world checksum ");
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(strOut[i].find("; exit code 0.\n"), std::string::npos) << strOut[i] << ReadText(homes[i] / "stderr.txt");
        if (i < 2) {
            EXPECT_NE(strOut[i].find("Quellmoor: the network game starts with 2 players."), std::string::npos)
                << strOut[i];
        }
        EXPECT_NE(strOut[i].find("Quellmoor: player 3 joined the running game as Fighter."), std::string::npos)
            << strOut[i];
        if (i < 2) {
            EXPECT_NE(strOut[i].find(strLeft + ", and its hero the world."), std::string::npos) << strOut[i];
        }
        std::smatch match;
        ASSERT_TRUE(std::regex_search(strOut[i], match, compared)) << strOut[i];
        // The third too compares the turns it played after its join.
        EXPECT_GT(std::stoi(match[1]), 0) << strOut[i];
        // A difference is reported in the copy's error log with its turn and player.
        EXPECT_EQ(match[2], "0") << strOut[i] << ReadText(homes[i] / "state" / "quellmoor" / "vm.debug.log");
    }
}

// A copy that joins a game that already runs without asking for a running game is refused and ends as a
// failed join; the game it tried to join goes on and its two players end it on the same turn, in step.
TEST_F(GameExecutable, APlainJoinIntoARunningGameIsRefusedAndTheGameGoesOn)
{
    const std::string strNetwork = GamePortSettings();
    const std::filesystem::path gameData = DemoDataEndingAfter("data-game", "Game.QuitAtTurn 300");
    const std::filesystem::path lateData = DemoDataEndingAfter("data-late", "1800");
    const std::filesystem::path homes[] = {m_dir.Path() / "host", m_dir.Path() / "joiner", m_dir.Path() / "late"};
    WriteSettings(homes[0], gameData, strNetwork);
    WriteSettings(homes[1], gameData, strNetwork);
    WriteSettings(homes[2], lateData, strNetwork);
    // The late copy starts once the host says the game started.
    const std::string strPipe = (m_dir.Path() / "host.pipe").string();
    const std::string strCommand =
        "mkfifo '" + strPipe + "' && { " + GameCommand(homes[0], "-demo -host") + " >'" + strPipe + "' 2>'" +
        (homes[0] / "stderr.txt").string() + "' </dev/null & " + GameCommand(homes[1], "-demo -join 127.0.0.1") +
        Redirected(homes[1]) + " & while IFS= read -r line; do printf '%s\\n' \"$line\"; case \"$line\" in "
        "*'network game starts'*) " + GameCommand(homes[2], "-demo -join 127.0.0.1") + Redirected(homes[2]) +
        " & ;; esac; done <'" + strPipe + "' >'" + (homes[0] / "stdout.txt").string() + "'; wait; }";
    std::system(strCommand.c_str());
    std::string strOut[3];
    for (int i = 0; i < 3; ++i)
        strOut[i] = ReadText(homes[i] / "stdout.txt");
    EXPECT_NE(strOut[2].find("Quellmoor: the network game could not be joined."), std::string::npos)
        << strOut[2] << ReadText(homes[2] / "stderr.txt");
    EXPECT_EQ(strOut[2].find("Quellmoor: the network game starts"), std::string::npos) << strOut[2];
    const std::regex summary("Quellmoor: game Scripts\\\\Campaign\\.zco: ([0-9]+) turns, .*, ([0-9]+) turns compared "
                             "with the other players, ([0-9]+) differed, shared world checksum ([0-9A-F]{8}), ");
    std::string strChecksum;
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(strOut[i].find("Quellmoor: the network game starts with 2 players."), std::string::npos) << strOut[i];
        EXPECT_EQ(strOut[i].find("Quellmoor: player 3 joined"), std::string::npos) << strOut[i];
        std::smatch match;
        ASSERT_TRUE(std::regex_search(strOut[i], match, summary)) << strOut[i] << ReadText(homes[i] / "stderr.txt");
        EXPECT_EQ(match[1], "300") << strOut[i];
        EXPECT_EQ(match[2], "300") << strOut[i];
        EXPECT_EQ(match[3], "0") << strOut[i];
        if (strChecksum.empty())
            strChecksum = match[4];
        EXPECT_EQ(match[4], strChecksum) << strOut[i];
    }
}

// A player at the main screen joins a network game found on the local network, which already runs and so
// refuses a plain join: a box on the screen says the host did not let the player in, and its OK leads back
// to the hosts the search found. The player's copy is played through its window (a play test).
TEST_F(GameExecutable, APlayerWhoseJoinIsRefusedIsToldSoOnTheScreen)
{
    const std::string strNetwork = GamePortSettings();
    const std::filesystem::path gameData = DemoDataEndingAfter("data-game", "10800");
    const std::filesystem::path homes[] = {m_dir.Path() / "host", m_dir.Path() / "joiner", m_dir.Path() / "player"};
    for (const std::filesystem::path& home : homes)
        WriteSettings(home, home == homes[2] ? std::filesystem::path(QM_DEMO_DATA) : gameData,
                      home == homes[2] ? strNetwork + NO_INTRO_SETTINGS : strNetwork);
    const std::filesystem::path steps = m_dir.Path() / "steps.txt";
    std::ofstream(steps) << "wait screen CSelectPlayerDialog\nclick 512 486\ntype Bea\nclick 388 542\n"
                            "wait screen CMainScreenDialog\nclick 512 598\nwait screen CNetworkHostListDialog\n"
                            "wait texts texts on CNetworkHostListDialog \"Scripts.Campaign.zco .*\nclick 451 541\n"
                            "wait screen CMessageBoxDialog\nprint texts\nclick 511 400\nwait closed CMessageBoxDialog\nquit\n";
    // The player's copy starts once the host says the game started; once it ended, the other two are
    // sent SIGTERM.
    const std::string strPipe = (m_dir.Path() / "host.pipe").string();
    const std::string strCommand =
        "mkfifo '" + strPipe + "' && { " + GameCommand(homes[0], "-demo -host") + " >'" + strPipe + "' 2>'" +
        (homes[0] / "stderr.txt").string() + "' </dev/null & host=$!; " + GameCommand(homes[1], "-demo -join 127.0.0.1") +
        Redirected(homes[1]) + " & joiner=$!; while IFS= read -r line; do printf '%s\\n' \"$line\"; case \"$line\" in "
        "*'network game starts'*) { XDG_DATA_HOME='" + (homes[2] / "share").string() + "' " +
        GameCommand(homes[2], "-playtest '" + steps.string() + "'") + Redirected(homes[2]) +
        "; kill -TERM $host $joiner; } & ;; esac; done <'" + strPipe + "' >'" + (homes[0] / "stdout.txt").string() +
        "'; wait; }";
    std::system(strCommand.c_str());
    const std::string strOut = ReadText(homes[2] / "stdout.txt");
    EXPECT_EQ(strOut.find(" failed: "), std::string::npos) << strOut << ReadText(homes[2] / "stderr.txt");
    EXPECT_NE(strOut.find("print texts: texts on CMessageBoxDialog \"The host did not let you in.\" \"OK\""),
              std::string::npos)
        << strOut;
    EXPECT_NE(strOut.find("wait closed CMessageBoxDialog: screens CNetworkHostListDialog"), std::string::npos) << strOut;
}

// With one-player network tests on, a hosted game starts with its host alone.
TEST_F(GameExecutable, WithOnePlayerTestsOnAHostStartsTheNetworkGameAlone)
{
    const std::string strNetwork = GamePortSettings();
    const std::filesystem::path data = DemoDataEndingAfter("data", "Game.QuitAtTurn 60\nNetwork.OnePlayerTests 1\n");
    const std::filesystem::path home = m_dir.Path() / "host";
    WriteSettings(home, data, strNetwork);
    // A host left waiting for a second player is ended.
    std::system(("timeout 300 " + GameCommand(home, "-demo -host") + Redirected(home)).c_str());
    const std::string strOut = ReadText(home / "stdout.txt");
    EXPECT_NE(strOut.find("Quellmoor: the network game starts with 1 players."), std::string::npos)
        << strOut << ReadText(home / "stderr.txt");
}

// Two copies of a network game with voice chat on, whose capture devices play a steady tone: what one
// captures is played by the other, and the game stays in step.
TEST_F(GameExecutable, TwoPlayersOfANetworkGameHearEachOthersVoice)
{
    const std::string strNetwork = GamePortSettings();
    const std::filesystem::path data = DemoDataEndingAfter(
        "data", "Game.QuitAtTurn 150\nNetwork.VoiceCaptureDevice tone\n+1:Settings.Set UseNetVoice 1\n");
    const std::filesystem::path homes[] = {m_dir.Path() / "host", m_dir.Path() / "joiner"};
    std::string strCommand = "{ ";
    for (const std::filesystem::path& home : homes) {
        WriteSettings(home, data, strNetwork);
        const std::string strRole = home == homes[0] ? "-demo -host" : "-demo -join 127.0.0.1";
        strCommand += GameCommand(home, strRole) + Redirected(home) + " & ";
    }
    strCommand += "wait; }";
    std::system(strCommand.c_str());
    for (int i = 0; i < 2; ++i) {
        const std::string strOut = ReadText(homes[i] / "stdout.txt");
        EXPECT_NE(strOut.find("Quellmoor: the network game starts with 2 players."), std::string::npos) << strOut;
        EXPECT_NE(strOut.find("Quellmoor: the voice of player " + std::to_string(2 - i) + " plays here."),
                  std::string::npos)
            << strOut << ReadText(homes[i] / "stderr.txt");
        EXPECT_NE(strOut.find(" turns compared with the other players, 0 differed"), std::string::npos) << strOut;
    }
}

// Two copies of a network game: what the host's player says reaches the other player's chat and, with
// chat logging on, its chat log, as "name : text".
TEST_F(GameExecutable, AnotherPlayersChatLineReachesTheChatLog)
{
    const std::string strNetwork = GamePortSettings();
    const std::filesystem::path hostData =
        DemoDataEndingAfter("data-host", "Game.QuitAtTurn 150\nGame.AtTurn 30 Network.Say Hello <b>all</b>\n");
    const std::filesystem::path joinerData =
        DemoDataEndingAfter("data-joiner", "Game.QuitAtTurn 150\n+1:Settings.Set LogNetworkChat 1\n");
    const std::filesystem::path homes[] = {m_dir.Path() / "host", m_dir.Path() / "joiner"};
    WriteSettings(homes[0], hostData, strNetwork);
    WriteSettings(homes[1], joinerData, strNetwork);
    const std::string strCommand = "{ " + GameCommand(homes[0], "-demo -host") + Redirected(homes[0]) + " & " +
                                   GameCommand(homes[1], "-demo -join 127.0.0.1") + Redirected(homes[1]) + " & wait; }";
    std::system(strCommand.c_str());
    std::string strLog;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(homes[1]))
        if (entry.path().filename() == "Chat001.txt")
            strLog = ReadText(entry.path());
    EXPECT_NE(strLog.find(" : Hello "), std::string::npos) << strLog << ReadText(homes[1] / "stdout.txt");
    EXPECT_NE(strLog.find("all"), std::string::npos) << strLog;
}

// Two copies of a network game, each played through its window: the host's player pauses the game, and
// both players read so at the top of the screen, the host's words saying whose pause it is.
TEST_F(GameExecutable, APauseInANetworkGameIsReadOnEveryPlayersScreen)
{
    const std::string strNetwork = GamePortSettings();
    const std::filesystem::path data = DemoDataEndingAfter("data", "Game.QuitAtTurn 3000");
    // The demo's opening film (a few turns into every game), its camera flight and its conversation take
    // the keys, each at a turn that may fall just after the shared game began; without them the Pause key
    // goes to a game that listens.
    ReplaceInDemoScript(data, "+15:Camera.PlayTrack Flyover.trk\n", "");
    ReplaceInDemoScript(data, "+104:Game.PlayConversation DemoGreeting 0\n", "");
    std::filesystem::remove(data / "Videos");
    std::filesystem::create_directory(data / "Videos");
    const std::filesystem::path homes[] = {m_dir.Path() / "host", m_dir.Path() / "joiner"};
    const std::filesystem::path steps[] = {m_dir.Path() / "host-steps.txt", m_dir.Path() / "joiner-steps.txt"};
    for (const std::filesystem::path& home : homes)
        WriteSettings(home, data, strNetwork);
    // Both copies wait for the game they share: until the joiner is in, the host plays the campaign alone,
    // and a pause there is that game's own (on a loaded machine the joiner may come many turns late). The
    // host pauses and reads its pause; its last step waits for turns a paused game never plays, and gives
    // up after its frames, which ends the run: a host ended from outside as soon as the other player had
    // read the pause could go before its own answer was printed.
    std::ofstream(steps[0]) << "wait network\nkey Pause\nwait status status \"Host: Paused\"\nwait turn +100000\n";
    std::ofstream(steps[1]) << "wait network\nwait status status \"Paused\"\nquit\n";
    const std::string strCommand = "{ " + GameCommand(homes[0], "-demo -host -playtest '" + steps[0].string() + "'") +
                                   Redirected(homes[0]) + " & " +
                                   GameCommand(homes[1], "-demo -join 127.0.0.1 -playtest '" + steps[1].string() + "'") +
                                   Redirected(homes[1]) + "; wait; }";
    std::system(strCommand.c_str());
    const std::string strHost = ReadText(homes[0] / "stdout.txt");
    const std::string strJoiner = ReadText(homes[1] / "stdout.txt");
    EXPECT_NE(strHost.find("wait status status \"Host: Paused\": status \"Host: Paused\""), std::string::npos)
        << strHost << ReadText(homes[0] / "stderr.txt");
    EXPECT_NE(strJoiner.find("wait status status \"Paused\": status \"Paused\""), std::string::npos)
        << strJoiner << ReadText(homes[1] / "stderr.txt");
}

// A play test whose command fails says so and ends with exit code 1, so whoever runs it sees the failure
// without reading its lines; one whose commands all answer ends with 0.
TEST_F(GameExecutable, APlayTestEndsWithExitCodeOneWhenACommandFails)
{
    WriteSettings(m_dir.Path(), QM_DEMO_DATA, NO_INTRO_SETTINGS);
    const std::filesystem::path steps = m_dir.Path() / "steps.txt";
    for (const auto& [szSteps, nExitCode] : {std::pair{"key NoSuchKey\n", 1}, std::pair{"quit\n", 0}}) {
        std::ofstream(steps) << szSteps;
        const SRun run = Run("-playtest '" + steps.string() + "'");
        EXPECT_EQ(run.m_nExitCode, nExitCode) << szSteps << run.m_strOut << run.m_strErr;
        EXPECT_EQ(run.m_strOut.find(" failed: ") != std::string::npos, nExitCode == 1) << run.m_strOut;
    }
}

// Copies of the demo campaign on the loopback address, each dropping a tenth of the datagrams it
// receives: the host starts the game once every copy is in, every turn's world checksum agrees with
// every other copy's, and all of them end on the same turn with the same world. QM_NETWORK_RUN_TURNS
// sets the run's length (scripts/run-network-demo.sh plays 1,000 turns); the test plays 60.
class LossyNetworkGame : public GameExecutable, public ::testing::WithParamInterface<int> {};

TEST_P(LossyNetworkGame, EveryCopyPlaysTheSameTurnsAndEndsWithTheSameWorldChecksum)
{
    const int nPeers = GetParam();
    const char* szTurns = std::getenv("QM_NETWORK_RUN_TURNS");
    const std::string strTurns = szTurns && std::atoi(szTurns) > 0 ? std::to_string(std::atoi(szTurns)) : "60";
    const std::string strNetwork = "[Software\\Ostrel Works\\Quellmoor\\Network]\n"
                                   "\"ZarnoNet_UseDPDefaultGamePort\" dword 0\n"
                                   "\"ZarnoNet_GamePort\" dword " + std::to_string(FindFreeUdpPort()) + "\n"
                                   "\"SimulatedReceiveLossPercent\" dword 10\n";
    const std::filesystem::path data = DemoDataEndingAfter("data", "Game.QuitAtTurn " + strTurns);
    std::string strCommand = "{ ";
    std::vector<std::filesystem::path> arrHomes;
    for (int i = 0; i < nPeers; ++i) {
        arrHomes.push_back(m_dir.Path() / ("peer" + std::to_string(i)));
        const std::filesystem::path& home = arrHomes.back();
        WriteSettings(home, data, strNetwork);
        const std::string strRole = i == 0 ? "-demo -host -players " + std::to_string(nPeers) : "-demo -join 127.0.0.1";
        strCommand += GameCommand(home, strRole) + " >'" + (home / "stdout.txt").string() + "' 2>'" +
                      (home / "stderr.txt").string() + "' </dev/null & ";
    }
    strCommand += "wait; }";
    std::system(strCommand.c_str());

    const std::regex summary("Quellmoor: game Scripts\\\\Campaign\\.zco: ([0-9]+) turns, .*, ([0-9]+) turns compared "
                             "with the other players, ([0-9]+) differed, shared world checksum ([0-9A-F]{8}), ");
    std::string strChecksum;
    for (const std::filesystem::path& home : arrHomes) {
        const std::string strOut = ReadText(home / "stdout.txt");
        EXPECT_NE(strOut.find("Quellmoor: simulating a loss of 10 % of what this copy receives."), std::string::npos)
            << strOut;
        EXPECT_NE(strOut.find("Quellmoor: the network game starts with " + std::to_string(nPeers) + " players."),
                  std::string::npos)
            << strOut << ReadText(home / "stderr.txt");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(strOut, match, summary)) << strOut << ReadText(home / "stderr.txt");
        EXPECT_EQ(match[1], strTurns) << strOut;
        // A copy compares every turn with each other copy: one that reaches the last turn first waits
        // for the others' checksums of it.
        EXPECT_EQ(std::stoi(match[2]), std::stoi(strTurns) * (nPeers - 1)) << strOut;
        EXPECT_EQ(match[3], "0") << strOut;
        if (strChecksum.empty())
            strChecksum = match[4];
        EXPECT_EQ(match[4], strChecksum) << home;
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, LossyNetworkGame, ::testing::Values(2, 4));

constexpr int NOT_COMPARED = INT_MIN;

// What each side of a network trade offers and how the holdings of each hero change by the deal.
struct SNetworkTradeCase {
    const char* m_szName;
    const char* m_szHostOffers;   // start-up lines of the host once the trade is open
    const char* m_szJoinerOffers; // the same of the joiner
    // Changes of the potions and the gold of the host's hero, then the joiner's; the host's potions
    // are not compared (NOT_COMPARED): the campaign hands the host's hero potions while the trade runs.
    int m_anChange[2][2];
};

class NetworkTrade : public GameExecutable, public ::testing::WithParamInterface<SNetworkTradeCase> {};

// Two copies of a network game on the loopback address trade through their start-up lines: the host
// invites, the joiner's copy accepts unasked, each side offers its goods once the trade is open, agrees
// once something is offered and closes the screen once the deal is made. The goods change hands as the
// case says on both copies, and both copies play the same turns to the same world. Copies that stop
// exchanging after the first turns (the fault the four-copy game is left out for) never deliver the
// invitation: then no trade opens.
TEST_P(NetworkTrade, TwoPlayersTradeAndStayInStep)
{
    const SNetworkTradeCase& trade = GetParam();
    const std::string strNetwork = "[Software\\Ostrel Works\\Quellmoor\\Network]\n"
                                   "\"ZarnoNet_UseDPDefaultGamePort\" dword 0\n"
                                   "\"ZarnoNet_GamePort\" dword " + std::to_string(FindFreeUdpPort()) + "\n";
    // Each step waits for the state of the trade it needs, however long the steps before it take to
    // travel between the copies (on a loaded machine many turns pass between two steps, and the partner's
    // offer may undo an agreement already given); both copies end on the same turn, a few turns after
    // both heroes left the deal. The turn to quit at only ends a trade that never ends.
    const std::string strCommon = "Game.QuitAtTurn 800\nTrade.When open Trade.ShowHoldings HealingPotion\n"
                                  "Trade.When offered Trade.Agree\nTrade.When made Trade.Close\n"
                                  "Trade.When done Trade.ShowHoldings HealingPotion\n"
                                  "Trade.When ended Game.QuitInTurns 5\n";
    const std::filesystem::path homes[] = {m_dir.Path() / "host", m_dir.Path() / "joiner"};
    WriteSettings(homes[0], DemoDataEndingAfter("data-host", strCommon + "Game.AtTurn 40 Trade.Invite 1\n" +
                                                                 trade.m_szHostOffers),
                  strNetwork);
    WriteSettings(homes[1], DemoDataEndingAfter("data-joiner", strCommon + "Network.AcceptTradesUnasked 1\n" +
                                                                   trade.m_szJoinerOffers),
                  strNetwork);
    std::string strCommand = "{ ";
    for (const std::filesystem::path& home : homes) {
        const std::string strRole = home == homes[0] ? "-demo -host -players 2" : "-demo -join 127.0.0.1";
        strCommand += GameCommand(home, strRole) + " >'" + (home / "stdout.txt").string() + "' 2>'" +
                      (home / "stderr.txt").string() + "' </dev/null & ";
    }
    std::system((strCommand + "wait; }").c_str());

    const std::regex holdings("Quellmoor: the hero of player ([01]) holds ([0-9]+) HealingPotion and ([0-9]+) gold[.]");
    const std::regex summary("([0-9]+) turns compared with the other players, ([0-9]+) differed, shared world "
                             "checksum ([0-9A-F]{8}), ");
    const std::string strLogs = ReadText(homes[0] / "state" / "quellmoor" / "vm.debug.log") +
                                ReadText(homes[1] / "state" / "quellmoor" / "vm.debug.log");
    std::string strChecksum;
    for (int nPlayer = 0; nPlayer < 2; ++nPlayer) {
        const std::string strOut = ReadText(homes[nPlayer] / "stdout.txt");
        const std::string strErr = ReadText(homes[nPlayer] / "stderr.txt");
        std::vector<std::smatch> arrHeld;
        for (auto it = std::sregex_iterator(strOut.begin(), strOut.end(), holdings); it != std::sregex_iterator(); ++it)
            arrHeld.push_back(*it);
        ASSERT_EQ(arrHeld.size(), 2u) << strOut << strErr << strLogs;
        EXPECT_EQ(arrHeld[0][1], std::to_string(nPlayer));
        for (int nWhat : {0, 1}) {
            if (trade.m_anChange[nPlayer][nWhat] == NOT_COMPARED)
                continue;
            EXPECT_EQ(std::stoi(arrHeld[1][2 + nWhat]) - std::stoi(arrHeld[0][2 + nWhat]), trade.m_anChange[nPlayer][nWhat])
                << (nPlayer ? "the joiner's " : "the host's ") << (nWhat ? "gold" : "potions") << "\n" << strLogs;
        }
        std::smatch match;
        ASSERT_TRUE(std::regex_search(strOut, match, summary)) << strOut << strErr;
        EXPECT_GT(std::stoi(match[1]), 0);
        EXPECT_EQ(match[2], "0") << strOut;
        if (strChecksum.empty())
            strChecksum = match[3];
        EXPECT_EQ(match[3], strChecksum);
    }
}

const SNetworkTradeCase NETWORK_TRADES[] = {
    {"APotionAndGoldGiven", "Trade.When open Trade.OfferItem HealingPotion\nTrade.When open Trade.OfferGold 20\n", "",
     {{NOT_COMPARED, -20}, {1, 20}}},
    {"APotionForGold", "Trade.When open Trade.OfferItem HealingPotion\n", "Trade.When open Trade.OfferGold 20\n",
     {{NOT_COMPARED, 20}, {1, -20}}},
};

INSTANTIATE_TEST_SUITE_P(Deals, NetworkTrade, ::testing::ValuesIn(NETWORK_TRADES),
                         [](const ::testing::TestParamInfo<SNetworkTradeCase>& info) { return info.param.m_szName; });

// Headless and without "-demo", the run replays the data's tour input through the front end, saves each
// screen of the tour's table and ends by itself, the same way on every run; a damaged tour ends start-up
// with the reason. The tour logs in to the online service, so each run gets a server and settings of
// its own, as the run command gives them.
TEST_F(GameExecutable, WithoutTheDemoAHeadlessRunToursTheInterfaceAndSavesEachScreen)
{
    const SRun run = RunTour();
    EXPECT_EQ(run.m_nExitCode, 0) << run.m_strErr;
    EXPECT_EQ(run.m_strOut.find("Ran Parameters\\Demo.con"), std::string::npos) << run.m_strOut;
    // Nobody asked for the last frame: no picture of it lands in the player's folder.
    EXPECT_EQ(run.m_strOut.find("Quellmoor: last frame saved to "), std::string::npos) << run.m_strOut;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path() / "output"))
        EXPECT_NE(entry.path().extension(), ".BMP") << entry.path();
    int nCount = 0;
    const SInterfaceTourStop* pStops = GetInterfaceTourStops(nCount);
    ASSERT_GT(nCount, 1);
    std::map<std::string, int> dialogTypes;
    for (int i = 0; i < nCount; ++i) {
        const std::string strScreen = pStops[i].m_szScreen;
        const std::filesystem::path shot = m_dir.Path() / "output" / "Tour" / (strScreen + ".BMP");
        std::smatch match;
        const std::regex line("Quellmoor: tour screen " + strScreen + " \\(front-end dialog type ([0-9]+)\\) saved to " +
                              std::regex_replace(shot.string(), std::regex("[.]"), "[.]") + "\n");
        ASSERT_TRUE(std::regex_search(run.m_strOut, match, line)) << strScreen << "\n" << run.m_strOut;
        dialogTypes[strScreen] = std::stoi(match[1]);
        EXPECT_TRUE(std::filesystem::is_regular_file(shot)) << shot;
    }
    // The replayed clicks and keys reached the screens they lead to.
    EXPECT_EQ(dialogTypes["PlayerSelection"], DIALOG_TYPE_SELECT_PLAYER) << "a first start asks who plays";
    EXPECT_EQ(dialogTypes["NewPlayersMainMenu"], DIALOG_TYPE_MAIN_SCREEN);
    EXPECT_EQ(dialogTypes["LoadGame"], DIALOG_TYPE_SAVE_LOAD);
    EXPECT_EQ(dialogTypes["CustomizeCharacter"], DIALOG_TYPE_CUSTOMIZE_CHARACTER);
    EXPECT_EQ(dialogTypes["OnlineServers"], DIALOG_KIND_SELECT_ZN_HOST);
    EXPECT_EQ(dialogTypes["Hud"], 0) << "the campaign runs without a front-end screen";
    // The context key on the trader and on the chest beside the hero opened them and their screens.
    for (const char* szScreen : {"Shop", "Chest"}) {
        EXPECT_EQ(dialogTypes.count(szScreen), 1u) << szScreen;
        EXPECT_EQ(dialogTypes[szScreen], 0) << szScreen;
    }
    EXPECT_NE(run.m_strOut.find("Quellmoor: tour screen Shop shows the hero screen beside Trader.\n"), std::string::npos)
        << run.m_strOut;
    EXPECT_NE(run.m_strOut.find("Quellmoor: tour screen Chest shows the hero screen beside Chest.\n"), std::string::npos)
        << run.m_strOut;
    EXPECT_EQ(run.m_strOut.find("Quellmoor: tour screen HeroScreen shows"), std::string::npos) << "the hero alone";
    // The potion sold at the shop earned gold, and the potion dragged onto the chest's page lies in it.
    const auto Figures = [&](const std::string& strScreen) {
        std::smatch figures;
        const std::regex line("Quellmoor: tour screen " + strScreen +
                              ": the hero holds ([0-9]+) gold(, the page beside lists ([0-9]+) pieces)?[.]\n");
        EXPECT_TRUE(std::regex_search(run.m_strOut, figures, line)) << strScreen << "\n" << run.m_strOut;
        return std::pair{figures.size() > 1 ? std::stoi(figures[1]) : 0,
                         figures.size() > 3 && figures[3].matched ? std::stoi(figures[3]) : -1};
    };
    EXPECT_GT(Figures("Shop").first, Figures("HeroScreen").first) << "the sale earned gold";
    EXPECT_GE(Figures("Chest").second, 1) << "the chest holds what was put in";
    EXPECT_EQ(dialogTypes["MainMenuAfterGame"], DIALOG_TYPE_MAIN_SCREEN) << "the game menu's end game ended it";
    EXPECT_EQ(dialogTypes["SlideShow"], DIALOG_TYPE_SLIDE_SHOW);
    // The game menu's save and load wrote the game and read it back: the game after the load is the save's.
    EXPECT_NE(run.m_strOut.find("Quellmoor: tour screen LoadedGame shows a game loaded from its save.\n"),
              std::string::npos)
        << run.m_strOut;
    EXPECT_EQ(run.m_strOut.find("Quellmoor: tour screen LoadInGame shows a game loaded"), std::string::npos)
        << "not before the load";
    const std::regex done("Quellmoor: tour done: " + std::to_string(nCount) +
                          " screens saved, [0-9]+ input records replayed, path checksum [0-9A-F]{8}[.]\n");
    std::smatch summary;
    ASSERT_TRUE(std::regex_search(run.m_strOut, summary, done)) << run.m_strOut;
    const std::string strSummary = summary.str();
    // The online login made the tour's account and reached its characters.
    EXPECT_EQ(dialogTypes["OnlineLogin"], DIALOG_KIND_ZN_LOGIN);
    EXPECT_EQ(dialogTypes["OnlineCharacters"], DIALOG_KIND_SELECT_CHARACTER);
    // "New fighter" offered the demo's network hero template, "Accept" made the character, and its "Play"
    // (which needs a character to play) reached the town choice.
    EXPECT_EQ(dialogTypes["NetworkCharacter"], DIALOG_TYPE_CUSTOMIZE_CHARACTER);
    EXPECT_EQ(dialogTypes["NetworkCharacterMade"], DIALOG_KIND_SELECT_CHARACTER);
    EXPECT_EQ(dialogTypes["TownChoice"], DIALOG_KIND_SELECT_ZN_CHANNEL_LEVEL);
    // "Enter" started the town's game; the line typed into its chat came back from the service into the
    // chat window, and the game menu's "End game" left the town for the town choice.
    for (const char* szScreen : {"Town", "TownChatLine", "TownChat", "TownMenu"})
        EXPECT_EQ(dialogTypes[szScreen], 0) << szScreen;
    EXPECT_NE(run.m_strOut.find("Quellmoor: tour screen TownChat shows the chat line \"Tour: Hello\".\n"),
              std::string::npos)
        << run.m_strOut;
    EXPECT_EQ(dialogTypes["TownLeft"], DIALOG_KIND_SELECT_ZN_CHANNEL_LEVEL);
    // A second run with settings and a server of its own takes the same path.
    const SRun again = RunTour();
    EXPECT_NE(again.m_strOut.find(strSummary), std::string::npos) << again.m_strOut;

    const std::filesystem::path data = CopyDemoData({"Language", "Parameters", "Tour"});
    std::ofstream(data / "Tour" / "Tour.txt", std::ios::trunc) << "15: msg = 513 512 500 1\n15: msg = 5x3\n";
    const SRun refused = Run();
    EXPECT_EQ(refused.m_nExitCode, 1);
    EXPECT_NE(refused.m_strErr.find("Tour.txt is refused: line 2 is damaged or out of turn order."), std::string::npos)
        << refused.m_strErr;
}

// Makes the account on the service through a connection of this process.
void MakeOnlineAccount(const COnlineServer& server, const char16_t* szName, const char16_t* szPassword)
{
    COnlineTestSide side;
    CZNConnection maker;
    SNetTlsTrust trust;
    trust.strCertificateFile = server.Certificate();
    maker.SetTlsTrust(trust);
    maker.Initialize({}, {}, "English");
    maker.Connect(u"127.0.0.1", server.Port(), szName, szPassword);
    ASSERT_TRUE(WaitUntil([&] {
        PumpOnlineEvents();
        return std::count(side.screens.begin(), side.screens.end(), ONLINE_SCREEN_LOGIN) > 0;
    }));
    maker.CreateAccount(szName, szPassword, u"", u"", 30, 0, u"");
    ASSERT_TRUE(WaitUntil([&] {
        PumpOnlineEvents();
        return maker.IsLoggedIn();
    }));
    maker.CloseConnection();
}

// The settings' lines that name the service as the only server, trusting its certificate.
std::string OnlineServerSettings(const COnlineServer& server)
{
    return "[Software\\Ostrel Works\\Quellmoor\\Network]\n"
           "\"ZarnoNet_ServersAddresses\" string \"Local 127.0.0.1\"\n"
           "\"ZarnoNet_ServerPort\" dword " + std::to_string(server.Port()) + "\n"
           "\"ZarnoNet_TrustedCertificate\" string \"" + server.Certificate() + "\"\n";
}

// A password file only its owner may read.
std::filesystem::path WritePasswordFile(const std::filesystem::path& folder, const char* szPassword)
{
    const std::filesystem::path password = folder / "password.txt";
    std::ofstream(password) << szPassword << "\n";
    std::filesystem::permissions(password, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return password;
}

// "-login" logs in to the first server of the settings with the password of a file only its owner may
// read; a password file others may read is refused before anything is sent, and ends the run.
TEST_F(GameExecutable, ACommandLineLoginLogsInToTheServerOfTheSettingsWithThePasswordOfItsFile)
{
    COnlineServer server;
    MakeOnlineAccount(server, u"Ann", u"s3cret pass");
    WriteSettings(m_dir.Path(), QM_DEMO_DATA, OnlineServerSettings(server));
    const std::filesystem::path password = WritePasswordFile(m_dir.Path(), "s3cret pass");
    const std::string strArguments = "-login Ann -passwordfile '" + password.string() + "'";

    std::filesystem::permissions(password, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const SRun refused = Run(strArguments);
    EXPECT_EQ(refused.m_nExitCode, 1);
    EXPECT_NE(refused.m_strErr.find("may be read by others (chmod 600 it)."), std::string::npos) << refused.m_strErr;

    std::filesystem::permissions(password, std::filesystem::perms::owner_read);
    const SRun run = RunUntil(strArguments, "Quellmoor: logged in to the online service as Ann.");
    EXPECT_NE(run.m_strOut.find("Quellmoor: logging in to the online service as Ann."), std::string::npos) << run.m_strOut;
    EXPECT_NE(run.m_strOut.find("Quellmoor: logged in to the online service as Ann."), std::string::npos)
        << run.m_strOut << run.m_strErr;
    EXPECT_EQ(run.m_strOut.find("tour screen"), std::string::npos) << "a login run does not tour";
}

// Two game processes that log in with a character and a town meet there as players would through the
// character and town selections: the character is made on the account that lacks it, the town is the
// towns script's, and each process names the other's user once it is in the town with it.
TEST_F(GameExecutable, TwoCommandLineLoginsWithACharacterAndATownMeetInTheTown)
{
    COnlineServer server;
    struct SPlayer {
        const char* m_szName;
        const char* m_szOther;
        std::filesystem::path m_home;
        pid_t m_pid = -1;
    } players[] = {{"Ann", "Bob", {}}, {"Bob", "Ann", {}}};
    for (SPlayer& player : players) {
        const std::u16string name(player.m_szName, player.m_szName + std::strlen(player.m_szName));
        MakeOnlineAccount(server, name.c_str(), u"s3cret pass");
        player.m_home = m_dir.Path() / player.m_szName;
        WriteSettings(player.m_home, QM_DEMO_DATA, OnlineServerSettings(server));
        const std::string strArguments = std::string("-login ") + player.m_szName + " -passwordfile '" +
                                         WritePasswordFile(player.m_home, "s3cret pass").string() +
                                         "' -character Hero -town quellmoor";
        const std::string strCommand = "exec " + GameCommand(player.m_home, strArguments) + " >'" +
                                       (player.m_home / "stdout.txt").string() + "' 2>'" +
                                       (player.m_home / "stderr.txt").string() + "' </dev/null";
        player.m_pid = fork();
        if (player.m_pid == 0) {
            execl("/bin/sh", "sh", "-c", strCommand.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(player.m_pid, 0);
    }
    const auto met = [&] {
        return std::all_of(std::begin(players), std::end(players), [&](const SPlayer& player) {
            return ReadText(player.m_home / "stdout.txt").find(std::string("Quellmoor: ") + player.m_szOther +
                                                               " is in the town.") != std::string::npos;
        });
    };
    // A process that ended before the meeting ends the wait too.
    bool bEnded = false;
    const bool bMet = WaitUntil([&] {
        for (SPlayer& player : players) {
            if (player.m_pid > 0 && waitpid(player.m_pid, nullptr, WNOHANG) == player.m_pid) {
                player.m_pid = -1;
                bEnded = true;
            }
        }
        return bEnded || met();
    }) && met();
    for (SPlayer& player : players) {
        if (player.m_pid > 0) {
            kill(player.m_pid, SIGTERM);
            waitpid(player.m_pid, nullptr, 0);
        }
    }
    for (const SPlayer& player : players) {
        const std::string strOut = ReadText(player.m_home / "stdout.txt");
        EXPECT_TRUE(bMet) << strOut << ReadText(player.m_home / "stderr.txt");
        EXPECT_NE(strOut.find("Quellmoor: playing online as the character Hero."), std::string::npos) << strOut;
        EXPECT_NE(strOut.find("Quellmoor: entered the town Quellmoor#translateTownQuellmoor."), std::string::npos)
            << strOut;
        EXPECT_EQ(strOut.find(std::string("Quellmoor: ") + player.m_szName + " is in the town."), std::string::npos)
            << "a user never meets itself";
    }
}

// A lobby game made in the town through the service, as the town's game setup makes one: Ann creates it,
// Bob joins it from the town's list, it starts once both are in and runs on the service, and Cy joins
// the running game from the list and plays in it. A user of the service watches the game's list.
TEST_F(GameExecutable, ALobbyGameMadeInTheTownRunsOnTheServiceAndAPlayerJoinsItRunningFromTheList)
{
    COnlineServer server;
    // The server's lines end in the network key, to which the game port is added.
    const std::string strSettings = OnlineServerSettings(server) + "\"ZarnoNet_UseDPDefaultGamePort\" dword 0\n"
                                    "\"ZarnoNet_GamePort\" dword " + std::to_string(FindFreeUdpPort()) + "\n";
    // The host lets a player who asks to join the running game in without asking anybody.
    const std::filesystem::path hostData = CopyDemoDataLinked("data-host");
    std::ofstream(hostData / "Parameters" / "autoexecGame2.con", std::ios::app) << "\nNetwork.AcceptJoinsUnasked 1\n";
    struct SPlayer {
        const char* m_szName;
        const char* m_szRole;
        std::filesystem::path m_home;
        pid_t m_pid = -1;
    } players[] = {{"Ann", "-creategame Raid", {}}, {"Bob", "-entergame Raid", {}}, {"Cy", "-entergame Raid", {}}};
    const auto start = [&](SPlayer& player) {
        const std::u16string name(player.m_szName, player.m_szName + std::strlen(player.m_szName));
        MakeOnlineAccount(server, name.c_str(), u"s3cret pass");
        player.m_home = m_dir.Path() / player.m_szName;
        WriteSettings(player.m_home, player.m_home == players[0].m_home ? hostData : std::filesystem::path(QM_DEMO_DATA),
                      strSettings);
        const std::string strCommand =
            "exec " + GameCommand(player.m_home, std::string("-login ") + player.m_szName + " -passwordfile '" +
                                                     WritePasswordFile(player.m_home, "s3cret pass").string() +
                                                     "' -character Hero -town quellmoor " + player.m_szRole) +
            " >'" + (player.m_home / "stdout.txt").string() + "' 2>'" + (player.m_home / "stderr.txt").string() +
            "' </dev/null";
        player.m_pid = fork();
        if (player.m_pid == 0) {
            execl("/bin/sh", "sh", "-c", strCommand.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    };
    const auto said = [&](const SPlayer& player, const std::string& strLine) {
        return ReadText(player.m_home / "stdout.txt").find("Quellmoor: " + strLine) != std::string::npos;
    };
    // A copy that ended ends the wait too. Each wait spans copies starting, logging in and loading a
    // game: under load that takes minutes, and the limit only guards against a copy that hangs.
    const auto waitFor = [&](const std::function<bool()>& fnCondition) {
        return WaitUntil(
                   [&] {
                       for (SPlayer& player : players) {
                           if (player.m_pid > 0 && waitpid(player.m_pid, nullptr, WNOHANG) == player.m_pid)
                               player.m_pid = 0;
                       }
                       return fnCondition() ||
                              std::any_of(std::begin(players), std::end(players), [](const SPlayer& p) { return p.m_pid == 0; });
                   },
                   std::chrono::minutes(10)) &&
               fnCondition();
    };
    CZnTestClient watcher;
    ASSERT_TRUE(watcher.ConnectAs(server.Port(), server.Certificate(), "Watcher"));
    start(players[0]);
    start(players[1]);
    const bool bStarted = waitFor([&] { return said(players[0], "the network game starts with 2 players."); });
    // The service lists the game as running (status 2) with both players.
    std::string strRunning;
    if (bStarted) {
        strRunning = watcher.WaitLine("/gamestatus \"Raid\" \"2\"");
        start(players[2]);
    }
    const std::string strJoined = "player 3 joined the running game as Hero.";
    const bool bJoined =
        bStarted && waitFor([&] { return said(players[0], strJoined) && said(players[2], strJoined); });
    // Asked on a connection of its own: the service closes the watcher's once it was silent for minutes,
    // as a loaded machine's copies take that long to start and meet.
    std::vector<std::string> whois;
    CZnTestClient asker;
    if (bJoined && asker.ConnectAs(server.Port(), server.Certificate(), "Asker")) {
        asker.SendLine(ZnCmdWhois("Cy"));
        whois = ZnLineFields(asker.WaitLine("/whois"));
    }
    for (SPlayer& player : players) {
        if (player.m_pid > 0) {
            kill(player.m_pid, SIGTERM);
            waitpid(player.m_pid, nullptr, 0);
        }
    }
    std::string strOutputs;
    for (const SPlayer& player : players)
        strOutputs += ReadText(player.m_home / "stdout.txt") + ReadText(player.m_home / "stderr.txt");
    EXPECT_TRUE(bStarted) << strOutputs;
    EXPECT_EQ(strRunning, "/gamestatus \"Raid\" \"2\"");
    EXPECT_TRUE(bJoined) << strOutputs;
    ASSERT_GT(whois.size(), 3u);
    EXPECT_EQ(whois[3], "Raid") << "the running game counts Cy among its players";
    EXPECT_TRUE(said(players[0], "creating the game Raid.")) << strOutputs;
    EXPECT_TRUE(said(players[2], "joining the game Raid.")) << strOutputs;
}

// A network game set up in the town and joined there, as players meet and play, shows the joiner the
// whole HUD when it starts: the town took the command bar away, and the game after it brings it back.
// Ann sets the game up, Bob joins it from the town's list, his copy played through its window.
TEST_F(GameExecutable, ANetworkGameJoinedInTheTownStartsWithTheCommandBar)
{
    COnlineServer server;
    const std::string strSettings = OnlineServerSettings(server) + "\"ZarnoNet_UseDPDefaultGamePort\" dword 0\n"
                                    "\"ZarnoNet_GamePort\" dword " + std::to_string(FindFreeUdpPort()) + "\n";
    const std::filesystem::path homes[] = {m_dir.Path() / "Ann", m_dir.Path() / "Bob"};
    std::string strLogins[2];
    for (int i = 0; i < 2; ++i) {
        const char16_t* szName = i == 0 ? u"Ann" : u"Bob";
        MakeOnlineAccount(server, szName, u"s3cret pass");
        WriteSettings(homes[i], QM_DEMO_DATA, strSettings + NO_INTRO_SETTINGS);
        strLogins[i] = std::string("-login ") + (i == 0 ? "Ann" : "Bob") + " -passwordfile '" +
                       WritePasswordFile(homes[i], "s3cret pass").string() + "' -character Fighter -town quellmoor ";
    }
    const std::filesystem::path steps = m_dir.Path() / "steps.txt";
    // The town's film first; then F12, the game in the list and "Join"; the lobby, and the game.
    std::ofstream(steps) << "wait screen CVideoCutsceneDialog\nwait closed CVideoCutsceneDialog\nkey F12\n"
                            "wait texts .*Raid: The demo campaign together.*\nclick 712 114\nclick 617 644\n"
                            "wait screen CNetworkGameDialog\nwait closed CNetworkGameDialog\nwait game\n"
                            "wait screen CCommandsDialog\nquit\n";
    // Ann's copy runs until Bob's has played its steps.
    const std::string strCommand =
        GameCommand(homes[0], strLogins[0] + "-creategame Raid") + Redirected(homes[0]) + " & host=$!; " +
        GameCommand(homes[1], "-hurry " + strLogins[1] + "-playtest '" + steps.string() + "'") +
        Redirected(homes[1]) + "; kill -TERM $host; wait";
    std::system(strCommand.c_str());
    const std::string strOut = ReadText(homes[1] / "stdout.txt");
    EXPECT_NE(strOut.find("Quellmoor: the network game starts with 2 players."), std::string::npos)
        << strOut << ReadText(homes[1] / "stderr.txt") << ReadText(homes[0] / "stdout.txt");
    EXPECT_EQ(strOut.find(" failed: "), std::string::npos) << strOut;
    EXPECT_NE(strOut.find("wait screen CCommandsDialog: screens "), std::string::npos) << strOut;
}

// A listed game the town cannot play (its mission is none of the town's) is listed as not available, and
// "Join" on it tells the player in the town's messages that it cannot be joined, in place of nothing.
TEST_F(GameExecutable, JoinOnAListedGameTheTownCannotPlayTellsThePlayerItCannotBeJoined)
{
    COnlineServer server;
    MakeOnlineAccount(server, u"Ann", u"s3cret pass");
    const std::filesystem::path home = m_dir.Path() / "Ann";
    WriteSettings(home, QM_DEMO_DATA, OnlineServerSettings(server) + NO_INTRO_SETTINGS);
    CZnTestClient bob;
    ASSERT_TRUE(bob.ConnectAs(server.Port(), server.Certificate(), "Bob"));
    SZnCreateGame game;
    game.strName = "Siege";
    game.strDescription = "NoSuchMission null 0 1";
    game.strTitleKey = "translateNoSuchMission";
    game.strHostAddress = "127.0.0.1";
    bob.SendLine(ZnCmdRequestCreateGame(game.strName));
    ASSERT_NE(bob.WaitLine("/creategame"), "");
    bob.SendLine(ZnCmdCreateGame(game));
    ASSERT_NE(bob.WaitLine("$game \""), "");
    const std::filesystem::path steps = m_dir.Path() / "steps.txt";
    std::ofstream(steps) << "wait screen CVideoCutsceneDialog\nwait closed CVideoCutsceneDialog\nkey F12\n"
                            "wait texts .*Siege.*\nclick 712 114\nclick 617 644\n"
                            "wait messages .*The game Siege cannot be joined\\..*\nquit\n";
    const std::string strCommand =
        GameCommand(home, "-hurry -login Ann -passwordfile '" + WritePasswordFile(home, "s3cret pass").string() +
                              "' -character Fighter -town quellmoor -playtest '" + steps.string() + "'") +
        Redirected(home);
    std::system(strCommand.c_str());
    const std::string strOut = ReadText(home / "stdout.txt");
    EXPECT_NE(strOut.find("wait messages .*The game Siege cannot be joined\\..*: messages "), std::string::npos)
        << strOut << ReadText(home / "stderr.txt");
    EXPECT_EQ(strOut.find(" failed: "), std::string::npos) << strOut;
}

// A character the game data has no hero template of, or a town its towns script lacks, ends start-up
// with the reason before anything is sent.
TEST_F(GameExecutable, ACommandLineCharacterOrTownTheDataLacksEndsStartUpWithTheReason)
{
    const std::string strLogin = "-login Ann -passwordfile '" + WritePasswordFile(m_dir.Path(), "pass").string() + "' ";
    const struct {
        const char* m_szArguments;
        const char* m_szReason;
    } cases[] = {
        {"-character Nobody", "-character names no hero template of the game data: \"Nobody\"."},
        {"-character Longsword", "-character names no hero template of the game data: \"Longsword\"."},
        {"-character Hero -town Atlantis", "-town names no town of the game data's towns script: \"Atlantis\"."},
        {"-town Quellmoor", "-town needs -character naming the hero to enter it with."},
    };
    for (const auto& c : cases) {
        const SRun run = Run(strLogin + c.m_szArguments);
        EXPECT_EQ(run.m_nExitCode, 1) << c.m_szArguments;
        EXPECT_NE(run.m_strErr.find(c.m_szReason), std::string::npos) << c.m_szArguments << "\n" << run.m_strErr;
    }
}

// A join names the host by its IPv4 address and a host waits for 2 to 8 players; anything else ends the
// run with the reason.
TEST_F(GameExecutable, AJoinWithoutAHostAddressOrAPlayerCountOutOfRangeEndsStartUpWithTheReason)
{
    const struct {
        const char* m_szArguments;
        const char* m_szReason;
    } cases[] = {
        {"-join nowhere", "-join needs the host's IPv4 address (such as 127.0.0.1), not \"nowhere\"."},
        {"-demo -host -players 9", "-players needs a number of players from 2 to 8, not \"9\"."},
        {"-demo -host -players x", "-players needs a number of players from 2 to 8, not \"x\"."},
    };
    for (const auto& c : cases) {
        const SRun run = Run(c.m_szArguments);
        EXPECT_EQ(run.m_nExitCode, 1) << c.m_szArguments;
        EXPECT_NE(run.m_strErr.find(c.m_szReason), std::string::npos) << c.m_szArguments << "\n" << run.m_strErr;
    }
}

// The summary's world checksum, or an empty text.
std::string WorldChecksum(const std::string& strOut)
{
    const std::string strMark = "world checksum ";
    const size_t nAt = strOut.find(strMark);
    return nAt == std::string::npos ? std::string() : strOut.substr(nAt + strMark.size(), 8);
}

// The campaign's data with local start-up lines: the game runs them after the demo's own.
class CapturedRun : public GameExecutable {
protected:
    void SetUp() override
    {
        GameExecutable::SetUp();
        m_data = CopyDemoData({"Language", "Parameters", "Levels", "Scripts", "XACT", "Videos"});
    }

    SRun RunWithLocalLines(const std::string& strLines)
    {
        std::ofstream(m_data / "Parameters" / "autoexecGame2.con") << strLines;
        return Run("-demo");
    }

    std::filesystem::path CaptureFile() const { return m_dir.Path() / "output" / "CaptureInput_000.txt"; }

    std::filesystem::path m_data;
};

TEST_F(CapturedRun, AReplayOfACaptureEndsWithTheCapturedRunsWorldChecksum)
{
    const SRun capture = RunWithLocalLines("StartInputCapture 30\n+100:Quit\n");
    EXPECT_EQ(capture.m_nExitCode, 0) << capture.m_strErr;
    EXPECT_NE(capture.m_strOut.find("Capture number 0 finished"), std::string::npos) << capture.m_strOut;
    ASSERT_TRUE(std::filesystem::is_regular_file(CaptureFile()));

    const SRun replay = RunWithLocalLines("QueueReplays 0\n+100:Quit\n");
    EXPECT_EQ(replay.m_nExitCode, 0) << replay.m_strErr;
    EXPECT_NE(replay.m_strOut.find("Replaying capture number 0 finished"), std::string::npos) << replay.m_strOut;
    ASSERT_FALSE(WorldChecksum(capture.m_strOut).empty()) << capture.m_strOut;
    EXPECT_EQ(WorldChecksum(replay.m_strOut), WorldChecksum(capture.m_strOut)) << replay.m_strOut;
    // Every record written, the closing line aside, was applied again.
    std::smatch captured, replayed;
    ASSERT_TRUE(std::regex_search(capture.m_strOut, captured, std::regex("([0-9]+) input records captured")));
    ASSERT_TRUE(std::regex_search(replay.m_strOut, replayed, std::regex("([0-9]+) replayed")));
    EXPECT_EQ(std::stoi(replayed[1]), std::stoi(captured[1]) - 1);
    EXPECT_GT(std::stoi(replayed[1]), 30 * 4);
}

TEST_F(CapturedRun, DebugCommandsMakeObjectsOnSquaresOfTheCurrentLevelOnceUnlocked)
{
    const SRun run = RunWithLocalLines("Debug.CreateObjects 2-4, 3-4 Knight\n"
                                       "Game.EnableDebugCommands\n"
                                       "Debug.CreateObjects 2-4, 3-4 Knight\n"
                                       "Debug.CreateObjects 0 5, 5 Herb\n"
                                       "Debug.CreateObjects 1, 1 NoSuchThing\n"
                                       "+2:Debug.CreateObjects +1, +1 Herb\n"
                                       "+2:Debug.CreateObjects Herb\n"
                                       "+2:Debug.TeleportHeroToSquare 3 4\n"
                                       "+3:Debug.TeleportHeroToCursor\n"
                                       "+30:Quit\n");
    EXPECT_EQ(run.m_nExitCode, 0) << run.m_strErr;
    // Locked: nothing made; unlocked: six knights in two rows of three (beside the demo's eleven units),
    // and a herb; an unknown object is refused; herbs next to and at the cursor's square.
    EXPECT_NE(run.m_strOut.find("Debug.CreateObjects(\"2-4, 3-4 Knight\") -> 0\nGame.EnableDebugCommands() -> 1\n"
                                "Debug.CreateObjects(\"2-4, 3-4 Knight\") -> 1\nDebug.CreateObjects(\"0 5, 5 Herb\") -> 1\n"
                                "Debug.CreateObjects(\"1, 1 NoSuchThing\") -> 0\n"),
              std::string::npos)
        << run.m_strOut;
    EXPECT_NE(run.m_strOut.find("Debug.CreateObjects(\"+1, +1 Herb\") -> 1\nDebug.CreateObjects(\"Herb\") -> 1\n"),
              std::string::npos)
        << run.m_strOut;
    // The hero is set down on a square, then where the pointer points.
    EXPECT_NE(run.m_strOut.find("Debug.TeleportHeroToSquare(\"3 4\") -> 1\n"), std::string::npos) << run.m_strOut;
    EXPECT_NE(run.m_strOut.find("Debug.TeleportHeroToCursor() -> 1\n"), std::string::npos) << run.m_strOut;
    // The demo's trader stands by the hero's start from the third tick on.
    EXPECT_NE(run.m_strOut.find(" 23 units, "), std::string::npos) << run.m_strOut;
}

struct SVideoCount {
    int m_nFrames = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

// Decodes every frame of a video file with the video module.
SVideoCount CountVideoFrames(const std::filesystem::path& path)
{
    SVideoCount count;
    const SVideoCodecTable* pCodec = VideoCodec();
    std::unique_ptr<IDataSource> pSource = CHostFileDataSource::Open(path.c_str());
    std::string strError;
    const std::unique_ptr<IVideoDecoder> pDecoder =
        pCodec && pSource ? pCodec->pfnOpenDecoder(std::move(pSource), strError) : nullptr;
    if (!pDecoder)
        return count;
    count.m_nWidth = pDecoder->GetInfo().nWidth;
    count.m_nHeight = pDecoder->GetInfo().nHeight;
    const int nPitch = count.m_nWidth * 3;
    std::vector<uint8_t> arrRows(size_t(nPitch) * size_t(count.m_nHeight));
    double fPts = 0.0;
    while (pDecoder->DecodeNextFrame(arrRows.data(), nPitch, fPts, strError))
        ++count.m_nFrames;
    return count;
}

TEST_F(CapturedRun, AScreenCaptureWritesAVideoOfTheRenderedFrames)
{
    // A picture size that is no multiple of 4 gets a frame rounded up to one.
    const SRun run = RunWithLocalLines("Capture.AviWidth 318\nCapture.AviHeight 238\nStartAviCaptureFrames 12\n+40:Quit\n");
    EXPECT_EQ(run.m_nExitCode, 0) << run.m_strErr;
    EXPECT_NE(run.m_strOut.find("Screen capture finished: 12 frames"), std::string::npos) << run.m_strOut;
    const SVideoCount video = CountVideoFrames(m_dir.Path() / "output" / "Cutscene_000.avi");
    EXPECT_EQ(video.m_nFrames, 12);
    EXPECT_EQ(video.m_nWidth, 320);
    EXPECT_EQ(video.m_nHeight, 240);
}

TEST_F(CapturedRun, ADamagedOrCutOffCaptureIsRefusedWithAReport)
{
    ASSERT_EQ(RunWithLocalLines("StartInputCapture 10\n+80:Quit\n").m_nExitCode, 0);
    const std::string strCapture = ReadText(CaptureFile());
    struct Case {
        const char* szName;
        std::string strText;
        const char* szReport;
    };
    const size_t nKeys = strCapture.find(" 0000");
    const Case cases[] = {
        {"cut off inside a line", strCapture.substr(0, strCapture.size() / 2), "a line is cut off"},
        {"cut off after a line", strCapture.substr(0, strCapture.rfind('\n', strCapture.size() - 2) + 1),
         "the capture has no end"},
        {"damaged key state", strCapture.substr(0, nKeys) + " 00x0" + strCapture.substr(nKeys + 5), "a record is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        std::ofstream(CaptureFile(), std::ios::binary | std::ios::trunc) << c.strText;
        const SRun run = RunWithLocalLines("QueueReplays 0\n+2:Quit\n");
        EXPECT_EQ(run.m_nExitCode, 0) << run.m_strErr;
        EXPECT_NE(run.m_strOut.find(std::string("Capture number 0 refused: ") + c.szReport), std::string::npos)
            << run.m_strOut;
        EXPECT_EQ(run.m_strOut.find("Replaying capture number 0 finished"), std::string::npos) << run.m_strOut;
        // Nothing replayed: the summary has no input clause.
        EXPECT_EQ(run.m_strOut.find(" replayed, "), std::string::npos) << run.m_strOut;
    }
}

} // namespace
