#pragma once
// The idle animation of the customisation's live preview (a mesh button showing the hero being made):
// one frame per count of the interface clock, standing still for a hold while the player shapes the
// body. Main thread only.
#include <cstdint>

#include "gamecore/Interface/Widgets/MeshButton.h"

// Counts of the interface clock (2 s) the idle animation stands still after the body was shaped.
constexpr int PREVIEW_HOLD = 60;
// The animations of the preview: the idle one, and the second one units play with it.
constexpr int PREVIEW_IDLE_ANIMATION = 0;
constexpr int PREVIEW_SECOND_ANIMATION = 204;

struct SPreviewAnimation {
    // The frame ranges of the template's animations; every value -1 when it has none.
    void Restart(uint32_t nTemplateId);
    // One step at interface time nNow; bCloseUp keeps the idle animation on its first frame.
    void Update(uint32_t nNow, bool bCloseUp);
    // A running hold starts again; one that has run out stays out.
    void RefreshHold()
    {
        if (nHold > 0)
            nHold = PREVIEW_HOLD;
    }
    bool HasMain() const { return nMainFirst >= 0; }
    bool HasSecond() const { return nSecondLast != -1; }

    int nMainFirst = -1, nMainLast = -1, nMain = -1;
    int nSecondFirst = -1, nSecondLast = -1, nSecond = -1;
    uint32_t nLastUpdate = 0;
    int nHold = 0;
};
