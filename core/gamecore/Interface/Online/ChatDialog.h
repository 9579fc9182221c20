#pragma once
// The chat windows of a running game, toggled at the bottom left of the screen: CChatDialog in a
// network game (the chat history, a label naming the chat target and the line being typed) and
// CZNChatDialog in an online game, which adds the service's chat channels (the player's guild channel
// first) and the users of the current channel and follows the connection's lists while open.
// Main thread only.
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Items/InterfaceRect.h"
#include "gamecore/network/Online/ZNConnectionEventsHandler.h"

#include <string>
#include <string_view>

class CItemTemplate;

constexpr int CHAT_TEMPLATE = 15606;
constexpr int ZN_CHAT_TEMPLATE = 15665;

// Controls of the chat windows (the input line shares the label and the edit).
constexpr int ID_CHAT_LINES = 1372;
constexpr int ID_CHAT_TARGET_LABEL = 1387;
constexpr int ID_CHAT_TARGET_WIDEST = 1388;
constexpr int ID_CHAT_EDIT = 9249;
constexpr int ID_ZN_CHAT_CHANNELS = 1285;
constexpr int ID_ZN_CHAT_USERS = 1240;
constexpr int ID_ZN_CREATE_CHAT_CHANNEL = 1193;
// Characters a chat line holds at most.
constexpr int CHAT_LINE_LIMIT = 256;

class CChatDialog : public CIngameDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;
    int Move(int dx, int dy) override;

    // Adds one chat text (smileys replaced, wrapped to the list's width); with bScroll the list follows
    // the new lines unless the reader has scrolled back.
    void AddText(std::u16string_view text, bool bScroll);
    int GetChatTarget() const { return m_nTarget; }

protected:
    virtual void InitControls();

private:
    // Steps the target forward or back and rebuilds the label and the edit.
    void StepTarget(int nDirection);
    void RebuildTargetControls(const std::u16string& label);
    void SendTypedText();
    bool HandleGameKey(int nKey);

    int m_nTarget = 0;
    CItemTemplate* m_pLabelTemplate = nullptr;
    CItemTemplate* m_pEditTemplate = nullptr;
    SInterfaceRect m_rcLabel;
    SInterfaceRect m_rcLabelWidest;
    SInterfaceRect m_rcEdit;
};

class CZNChatDialog final : public CChatDialog, public CZNConnectionEventsHandler {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;

    void OnChatChannelAdded(const std::u16string& name, int nIndex) override;
    void OnChatChannelRemoved(const std::u16string& name, int nIndex) override;
    void OnGameChannelJoined() override;
    void OnChatChannelChanged(const std::u16string&, int) override { SelectCurrentChannel(); }
    void OnGuildChannelJoined(const std::u16string&) override { SelectCurrentChannel(); }
    void OnMyGuildChanged(const std::u16string& guild) override;
    void OnChatUsersChanged(const CZNChatUserInfo& user, int nIndex) override;
    void OnChatUserRemoved(const std::u16string& name, int nIndex) override;
    void OnChatUserChanged(const CZNChatUserInfo& user, int nIndex) override;
    void OnChannelJoined() override;

    bool HasGuildLine() const { return m_bGuildLine; }

protected:
    void InitControls() override;

private:
    void FillChannels();
    void SelectCurrentChannel();
    void JoinSelectedChannel();
    void WhoisSelectedUser();

    bool m_bGuildLine = false;
};

// Opens the online chat window in an online game, else the network one; null when its template cannot
// be built.
CChatDialog* ShowChatDialog();
void CloseChatDialog();
// The front dialog when it is a chat window, else null.
CChatDialog* GetFrontZNChatDialog();
// The chat window opens, or closes when it is in front.
void ToggleNetworkPlayersDialog();
// A channel's or guild's line text in the channel list (a name that is a text key is translated).
std::u16string ChatChannelLine(const char* szFormatKey, std::u16string_view name);
// A user's line: the name, and the guild in its format when there is one.
std::u16string ChatUserLine(const CZNChatUserInfo& user);
