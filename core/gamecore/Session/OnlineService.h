#pragma once
// The online service as the game code sees it: whether the client is connected, the request that
// stores the player's data (the character table's block) with the two values the service ranks players
// by, and the heroes of the users in the game channel. The online connection installs itself while it
// exists; without one a stand-in answers, never connected.
// Main thread only.
#include <cstdint>

class CStoreable;

class IOnlineService {
public:
    virtual ~IOnlineService() = default;
    virtual bool IsConnected() const = 0;
    // Hands the block over; false when the request could not be sent.
    virtual bool SetPlayerData(const uint8_t* pData, int nSize, int64_t nTotalValue, int32_t nBestValue) = 0;
    // The world object of the game channel's user with the id, or null; callers check that it is a hero.
    virtual CStoreable* GetGameChannelUserHero(int32_t nUserId) const = 0;
};

IOnlineService& GetOnlineService();
// Null puts the stand-in back.
void SetOnlineService(IOnlineService* pService);
