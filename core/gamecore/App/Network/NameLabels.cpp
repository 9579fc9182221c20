/*
 * Draws text over heroes and hunted monsters of a network game and places chat balloons at the
 * hero names. DrawNameLabels opens the world text, offers each linked candidate to both draw
 * functions and closes it again; each function decides by class, switches and range whether the
 * object is its concern. The Format functions only build the text, and DrawLabel projects a world
 * point to the screen and draws there. A label that can't be formatted or placed is left out for
 * that frame.
 */
#include "gamecore/App/Network/NameLabels.h"

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/App/Game/HeroViewAnchor.h"
#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/App/Game/WorldMarkers.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Graph/FloatingNumbers.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Interface/Game/ChatBalloons.h"
#include "gamecore/Interface/Game/UserGuildName.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ScreenNotices.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/TranslateFormat.h"

#include <cstdlib>

namespace {

constexpr const char* HUNT_OWNER = "TeamMonsterHuntTargetOwner";
constexpr const char* HUNT_POINTS = "TeamMonsterHuntTargetPoints";
// The camera's focus counts in squares while objects count in world units: a focus of 10.5 becomes
// 2688.
constexpr int WORLD_UNITS_PER_SQUARE = 256;

// The text of team 0 or 1 around a label; false for any other team.
bool WrapInTeamText(int nTeam, const CSStringW& strLabel, CSStringW& strText)
{
    // The output text stays untouched for other teams, so the caller can still put its own text
    // there.
    if (nTeam != 0 && nTeam != 1)
        return false;
    strText = TranslateFormat(nTeam == 0 ? "translatePvPTeam1Text" : "translatePvPTeam2Text",
                              SFormatArg::TextW(strLabel.GetText()));
    return true;
}

// Distance from the game camera's focus (world units; from the origin without a camera).
int FocusDistance(const CSPoint3D& at)
{
    const CGameCamera* pCamera = GetGameCamera();
    int anFocus[3] = {};
    // Without a camera the loop never runs and the focus stays at the origin.
    for (int i = 0; pCamera && i < 3; ++i)
        anFocus[i] = int(pCamera->m_vFocus[i] * float(WORLD_UNITS_PER_SQUARE));
    return ApproxDistance3(std::abs(at.x - anFocus[0]), std::abs(at.y - anFocus[1]), std::abs(at.z - anFocus[2]));
}

// Draws a label with its foot over a world point; false when it is off screen or the font is missing.
bool DrawLabel(const CSStringW& strText, int32_t x, int32_t y, int32_t z, int (&arrRect)[4])
{
    const SPresentationVars& v = PresentationVars();
    SWorldTextPlace place;
    IScreenNotices* pHost = GetScreenNotices();
    // The order matters: PlaceWorldText fills the place that the drawing call then reads, and a
    // failure at any step skips the rest. The rectangle is for use only after a true result.
    return pHost &&
           PlaceWorldText(x, y, z, v.LabelScreenMargin, v.LabelOffsetB, v.LabelMinSize, v.LabelMaxSize, place) &&
           pHost->DrawInterfaceText(strText, INTERFACE_FONT_LABELS, place.x, place.y, place.fDepth, place.fW,
                                    place.nSize, v.LabelShadowColour, 255, arrRect);
}

} // namespace

bool FormatHeroLabel(const CHero& hero, CSStringW& strText)
{
    const bool bTeam = hero.m_nTeam != -1;
    CSStringW strName;
    if (!FormatUserGuildName(&hero, strName, true, bTeam))
        return false;
    // A hero of team 2, say, gets its name unwrapped, although the name was still formatted as
    // that of a team member.
    if (!WrapInTeamText(hero.m_nTeam, strName, strText))
        strText = strName;
    return true;
}

bool FormatHuntLabel(const CStoreable& unit, CSStringW& strText)
{
    int32_t nOwner = 0, nPoints = 0;
    if (!unit.GetPropertyInt(HUNT_OWNER, nOwner) || !unit.GetPropertyInt(HUNT_POINTS, nPoints))
        return false;
    // Only exactly 1 takes the singular text; 0 takes the plural. Owner 1 with 3 points gives the
    // plural text with 3 in it, wrapped in the text of team 2, since teams count from 0 and the
    // texts from 1.
    const CSStringW strPoints = TranslateFormat(
        nPoints == 1 ? "translatePvPMonsterOnePoint" : "translatePvPMonsterMorePoints", SFormatArg::Int32(nPoints));
    return WrapInTeamText(nOwner, strPoints, strText);
}

void DrawHeroName(CStoreable& object)
{
    // The class test must come before the cast below, as candidates can be objects of any class.
    if (!IsNetworkSession() || !GetCurrentSettings().m_nShowNetPlayersNames ||
        !IsClassIdOf(object.GetClassId(), CLASS_ID_HERO))
        return;
    auto& hero = static_cast<CHero&>(object);
    const SPresentationVars& v = PresentationVars();
    if (!(&hero == GetLocalHero() ? v.OwnHeroNameNetwork : v.OtherHeroNamesNetwork))
        return;
    const int nDistance = FocusDistance(hero.GetPosition());
    CSStringW strText;
    // A hero exactly at the range still shows its name, and the text is built only for heroes
    // within it.
    if (nDistance > v.HeroNameRange || !FormatHeroLabel(hero, strText))
        return;
    // Range is measured from the object's position, but the label hangs at the view position,
    // above the head height of the current pose or, failing that, of frame 0.
    const CSPoint3D at = ViewPositionOf(hero);
    int nHead = 0;
    if (!hero.GetPoseHeadHeight(nHead))
        nHead = hero.GetHeadHeightFrame0();
    int arrRect[4] = {};
    if (!DrawLabel(strText, at.x, at.y, at.z + nHead + v.HeroNameHeight, arrRect))
        return;
    // Reached only when the name was drawn, because the balloon takes its place from the label's
    // rectangle: edges at 100 and 180 centre it on 140.
    const int nSlot = GetPlayerIndexOfHero(&hero);
    SetChatBalloonPosition(nSlot, GetGamePlayers().GetPlayerName(nSlot), nDistance, (arrRect[0] + arrRect[2]) / 2,
                           arrRect[3]);
}

void DrawHuntLabel(CStoreable& object)
{
    const SPresentationVars& v = PresentationVars();
    if (!IsNetworkSession() || !IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT) || !v.HuntLabels)
        return;
    CSStringW strText;
    // Units without the hunt properties drop out here before any distance is computed.
    if (!FormatHuntLabel(object, strText) || FocusDistance(object.GetPosition()) > v.HuntLabelRange)
        return;
    const CGameMeshParams* pParams = object.GetEntityHolder().GetMeshParams();
    const CSPoint3D& at = object.GetPosition();
    int arrRect[4] = {};
    // Without mesh parameters the label's height is counted from the object's position instead of
    // the top of its box.
    DrawLabel(strText, at.x, at.y, at.z + (pParams ? pParams->unionBox.top : 0) + v.HuntLabelHeight, arrRect);
}

void DrawNameLabels(const std::vector<CStoreable*>& arrCandidates)
{
    if (!IsNetworkSession() || arrCandidates.empty())
        return;
    BeginWorldText();
    for (CStoreable* pCandidate : arrCandidates) {
        if (!pCandidate->HasFlag(OBJECT_FLAG_LINKED))
            continue;
        DrawHeroName(*pCandidate);
        DrawHuntLabel(*pCandidate);
    }
    EndWorldText();
}
