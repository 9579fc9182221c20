// Plays the real game as a person would: the program runs headless on the demo data with a play-test
// file, its input goes in where the window system's events arrive, and every step checks the program's
// answer: what the player sees or what the world did. One program run plays one scenario of many steps.
//
// To add a scenario: write a TEST_F with a table of steps (the command, a pattern its answer must
// match, and a name when a later check compares it) and check the named answers after PlayScenario.
// docs/play-tests.md lists the commands and their answers.
#include "common/GlTestSupport.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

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

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string HivePath(const std::filesystem::path& path)
{
    std::string strPath;
    for (char c : path.string())
        strPath += c == '/' ? std::string("\\\\") : std::string(1, c);
    return strPath;
}

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.Path() / "config" / "quellmoor");
        std::filesystem::create_directories(m_dir.Path() / "runtime");
        std::ofstream(m_dir.Path() / "config" / "quellmoor" / "settings.hive")
            << "[Software\\Ostrel Works\\Quellmoor\\FileSystem]\n"
            << "\"DataPath\" string \"" << HivePath(QM_DEMO_DATA) << "\"\n"
            << "\"OutputDir\" string \"" << HivePath(m_dir.Path() / "output") << "\"\n";
    }

    // Plays the steps in one run of the program and checks each answer against its pattern; the
    // answers by step name for the checks that compare steps.
    void PlayScenario(const std::vector<SPlayStepCase>& arrSteps)
    {
        const std::filesystem::path script = m_dir.Path() / "steps.txt";
        {
            std::ofstream file(script);
            for (const SPlayStepCase& step : arrSteps)
                file << step.m_szCommand << "\n";
        }
        const std::string strAnswers = Run(script);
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

private:
    std::string Run(const std::filesystem::path& script)
    {
        const std::filesystem::path out = m_dir.Path() / "stdout.txt";
        const std::filesystem::path err = m_dir.Path() / "stderr.txt";
        const std::filesystem::path& home = m_dir.Path();
        // Where GL cannot be used without false leak reports, the game draws on its null device.
        const std::string strVideo = GlTestSkipReason() ? "SDL_VIDEODRIVER=dummy " : "";
        const std::string strCommand = "env -u DISPLAY -u WAYLAND_DISPLAY " + strVideo + "XDG_CONFIG_HOME='" +
                                       (home / "config").string() + "' XDG_RUNTIME_DIR='" + (home / "runtime").string() +
                                       "' XDG_STATE_HOME='" + (home / "state").string() + "' XDG_DATA_HOME='" +
                                       (home / "share").string() + "' '" QM_GAME_EXECUTABLE "' -playtest '" +
                                       script.string() + "' >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
        const int nStatus = std::system(strCommand.c_str());
        EXPECT_TRUE(WIFEXITED(nStatus)) << "the game did not end by itself";
        m_strErr = ReadText(err);
        return ReadText(out);
    }

    CTempDir m_dir;
    std::string m_strErr;
    std::map<std::string, std::string> m_answers;
};

} // namespace

// The steps that start the demo campaign as a player does at a first start (a new player's name typed
// into the player selection and "Play", then "New game" and "Start" on the hero's customisation) and wait
// until its opening film and the hero's march are over.
const std::vector<SPlayStepCase> START_CAMPAIGN = {
    {"wait screen CSelectPlayerDialog"},
    {"click 512 486"},
    {"type Ann"},
    {"click 417 542"},
    {"wait closed CSelectPlayerDialog"},
    {"click 512 216"},
    {"wait screen CCustomizeCharacterDialog"},
    {"click 572 644"},
    {"wait game"},
    // The opening film comes a few turns in; the hero's march follows it.
    {"wait turn +5"},
    {"wait game"},
    {"wait turn +120"},
    {"wait idle"},
};

// The start steps followed by a scenario's own.
std::vector<SPlayStepCase> InTheCampaign(std::initializer_list<SPlayStepCase> steps)
{
    std::vector<SPlayStepCase> arrSteps = START_CAMPAIGN;
    arrSteps.insert(arrSteps.end(), steps);
    return arrSteps;
}

TEST_F(PlayTest, NewGameFromTheMainScreenRunsTheCampaignWithTheHudUp)
{
    PlayScenario(InTheCampaign({
        {"print screens", "screens .*CScreenDisplayDialog.*"},
        {"print hero", "hero at .* hit points 100/100 .*"},
    }));
}
