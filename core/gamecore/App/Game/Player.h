#pragma once
// One participant of a game: its slot in the session's player array, name and guild, hero, quest state
// (CPlayerInterface) and the queue of orders waiting for the next world turn. Nothing applies an order
// directly: interface, scripts and the network layer queue it here, and the world turn executes every
// player's queue once (player-level commands here, unit orders on the hero or on the unit they target).
// Main thread only.
#include <cstdint>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Object.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringW.h"

class CCommand;
class CPlayerInterface;
class CStoreable;
class CWorld;

// Players of one game: slots 0..7.
constexpr int MAX_PLAYER_SLOTS = 8;
// Command types the queue treats itself.
constexpr int32_t COMMAND_FIRST_TARGET_ORDER = 37;
constexpr int32_t COMMAND_LAST_TARGET_ORDER = 43;
constexpr int32_t COMMAND_FIRST_PLAYER_COMMAND = 170;
constexpr int32_t COMMAND_LAST_PLAYER_COMMAND = 187;
constexpr int32_t COMMAND_END_SCRIPT_PAUSE = 171;
constexpr int32_t COMMAND_END_CONVERSATION = 172;
constexpr int32_t COMMAND_PLAYER_LEAVES = 176;
// The player opened or closed the trade window: the scripts of the hero's level hear of it in the turn
// every peer executes the command.
constexpr int32_t COMMAND_TRADE_OPENED = 177;
constexpr int32_t COMMAND_TRADE_CLOSED = 178;

// One entry of a player's command queue.
struct CNewCommandData {
    int32_t m_nUsed = 0;
    CRef<CCommand> m_pCommand;
};

class CPlayer : public CSObject {
public:
    CPlayer();
    ~CPlayer() override;
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // Stored form: interface (object reference), slot, name, guild name, guild index, local, value, hero
    // (object reference), then the queue (count, grow-by, per entry the used flag and the command).
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    // Takes the slot and makes the player's interface for it.
    void SetUp(int32_t nSlot);

    // Puts a reference to the command into the first free entry, growing the queue by one when full.
    void QueueCommand(CCommand* pCommand);
    // Once per world turn: every used entry in queue order, each cleared afterwards.
    void ExecuteQueuedCommands();
    // Moves this player's own leave commands into arrSlots (the slots to remove this turn). A leave
    // command that names another slot, or a slot outside the game, is dropped: a peer leaves only itself.
    void CollectLeaveCommands(CSArray<int32_t>& arrSlots);
    // Removes every queued command whose target lies in the level (its objects are going away).
    void DropCommandsForLevel(const CWorld* pLevel);

    int32_t GetSlot() const { return m_nSlot; }
    const CSStringW& GetName() const { return m_strName; }
    void SetName(const CSStringW& strName) { m_strName = strName; }
    const CSStringW& GetGuildName() const { return m_strGuildName; }
    int32_t GetGuildIndex() const { return m_nGuildIndex; }
    void SetGuild(const CSStringW& strName, int32_t nIndex);
    bool IsLocal() const { return m_bLocal != 0; }
    void SetLocal(bool bLocal) { m_bLocal = bLocal; }
    int32_t GetValue() const { return m_nValue; }
    void SetValue(int32_t nValue) { m_nValue = nValue; }
    CStoreable* GetHero() const { return m_pHero.Get(); }
    void SetHero(CStoreable* pHero);
    CPlayerInterface* GetInterface() const { return m_pInterface; }
    const CSArray<CNewCommandData>& GetQueue() const { return m_arrQueue; }

private:
    void ExecuteCommand(CCommand* pCommand);
    void ExecutePlayerCommand(CCommand* pCommand);
    // Command 173: raises the chat-ended event of the script object that started the chat.
    void EndChatDialog(int32_t nScriptObject, int32_t nUserValue);
    // A unit order goes to its target only when that unit obeys this player.
    void ExecuteTargetOrder(CCommand* pCommand);

    CPlayerInterface* m_pInterface = nullptr;
    int32_t m_nSlot = 0;
    CSStringW m_strName;
    CSStringW m_strGuildName;
    int32_t m_nGuildIndex = -1;
    int32_t m_bLocal = 0;
    int32_t m_nValue = 81;
    CRef<CStoreable> m_pHero;
    CSArray<CNewCommandData> m_arrQueue;
};
