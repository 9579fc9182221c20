// Strips: consecutive kept particles of an emitter joined into quads, either camera-facing strips built
// on the screen or ribbons (and crossed ribbons) oriented in the world. The end of each segment is kept
// so that the next one starts exactly where it ended; one emitter's strip is drawn at a time.
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/ParticleEx/ParticleDraw.h"
#include "3dengineex/ParticleEx/ParticleSpawn.h"
#include "3dengineex/ParticleEx/ParticleTables.h"
#include "3dengineex/Renderer/DrawMatrix.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/Misc/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Only the latest end is kept here, and both kinds of strip share it. Camera-facing strips use the
// first two corners and vEnd, while world strips use all four corners and leave vEnd alone. The
// segments of one strip therefore have to be drawn in order, with no segment of another strip
// between them.
struct SStripMemory {
    float afColour[4] = {};
    c_VECTOR aCorners[4] = {};
    // The last end's screen point.
    c_VECTOR vEnd = {};
};

SStripMemory& StripMemory()
{
    // A single instance serves every emitter. A strip that doesn't begin with bFirst set would
    // start from the corners and colour that the last strip drawn left behind.
    static SStripMemory s_memory;
    return s_memory;
}

// The colours at a segment's ends by the common rule, without dropping transparent ends; after the first
// segment the start takes the previous end's colour.
void SegmentColours(const SParticleDrawContext& ctx, const CParticle& start, const CParticle& end, int bFirst,
                    float (&afStart)[4], float (&afEnd)[4])
{
    if (bFirst)
        ParticleColour(ctx, start, afStart, false);
    else
        std::copy(StripMemory().afColour, StripMemory().afColour + 4, afStart);
    ParticleColour(ctx, end, afEnd, false);
}

// The screen point and half-width of a strip particle.
c_VECTOR StripPoint(const SParticleDrawContext& ctx, const CParticle& p, float& fHalfWidth)
{
    float v[3], s[3];
    ParticlePosition(ctx, p, false, v);
    ParticleSizes(*ctx.pParticle, p, s);
    PushParticleFrame(ctx, v, 0, 0, 0);
    // The half-width is half of the strip width times the particle's first size. The projection
    // has to happen while the particle's frame is pushed, and the pop then gives the caller its
    // draw matrix back.
    const c_VECTOR q = ProjectWithHalfWidth(ctx.pParticle->fStripWidth * s[0] * 0.5f, fHalfWidth);
    PopDrawMatrix();
    return q;
}

int ScreenAngle(const c_VECTOR& from, const c_VECTOR& to)
{
    // Scaling by 1000 keeps three decimals through the cast to int. The negated angle is wrapped
    // into 0..255, so -10 becomes 246.
    return (-int(GetAngleFromTo(int(from.x * 1000.0f), int(from.y * 1000.0f), int(to.x * 1000.0f), int(to.y * 1000.0f)))) & 255;
}

c_VECTOR Corner(const c_VECTOR& p, float w, int nAngle)
{
    // Masking here lets callers pass sums such as p - 64 or e + 128 as they are. Angle 0 moves the
    // point by w towards smaller y, and angle 64, a quarter turn, by w towards larger x.
    const int a = nAngle & 255;
    return {p.x + w * MathTables().arrSin[a], p.y - w * MathTables().arrCos[a], p.z, p.w};
}

// The links from one particle of a list to a later one.
int Links(const CParticle& start, const CParticle& end)
{
    // Particles skipped between two kept ones count too: start, one skipped particle, end gives 2.
    // The texture repeat thus follows the list and not the number of quads.
    int n = 1;
    for (const CParticle* p = start.pNext; p && p != &end; p = p->pNext)
        ++n;
    return n;
}

bool HandSegment(const SParticleDrawContext& ctx, const CParticle& start, const CParticle& end, const float (&afStart)[4],
                 const float (&afEnd)[4], const c_VECTOR& sa, const c_VECTOR& ea, const c_VECTOR& sb, const c_VECTOR& eb)
{
    // A segment is dropped only when both ends are fully transparent. With one visible end it is
    // still drawn, so a strip can fade out along its length.
    if (afStart[3] == 0 && afEnd[3] == 0)
        return false;
    SParticleLook look;
    std::copy(afStart, afStart + 4, look.afColour);
    ParticleTextureRect(ctx, start, look);
    ParticleRepeatRect(*ctx.pParticle, start, Links(start, end), look.afRect);
    // The order is side a at start and end, then side b at start and end. The look carries the
    // start colour, and the end colour is passed on separately.
    const c_VECTOR corners[4] = {sa, ea, sb, eb};
    HandParticleQuad(ctx, corners, look, afEnd);
    return true;
}

} // namespace

