#pragma once
// A hero whose rules script is a unit of the test's own, whose commands forward to the test's natives.
// The test writes the unit and the parameter file, then starts the hero; the hero, the rules script and
// the parameters go again after every test.
#include <gtest/gtest.h>

#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Session/ParamFile.h"

class CHeroRulesUnitTest : public zctest::CScriptUnitTest {
protected:
    // Loads the rules script and makes the hero of the template.
    void StartHero(const char* szRulesScript, const char* szTemplate)
    {
        LoadRulesScript(szRulesScript);
        ASSERT_NE(GetRulesInstance(), nullptr);
        m_pHero = static_cast<CHero*>(CreateObjectFromParamsBound(GetUpdateIdByName(szTemplate)));
        ASSERT_NE(m_pHero, nullptr);
    }
    void TearDown() override
    {
        if (m_pHero) {
            m_pHero->ReleaseEntity(0);
            m_pHero->Release();
        }
        UnloadRulesScript();
        FreeParameters();
        zctest::CScriptUnitTest::TearDown();
    }

    CHero* m_pHero = nullptr;
};
