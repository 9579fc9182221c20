/*
 * Keeps one pair of scale factors and converts integers by multiplying or dividing and then
 * rounding, so a round trip can drift: at scale 0.5, 3 becomes 2 and comes back as 4.
 */
#include "gamecore/Interface/Items/InterfaceScale.h"

#include <cmath>

namespace {

float s_fScaleX = 1.0f;
float s_fScaleY = 1.0f;

} // namespace

int RoundHalfAway(float fValue)
{
    return static_cast<int>(std::round(fValue));
}

void SetInterfaceScale(float fScaleX, float fScaleY)
{
    s_fScaleX = fScaleX;
    s_fScaleY = fScaleY;
}

float GetInterfaceScaleX()
{
    return s_fScaleX;
}

float GetInterfaceScaleY()
{
    return s_fScaleY;
}

int ScaleInterfaceX(int nValue)
{
    return RoundHalfAway(static_cast<float>(nValue) * s_fScaleX);
}

int ScaleInterfaceY(int nValue)
{
    return RoundHalfAway(static_cast<float>(nValue) * s_fScaleY);
}

int UnscaleInterfaceX(int nValue)
{
    // Without a positive scale there is nothing to divide by, so the value comes back unchanged.
    return s_fScaleX > 0.0f ? RoundHalfAway(static_cast<float>(nValue) / s_fScaleX) : nValue;
}

int UnscaleInterfaceY(int nValue)
{
    return s_fScaleY > 0.0f ? RoundHalfAway(static_cast<float>(nValue) / s_fScaleY) : nValue;
}
