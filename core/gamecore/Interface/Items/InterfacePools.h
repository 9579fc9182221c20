#pragma once
// The two block pools the interface's looks are made of: panel quads and built looks. Each holds at
// most 256 blocks of 256 slots; a full pool reports once per refused slot and answers null, and the
// look builders then leave the piece out. Slots are raw storage: the caller constructs in them, and the
// objects' deleting destructors give them back. Main thread only; no lock.
class CPanelQuad;

// Raw storage for one panel quad, or null when the pool cannot grow.
void* AllocPanelQuad();
// Gives a panel quad's storage back (already destroyed).
void FreePanelQuad(void* pSlot);
// Raw storage for one look (CInterfaceItem::CInterfaceState), or null.
void* AllocInterfaceState();
void FreeInterfaceState(void* pSlot);

// Block counts, for tests and statistics.
int GetPanelQuadBlockCount();
int GetInterfaceStateBlockCount();
