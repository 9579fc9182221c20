#include "platform/window/Clipboard.h"

#include "platform/window/VideoSystem.h"

#include <SDL2/SDL.h>

namespace {

std::string s_strLocalClipboard;
bool s_bLocalTextInput = false;

// The video layer starts SDL's video through SDL_VideoInit, which SDL_WasInit does not count: whether a
// window system runs is the layer's own word.
bool HasVideo()
{
    return IsVideoStarted();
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
