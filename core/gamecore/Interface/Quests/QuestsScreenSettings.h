#pragma once
// Tuning values of the quests map and the quest log: colours, zoom limits, wheel and drag directions,
// margins and indents. Console variables ("QuestsMap.*", "QuestsLog.*"),
// registered at start-up; the screens read them each time they use them. One record behind its
// accessor; main thread only.
#include <cstdint>
#include <vector>

struct SConsoleDecl;

struct SQuestsScreenSettings {
    SQuestsScreenSettings();

    // ---- the quests map ----
    unsigned MapEmptyTileColour;
    // Alpha and tint of the explored mask on layer 0 and on the lower layers.
    unsigned MapLayer0MaskColour;
    unsigned MapLowerMaskColour;
    float MapSmallestZoom;
    float MapFirstZoom;
    float MapPadZoomFraction;
    int MapWheelDirection;
    int MapScrollDirection;
    float MapDragFactorX;
    float MapDragFactorY;
    int MapDragWithLeft;
    float MapQuestZoom;
    // Pixels a second that a held pad direction scrolls the map, at interface scale 1.
    float MapPadScrollSpeed;
    // Level pictures (with their explored masks) kept on the device at once; visible levels nearest the
    // view's centre come first, the others draw as empty tiles.
    int MapResidentPictures;

    // ---- the quest log (interface units) ----
    int LogMarginLeft;
    int LogMarginTop;
    int LogMarginRight;
    int LogMarginBottom;
    int LogDirIndent;
    int LogQuestIndent;
    int LogQuestOffset;
    int LogDescriptionOffset;
    int LogSeparatorGap;
    int LogWheelStep;
    int LogButtonStep;
    float LogDragFactor;
    // Pixels a second a held pad stick scrolls the list where the selection cannot move, at scale 1.
    float LogPadScrollSpeed;
    int LogDragWithLeft;
};
SQuestsScreenSettings& QuestsScreenSettings();
// The console entries of the record, in registration order.
std::vector<SConsoleDecl> DescribeQuestsScreenSettings(SQuestsScreenSettings& v);
