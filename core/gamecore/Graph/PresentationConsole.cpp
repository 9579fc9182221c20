/*
 * Binds the presentation layer's tunable values and script commands to the game console and holds
 * the one shared set of those values. Each Describe function builds a list of declarations that
 * tie a console name to a field or a handler, with a help text and, for fields, a default. The
 * SPresentationVars constructor applies the defaults from these lists, and
 * RegisterPresentationConsoleEntries hands the same lists to the console, so a default is written
 * in one place. Registration runs during static initialisation and constructs the shared values if
 * nothing has asked for them before. Handlers either store into the shared values or pass the
 * request on to the cursor, the screen display or the interface.
 */
#include "gamecore/Graph/PresentationConsole.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Graph/DayState.h"
#include "gamecore/Graph/GameFrame.h"
#include "gamecore/Graph/HardwareCursor.h"
#include "gamecore/Session/InterfaceScreens.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/ScreenNotices.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Exists for its initialiser: the call registers the entries before main starts, and the result is
// not read again, hence maybe_unused. The call works this early because PresentationVars builds
// its object on first use and PRESENTATION_GROUPS, though defined further down, holds only
// function addresses and needs no run-time initialisation.
[[maybe_unused]] const bool s_bPresentationConsoleRegistered = RegisterPresentationConsoleEntries();

// The cursor mode switch: 0 hides the cursor, the drawn one and the hardware one alike.
void SetCursorMode(int nMode)
{
    // The store comes before the refresh, so that the cursor is applied again with the new mode
    // already in place.
    PresentationVars().CursorMode = nMode;
    // Storing the mode alone would leave the hardware cursor as it was until something else
    // refreshed it.
    RefreshHardwareCursor();
}

// A console text for the screen display: "null" is none, a text that holds a "translate" key is that
// key's translation, any other stands as written.
CSStringW ConsoleScreenText(const char* szText)
{
    // Stays empty for "null", which is how a script asks for a line without text. The comparison
    // covers the whole text and is case-sensitive, so "Null" or "null " is shown as ordinary text.
    // szText must not be a null pointer; ShowScreenLine checks that before it calls.
    CSStringW strText;
    if (std::strcmp(szText, "null") == 0)
        return strText;
    // "translate" may stand anywhere in the text, and the whole text, not just the part from that
    // word on, is handed over as the key. While no translation hook is installed such a text falls
    // through and is treated like any other.
    if (std::strstr(szText, "translate") && TranslateHook) {
        TranslateHook(strText, szText);
        // A translation returns here, so the "xxx" removal and the line breaks below apply only to
        // texts written out in the command.
        return strText;
    }
    // A script writer's placeholder "xxx" goes, and a written "\n" breaks the line.
    std::string text = szText;
    // Each round searches from the start and shortens the text by three characters, so the loop
    // ends. A longer run loses whole groups of three: "xxxxxx" vanishes, while "xxxx" leaves a
    // single "x".
    for (size_t nAt; (nAt = text.find("xxx")) != std::string::npos;)
        text.erase(nAt, 3);
    // The pattern is two characters, a backslash and an "n", as a script types them; they are
    // replaced by one newline character. "a\nb" typed as four characters is found at index 1 and
    // becomes three. The search goes on from the same index, where the newline now stands and
    // cannot match again. Since this runs after the "xxx" removal, a backslash and an "n" that
    // were parted only by "xxx" also become a break.
    for (size_t nAt = 0; (nAt = text.find("\\n", nAt)) != std::string::npos;)
        text.replace(nAt, 2, "\n");
    // The cleaned narrow text is put into the wide string without a key lookup, so a text that
    // happens to equal a translation key is still shown as typed.
    TranslateKeyUnchanged(strText, text.c_str());
    return strText;
}

