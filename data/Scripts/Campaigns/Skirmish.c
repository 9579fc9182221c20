/* The demo's second campaign: the demo campaign's game offered at two difficulty levels, so that a new
   game goes through the campaign choice. The start command's parameter table lists the levels; the
   private data's first word selects the preselected one (0 before the game: easy). Built into
   Scripts\Campaigns\Skirmish.zco. */
#include "../Campaign.c"

#include <stddef.h>

enum { SKIRMISH_LEVELS = 2, SKIRMISH_KEY_BYTES = 40 };

struct DifficultyTable {
    unsigned int nRows, nSelector, nValueA, nValueB;
    /* Value and text of each level, as offsets from the table's start, and a zero. */
    unsigned int arrRows[SKIRMISH_LEVELS][3];
    int arrValues[SKIRMISH_LEVELS];
    char arrKeys[SKIRMISH_LEVELS][SKIRMISH_KEY_BYTES];
};

const struct DifficultyTable zc_table_22 = {
    SKIRMISH_LEVELS,
    0,
    0,
    0,
    {{offsetof(struct DifficultyTable, arrValues[0]), offsetof(struct DifficultyTable, arrKeys[0]), 0},
     {offsetof(struct DifficultyTable, arrValues[1]), offsetof(struct DifficultyTable, arrKeys[1]), 0}},
    {0, 1},
    {"translateSkirmishEasy", "translateSkirmishHard"},
};
