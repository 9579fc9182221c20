#pragma once
#include <sched.h>

// A set of processors a thread may run on, read from the calling thread, so that it can pin the
// thread to one processor and later hand the thread its old set back.
class CThreadAffinity {
public:
    // Reads the calling thread's set; false when it cannot be read.
    bool Read();
    // True when the set read holds exactly one processor.
    bool IsSingleProcessor() const;
    // Lowest processor number of the set, -1 when none (or nothing was read).
    int LowestProcessor() const;
    // Moves the calling thread to the lowest processor of the set; false when that fails.
    bool PinToLowest() const;
    // Gives the calling thread the whole set again; false when that fails.
    bool Apply() const;

private:
    cpu_set_t m_set{};
    bool m_bRead = false;
};
