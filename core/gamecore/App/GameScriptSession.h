#pragma once
// The running game as its scripts see it: players and levels from the session values, the campaign
// script object, the global script objects in creation order and one world script object per level
// slot, the clock, and the weather and day values that campaign natives set and the world turn eases.
// The script host object calls of the world turn (SessionScripts.h) run through it. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "gamecore/Session/ScriptSession.h"

class CSArchive;

class CGameScriptSession : public IScriptSession {
public:
    // The session ticks the levels' world script objects from the levels' own turns while it exists.
    CGameScriptSession();
    ~CGameScriptSession() override;
    CGameScriptSession(const CGameScriptSession&) = delete;
    CGameScriptSession& operator=(const CGameScriptSession&) = delete;

    int GetPlayerSlotCount() const override;
    int GetLocalPlayerNumber() const override;
    uint32_t GetPlayerObject(int nSlot) const override;
    uint32_t GetPlayerHero(int nSlot) const override;

    CCampaignScriptObject* GetCampaignScriptObject() const override { return m_pCampaign; }
    CCampaignScriptObject* StartCampaign(const char* szScript, const char* szName, int32_t nValue) override;
    int GetGlobalScriptObjectCount() const override { return m_arrGlobals.GetSize(); }
    CGlobalScriptObject* GetGlobalScriptObject(int nIndex) const override;
    CGlobalScriptObject* CreateGlobalScriptObject(const char* szPath) override;
    int GetLevelCount() const override;
    CWorldScriptObject* GetLevelScriptObject(int nSlot) const override;
    CWorldScriptObject* GetWorldScriptObject(int nSlot, int nIndex) const override;
    void LoadLevel(const char* szLevel, const char* szScript, int nSlot) override;
    int RaiseLevelEvent(int nSlot, int nEvent, std::initializer_list<uint32_t> values, bool bUntilAnswered) override;

    int32_t GetGameTick() const override;
    int32_t GetPlaySeconds() const override;
    bool IsGameRunning() const override;
    bool IsNetworkHost() const override;
    bool IsNetworkClient() const override;
    bool IsMainMenuScene() const override;
    bool GetNetworkGameSetting(const char*, CSStringA&) const override { return false; }
    int32_t GetLocalNetworkEntryValue() const override { return 0; }
    void RequestEndGame() override;
    bool IsEndGameRequested() const override;
    SSessionEnvironment& GetEnvironment() override { return m_environment; }

    // One world turn: the campaign's step and timers, the levels, the global script objects, the
    // weather, then the end of the game when one was asked for.
    void TickScripts() override;
    void EndScripts() override;

    // The world turn's parts: the campaign's state step, its timers, and one update of every global
    // script object (dropping those marked for removal; nStart 0 for the start updates).
    void StepCampaign();
    void RunCampaignTimers();
    void UpdateGlobalScriptObjects(int nStart);
    // One update of the world script object of level slot nSlot (with its timers unless nStart is 0),
    // dropping it when it is marked for removal.
    void UpdateLevelScripts(int nSlot, int nStart);
    // Function nFunction of the campaign (unless bCampaign is false), of every level's world script
    // object and of every global script object, each only where its script has it.
    void RaiseOnAllScripts(int nFunction, std::initializer_list<uint32_t> values, bool bCampaign = true);
    // The session's environment back to its start values.
    void ResetEnvironment() { m_environment = SSessionEnvironment(); }

    // Save games. The campaign and the global script objects are written as object references (each
    // object's reference count travels with it); a load hands the session the objects it read, which
    // replace none (the session is empty after the end of the game). False for data that cannot be right.
    void StoreScriptObjects(CSArchive& archive) const;
    bool LoadScriptObjects(CSArchive& archive);
    // The world script objects of a level slot, stored and loaded with their level.
    void StoreLevelScripts(int nSlot, CSArchive& archive) const;
    bool LoadLevelScripts(int nSlot, CSArchive& archive);

private:
    CCampaignScriptObject* m_pCampaign = nullptr;
    CSArray<CGlobalScriptObject*> m_arrGlobals;
    // Indexed by level slot; null where the level runs no script.
    CSArray<CWorldScriptObject*> m_arrLevelScripts;
    SSessionEnvironment m_environment;
};

// The game's own session: the one GetScriptSession answers unless a test installed another, and the
// one the world turn drives.
CGameScriptSession& GetGameScriptSession();
