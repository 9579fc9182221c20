/*
 * Reads sampled value tables and turns base and spread tables into emitter and particle values.
 * The three table readers differ in what a position means: a plain index, a burst at position 0,
 * or an age scaled to the life. The pair functions read a base, then add a random share of the
 * second table unless the pair is fixed.
 */
#include "3dengineex/ParticleEx/ParticleTables.h"

#include "3dengineex/ParticleEx/ParticlesEmiter.h"

#include <algorithm>

namespace {

// Fixed flag and random value of each particle pair.
struct SParticlePairSlots {
    int nFixed, nRandom;
};
// Indexed by particle pair in table order; flags and randoms follow other orders, so pair 6 uses
// flag 3 and random 6.
constexpr SParticlePairSlots PARTICLE_PAIR_SLOTS[] = {
    {0, 0}, {1, 1}, {2, 2}, {11, 11}, {12, 12}, {13, 13}, {3, 6}, {4, 7}, {5, 8}, {6, 9}, {8, 3}, {9, 4}, {10, 5}, {7, 10},
};

} // namespace

float TableAt(const SValueTable& table, int i)
{
    if (table.bConstant)
        return table.fConstant;
    const int n = int(table.arrSamples.size());
    if (n == 0)
        return 0.0f;
    return table.arrSamples[size_t(std::clamp(i, 0, n - 1))];
}

float TableAtBurst(const SValueTable& table, int i)
{
    if (table.bConstant)
        return i == 0 ? table.fConstant : 0.0f;
    return TableAt(table, i);
}

float TableAtAge(const SValueTable& table, int nLife, int nAge)
{
    if (table.bConstant)
        return table.fConstant;
    const int n = int(table.arrSamples.size());
    if (n == 0)
        return 0.0f;
    if (nLife == n - 1 || nLife <= 0)
        return TableAt(table, nLife <= 0 ? n - 1 : nAge);
    if (nAge < nLife) {
        // Stretches the samples over the life: with 5 samples, life 10 and age 6, t is 2.4, so the
        // result lies 0.4 of the way from sample 2 to sample 3.
        const float t = float(nAge * (n - 1)) / float(nLife);
        const int i = int(t);
        const float f = t - float(i);
        const float d0 = TableAt(table, i);
        return f == 0.0f ? d0 : d0 + (TableAt(table, i + 1) - d0) * f;
    }
    return table.arrSamples[size_t(n - 1)];
}

float EmiterPairAt(const CEmiterParams& e, int j, int i, int r)
{
    const float fBase = TableAt(e.arrTables[2 * j], i);
    if (e.abFixed[j])
        return fBase;
    return fBase + float(r) * TableAt(e.arrTables[2 * j + 1], i) * RANDOM_SCALE;
}

float ParticlePairAt(const CParticleParams& p, int j, int nLife, int nAge, const int16_t* anRandoms)
{
    const float fBase = TableAtAge(p.arrTables[2 * j], nLife, nAge);
    const SParticlePairSlots& slots = PARTICLE_PAIR_SLOTS[j];
    if (p.abFixed[slots.nFixed])
        return fBase;
    return fBase + float(anRandoms[slots.nRandom]) * TableAtAge(p.arrTables[2 * j + 1], nLife, nAge) * RANDOM_SCALE;
}
