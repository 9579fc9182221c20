#pragma once
// The keys and pad codes that the hero screen's dialogs answer themselves (virtual key in the low byte of
// a key message's word).
#include "gamecore/Interface/Items/InterfaceRoot.h"

constexpr int HERO_KEY_ENTER = 13;
constexpr int HERO_KEY_ESCAPE = 27;
constexpr int HERO_PAD_CONFIRM = 10;
constexpr int HERO_PAD_CLOSE = 11;
// On an item cell: X uses, equips or takes off; Y drops (after a second Y), B cancels that.
constexpr int HERO_PAD_USE = 12;
constexpr int HERO_PAD_DROP = 13;
constexpr int HERO_PAD_CANCEL = 11;

inline int HeroKeyCode(int nKeyWord)
{
    return nKeyWord & 0xFF;
}

// An item screen closes on the release of Escape; the press is the screen's too, or it would go on to the
// game, which opens its menu over the screen.
inline bool IsEscapePress(int nMessage, int nKeyWord)
{
    return nMessage == IMSG_KEYDOWN && HeroKeyCode(nKeyWord) == HERO_KEY_ESCAPE;
}
