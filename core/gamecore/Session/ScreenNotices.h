#pragma once
// What the world and the presentation show on the screens: the screen display's lines, the choice of
// a portal's destination, the hero screen beside an opened storage, the hurt effect, and the texts drawn
// with the interface's fonts over the world (floating numbers, name labels). The shell implements this
// over the interface and installs it at start-up (one object for every part of PresentationHost.h); null
// before start-up and after shutdown. Main thread only.
#include "enginecore/StdLib/StringW.h"

#include <cstdint>

class CStoreable;

// Entries of the interface's font list that world texts use.
constexpr int INTERFACE_FONT_LABELS = 39;
constexpr int INTERFACE_FONT_NUMBERS = 41;

// How a text comes onto one of the screen display's lines.
struct SScreenLineForm {
    // Lines 2 and 3: a text given to an empty line fades in, and emptying a line fades its old text out;
    // without it the text shows and goes at once. The notice line always fades.
    bool bFade = false;
    // The text merges into what the line holds (plain texts join by a newline, rich-text paragraphs stay
    // one paragraph) instead of replacing it.
    bool bMarkup = false;
    // While merging, a text the line already ends with changes nothing and an earlier copy of it moves to
    // the end.
    bool bAccumulate = false;
};

class IScreenNotices {
public:
    virtual ~IScreenNotices() = default;

    // The screen display's lines (see IUserInterface).
    virtual void SetScreenDisplayLine(int nLine, const CSStringW& strText, int nTime, SScreenLineForm form) = 0;
    virtual CSStringW GetScreenDisplayLine(int nLine, int& nTime) = 0;
    // The local player's hero was hurt: the hurt screen effect and the pad's hurt vibration start.
    virtual void ShowLocalHeroHurt() {}
    // The local hero stepped into a portal: the interface offers the choice of its destination.
    virtual void OpenSelectTeleportDialog(CStoreable* /*pTeleport*/) {}
    // The local hero opened a storage (a chest, a body, a shop) on its player's order: the hero screen
    // opens beside it.
    virtual void OpenInventoryForObject(CStoreable* /*pStorage*/) {}
    // The player's option to show the hit points lost as floating numbers.
    virtual bool ShowsHitNumbers() { return false; }
    // Draws a colour-coded text ("<0xAARRGGBB>" codes) of the interface's font list, centred on x with
    // its foot at y, nSize pixels high, over a shadow of nShadowColour, with alpha 0..255; arrRect gets
    // the box drawn. False when the font list has no such font.
    virtual bool DrawInterfaceText(const CSStringW&, int /*nFont*/, float /*x*/, float /*y*/, float /*fDepth*/,
                                   float /*fW*/, int /*nSize*/, uint32_t /*nShadowColour*/, int /*nAlpha*/,
                                   int arrRect[4])
    {
        arrRect[0] = arrRect[1] = arrRect[2] = arrRect[3] = 0;
        return false;
    }
};

IScreenNotices* GetScreenNotices();
// Installs pNotices (null: none); returns the one installed before.
IScreenNotices* SetScreenNotices(IScreenNotices* pNotices);
