#pragma once

// Bits of a hero template's flag word (word 66): its race and sex (1 to 4) and the games it may be played in.

#include <cstdint>

constexpr uint32_t HERO_KIND_RACE_MASK = 0xF;
constexpr uint32_t HERO_KIND_CAMPAIGN = 0x10;
constexpr uint32_t HERO_KIND_NETWORK_RPG = 0x20;
// A hero of the player-versus-player kind is a template hero: its inventory comes from its template each time,
// and it offers no trade.
constexpr uint32_t HERO_KIND_NETWORK_PVP = 0x40;
// The mask of both network kinds, with which the kind is named after the template.
constexpr uint32_t HERO_KIND_NETWORK_BOTH = 0x60;
