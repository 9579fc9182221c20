// The light entity: its ranges, reach and light matrix, and how far a light reaches into a box.
#include "3dengineex/Entity/Entity.h"

#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/Matrix.h"
#include "enginecore/Parser/Parser.h"

#include <algorithm>
#include <cmath>

namespace {

// Half cone angles in radians: 10, 90 and 45 degrees.
constexpr float MIN_CONE_ANGLE = 0.17453292f;
constexpr float MAX_CONE_ANGLE = 1.5707963f;
constexpr float DEFAULT_CONE_ANGLE = 0.7853982f;
constexpr float BOUNDS_MARGIN = 50.0f;
constexpr float NO_BOUNDS = 1e8f;

// The up vector of a spot's frame: z, or x for a light pointing (almost) straight up or down.
c_VECTOR SpotUp(const c_VECTOR& vDirection)
{
    // An up vector parallel to the direction would leave the spot's frame without a sideways axis.
    // The limit is |z| above 0.9: (0, 0, -1) takes x, (0.8, 0, -0.6) takes z.
    return 1.0f - std::fabs(vDirection.z) < 0.1f ? c_VECTOR{1, 0, 0, 0} : c_VECTOR{0, 0, 1, 0};
}

c_VECTOR TransformPoint(const c_MATRIX& m, float x, float y, float z)
{
    return {x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0],
            x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1],
            x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2], 1.0f};
}

void AddPoint(SBoundingBox& box, const c_VECTOR& p)
{
    box.vMin = {std::min(box.vMin.x, p.x), std::min(box.vMin.y, p.y), std::min(box.vMin.z, p.z), 0};
    box.vMax = {std::max(box.vMax.x, p.x), std::max(box.vMax.y, p.y), std::max(box.vMax.z, p.z), 0};
}

} // namespace

c_ENTITY_LIGHT::c_ENTITY_LIGHT() : c_ENTITY(ENTITY_LIGHT)
{
    // Makes the box valid from the start: with the default range of 32 it runs from -82 to 82 on
    // each axis, margin included.
    UpdateLight();
}

c_ENTITY_LIGHT::c_ENTITY_LIGHT(float r, float g, float b, float a) : c_ENTITY(ENTITY_LIGHT), m_afColour{r, g, b, a}
{
    UpdateLight();
}

void ReadLightNode(c_PARSER& parser, int nSection, SLightNodeData& out)
{
    out = SLightNodeData();
    // Only a section that was entered is left: leaving another would lose the reader's place in its file.
    const bool bEntered = parser.BeginSection(nSection);
    if (!bEntered)
        REPORT_ERROR("Cannot enter light section [%d] in [%s] !", nSection, parser.GetFileName());
    char szName[256] = {};
    c_VECTOR vColour{0, 0, 0, 0};
    int32_t nSpot = 0;
    parser.GetInt("SelfID", &out.nSelfID, 1);
    if (parser.GetString("Name", szName, int(sizeof(szName)), 1))
        out.strName = szName;
    parser.GetFloat("InRange", &out.fInnerRange, 1);
    parser.GetFloat("OutRange", &out.fRange, 1);
    parser.GetInt("CShadow", &out.bCastShadows, 1);
    if (parser.GetVector("Color", &vColour, 1)) {
        out.afColour[0] = vColour.x, out.afColour[1] = vColour.y, out.afColour[2] = vColour.z;
        out.afColour[3] = vColour.w;
    }
    parser.GetInt("Spot", &nSpot, 1);
    if (nSpot) {
        float fAngle = 0.0f;
        parser.GetFloat("Angle", &fAngle, 1);
        // The file gives the full cone angle, the light keeps half: 1.0 becomes 0.5, while 0.2
        // halves to 0.1 and is raised to 0.1745. A missing angle stays 0 and ends at the same
        // minimum.
        out.fConeAngle = std::clamp(fAngle * 0.5f, MIN_CONE_ANGLE, MAX_CONE_ANGLE);
        out.nLightType = LIGHT_KIND_SPOT;
    } else {
        out.fConeAngle = DEFAULT_CONE_ANGLE;
    }
    if (bEntered)
        parser.EndSection();
}

// pParser must not be null. SetNodeData only copies, so the closing UpdateLight is what mends the
// ranges read from the file.
c_ENTITY_LIGHT::c_ENTITY_LIGHT(c_PARSER* pParser, int nSection) : c_ENTITY(ENTITY_LIGHT)
{
    SLightNodeData data;
    ReadLightNode(*pParser, nSection, data);
    SetNodeData(data);
    m_vDirection = {1, 0, 0, 0};
    m_vPosition = {0, 0, 0, 0};
    UpdateLight();
}

// Box and matrix keep describing the old data until the next UpdateLight, so one has to follow
// before the light is tested against anything.
void c_ENTITY_LIGHT::SetNodeData(const SLightNodeData& data)
{
    m_strName = data.strName;
    m_nSelfID = data.nSelfID;
    std::copy(std::begin(data.afColour), std::end(data.afColour), m_afColour);
    m_fRange = data.fRange;
    m_fInnerRange = data.fInnerRange;
    m_nLightType = data.nLightType;
    m_fConeAngle = data.fConeAngle;
    m_bCastShadows = data.bCastShadows;
}

void c_ENTITY_LIGHT::UpdateWorldMatrix(int)
{
    UpdateLight();
}

