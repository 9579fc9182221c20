#pragma once

#include <vector>

#include "gamecore/Interface/Game/InGameInterface.h"

// The game's interface, noting the key commands it is asked to run.
class CKeyCommandNotes final : public CInGameInterface {
public:
    int ProcessGameKeyCommand(int bPressed, int nKeyCommand) override
    {
        if (bPressed)
            m_arrCommands.push_back(nKeyCommand);
        return 1;
    }

    std::vector<int> m_arrCommands;
};
