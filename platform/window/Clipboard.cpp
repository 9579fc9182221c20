#include "platform/window/Clipboard.h"

#include <SDL2/SDL.h>

namespace {

std::string s_strLocalClipboard;
bool s_bLocalTextInput = false;

bool HasVideo()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

} // namespace

bool SetClipboardText(const std::string& strUtf8)
{
    if (!HasVideo()) {
        s_strLocalClipboard = strUtf8;
        return true;
    }
    return SDL_SetClipboardText(strUtf8.c_str()) == 0;
}

bool GetClipboardText(std::string& strUtf8)
{
    strUtf8.clear();
    if (!HasVideo()) {
        strUtf8 = s_strLocalClipboard;
        return !strUtf8.empty();
    }
    if (!SDL_HasClipboardText())
        return false;
    char* szText = SDL_GetClipboardText();
    if (!szText)
        return false;
    strUtf8 = szText;
    SDL_free(szText);
    return !strUtf8.empty();
}

void StartTextInput()
{
    s_bLocalTextInput = true;
    if (HasVideo())
        SDL_StartTextInput();
}

void StopTextInput()
{
    s_bLocalTextInput = false;
    if (HasVideo())
        SDL_StopTextInput();
}

bool IsTextInputActive()
{
    return s_bLocalTextInput;
}
