// Free swings of a hero whose mesh places its weapon's blade: the blade's sweep between two frames finds
// the blows, each object at most once a swing, and nothing beyond the blade.
#include <gtest/gtest.h>

#include "core/gamecore/Gameplay/Units/CombatTestRules.h"
#include "core/gamecore/Gameplay/Units/CombatTestWorld.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Graph/MeshParamsStore.h"

namespace {

// The swing animations of a plain attack and the frames the test places the blade for.
constexpr int ANIM_SWING_LAST = 121;
constexpr int FRAME_FIRST = 400;
constexpr int FRAME_LAST = 560;
// The blade turns this many direction steps a frame; its two segments reach 120 and 240 from the hand.
constexpr int BLADE_TURN_PER_FRAME = 12;
constexpr int32_t BLADE_SEGMENT = 120;

} // namespace

class UnitBladeTraceTest : public CCombatRulesTest {
protected:
    void SetUp() override
    {
        CCombatRulesTest::SetUp();
        CMeshParamsStore& store = GetMeshParamsStore();
        store.BuildDefaults();
        // Every weapon model falls back to record 0: its blade runs along y, slots 30 to 33.
        const int16_t anSlotY[] = {0, 256, 256, 512};
        for (int i = 0; i < 4; ++i) {
            CGameMeshParams::SSlot slot;
            slot.y = anSlotY[i];
            slot.locatorKind = static_cast<int8_t>(30 + i);
            InsertMeshParamsSlot(store.Records()[0], slot);
        }
        // The hand stays at the unit's middle while the blade turns round it, frame by frame.
        for (int nAnim = ANIM_SWING_FIRST; nAnim <= ANIM_SWING_LAST; ++nAnim) {
            for (int nFrame = FRAME_FIRST; nFrame <= FRAME_LAST; ++nFrame) {
                int32_t dx = 0, dy = BLADE_SEGMENT;
                RotateByDirection(static_cast<uint8_t>((nFrame - FRAME_FIRST) * BLADE_TURN_PER_FRAME), dx, dy);
                CWeaponHitSlotPos record;
                record.key1 = static_cast<uint8_t>(nAnim);
                record.frame = static_cast<int16_t>(nFrame);
                record.z = 60;
                record.dx = static_cast<int16_t>(dx);
                record.dy = static_cast<int16_t>(dy);
                store.WeaponHits()[0].records.Add(record);
            }
        }
    }
    void TearDown() override
    {
        CCombatRulesTest::TearDown();
        FreeMeshParams();
    }

    // A unit of the params at (2000, 2000) with a drawn blade, swinging freely once the draw is done.
    CUnit* FreeSwinger(const char* szParams)
    {
        CUnit* pUnit = Place(szParams, 2000, 2000, 0);
        Arm(pUnit, "Blade");
        Act(*pUnit, ACTION_DRAW_OR_SHEATHE, nullptr, 1);
        EXPECT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
        Act(*pUnit, ACTION_FREE_ATTACK, nullptr, 0);
        EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_MELEE);
        return pUnit;
    }
};

TEST_F(UnitBladeTraceTest, TheBladeStrikesWhatItSweepsOnceASwing)
{
    StartBladeHitRules();
    struct SCase {
        const char* szSwinger;
        int32_t nVictimX;
        bool bStruck;
    };
    // A hero strikes a unit the turning blade crosses, wherever it stands around it; the blade ends 240
    // from the hand, so a unit 400 away is safe.
    const SCase cases[] = {{"BladeHero", 2150, true}, {"BladeHero", 1860, true}, {"BladeHero", 2400, false}};
    for (const SCase& c : cases) {
        GetCombatCounts() = SCombatCounts();
        CUnit* pVictim = Place("Duelist", c.nVictimX, 2000, 0);
        CUnit* pSwinger = FreeSwinger(c.szSwinger);
        const int nSwings = 2;
        ASSERT_TRUE(RunUntil({pSwinger}, [&] { return GetCombatCounts().m_nSwings > nSwings; }))
            << c.szSwinger << " at " << c.nVictimX;
        const int nStruck = (DUELIST_HIT_POINTS - pVictim->GetHitPoints()) / BLADE_DAMAGE;
        if (c.bStruck) {
            EXPECT_EQ(nStruck, nSwings) << "struck once in each finished swing, at " << c.nVictimX;
            EXPECT_EQ(GetLastBladeTrace().nHand, 0);
        } else {
            EXPECT_EQ(nStruck, 0) << c.szSwinger << " at " << c.nVictimX;
        }
        pSwinger->RemoveFromLevel(1);
        pVictim->RemoveFromLevel(1);
    }
}
