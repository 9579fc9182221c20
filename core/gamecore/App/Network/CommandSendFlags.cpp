/*
 * Chooses the send flags of a command by its type. Types without a row in the table go out
 * reliable; the others lose that flag unless a position event restores it. The tick of the last
 * send that counted is kept per row, and an ordinary command that follows too soon is marked
 * CMD_DROPPABLE.
 */
#include "gamecore/App/Network/CommandSendFlags.h"

#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/network/CommandBuffer.h"

namespace {

constexpr int32_t COMMAND_WALK = 14;
constexpr int32_t COMMAND_STOP_WALKING = 15;
constexpr int32_t COMMAND_AIMED_ATTACK = 28;
// Position reports: bits of the value word that mark an event (a jump, a landing) the peers must see.
constexpr uint32_t POSITION_EVENT_BITS = 0xF10;
// A subset of the event bits: 0x200 makes a report reliable, while 0x100 alone only spares it the
// interval test.
constexpr uint32_t POSITION_RELIABLE_EVENT_BITS = 0x610;
constexpr uint32_t MOUNT_EVENT_BIT = 0x10000000;

} // namespace

const CCommandSendFlags::SRow CCommandSendFlags::s_arrRows[9] = {
    {COMMAND_HERO_REPLAY, false, 10}, {COMMAND_MOUNT_REPLAY, false, 10}, {COMMAND_WALK, true, 8},
    {17, true, 5}, {19, true, 5}, {21, true, 5}, {24, true, 5}, {25, true, 5}, {COMMAND_AIMED_ATTACK, true, 5},
};

void CCommandSendFlags::Reset()
{
    for (uint32_t& nTick : m_arrLastSend)
        nTick = 0;
}

uint8_t CCommandSendFlags::Get(const CCommand& command, uint32_t nTick)
{
    const int32_t nType = command.GetType();
    uint8_t nFlags = nType == COMMAND_STOP_WALKING ? CMD_RELIABLE | CMD_CANCELS_B : CMD_RELIABLE;
    int nRow = 0;
    while (nRow < 9 && s_arrRows[nRow].m_nType != nType)
        ++nRow;
    if (nRow == 9)
        return nFlags;
    nFlags &= uint8_t(~CMD_RELIABLE);
    uint32_t& nLastSend = m_arrLastSend[nRow];
    const uint32_t nValue = uint32_t(command.GetValue());
    // Marked commands and events restart the interval, so an ordinary one right after them is
    // droppable.
    if (s_arrRows[nRow].m_bMarkedByArg3 && command.GetParam(COMMAND_PARAM_ARG3) != 0) {
        nLastSend = nTick;
        return nFlags;
    }
    if (nType == COMMAND_HERO_REPLAY && (nValue & POSITION_EVENT_BITS)) {
        nLastSend = nTick;
        return (nValue & POSITION_RELIABLE_EVENT_BITS) ? uint8_t(nFlags | CMD_RELIABLE) : nFlags;
    }
    if (nType == COMMAND_MOUNT_REPLAY && (nValue & MOUNT_EVENT_BIT)) {
        nLastSend = nTick;
        return nFlags;
    }
    if (nType == COMMAND_HERO_REPLAY || nType == COMMAND_MOUNT_REPLAY)
        nFlags |= CMD_NEWEST_A;
    else if (nType == COMMAND_WALK)
        nFlags |= CMD_NEWEST_B;
    else if (nType == COMMAND_AIMED_ATTACK)
        nFlags |= CMD_NEWEST_C;
    // With a walk last counted at tick 100, tick 108 is droppable and 109 is not. Droppable sends
    // leave nLastSend alone, so a steady stream still gets one through regularly.
    if (nTick - nLastSend <= s_arrRows[nRow].m_nMinimumTicks)
        nFlags |= CMD_DROPPABLE;
    else
        nLastSend = nTick;
    return nFlags;
}