// A screen display line from the console, faded; with the accumulate switch a text joins what the line
// holds, once.
void ShowScreenLine(int nLine, const char* szText)
{
    // The screen display is reached through a host that may not be installed. A command that
    // arrives then is dropped, not kept for later, and a null text is dropped in the same way.
    IScreenNotices* pHost = GetScreenNotices();
    if (!pHost || !szText)
        return;
    // The time and the accumulate switch are read at the moment of the command. A script therefore
    // sets Presentation.ScreenTextTime before the line it is meant for; changing it afterwards
    // does not go back to lines already handed over.
    const SPresentationVars& v = PresentationVars();
    // One switch drives two options, markup and accumulation, so a line from the console has both
    // or neither. Its console name is Presentation.ScreenTextMarkup, although the field is called
    // ScreenTextAccumulate; search for both names when changing it.
    const bool bAccumulate = v.ScreenTextAccumulate != 0;
    // The time goes on unchanged, including its default of -1, which leaves the duration to the
    // display.
    pHost->SetScreenDisplayLine(nLine, ConsoleScreenText(szText), v.ScreenTextTime,
                                {.bFade = true, .bMarkup = bAccumulate, .bAccumulate = bAccumulate});
}

// The screen display's notice line.
void ShowScreenNotice(const char* szText)
{
    ShowScreenLine(0, szText);
}

// The in-game interface reads this switch from InterfaceSwitches, not from the presentation
// values, so it has no default in the tables below.
void SetWorldInput(int bOn)
{
    // Any non-zero argument is stored as 1, so -1 or 5 from a script leaves the same state as 1.
    InterfaceSwitches().m_bWorldInput = bOn ? 1 : 0;
}

// Passes the request to the interface screens and keeps no copy here, so the shared presentation
// values cannot tell whether the interface is shown.
void SetInterfaceEnabled(int bOn)
{
    // Unlike the world input switch, the number is handed on without being reduced to 0 or 1 here.
    GetInterfaceScreens().SetInterfaceEnabled(bOn);
}

// Only stores the number, without a range check, and does not set the lines again;
// SetScreenDisplayMode is the command that does that.
void SetScreenDisplayLineLimit(int nLimit)
{
    PresentationVars().ScreenDisplayLineLimit = nLimit;
}

// Stored as given, like the line limit, and without setting the lines again.
void SetScreenDisplayLayoutValue(int nValue)
{
    PresentationVars().ScreenDisplayLayoutValue = nValue;
}

// A new mode shows the lines again, each with the time it has left.
void SetScreenDisplayMode(int nMode)
{
    // The mode is stored before the lines are set again, so that the display handles them under
    // the new mode. It is also stored when no display host is installed; in that case there are
    // simply no lines to set.
    PresentationVars().ScreenDisplayMode = nMode;
    IScreenNotices* pHost = GetScreenNotices();
    if (!pHost)
        return;
    for (int nLine = 1; nLine <= 3; ++nLine) {
        // Starts at -1, the value that stands for the display's own time, so a line for which the
        // host fills in no time is set again with that duration instead of an undefined one.
        int nTime = -1;
        const CSStringW strText = pHost->GetScreenDisplayLine(nLine, nTime);
        // Text and remaining time go back into the line they came from. Of the options only the
        // fade is named, so the console's accumulate switch has no influence here, and the text is
        // not meant to join the copy of itself that the line already holds.
        pHost->SetScreenDisplayLine(nLine, strText, nTime, {.bFade = true});
    }
}

// The console hands a command only its text, so each line number needs a handler of its own; this
// one and ShowScreenLine3 differ from the notice command in nothing but that number.
void ShowScreenLine2(const char* szText)
{
    ShowScreenLine(2, szText);
}

void ShowScreenLine3(const char* szText)
{
    // Conversion, display time and accumulation are settled in ShowScreenLine, so a change there
    // reaches all three text commands alike.
    ShowScreenLine(3, szText);
}

// Adapts a function with two arguments to a command that takes one.
void PurgeRenderCachesCommand(int bParticleMeshes)
{
    // The first argument is fixed at 1 and the console's argument becomes the second, so a script
    // can choose only whether the particle meshes go too.
    PurgeRenderCaches(1, bParticleMeshes);
}

