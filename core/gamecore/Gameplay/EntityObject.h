#pragma once
// The game's model entity: the engine's model entity whose storage comes from a pool of 256 blocks of
// 256 entities instead of the general allocator.
#include "3dengineex/Entity/EntityModel.h"

#include <cstddef>

class CEntityObject : public c_ENTITY_MODEL {
public:
    using c_ENTITY_MODEL::c_ENTITY_MODEL;

    // Null when the pool cannot grow (reported by the pool).
    static void* operator new(size_t nSize) noexcept;
    static void operator delete(void* pSlot) noexcept;
};
