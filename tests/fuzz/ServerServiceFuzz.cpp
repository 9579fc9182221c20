// Feeds arbitrary bytes to the online service as its connections deliver them. Two users stay logged in
// across inputs (so rooms, channels and games the inputs make and leave live on, as on a running
// service); the first byte picks who speaks: one of the two, or a fresh connection that runs the
// handshake from the input and is dropped afterwards. The service keeps its accounts in a database of a
// temporary folder; password checks run at once, their answers after the receive, as the loop does.
// QM_FUZZ_SEEDS=<folder> fuzz_ServerServiceFuzz writes seeds made by the command builders there and ends.
#include "FuzzSupport.h"
#include "server/Service.h"
#include "server/Storage/ServerStorage.h"
#include "zarnonet/ZnCommands.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnHandshake.h"
#include "zarnonet/ZnTextLine.h"
#include "zarnonet/ZnWire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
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
    bool Submit(std::function<bool()> job, std::function<void(bool)> done) override
    {
        m_arrDone.emplace_back(std::move(done), job());
        return true;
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
    // The loop's rounds: finished password work, then a turn for every connection with requests left.
    fuzz.service->OnReceived(nSession, bytes.data(), bytes.size());
    fuzz.work.Finish();
    while (fuzz.service->HasBacklog()) {
        fuzz.service->ServeBacklog();
        fuzz.work.Finish();
    }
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

// Closed at exit, so the database's own memory is given back before the leak checks look: the service
// lives in engine memory, which LeakSanitizer does not search for pointers.
SFuzzService& FuzzService()
{
    static SFuzzService s_fuzz;
    static const bool s_bReady = [] {
        std::string strError;
        s_fuzz.storage = OpenSqliteStorage(FuzzDataFolder() + "/service.db", strError);
        if (!s_fuzz.storage)
            return false;
        SServiceSettings settings;
        settings.passwordCost = {1, 8192};
        settings.chatChannels = {"Main", "Trade"};
        s_fuzz.service = std::make_unique<CService>(*s_fuzz.storage, s_fuzz.sink, s_fuzz.work, settings);
        LogIn(s_fuzz, 1, "Ann", kZnLoginCreate);
        LogIn(s_fuzz, 2, "Bob", kZnLoginCreate);
        return s_fuzz.service->LoggedInCount() == 2;
    }();
    if (!s_bReady)
        std::abort();
    return s_fuzz;
}

// One seed per speaker and group of commands: a user's session in a channel, guilds, games and
// ladders, and a fresh connection's handshake.
void WriteSeeds(const char* szFolder)
{
    std::filesystem::create_directories(szFolder);
    const auto lines = [](std::initializer_list<ZnBytes> arrParts) {
        ZnBytes bytes;
        for (const ZnBytes& part : arrParts)
            bytes.insert(bytes.end(), part.begin(), part.end());
        return bytes;
    };
    const auto line = [](const std::string& text) { return ZnLineBytes(text); };
    SZnCreateGame game;
    game.strName = "Den";
    game.strHostAddress = "127.0.0.1:9";
    SZnLoginRequest login;
    login.strName = "Cid";
    login.strPassword = "secret";
    login.nMode = kZnLoginCreate;
    const struct {
        const char* szName;
        uint8_t nSpeaker;
        ZnBytes bytes;
    } seeds[] = {
        {"chat", 0, lines({line(ZnCmdJoinChatChannel("Secret", "pw", 1)), line(ZnCmdJoinChatChannel("Secret", "pw", 0)),
                            line(ZnCmdSend("hello")), line("/msg Bob hi"), line(ZnCmdWhois("Bob"))})},
        {"guild", 1, lines({line(ZnCmdJoinGuild("Owls", 1)), line(ZnCmdJoinGuildChannel("Owls")),
                             line(ZnCmdGuildsLadder(0)), line(ZnCmdJoinGuild("", 0))})},
        {"game", 0, lines({line(ZnCmdRequestCreateGame("Den")), line(ZnCmdCreateGame(game)), line(ZnCmdStartingGame()),
                            line(ZnCmdStartGame(1, 1, 0)), line(ZnCmdStopGame()), line(ZnCmdLeaveGame())})},
        {"town", 1, lines({line(ZnCmdRequestJoinGameChannel("Town")), line(ZnCmdJoinGameChannel("Town", "1 2 3")),
                            line(ZnCmdHeroPosition("4 5 6")), line(ZnCmdLeaveGameChannel()), line(ZnCmdLadder())})},
        {"data", 0, lines({ZnCmdSetPlayerData("Ann", ZnBytes(16, 7), 3, 2), line(ZnCmdGetPlayerData("Ann")),
                            ZnCmdGameCommandToUser("Bob", ZnBytes(4, 1))})},
        {"handshake", 2, lines({ZnFrameMessage(ZnEncodeClientInfo({{}, "English"})),
                                 ZnFrameMessage(ZnEncodeLoginRequest(login)), line(ZnCmdKeepAlive())})},
    };
    for (const auto& seed : seeds) {
        std::ofstream file(std::filesystem::path(szFolder) / seed.szName, std::ios::binary | std::ios::trunc);
        file.put(char(seed.nSpeaker));
        file.write(reinterpret_cast<const char*>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* szSeeds = std::getenv("QM_FUZZ_SEEDS")) {
        WriteSeeds(szSeeds);
        std::exit(0);
    }
    return 0;
}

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
