/*
 * Restart looks up the frame ranges of a template, and Update then moves up to two animations on
 * by the interface clock. Both wait while nHold runs, and a frame of -1 means that the animation
 * has not been shown yet.
 */
#include "gamecore/Interface/Menu/CharacterPreview.h"

#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/Character/CharacterMesh.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Interface/Menu/CharacterChoices.h"

namespace {

// One frame on; past the last it wraps to the first.
void Advance(int& nFrame, int nFirst, int nLast)
{
    // In the range 10 to 12, frame 12 is followed by 10.
    nFrame = nFrame + 1 > nLast ? nFirst : nFrame + 1;
}

} // namespace

void SPreviewAnimation::Restart(uint32_t nTemplateId)
{
    *this = SPreviewAnimation();
    const uint32_t nClassId = GetTemplateClassId(nTemplateId);
    if (!nTemplateId || !IsClassIdOf(nClassId, CLASS_ID_UNIT_BASE) ||
        GetTemplateWord(nTemplateId, UNIT_WORD_ANIMATION_PARAMS) == 0)
        return;
    if (!GetHeroAnimationRange(nTemplateId, PREVIEW_IDLE_ANIMATION, nMainFirst, nMainLast))
        return;
    // A unit without the second animation gets -1 for both ends, so HasSecond stays false and the
    // main one plays alone.
    if (IsClassIdOf(nClassId, CLASS_ID_UNIT))
        GetHeroAnimationRange(nTemplateId, PREVIEW_SECOND_ANIMATION, nSecondFirst, nSecondLast);
}

void SPreviewAnimation::Update(uint32_t nNow, bool bCloseUp)
{
    if (!HasMain())
        return;
    // Several updates within one count of the clock move nothing on.
    const bool bTimePassed = nNow != nLastUpdate;
    // Handled before the hold is reduced below, so in the update that ends a hold neither
    // animation moves and both resume together.
    if (HasSecond()) {
        if (nSecond < nSecondFirst)
            nSecond = nSecondFirst;
        else if (bTimePassed && nHold == 0)
            Advance(nSecond, nSecondFirst, nSecondLast);
    }
    if (nMain < nMainFirst) {
        nMain = nMainFirst;
    } else if (bTimePassed) {
        if (nHold > 0) {
            const uint32_t nElapsed = nNow - nLastUpdate;
            // A hold of 60 becomes 35 after 25 counts. A longer gap ends it at 0 instead of going
            // negative.
            nHold = nElapsed >= uint32_t(nHold) ? 0 : nHold - int(nElapsed);
        } else {
            Advance(nMain, nMainFirst, nMainLast);
        }
    }
    // Only the main frame is pinned; the hold and the second animation carry on.
    if (bCloseUp)
        nMain = nMainFirst;
    nLastUpdate = nNow;
}
