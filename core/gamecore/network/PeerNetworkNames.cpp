// Players' names, in CPeerNetworkLayer: every peer sends its name to each player it meets (payload 20),
// and a joiner's request carries it too, so that the host can name the joiner in its question. A name
// is outside input: bounded, and shown without control characters.
#include "gamecore/network/PeerNetworkLayer.h"

#include "enginecore/Misc/ErrorReport.h"
#include "platform/io/LittleEndian.h"

void CPeerNetworkLayer::SetLocalPlayerName(std::u16string_view name)
{
    CCriticalSectionLock lock(m_lock);
    m_strLocalName = name.substr(0, NET_JOIN_NAME_MAX);
    // Players met already learn the new name; those met later get it when they are.
    const std::vector<uint8_t> arrName = NameMessage(PAYLOAD_PLAYER_NAME);
    SendToOtherPlayers(arrName.data(), arrName.size());
}

std::u16string CPeerNetworkLayer::GetPlayerName(PeerId nId) const
{
    CCriticalSectionLock lock(m_lock);
    if (nId && nId == m_nLocalId)
        return m_strLocalName;
    const int nSlot = SlotOf(nId);
    return nSlot >= 0 ? m_arrSlots[nSlot].m_strName : std::u16string();
}

std::vector<uint8_t> CPeerNetworkLayer::NameMessage(uint32_t nClassWord) const
{
    std::vector<uint8_t> arrMessage(8 + 2 * m_strLocalName.size());
    StoreLE32(arrMessage.data(), nClassWord);
    StoreLE32(&arrMessage[4], uint32_t(m_strLocalName.size()));
    for (size_t i = 0; i < m_strLocalName.size(); ++i) {
        arrMessage[8 + 2 * i] = uint8_t(m_strLocalName[i]);
        arrMessage[9 + 2 * i] = uint8_t(m_strLocalName[i] >> 8);
    }
    return arrMessage;
}

bool CPeerNetworkLayer::ReadNameMessage(const std::vector<uint8_t>& arr, std::u16string& name)
{
    name.clear();
    if (arr.size() == 4)
        return true;
    const uint32_t nLength = arr.size() >= 8 ? LoadLE32(&arr[4]) : 0;
    if (arr.size() < 8 || nLength > NET_JOIN_NAME_MAX || arr.size() != 8 + 2 * size_t(nLength))
        return false;
    for (size_t i = 0; i < nLength; ++i) {
        const char16_t c = char16_t(arr[8 + 2 * i] | arr[9 + 2 * i] << 8);
        if (c >= 0x20 && c != 0x7F)
            name += c;
    }
    return true;
}

void CPeerNetworkLayer::ReceivePlayerName(const SReceived& message)
{
    const int nSlot = SlotOf(message.m_nFrom);
    std::u16string strName;
    if (nSlot < 0 || !ReadNameMessage(message.m_arrData, strName)) {
        REPORT_ERROR("Network: a player name of %zu bytes from %08X is refused", message.m_arrData.size(),
                     message.m_nFrom);
        return;
    }
    m_arrSlots[nSlot].m_strName = std::move(strName);
    m_bPlayerListChanged = true;
}
