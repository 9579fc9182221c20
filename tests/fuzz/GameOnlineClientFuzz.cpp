// Feeds arbitrary bytes to the online client as the service's stream delivers them, after a handshake
// that logged in; the input is split at its first byte's value into two deliveries, so replies that
// arrive in pieces are read too. The game side records what the client asks of the game and escapes
// with the interface's own helper.
#include "FuzzSupport.h"
#include "../core/gamecore/network/Online/OnlineTestSide.h"
#include "gamecore/Session/Session.h"
#include "platform/net/NetEventQueue.h"
#include "zarnonet/ZnHandshake.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    if (nSize == 0)
        return 0;
    GetSession() = SSession();
    COnlineTestSide side;
    side.profileLogin = u"Ann";
    CFakeNetStream::SLog log;
    CFakeNetStream* pStream = nullptr;
    auto pConnection = std::make_unique<CZNConnection>();
    pConnection->SetStreamFactory([&](INetStreamEvents* pEvents) {
        auto stream = std::make_unique<CFakeNetStream>(pEvents, log);
        pStream = stream.get();
        return stream;
    });
    pConnection->Initialize({}, {}, "English");
    if (pConnection->Connect(u"localhost", 17171, u"Ann", u"pw") != 1 || !pStream)
        return 0;
    pStream->Connected();
    pStream->Deliver(ZnFrameMessage(ZnEncodeStatusText({0, "welcome"})));
    SZnLoginReply reply;
    reply.strServerMessage = "Hello";
    pStream->Deliver(ZnFrameMessage(ZnEncodeLoginReply(reply)));
    const size_t nSplit = std::min<size_t>(pData[0], nSize - 1);
    const ZnBytes first(pData + 1, pData + 1 + nSplit);
    const ZnBytes second(pData + 1 + nSplit, pData + nSize);
    if (pConnection->IsSocketOpen())
        pStream->Deliver(first);
    if (pConnection->IsSocketOpen())
        pStream->Deliver(second);
    PumpNetEvents();
    pConnection.reset();
    PumpNetEvents();
    GetSession() = SSession();
    return 0;
}
