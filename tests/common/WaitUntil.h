#pragma once
// Waits for a condition that another thread brings about (a decoded frame, a completed film). The
// condition is what the test waits for; the limit only keeps a broken build from hanging, and is far
// beyond what a loaded machine needs, so the outcome never depends on how fast the machine is.
#include <chrono>
#include <thread>

// True once fnCondition holds; false only when it never did within the limit. A wait on several game
// processes starting and meeting each other gives a longer limit: on a loaded machine each of them runs
// many times slower.
template <class Fn> bool WaitUntil(Fn fnCondition, std::chrono::seconds limitAfter = std::chrono::minutes(1))
{
    const auto limit = std::chrono::steady_clock::now() + limitAfter;
    while (!fnCondition()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
