#pragma once
// The interface subsystems (item engine, dialogs, front-end menus, in-game HUD, item screens, quests
// and trade) as the shell, the scripts and the screens call them: one interface, reached through one
// process-wide pointer. The in-game interface (Interface/Game/InGameInterface.h) answers unless another
// is installed, so the pointer's pair is defined beside it (Interface/Game/UserInterface.cpp); tests
// install doubles. Main thread only.
// The seam comes in parts by who calls it: the main loop and the window (InterfaceFrame.h), the world's
// turn and the save (InterfaceGameTurn.h), and the scripts, films and screens (InterfaceScreens.h);
// callers reach their part through its getter, which answers the installed interface.
#include "gamecore/Session/InterfaceFrame.h"
#include "gamecore/Session/InterfaceGameTurn.h"
#include "gamecore/Session/InterfaceScreens.h"

class IUserInterface : public IInterfaceFrame, public IInterfaceGameTurn, public IInterfaceScreens {};

// The installed interface: the in-game interface unless another one is installed.
IUserInterface& GetUserInterface();
// Installs pInterface (null: the in-game interface again); returns the one installed before.
IUserInterface* SetUserInterface(IUserInterface* pInterface);
