// Teleports that link themselves through the level's teleport markers, and the search for a teleport
// at a point.
#include <gtest/gtest.h>

#include "LoadedLevelTest.h"
#include "core/gamecore/Session/ParTestSupport.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

namespace {

constexpr const char* TELEPORT_MARKER = "TeleportMarker";
constexpr const char* DESTINATION_HERE = "TeleportHere";

class CTeleportTest : public CLoadedLevelTest {
protected:
    // The demo's templates and a group of special updates whose entries 7 to 10 name the markers.
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        FreeParameters();
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        const int nGroup = writer.AddGroup();
        const char* aszMarkers[4] = {TELEPORT_MARKER, DESTINATION_HERE, "TeleportSecond", "TeleportFirst"};
        writer.AddTemplate(nGroup, "__SPECIAL_UPDATES_FIRST__").Int(0);
        for (int n = 1; n <= 10; ++n) {
            const std::string strName = "Special" + std::to_string(n);
            const int32_t nNamed = n >= 7 ? static_cast<int32_t>(writer.TemplateId(nGroup, 11 + (n - 7))) : 0;
            writer.AddTemplate(nGroup, strName.c_str()).Int(nNamed);
        }
        for (const char* szMarker : aszMarkers)
            writer.AddTemplate(nGroup, szMarker).Int(0);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
    void AddMarker(const char* szName, int32_t nNumber, int x, int y)
    {
        CLevelMarker marker(szName, nNumber);
        marker.m_nX = x;
        marker.m_nY = y;
        marker.m_nZ = GROUND;
        m_level.GetMarkers().InsertSorted(marker);
    }
};

TEST_F(CTeleportTest, AMarkerPairLinksToTheTeleportAtTheDestinationOrToItsPoint)
{
    auto* pFrom = Place<CTeleport>("Gateway", 1000, 1000);
    auto* pTo = Place<CTeleport>("Gateway", 3000, 3000);
    AddMarker(TELEPORT_MARKER, 3, 1100, 1000);
    AddMarker(DESTINATION_HERE, 3, 3050, 3000);
    pFrom->LinkFromMarkers();
    EXPECT_EQ(pFrom->GetTargetTeleport(), pTo);
    EXPECT_EQ(pFrom->GetState(), TELEPORT_STATE_READY);
    CSPoint3D arrival;
    uint8_t nDirection = 0;
    pTo->GetArrivalPoint(arrival, nDirection, true);
    EXPECT_EQ(arrival.x, 3050) << "the target's exit is the destination marker";

    // Without a teleport at the destination the marker's point is the target.
    AddMarker(TELEPORT_MARKER, 4, 1000, 2000);
    AddMarker(DESTINATION_HERE, 4, 2000, 3500);
    auto* pToPoint = Place<CTeleport>("Gateway", 1000, 2000);
    pToPoint->LinkFromMarkers();
    EXPECT_EQ(pToPoint->GetTargetTeleport(), nullptr);
    EXPECT_EQ(pToPoint->GetTargetLevel(), m_level.GetLevelNumber());
    EXPECT_TRUE(pToPoint->IsLinked());
}

TEST_F(CTeleportTest, ATeleportFarFromEveryMarkerOrWithoutItsDestinationStaysUnlinked)
{
    AddMarker(TELEPORT_MARKER, 5, 1000, 1000);
    AddMarker(DESTINATION_HERE, 6, 3000, 3000);
    auto* pFar = Place<CTeleport>("Gateway", 1000, 1500);
    pFar->LinkFromMarkers();
    EXPECT_FALSE(pFar->IsLinked()) << "500 units from the marker";
    auto* pNoPair = Place<CTeleport>("Gateway", 1000, 1000);
    pNoPair->LinkFromMarkers();
    EXPECT_FALSE(pNoPair->IsLinked()) << "no destination marker numbered 5";
    EXPECT_EQ(pNoPair->GetState(), TELEPORT_STATE_NO_TARGET);
}

TEST_F(CTeleportTest, TheSearchFindsAFixedTeleportByItsFootprintOrItsPoints)
{
    auto* pTeleport = Place<CTeleport>("Gateway", 2000, 2000);
    EXPECT_EQ(FindTeleportNear(m_level, {2000, 2000, GROUND}), pTeleport);
    EXPECT_EQ(FindTeleportNear(m_level, {2000 + 380, 2000, GROUND}), pTeleport) << "within 384 of its position";
    EXPECT_EQ(FindTeleportNear(m_level, {2000 + 400, 2000, GROUND}), nullptr);
    EXPECT_EQ(FindTeleportInParked(m_level, {2000, 2000, GROUND}), nullptr) << "it is not parked";
}

} // namespace
