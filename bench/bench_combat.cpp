// Combat against the 33 ms tick budget: a turn of 100 duels (200 armed units engaging, swinging,
// striking and reacting) in one level. The rules answer directly, so the engine's side is measured.
#include "BenchCUnit.h"
#include "BenchRatio.h"

#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times one turn of 200 fighting units and sets it against the tick budget. The fixture builds
// templates and a level in memory, installs its rules object globally, places pairs of units and
// gives each an order to attack its partner. The benchmark then updates and heals every unit in
// each iteration. Parameters and rules must be in place before units are made, and the fixture
// undoes all of it in its destructor.
constexpr int LEVEL_SIDE = 64;
constexpr int DUELS = 100;

// Attacks in reach, combinations half the time, no defence, a stagger for every hit; nobody dies
// (the duellists heal between turns), so every turn of the run is a turn of fighting.
class CBenchRules : public ICombatRules {
public:
    int MayFight(CUnit&, CStoreable*) override { return 1; }
    int ChooseAttack(CUnit&, CStoreable*, bool bInReach) override { return bInReach ? 1 : 0; }
    // The counter goes up before the modulo, so with nCount 3 a fresh counter gives 1, 2, 0, 1.
    // nCount is the divisor and must not be zero.
    int ChooseSwingVariant(int nCount, CUnit&, const CStoreable*) override { return ++m_nCalls % nCount; }
    int ContinueCombination(CUnit&, CStoreable*, int, int, int) override { return ++m_nCalls % 2; }
    int Defend(CUnit&, CUnit&, int, int& bAnimate) override
    {
        bAnimate = 1;
        return 0;
    }
    int AttackEnded(CUnit&, CStoreable*, int, bool) override { return 0; }
    void HitDealt(CUnit&, CStoreable&, int, int) override {}
    int HitReaction(CUnit&, CStoreable*, int, int& nHold) override
    {
        nHold = 0;
        return 23;
    }
    void ChooseShot(CUnit&, CStoreable*, SShotChoice&) override {}
    int SpecialBlow(CUnit&, int, int, CStoreable*) override { return 1; }
    CSStringA NearMissObjectName(CStoreable&, int) override { return CSStringA(); }
    int TakeStance(CUnit&, int, int) override { return 0; }
    int CheckAction(CUnit&, int, int, CStoreable*) override { return 1; }

    // Shared by the swing and combination choices, so each answer depends on how the two kinds of
    // call interleave. There is no random source, and a new fixture starts again from 0.
    int m_nCalls = 0;
};

struct SDuelsFixture {
    CWorld m_level;
    CBenchRules m_rules;
    std::vector<CUnit*> m_arrUnits;
    bool m_bReady = false;

    SDuelsFixture()
    {
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ReadParBytes(ParContent(writer));
        SetCombatRules(&m_rules);
        CLevelFileBuilder level(LEVEL_SIDE, LEVEL_SIDE, 2000);
        std::vector<uint8_t> arrBytes;
        // The && stops at the first failure, so nothing is read when writing fails. The lambda
        // captures nothing and gets the level through the void pointer.
        m_bReady = level.WriteContent(arrBytes) &&
                   ReadFromBytes(arrBytes, [](CSArchive& archive, void* p) {
                       return static_cast<CWorld*>(p)->ReadLevelFile(archive, true) == 1;
                   }, &m_level);
        for (int i = 0; m_bReady && i < DUELS; ++i) {
            // Pairs stand on a grid ten wide: duel 37 is column 7, row 3, so x is 11012 and y is
            // 5012. Opponents are 150 apart, pairs 1500.
            const int32_t x = 512 + (i % 10) * 1500;
            const int32_t y = 512 + (i / 10) * 1500;
            CUnit* pLeft = Place("Swordsman", x, y, 64);
            // The yaws 64 and 192 differ by 128, half the range of the byte.
            CUnit* pRight = Place("Axeman", x + 150, y, 192);
            m_bReady = pLeft && pRight;
            if (!m_bReady)
                break;
            pLeft->QueueActionAndRun(ACTION_DRAW_OR_SHEATHE, 1);
            pRight->QueueActionAndRun(ACTION_DRAW_OR_SHEATHE, 1);
            Attack(*pLeft, *pRight);
            Attack(*pRight, *pLeft);
        }
    }

    CUnit* Place(const char* szName, int32_t x, int32_t y, uint8_t nYaw)
    {
        // The cast gives null both for a failed creation and for an object that is not a unit.
        auto* pUnit = dynamic_cast<CUnit*>(CreateObjectFromParamsBound(GetUpdateIdByName(szName)));
        if (!pUnit)
            return nullptr;
        const uint8_t anDir[3] = {nYaw, 0, 0};
        pUnit->PlaceInLevel(&m_level, {x, y, 0}, anDir, 0, 0, 0);
        m_arrUnits.push_back(pUnit);
        return pUnit;
    }

    static void Attack(CUnit& unit, CUnit& target)
    {
        CScriptCall& action = unit.GetAction();
        action.m_nKind = ACTION_ATTACK_TARGET;
        action.m_pTarget.Share(&target);
        unit.ExecuteQueuedCommands(1);
    }

    // Also cleans up a half-built fixture, since Place records each unit as soon as it is placed.
    // Units leave the level before its data is unloaded.
    ~SDuelsFixture()
    {
        for (CUnit* pUnit : m_arrUnits) {
            pUnit->RemoveFromLevel(1);
            pUnit->ReleaseEntity(0);
            pUnit->Release();
        }
        // The global pointer refers to a member of this fixture and would dangle once the fixture
        // is gone.
        SetCombatRules(nullptr);
        m_level.UnloadLevelData();
        FreeParameters();
    }
};

void BM_DuelsTurn(benchmark::State& state)
{
    SDuelsFixture fixture;
    if (!fixture.m_bReady) {
        state.SkipWithError("the duellists were not made");
        return;
    }
    for (auto _ : state) {
        for (CUnit* pUnit : fixture.m_arrUnits) {
            pUnit->UpdateTurn();
            // Healing is inside the timed loop, so its cost is part of the figure.
            pUnit->SetHitPoints(pUnit->GetMaxHitPoints());
        }
    }
    // A plain total, not divided by the iterations.
    state.counters["swings"] = static_cast<double>(GetCombatCounts().m_nSwings);
}
BENCHMARK(BM_DuelsTurn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The ratio is budget over turn, so above 1 the turn fits: 11 ms would give about 3.
    return RunBenchmarksWithRatios(argc, argv, "Combat against the 33 ms tick budget",
                                   {{"a turn of 100 duels", "BM_TickBudget/iterations:1/manual_time", "BM_DuelsTurn"}});
}
