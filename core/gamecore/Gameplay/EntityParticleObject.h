#pragma once
// The game's particle-effect entity: the engine's particle entity whose storage comes from a pool of
// 256 blocks of 256 entities instead of the general allocator.
#include "3dengineex/ParticleEx/EntityParticleEx.h"

#include <cstddef>

class CEntityParticleEx : public c_ENTITY_PARTICLEEX {
public:
    using c_ENTITY_PARTICLEEX::c_ENTITY_PARTICLEEX;

    // Null when the pool cannot grow (reported by the pool).
    static void* operator new(size_t nSize) noexcept;
    static void operator delete(void* pSlot) noexcept;
};
