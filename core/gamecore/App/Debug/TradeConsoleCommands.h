#pragma once
// Console commands that trade as the local player would on the trade screens (Trade.Invite, Trade.OfferItem,
// Trade.OfferGold, Trade.Agree, Trade.Close, Trade.ShowHoldings), and lines that wait for a state of the
// local hero's trade (Trade.When). Main thread only.

// Runs the waiting lines whose trade state is reached; once per world turn.
void RunTradeTriggers();
