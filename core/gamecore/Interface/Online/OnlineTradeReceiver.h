#pragma once
// Commands that another user of the online game channel sent this client: the steps of a trade between
// players, applied to this client's copy of the sender's hero, and the invitations with their answers.
// Nothing a peer sends is trusted: trade steps count only from the local hero's active trade partner,
// an offered item must be one the sender's hero holds, counts are capped, an agreement to an offer that
// has changed since counts for nothing, and a damaged command is reported and dropped. Main thread only.
#include <cstddef>
#include <cstdint>

// False when the bytes hold no command or the command was refused.
bool ExecuteOnlineUserCommand(int32_t nSenderId, const uint8_t* pData, size_t nSize);
