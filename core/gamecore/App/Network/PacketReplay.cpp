/*
 * Keeps one recorded packet read ahead and hands it to the packet decoder once the game turn
 * equals its tick, then reads the next. All functions share a single replay state, in which a tick
 * of -1 means that no packet is waiting. Opening reads the first packet, so it has to come before
 * the per-tick call.
 */
#include "gamecore/App/Network/PacketReplay.h"

#include "enginecore/Misc/SessionWords.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "gamecore/App/Network/GamePackets.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Session/Session.h"
#include "gamecore/network/NetworkTuning.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int REPLAY_LINE_SIZE = 32768;

struct SPacketReplay {
    std::unique_ptr<CSWDFile> m_pFile;
    int32_t m_nTick = -1;
    int m_nSender = 0;
    // The packet's bytes; a line shorter than its length leaves the rest as the last packet had it.
    std::vector<uint8_t> m_arrPacket;
    uint32_t m_nLength = 0;
};

SPacketReplay& Replay()
{
    static SPacketReplay s_replay;
    return s_replay;
}

int HexDigit(char ch)
{
    // Callers check for a hexadecimal digit first; either case works, so 'F' gives 15.
    return std::isdigit(uint8_t(ch)) ? ch - '0' : std::tolower(uint8_t(ch)) - 'a' + 10;
}

void ReadPacketBytes(const char* szBytes, uint32_t nLength)
{
    SPacketReplay& replay = Replay();
    // The buffer only grows, so m_nLength, not the vector's size, tells how long the packet is.
    if (replay.m_arrPacket.size() < nLength)
        replay.m_arrPacket.resize(nLength);
    replay.m_nLength = nLength;
    // Stops at the first pair that is not hexadecimal; "3F" becomes 3 << 4 | 15 = 63.
    for (uint32_t i = 0; i < nLength && std::isxdigit(uint8_t(szBytes[0])) && std::isxdigit(uint8_t(szBytes[1]));
         ++i, szBytes += 2)
        replay.m_arrPacket[i] = uint8_t(HexDigit(szBytes[0]) << 4 | HexDigit(szBytes[1]));
}

// Reads up to the next packet line; false at the end of the file.
bool ReadNextReplayPacket()
{
    SPacketReplay& replay = Replay();
    // Cleared first, so that reaching the end of the file leaves no packet due.
    replay.m_nTick = -1;
    std::vector<char> arrLine(REPLAY_LINE_SIZE);
    while (replay.m_pFile) {
        replay.m_pFile->ReadLine(arrLine.data(), REPLAY_LINE_SIZE);
        // A line whose read ran into the end of the file is not used.
        if (!replay.m_pFile->IsOk())
            return false;
        int nTick = 0, nSender = 0, nLength = 0, nSeed = 0, nUsed = 0;
        // %n is not counted in the result of 3; for "120 1 4 0a0b" it sets nUsed to 8, where the
        // bytes begin.
        if (std::sscanf(arrLine.data(), "%d %d %d %n", &nTick, &nSender, &nLength, &nUsed) == 3 && nTick >= 0 &&
            nLength >= 0 && nLength <= REPLAY_LINE_SIZE) {
            ReadPacketBytes(arrLine.data() + nUsed, uint32_t(nLength));
            replay.m_nTick = nTick;
            replay.m_nSender = nSender;
            return true;
        }
        // The seed applies as soon as the line is read, which is right after the previous packet
        // was decoded.
        if (std::sscanf(arrLine.data(), "srand = %d", &nSeed) == 1)
            SeedSessionWords(uint32_t(nSeed));
    }
    return false;
}

} // namespace

void OpenPacketReplay()
{
    ClosePacketReplay();
    if (!GetNetworkSettings().m_bReplayPackets)
        return;
    auto pFile = std::make_unique<CSWDFile>("LoadPackets.txt", STREAM_READ | STREAM_TEXT);
    if (!pFile->IsOk())
        return;
    Replay().m_pFile = std::move(pFile);
    ReadNextReplayPacket();
}

void ReplayDuePackets()
{
    SPacketReplay& replay = Replay();
    if (!replay.m_pFile || replay.m_nTick < 0)
        return;
    // Several packets may share a tick: with ticks 5, 5 and 8, turn 5 decodes two and keeps the
    // third.
    while (replay.m_nTick >= 0 && replay.m_nTick == GetSession().m_nGameTurn) {
        DecodeGamePacket(replay.m_arrPacket.data(), replay.m_nLength, replay.m_nSender);
        if (!ReadNextReplayPacket())
            GetUserInterface().AddScreenDisplayMessage(CSStringW(u"End of packets from LoadPackets.txt"));
    }
}

void ClosePacketReplay()
{
    SPacketReplay& replay = Replay();
    replay.m_pFile.reset();
    replay.m_nTick = -1;
}

int32_t GetNextReplayTick()
{
    return Replay().m_nTick;
}
