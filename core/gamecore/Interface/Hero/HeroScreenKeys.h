#pragma once
// The keys and pad codes that the hero screen's dialogs answer themselves (virtual key in the low byte of
// a key message's word).
#include "gamecore/Interface/Items/InterfaceRoot.h"

constexpr int HERO_KEY_ENTER = 13;
constexpr int HERO_KEY_ESCAPE = 27;
constexpr int HERO_PAD_CONFIRM = 10;
constexpr int HERO_PAD_CLOSE = 11;

inline int HeroKeyCode(int nKeyWord)
{
    return nKeyWord & 0xFF;
}
