#pragma once
// A player's quests, quest directories and campaign locations, with the conversation and script pause
// the player is in. Only the slot and the two running states are kept so far: the quest screens fill in
// the rest. It is the player that scripts hold: it stands in the live-object set while it exists.
#include <cstdint>

#include "enginecore/StdLib/Object.h"

class CPlayerInterface : public CSObject {
public:
    CPlayerInterface();
    ~CPlayerInterface() override;
    CPlayerInterface(const CPlayerInterface&) = delete;
    CPlayerInterface& operator=(const CPlayerInterface&) = delete;

    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    int32_t GetSlot() const { return m_nSlot; }
    void SetSlot(int32_t nSlot) { m_nSlot = nSlot; }

    bool IsInConversation() const { return m_bConversation != 0; }
    bool IsInScriptPause() const { return m_bScriptPause != 0; }
    void BeginConversation() { m_bConversation = 1; }
    void BeginScriptPause() { m_bScriptPause = 1; }
    // Ends the conversation with the answer given (0: broken off).
    void EndConversation(int32_t nAnswer);
    void EndScriptPause() { m_bScriptPause = 0; }
    int32_t GetLastAnswer() const { return m_nLastAnswer; }

private:
    int32_t m_nSlot = 0;
    int32_t m_bConversation = 0;
    int32_t m_bScriptPause = 0;
    int32_t m_nLastAnswer = 0;
};
