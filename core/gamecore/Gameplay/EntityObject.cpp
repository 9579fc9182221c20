/*
 * Gives model entities their storage from one shared pool, built at the first allocation and never
 * destroyed, so late deletes still find it.
 */
#include "gamecore/Gameplay/EntityObject.h"

#include "3dengineex/Entity/FastContainer.h"

namespace {

CFastContainer<CEntityObject, 256, 256>& EntityObjectPool()
{
    static auto* s_pPool = new CFastContainer<CEntityObject, 256, 256>();
    return *s_pPool;
}

} // namespace

void* CEntityObject::operator new(size_t) noexcept
{
    return EntityObjectPool().Alloc();
}

void CEntityObject::operator delete(void* pSlot) noexcept
{
    EntityObjectPool().Free(pSlot);
}
