#pragma once
// The online service as the game code sees it: whether the client is connected, the request that
// stores the player's data (the character table's block) with the two values the service ranks players
// by, and the heroes of the users in the game channel. The online connection installs itself while it
// exists; without one a stand-in answers, never connected.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

class CStoreable;

class IOnlineService {
public:
    virtual ~IOnlineService() = default;
    virtual bool IsConnected() const = 0;
    // Hands the block over; false when the request could not be sent.
    virtual bool SetPlayerData(const uint8_t* pData, int nSize, int64_t nTotalValue, int32_t nBestValue) = 0;
    // The world object of the game channel's user with the id, or null; callers check that it is a hero.
    virtual CStoreable* GetGameChannelUserHero(int32_t nUserId) const = 0;
    // The name of a game channel's user made safe for the rich-text interpreter, with its guild when
    // asked; false (the name untouched) for a user the channel does not list.
    virtual bool GetGameChannelUserName(int32_t /*nUserId*/, std::u16string& /*name*/, bool /*bWithGuild*/) const
    {
        return false;
    }
    // Whether the local player is in a game channel (a town of the service).
    virtual bool IsInGameChannel() const { return false; }
    // Sends a stored command to a game channel's user; false when it could not be sent.
    virtual bool SendUserCommand(int32_t /*nUserId*/, const std::vector<uint8_t>& /*command*/) { return false; }
    // Whether the user's invitations of the kind (0 a guild, 1 a trade) are answered as ignored unseen.
    virtual bool IgnoresInvitationsFrom(int /*nKind*/, int32_t /*nUserId*/) const { return false; }
    // A script raised a value of the local player's hero (its tally) or of the local player (its
    // group's value) by the amount: the service ranks the player by these gains.
    virtual void ReportHeroValueGain(int32_t /*nAmount*/) {}
    virtual void ReportPlayerValueGain(int32_t /*nAmount*/) {}
    // The player changed the hero (the hero screen closed): a town's other users get it again.
    virtual void MarkHeroChanged() {}
};

IOnlineService& GetOnlineService();
// Null puts the stand-in back; returns the one it replaces (null for the stand-in).
IOnlineService* SetOnlineService(IOnlineService* pService);
