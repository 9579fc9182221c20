#include "3dengineex/Entity/FastContainer.h"

#include <mutex>

namespace {

// Pools are made by static initialisers in any order and may end in any order at exit; both chain
// edits and the sweep hold this lock, since shared pools may come and go on other threads too.
std::mutex s_chainMutex;
CFastContainerBase* s_pFirstPool = nullptr;

} // namespace

CFastContainerBase::CFastContainerBase()
{
    std::lock_guard<std::mutex> lock(s_chainMutex);
    m_pNextPool = s_pFirstPool;
    s_pFirstPool = this;
}

CFastContainerBase::~CFastContainerBase()
{
    std::lock_guard<std::mutex> lock(s_chainMutex);
    for (CFastContainerBase** ppLink = &s_pFirstPool; *ppLink; ppLink = &(*ppLink)->m_pNextPool) {
        if (*ppLink == this) {
            *ppLink = m_pNextPool;
            break;
        }
    }
}

CFastContainerBase* CFastContainerBase::GetFirstPool()
{
    std::lock_guard<std::mutex> lock(s_chainMutex);
    return s_pFirstPool;
}

void CFastContainerBase::ReleaseAllFreeBlocks()
{
    std::lock_guard<std::mutex> lock(s_chainMutex);
    for (CFastContainerBase* pPool = s_pFirstPool; pPool; pPool = pPool->m_pNextPool)
        pPool->ReleaseFreeBlocks();
}
