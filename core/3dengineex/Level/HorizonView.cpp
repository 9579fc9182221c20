#include "3dengineex/Level/HorizonView.h"

namespace {
CHorizonViewStandIn s_standIn;
IHorizonView* s_pView = &s_standIn;
} // namespace

IHorizonView& GetHorizonView()
{
    return *s_pView;
}

void SetHorizonView(IHorizonView* pView)
{
    s_pView = pView ? pView : &s_standIn;
}
