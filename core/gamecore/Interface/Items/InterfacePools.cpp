/*
 * Hands allocations, frees and block counts on to two fixed-size containers, one for panel quads
 * and one for looks. A slot must go back to the pool it came from, because each container is typed
 * for its own class.
 */
#include "gamecore/Interface/Items/InterfacePools.h"

#include "3dengineex/Entity/FastContainer.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/PanelQuad.h"

namespace {

// 256 blocks of 256 slots: at most 65,536 quads and looks at once.
constexpr int POOL_BLOCKS = 256;
constexpr int POOL_BLOCK_SIZE = 256;

using CPanelQuadPool = CFastContainer<CPanelQuad, POOL_BLOCKS, POOL_BLOCK_SIZE>;
using CInterfaceStatePool = CFastContainer<CInterfaceState, POOL_BLOCKS, POOL_BLOCK_SIZE>;

CPanelQuadPool& PanelQuadPool()
{
    // Built on first use, so code that runs during static initialisation can already take slots;
    // asking for the block count builds it too.
    static CPanelQuadPool s_pool;
    return s_pool;
}

CInterfaceStatePool& InterfaceStatePool()
{
    static CInterfaceStatePool s_pool;
    return s_pool;
}

} // namespace

void* AllocPanelQuad()
{
    return PanelQuadPool().Alloc();
}

void FreePanelQuad(void* pSlot)
{
    PanelQuadPool().Free(pSlot);
}

void* AllocInterfaceState()
{
    return InterfaceStatePool().Alloc();
}

void FreeInterfaceState(void* pSlot)
{
    InterfaceStatePool().Free(pSlot);
}

int GetPanelQuadBlockCount()
{
    return PanelQuadPool().GetBlockCount();
}

int GetInterfaceStateBlockCount()
{
    return InterfaceStatePool().GetBlockCount();
}
