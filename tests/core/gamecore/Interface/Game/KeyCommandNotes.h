#pragma once

#include <vector>

#include "gamecore/App/Hosts/GameCallbacks.h"
#include "gamecore/Interface/Game/InGameInterface.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/UserInterface.h"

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

// A game interface and the noting interface, in place for a test's scope; the ones before them are put
// back at its end, however the test ends.
class CKeyCommandInterfaces {
public:
    CKeyCommandInterfaces() : m_pPreviousGame(SetGameInterface(&game)), m_pPreviousUi(SetUserInterface(&ui)) {}
    ~CKeyCommandInterfaces()
    {
        SetUserInterface(m_pPreviousUi);
        SetGameInterface(m_pPreviousGame);
    }
    CKeyCommandInterfaces(const CKeyCommandInterfaces&) = delete;
    CKeyCommandInterfaces& operator=(const CKeyCommandInterfaces&) = delete;

    CGameInterface game;
    CKeyCommandNotes ui;

private:
    IGameInterface* m_pPreviousGame;
    IUserInterface* m_pPreviousUi;
};
