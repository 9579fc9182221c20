/*
 * Turns the local hero's load into a title-line message. ShowOverweightInfo finds the hero, gives
 * up while something else holds the screen, and passes the result of weight against capacity to
 * UpdateOverweightNotice, which compares it with the remembered state and shows, repeats or
 * removes the text.
 */
#include "gamecore/App/Game/OverweightNotice.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Graph/CutscenePlayer.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/Session.h"

namespace {

constexpr int SCREEN_LINE_TITLE = 1;
constexpr const char* OVERWEIGHT_TEXT_KEY = "translateInventoryOverweightSlowdownInfo";

SOverweightNotice s_notice;

CSStringW NoticeText()
{
    CSStringW strText;
    (TranslateHook ? TranslateHook : TranslateKeyUnchanged)(strText, OVERWEIGHT_TEXT_KEY);
    return strText;
}

void TellOverweight(uint32_t nTick)
{
    GetUserInterface().SetScreenDisplayLine(SCREEN_LINE_TITLE, NoticeText(), PresentationVars().OverweightNoticeTime, {});
    s_notice.m_nLastShownTick = nTick;
}

// Another owner of the screen, or a switched-off HUD, holds the notice back.
bool IsNoticeHeldBack()
{
    const CGameCamera* pCamera = GetGameCamera();
    const SInterfaceSwitches& switches = InterfaceSwitches();
    return switches.m_bWorldHidden || IsCutsceneTrackRunning() || (pCamera && pCamera->m_bTrackPlaying) ||
           !switches.m_bWorldInput || !switches.m_bHud || IsConversationRunning() || IsPointerOnInterface();
}

} // namespace

SOverweightNotice& GetOverweightNotice()
{
    return s_notice;
}

void UpdateOverweightNotice(bool bOverweight, uint32_t nTick)
{
    if (bOverweight != s_notice.m_bOverweight) {
        s_notice.m_bOverweight = bOverweight;
        if (bOverweight) {
            TellOverweight(nTick);
        } else {
            int nTime = 0;
            // The line can carry other messages, so it is emptied only if it still holds this
            // text.
            if (GetUserInterface().GetScreenDisplayLine(SCREEN_LINE_TITLE, nTime) == NoticeText())
                GetUserInterface().SetScreenDisplayLine(SCREEN_LINE_TITLE, CSStringW(), -1, {});
        }
    }
    // The unsigned difference survives a wrap of the tick counter: from 4294967290 to 5 it is 11.
    // Right after the notice was told above it is 0, so one tick does not tell it twice.
    if (bOverweight && nTick - s_notice.m_nLastShownTick > uint32_t(PresentationVars().OverweightNoticeInterval))
        TellOverweight(nTick);
}

void ShowOverweightInfo()
{
    const CPlayer* pLocal = GetLocalPlayer();
    CStoreable* pObject = pLocal ? pLocal->GetHero() : nullptr;
    // Leaving here keeps the remembered state, so an overload that begins during a cut-scene is
    // told on the first free tick, and one that also ends during it is not told at all. The class
    // check must precede the cast below.
    if (!pObject || !IsClassIdOf(pObject->GetClassId(), CLASS_ID_HERO) || IsNoticeHeldBack())
        return;
    CHero& hero = *static_cast<CHero*>(pObject);
    // A load equal to the capacity is not yet overweight.
    const bool bOverweight = hero.GetHeroItems().GetTotalWeight() > int16_t(hero.GetStats().m_nCarryCapacity);
    UpdateOverweightNotice(bOverweight, uint32_t(GetSession().m_nGameTurn));
}
