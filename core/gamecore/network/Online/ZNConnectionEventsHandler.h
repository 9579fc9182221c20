#pragma once
// The listener of the online connection's lobby lists: one operation per kind of change, each empty by
// default, so a dialog overrides only what it shows. A listener registers with a connection when it is
// made (the current one unless another is named) and leaves it when destroyed; a listener made while
// there is no connection hears nothing. Names passed for a removal are copies valid during the call;
// records point into the connection's lists and stay valid until the list changes.
#include <string>

class CZNConnection;
struct CZNChatUserInfo;
struct CZNGameChannelUserInfo;
struct CZNGameUserInfo;

class CZNConnectionEventsHandler {
public:
    explicit CZNConnectionEventsHandler(CZNConnection* pConnection);
    CZNConnectionEventsHandler();
    virtual ~CZNConnectionEventsHandler();
    CZNConnectionEventsHandler(const CZNConnectionEventsHandler&) = delete;
    CZNConnectionEventsHandler& operator=(const CZNConnectionEventsHandler&) = delete;

    virtual void OnGameChannelAdded(const std::u16string&, int) {}
    virtual void OnChatChannelAdded(const std::u16string&, int) {}
    virtual void OnChatChannelRemoved(const std::u16string&, int) {}
    virtual void OnGameChannelJoined() {}
    virtual void OnChatChannelChanged(const std::u16string&, int) {}
    virtual void OnGuildChannelJoined(const std::u16string&) {}
    virtual void OnMyGuildChanged(const std::u16string&) {}
    virtual void OnChatUsersChanged(const CZNChatUserInfo&, int) {}
    virtual void OnChatUserRemoved(const std::u16string&, int) {}
    virtual void OnChatUserChanged(const CZNChatUserInfo&, int) {}
    virtual void OnGameChannelUserChanged(const CZNGameChannelUserInfo&, int) {}
    // A channel was entered and the chat users emptied (before the local user is listed again).
    virtual void OnChannelJoined() {}
    virtual void OnGameAdded(const std::u16string&, int) {}
    virtual void OnGameRemoved(const std::u16string&, int) {}
    virtual void OnGameStatus(const std::u16string&, int) {}
    virtual void OnGameParams(const std::u16string&, int) {}
    virtual void OnGameListCleared() {}
    virtual void OnGameUserAdded(const std::u16string&, int, const CZNGameUserInfo&, int) {}
    virtual void OnGameUserRemoved(const std::u16string&, int, const std::u16string&, int) {}
    virtual void OnGameUserChanged(const std::u16string&, int, const CZNGameUserInfo&, int) {}
    virtual void OnPlayersLadder() {}
    virtual void OnGuildsLadder(int) {}

private:
    friend class CZNConnection; // forgets itself here when it goes first
    CZNConnection* m_pConnection;
};
