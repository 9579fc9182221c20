/*
 * Routes new and delete of particle entities to a pool of their own, which is created on first use
 * and kept until the process ends.
 */
#include "gamecore/Gameplay/EntityParticleObject.h"

#include "3dengineex/Entity/FastContainer.h"

namespace {

CFastContainer<CEntityParticleEx, 256, 256>& EntityParticlePool()
{
    static auto* s_pPool = new CFastContainer<CEntityParticleEx, 256, 256>();
    return *s_pPool;
}

} // namespace

void* CEntityParticleEx::operator new(size_t) noexcept
{
    return EntityParticlePool().Alloc();
}

void CEntityParticleEx::operator delete(void* pSlot) noexcept
{
    EntityParticlePool().Free(pSlot);
}
