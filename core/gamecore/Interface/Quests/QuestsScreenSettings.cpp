/*
 * Builds the single record of tuning values behind the quest screens and ties its fields to
 * console variables. One table serves two passes: the record's constructor hands it to
 * ApplyConsoleDefaults to fill the fields, and the start-up initialiser hands it to
 * RegisterConsoleDecls to publish them. Registration reaches the record through its accessor, so
 * the defaults are in place before the entries are registered, whatever order the static
 * initialisers of other files run in.
 */
#include "gamecore/Interface/Quests/QuestsScreenSettings.h"

#include "enginecore/Misc/ConsoleDecl.h"

namespace {

// The accessor call is evaluated first and constructs the record, which runs the table once on
// itself; the table is then built a second time for registration. The constructor therefore has to
// work on *this: calling the accessor from there would re-enter the initialisation of its static.
bool RegisterQuestsScreenSettings()
{
    return RegisterConsoleDecls(DescribeQuestsScreenSettings(QuestsScreenSettings()));
}

// Exists for its initialiser, which performs the registration during static initialisation; the
// value itself is not read.
[[maybe_unused]] const bool s_bQuestsScreenSettingsRegistered = RegisterQuestsScreenSettings();

} // namespace

SQuestsScreenSettings::SQuestsScreenSettings()
{
    // The fields have no initialisers of their own, so a new field also needs an entry in the
    // table. Without one it would stay zero in the static record and indeterminate in a record
    // made on the stack.
    ApplyConsoleDefaults(DescribeQuestsScreenSettings(*this));
}

SQuestsScreenSettings& QuestsScreenSettings()
{
    // Constructed at the first call, so other static initialisers may use it at any time.
    static SQuestsScreenSettings s_settings;
    return s_settings;
}

std::vector<SConsoleDecl> DescribeQuestsScreenSettings(SQuestsScreenSettings& v)
{
    // Each entry gives the name, the field, the default and the help text. Rates differ in their
    // time base: a ButtonStep of 5 per thirtieth of a second comes to 150 a second, while
    // PadScrollSpeed states its 250 per second directly.
    return {
        ConsoleVar("QuestsMap.EmptyTileColour", v.MapEmptyTileColour, 0xFF000000u, "colour of a tile without a picture"),
        ConsoleVar("QuestsMap.Layer0MaskColour", v.MapLayer0MaskColour, 0x80000000u,
                   "alpha and tint of unexplored squares on layer 0"),
        ConsoleVar("QuestsMap.LowerMaskColour", v.MapLowerMaskColour, 0xFF000000u,
                   "alpha and tint of unexplored squares on lower layers"),
        ConsoleVar("QuestsMap.SmallestZoom", v.MapSmallestZoom, 0.75f, "smallest zoom of a map of two or more tiles"),
        ConsoleVar("QuestsMap.FirstZoom", v.MapFirstZoom, 0.75f, "zoom at the first opening"),
        ConsoleVar("QuestsMap.PadZoomFraction", v.MapPadZoomFraction, 0.5f, "the pad's middle zoom step, 0..1"),
        ConsoleVar("QuestsMap.WheelDirection", v.MapWheelDirection, -1, "wheel direction, 1 or -1"),
        ConsoleVar("QuestsMap.ScrollDirection", v.MapScrollDirection, -1, "drag scroll direction, 1 or -1"),
        ConsoleVar("QuestsMap.DragFactorX", v.MapDragFactorX, 1.0f, "horizontal drag factor"),
        ConsoleVar("QuestsMap.DragFactorY", v.MapDragFactorY, 1.0f, "vertical drag factor"),
        ConsoleVar("QuestsMap.DragWithLeft", v.MapDragWithLeft, 1, "1: drag with the left button, 0: the right"),
        ConsoleVar("QuestsMap.QuestZoom", v.MapQuestZoom, 1.0f, "largest zoom when the log shows a quest"),
        ConsoleVar("QuestsMap.PadScrollSpeed", v.MapPadScrollSpeed, 500.0f,
                   "pixels a second a held pad direction scrolls the map"),
        ConsoleVar("QuestsMap.ResidentPictures", v.MapResidentPictures, 16, 1, 1024,
                   "level pictures kept loaded at once"),
        ConsoleVar("QuestsLog.MarginLeft", v.LogMarginLeft, 0, "list margin left"),
        ConsoleVar("QuestsLog.MarginTop", v.LogMarginTop, 10, "list margin top"),
        ConsoleVar("QuestsLog.MarginRight", v.LogMarginRight, 10, "list margin right"),
        ConsoleVar("QuestsLog.MarginBottom", v.LogMarginBottom, 7, "list margin bottom"),
        ConsoleVar("QuestsLog.DirIndent", v.LogDirIndent, 0, "folder text indent after its marker"),
        ConsoleVar("QuestsLog.QuestIndent", v.LogQuestIndent, 0, "quest text indent after its marker"),
        ConsoleVar("QuestsLog.QuestOffset", v.LogQuestOffset, 10, "quest line offset from the list's left"),
        ConsoleVar("QuestsLog.DescriptionOffset", v.LogDescriptionOffset, 5, "description offset from the title"),
        ConsoleVar("QuestsLog.SeparatorGap", v.LogSeparatorGap, 3, "gap above and below a folder separator"),
        ConsoleVar("QuestsLog.WheelStep", v.LogWheelStep, 20, "wheel scroll step"),
        ConsoleVar("QuestsLog.ButtonStep", v.LogButtonStep, 5,
                   "scroll step of a held scroll button per thirtieth of a second"),
        ConsoleVar("QuestsLog.DragFactor", v.LogDragFactor, 0.5f, "list scroll per pixel of a drag"),
        ConsoleVar("QuestsLog.PadScrollSpeed", v.LogPadScrollSpeed, 250.0f,
                   "pixels a second a held pad stick scrolls the list"),
        ConsoleVar("QuestsLog.DragWithLeft", v.LogDragWithLeft, 1, "1: drag the list with the left button, 0: the right"),
    };
}
