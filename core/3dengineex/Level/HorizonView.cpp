#include "3dengineex/Level/HorizonView.h"

#include "enginecore/Misc/SeamSlot.h"

namespace {
CHorizonViewStandIn s_standIn;
IHorizonView* s_pView = &s_standIn;
} // namespace

IHorizonView& GetHorizonView()
{
    return *s_pView;
}

IHorizonView* SetHorizonView(IHorizonView* pView)
{
    return ExchangeSeam(s_pView, pView, &s_standIn);
}
