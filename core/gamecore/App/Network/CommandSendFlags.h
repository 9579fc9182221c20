#pragma once
// The send flags of the local player's command packets (the command buffer's bits: droppable, reliable,
// newest-only kinds A, B and C, cancels a pending kind B). Orders are reliable; the movement and aiming
// orders that repeat many times a second are not: repeats of one kind within its minimum interval become
// droppable, and the network layer keeps only the newest of a kind in a turn. Orders of those types that
// carry a one-off marker (a jump, a held pace, an explicit stop) always go. Main thread only.
#include <cstdint>

class CCommand;

class CCommandSendFlags {
public:
    // The flags of a command issued at game tick nTick; refreshes its row's last-send tick.
    uint8_t Get(const CCommand& command, uint32_t nTick);
    // Game start and end: every row's last send at tick 0.
    void Reset();

private:
    struct SRow {
        int32_t m_nType;
        bool m_bMarkedByArg3;
        uint32_t m_nMinimumTicks;
    };
    static const SRow s_arrRows[9];
    uint32_t m_arrLastSend[9] = {};
};
