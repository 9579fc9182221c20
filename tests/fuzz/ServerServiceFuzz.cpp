// Feeds arbitrary bytes to the online service as its connections deliver them. Two users stay logged in
// across inputs (so rooms, channels and games the inputs make and leave live on, as on a running
// service); the first byte picks who speaks: one of the two, or a fresh connection that runs the
// handshake from the input and is dropped afterwards. The service keeps its accounts in a database of a
// temporary folder; password checks run at once, their answers after the receive, as the loop does.
#include "FuzzSupport.h"
#include "server/Service.h"
#include "server/Storage/ServerStorage.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnHandshake.h"
#include "zarnonet/ZnWire.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

class CDropSink : public IServiceSink {
public:
    void Send(int64_t, const ZnBytes&) override {}
    void Close(int64_t) override {}
};

class CLaterWork : public IServiceWork {
public:
    void Run(std::function<bool()> job, std::function<void(bool)> done) override
    {
        m_arrDone.emplace_back(std::move(done), job());
    }
    void Finish()
    {
        while (!m_arrDone.empty()) {
            auto [done, bResult] = std::move(m_arrDone.front());
            m_arrDone.erase(m_arrDone.begin());
            done(bResult);
        }
    }

private:
    std::vector<std::pair<std::function<void(bool)>, bool>> m_arrDone;
};

struct SFuzzService {
    CDropSink sink;
    CLaterWork work;
    std::unique_ptr<IServerStorage> storage;
    std::unique_ptr<CService> service;
    int64_t arrUsers[2] = {1, 2};
    int64_t nNextSession = 3;
};

void Deliver(SFuzzService& fuzz, int64_t nSession, const ZnBytes& bytes)
{
    fuzz.service->OnReceived(nSession, bytes.data(), bytes.size());
    fuzz.work.Finish();
}

void LogIn(SFuzzService& fuzz, int64_t nSession, const char* szName, uint32_t nMode)
{
    fuzz.service->OnConnected(nSession, 0x0100007F);
    Deliver(fuzz, nSession, ZnFrameMessage(ZnEncodeClientInfo({{}, "English"})));
    SZnLoginRequest request;
    request.strName = szName;
    request.strPassword = "secret";
    request.nMode = nMode;
    Deliver(fuzz, nSession, ZnFrameMessage(ZnEncodeLoginRequest(request)));
}

SFuzzService& FuzzService()
{
    static SFuzzService* s_pFuzz = [] {
        auto* pFuzz = new SFuzzService;
        std::string strError;
        pFuzz->storage = OpenSqliteStorage(FuzzDataFolder() + "/service.db", strError);
        if (!pFuzz->storage)
            std::abort();
        SServiceSettings settings;
        settings.passwordCost = {1, 8192};
        settings.chatChannels = {"Main", "Trade"};
        pFuzz->service = std::make_unique<CService>(*pFuzz->storage, pFuzz->sink, pFuzz->work, settings);
        LogIn(*pFuzz, 1, "Ann", kZnLoginCreate);
        LogIn(*pFuzz, 2, "Bob", kZnLoginCreate);
        if (pFuzz->service->LoggedInCount() != 2)
            std::abort();
        return pFuzz;
    }();
    return *s_pFuzz;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    SFuzzService& fuzz = FuzzService();
    const ZnBytes bytes(pData + 1, pData + nSize);
    const int nSpeaker = pData[0] % 3;
    if (nSpeaker < 2) {
        Deliver(fuzz, fuzz.arrUsers[nSpeaker], bytes);
        // A user the service closed comes back as a new connection, so later inputs meet two users.
        if (fuzz.service->LoggedInCount() != 2) {
            const char* arrNames[2] = {"Ann", "Bob"};
            for (int i = 0; i < 2; ++i) {
                fuzz.service->OnDisconnected(fuzz.arrUsers[i]);
                fuzz.arrUsers[i] = fuzz.nNextSession++;
                LogIn(fuzz, fuzz.arrUsers[i], arrNames[i], kZnLoginExisting);
            }
        }
        return 0;
    }
    const int64_t nSession = fuzz.nNextSession++;
    fuzz.service->OnConnected(nSession, 0x0200007F);
    Deliver(fuzz, nSession, bytes);
    fuzz.service->OnDisconnected(nSession);
    return 0;
}
