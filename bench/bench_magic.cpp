// Magic against the 33 ms tick budget: a turn of 200 casters, each casting an effect spell on itself
// again as soon as its cast ends (checks, cast states, the spell going off). The rules answer directly,
// so the engine's side is measured.
#include "BenchCUnit.h"
#include "BenchRatio.h"

#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/MagicRules.h"
#include "gamecore/Gameplay/Units/SpellParams.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr int LEVEL_SIDE = 64;
constexpr int CASTERS = 200;

// Every slot usable at no cost, a single target, and the spell does nothing to it.
class CBenchMagicRules : public IMagicRules {
public:
    // The overrides with empty bodies write nothing to their output arguments, so those keep what
    // the caller put there.
    void FillCardRecord(uint8_t*, uint32_t, int32_t, int32_t, int32_t) override {}
    int PickListEntry(CUnit&, int, int) override { return 0; }
    int SlotRange(CUnit&, int) override { return 1000; }
    int SlotCost(CUnit&, int) override { return 0; }
    int SummonCount(CUnit&, int) override { return 0; }
    int SummonLimit(CUnit&, int) override { return 0; }
    void SummonEquipment(CUnit&, int, int32_t (&)[5]) override {}
    void SummonMade(CUnit&, int, CStoreable&) override {}
    int SlotUsable(CUnit&, int) override { return 1; }
    int MissileTargetValid(CUnit&, int, CStoreable*) override { return 1; }
    int EffectTargetValid(CUnit&, int, CStoreable*) override { return 1; }
    SSpellArea SpellArea(CUnit&, int) override { return {}; }
    void ApplySpell(CUnit&, int, CStoreable&) override {}
    void SpellCast(CUnit&, int, CStoreable*) override {}
    // The damage comes back through the array, so both values have to be written even when there
    // is none.
    void PulseDamage(const int16_t*, CUnit&, int32_t (&anOut)[2]) override { anOut[0] = anOut[1] = 0; }
    void RidingAnswers(CUnit&, int32_t (&anOut)[5]) override { std::fill(std::begin(anOut), std::end(anOut), 1); }
};

// m_rules is registered globally by address, so the fixture must not be copied or moved while it
// is in use. m_bReady tells the benchmark whether every step of the setup succeeded.
struct SCastersFixture {
    CWorld m_level;
    CBenchMagicRules m_rules;
    std::vector<CUnit*> m_arrUnits;
    bool m_bReady = false;

    SCastersFixture()
    {
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        SSpellCardWords ward;
        ward.nKind = SPELL_EFFECT;
        AddSpellCardTemplate(writer, nGroup, "Ward", ward);
        // The parameters must be loaded before the units are made, because "Mage" and "Ward" are
        // looked up in them by name.
        ReadParBytes(ParContent(writer));
        CLevelFileBuilder level(LEVEL_SIDE, LEVEL_SIDE, 2000);
        std::vector<uint8_t> arrBytes;
        // The level is written to memory and read straight back, so no file is needed. The lambda
        // captures nothing and gets the world through its void pointer. If writing fails, && skips
        // the read and m_bReady stays false.
        m_bReady = level.WriteContent(arrBytes) && ReadFromBytes(arrBytes, [](CSArchive& archive, void* p) {
            return static_cast<CWorld*>(p)->ReadLevelFile(archive, true) == 1;
        }, &m_level);
        // Registered before the first card is added, so whatever is asked of the rules from then
        // on is answered by m_rules.
        SetMagicRules(&m_rules);
        const uint8_t anDir[3] = {0, 0, 0};
        // Starts no unit if the level failed to load, since PlaceInLevel needs it.
        for (int i = 0; m_bReady && i < CASTERS; ++i) {
            auto* pUnit = dynamic_cast<CUnit*>(CreateObjectFromParamsBound(GetUpdateIdByName("Mage")));
            if (!pUnit || !pUnit->AddMagicCard(GetUpdateIdByName("Ward"), 0, 0, 0, 0)) {
                m_bReady = false;
                break;
            }
            // Places 14 casters to a row, 1024 units apart. Caster 15 stands at (1536, 1536), and
            // caster 199 is the fourth in row 14, at (3584, 14848). A unit enters the list only
            // once it is placed, so the destructor can remove every unit in it from the level.
            pUnit->PlaceInLevel(&m_level, {512 + (i % 14) * 1024, 512 + (i / 14) * 1024, 0}, anDir, 0, 0, 0);
            m_arrUnits.push_back(pUnit);
        }
    }

    // Undoes the setup: the units leave the level before its data is unloaded, and the parameters
    // go last. The rules are unregistered here because m_rules dies with the fixture and the
    // global pointer would dangle.
    ~SCastersFixture()
    {
        for (CUnit* pUnit : m_arrUnits) {
            pUnit->RemoveFromLevel(1);
            pUnit->Release();
        }
        SetMagicRules(nullptr);
        m_level.UnloadLevelData();
        FreeParameters();
    }
};

void BM_CastersTurn(benchmark::State& state)
{
    SCastersFixture fixture;
    if (!fixture.m_bReady) {
        state.SkipWithError("the casters were not made");
        return;
    }
    for (auto _ : state) {
        for (CUnit* pUnit : fixture.m_arrUnits) {
            // Only an idle unit starts a new cast; the others just advance the one they are in. A
            // cast lasts several turns, so passes differ in cost and the result is an average over
            // the cast cycle.
            if (pUnit->GetActionState() == ACTION_STATE_IDLE) {
                // Cleared before the cast is started, so that the cooldown of the previous spell
                // doesn't hold up the next one.
                pUnit->SetMagicCooldown(0);
                pUnit->StartSelfCast(0);
            }
            pUnit->UpdateTurn();
        }
    }
    state.counters["casters"] = static_cast<double>(fixture.m_arrUnits.size());
    // Shows that spells really went off; at zero, the time would cover only checks and waiting.
    state.counters["spells"] = static_cast<double>(GetMagicCounts().m_nSpellsCast);
}
BENCHMARK(BM_CastersTurn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The suffixes are those Google Benchmark appends for a fixed iteration count and manual
    // timing. They are part of the name and must match it exactly.
    return RunBenchmarksWithRatios(argc, argv, "Magic against the 33 ms tick budget",
                                   {{"a turn of 200 casters casting", "BM_TickBudget/iterations:1/manual_time",
                                     "BM_CastersTurn"}});
}
