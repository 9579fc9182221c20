// The replay of a captured game against the live game it was captured from: the turns of a campaign
// played with no capture, while capturing its input, and replayed from the capture (the records read
// and applied back), each a headless world turn with the tick's capture hooks.
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Input/InputCapture.h"
#include "gamecore/Session/Session.h"
#include "tools/zco/ZcoConverter.h"

#include "BenchCUnit.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Turns each run plays: 30 seconds of a game. Every run is timed in milliseconds, the unit of the tick
// budget, so that the ratios compare like with like.
constexpr int TURNS = 900;
constexpr SGuid GUID_CAMPAIGN = {0xbe05f011, 1, 1, {1}};

const char* CAMPAIGN_SOURCE =
    "#include \"ScriptApi.h\"\n"
    "struct Data { int state; int flags; int ticks; };\n"
    "const int zc_instance_size = sizeof(struct Data);\n"
    "int ZC_STDCALL zc_command_0(struct Data* d) { d->ticks = 0; return 0; }\n"
    "int ZC_STDCALL zc_state_0(struct Data* d) { ++d->ticks; return 0; }\n";

// A mounted data folder with a campaign script; captures go to its user folder.
class CReplayFolder {
public:
    CReplayFolder()
    {
        if (!mkdtemp(m_szFolder))
            return;
        const std::filesystem::path folder(m_szFolder);
        std::filesystem::create_directories(folder / "Scripts");
        std::filesystem::create_directories(folder / "user");
        m_bReady = CompileBenchCUnit(folder, CAMPAIGN_SOURCE) &&
                   ConvertObjectFileToZco((folder / "unit.o").string().c_str(),
                                          (folder / "Scripts" / "Campaign.zco").string().c_str(), GUID_CAMPAIGN, 3);
        std::string strVfs(m_szFolder);
        std::replace(strVfs.begin(), strVfs.end(), '/', '\\');
        CFileManager::Mount(strVfs.c_str(), (strVfs + "\\user").c_str(), "zco;sav");
    }

    ~CReplayFolder()
    {
        EndInputCapture();
        EndCurrentGame(0, 0, 0);
        CFileManager::Unmount();
        std::filesystem::remove_all(m_szFolder);
    }

    bool IsReady() const { return m_bReady; }

private:
    char m_szFolder[32] = "/tmp/qm-bench-replay-XXXXXX";
    bool m_bReady = false;
};

// Turns per second of the measured loop.
void CountTurns(benchmark::State& state)
{
    state.counters["turns"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// One turn as the game tick runs it, with the capture hooks around the world turn.
void PlayTurn()
{
    if (GetSession().m_bInputCapture)
        RecordCursorObjects();
    InputCapture();
    WorldCommandStep();
    WorldUpdate();
    if (GetSession().m_bInputCapture)
        RecordEndOfTickCursor();
    if (GetSession().m_bInputReplay)
        ApplyEndOfTickCursor();
}

bool StartGame(benchmark::State& state)
{
    if (StartCampaign("Scripts\\Campaign.zco", 0, 0, ""))
        return true;
    state.SkipWithError("the campaign did not start");
    return false;
}

void BM_LiveTurn(benchmark::State& state)
{
    CReplayFolder folder;
    if (!folder.IsReady() || !StartGame(state))
        return;
    for (auto _ : state)
        PlayTurn();
    CountTurns(state);
}
BENCHMARK(BM_LiveTurn)->Iterations(TURNS)->Unit(benchmark::kMillisecond);

void BM_CaptureTurn(benchmark::State& state)
{
    CReplayFolder folder;
    if (!folder.IsReady() || !StartGame(state))
        return;
    StartInputCapture(TURNS);
    for (auto _ : state)
        PlayTurn();
    CountTurns(state);
}
BENCHMARK(BM_CaptureTurn)->Iterations(TURNS)->Unit(benchmark::kMillisecond);

void BM_ReplayTurn(benchmark::State& state)
{
    CReplayFolder folder;
    if (!folder.IsReady() || !StartGame(state))
        return;
    // The capture's countdown and records first, then the replay of them.
    StartInputCapture(TURNS);
    while (GetSession().m_bInputCapture)
        PlayTurn();
    QueueReplays("0");
    PlayTurn();
    for (int i = 0; i < CAPTURE_COUNTDOWN_TURNS; ++i)
        PlayTurn();
    if (!GetSession().m_bInputReplay) {
        state.SkipWithError("the replay did not start");
        return;
    }
    for (auto _ : state)
        PlayTurn();
    CountTurns(state);
    state.counters["records"] = GetReplayRecordsApplied();
}
BENCHMARK(BM_ReplayTurn)->Iterations(TURNS - CAPTURE_COUNTDOWN_TURNS)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "Replaying a captured game against playing it",
                                   {{"replayed turn against the live turn", "BM_LiveTurn/iterations:900", "BM_ReplayTurn/iterations:840"},
                                    {"replayed turn against the capturing turn", "BM_CaptureTurn/iterations:900",
                                     "BM_ReplayTurn/iterations:840"},
                                    {"tick budget against the replayed turn", "BM_TickBudget/iterations:1/manual_time",
                                     "BM_ReplayTurn/iterations:840"}});
}
