/*
 * Runs the TLS stream against the real service started by the server fixture. A stream reports to
 * an INetStreamEvents object, and its events are handed over while PumpNetEvents runs, so every
 * wait goes through PumpUntil. SRecordedEvents keeps what arrived in plain integers, where 0 means
 * nothing yet. The tests cover an exchange of messages, pinned fingerprints, a refused connection,
 * a stream closed early and a service that hangs up.
 */
#include "platform/net/NetEventQueue.h"
#include "platform/net/NetStream.h"

#include "common/PlatformReportCapture.h"
#include "common/WaitUntil.h"
#include "server/ServerFixture.h"
#include "server/TlsContext.h"
#include "zarnonet/ZnHandshake.h"
#include "zarnonet/ZnWire.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Records the events a stream delivers, and which thread delivered them.
struct SRecordedEvents : INetStreamEvents {
    // Storing the error plus one keeps 0 free for "not yet", so a success can be told from no
    // event at all.
    void OnNetConnected(int nError) override { Note(nConnected = nError + 1); }
    void OnNetReadable() override { Note(++nReadable); }
    void OnNetWritable() override { Note(++nWritable); }
    void OnNetClosed(int nError) override { Note(nClosed = nError + 1); }
    // The argument is ignored; it only lets a handler update its field and check the thread in one
    // statement. The flag stays set once any event came from another thread.
    void Note(int) { bOtherThread |= std::this_thread::get_id() != mainThread; }

    // Taken when the object is built, so it must be built on the thread that pumps.
    std::thread::id mainThread = std::this_thread::get_id();
    int nConnected = 0; // error + 1 once known
    int nReadable = 0;
    int nWritable = 0;
    int nClosed = 0;
    bool bOtherThread = false;
};

template <class Fn> bool PumpUntil(Fn fnCondition)
{
    // Pumps before each look at the condition; a plain wait would never see an event arrive.
    return WaitUntil([&] {
        PumpNetEvents();
        return fnCondition();
    });
}

class TlsNetStreamTest : public CServerFixture {
protected:
    SRecordedEvents m_events;
    // Declared after m_events, so the stream is destroyed first and never outlives the object it
    // reports to.
    std::unique_ptr<INetStream> m_stream = CreateTlsNetStream(&m_events);
};

} // namespace

TEST_F(TlsNetStreamTest, AnswersTheClientInformationOverTlsWithEventsOnTheMainThread)
{
    ASSERT_TRUE(m_stream->Open("127.0.0.1", Port(), {Certificate(), {}}));
    ASSERT_TRUE(PumpUntil([&] { return m_events.nConnected != 0; }));
    ASSERT_EQ(m_events.nConnected, NET_OK + 1);
    EXPECT_EQ(m_stream->PeerFingerprint(), CertificateFingerprint(Certificate()));

    ZnBytes message = ZnFrameMessage(ZnEncodeClientInfo({{}, "English"}));
    m_stream->Send(message.data(), message.size());
    CZnReceiveBuffer received;
    ZnBytes payload;
    // One read may bring part of the message or nothing. The buffer gathers the pieces, and the
    // wait ends only when a whole message can be taken out.
    ASSERT_TRUE(PumpUntil([&] {
        uint8_t buffer[256];
        size_t nRead = m_stream->Receive(buffer, sizeof buffer);
        received.Append(buffer, nRead);
        return received.NextMessage(payload) == CZnReceiveBuffer::EResult::Ready;
    }));
    SZnStatusText answer;
    ASSERT_TRUE(ZnDecodeStatusText(payload, answer));
    EXPECT_EQ(answer.nStatus, 0u);
    EXPECT_GE(m_events.nWritable, 1);
    EXPECT_GE(m_events.nReadable, 1);
    EXPECT_FALSE(m_events.bOtherThread);
}

