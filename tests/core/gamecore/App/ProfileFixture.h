#pragma once
// A mounted data folder with the profile session, the settings and the mouse and keyboard state put
// back to their start values before and after each test.
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Saves/PlayerProfiles.h"
#include "gamecore/App/Startup/Settings.h"

class CProfileTest : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        CMouseKbd::ResetState();
        ResetProfileSession();
        GetCurrentSettings() = CSettings();
        Mount(Vfs("data"));
    }
    void TearDown() override
    {
        ResetProfileSession();
        GetCurrentSettings() = CSettings();
        CVfsTest::TearDown();
    }
};
