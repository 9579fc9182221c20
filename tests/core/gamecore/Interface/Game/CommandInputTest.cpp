#include "gamecore/Interface/Game/CommandInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Writes every order as "type" or "type(p7,p6)" / "type(p1,p2)" for the aim order.
class COrderSinkLog final : public IOrderSink {
public:
    void Issue(int32_t nType, int nParams, const int32_t (*pParams)[2]) override
    {
        std::string strLine = std::to_string(nType);
        for (int i = 0; i < nParams; ++i)
            strLine += (i ? "," : "(") + std::to_string(pParams[i][1]);
        m_arrLines.push_back(nParams ? strLine + ")" : strLine);
    }
    std::string Joined() const
    {
        std::string strAll;
        for (const std::string& strLine : m_arrLines)
            strAll += (strAll.empty() ? "" : " ") + strLine;
        return strAll;
    }

    std::vector<std::string> m_arrLines;
};

SInputSample Walker()
{
    SInputSample s;
    s.m_bHero = s.m_bHeroAlive = 1;
    return s;
}

SInputSample Rider(int nGait)
{
    SInputSample s = Walker();
    s.m_bMounted = 1;
    s.m_nMountGait = nGait;
    return s;
}

// One tick per step; each step changes the sample before its tick.
std::string RunTicks(SInputSample s, const std::vector<std::function<void(SInputSample&)>>& arrSteps)
{
    CCommandInput input;
    COrderSinkLog log;
    for (const auto& step : arrSteps) {
        ++s.m_nTick;
        step(s);
        input.Tick(s, log, false);
    }
    return log.Joined();
}

auto Keys(int f, int b, int l, int r)
{
    return [=](SInputSample& s) {
        s.m_bForward = f;
        s.m_bBack = b;
        s.m_bLeft = l;
        s.m_bRight = r;
    };
}

auto Stick(float x, float y)
{
    return [=](SInputSample& s) {
        s.m_bStick = 1;
        s.m_fStickX = x;
        s.m_fStickY = y;
    };
}

auto Heading(uint8_t n)
{
    return [=](SInputSample& s) { s.m_nCameraHeading = n; };
}

