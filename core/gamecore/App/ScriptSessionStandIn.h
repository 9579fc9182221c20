/*
 * Answers the script session interface with real scripts but fixed replies for players, levels and
 * network: counts are 0, objects null, flags false. The campaign pointer doubles as the running
 * state, and the end request is a flag that the tick acts on later.
 */
#pragma once
// The session's script side until game start, levels and players are built: a campaign object, the
// list of global script objects, a tick counter and the environment values; no players, no levels.
#include "enginecore/StdLib/Array.h"
#include "gamecore/App/ScriptSession.h"

class CScriptSessionStandIn : public IScriptSession {
public:
    CScriptSessionStandIn() = default;
    ~CScriptSessionStandIn() override;

    int GetPlayerSlotCount() const override { return 0; }
    // With no slots, -1 can never be mistaken for a valid slot number.
    int GetLocalPlayerNumber() const override { return -1; }
    uint32_t GetPlayerObject(int) const override { return 0; }
    uint32_t GetPlayerHero(int) const override { return 0; }

    CCampaignScriptObject* GetCampaignScriptObject() const override { return m_pCampaign; }
    CCampaignScriptObject* StartCampaign(const char* szScript, const char* szName, int32_t nValue) override;
    int GetGlobalScriptObjectCount() const override { return m_arrGlobals.GetSize(); }
    CGlobalScriptObject* GetGlobalScriptObject(int nIndex) const override;
    CGlobalScriptObject* CreateGlobalScriptObject(const char* szPath) override;
    int GetLevelCount() const override { return 0; }
    CWorldScriptObject* GetLevelScriptObject(int) const override { return nullptr; }
    CWorldScriptObject* GetWorldScriptObject(int, int) const override { return nullptr; }
    void LoadLevel(const char*, const char*, int) override {}

    int32_t GetGameTick() const override { return m_nTick; }
    int32_t GetPlaySeconds() const override;
    // Global script objects alone do not count as a running game; only a campaign does.
    bool IsGameRunning() const override { return m_pCampaign != nullptr; }
    bool IsNetworkHost() const override { return false; }
    bool IsNetworkClient() const override { return false; }
    bool IsMainMenuScene() const override { return false; }
    bool GetNetworkGameSetting(const char*, CSStringA&) const override { return false; }
    int32_t GetLocalNetworkEntryValue() const override { return 0; }
    // Only notes the wish, so a script can call it from its own update without its object being
    // released under it.
    void RequestEndGame() override { m_bEndRequested = true; }
    bool IsEndGameRequested() const override { return m_bEndRequested; }
    SSessionEnvironment& GetEnvironment() override { return m_environment; }

    void TickScripts() override;
    void EndScripts() override;

private:
    void EaseWeather();

    // Created by StartCampaign and released by EndScripts; null in between games.
    CCampaignScriptObject* m_pCampaign = nullptr;
    // Holds the pointers that TickScripts or EndScripts releases. Removing one moves later objects
    // down, so an index is not a lasting handle.
    CSArray<CGlobalScriptObject*> m_arrGlobals;
    SSessionEnvironment m_environment;
    int32_t m_nTick = 0;
    bool m_bEndRequested = false;
};
