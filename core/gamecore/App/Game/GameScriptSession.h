#pragma once
// The running game as its scripts see it: players and levels from the session values, the campaign
// script object, the global script objects and the levels' world script objects in creation order,
// the clock, and the weather and day values that campaign natives set and the world turn eases.
// The script host object calls of the world turn (SessionScripts.h) run through it. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "gamecore/Session/ScriptSession.h"

class CSArchive;
class CWorld;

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
    const SHeroCharacterRecord* GetPlayerCharacterRecord(int nSlot) const override;

    CCampaignScriptObject* GetCampaignScriptObject() const override { return m_pCampaign; }
    CCampaignScriptObject* StartCampaign(const char* szScript, const char* szName, int32_t nValue) override;
    int GetGlobalScriptObjectCount() const override { return m_arrGlobals.GetSize(); }
    CGlobalScriptObject* GetGlobalScriptObject(int nIndex) const override;
    CGlobalScriptObject* CreateGlobalScriptObject(const char* szPath) override;
    int GetLevelCount() const override;
    CWorldScriptObject* GetLevelScriptObject(int nSlot) const override;
    CWorldScriptObject* GetWorldScriptObject(int nSlot, int nIndex) const override;
    int GetWorldScriptObjectCount(int nSlot) const override;
    CWorldScriptObject* CreateWorldScriptObject(CWorld& level, const char* szPath) override;
    void SetDayCycle(int32_t nMinutes, int32_t nDawn, int32_t nDusk) override;
    void SetTimeOfDay(int32_t nTime) override;
    int32_t GetTimeOfDay() const override;
    bool IsDayChangeNear(int32_t nTicks) const override;
    void SetHorizonFile(const char* szFile) override;
    void SetHorizonPentagram(const char* szText) override;
    void SetHorizonPentagramStrength(int32_t nPercent) override;
    void SetViewDistanceOverride(int32_t nPercent) override;
    void LoadWorldConfig(const char* szFile, bool bKeys, bool bNames, int32_t nTicks) override;
    const CSStringW* GetPlayerName(int nSlot, bool bGuild) const override;
    int GetPlayerGroup(int nSlot) const override;
    int32_t GetPlayerGroupValue(int nGroup) const override;
    void SetPlayerGroupValue(int nGroup, int32_t nValue) override;
    void StopFastForward() override;
    int RequestVideoCutscene(const char* szName, int32_t nOption, int32_t bNotify) override;
    void LoadLevel(const char* szLevel, const char* szScript, int nSlot) override;
    int RaiseLevelEvent(int nSlot, int nEvent, std::initializer_list<uint32_t> values, bool bUntilAnswered) override;
    int RaiseTargetedEvent(int nTarget, int nSlot, int nEvent, std::initializer_list<uint32_t> values) override;
    void CallLevelCommand(int nSlot, int nCommand, std::initializer_list<uint32_t> values) override;
    CScriptObject* FindScriptObject(int nNumber) const override;

    int32_t GetGameTick() const override;
    int32_t GetPlaySeconds() const override;
    bool IsGameRunning() const override;
    bool IsNetworkHost() const override;
    bool IsNetworkClient() const override;
    bool IsMainMenuScene() const override;
    bool GetNetworkGameSetting(const char*, CSStringA&) const override { return false; }
    int32_t GetLocalNetworkEntryValue() const override { return 0; }
    void RequestEndGame() override;
    void RequestNextGame(const char* szCampaignFile, const char* szStartText, const char* szThird) override;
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
    // One update of each world script object of level slot nSlot (with its timers unless nStart is 0)
    // that is not finished, dropping those that are.
    void UpdateLevelScripts(int nSlot, int nStart);
    // Function nFunction of the campaign (unless bCampaign is false), of every level's world script
    // objects and of every global script object, each only where its script has it.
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
    bool LoadLevelScripts(CWorld& level, CSArchive& archive);

private:
    // The index in m_arrWorldScripts of world script object k of level slot nSlot, or -1.
    int FindWorldScriptObject(int nSlot, int nIndex) const;
    // Calls fnVisit on the campaign object, the world script objects of level slot nSlot and the global
    // script objects, in that order, until it answers true; the counts are read again on every step, so
    // script objects a call adds are reached and removed ones are not. True when a call answered true.
    template <class F> bool VisitLevelReceivers(int nSlot, F fnVisit);

    CCampaignScriptObject* m_pCampaign = nullptr;
    CSArray<CGlobalScriptObject*> m_arrGlobals;
    // Every level's world script objects in creation order; each knows its level.
    CSArray<CWorldScriptObject*> m_arrWorldScripts;
    SSessionEnvironment m_environment;
};

// The game's own session: the one GetScriptSession answers unless a test installed another, and the
// one the world turn drives.
CGameScriptSession& GetGameScriptSession();
