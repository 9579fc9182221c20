#include "gamecore/Graph/PresentationConsole.h"

#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Graph/DayState.h"
#include "gamecore/Graph/GameFrame.h"
#include "gamecore/Graph/HardwareCursor.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/PresentationHost.h"

#include <cstring>
#include <vector>

namespace {

[[maybe_unused]] const bool s_bPresentationConsoleRegistered = RegisterPresentationConsoleEntries();

// The cursor set (and the hardware cursor that shows it) is not built; the switch is kept for it.
void SetCursorMode(int nMode)
{
    PresentationVars().CursorMode = nMode;
    RefreshHardwareCursor();
}

// A screen display line from the console: a "translate" key is translated, "null" clears the line.
void ShowScreenLine(int nLine, const char* szText)
{
    IPresentationHost* pHost = GetPresentationHost();
    if (!pHost || !szText)
        return;
    CSStringW strText;
    if (std::strcmp(szText, "null") != 0)
        (std::strncmp(szText, "translate", 9) == 0 && TranslateHook ? TranslateHook : TranslateKeyUnchanged)(strText,
                                                                                                          szText);
    const SPresentationVars& v = PresentationVars();
    pHost->SetScreenDisplayLine(nLine, strText, v.ScreenTextTime, v.ScreenTextMarkup);
}

// The screen display's notice (title) line.
void ShowScreenNotice(const char* szText)
{
    ShowScreenLine(1, szText);
}

void SetWorldInput(int bOn)
{
    InterfaceSwitches().m_bWorldInput = bOn ? 1 : 0;
}

void ShowScreenLine2(const char* szText)
{
    ShowScreenLine(2, szText);
}

void ShowScreenLine3(const char* szText)
{
    ShowScreenLine(3, szText);
}

void PurgeRenderCachesCommand(int bParticleMeshes)
{
    PurgeRenderCaches(1, bParticleMeshes);
}

bool RegisterRendererGroup()
{
    SPresentationVars& v = PresentationVars();
    std::vector<CConsoleCmd> cmds;
    cmds.push_back(CConsoleCmd().InitProcInt("Presentation.SetCursorMode", SetCursorMode));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.DebugOverlayCursorLine", &v.DebugOverlayCursorLine));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.SelectionMarkerSizeFactor", &v.SelectionMarkerSizeFactor));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.SelectionMarkerMaxSize", &v.SelectionMarkerMaxSize));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.MarkerScreenX", &v.MarkerScreenX));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.MarkerScreenY", &v.MarkerScreenY));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.MarkerScreenXAlt", &v.MarkerScreenXAlt));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.MarkerScreenYAlt", &v.MarkerScreenYAlt));
    cmds.push_back(CConsoleCmd().InitIntFuncString("Presentation.SetFog", CmdSetFog));
    cmds.push_back(CConsoleCmd().InitProcInt("Presentation.SetFogFromDayState", CmdSetFogFromDayState));
    cmds.push_back(CConsoleCmd().InitIntFuncString("Presentation.SetColour", CmdSetColour));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.WindSwayFactor", &v.WindSwayFactor));
    cmds.push_back(CConsoleCmd().InitProcInt("Presentation.PurgeRenderCaches", PurgeRenderCachesCommand));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.StepAheadIndicatorWidth", &v.StepAheadIndicatorWidth));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.StepAheadIndicatorHeight", &v.StepAheadIndicatorHeight));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.PreviewFieldOfViewTarget", &v.PreviewFieldOfViewTarget));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.PreviewFieldOfViewScreen", &v.PreviewFieldOfViewScreen));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.LevelFadeStep", &v.LevelFadeStep));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.SunAzimuthStart", &v.SunAzimuthStart));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.SunAzimuthSpan", &v.SunAzimuthSpan));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.SunElevationBase", &v.SunElevationBase));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.SunElevationAmplitude", &v.SunElevationAmplitude));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.NightAzimuthStart", &v.NightAzimuthStart));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.NightAzimuthSpan", &v.NightAzimuthSpan));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.NightElevationBase", &v.NightElevationBase));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.NightElevationAmplitude", &v.NightElevationAmplitude));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.StreamPrefetchInterval", &v.StreamPrefetchInterval));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.StreamReleaseInterval", &v.StreamReleaseInterval));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.StreamPrefetchRange", &v.StreamPrefetchRange));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.StreamReleaseMargin", &v.StreamReleaseMargin));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.StreamHiddenReleaseRange", &v.StreamHiddenReleaseRange));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.PreloadPriorityLimit", &v.PreloadPriorityLimit));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.NearUnitDistance", &v.NearUnitDistance));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.OtherHeroRange", &v.OtherHeroRange));
    cmds.push_back(CConsoleCmd().InitFloatVar("Presentation.OtherHeroReleaseMargin", &v.OtherHeroReleaseMargin));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.MaxOtherHeroEntities", &v.MaxOtherHeroEntities));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.OtherHeroNamesSingle", &v.OtherHeroNamesSingle));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.OwnHeroNameSingle", &v.OwnHeroNameSingle));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.OtherHeroNamesNetwork", &v.OtherHeroNamesNetwork));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.OwnHeroNameNetwork", &v.OwnHeroNameNetwork));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.HeroNameRange", &v.HeroNameRange));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.HeroNameHeight", &v.HeroNameHeight));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.LabelOffsetA", &v.LabelOffsetA));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.LabelScreenMargin", &v.LabelScreenMargin));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.LabelOffsetB", &v.LabelOffsetB));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.LabelMinSize", &v.LabelMinSize));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.LabelMaxSize", &v.LabelMaxSize));
    cmds.push_back(CConsoleCmd().InitUIntVar("Presentation.LabelShadowColour", &v.LabelShadowColour));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.HuntLabels", &v.HuntLabels));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.HuntLabelRange", &v.HuntLabelRange));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.HuntLabelHeight", &v.HuntLabelHeight));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.LevelUpMarker", &v.LevelUpMarker));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumbers", &v.FloatingNumbers));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumbersNetwork", &v.FloatingNumbersNetwork));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumbersOnOwnHero", &v.FloatingNumbersOnOwnHero));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumbersOnOtherHeroes", &v.FloatingNumbersOnOtherHeroes));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumbersOnUnits", &v.FloatingNumbersOnUnits));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumbersOnObjects", &v.FloatingNumbersOnObjects));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumbersFromOwnHero", &v.FloatingNumbersFromOwnHero));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumbersFromOtherHeroes", &v.FloatingNumbersFromOtherHeroes));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumbersFromOthers", &v.FloatingNumbersFromOthers));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumberRange", &v.FloatingNumberRange));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumberHeight", &v.FloatingNumberHeight));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumberScreenMargin", &v.FloatingNumberScreenMargin));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumberOffset", &v.FloatingNumberOffset));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumberMinSize", &v.FloatingNumberMinSize));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumberMaxSize", &v.FloatingNumberMaxSize));
    cmds.push_back(CConsoleCmd().InitUIntVar("Presentation.FloatingNumberShadowColour", &v.FloatingNumberShadowColour));
    cmds.push_back(CConsoleCmd().InitUIntVar("Presentation.FloatingNumberColour", &v.FloatingNumberColour));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumberLifetime", &v.FloatingNumberLifetime));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumberFadeAge", &v.FloatingNumberFadeAge));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.FloatingNumberRise", &v.FloatingNumberRise));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.MarkerIdleLimit", &v.MarkerIdleLimit));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.ShowHeroCopy", &v.ShowHeroCopy));
    return GetConsole().RegisterTable(cmds.data(), int(cmds.size()));
}

