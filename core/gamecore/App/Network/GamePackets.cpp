/*
 * Turns commands and the characters of joining players into packets and back. Both kinds begin
 * with a type byte, a 32-bit length and the sender's byte, with numbers in little-endian order.
 * DecodeGamePacket picks the decoder by the first byte; a decoder checks sizes and contents before
 * it acts, and returns false for a packet it drops. The encoders and decoders share the offsets
 * from the header, so a change of layout has to be made on both sides. Names set through
 * SetJoinedPlayerName wait in a table until the player's character arrives, so a name must be set
 * before that.
 */
#include "gamecore/App/Network/GamePackets.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/App/Game/ObjectNumbers.h"
#include "gamecore/App/Network/NetworkGameChanges.h"
#include "gamecore/App/Network/NetworkSessionControl.h"
#include "gamecore/App/Network/ReceivedCommands.h"
#include "gamecore/App/Startup/MainLoop.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroCharacterRecord.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/Session.h"
#include "platform/io/LittleEndian.h"

#include <cstdio>
#include <string>

// The words of a command packet are its type followed by the parameters. Decoder and encoder both
// rely on this count, so another parameter changes the packet format.
static_assert(COMMAND_PACKET_WORD_COUNT == 1 + COMMAND_PARAM_COUNT);

namespace {

const std::u16string UNNAMED_JOINED_PLAYER = u"???";

// Indexed by game player; an entry never named is "???".
std::vector<std::u16string>& JoinedPlayerNames()
{
    static std::vector<std::u16string> arrNames;
    return arrNames;
}

int32_t ReadI32(const uint8_t* pData)
{
    return static_cast<int32_t>(LoadLE32(pData));
}

// Grows the vector first and then writes in place; the index is taken before the resize, where the
// new bytes begin.
void PutI32(std::vector<uint8_t>& arrBytes, int32_t nValue)
{
    const size_t nAt = arrBytes.size();
    arrBytes.resize(nAt + 4);
    StoreLE32(&arrBytes[nAt], uint32_t(nValue));
}

// The text up to its zero unit; false when the packet ends before one.
bool ReadCommandText(const uint8_t* pData, uint32_t nLength, std::u16string& strText)
{
    // Testing nOffset + 1 makes sure that both bytes of a unit lie inside the packet, so a single
    // odd byte at the end is never read as half a unit.
    for (uint32_t nOffset = COMMAND_PACKET_TEXT_OFFSET; nOffset + 1 < nLength; nOffset += 2) {
        const char16_t chUnit = char16_t(pData[nOffset] | pData[nOffset + 1] << 8);
        if (chUnit == 0)
            return true;
        strText.push_back(chUnit);
    }
    return false;
}

// A params-id word names an item template of a group from 1 on, or is 0; bit 31 is a flag.
bool IsItemTemplateWord(int32_t nWord)
{
    // The group is in the upper 16 bits once the flag is masked off: 0x80010002 gives id
    // 0x00010002, group 1, and is then looked up. 0x80000000 is refused, because the word is not 0
    // but its group is.
    const uint32_t nId = uint32_t(nWord) & 0x7FFFFFFFu;
    return nWord == 0 || ((nId >> 16) >= 1 && GetUpdateInfo(nId));
}

bool IsCommandPacketSound(const uint8_t* pData, uint32_t nLength, int nPlayer)
{
    // The size is tested first, so that the length field and the command type are read only from a
    // packet long enough to hold them. The field must match the received size exactly.
    if (nLength < COMMAND_PACKET_MIN_SIZE || ReadI32(pData + 1) != static_cast<int32_t>(nLength)) {
        REPORT_ERROR("Command packet of player %d dropped: %u bytes, its length field says %d", nPlayer, nLength,
                     nLength >= 5 ? ReadI32(pData + 1) : -1);
        return false;
    }
    const int32_t nType = ReadI32(pData + COMMAND_PACKET_WORDS_OFFSET);
    if (!IsValidCommandType(nType)) {
        REPORT_ERROR("Command packet of player %d dropped: command type %d", nPlayer, nType);
        return false;
    }
    return true;
}

bool DecodeCommandPacket(const uint8_t* pData, uint32_t nLength, int nPlayer)
{
    if (!IsCommandPacketSound(pData, nLength, nPlayer))
        return false;
    std::u16string strText;
    if (!ReadCommandText(pData, nLength, strText)) {
        REPORT_ERROR("Command packet of player %d dropped: its text has no end", nPlayer);
        return false;
    }
    if (!GetSession().GetPlayer(nPlayer) || GetGameLevels().IsEmpty())
        return false;
    CStoreable* pTarget = nullptr;
    // Number 0 means a command without a target. Any other number must name an object that exists
    // here; otherwise the command is dropped rather than run without its target.
    if (const int32_t nTarget = ReadI32(pData + COMMAND_PACKET_TARGET_OFFSET)) {
        pTarget = FindNumberedObject(nTarget);
        if (!pTarget)
            return false;
    }
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(ReadI32(pData + COMMAND_PACKET_WORDS_OFFSET)));
    if (!pCommand.Get())
        return false;
    // Word 0 is the command type, so parameter 0 is read 4 bytes after it and parameter n at 4 *
    // (n + 1).
    for (int nParam = 0; nParam < COMMAND_PARAM_COUNT; ++nParam)
        pCommand->SetParam(nParam, ReadI32(pData + COMMAND_PACKET_WORDS_OFFSET + 4 * (nParam + 1)));
    // Both template words are checked before the command runs, so that it does not start with an
    // id that has no template.
    if (!IsItemTemplateWord(pCommand->GetParam(COMMAND_PARAM_PARAMS_ID)) ||
        !IsItemTemplateWord(pCommand->GetParam(COMMAND_PARAM_PARAMS_ID2)))
        return false;
    pCommand->SetTarget(pTarget);
    pCommand->SetText(CSStringW(strText.data(), int(strText.size())));
    return ExecuteReceivedCommand(pCommand.Get(), nPlayer);
}

