#pragma once
// Commands between the users of one town of the online service: stored commands in a block that the
// service relays to one user, and what a received one does. The invitations (to the sender's guild, to
// trade) ask the player unless the sender is on the matching ignore set, which answers at once.
// Main thread only.
#include "enginecore/StdLib/Ref.h"
#include "zarnonet/ZnWire.h"

#include <cstddef>
#include <cstdint>

class CCommand;

enum EOnlineUserCommand : int32_t {
    USER_COMMAND_GUILD_INVITATION = 253,
    USER_COMMAND_GUILD_ANSWER = 254,
    USER_COMMAND_TRADE_INVITATION = 255,
    USER_COMMAND_TRADE_ANSWER = 256,
};

// A command's stored form, and a command read back (null for a damaged block, which is reported).
ZnBytes EncodeUserCommand(CCommand& command);
CRef<CCommand> DecodeUserCommand(const uint8_t* pData, size_t nSize);
// Sends a command of the type with P1 to the town user; 0 without a connection or such a user.
int SendOnlineUserCommand(int32_t nType, int32_t nP1, int32_t nUserId);
// Carries out a command a town user sent; false for a type that is not one between users.
bool ExecuteOnlineUserCommand(int32_t nUserId, const CCommand& command);
