#pragma once
// The hero's statistics on the trade screen's items tab: the hero screen's statistics panel as it is,
// under a name of the trade screen's own. Main thread only.
#include "gamecore/Interface/Hero/HeroStatisticsControl.h"

class CTradeStatisticsControl final : public CHeroStatisticsControl {};
