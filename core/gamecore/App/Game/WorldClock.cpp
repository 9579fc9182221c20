/*
 * Advances the seconds, the day clock, the weather and the gusts by one turn, and derives the time
 * of day on demand instead of storing it. The day clock and weather values sit in the script
 * session's environment, while s_clock holds the tick counter, gusts and wind vector.
 * UpdateWindVector adds the gusts that UpdateWeatherDrift last drew, so it has to run after it to
 * use the same turn's gusts.
 */
#include "gamecore/App/Game/WorldClock.h"

#include "enginecore/Misc/SessionWords.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Game/WorldConfig.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GamePresentation.h"
#include "gamecore/Session/ScriptSession.h"

namespace {

// The default day: an hour of play, dawn at 60 and dusk at 205 of 256.
constexpr int32_t DEFAULT_DAY_MINUTES = 60;
constexpr int32_t DEFAULT_DAWN = 60;
constexpr int32_t DEFAULT_DUSK = 205;
constexpr int32_t TICKS_PER_SECOND_OF_DAY = 30;
constexpr int32_t GUST_PERIOD = 10;

SWorldClock s_clock;

int32_t ClampGust(int32_t nValue)
{
    return nValue < -GUST_LIMIT ? -GUST_LIMIT : (nValue > GUST_LIMIT ? GUST_LIMIT : nValue);
}

void UpdateWindGusts()
{
    // Both draws are separate statements, which fixes their order on every peer.
    const int nFirst = GameRandom();
    const int nSecond = GameRandom();
    // A draw modulo 11, less 5, is a step of -5 to 5; a gust at 18 with a step of 4 stops at 20.
    s_clock.m_nGustX = ClampGust(s_clock.m_nGustX + nFirst % 11 - 5);
    s_clock.m_nGustY = ClampGust(s_clock.m_nGustY + nSecond % 11 - 5);
}

} // namespace

SWorldClock& GetWorldClock()
{
    return s_clock;
}

SSessionEnvironment& GetWorldEnvironment()
{
    return GetScriptSession().GetEnvironment();
}

int32_t GetTimeOfDay()
{
    const SSessionEnvironment& env = GetWorldEnvironment();
    if (env.m_nDayLength <= 0)
        return 0;
    // With 108000 ticks a day, clock 162000 is 54000 ticks into its day, which gives 54000 * 256 /
    // 108000 = 128. The product is 64-bit because very long days would overflow 32 bits.
    return static_cast<int32_t>(int64_t(env.m_nDayClock % env.m_nDayLength) * 256 / env.m_nDayLength);
}

int32_t GetDawnTick()
{
    const SSessionEnvironment& env = GetWorldEnvironment();
    return static_cast<int32_t>(int64_t(env.m_nDayLength) * env.m_nDayPoint1 / 256);
}

int32_t GetDuskTick()
{
    const SSessionEnvironment& env = GetWorldEnvironment();
    return static_cast<int32_t>(int64_t(env.m_nDayLength) * env.m_nDayPoint2 / 256);
}

void SetDayCycleTicks(int32_t nLength, int32_t nDawn, int32_t nDusk)
{
    SSessionEnvironment& env = GetWorldEnvironment();
    const bool bHadLength = env.m_nDayLength > 0;
    // Read before the length changes, since the position depends on it. Going from 108000 to 54000
    // ticks, position 128 becomes 27000 ticks into the day.
    const int32_t nPosition = GetTimeOfDay();
    env.m_nDayLength = nLength;
    env.m_nDayPoint1 = nDawn;
    env.m_nDayPoint2 = nDusk;
    if (bHadLength)
        SetTimeOfDay(nPosition);
}

void SetDayCycle(int32_t nMinutes, int32_t nDawn, int32_t nDusk)
{
    SetDayCycleTicks(nMinutes * TICKS_PER_DAY_MINUTE, nDawn, nDusk);
}

