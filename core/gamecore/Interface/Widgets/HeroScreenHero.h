#pragma once
// The hero that the hero screens show and act for: the local player's. Every screen control reads it
// afresh when it needs it, so a screen opened without a local hero (a spectator, the front end) shows
// nothing and issues nothing. Main thread only.

class CHero;

// The local player's hero; null without a local player or when that player's unit is no hero.
CHero* GetHeroScreenHero();
