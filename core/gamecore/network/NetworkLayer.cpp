#include "gamecore/network/NetworkLayer.h"

#include "gamecore/network/NetworkLayerStandIn.h"

#include <utility>

namespace {

INetworkLayer* s_pInstalled = nullptr;

} // namespace

INetworkLayer& GetNetworkLayer()
{
    static CNetworkLayerStandIn s_standIn;
    return s_pInstalled ? *s_pInstalled : s_standIn;
}

INetworkLayer* SetNetworkLayer(INetworkLayer* pLayer)
{
    return std::exchange(s_pInstalled, pLayer);
}
