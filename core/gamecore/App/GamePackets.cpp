/*
 * Turns a delivered network packet into a command queued on the player who sent it.
 * DecodeGamePacket looks at byte 0 and passes command packets on; DecodeCommandPacket then checks
 * length, sender, loaded levels, target and type before it builds the command, so a refused packet
 * leaves the player's queue as it was. The answer is true once the command is queued.
 */
#include "gamecore/App/GamePackets.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/App/ObjectNumbers.h"
#include "gamecore/App/Player.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Session/Session.h"
#include "platform/io/LittleEndian.h"

#include <string>

// The parameter loop reads word nParam + 1: parameter 0 lies at 6 + 4 = 10 and parameter 10 at 50,
// ending at 54 where the target number starts. Another count would break this layout.
static_assert(COMMAND_PACKET_WORD_COUNT == 1 + COMMAND_PARAM_COUNT);

namespace {

int32_t ReadI32(const uint8_t* pData)
{
    return static_cast<int32_t>(LoadLE32(pData));
}

CPlayer* SenderPlayer(int nPlayer)
{
    const CSArray<CPlayer*>& arrPlayers = GetSession().m_arrPlayers;
    return nPlayer >= 0 && nPlayer < arrPlayers.GetSize() ? arrPlayers[nPlayer] : nullptr;
}

// The text runs to its zero unit, or to the end of the packet when a sender left the zero out.
std::u16string ReadCommandText(const uint8_t* pData, uint32_t nLength)
{
    std::u16string strText;
    // Both bytes of a unit must lie inside the packet: with 63 bytes the units at 58 and 60 can be
    // read, and the odd byte at 62 is ignored.
    for (uint32_t nOffset = COMMAND_PACKET_TEXT_OFFSET; nOffset + 1 < nLength; nOffset += 2) {
        const char16_t chUnit = char16_t(pData[nOffset] | pData[nOffset + 1] << 8);
        if (chUnit == 0)
            break;
        strText.push_back(chUnit);
    }
    return strText;
}

bool DecodeCommandPacket(const uint8_t* pData, uint32_t nLength, int nPlayer)
{
    if (nLength < COMMAND_PACKET_TEXT_OFFSET || ReadI32(pData + 1) != static_cast<int32_t>(nLength)) {
        REPORT_ERROR("Command packet of player %d dropped: %u bytes, its length field says %d", nPlayer, nLength,
                     nLength >= 5 ? ReadI32(pData + 1) : -1);
        return false;
    }
    CPlayer* pPlayer = SenderPlayer(nPlayer);
    if (!pPlayer || GetGameLevels().IsEmpty())
        return false;
    CStoreable* pTarget = nullptr;
    // A number other than 0 must name an object, or the packet is dropped without a report.
    if (const int32_t nTarget = ReadI32(pData + COMMAND_PACKET_TARGET_OFFSET)) {
        pTarget = FindNumberedObject(nTarget);
        if (!pTarget)
            return false;
    }

    // The first word is the command type, the next ones its parameters.
    const int32_t nType = ReadI32(pData + COMMAND_PACKET_WORDS_OFFSET);
    if (!IsValidCommandType(nType)) {
        REPORT_ERROR("Command packet of player %d dropped: command type %d", nPlayer, nType);
        return false;
    }
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(nType));
    if (!pCommand.Get())
        return false;
    for (int nParam = 0; nParam < COMMAND_PARAM_COUNT; ++nParam)
        pCommand->SetParam(nParam, ReadI32(pData + COMMAND_PACKET_WORDS_OFFSET + 4 * (nParam + 1)));
    pCommand->SetTarget(pTarget);
    const std::u16string strText = ReadCommandText(pData, nLength);
    pCommand->SetText(CSStringW(strText.data(), int(strText.size())));
    pPlayer->QueueCommand(pCommand.Get());
    return true;
}

} // namespace

bool DecodeGamePacket(const uint8_t* pData, uint32_t nLength, int nPlayer)
{
    if (!pData || nLength == 0)
        return false;
    return pData[0] == GAME_PACKET_COMMAND && DecodeCommandPacket(pData, nLength, nPlayer);
}
