#include "gamecore/Sound/GameSound.h"

bool InitGameSound()
{
    return true;
}

void ShutdownGameSound()
{
}

void UpdateGameSound()
{
}

void UpdateMusicRequest()
{
}