int DrawStripSegment(const SParticleDrawContext& ctx, const CParticle& start, const CParticle& end, const CParticle* pNext,
                     int bFirst)
{
    if (!EngineVars().ParticleDrawStrips)
        return 0;
    SStripMemory& m = StripMemory();
    float afStart[4], afEnd[4];
    SegmentColours(ctx, start, end, bFirst, afStart, afEnd);

    float ws = 0, we = 0, wn = 0;
    const c_VECTOR pe = StripPoint(ctx, end, we);
    // The stored corners and end point are read here, before they are replaced further down by
    // this segment's own end.
    c_VECTOR sa = m.aCorners[0], sb = m.aCorners[1];
    const c_VECTOR ps = bFirst ? StripPoint(ctx, start, ws) : m.vEnd;
    const int p = ScreenAngle(ps, pe);
    if (bFirst) {
        // Nothing precedes the first segment, so its start is cut square, a quarter turn (64 of
        // 256) to each side of the direction p.
        sa = Corner(ps, ws, p + 64);
        sb = Corner(ps, ws, p - 64);
    }
    c_VECTOR ea, eb;
    if (!pNext) {
        ea = Corner(pe, we, p + 64);
        eb = Corner(pe, we, p - 64);
    } else {
        const c_VECTOR pn = StripPoint(ctx, *pNext, wn);
        // This is the direction from the next point back to this end, so on a straight strip q is
        // p + 128 and not p.
        const int q = (-int(GetAngleFromTo(int(pn.x * 1000.0f), int(pn.y * 1000.0f), int(pe.x * 1000.0f), int(pe.y * 1000.0f)))) & 255;
        int e;
        // The joint is cut along the line halving the angle between p and q. Of its two opposite
        // directions, the cases pick the one within half a turn after p, the side p + 64 lies on,
        // so side a never swaps with side b. On a straight strip with p = 10 and q = 138, e is 138
        // - 64 = 74, the same as the square cut.
        if (p < 128 && q < 128)
            e = p < q ? (p + q) / 2 : (p + q) / 2 + 128;
        else if (p < 128)
            e = q + (p - q) / 2;
        else if (q < 128)
            e = q + (p - q) / 2 + 128;
        else
            e = p >= q ? (p + q - 256) / 2 : (p + q - 256) / 2 + 128;
        ea = Corner(pe, we, e);
        eb = Corner(pe, we, e + 128);
    }
    // The end is remembered even if the segment turns out transparent and isn't handed on, since
    // the next segment starts from it anyway.
    m.aCorners[0] = ea;
    m.aCorners[1] = eb;
    m.vEnd = pe;
    std::copy(afEnd, afEnd + 4, m.afColour);
    return HandSegment(ctx, start, end, afStart, afEnd, sa, ea, sb, eb) ? 1 : 0;
}

int DrawWorldStripSegment(const SParticleDrawContext& ctx, const CParticle& start, const CParticle& end, int bFirst)
{
    if (!EngineVars().ParticleDrawStrips)
        return 0;
    const CParticleParams& P = *ctx.pParticle;
    SStripMemory& m = StripMemory();
    float afStart[4], afEnd[4];
    SegmentColours(ctx, start, end, bFirst, afStart, afEnd);

    float vs[3], ve[3];
    ParticlePosition(ctx, start, false, vs);
    ParticlePosition(ctx, end, false, ve);
    const int d = GetAngleFromTo(int(vs[0] * 1000.0f), int(vs[1] * 1000.0f), int(ve[0] * 1000.0f), int(ve[1] * 1000.0f));
    const int dx = std::abs(int((ve[0] - vs[0]) * 1000.0f)), dy = std::abs(int((ve[1] - vs[1]) * 1000.0f));
    // The slope comes from the approximate horizontal length and the fall from start to end, both
    // in thousandths. The fall is positive when the start is higher.
    const int nSlope = GetAngleOfVector(ApproxLength2D(dx, dy), int((vs[2] - ve[2]) * 1000.0f)) & 255;
    const bool bCross = P.nStripForm > 1;

    // The corners of one end: (0, +-r, 0) turned by (64 + d, twist, slope), and for crosses (+-r, 0, 0)
    // turned by (64 + d, twist, 64 - slope).
    const auto EndCorners = [&](const CParticle& p, const float (&v)[3], c_VECTOR (&out)[4]) {
        float s[3], a[3];
        ParticleSizes(P, p, s);
        ParticleAngles(P, p, a);
        const float r = P.fStripWidth * s[0] * 0.5f;
        const c_MATRIX R1 = RotationF(float(64 + d), a[1], float(nSlope));
        const c_MATRIX R2 = RotationF(float(64 + d), a[1], float(64 - nSlope));
        float o[4][3] = {{0, r, 0}, {0, -r, 0}, {r, 0, 0}, {-r, 0, 0}};
        // The offsets are turned before the frame is pushed, and the frame itself gets zero
        // angles.
        for (int i = 0; i < 4; ++i)
            TurnVector(o[i], i < 2 ? R1 : R2);
        PushParticleFrame(ctx, v, 0, 0, 0);
        // ProjectDrawPointToScreen reads the combined matrix, not the draw matrix, so it has to be
        // refreshed after the push and before the first corner.
        UpdateDrawWorldViewProj();
        for (int i = 0; i < 4; ++i) {
            out[i] = {o[i][0], o[i][1], o[i][2], 0};
            ProjectDrawPointToScreen(out[i], 0);
        }
        PopDrawMatrix();
    };
    c_VECTOR cs[4], ce[4];
    if (bFirst)
        EndCorners(start, vs, cs);
    else
        std::copy(m.aCorners, m.aCorners + 4, cs);
    EndCorners(end, ve, ce);
    std::copy(ce, ce + 4, m.aCorners);
    std::copy(afEnd, afEnd + 4, m.afColour);
    int nHanded = HandSegment(ctx, start, end, afStart, afEnd, cs[0], ce[0], cs[1], ce[1]) ? 1 : 0;
    // The second quad of a cross uses the same colours. The result stays 1 when both are handed
    // on, as it is a flag and not a count.
    if (bCross && HandSegment(ctx, start, end, afStart, afEnd, cs[2], ce[2], cs[3], ce[3]))
        nHanded = 1;
    return nHanded;
}
