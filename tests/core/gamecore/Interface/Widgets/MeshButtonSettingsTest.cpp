// The mesh buttons' tuning values as the console sees them: the defaults the buttons start with (one of
// them negative, one an exact fraction), every value of the type accepted, and the console's writes
// landing in the record the buttons read.
#include "gamecore/Interface/Widgets/MeshButtonSettings.h"

#include "enginecore/Misc/Console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MeshButtonSettingsTest : public ::testing::Test {
protected:
    // The console writes into the one record that MeshButtonSettings() hands out, so a value set
    // by one test would still be there for the next. Assigning a freshly built record puts every
    // default back, whichever fields the test changed.
    void TearDown() override { MeshButtonSettings() = SMeshButtonSettings(); }
};

TEST_F(MeshButtonSettingsTest, TheRecordStartsWithTheButtonsDefaults)
{
    // A local record rather than the shared one: it shows only what the type's own initialisers
    // give, whatever the console has written before.
    const SMeshButtonSettings v;
    struct Case {
        const char* szName;
        float fValue;
        float fDefault;
    };
    const Case aCases[] = {
        {"TuneStepX", v.TuneStepX, 0.01f},
        {"TuneStepY", v.TuneStepY, 0.01f},
        {"TuneStepZ", v.TuneStepZ, 0.01f},
        {"TuneStepDistance", v.TuneStepDistance, 0.02f},
        {"TuneStepAzimuth", v.TuneStepAzimuth, 0.01f},
        {"TuneStepPolar", v.TuneStepPolar, 0.01f},
        {"TuneStepRotation", v.TuneStepRotation, 0.01f},
        {"PadAzimuthRate", v.PadAzimuthRate, -2.0f},
        {"PadPolarRate", v.PadPolarRate, 2.0f},
        {"HeadFramingHeight", v.HeadFramingHeight, 38.0f / 256.0f},
    };
    // Exact comparison holds because both sides come from the same float values; 38/256 is
    // 0.1484375, which a float stores without rounding.
    for (const Case& c : aCases)
        EXPECT_EQ(c.fValue, c.fDefault) << c.szName;
    EXPECT_EQ(v.PreviewCache, 1);
    EXPECT_EQ(v.PreviewCacheLimit, 50);
}

TEST_F(MeshButtonSettingsTest, TheConsoleWritesAnyValueOfTheTypeIntoTheRecord)
{
    struct Case {
        const char* szLine;
        float (*pfnRead)(const SMeshButtonSettings&);
        float fExpected;
    };
    // The integer fields are read through float so that one table serves both kinds; the values
    // used here are small enough to convert exactly. A limit of 0, a negative switch and a rate of
    // -1000000 must arrive unclamped.
    const Case aCases[] = {
        {"MeshButton.TuneStepRotation 0.5", [](const SMeshButtonSettings& v) { return v.TuneStepRotation; }, 0.5f},
        {"MeshButton.PadAzimuthRate -1000000", [](const SMeshButtonSettings& v) { return v.PadAzimuthRate; },
         -1000000.0f},
        {"MeshButton.HeadFramingHeight -3.25", [](const SMeshButtonSettings& v) { return v.HeadFramingHeight; },
         -3.25f},
        {"MeshButton.PreviewCacheLimit 0", [](const SMeshButtonSettings& v) { return float(v.PreviewCacheLimit); },
         0.0f},
        {"MeshButton.PreviewCache -7", [](const SMeshButtonSettings& v) { return float(v.PreviewCache); }, -7.0f},
    };
    for (const Case& c : aCases) {
        GetConsole().Execute(c.szLine, false, false);
        EXPECT_EQ(c.pfnRead(MeshButtonSettings()), c.fExpected) << c.szLine;
    }
}

} // namespace
