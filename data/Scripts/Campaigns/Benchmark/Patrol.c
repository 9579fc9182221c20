/* The benchmark campaign: the demo campaign's game (two levels, knights on patrol, weather and timers),
   ended by itself after 120 turns (before the demo start-up script's own quit) so that a benchmark run measures a fixed amount of play. Built into
   Scripts\Campaigns\Benchmark\Patrol.zco. */
#define zc_state_0 demo_state_0
#include "../../Campaign.c"
#undef zc_state_0

enum { BENCHMARK_TURNS = 120 };

int ZC_STDCALL zc_state_0(struct Data* self)
{
    demo_state_0(self);
    if (self->ticks == BENCHMARK_TURNS)
        CampaignScriptObject_EndGame(rootobject_GetCampaignScriptObject());
    return 0;
}