// A player who joined the running game comes in with the character it brought, on every peer in the
// same turn.
bool AddJoinedPlayer(const SHeroCharacterRecord& record, int nPlayer, int32_t nLevel, int32_t nX, int32_t nY)
{
    if (GetSession().GetPlayer(nPlayer)) {
        REPORT_ERROR("Join character packet of player %d dropped: that player is in the game already", nPlayer);
        return false;
    }
    // A negative player number turns into a huge size_t and so also falls to the unnamed entry.
    const std::u16string& strName = size_t(nPlayer) < JoinedPlayerNames().size() ? JoinedPlayerNames()[size_t(nPlayer)]
                                                                                  : UNNAMED_JOINED_PLAYER;
    const CHero* pHero = AddNetworkPlayer(nPlayer, CSStringW(strName.data(), int(strName.size())), record, nLevel, nX, nY);
    // Success is judged by the player, not by the hero: a player whose character names no hero
    // still joins, and the message below says so.
    if (!GetSession().GetPlayer(nPlayer))
        return false;
    // The restored game and the turns since start the tick schedule afresh.
    s_bResyncGameClock = 1;
    const CUpdateInfo* pTemplate = pHero ? GetUpdateInfo(pHero->GetParamsId()) : nullptr;
    // Players are numbered from 0 inside the game and from 1 in the message.
    std::printf("Quellmoor: player %d joined the running game as %s.\n", nPlayer + 1,
                pTemplate ? pTemplate->GetName().GetText() : "nobody (the character names no hero)");
    std::fflush(stdout);
    return true;
}

bool DecodeJoinCharacterPacket(const uint8_t* pData, uint32_t nLength, int nPlayer)
{
    // The block size is read only when the fixed head has arrived in full; otherwise 0 stands in
    // and the test below refuses the packet.
    const uint32_t nBlock = nLength >= JOIN_CHARACTER_BLOCK_OFFSET ? LoadLE32(pData + 6) : 0;
    SHeroCharacterRecord record;
    // The block must fill the rest of the packet exactly and be larger than the place data, which
    // leaves at least one byte for the record.
    if (nLength < JOIN_CHARACTER_BLOCK_OFFSET || nBlock != nLength - JOIN_CHARACTER_BLOCK_OFFSET ||
        nBlock <= JOIN_CHARACTER_PLACE_SIZE ||
        !ReadCharacterRecordBlock(pData + JOIN_CHARACTER_BLOCK_OFFSET, int(nBlock - JOIN_CHARACTER_PLACE_SIZE), record)) {
        REPORT_ERROR("Join character packet of player %d dropped: %u bytes, damaged", nPlayer, nLength);
        return false;
    }
    // The place is the last three words: level, x and y. It is found from the end because the
    // record before it varies in size.
    const uint8_t* pPlace = pData + nLength - JOIN_CHARACTER_PLACE_SIZE;
    return AddJoinedPlayer(record, nPlayer, ReadI32(pPlace), ReadI32(pPlace + 4), ReadI32(pPlace + 8));
}

} // namespace