// The values come in as a parameter because this also runs inside the SPresentationVars
// constructor. Calling PresentationVars() here would enter the initialisation of its static object
// a second time, which C++ leaves undefined. The declarations refer to fields of v, so v has to
// outlive whatever holds them. Commands carry no default: CursorMode, for example, is set only
// through its handler, so its starting value has to come from the type itself.
std::vector<SConsoleDecl> DescribeRendererGroup(SPresentationVars& v)
{
    // Several defaults work together. Objects load within the view distance plus 600 and are
    // released beyond a further 500, that is 1100 past the view distance; the gap keeps an object
    // at the border from being loaded and released in turn. By day the sun's azimuth runs from 128
    // - 64 = 64 through 0 at half the day to -64, while its elevation climbs from 10 to 40 and
    // falls back. A floating number fades from age 35 and is removed at 50, so its fade lasts 15
    // ticks. Presentation.SaveWorldFrameAtTurn is bound to the field SaveWorldFrameTurn.
    return {
        ConsoleCommand("Presentation.SetCursorMode", SetCursorMode,
                       "sets the cursor mode switch (starts at 1) and re-applies the cursor"),
        ConsoleVar("Presentation.DebugOverlayCursorLine", v.DebugOverlayCursorLine, 1,
                   "debug overlay: adds the line with the cursor's world position or the hovered object"),
        ConsoleVar("Presentation.SelectionMarkerSizeFactor", v.SelectionMarkerSizeFactor, 0.75f,
                   "selection marker size: screen width x 0.05 x this factor / distance, at most the largest size"),
        ConsoleVar("Presentation.SelectionMarkerMaxSize", v.SelectionMarkerMaxSize, 0.1f,
                   "selection marker: largest size as a fraction of the screen width"),
        ConsoleVar("Presentation.MarkerScreenX", v.MarkerScreenX, 512.0f,
                   "direction marker and in-game interface: x of the marker's reference screen point"),
        ConsoleVar("Presentation.MarkerScreenY", v.MarkerScreenY, 284.0f,
                   "direction marker and in-game interface: y of the marker's reference screen point"),
        ConsoleVar("Presentation.MarkerScreenXAlt", v.MarkerScreenXAlt, 512.0f,
                   "direction marker: x of the reference point in its second case"),
        ConsoleVar("Presentation.MarkerScreenYAlt", v.MarkerScreenYAlt, 284.0f,
                   "direction marker: y of the reference point in its second case"),
        ConsoleCommand("Presentation.SetFog", CmdSetFog, "sets the level fog from the text \"%i %i %f %f\""),
        ConsoleCommand("Presentation.SetFogFromDayState", CmdSetFogFromDayState,
                       "switches fog taken from the day state on (non-zero) or off"),
        ConsoleCommand("Presentation.SetColour", CmdSetColour,
                       "sets the day state's colour from the text \"%d %d %d\""),
        ConsoleVar("Presentation.WindSwayFactor", v.WindSwayFactor, 0.2f,
                   "the level manager's sway strength is the game's wind value times this factor"),
        ConsoleCommand("Presentation.PurgeRenderCaches", PurgeRenderCachesCommand,
                       "purges the render caches now (argument: particle meshes too)"),
        ConsoleVar("Presentation.StepAheadIndicatorWidth", v.StepAheadIndicatorWidth, 128,
                   "step-ahead indicator: picture width, scaled to the screen"),
        ConsoleVar("Presentation.StepAheadIndicatorHeight", v.StepAheadIndicatorHeight, 128,
                   "step-ahead indicator: picture height, scaled to the screen"),
        ConsoleVar("Presentation.PreviewFieldOfViewTarget", v.PreviewFieldOfViewTarget, 30.0f,
                   "model preview: field of view in degrees when drawn into its own render target"),
        ConsoleVar("Presentation.PreviewFieldOfViewScreen", v.PreviewFieldOfViewScreen, 30.0f,
                   "model preview: field of view in degrees when drawn on the screen"),
        ConsoleVar("Presentation.LevelFadeStep", v.LevelFadeStep, 1.0f / 150.0f,
                   "change of the level fade per tick (0 freezes the fade)"),
        ConsoleVar("Presentation.SunAzimuthStart", v.SunAzimuthStart, 64.0f,
                   "by day the sun's azimuth is 128 - (start + span x f), f the elapsed fraction of the day"),
        ConsoleVar("Presentation.SunAzimuthSpan", v.SunAzimuthSpan, 128.0f,
                   "by day: span of the sun's azimuth over the day"),
        ConsoleVar("Presentation.SunElevationBase", v.SunElevationBase, 10.0f,
                   "by day the sun's elevation is base + amplitude x sin(pi x f)"),
        ConsoleVar("Presentation.SunElevationAmplitude", v.SunElevationAmplitude, 30.0f,
                   "by day: amplitude of the sun's elevation"),
        ConsoleVar("Presentation.NightAzimuthStart", v.NightAzimuthStart, 64.0f,
                   "the sun's azimuth start by night, f the elapsed fraction of the night"),
        ConsoleVar("Presentation.NightAzimuthSpan", v.NightAzimuthSpan, 128.0f, "by night: span of the sun's azimuth"),
        ConsoleVar("Presentation.NightElevationBase", v.NightElevationBase, 10.0f,
                   "by night: base of the sun's elevation"),
        ConsoleVar("Presentation.NightElevationAmplitude", v.NightElevationAmplitude, 30.0f,
                   "by night: amplitude of the sun's elevation"),
        ConsoleVar("Presentation.StreamPrefetchInterval", v.StreamPrefetchInterval, 54,
                   "object streaming: ticks between passes that load objects ahead of the camera"),
        ConsoleVar("Presentation.StreamReleaseInterval", v.StreamReleaseInterval, 135,
                   "object streaming: ticks between passes that release far objects"),
        ConsoleVar("Presentation.StreamPrefetchRange", v.StreamPrefetchRange, 600.0f,
                   "object streaming: distance beyond the view distance within which objects are loaded"),
        ConsoleVar("Presentation.StreamReleaseMargin", v.StreamReleaseMargin, 500.0f,
                   "object streaming: further distance beyond the load range before an object is released"),
        ConsoleVar("Presentation.StreamHiddenReleaseRange", v.StreamHiddenReleaseRange, 100.0f,
                   "object streaming: distance beyond the view distance at which hidden objects are released"),
        ConsoleVar("Presentation.PreloadPriorityLimit", v.PreloadPriorityLimit, 20.0f,
                   "object preloading: largest priority (in hundredths) still loaded ahead"),
        ConsoleVar("Presentation.NearUnitDistance", v.NearUnitDistance, 40.0f,
                   "object streaming: units within this distance of the camera are always drawn"),
        ConsoleVar("Presentation.OtherHeroRange", v.OtherHeroRange, 500.0f,
                   "network games: other heroes within this distance get their entities"),
        ConsoleVar("Presentation.OtherHeroReleaseMargin", v.OtherHeroReleaseMargin, 500.0f,
                   "network games: further distance before another hero's entity is released"),
        ConsoleVar("Presentation.MaxOtherHeroEntities", v.MaxOtherHeroEntities, 20,
                   "network games: most other heroes drawn at once"),
        ConsoleVar("Presentation.OtherHeroNamesSingle", v.OtherHeroNamesSingle, 1,
                   "names over other heroes outside network games"),
        ConsoleVar("Presentation.OwnHeroNameSingle", v.OwnHeroNameSingle, 0,
                   "a name over the local hero outside network games"),
        ConsoleVar("Presentation.OtherHeroNamesNetwork", v.OtherHeroNamesNetwork, 1,
                   "names over other heroes in network games"),
        ConsoleVar("Presentation.OwnHeroNameNetwork", v.OwnHeroNameNetwork, 0,
                   "a name over the local hero in network games"),
        ConsoleVar("Presentation.HeroNameRange", v.HeroNameRange, 2560,
                   "hero names: farthest hero (world units from the camera's focus) that gets a name"),
        ConsoleVar("Presentation.HeroNameHeight", v.HeroNameHeight, 20,
                   "hero names: world units added above the hero's height"),
        ConsoleVar("Presentation.LabelOffsetA", v.LabelOffsetA, 20,
                   "hero names and hunt labels: placement offset in 1/256 units, applied negated"),
        ConsoleVar("Presentation.LabelScreenMargin", v.LabelScreenMargin, 0,
                   "hero names and hunt labels: labels within this many pixels of the screen edge are skipped"),
        ConsoleVar("Presentation.LabelOffsetB", v.LabelOffsetB, 20,
                   "hero names and hunt labels: placement offset in 1/256 units"),
        ConsoleVar("Presentation.LabelMinSize", v.LabelMinSize, 5,
                   "hero names and hunt labels: smallest text size, in 768ths of the screen height"),
        ConsoleVar("Presentation.LabelMaxSize", v.LabelMaxSize, 50,
                   "hero names and hunt labels: largest text size, in 768ths of the screen height"),
        ConsoleVar("Presentation.LabelShadowColour", v.LabelShadowColour, 0x40404040,
                   "hero names and hunt labels: second colour of the text (ARGB)"),
        ConsoleVar("Presentation.HuntLabels", v.HuntLabels, 1, "hunt labels on or off"),
        ConsoleVar("Presentation.HuntLabelRange", v.HuntLabelRange, 2560,
                   "hunt labels: farthest unit (world units from the camera's focus)"),
        ConsoleVar("Presentation.HuntLabelHeight", v.HuntLabelHeight, 30,
                   "hunt labels: world units added above the unit's height"),
        ConsoleVar("Presentation.LevelUpMarker", v.LevelUpMarker, 1,
                   "shows the level-up marker on the living local hero while the level-up countdown runs"),
        ConsoleVar("Presentation.FloatingNumbers", v.FloatingNumbers, 1, "floating numbers outside network games"),
        ConsoleVar("Presentation.FloatingNumbersNetwork", v.FloatingNumbersNetwork, 1,
                   "floating numbers in network games"),
        ConsoleVar("Presentation.FloatingNumbersOnOwnHero", v.FloatingNumbersOnOwnHero, 0,
                   "floating numbers over the local hero"),
        ConsoleVar("Presentation.FloatingNumbersOnOtherHeroes", v.FloatingNumbersOnOtherHeroes, 1,
                   "floating numbers over other heroes"),
        ConsoleVar("Presentation.FloatingNumbersOnUnits", v.FloatingNumbersOnUnits, 1,
                   "floating numbers over units that are not heroes"),
        ConsoleVar("Presentation.FloatingNumbersOnObjects", v.FloatingNumbersOnObjects, 1,
                   "floating numbers over other objects"),
        ConsoleVar("Presentation.FloatingNumbersFromOwnHero", v.FloatingNumbersFromOwnHero, 1,
                   "floating numbers whose cause is the local hero"),
        ConsoleVar("Presentation.FloatingNumbersFromOtherHeroes", v.FloatingNumbersFromOtherHeroes, 0,
                   "floating numbers whose cause is another hero"),
        ConsoleVar("Presentation.FloatingNumbersFromOthers", v.FloatingNumbersFromOthers, 0,
                   "floating numbers whose cause is not a hero"),
        ConsoleVar("Presentation.FloatingNumberRange", v.FloatingNumberRange, 1280,
                   "floating numbers: farthest object (world units from the local hero)"),
        ConsoleVar("Presentation.FloatingNumberHeight", v.FloatingNumberHeight, 16,
                   "floating numbers: world units added above the object's height"),
        ConsoleVar("Presentation.FloatingNumberScreenMargin", v.FloatingNumberScreenMargin, 0,
                   "floating numbers within this many pixels of the screen edge are not drawn"),
        ConsoleVar("Presentation.RendererShowcase", v.RendererShowcase, 0,
                   "draws the renderer's showcase (ground grid, axes, test meshes, a caption) into world frames"),
        ConsoleVar("Presentation.SaveWorldFrameAtTurn", v.SaveWorldFrameTurn, 0,
                   "saves the first world frame at or after this world turn into the output folder (0: none)"),
        ConsoleVar("Presentation.FloatingNumberOffset", v.FloatingNumberOffset, 15,
                   "floating numbers: placement offset in 1/256 units"),
        ConsoleVar("Presentation.FloatingNumberMinSize", v.FloatingNumberMinSize, 5,
                   "floating numbers: smallest text size, in 768ths of the screen height"),
        ConsoleVar("Presentation.FloatingNumberMaxSize", v.FloatingNumberMaxSize, 30,
                   "floating numbers: largest text size, in 768ths of the screen height"),
        ConsoleVar("Presentation.FloatingNumberShadowColour", v.FloatingNumberShadowColour, 0x40404040,
                   "floating numbers: second colour of the text (ARGB)"),
        ConsoleVar("Presentation.FloatingNumberColour", v.FloatingNumberColour, 0xFFFFFFFF,
                   "floating numbers: colour of a number that brings none of its own (ARGB)"),
        ConsoleVar("Presentation.FloatingNumberLifetime", v.FloatingNumberLifetime, 50,
                   "floating numbers: age in ticks at which a number is removed"),
        ConsoleVar("Presentation.FloatingNumberFadeAge", v.FloatingNumberFadeAge, 35,
                   "floating numbers: age in ticks from which a number fades out"),
        ConsoleVar("Presentation.FloatingNumberRise", v.FloatingNumberRise, 128,
                   "floating numbers: height gained over the lifetime"),
        ConsoleVar("Presentation.MarkerIdleLimit", v.MarkerIdleLimit, 3600,
                   "world markers: steps without use after which a marker effect is released; 0 or less never"),
        ConsoleVar("Presentation.ShowHeroCopy", v.ShowHeroCopy, 0, "draws a copy of the local hero for debugging"),
    };
}

