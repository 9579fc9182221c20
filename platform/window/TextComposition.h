#pragma once
// Text composition events of the window system (input methods): the composition string being edited,
// with its cursor and the length of the clause being converted, and the finished text. The window
// system reports no candidate list. Texts stay UTF-8; the interface converts them.
#include <string>

struct STextCompositionEvent {
    bool bFinished = false;  // true: finished text; false: the composition string so far
    std::string strUtf8;
    int nStart = 0;          // composition: the cursor (start of the converted clause)
    int nLength = 0;         // composition: characters of the converted clause
};

// Reads a raw window-system event (an SDL_Event); false when it is not a composition event.
bool ReadTextCompositionEvent(const void* pRawEvent, STextCompositionEvent& eventOut);
