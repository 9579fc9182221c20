#pragma once
// The online service as the game code sees it: whether the client is connected, and the request that
// stores the player's data (the character table's block) with the two values the service ranks players
// by. The online client implements it once it exists; until then the stand-in is never connected.
// Main thread only.
#include <cstdint>

class IOnlineService {
public:
    virtual ~IOnlineService() = default;
    virtual bool IsConnected() const = 0;
    // Hands the block over; false when the request could not be sent.
    virtual bool SetPlayerData(const uint8_t* pData, int nSize, int64_t nTotalValue, int32_t nBestValue) = 0;
};

IOnlineService& GetOnlineService();
// Null puts the stand-in back.
void SetOnlineService(IOnlineService* pService);
