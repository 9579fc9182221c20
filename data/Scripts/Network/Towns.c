/* The demo's towns for online play: one town, "Quellmoor", whose game channels the online service names
   "Quellmoor#..."; entering it plays the demo campaign as the town's level. Built into
   Scripts\Network\Towns.zco. Command 23 answers the town selection through the arrays it is given: the
   map picture, then per town its name, level, start data, shown name, button template, map position
   (x in the low, y in the high 16 bits, per cent of the picture) and whether it can be entered.
   Command 26 answers the town's game setup: its one network mission, the demo campaign played together
   (players may join it while it runs), and command 27 the mission's start towns (none). */
#include "ScriptApi.h"

/* The runtime's state and flags words; the script keeps nothing of its own. */
struct Data {
    int state;
    int flags;
};
const int zc_instance_size = sizeof(struct Data);

int ZC_STDCALL zc_command_23(struct Data* self, zc_string_var* pMap, StringArray names, StringArray levels, StringArray starts,
                             StringWArray shownNames, IntArray templates, IntArray positions, IntArray available)
{
    (void)self;
    string_Assign(pMap, "Interface\\Maps\\Quellmoor.dds");
    StringArray_Add(names, "Quellmoor");
    StringArray_Add(levels, "Scripts\\Campaign.zco");
    StringArray_Add(starts, "");
    StringWArray_Add(shownNames, (const unsigned short*)u"Quellmoor");
    IntArray_Add(templates, 3);
    IntArray_Add(positions, 50 | 50 << 16);
    IntArray_Add(available, 1);
    return 0;
}

int ZC_STDCALL zc_command_26(struct Data* self, StringArray levels, StringArray ids, StringArray titles, IntArray points,
                             IntArray guild, IntArray dynamic, IntArray minPlayers, IntArray available)
{
    (void)self;
    StringArray_Add(levels, "Scripts\\Campaign.zco");
    StringArray_Add(ids, "demo");
    StringArray_Add(titles, "translateNetworkMissionDemoCampaign");
    IntArray_Add(points, 1);
    IntArray_Add(guild, 0);
    IntArray_Add(dynamic, 1);
    IntArray_Add(minPlayers, 2);
    IntArray_Add(available, 1);
    return 0;
}

int ZC_STDCALL zc_command_27(struct Data* self, const char* szMission, StringArray ids, StringArray names)
{
    (void)self;
    (void)szMission;
    (void)ids;
    (void)names;
    return 0;
}
