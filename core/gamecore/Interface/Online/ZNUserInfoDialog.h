#pragma once
// The answer to a whois request over the game: a user's name, guild, where the user is, the personal
// details the user entered and three statistics. The user's own record can be edited and sent back to
// the service. The record shown is a copy. Main thread only.
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/network/Online/ZNClient.h"

#include <string>
#include <string_view>

constexpr int ZN_USER_INFO_TEMPLATE = 15533;
constexpr int ID_ZN_USER_GUILD = 1206;
constexpr int ID_ZN_USER_STATUS = 1205;
constexpr int ID_ZN_USER_DATE = 1402;
constexpr int ID_ZN_USER_STAT1 = 1400;
constexpr int ID_ZN_USER_STAT2 = 1401;
constexpr int ID_ZN_USER_STAT3 = 1399;
constexpr int ID_ZN_USER_CLOSE = 1417;
constexpr int ID_ZN_USER_SEND = 1418;
constexpr int ID_ZN_USER_CLOSE_READ_ONLY = 1419;

class CZNUserInfoDialog final : public CIngameDialog {
public:
    explicit CZNUserInfoDialog(const SZNUserInfo& info) : m_info(info) {}
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;

private:
    void Fill();
    void SendOwnDetails();

    SZNUserInfo m_info;
};

CZNUserInfoDialog* ShowZNUserInfoDialog(const SZNUserInfo& info);
// The status line of a whois record: not logged in, in a game, or on a channel (with its game).
std::u16string FormatUserStatus(std::u16string_view channel, std::u16string_view game);
