#pragma once
// Holds every free slot of the command pool while it lives, so that the code under test finds the pool
// full and `new CCommand` yields null; the pool's refusals are captured, not printed.
#include <vector>

#include "common/ErrorCapture.h"
#include "gamecore/Gameplay/Command.h"

class CCommandPoolFull {
public:
    CCommandPoolFull()
    {
        while (CCommand* pSlot = new CCommand(0))
            m_arrHeld.push_back(pSlot);
        m_errors.Clear();
    }
    ~CCommandPoolFull()
    {
        for (CCommand* pSlot : m_arrHeld)
            pSlot->Release();
    }
    CCommandPoolFull(const CCommandPoolFull&) = delete;
    CCommandPoolFull& operator=(const CCommandPoolFull&) = delete;

    // Code under test asked for a command and was refused (each refusal is reported).
    bool Refused() const { return m_errors.Contains("is full"); }

private:
    CErrorCapture m_errors;
    std::vector<CCommand*> m_arrHeld;
};
