#pragma once
// Joining a network game while it runs. On the host: the question whether a player may join, and the
// progress of the players being served one at a time (choosing a slot, receiving the game, loading
// it); players done loading move behind the others so each waiting one is shown in turn. On the joining
// program: the progress while it waits for the host's answer and receives the game. What they tell the
// network layer goes through IJoinSessionHost, which the shell installs. Main thread only.
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Online/IngameDialogs.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int JOIN_SENDING_TEMPLATE = 115;
constexpr int JOIN_CLIENT_TEMPLATE = 114;
constexpr int ID_JOIN_STATUS = 1195;
constexpr int ID_JOIN_PROGRESS = 1388;
constexpr int ID_JOIN_CANCEL_CLIENT = 1469;
// The yes/no style of the join question.
constexpr int JOIN_REQUEST_BOX_STYLE = 4100;

class IJoinSessionHost {
public:
    virtual ~IJoinSessionHost() = default;
    virtual void AnswerJoinRequest(uint32_t nPlayerId, bool bAccept) = 0;
    // Stops serving a joining player.
    virtual void CancelJoin(uint32_t nPlayerId) = 0;
    // The joining program gives up.
    virtual void EndSession() = 0;
    // The share of the running game received so far, 0 to 1.
    virtual float GetReceivedFraction() = 0;
    // Host: bytes of the running game sent to a joining player so far, of its size; false while none
    // goes to that player.
    virtual bool GetSentProgress(uint32_t /*nPlayerId*/, uint64_t& /*nSent*/, uint64_t& /*nTotal*/) { return false; }
};
IJoinSessionHost& GetJoinSessionHost();
// Null puts the stand-in back (it refuses and receives nothing); returns the host it replaces (null for
// the stand-in).
IJoinSessionHost* SetJoinSessionHost(IJoinSessionHost* pHost);

class CDynamicConnectionSendingDialog final : public CIngameDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;

    void AddSendingClient(const std::u16string& name, uint32_t nPlayerId, bool bSending);
    void UpdateSendingClient(const std::u16string& name, uint32_t nPlayerId, bool bSending);
    void RemoveSendingClient(uint32_t nPlayerId);
    // The data streams' report of the game sent to a player; false when no such player is listed.
    bool OnSendingProgress(uint32_t nPlayerId, uint64_t nSent, uint64_t nTotal);
    // The player shown first, 0 when none.
    uint32_t GetShownPlayer() const { return m_entries.empty() ? 0 : m_entries.front().nId; }
    size_t GetPlayerCount() const { return m_entries.size(); }

private:
    struct SEntry {
        std::u16string name;
        uint32_t nId = 0;
        bool bSending = false;
        int nProgress = 0;
    };
    int Find(uint32_t nPlayerId) const;
    void ShowStatus(const SEntry& entry);
    void SetBar(int nPercent);
    void RotateShownToEnd();
    void TimerStep();

    std::vector<SEntry> m_entries;
};

class CDynamicConnectionClientDialog final : public CIngameDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;
    // Connected: waiting for the host's answer.
    void ShowWaitingForReply();
};

// The host's operations: the question (one at a time), the progress of a player, and its end (which
// also takes back a question about that player unless bKeepRequest). The question answers false while
// another player's is open (ask again once it is answered); a question that cannot be shown refuses the
// join at once, since nobody could answer it.
bool ShowDynamicConnectionRequest(uint32_t nPlayerId, const std::u16string& name);
void UpdateDynamicConnectionSending(bool bSending, const std::u16string& name, uint32_t nPlayerId);
void RemoveDynamicConnectionClient(uint32_t nPlayerId, bool bKeepRequest);
CDynamicConnectionSendingDialog* GetDynamicConnectionSendingDialog();
// The joining program's window; null when it cannot be built. Closing it: the join is over (in, or out).
CDynamicConnectionClientDialog* ShowDynamicConnectionClientDialog();
// The open client window, null when none.
CDynamicConnectionClientDialog* GetDynamicConnectionClientDialog();
void CloseDynamicConnectionClientDialog();
// The player the open question asks about, 0 when none.
uint32_t GetDynamicConnectionRequestPlayer();