std::vector<uint8_t> EncodeJoinCharacterPacket(SHeroCharacterRecord& record, int32_t nLevel, int32_t nX, int32_t nY,
                                               int nSender)
{
    const std::vector<uint8_t> arrRecord = WriteCharacterRecordBlock(record);
    const uint32_t nBlock = uint32_t(arrRecord.size()) + JOIN_CHARACTER_PLACE_SIZE;
    std::vector<uint8_t> arrBytes;
    arrBytes.reserve(JOIN_CHARACTER_BLOCK_OFFSET + nBlock);
    arrBytes.push_back(GAME_PACKET_JOIN_CHARACTER);
    // Only the lower 16 bits of the total size are written, so 70000 bytes appear as 4464. The
    // decoder does not read this field and goes by the full block size written after the sender.
    PutI32(arrBytes, int32_t((JOIN_CHARACTER_BLOCK_OFFSET + nBlock) & 0xFFFF));
    arrBytes.push_back(uint8_t(nSender));
    PutI32(arrBytes, int32_t(nBlock));
    arrBytes.insert(arrBytes.end(), arrRecord.begin(), arrRecord.end());
    PutI32(arrBytes, nLevel);
    PutI32(arrBytes, nX);
    PutI32(arrBytes, nY);
    return arrBytes;
}

std::vector<uint8_t> BuildJoinCharacterPacket()
{
    SHeroCharacterRecord record;
    GetLocalCharacterRecord(record);
    int nLevel = 0, nX = 0, nY = 0;
    FindLocalStart(nLevel, nX, nY);
    return EncodeJoinCharacterPacket(record, nLevel, nX, nY, GetSession().m_nLocalPlayer);
}

std::vector<uint8_t> EncodeCommandPacket(const CCommand& command, int nSender)
{
    const CSStringW& strText = command.GetText();
    const int nUnits = strText.GetLength();
    std::vector<uint8_t> arrBytes;
    arrBytes.reserve(COMMAND_PACKET_MIN_SIZE + 2 * size_t(nUnits));
    arrBytes.push_back(GAME_PACKET_COMMAND);
    // The minimum size already includes the closing zero unit: a text of two units adds 4 bytes to
    // it, while the loop below writes three units.
    PutI32(arrBytes, int32_t(COMMAND_PACKET_MIN_SIZE + 2 * uint32_t(nUnits)));
    arrBytes.push_back(uint8_t(nSender));
    PutI32(arrBytes, command.GetType());
    for (int32_t nParam : command.GetParams())
        PutI32(arrBytes, nParam);
    const CStoreable* pTarget = command.GetTarget();
    // An object without a positive number cannot be found by the receiver, so it is sent as 0,
    // which arrives as no target.
    PutI32(arrBytes, pTarget && pTarget->GetObjectNumber() > 0 ? pTarget->GetObjectNumber() : 0);
    // Runs one step past the text to write the zero unit that ReadCommandText looks for.
    for (int i = 0; i <= nUnits; ++i) {
        const char16_t chUnit = i < nUnits ? strText.GetText()[i] : u'\0';
        arrBytes.push_back(uint8_t(chUnit));
        arrBytes.push_back(uint8_t(chUnit >> 8));
    }
    return arrBytes;
}

// The player is the one the caller names; the sender byte inside the packet is not consulted.
// Empty packets and other types return false without a report.
bool DecodeGamePacket(const uint8_t* pData, uint32_t nLength, int nPlayer)
{
    if (!pData || nLength == 0)
        return false;
    if (pData[0] == GAME_PACKET_JOIN_CHARACTER)
        return DecodeJoinCharacterPacket(pData, nLength, nPlayer);
    return pData[0] == GAME_PACKET_COMMAND && DecodeCommandPacket(pData, nLength, nPlayer);
}

void SetJoinedPlayerName(int nPlayer, std::u16string_view name)
{
    if (nPlayer < 0)
        return;
    std::vector<std::u16string>& arrNames = JoinedPlayerNames();
    if (arrNames.size() <= size_t(nPlayer))
        arrNames.resize(size_t(nPlayer) + 1, UNNAMED_JOINED_PLAYER);
    arrNames[size_t(nPlayer)] = name.empty() ? UNNAMED_JOINED_PLAYER : std::u16string(name);
}
