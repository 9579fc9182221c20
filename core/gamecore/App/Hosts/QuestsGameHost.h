#pragma once
// The game as the quest screens read it (IQuestsGame): the running game's levels placed on the world
// map by their neighbour links, their pictures from the levels' mip-map files, explored squares, map
// signs and teleport lists, the local player's hero and quests, and the single-player pause that the
// message boxes take too. Start-up installs it with the menu hosts. Main thread only.
#include "gamecore/Interface/Quests/QuestsGame.h"

IQuestsGame& QuestsGameHost();
