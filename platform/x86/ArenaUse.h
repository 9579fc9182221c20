#pragma once
// What fills the guest arena's heap, counted by the caller group that holds each block: the render
// device's memory copies of textures and buffers, the engine allocator's small-block chunks, and its
// large blocks by the group the allocating thread was working for (a scope names it). The counts are
// bytes asked for (a copy that is never written costs no pages), kept now and at the moment their sum
// was highest, so a run can say afterwards what its peak was made of. Any thread may count; reads are a
// consistent-enough snapshot for diagnostics.
#include <cstddef>
#include <cstdint>

enum class EArenaGroup : uint8_t {
    Other,          // large blocks allocated outside any named scope
    SmallBlocks,    // the engine allocator's pools: chunks of small blocks and the pool records
    TextureCopies,  // the render device's memory copies of textures and surfaces
    TargetCopies,   // its copies of render targets and depth buffers: resident only once read back
    BufferCopies,   // the render device's memory copies of vertex and index buffers
    StartUp,        // large blocks of the start-up steps: devices, subsystems, data loaded before the first turn
    WorldTurn,      // large blocks of world turns: the game's objects, scripts, levels loaded in play, saves
    Drawing,        // large blocks of drawn frames: the renderer's and the interface's own memory
    Count
};

// The group's name as reports print it ("texture copies").
const char* ArenaGroupName(EArenaGroup eGroup);

// A block of nBytes joined the group, or left it.
void ArenaUseAdd(EArenaGroup eGroup, size_t nBytes);
void ArenaUseRemove(EArenaGroup eGroup, size_t nBytes);

struct SArenaUse {
    int64_t arrBytes[size_t(EArenaGroup::Count)];
    int64_t nTotal;
};
// The counts now, and as they stood when their total was highest.
SArenaUse GetArenaUseNow();
SArenaUse GetArenaUseAtPeak();

// The group the calling thread's large blocks are counted in (Other outside every scope).
EArenaGroup CurrentArenaGroup();

// Counts the calling thread's large blocks in a group while it lives; scopes nest.
class CArenaGroupScope {
public:
    explicit CArenaGroupScope(EArenaGroup eGroup);
    ~CArenaGroupScope();
    CArenaGroupScope(const CArenaGroupScope&) = delete;
    CArenaGroupScope& operator=(const CArenaGroupScope&) = delete;

private:
    EArenaGroup m_ePrevious;
};
