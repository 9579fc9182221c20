// The online service under load: many clients logged in on the loopback address, each sending a chat
// line to one shared channel per round, and the time until every member has every line; and the cost of
// one Argon2id password check at the server's default cost, against logins through the service at that
// cost, many clients at once, on the service's default hashing threads; and a line received a byte at a
// time.
#include "BenchRatio.h"
#include "TempDir.h"
#include "ZnTestClient.h"
#include "server/PasswordHash.h"
#include "server/ServerLoop.h"
#include "zarnonet/ZnCommands.h"
#include "zarnonet/ZnEscape.h"

#include <benchmark/benchmark.h>
#include <sys/epoll.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// A round waits this long for the next byte before it counts its missing lines as lost.
constexpr int ROUND_TIMEOUT_MS = 10000;

int64_t NowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// The service's defaults on a free port, but for the limits per address: every client here comes from
// the loopback address.
SServerSettings BenchSettings(const CTempDir& data)
{
    SServerSettings settings;
    settings.nPort = 0;
    settings.strDataFolder = data.Path().string();
    settings.nMaxConnections = settings.nAddressConnections = 1u << 16;
    settings.service.nAddressCreations = 1u << 16;
    // Logins under way count against their address until answered: as many as from as many addresses.
    settings.service.nAddressFailures = settings.service.nAddressLockout = 1u << 16;
    return settings;
}

// A server on a free port with N clients logged in and joined to the channel "Main".
class CLoadedServer {
public:
    explicit CLoadedServer(int nClients)
    {
        SServerSettings settings = BenchSettings(m_data);
        settings.service.passwordCost = {1, 8192};
        std::string strError;
        m_bReady = m_loop.Start(settings, strError);
        if (!m_bReady)
            return;
        m_thread = std::thread([this] { m_loop.Run(); });
        m_nEpoll = epoll_create1(0);
        for (int i = 0; i < nClients && m_bReady; ++i) {
            auto client = std::make_unique<CZnTestClient>();
            m_bReady = client->ConnectAs(m_loop.Port(), m_loop.CertificatePath(), "user" + std::to_string(i));
            client->SendLine(ZnCmdJoinChatChannel("Main", "", 0));
            m_bReady = m_bReady && !client->WaitLine("/joinchatchannel").empty();
            client->SetNonBlocking();
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.u32 = static_cast<uint32_t>(i);
            epoll_ctl(m_nEpoll, EPOLL_CTL_ADD, client->Socket(), &event);
            m_clients.push_back(std::move(client));
        }
    }

    ~CLoadedServer()
    {
        m_clients.clear();
        if (m_thread.joinable()) {
            m_loop.Stop();
            m_thread.join();
        }
    }

    bool Ready() const { return m_bReady; }

    // Every client sends one line; returns when each has received the lines of all, with the delivery
    // time of each line in microseconds. False when lines were still missing after ROUND_TIMEOUT_MS
    // without a byte arriving: their late delivery would be counted in the next round.
    bool Round(std::vector<int64_t>& delays)
    {
        size_t nClients = m_clients.size();
        for (auto& client : m_clients)
            client->SendLine(ZnCmdSend(std::to_string(NowMicroseconds())));
        size_t nExpected = nClients * nClients;
        size_t nDelivered = 0;
        epoll_event events[256];
        std::vector<std::string> lines;
        while (nDelivered < nExpected) {
            int nCount = epoll_wait(m_nEpoll, events, 256, ROUND_TIMEOUT_MS);
            if (nCount <= 0)
                return false;
            for (int i = 0; i < nCount; ++i) {
                lines.clear();
                m_clients[events[i].data.u32]->ReadAvailableLines(lines);
                int64_t nNow = NowMicroseconds();
                for (const std::string& line : lines) {
                    if (line.rfind("/send", 0) != 0)
                        continue;
                    std::vector<std::string> fields = ZnLineFields(line);
                    delays.push_back(nNow - std::stoll(fields.at(1)));
                    ++nDelivered;
                }
            }
        }
        return true;
    }

private:
    CTempDir m_data;
    CServerLoop m_loop;
    std::thread m_thread;
    std::vector<std::unique_ptr<CZnTestClient>> m_clients;
    int m_nEpoll = -1;
    bool m_bReady = false;
};

