#pragma once
// A rules double for riding: every answer is 0 but the permissions to fight and to mount, which the
// test sets.
#include "gamecore/Gameplay/Units/MagicRules.h"

#include <algorithm>
#include <iterator>

// Rules that answer the rider's permissions as the test sets them (fighting with a weapon that strikes
// at once and with any other the third and fourth, mounting the fifth).
class CRidingRules : public IMagicRules {
public:
    void FillCardRecord(uint8_t*, uint32_t, int32_t, int32_t, int32_t) override {}
    int PickListEntry(CUnit&, int, int) override { return 0; }
    int SlotRange(CUnit&, int) override { return 0; }
    int SlotCost(CUnit&, int) override { return 0; }
    int SummonCount(CUnit&, int) override { return 0; }
    int SummonLimit(CUnit&, int) override { return 0; }
    void SummonEquipment(CUnit&, int, int32_t (&)[5]) override {}
    void SummonMade(CUnit&, int, CStoreable&) override {}
    int SlotUsable(CUnit&, int) override { return 0; }
    int MissileTargetValid(CUnit&, int, CStoreable*) override { return 0; }
    int EffectTargetValid(CUnit&, int, CStoreable*) override { return 0; }
    SSpellArea SpellArea(CUnit&, int) override { return {}; }
    void ApplySpell(CUnit&, int, CStoreable&) override {}
    void SpellCast(CUnit&, int, CStoreable*) override {}
    void PulseDamage(const int16_t*, CUnit&, int32_t (&anOut)[2]) override { anOut[0] = anOut[1] = 0; }
    void RidingAnswers(CUnit&, int32_t (&anOut)[5]) override
    {
        std::fill(std::begin(anOut), std::end(anOut), 0);
        anOut[2] = anOut[3] = bMayFight;
        anOut[4] = bMayMount;
    }

    int bMayFight = 1;
    int bMayMount = 1;
};