// A group of its own, so that a name refused in another group does not keep the cut-scene switches
// from being registered, and the other way round.
std::vector<SConsoleDecl> DescribeCutsceneGroup(SPresentationVars& v)
{
    // Both entries are plain values without a handler, so setting one does nothing by itself; it
    // counts from the next time the cut-scene code reads it.
    return {
        ConsoleVar("Presentation.LongOpeningSoundTest", v.LongOpeningSoundTest, 1,
                   "cut-scenes: an opening sound longer than the scene is played as an ordinary sound"),
        ConsoleVar("Presentation.AllCutsceneSoundsAsOpening", v.AllCutsceneSoundsAsOpening, 0,
                   "cut-scenes: every sound of a scene is treated as an opening sound"),
    };
}

// Holds more than conversations: the screen display's commands, the in-game interface's values and
// the overweight notice are here too, under the prefixes Presentation, Interface and Conversation.
// Registration stops at the first refused name, so a clash near the top of this list also costs
// the entries below it.
std::vector<SConsoleDecl> DescribeConversationGroup(SPresentationVars& v)
{
    // The crosshair values form pairs of a share and its whole, which makes the position
    // independent of the resolution: 512 of 1024 is half the width, and 284 of 768 is about 37
    // percent of the height, so on a 1920 x 1080 screen the point lies near (960, 399). A whole
    // must not be 0, as the share is taken of it. Interface.FadeStep is in percent per tick; at
    // 1.5 a full fade from 0 to 100 takes 67 ticks. The line limit, layout value and mode of the
    // screen display are commands and so get no default from this list.
    return {
        ConsoleCommand("Presentation.SetScreenDisplayLineLimit", SetScreenDisplayLineLimit,
                       "most text lines the screen display keeps"),
        ConsoleCommand("Presentation.SetScreenDisplayLayoutValue", SetScreenDisplayLayoutValue,
                       "layout value of the screen display"),
        ConsoleCommand("Presentation.ShowScreenNotice", ShowScreenNotice,
                       "shows the text in the screen display's notice line (\"translate\" keys are translated, "
                       "\"null\" clears it)"),
        ConsoleCommand(
            "Presentation.ShowScreenLine3", ShowScreenLine3,
            "shows the text in screen display line 3 (\"translate\" keys are translated, \"null\" clears it)"),
        ConsoleCommand(
            "Presentation.ShowScreenLine2", ShowScreenLine2,
            "shows the text in screen display line 2 (\"translate\" keys are translated, \"null\" clears it)"),
        ConsoleVar("Presentation.ScreenTextTime", v.ScreenTextTime, -1,
                   "display time in ticks of the screen display commands' lines (-1: the display's own)"),
        ConsoleVar("Presentation.ScreenTextMarkup", v.ScreenTextAccumulate, 0,
                   "accumulate switch of the screen display commands' lines: a text joins what the line "
                   "shows, a text it already ends with changes nothing"),
        ConsoleCommand("Presentation.SetWorldInput", SetWorldInput,
                       "switches the in-game interface's world input on (non-zero) or off"),
        ConsoleCommand("Presentation.SetInterfaceEnabled", SetInterfaceEnabled,
                       "shows (non-zero) or hides the game's interface: HUD, map, command bar and pointer"),
        ConsoleCommand("Presentation.SetScreenDisplayMode", SetScreenDisplayMode,
                       "sets the screen display's mode and shows its lines again"),
        ConsoleVar("Conversation.LinePauseAfterBranchingLine", v.LinePauseAfterBranchingLine, 15,
                   "ticks added to a timed conversation line that has successors"),
        ConsoleVar("Conversation.LinePauseAfterLastLine", v.LinePauseAfterLastLine, 15,
                   "ticks added to a timed conversation line without successors"),
        ConsoleVar("Interface.AngleTolerance", v.InterfaceAngleTolerance, 16,
                   "direction steps a facing may differ from the way to a target and still face it"),
        ConsoleVar("Interface.PixelSize", v.InterfacePixelSize, 32,
                   "a size in pixels the in-game interface scales with the screen"),
        ConsoleVar("Interface.PickAngleSpell", v.PickAngleSpell, 16,
                   "direction steps a spell's target may lie off the hero's view"),
        ConsoleVar("Interface.PickAngleShot", v.PickAngleShot, 16,
                   "direction steps a shot's target may lie off the hero's view"),
        ConsoleVar("Interface.PickAngleMelee", v.PickAngleMelee, 16,
                   "direction steps a blow's target may lie off the hero's view"),
        ConsoleVar("Interface.PickAngleOther", v.PickAngleOther, 16,
                   "direction steps what the hero would use may lie off the hero's view"),
        ConsoleVar("Interface.CrosshairShotX", v.CrosshairShotX, 512, "crosshair of shots: share of the width"),
        ConsoleVar("Interface.CrosshairShotXWhole", v.CrosshairShotXWhole, 1024,
                   "crosshair of shots: the whole of the width's share"),
        ConsoleVar("Interface.CrosshairShotY", v.CrosshairShotY, 284, "crosshair of shots: share of the height"),
        ConsoleVar("Interface.CrosshairShotYWhole", v.CrosshairShotYWhole, 768,
                   "crosshair of shots: the whole of the height's share"),
        ConsoleVar("Interface.CrosshairSpellX", v.CrosshairSpellX, 512, "crosshair of spells: share of the width"),
        ConsoleVar("Interface.CrosshairSpellXWhole", v.CrosshairSpellXWhole, 1024,
                   "crosshair of spells: the whole of the width's share"),
        ConsoleVar("Interface.CrosshairSpellY", v.CrosshairSpellY, 284, "crosshair of spells: share of the height"),
        ConsoleVar("Interface.CrosshairSpellYWhole", v.CrosshairSpellYWhole, 768,
                   "crosshair of spells: the whole of the height's share"),
        ConsoleVar("Conversation.VoiceNearDistance", v.ConversationVoiceNearDistance, 256,
                   "conversation voices: distance up to which a line plays at full volume"),
        ConsoleVar("Conversation.VoiceFarDistance", v.ConversationVoiceFarDistance, 2560,
                   "conversation voices: distance beyond which a line is not heard"),
        ConsoleVar("Conversation.ChatVoiceNearDistance", v.ChatVoiceNearDistance, 256,
                   "chat voices: distance up to which a line plays at full volume"),
        ConsoleVar("Conversation.ChatVoiceFarDistance", v.ChatVoiceFarDistance, 2560,
                   "chat voices: distance beyond which a line is not heard"),
        ConsoleVar("Presentation.WheelDirection", v.WheelDirection, 1,
                   "sign applied to mouse-wheel steps (-1 inverts the wheel)"),
        ConsoleVar("Conversation.DebugPrint", v.ConversationDebugPrint, 0, "prints the conversation player's steps"),
        ConsoleVar("Conversation.SpeakerHeadHeight", v.SpeakerHeadHeight, 102,
                   "world units from a standing speaker's feet to the head the conversation camera looks at"),
        ConsoleVar("Conversation.MountedSpeakerHeadHeight", v.MountedSpeakerHeadHeight, 73,
                   "the same for a mounted speaker"),
        ConsoleVar("Interface.FadeStep", v.InterfaceFadeStep, 1.5f,
                   "percent the interface fade moves toward its target each tick"),
        ConsoleVar("Interface.DirectHeroControl", v.DirectHeroControl, 1,
                   "keys and the pad move the local hero directly"),
        ConsoleVar("Interface.AimCommands", v.AimCommands, 1,
                   "the hero turns with the camera while it aims a shot or a spell"),
        ConsoleVar("Interface.TestWalker", v.TestWalker, 0,
                   "the local hero walks, steers round obstacles and fights by itself (unattended runs)"),
        ConsoleVar("Conversation.AutoAdvance", v.ConversationAutoAdvance, 0,
                   "conversation lines advance by themselves"),
        ConsoleCommand("Conversation.PlaySpeakerTrack", PlaySpeakerTrackCommand,
                       "plays the named camera track on the current conversation speaker"),
        ConsoleCommand("Conversation.StopView", StopConversationView, "ends the conversation view"),
        ConsoleVar("Presentation.OverweightNoticeTime", v.OverweightNoticeTime, 90,
                   "ticks the overweight notice stays"),
        ConsoleVar("Presentation.OverweightNoticeInterval", v.OverweightNoticeInterval, 1800,
                   "ticks after which a lasting overload is told again"),
    };
}