void BM_ChatRound(benchmark::State& state)
{
    CLoadedServer server(static_cast<int>(state.range(0)));
    if (!server.Ready()) {
        state.SkipWithError("the server or its clients did not start");
        return;
    }
    std::vector<int64_t> delays;
    for (auto _ : state) {
        if (!server.Round(delays)) {
            state.SkipWithError("a round's lines were not all delivered");
            return;
        }
    }
    std::sort(delays.begin(), delays.end());
    // A message is one chat line sent; each is delivered to every member of the channel.
    state.counters["messages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)), benchmark::Counter::kIsRate);
    state.counters["delivered/s"] = benchmark::Counter(static_cast<double>(delays.size()), benchmark::Counter::kIsRate);
    if (!delays.empty())
        state.counters["p99_us"] = static_cast<double>(delays[delays.size() * 99 / 100]);
}
// A round is the load of one second of the service: every client sends one chat line.
BENCHMARK(BM_ChatRound)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PasswordCheckAtDefaultCost(benchmark::State& state)
{
    std::string strHash;
    if (!HashPassword("a typical password", SPasswordCost{}, strHash)) {
        state.SkipWithError("libsodium could not hash");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(VerifyPassword("a typical password", strHash));
    state.counters["logins/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PasswordCheckAtDefaultCost)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int LOGIN_CLIENTS = 32;

// LOGIN_CLIENTS clients that connect and log in (or first make their accounts) all at once, each on a
// thread of its own; true when every one got in.
bool LogInAll(const CServerLoop& loop, bool bCreate)
{
    std::vector<std::thread> arrClients;
    std::vector<char> arrLoggedIn(LOGIN_CLIENTS, 0);
    for (int i = 0; i < LOGIN_CLIENTS; ++i) {
        arrClients.emplace_back([&, i] {
            CZnTestClient client;
            arrLoggedIn[size_t(i)] =
                client.ConnectAs(loop.Port(), loop.CertificatePath(), "user" + std::to_string(i), bCreate) ? 1 : 0;
        });
    }
    for (std::thread& client : arrClients)
        client.join();
    return std::count(arrLoggedIn.begin(), arrLoggedIn.end(), 1) == LOGIN_CLIENTS;
}

// Logins of existing accounts, many at once; an iteration's time is the round's divided by the logins,
// so it compares with one password check.
void BM_LoginAtDefaultCost(benchmark::State& state)
{
    CTempDir data;
    const SServerSettings settings = BenchSettings(data);
    CServerLoop loop;
    std::string strError;
    if (!loop.Start(settings, strError)) {
        state.SkipWithError(strError.c_str());
        return;
    }
    std::thread server([&loop] { loop.Run(); });
    bool bAllIn = LogInAll(loop, true);
    double fSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        bAllIn = LogInAll(loop, false) && bAllIn;
        const double fRound = std::chrono::duration<double>(Clock::now() - start).count();
        fSeconds += fRound;
        state.SetIterationTime(fRound / LOGIN_CLIENTS);
    }
    loop.Stop();
    server.join();
    if (!bAllIn)
        state.SkipWithError("a login failed");
    state.counters["logins/s"] = fSeconds > 0 ? double(state.iterations()) * LOGIN_CLIENTS / fSeconds : 0;
    state.counters["threads"] = double(settings.nPasswordThreads);
}
BENCHMARK(BM_LoginAtDefaultCost)->Unit(benchmark::kMillisecond)->UseManualTime();

// A text line that arrives a byte at a time, as a slow or hostile client may send it: the receive
// buffer's cost must grow with the line's length, not with its square.
void BM_LineArrivingAByteAtATime(benchmark::State& state)
{
    const auto nLength = static_cast<size_t>(state.range(0));
    std::string strLine = "/whois \"" + std::string(nLength - 10, 'C') + "\"";
    strLine.push_back('\0');
    for (auto _ : state) {
        CZnReceiveBuffer buffer;
        std::string line;
        for (char c : strLine) {
            buffer.Append(reinterpret_cast<const uint8_t*>(&c), 1);
            benchmark::DoNotOptimize(buffer.NextLine(line));
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LineArrivingAByteAtATime)->RangeMultiplier(4)->Range(16 << 10, 256 << 10)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "Online service",
                                   {{"password check / login through the service", "BM_PasswordCheckAtDefaultCost/real_time",
                                     "BM_LoginAtDefaultCost/manual_time"}});
}
