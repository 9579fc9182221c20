/*
 * Turns commands into byte blocks and back, sends such blocks to another user and acts on the
 * commands received. SendOnlineUserCommand builds a command, encodes it and hands the block to the
 * connection. On the receiving side DecodeUserCommand rebuilds a command from its bytes, and
 * ExecuteOnlineUserCommand picks the reaction by its type. An invitation from an ignored sender is
 * answered through the same sending path, so carrying out a command can itself send one.
 */
#include "gamecore/Interface/Online/OnlineUserCommands.h"

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Interface/Online/NetworkInviteDialog.h"
#include "gamecore/network/Online/OnlineConnection.h"

#include <cstring>

ZnBytes EncodeUserCommand(CCommand& command)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    bool bWritten = false;
    {
        // The archive has a scope of its own: the block and its size are read only after its
        // destructor has run.
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE, -1, 64));
        command.Store(archive);
        bWritten = archive.IsOk();
        archive.Close();
    }
    ZnBytes bytes;
    // A failed store leaves the result empty; the engine's block is freed either way.
    if (bWritten)
        bytes.assign(pData, pData + nSize);
    ThreadFree(pData);
    return bytes;
}

CRef<CCommand> DecodeUserCommand(const uint8_t* pData, size_t nSize)
{
    // The upper bound keeps the conversion to the int size below from overflowing.
    if (!pData || nSize == 0 || nSize > size_t(INT32_MAX))
        return {};
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand);
    if (!pCommand)
        return {};
    // The buffer stream reads memory of the engine's own allocator.
    uint8_t* pCopy = static_cast<uint8_t*>(ThreadAlloc(nSize));
    std::memcpy(pCopy, pData, nSize);
    int nCopySize = int(nSize);
    bool bRead = false;
    {
        // The stream reads pCopy, so the archive must be gone before that memory is freed.
        CSArchiveOnStream archive(new CSBuffer(&pCopy, &nCopySize, STREAM_READ));
        pCommand->Load(archive);
        bRead = archive.IsOk();
    }
    ThreadFree(pCopy);
    return bRead ? pCommand : CRef<CCommand>();
}

int SendOnlineUserCommand(int32_t nType, int32_t nP1, int32_t nUserId)
{
    CZNConnection* pConnection = GetOnlineConnection();
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(nType));
    if (!pConnection || !pCommand)
        return 0;
    pCommand->SetParam(1, nP1);
    return pConnection->SendCommandToUser(EncodeUserCommand(*pCommand), nUserId);
}

bool ExecuteOnlineUserCommand(int32_t nUserId, const CCommand& command)
{
    CZNConnection* pConnection = GetOnlineConnection();
    // True means that the type is one between users, not that the player agreed to anything.
    // Without a connection there is no ignore set to ask, and the invitation dialog is shown.
    switch (command.GetType()) {
    case USER_COMMAND_GUILD_INVITATION:
        if (pConnection && pConnection->GetGuildInvitationIgnores().count(nUserId))
            SendOnlineUserCommand(USER_COMMAND_GUILD_ANSWER, 0, nUserId);
        else
            ShowNetworkInviteDialog(nullptr, INVITE_KIND_ONLINE_GUILD, nUserId);
        return true;
    case USER_COMMAND_TRADE_INVITATION:
        if (pConnection && pConnection->GetTradeInvitationIgnores().count(nUserId))
            SendOnlineUserCommand(USER_COMMAND_TRADE_ANSWER, 0, nUserId);
        else
            ShowNetworkInviteDialog(nullptr, INVITE_KIND_ONLINE_TRADE, nUserId);
        return true;
    case USER_COMMAND_GUILD_ANSWER:
    case USER_COMMAND_TRADE_ANSWER:
        // The answer needs no question of its own: an accepted guild invitation shows the new member in
        // the guild channel, an accepted trade opens on the accepting side.
        return true;
    default:
        return false;
    }
}
