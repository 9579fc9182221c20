#pragma once
// The stored forms that travel between the clients of an online trade: a command another user is sent
// (the command's own stored form after a version word, so that every parameter word travels) and the one
// item that an offer command carries in its data block. Reading never trusts the bytes: a damaged or cut
// form is reported and read as nothing. Main thread only.
#include "enginecore/StdLib/Ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CCommand;
class CInventoryItem;

std::vector<uint8_t> StoreUserCommand(CCommand& command);
// Null when the bytes hold no whole command.
CRef<CCommand> RestoreUserCommand(const uint8_t* pData, size_t nSize);

std::vector<uint8_t> StoreTradeItem(const CInventoryItem& item);
// False when the bytes hold no whole item of a known template.
bool RestoreTradeItem(const std::vector<uint8_t>& arrData, CInventoryItem& item);