TEST(CommandInputTest, KeysWalkRelativeToTheCameraAndSendOnlyChanges)
{
    const struct {
        const char* szWhat;
        std::vector<std::function<void(SInputSample&)>> arrSteps;
        const char* szLog;
    } CASES[] = {
        {"held forward, camera turns by 6",
         {Heading(250), Keys(1, 0, 0, 0), Keys(1, 0, 0, 0), Heading(0)},
         "14(250,1) 14(0,0)"},
        {"release after walking", {Keys(0, 0, 1, 0), Keys(0, 0, 0, 0), Keys(0, 0, 0, 0)}, "14(192,1) 15"},
        {"release without walking", {Keys(0, 0, 0, 0)}, ""},
        {"forward beats back", {Keys(1, 1, 0, 0)}, "14(0,1)"},
        {"back with both sides is back-left", {Keys(0, 1, 1, 1)}, "14(160,1)"},
        {"forward-right, then back-right", {Keys(1, 0, 0, 1), Keys(0, 1, 0, 1)}, "14(32,1) 14(96,0)"},
        {"blocked input stops the walk",
         {Keys(1, 0, 0, 0), [](SInputSample& s) { s.m_bInputAllowed = 0; }},
         "14(0,1) 15"},
        {"paused: nothing", {[](SInputSample& s) { s.m_bPaused = 1; }, Keys(1, 0, 0, 0)}, ""},
        {"dead hero: nothing", {[](SInputSample& s) { s.m_bHeroAlive = 0; }, Keys(1, 0, 0, 0)}, ""},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(RunTicks(Walker(), c.arrSteps), c.szLog) << c.szWhat;
}

TEST(CommandInputTest, TheStickWalksByItsAngleAndAMeleeStanceNeedsAFirmPush)
{
    const struct {
        const char* szWhat;
        int bMelee;
        float x, y;
        const char* szLog;
    } CASES[] = {
        {"forward", 0, 0.0f, 1.0f, "14(0,1)"},
        {"right", 0, 1.0f, 0.0f, "14(64,1)"},
        {"back", 0, 0.0f, -1.0f, "14(128,1)"},
        {"slight push walks outside a stance", 0, 0.0f, 0.5f, "14(0,1)"},
        {"slight push in a stance", 1, 0.0f, 0.5f, ""},
        {"firm push in a stance", 1, 0.0f, 0.7f, "14(0,1)"},
    };
    for (const auto& c : CASES) {
        SInputSample s = Walker();
        s.m_bMeleeStance = c.bMelee;
        EXPECT_EQ(RunTicks(s, {Stick(c.x, c.y)}), c.szLog) << c.szWhat;
    }
}

TEST(CommandInputTest, RidingInputSteersTheMount)
{
    const struct {
        const char* szWhat;
        int nGait;
        std::vector<std::function<void(SInputSample&)>> arrSteps;
        const char* szLog;
    } CASES[] = {
        {"back while standing, released", 0, {Keys(0, 1, 0, 0), Keys(0, 0, 0, 0)}, "21(100,1) 22"},
        {"back while galloping, released", 2, {Keys(0, 1, 0, 0), Keys(0, 0, 0, 0)}, "19(102,1) 20"},
        {"forward held, released", 1, {Keys(1, 0, 0, 0), Keys(1, 0, 0, 0), Keys(0, 0, 0, 0)}, "17(100,1) 18"},
        {"forward after backing ends the backing first", 0, {Keys(0, 1, 0, 0), Keys(1, 0, 0, 0), Keys(1, 0, 0, 0)},
         "21(100,1) 22 17(100,1)"},
        {"turn left held, released", 0, {Keys(0, 0, 1, 0), Keys(0, 0, 1, 0), Keys(0, 0, 0, 0)}, "24(100,1) 26"},
        {"left beats right", 0, {Keys(0, 0, 1, 1)}, "24(100,1)"},
        {"stick turn changes its rate without the start flag", 0, {Stick(-1.0f, 0.0f), Stick(-0.515f, 0.0f)},
         "24(100,1) 24(12,0)"},
        {"stick pulled fully back while moving stops", 1, {Stick(0.0f, -1.0f)}, "23(100,1)"},
        {"stick forward speed", 0, {Stick(0.0f, 0.75f)}, "17(25,1)"},
        {"backing goes on while turning", 0, {Keys(0, 1, 1, 0), Keys(0, 0, 1, 0)}, "24(100,1) 21(100,1)"},
        {"blocked input ends turn and movement", 1,
         {Keys(1, 0, 1, 0), [](SInputSample& s) { s.m_bInputAllowed = 0; }}, "24(100,1) 17(100,1) 26 18"},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(RunTicks(Rider(c.nGait), c.arrSteps), c.szLog) << c.szWhat;
}

TEST(CommandInputTest, TheAimStepSendsTheCameraPairOnlyWhenItChanges)
{
    const auto Aim = [](int nMode, uint8_t nHeading, uint8_t nAngle) {
        return [=](SInputSample& s) {
            s.m_nAimMode = nMode;
            s.m_nCameraHeading = nHeading;
            s.m_nCameraAngle = nAngle;
        };
    };
    EXPECT_EQ(RunTicks(Walker(), {Aim(AIM_CAMERA, 10, 5), Aim(AIM_CAMERA, 10, 5), Aim(AIM_CAMERA, 10, 6)}),
              "31(10,5) 31(10,6)");
    // Following the camera on foot sends no second angle; without an aim reason nothing goes out.
    EXPECT_EQ(RunTicks(Walker(), {Aim(AIM_FOLLOW, 40, 9), Aim(AIM_NONE, 80, 9)}), "31(40,0)");
    // A paused game still takes the aim, but not the walk.
    SInputSample paused = Walker();
    paused.m_bPaused = 1;
    EXPECT_EQ(RunTicks(paused, {Aim(AIM_CAMERA, 7, 1), Keys(1, 0, 0, 0)}), "31(7,1)");
}

TEST(CommandInputTest, ARidingKeyCommandMarksTheMountStoppedSoBackingStartsAfresh)
{
    CCommandInput input;
    COrderSinkLog log;
    SInputSample s = Rider(0);
    s.m_nTick = 1;
    s.m_bBack = 1;
    input.Tick(s, log, false);
    input.MarkRidingMoveState(s);
    EXPECT_EQ(input.State().m_nMoveType, ORDER_RIDE_FULL_STOP);
    // Type 23 in force while standing: backing is not sent again.
    s.m_nTick = 2;
    input.Tick(s, log, false);
    EXPECT_EQ(log.Joined(), "21(100,1)");
}

// The walking step runs once a world turn: a key pressed again within the same turn waits for the next,
// unless the step is forced, as a tick that waits for a network turn forces it.
TEST(CommandInputTest, AForcedWalkingStepRunsAgainWithinTheSameTurn)
{
    for (const bool bForce : {false, true}) {
        CCommandInput input;
        COrderSinkLog log;
        SInputSample s = Walker();
        s.m_nTick = 7;
        input.Tick(s, log, false);
        s.m_bForward = 1;
        input.Tick(s, log, bForce);
        EXPECT_EQ(log.Joined(), bForce ? "14(0,1)" : "") << bForce;
    }
}

// Writes what the test walker does, a word a deed, with the tick it did it on.
class CWalkerLog final : public ITestWalkerHands {
public:
    void TurnCamera(double fRadians) override
    {
        m_fTurned += fRadians;
        ++m_nTurns;
    }
    void Jump() override { Add("jump"); }
    void UseContextAction() override { Add("use"); }
    void AttackAimTarget() override { ++m_nAttacks; }
    void ToggleWeapon() override { Add("weapon"); }
    void Add(const char* szDeed) { m_strDeeds += (m_strDeeds.empty() ? "" : " ") + std::string(szDeed) + "@" + std::to_string(m_nTick); }

    int32_t m_nTick = 0;
    double m_fTurned = 0.0;
    int m_nTurns = 0;
    int m_nAttacks = 0;
    std::string m_strDeeds;
};

// The walker walks on by itself; a hero that stood still since the last check (every 50 ticks) turns
// the camera a twentieth of a radian for 15 ticks, jumping every fifth; what it may use it uses at once
// and then not before 1800 ticks have passed; a foe it aims at it fights after resting 1800 ticks, its
// weapon drawn for it, striking every fifth tick for 3600 ticks; without a foe it puts the weapon away.
TEST(CommandInputTest, TheTestWalkerWalksOnAndSteersRoundWhatStopsIt)
{
    CCommandInput input;
    COrderSinkLog orders;
    CWalkerLog hands;
    SInputSample s = Walker();
    s.m_bTestWalker = 1;
    for (int32_t nTick = 1; nTick <= 60; ++nTick) {
        s.m_nTick = hands.m_nTick = nTick;
        input.WalkTestWalker(s, hands);
        input.Tick(s, orders, false);
    }
    EXPECT_EQ(orders.Joined(), "14(0,1)") << "walks forward without a key";
    EXPECT_EQ(hands.m_nTurns, 11) << "stuck at tick 50: ticks 50 to 60 of 15";
    EXPECT_NEAR(hands.m_fTurned, 0.55, 1e-9);
    EXPECT_EQ(hands.m_strDeeds, "jump@50 jump@55 jump@60");

    CCommandInput fighter;
    CWalkerLog fight;
    SInputSample f = Walker();
    f.m_bTestWalker = f.m_bWalkerUse = f.m_bWalkerFoe = 1;
    for (int32_t nTick = 1; nTick <= 5830; ++nTick) {
        // The hero keeps walking: it never counts as stuck.
        f.m_nTick = fight.m_nTick = nTick;
        f.m_anHeroPosition[0] = nTick * 10;
        f.m_bWeaponDrawn = nTick > 1801;
        if (nTick == 5800)
            f.m_bWalkerFoe = 0;
        fighter.WalkTestWalker(f, fight);
    }
    EXPECT_EQ(fight.m_strDeeds, "use@1801 weapon@1801 use@3602 use@5403 weapon@5820");
    EXPECT_EQ(fight.m_nAttacks, 720) << "every fifth tick of the attack phase, ticks 1802 to 5402";
    EXPECT_EQ(fight.m_nTurns, 0);
}

// Riding, the walker gallops on; a mount that stood still since the last check turns right on the spot.
TEST(CommandInputTest, TheTestWalkerRidesOnAndTurnsAMountThatStoodStill)
{
    CCommandInput input;
    COrderSinkLog orders;
    SInputSample s = Rider(2);
    s.m_bTestWalker = 1;
    for (int32_t nTick = 1; nTick <= 52; ++nTick) {
        s.m_nTick = nTick;
        input.Tick(s, orders, false);
    }
    EXPECT_EQ(orders.Joined(), "17(100,1) 25(100,1) 18");
}

} // namespace
