/* The demo campaign: a unit written in C, built into Scripts\Campaign.zco by the zco tool. It makes the
   world of two adjoining levels, sets up the day cycle and the wind when the game starts, counts seconds in an attribute with a timer, turns
   rain and snow in turn, and reports what it sees through the script text output ("-ZarnoCdbg"). */
#include "ScriptApi.h"

struct Data {
    int state;
    int flags;
    int ticks;
};
const int zc_instance_size = sizeof(struct Data);

static ScriptObject Self(void)
{
    return (ScriptObject)rootobject_GetCampaignScriptObject();
}

static void Report(const char* szWhat, int nValue)
{
    rootobject_Print(szWhat);
    rootobject_PrintInt(nValue);
    rootobject_Print("\n");
}

int ZC_STDCALL zc_command_0(struct Data* self)
{
    self->ticks = 0;
    return 0;
}

/* The game starts: the two levels, a day of 30 seconds at 30 ticks a second, morning, a light wind from
   the east, and two timers (every second, every three seconds). */
int ZC_STDCALL zc_command_22(struct Data* self, int nValue, const char* szName)
{
    CampaignScriptObject campaign = rootobject_GetCampaignScriptObject();
    (void)self;
    (void)nValue;
    (void)szName;
    CampaignScriptObject_LoadLevel(campaign, "Levels\\West.lnd", "", 0);
    CampaignScriptObject_LoadLevel(campaign, "Levels\\East.lnd", "", 1);
    CampaignScriptObject_SetDayCycle(campaign, 900, 64, 192);
    CampaignScriptObject_SetTimeOfDay(campaign, 64);
    CampaignScriptObject_SetWind(campaign, 30, 64);
    ScriptObject_SetTimer(Self(), 0, 30);
    ScriptObject_SetTimer(Self(), 1, 90);
    rootobject_Print("Campaign: started\n");
    return 0;
}

int ZC_STDCALL zc_state_0(struct Data* self)
{
    self->ticks++;
    return 0;
}

/* Every second: one more second in the attribute, and rain and snow in turn. */
int ZC_STDCALL zc_event_0(struct Data* self)
{
    CampaignScriptObject campaign = rootobject_GetCampaignScriptObject();
    int nSeconds = 0;
    ScriptObject_GetAttributeInt(Self(), "Seconds", &nSeconds);
    ++nSeconds;
    ScriptObject_SetAttributeInt(Self(), "Seconds", nSeconds);
    if (nSeconds % 2)
        CampaignScriptObject_SetRain(campaign, 40);
    else
        CampaignScriptObject_SetSnow(campaign, 20);
    Report("Campaign: seconds ", nSeconds);
    Report("Campaign: ticks run ", self->ticks);
    return 0;
}

int ZC_STDCALL zc_event_1(struct Data* self)
{
    (void)self;
    Report("Campaign: time of day ", CampaignScriptObject_GetTimeOfDay(rootobject_GetCampaignScriptObject()));
    return 0;
}
