// The hero against the 33 ms tick budget: a turn of a hero followed by its six companion effects, its
// own companion and a companion unit of its party, and the replay of 1,000 movement records of a peer's
// hero (in batches as the peer sends them).
#include "BenchCUnit.h"
#include "BenchRatio.h"

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Movement/UnitHero.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times a hero's turn with companions and the replay of a peer's movement records, both against
// the tick budget. Each benchmark builds its own fixture, which loads templates and a level from
// memory, enters the level in the global level table and places a hero and a second unit. Hero and
// unit may be used only when the fixture reports ready.
constexpr int LEVEL_SIDE = 32;
constexpr int REPLAY_RECORDS = 1000;
constexpr int REPLAY_BATCH = 40;

// The demo's templates, a level in level slot 0, and a hero standing in it.
struct SHeroFixture {
    // Becomes true only when the level has loaded and both units exist. Benchmarks test it before
    // they touch m_pHero, which may be null.
    bool m_bReady = false;
    CWorld m_level;
    CHero* m_pHero = nullptr;
    CUnit* m_pFriend = nullptr;

    SHeroFixture()
    {
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ReadParBytes(ParContent(writer));
        CLevelFileBuilder level(LEVEL_SIDE, LEVEL_SIDE);
        std::vector<uint8_t> arrBytes;
        m_bReady = level.WriteContent(arrBytes) &&
                   ReadFromBytes(arrBytes, [](CSArchive& archive, void* p) {
                       return static_cast<CWorld*>(p)->ReadLevelFile(archive, true) == 1;
                   }, &m_level);
        // The table gets a pointer to a member of this fixture, so the destructor must empty it
        // before the level goes away.
        GetGameLevels().SetAtGrow(m_level.GetLevelNumber(), &m_level);
        m_pHero = dynamic_cast<CHero*>(CreateObjectFromParamsBound(GetUpdateIdByName("Hero")));
        m_pFriend = dynamic_cast<CUnit*>(CreateObjectFromParamsBound(GetUpdateIdByName("Knight")));
        m_bReady = m_bReady && m_pHero && m_pFriend;
        if (!m_bReady)
            return;
        const uint8_t anDir[3] = {0, 0, 0};
        m_pHero->PlaceInLevel(&m_level, {2000, 2000, 0}, anDir, 0, 0, 0);
        m_pFriend->PlaceInLevel(&m_level, {2200, 2000, 0}, anDir, 0, 0, 0);
    }

    ~SHeroFixture()
    {
        // The cast gives both list elements one type, without which the list would not compile.
        // Null entries come from a failed creation.
        for (CUnit* pUnit : {static_cast<CUnit*>(m_pHero), m_pFriend}) {
            if (!pUnit)
                continue;
            pUnit->RemoveFromLevel(1);
            pUnit->ReleaseEntity(0);
            pUnit->Release();
        }
        GetGameLevels().SetSize(0);
        m_level.UnloadLevelData();
        FreeParameters();
    }
};

// The caller holds a reference to the result and must release it after handing the companion over.
CDynamic* MakeCompanion()
{
    return dynamic_cast<CDynamic*>(CreateObjectFromParamsBound(GetUpdateIdByName("Spark")));
}

void BM_HeroTurnWithCompanions(benchmark::State& state)
{
    SHeroFixture fixture;
    if (!fixture.m_bReady) {
        state.SkipWithError("the hero was not made");
        return;
    }
    CHero& hero = *fixture.m_pHero;
    for (int i = 0; i < HERO_COMPANIONS; ++i) {
        CDynamic* pCompanion = MakeCompanion();
        pCompanion->SetSource(&hero, 0, 0);
        hero.SetCompanionEffect(i, pCompanion);
        // Drops the creator's reference once the hero has been given the effect; the pointer is
        // not used afterwards.
        pCompanion->Release();
    }
    CDynamic* pOwn = MakeCompanion();
    pOwn->SetSource(&hero, 0, 0);
    hero.SetCompanion(pOwn);
    pOwn->Release();
    for (auto _ : state) {
        // Only the hero and the friend are updated here, so the companions' cost counts as far as
        // these calls reach it.
        hero.UpdateTurn();
        fixture.m_pFriend->UpdateTurn();
    }
    // Six effects, the hero's own companion and the friend make 8.
    state.counters["companions"] = HERO_COMPANIONS + 2;
}
BENCHMARK(BM_HeroTurnWithCompanions)->Unit(benchmark::kMillisecond);

void BM_ReplayThousandRecords(benchmark::State& state)
{
    SHeroFixture fixture;
    if (!fixture.m_bReady) {
        state.SkipWithError("the hero was not made");
        return;
    }
    CHero& hero = *fixture.m_pHero;
    // Must come before the next line, whose static_cast is unchecked and relies on the replay
    // controller being in place.
    hero.UseReplayMovement();
    auto& ctrl = *static_cast<CUnitHero*>(hero.GetMoveCtrl());
    int32_t nStamp = 0;
    for (auto _ : state) {
        // Stamps start again from 0 in each iteration, so the route that ended at stamp 1500 is
        // reset first.
        ctrl.ResetRoute(0);
        nStamp = 0;
        // Sends 25 batches of 40, each applied before the next is issued. Building and writing the
        // records is timed as well.
        for (int nSent = 0; nSent < REPLAY_RECORDS; nSent += REPLAY_BATCH) {
            for (int i = 0; i < REPLAY_BATCH; ++i) {
                // With the extra step for odd i the stamps run 1, 3, 4, 6, 7, 9, so 2, 5 and 8
                // have no record. A batch advances by 60, and 1,000 records span 1,500 stamps.
                ++nStamp;
                SHeroReplay replay;
                // Every other stamp is missing: the controller makes those up.
                nStamp += i % 2;
                // Position follows the stamp, from 1001 up to 2500, so a gap in stamps is also a
                // gap of one unit in x. The modulo never wraps at these counts.
                replay.position = {1000 + nStamp % 2000, 2000, 0};
                replay.nLimit = 2;
                replay.nPlacement = hero.GetPlacementCount();
                replay.nStamp = nStamp;
                // The reference lasts for one pass of the loop and is released after the command
                // has been issued.
                CRef<CCommand> pRecord(new CCommand(COMMAND_HERO_REPLAY));
                WriteHeroReplay(*pRecord, replay);
                hero.IssueCommand(pRecord.Get(), 0, 0, 0);
            }
            ctrl.ApplyReplay();
        }
    }
    // Counts the records sent, not the 1,500 stamps they span.
    state.counters["records"] = REPLAY_RECORDS;
}
BENCHMARK(BM_ReplayThousandRecords)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Both rows divide the same budget by the measured time, so above 1 means it fits: 3.3 ms
    // would give 10.
    return RunBenchmarksWithRatios(argc, argv, "The hero against the 33 ms tick budget",
                                   {{"a hero's turn with its companions", "BM_TickBudget/iterations:1/manual_time",
                                     "BM_HeroTurnWithCompanions"},
                                    {"1,000 replay records of a peer's hero", "BM_TickBudget/iterations:1/manual_time",
                                     "BM_ReplayThousandRecords"}});
}
