#include "gamecore/Session/OnlineService.h"

#include "enginecore/Misc/SeamSlot.h"

namespace {

// No online client is built: never connected, nothing sent, nobody in a game channel.
class COfflineService final : public IOnlineService {
public:
    bool IsConnected() const override { return false; }
    bool SetPlayerData(const uint8_t*, int, int64_t, int32_t) override { return false; }
    CStoreable* GetGameChannelUserHero(int32_t) const override { return nullptr; }
};

COfflineService s_offline;
IOnlineService* s_pService = &s_offline;

} // namespace

IOnlineService& GetOnlineService()
{
    return *s_pService;
}

IOnlineService* SetOnlineService(IOnlineService* pService)
{
    return ExchangeSeam(s_pService, pService, &s_offline);
}
