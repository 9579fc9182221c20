#pragma once
// A rules script in a temporary data folder for a combat test: a forwarding unit whose listed commands
// answer through the test's natives, loaded as the game's rules script between Start and Stop.
#include <initializer_list>

#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"

class CRulesScriptHost : public zctest::CScriptUnitTest {
public:
    void Start(int nCommands, std::initializer_list<SForwardedCommand> commands, const SGuid& guid)
    {
        SetUp();
        m_bStarted = true;
        ASSERT_TRUE(WriteForwardingUnit("Scripts/Rules.zco", nCommands, commands, guid));
        Mount(Vfs("data"), "wd;zco");
        LoadRulesScript("Scripts\\Rules.zco");
        ASSERT_NE(GetRulesInstance(), nullptr);
    }
    void Stop()
    {
        if (!m_bStarted)
            return;
        UnloadRulesScript();
        TearDown();
        m_bStarted = false;
    }
    void TestBody() override {}

private:
    bool m_bStarted = false;
};