// Like the other Describe functions it only binds fields and reads none of them, which lets the
// constructor call it before the values have been set.
std::vector<SConsoleDecl> DescribeUnitStateGroup(SPresentationVars& v)
{
    // Both switches start at 0, so the extra reselection and the idle animation outside the active
    // area are opt-in.
    return {
        ConsoleVar("Units.StateReselect", v.UnitStateReselect, 0,
                   "every unit's per-turn update also reselects its action state"),
        ConsoleVar("Units.IdleAnimation", v.UnitIdleAnimation, 0,
                   "units outside the active area keep playing their idle animation while they are drawn"),
    };
}

// Each group registers on its own and stops at its first refused name.
using DescribeGroupFn = std::vector<SConsoleDecl> (*)(SPresentationVars&);
// The one list of groups that both the constructor and the registration walk. A new Describe
// function has to be entered here; without that its fields get no default from it and its names
// are not offered to the console. The order is the order of registration.
const DescribeGroupFn PRESENTATION_GROUPS[] = {DescribeRendererGroup, DescribeCutsceneGroup, DescribeConversationGroup,
                                               DescribeUnitStateGroup};

} // namespace

// Builds the declarations for this object alone and uses them only for their defaults; nothing is
// registered here, so constructing a further object would not add console names.
SPresentationVars::SPresentationVars()
{
    // The lists are temporary, but the defaults they apply are written into this object's fields
    // and stay. A field that no ConsoleVar names is not touched by the loop and keeps what its own
    // declaration gives it.
    for (DescribeGroupFn pfnDescribe : PRESENTATION_GROUPS)
        ApplyConsoleDefaults(pfnDescribe(*this));
}

// Gives out the shared object by reference, so handlers, console and readers work on the same
// fields and a change is seen at the next read.
SPresentationVars& PresentationVars()
{
    // Built at the first call, with its defaults applied before any caller sees it. That matters
    // because the first call may come from static initialisation, where the order between source
    // files is not fixed. The object lives until the program ends, so the field references held in
    // the registered declarations stay valid.
    static SPresentationVars s_vars;
    return s_vars;
}

// Describes the shared object, not a fresh one, so that a console change lands in the values the
// game reads. The static flag at the top of the file already calls this at start-up.
bool RegisterPresentationConsoleEntries()
{
    bool bAll = true;
    // The registration stands left of && on purpose: the other way round, one failed group would
    // short-circuit the rest. If the second of the four groups fails, the third and fourth are
    // still registered and bAll ends as false.
    for (DescribeGroupFn pfnDescribe : PRESENTATION_GROUPS)
        bAll = RegisterConsoleDecls(pfnDescribe(PresentationVars())) && bAll;
    // True only when each group was registered in full; false does not mean that nothing was
    // registered.
    return bAll;
}
