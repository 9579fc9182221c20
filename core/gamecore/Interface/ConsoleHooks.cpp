#include "gamecore/Interface/ConsoleHooks.h"

// The interface has no console window yet, so there is nothing to add the text to.
void ShowConsoleText(const char16_t*) {}

int HandleUnknownConsoleCommand(const char*)
{
    return 0;
}