bool RegisterCutsceneGroup()
{
    SPresentationVars& v = PresentationVars();
    std::vector<CConsoleCmd> cmds;
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.LongOpeningSoundTest", &v.LongOpeningSoundTest));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.AllCutsceneSoundsAsOpening", &v.AllCutsceneSoundsAsOpening));
    return GetConsole().RegisterTable(cmds.data(), int(cmds.size()));
}

bool RegisterConversationGroup()
{
    SPresentationVars& v = PresentationVars();
    std::vector<CConsoleCmd> cmds;
    cmds.push_back(CConsoleCmd().InitProcString("Presentation.ShowScreenNotice", ShowScreenNotice));
    cmds.push_back(CConsoleCmd().InitProcString("Presentation.ShowScreenLine3", ShowScreenLine3));
    cmds.push_back(CConsoleCmd().InitProcString("Presentation.ShowScreenLine2", ShowScreenLine2));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.ScreenTextTime", &v.ScreenTextTime));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.ScreenTextMarkup", &v.ScreenTextMarkup));
    cmds.push_back(CConsoleCmd().InitProcInt("Presentation.SetWorldInput", SetWorldInput));
    cmds.push_back(CConsoleCmd().InitIntVar("Conversation.LinePauseAfterBranchingLine", &v.LinePauseAfterBranchingLine));
    cmds.push_back(CConsoleCmd().InitIntVar("Conversation.LinePauseAfterLastLine", &v.LinePauseAfterLastLine));
    cmds.push_back(CConsoleCmd().InitIntVar("Conversation.VoiceNearDistance", &v.ConversationVoiceNearDistance));
    cmds.push_back(CConsoleCmd().InitIntVar("Conversation.VoiceFarDistance", &v.ConversationVoiceFarDistance));
    cmds.push_back(CConsoleCmd().InitIntVar("Conversation.ChatVoiceNearDistance", &v.ChatVoiceNearDistance));
    cmds.push_back(CConsoleCmd().InitIntVar("Conversation.ChatVoiceFarDistance", &v.ChatVoiceFarDistance));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.WheelDirection", &v.WheelDirection));
    cmds.push_back(CConsoleCmd().InitIntVar("Conversation.DebugPrint", &v.ConversationDebugPrint));
    cmds.push_back(CConsoleCmd().InitIntVar("Conversation.SpeakerHeadHeight", &v.SpeakerHeadHeight));
    cmds.push_back(CConsoleCmd().InitIntVar("Conversation.MountedSpeakerHeadHeight", &v.MountedSpeakerHeadHeight));
    cmds.push_back(CConsoleCmd().InitIntVar("Conversation.AutoAdvance", &v.ConversationAutoAdvance));
    cmds.push_back(CConsoleCmd().InitProcString("Conversation.PlaySpeakerTrack", PlaySpeakerTrackCommand));
    cmds.push_back(CConsoleCmd().InitProcNoArg("Conversation.StopView", StopConversationView));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.OverweightNoticeTime", &v.OverweightNoticeTime));
    cmds.push_back(CConsoleCmd().InitIntVar("Presentation.OverweightNoticeInterval", &v.OverweightNoticeInterval));
    return GetConsole().RegisterTable(cmds.data(), int(cmds.size()));
}

bool RegisterUnitStateGroup()
{
    CConsoleCmd cmd;
    cmd.InitIntVar("Units.StateReselect", &PresentationVars().UnitStateReselect);
    return GetConsole().RegisterTable(&cmd, 1);
}

} // namespace

SPresentationVars& PresentationVars()
{
    static SPresentationVars s_vars;
    return s_vars;
}

bool RegisterPresentationConsoleEntries()
{
    const bool bRenderer = RegisterRendererGroup();
    const bool bCutscene = RegisterCutsceneGroup();
    const bool bConversation = RegisterConversationGroup();
    const bool bUnits = RegisterUnitStateGroup();
    return bRenderer && bCutscene && bConversation && bUnits;
}
