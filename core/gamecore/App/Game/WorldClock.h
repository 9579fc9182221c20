#pragma once
// The game clock, the day cycle and the wind of a running game. The day clock, the day length, the
// wind, rain and snow with their targets live in the script session's environment (campaign natives
// set them); this adds the seconds, dawn and dusk, the gusts and the wind vector. Everything here is
// part of the deterministic world turn: integers, 16.16 fixed point and the game's own random generator
// only, so every peer of a network game computes the same values. Main thread only.
#include <cstdint>

constexpr int32_t TICKS_PER_DAY_MINUTE = 1800;
constexpr int32_t GUST_LIMIT = 20;

struct SWorldClock {
    int32_t m_nTickInSecond = 0;
    // -1: none; else the time of day in 256ths shown instead of the clock.
    float m_fForcedTimeOfDay = -1.0f;
    int32_t m_nDawnDuskBandFactor = 6;
    int32_t m_nGustX = 0;
    int32_t m_nGustY = 0;
    int32_t m_nGustCountdown = 0;
    // The wind vector the particles read.
    int32_t m_nWindX = 0;
    int32_t m_nWindY = 0;
};

struct SSessionEnvironment;

SWorldClock& GetWorldClock();
// The day clock, day length, wind, rain and snow (the script session's environment).
SSessionEnvironment& GetWorldEnvironment();

// A day of nMinutes (1800 ticks each) with dawn and dusk in 256ths of the day; keeps the time of day.
void SetDayCycle(int32_t nMinutes, int32_t nDawn, int32_t nDusk);
void SetDayCycleSeconds(int32_t nSeconds, int32_t nDawn, int32_t nDusk);
void SetDayCycleTicks(int32_t nTicks, int32_t nDawn, int32_t nDusk);
// Moves the clock to a position of the day (256ths) without changing the number of days run.
void SetTimeOfDay(int32_t nPosition);
// The time of day in 256ths.
int32_t GetTimeOfDay();
// Ticks into the day at which dawn and dusk begin.
int32_t GetDawnTick();
int32_t GetDuskTick();
// True when the time of day lies within nLead ticks before the band around dawn or dusk.
bool IsNearDawnOrDusk(int32_t nLead);
// One turn of the clock: the seconds, and the day clock unless bClockStands.
void AdvanceWorldClock(bool bClockStands);
// One turn of the weather: wind and weather values drift toward their targets every third turn, gusts
// change every eleventh, and the world configuration's blends count down.
void UpdateWeatherDrift();
// The wind vector of the turn from direction, strength and gusts (0, 0 with bCalm).
void UpdateWindVector(bool bCalm);
// Draws the next value of the game's deterministic generator, 0..0x7FFF.
int GameRandom();
// Back to the start state with the default day cycle.
void ResetWorldClock();