TEST_F(TlsNetStreamTest, TrustsAPinnedFingerprintAndRefusesAnyOther)
{
    const std::string strFingerprint = CertificateFingerprint(Certificate());
    struct Case {
        std::string strPinned;
        // The wrong pin has the length of a real fingerprint, so it is refused for its content and
        // not for its size.
        int nExpected;
    } cases[] = {{strFingerprint, NET_OK}, {std::string(strFingerprint.size(), 'A'), NET_ERROR_TLS}, {"", NET_OK}};
    CPlatformReportCapture reports(NetReportHook());
    for (const Case& c : cases) {
        SRecordedEvents events;
        std::unique_ptr<INetStream> stream = CreateTlsNetStream(&events);
        ASSERT_TRUE(stream->Open("127.0.0.1", Port(), {"", c.strPinned}));
        // A refused certificate also arrives through OnNetConnected, as an error; Open itself has
        // succeeded by then.
        ASSERT_TRUE(PumpUntil([&] { return events.nConnected != 0; }));
        EXPECT_EQ(events.nConnected, c.nExpected + 1) << c.strPinned;
        EXPECT_EQ(stream->IsOpen(), c.nExpected == NET_OK);
        // Trust on first use: with nothing pinned the fingerprint met is offered for pinning.
        if (c.nExpected == NET_OK) {
            EXPECT_EQ(stream->PeerFingerprint(), strFingerprint);
        }
    }
    // One report for all three connections: the refused one is worth a report, the accepted ones
    // are not.
    EXPECT_EQ(reports.Count(), 1u);
}

TEST_F(TlsNetStreamTest, AConnectionRefusedIsReportedAndAClosedStreamDeliversNothing)
{
    // A port that was free a moment ago: nothing listens there.
    int nSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port is left at 0, so the system picks a free one; getsockname reads it back before the
    // socket is closed.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLength = sizeof address;
    bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(nSocket, reinterpret_cast<sockaddr*>(&address), &nLength);
    close(nSocket);
    ASSERT_TRUE(m_stream->Open("127.0.0.1", ntohs(address.sin_port), {}));
    ASSERT_TRUE(PumpUntil([&] { return m_events.nConnected != 0; }));
    EXPECT_EQ(m_events.nConnected, NET_ERROR_CONNECT + 1);
    EXPECT_FALSE(m_stream->IsOpen());

    // Closed before its connection stood: its events never arrive.
    SRecordedEvents events;
    // Has its own recorder, so that nothing the closed stream might deliver is mistaken for an
    // event of m_stream.
    std::unique_ptr<INetStream> stream = CreateTlsNetStream(&events);
    ASSERT_TRUE(stream->Open("127.0.0.1", Port(), {Certificate(), {}}));
    stream->Close();
    // The same stream object is opened again after its failure. Its connection, started later to
    // the same service, also gives the closed stream time to show a stray event.
    ASSERT_TRUE(m_stream->Open("127.0.0.1", Port(), {Certificate(), {}}));
    // Clears the earlier refusal before the next pump, or the wait would end at once on the old
    // value.
    m_events.nConnected = 0;
    ASSERT_TRUE(PumpUntil([&] { return m_events.nConnected != 0; }));
    EXPECT_EQ(events.nConnected, 0);
}

TEST_F(TlsNetStreamTest, TheServiceClosingIsReported)
{
    ASSERT_TRUE(m_stream->Open("127.0.0.1", Port(), {Certificate(), {}}));
    ASSERT_TRUE(PumpUntil([&] { return m_events.nConnected != 0; }));
    // A message of an impossible length: the service drops the connection.
    const uint8_t bad[4] = {2, 0, 0, 0};
    m_stream->Send(bad, sizeof bad);
    ASSERT_TRUE(PumpUntil([&] { return m_events.nClosed != 0; }));
    // Losing the service must arrive as an error, not as an orderly end.
    EXPECT_NE(m_events.nClosed, NET_OK + 1);
    EXPECT_FALSE(m_stream->IsOpen());
}
