#include "enginecore/Misc/MathTables.h"

#include "enginecore/Misc/CrtRandom.h"

#include <climits>
#include <cmath>

namespace {

// Extended precision for the float tables, as the processor's floating-point unit computes.
constexpr long double kPi = 3.14159265358979323846264338327950288L;

long double StepAngle(int i)
{
    return static_cast<long double>(i) * 2.0L * kPi / 256.0L;
}

void FillIntegerTables(SMathTables& t)
{
    for (int i = 0; i <= 256; ++i)
        t.arrArcTan[i] = static_cast<int32_t>(std::lround(std::atan(i / 256.0) * 128.0 / static_cast<double>(kPi)));

    for (int i = 0; i < 256; ++i) {
        // The tangent in double precision times 65536, rounded to single precision and truncated, as the
        // direction sines are made: every eighth turn then gives exactly +-65536 (entries 32, 96, 160,
        // 224), which neither the double product alone (65535 at 32) nor extended precision (-65535 at
        // 96) does.
        const double dAngle = static_cast<double>(i) * 2.0 * static_cast<double>(kPi) / 256.0;
        const double v = std::trunc(static_cast<double>(static_cast<float>(std::tan(dAngle) * 65536.0)));
        // Beyond 32 bits the conversion yields the processor's "integer indefinite", the most negative value.
        t.arrTanFixed[i] = (v > INT32_MAX || v < INT32_MIN) ? INT32_MIN : static_cast<int32_t>(v);
    }

    for (int i = 0; i < 256; ++i) {
        const int v = static_cast<int>(std::floor(16.0 * std::sqrt(static_cast<double>(i))));
        t.arrSqrtSeed[i] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
}

void FillFloatTables(SMathTables& t)
{
    for (int i = 0; i < 256; ++i) {
        t.arrSin[i] = static_cast<float>(std::sin(StepAngle(i)));
        t.arrCos[i] = static_cast<float>(std::cos(StepAngle(i)));
        t.arrTan[i] = static_cast<float>(std::tan(StepAngle(i)));
    }
    // The exact zero crossings the rounding of pi misses.
    t.arrSin[128] = 0.0f;
    t.arrCos[64] = 0.0f;
    t.arrCos[192] = 0.0f;
    t.arrTan[128] = 0.0f;

    uint32_t nState = 17;
    for (int i = 0; i < 256; ++i)
        t.arrRandomByte[i] = static_cast<uint8_t>(StepRandomState(nState) * 255 / 32767);

    t.mIdentity = {};
    for (int i = 0; i < 4; ++i)
        t.mIdentity.m[i][i] = 1.0f;
}

SMathTables BuildTables()
{
    SMathTables t{};
    FillIntegerTables(t);
    FillFloatTables(t);
    return t;
}

}  // namespace

const SMathTables& MathTables()
{
    static const SMathTables s_tables = BuildTables();
    return s_tables;
}
