#pragma once
// The films' clock, driven by the test: installed while the object lives, starting at 1000 ms, so a
// film's position moves only when the test advances it. One at a time.
#include "gamecore/Video/VideoDecoder.h"

#include <atomic>
#include <cstdint>

class CTestFilmClock {
public:
    CTestFilmClock()
    {
        s_nNow = 1000;
        SetVideoDecoderClock(Now);
    }
    ~CTestFilmClock() { SetVideoDecoderClock(nullptr); }
    CTestFilmClock(const CTestFilmClock&) = delete;
    CTestFilmClock& operator=(const CTestFilmClock&) = delete;

    void Advance(uint32_t nMilliseconds) { s_nNow += nMilliseconds; }

private:
    static uint32_t Now() { return s_nNow; }

    static inline std::atomic<uint32_t> s_nNow{0};
};
