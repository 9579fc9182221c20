/*
 * Keeps the installed game in one global pointer; replacing or clearing it never deletes the old
 * one.
 */
#include "gamecore/Interface/Quests/QuestsGame.h"

namespace {

IQuestsGame* s_pQuestsGame = nullptr;

} // namespace

IQuestsGame* GetQuestsGame()
{
    return s_pQuestsGame;
}

IQuestsGame* SetQuestsGame(IQuestsGame* pGame)
{
    IQuestsGame* pPrevious = s_pQuestsGame;
    s_pQuestsGame = pGame;
    return pPrevious;
}
