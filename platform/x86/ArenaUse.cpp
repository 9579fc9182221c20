/*
 * Counts arena bytes per group and keeps a copy of the counts from when their total was highest.
 * Adding raises the group, then the total, and may record a new peak; removing never touches the
 * peak. A thread-local group, switched by nested scopes, tells which group a thread is working
 * for.
 */
#include "platform/x86/ArenaUse.h"

#include <atomic>
#include <mutex>

namespace {

constexpr size_t GROUPS = size_t(EArenaGroup::Count);

// Indexed by EArenaGroup, so the order must follow the enum.
constexpr const char* GROUP_NAMES[GROUPS] = {"other",         "small blocks", "texture copies", "target copies",
                                             "buffer copies", "start-up",     "world turns",    "drawing"};

std::atomic<int64_t> s_arrBytes[GROUPS];
std::atomic<int64_t> s_nTotal = 0;
// Only the thread that raised the total past the peak copies the groups, under this lock; the copy is
// taken rarely (while memory grows to a new high) and never on a free.
std::atomic<int64_t> s_nPeakTotal = 0;
constinit std::mutex s_peakLock;
SArenaUse s_atPeak = {};

thread_local EArenaGroup t_eGroup = EArenaGroup::Other;

SArenaUse Snapshot()
{
    SArenaUse use = {};
    for (size_t i = 0; i < GROUPS; ++i) {
        use.arrBytes[i] = s_arrBytes[i].load(std::memory_order_relaxed);
        // Summed from the copied values instead of s_nTotal, so the total matches its groups even
        // while other threads count.
        use.nTotal += use.arrBytes[i];
    }
    return use;
}

void NotePeak(int64_t nTotal)
{
    if (nTotal <= s_nPeakTotal.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::mutex> lock(s_peakLock);
    // Checked again under the lock, since another thread may have recorded a higher peak while
    // this one waited.
    if (nTotal <= s_nPeakTotal.load(std::memory_order_relaxed))
        return;
    s_nPeakTotal.store(nTotal, std::memory_order_relaxed);
    s_atPeak = Snapshot();
}

} // namespace

const char* ArenaGroupName(EArenaGroup eGroup)
{
    return size_t(eGroup) < GROUPS ? GROUP_NAMES[size_t(eGroup)] : "?";
}

void ArenaUseAdd(EArenaGroup eGroup, size_t nBytes)
{
    // The group goes first so that a peak snapshot taken on the next line includes these bytes.
    s_arrBytes[size_t(eGroup)].fetch_add(int64_t(nBytes), std::memory_order_relaxed);
    NotePeak(s_nTotal.fetch_add(int64_t(nBytes), std::memory_order_relaxed) + int64_t(nBytes));
}

void ArenaUseRemove(EArenaGroup eGroup, size_t nBytes)
{
    // Group and size must equal those given to ArenaUseAdd, or the counts drift.
    s_arrBytes[size_t(eGroup)].fetch_sub(int64_t(nBytes), std::memory_order_relaxed);
    s_nTotal.fetch_sub(int64_t(nBytes), std::memory_order_relaxed);
}

SArenaUse GetArenaUseNow() { return Snapshot(); }

SArenaUse GetArenaUseAtPeak()
{
    std::lock_guard<std::mutex> lock(s_peakLock);
    return s_atPeak;
}

EArenaGroup CurrentArenaGroup() { return t_eGroup; }

// Must end on the thread that began it, innermost scope first, because the saved group goes back
// into that thread's variable.
CArenaGroupScope::CArenaGroupScope(EArenaGroup eGroup) : m_ePrevious(t_eGroup) { t_eGroup = eGroup; }

CArenaGroupScope::~CArenaGroupScope() { t_eGroup = m_ePrevious; }
