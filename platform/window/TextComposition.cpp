/*
 * Turns SDL's text editing and text input events into one composition record, clearing the
 * caller's record first even when the event is of another kind.
 */
#include "platform/window/TextComposition.h"

#include <SDL2/SDL.h>

#include <cstring>

bool ReadTextCompositionEvent(const void* pRawEvent, STextCompositionEvent& eventOut)
{
    const auto& raw = *static_cast<const SDL_Event*>(pRawEvent);
    eventOut = STextCompositionEvent();
    if (raw.type == SDL_TEXTEDITING) {
        // SDL keeps the text in a fixed array inside the event; strnlen bounds the read by that
        // array's size.
        eventOut.strUtf8.assign(raw.edit.text, strnlen(raw.edit.text, sizeof(raw.edit.text)));
        eventOut.nStart = raw.edit.start;
        eventOut.nLength = raw.edit.length;
        return true;
    }
    if (raw.type == SDL_TEXTINPUT) {
        eventOut.bFinished = true;
        eventOut.strUtf8.assign(raw.text.text, strnlen(raw.text.text, sizeof(raw.text.text)));
        return true;
    }
    return false;
}
