#pragma once
// The guest arena's use as one line of text, and the console command that prints it.
#include "platform/x86/ArenaUse.h"

#include <string>

// "57.0 MiB: texture copies 30.1, small blocks 12.4, ... MiB": the total, then each group that holds
// anything, largest first, in MiB with one decimal.
std::string DescribeArenaUse(const SArenaUse& use);