void c_ENTITY_LIGHT::OnMoved()
{
    UpdateLight();
}

void c_ENTITY_LIGHT::UpdateVisibility(int)
{
    c_RENDERER* pRenderer = GetRenderer();
    // m_bounds dates from the last UpdateLight, so UpdateWorldMatrix has to run earlier in the
    // frame for a light whose fields changed.
    if (pRenderer && pRenderer->IsBoxVisible(m_bounds))
        pRenderer->AddLight(this);
}

c_MATRIX& c_ENTITY_LIGHT::GetLocatorMatrix(c_MATRIX& out, int, int)
{
    REPORT_ERROR("A light has no locators !");
    out = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    return out;
}

void c_ENTITY_LIGHT::UpdateLight()
{
    // The outer range is mended first because the inner one is measured against it. Outer 10 with
    // inner 20 gives inner 9.5; outer 0.3 with inner 5 gives -0.2, which the last test lifts to
    // 0.0001.
    if (m_fRange <= 0.0001f)
        m_fRange = 1.0f;
    if (m_fInnerRange > m_fRange)
        m_fInnerRange = m_fRange - 0.5f;
    if (m_fInnerRange < 0.0f)
        m_fInnerRange = 0.0001f;
    m_vLightPosition = {m_vPosition.x, m_vPosition.y, m_vPosition.z, 1.0f};
    const c_VECTOR& p = m_vLightPosition;
    const float R = m_fRange;
    if (m_nLightType == LIGHT_KIND_POINT) {
        m_mLight = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        m_bounds.vMin = {p.x - R, p.y - R, p.z - R, 0};
        m_bounds.vMax = {p.x + R, p.y + R, p.z + R, 0};
    } else if (m_nLightType == LIGHT_KIND_SPOT) {
        const c_VECTOR vUp = SpotUp(m_vDirection);
        const c_VECTOR vTarget{p.x + m_vDirection.x, p.y + m_vDirection.y, p.z + m_vDirection.z, 1.0f};
        c_MATRIX mView, mProjection;
        MatrixLookAtRH(mView, p, vTarget, vUp);
        const float fFov = std::min(m_fConeAngle * 180.0f / 3.14159265f + 30.0f, 90.0f);
        MatrixPerspectiveFovRH(mProjection, fFov, 1.0f, 1.0f, R);
        MatrixMultiply(m_mLight, mProjection, mView);
        m_bounds.vMin = {NO_BOUNDS, NO_BOUNDS, NO_BOUNDS, 0};
        m_bounds.vMax = {-NO_BOUNDS, -NO_BOUNDS, -NO_BOUNDS, 0};
        AddPoint(m_bounds, p);
        c_MATRIX mFrame;
        MatrixFromDirUp(mFrame, m_vDirection, vUp);
        mFrame.m[3][0] = p.x, mFrame.m[3][1] = p.y, mFrame.m[3][2] = p.z;
        // The four points lie on the cone's rim, each at distance R from the light, with local z
        // along the direction. Range 100 and a half angle of 45 degrees make both values about
        // 70.7, so a light at the origin pointing along x gets 0 to 70.7 in x and -70.7 to 70.7 in
        // y and z before the margin.
        const float fSide = std::sin(m_fConeAngle) * R, fAlong = std::cos(m_fConeAngle) * R;
        AddPoint(m_bounds, TransformPoint(mFrame, fSide, 0, fAlong));
        AddPoint(m_bounds, TransformPoint(mFrame, 0, fSide, fAlong));
        AddPoint(m_bounds, TransformPoint(mFrame, -fSide, 0, fAlong));
        AddPoint(m_bounds, TransformPoint(mFrame, 0, -fSide, fAlong));
    } else {
        REPORT_ERROR("Unknown light type [%d] !", m_nLightType);
        // Leaves before the margin is added: the box was not rebuilt, so widening it would add
        // another 50 on each call. Box and matrix keep their last values, while ranges and
        // position are already new.
        return;
    }
    m_bounds.vMin = {m_bounds.vMin.x - BOUNDS_MARGIN, m_bounds.vMin.y - BOUNDS_MARGIN, m_bounds.vMin.z - BOUNDS_MARGIN, 0};
    m_bounds.vMax = {m_bounds.vMax.x + BOUNDS_MARGIN, m_bounds.vMax.y + BOUNDS_MARGIN, m_bounds.vMax.z + BOUNDS_MARGIN, 0};
}

float LightBoxFalloff(const SBoundingBox& box, const c_ENTITY_LIGHT& light)
{
    const bool bReached = light.m_nLightType == LIGHT_KIND_SPOT ? ClipTestBox(box, light.m_mLight) != 0
                                                                : BoxesOverlap(box, light.m_bounds) != 0;
    if (!bReached)
        return -1.0f;
    // The tests above work on a box or frustum, which can reach beyond the range, so the distance
    // decides. With range 100, a distance of 50 gives 2500 / 10000 = 0.25, exactly 100 gives 1 and
    // 120 gives -1. The divisor is above zero once UpdateLight has mended the range.
    const float fOuterSq = light.m_fRange * light.m_fRange;
    const float fDistanceSq = SquaredDistanceToBox(light.m_vLightPosition, box);
    return fDistanceSq > fOuterSq ? -1.0f : fDistanceSq / fOuterSq;
}