void SetDayCycleSeconds(int32_t nSeconds, int32_t nDawn, int32_t nDusk)
{
    SetDayCycleTicks(nSeconds * TICKS_PER_SECOND_OF_DAY, nDawn, nDusk);
}

void SetTimeOfDay(int32_t nPosition)
{
    SSessionEnvironment& env = GetWorldEnvironment();
    const int32_t nLength = env.m_nDayLength;
    // Setting the position already shown changes nothing; otherwise the clock would snap back to
    // the start of that 256th and lose the ticks run since.
    if (nLength <= 0 || nPosition == GetTimeOfDay())
        return;
    env.m_nDayClock = nLength * (env.m_nDayClock / nLength) + static_cast<int32_t>(int64_t(nPosition) * nLength / 256);
}

bool IsNearDawnOrDusk(int32_t nLead)
{
    const SSessionEnvironment& env = GetWorldEnvironment();
    if (!GetCurrentLevel() || env.m_nDayLength <= 0)
        return false;
    const int32_t nTime = env.m_nDayClock % env.m_nDayLength;
    // For a day of 108000 ticks and factor 6 the half band is 2531 / 2 = 1265 ticks. Dawn at 60 is
    // tick 25312, so a lead of 100 matches ticks 23947 to 24047.
    const int32_t nHalfBand = static_cast<int32_t>(int64_t(env.m_nDayLength) * s_clock.m_nDawnDuskBandFactor / 256) / 2;
    const auto InLead = [&](int32_t nPoint) { return nTime >= nPoint - nHalfBand - nLead && nTime <= nPoint - nHalfBand; };
    return InLead(GetDawnTick()) || InLead(GetDuskTick());
}

void AdvanceWorldClock(bool bClockStands)
{
    if (++s_clock.m_nTickInSecond >= GetSession().m_nGameRate) {
        ++GetSession().m_nGameSeconds;
        s_clock.m_nTickInSecond = 0;
    }
    // The seconds above count on even while the day clock stands.
    if (bClockStands)
        return;
    ++GetWorldEnvironment().m_nDayClock;
}

void UpdateWeatherDrift()
{
    if (static_cast<uint32_t>(GetSession().m_nGameTurn) % 3 == 0) {
        SSessionEnvironment& env = GetWorldEnvironment();
        env.m_nWind = StepTowards(env.m_nWind, env.m_nWindTarget);
        env.m_nWindDirection = StepDirectionTowards(env.m_nWindDirection, env.m_nWindDirectionTarget);
        env.m_nRain = StepTowards(env.m_nRain, env.m_nRainTarget);
        env.m_nSnow = StepTowards(env.m_nSnow, env.m_nSnowTarget);
    }
    if (s_clock.m_nGustCountdown <= 0) {
        // Ten turns count this down to 0 and the next one draws, hence a period of eleven turns.
        s_clock.m_nGustCountdown = GUST_PERIOD;
        UpdateWindGusts();
    } else {
        --s_clock.m_nGustCountdown;
    }
    if (CountDownWorldConfigBlends())
        GetGamePresentation().ApplySkyBoxDayState();
}

void UpdateWindVector(bool bCalm)
{
    if (bCalm) {
        s_clock.m_nWindX = s_clock.m_nWindY = 0;
        return;
    }
    const SSessionEnvironment& env = GetWorldEnvironment();
    int32_t x = 0, y = 0;
    DirectionToVector(env.m_nWindDirection, env.m_nWind, x, y);
    s_clock.m_nWindX = x + s_clock.m_nGustX;
    s_clock.m_nWindY = y + s_clock.m_nGustY;
}

int GameRandom()
{
    return DrawGameRandom();
}

void ResetWorldClock()
{
    s_clock = SWorldClock();
    GetWorldEnvironment() = SSessionEnvironment();
    // With no length set, SetDayCycle sees no earlier day and carries no position over.
    GetWorldEnvironment().m_nDayLength = 0;
    SetDayCycle(DEFAULT_DAY_MINUTES, DEFAULT_DAWN, DEFAULT_DUSK);
    GetSession().m_nGameSeconds = 0;
}
