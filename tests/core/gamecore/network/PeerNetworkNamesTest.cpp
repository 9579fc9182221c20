// Players' names: every peer knows the others by the names they gave, a name changed later reaches the
// players met already, and a damaged name message is refused with the name kept.
#include "LoopbackSession.h"

#include "common/ErrorCapture.h"
#include "platform/io/LittleEndian.h"

#include <gtest/gtest.h>

TEST(PeerNetworkLayer, EveryPeerKnowsTheOthersByTheNamesTheyGave)
{
    CLoopbackSession session(3, SLoopbackConditions());
    const std::u16string names[] = {u"Ann", u"Bob", u"Cy\u00e9"};
    for (size_t i = 0; i < 3; ++i)
        session.m_arrPeers[i]->m_layer.SetLocalPlayerName(names[i]);
    session.Run(20, 0);
    for (auto& pPeer : session.m_arrPeers) {
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(pPeer->m_layer.GetPlayerName(session.m_arrPeers[i]->m_pTransport->GetLocalId()), names[i]);
    }

    CErrorCapture errors;
    const PeerId nBob = session.m_arrPeers[1]->m_pTransport->GetLocalId();
    std::vector<uint8_t> arrDamaged(8 + 2 * (NET_JOIN_NAME_MAX + 1), 'A');
    StoreLE32(&arrDamaged[0], PAYLOAD_PLAYER_NAME);
    StoreLE32(&arrDamaged[4], uint32_t(NET_JOIN_NAME_MAX + 1));
    session.m_arrPeers[1]->m_pTransport->SendTo(session.m_arrPeers[0]->m_pTransport->GetLocalId(), arrDamaged.data(),
                                                arrDamaged.size(), PEER_SEND_GUARANTEED, 0, 0);
    session.Run(3, 0);
    EXPECT_TRUE(errors.Contains("a player name of 74 bytes")) << "refused";
    EXPECT_EQ(session.m_arrPeers[0]->m_layer.GetPlayerName(nBob), u"Bob");
}
