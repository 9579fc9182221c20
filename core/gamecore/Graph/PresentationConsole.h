#pragma once
// The presentation's tuning values and debugging commands, published through the console: the game
// renderer's group, the cut-scene group and the unit state switch. The code reads the values at the point
// of use, so a change takes effect at the next read; they are not saved with a game. One record behind
// one accessor; main thread only.

struct SPresentationVars {
    // ---- game renderer ----
    int CursorMode = 1;
    int DebugOverlayCursorLine = 1;
    float SelectionMarkerSizeFactor = 0.75f;
    float SelectionMarkerMaxSize = 0.1f;
    float MarkerScreenX = 512.0f;
    float MarkerScreenY = 284.0f;
    float MarkerScreenXAlt = 512.0f;
    float MarkerScreenYAlt = 284.0f;
    float WindSwayFactor = 0.2f;
    int StepAheadIndicatorWidth = 128;
    int StepAheadIndicatorHeight = 128;
    float PreviewFieldOfViewTarget = 30.0f;
    float PreviewFieldOfViewScreen = 30.0f;
    float LevelFadeStep = 1.0f / 150.0f;  // level fade per tick: a full fade in 5 seconds
    float SunAzimuthStart = 64.0f;
    float SunAzimuthSpan = 128.0f;
    float SunElevationBase = 10.0f;
    float SunElevationAmplitude = 30.0f;
    float NightAzimuthStart = 64.0f;
    float NightAzimuthSpan = 128.0f;
    float NightElevationBase = 10.0f;
    float NightElevationAmplitude = 30.0f;
    int StreamPrefetchInterval = 54;
    int StreamReleaseInterval = 135;
    float StreamPrefetchRange = 600.0f;
    float StreamReleaseMargin = 500.0f;
    float StreamHiddenReleaseRange = 100.0f;
    float PreloadPriorityLimit = 20.0f;
    float NearUnitDistance = 40.0f;
    float OtherHeroRange = 500.0f;
    float OtherHeroReleaseMargin = 500.0f;
    int MaxOtherHeroEntities = 20;
    int OtherHeroNamesSingle = 1;
    int OwnHeroNameSingle = 0;
    int OtherHeroNamesNetwork = 1;
    int OwnHeroNameNetwork = 0;
    int HeroNameRange = 2560;
    int HeroNameHeight = 20;
    int LabelOffsetA = 20;
    int LabelScreenMargin = 0;
    int LabelOffsetB = 20;
    int LabelMinSize = 5;
    int LabelMaxSize = 50;
    unsigned LabelShadowColour = 0x40404040;
    int HuntLabels = 1;
    int HuntLabelRange = 2560;
    int HuntLabelHeight = 30;
    int LevelUpMarker = 1;
    int FloatingNumbers = 1;
    int FloatingNumbersNetwork = 1;
    int FloatingNumbersOnOwnHero = 0;
    int FloatingNumbersOnOtherHeroes = 1;
    int FloatingNumbersOnUnits = 1;
    int FloatingNumbersOnObjects = 1;
    int FloatingNumbersFromOwnHero = 1;
    int FloatingNumbersFromOtherHeroes = 0;
    int FloatingNumbersFromOthers = 0;
    int FloatingNumberRange = 1280;
    int FloatingNumberHeight = 16;
    int FloatingNumberScreenMargin = 0;
    int FloatingNumberOffset = 15;
    int FloatingNumberMinSize = 5;
    int FloatingNumberMaxSize = 30;
    unsigned FloatingNumberShadowColour = 0x40404040;
    unsigned FloatingNumberColour = 0xFFFFFFFF;
    int FloatingNumberLifetime = 50;
    int FloatingNumberFadeAge = 35;
    int FloatingNumberRise = 128;
    int MarkerIdleLimit = 3600;
    int ShowHeroCopy = 0;
    // ---- cut-scenes ----
    int LongOpeningSoundTest = 1;
    int AllCutsceneSoundsAsOpening = 0;
    // ---- conversations ----
    int LinePauseAfterBranchingLine = 15;  // ticks
    int LinePauseAfterLastLine = 15;       // ticks
    int ConversationVoiceNearDistance = 256;
    int ConversationVoiceFarDistance = 2560;
    int SpeakerHeadHeight = 102;           // world units
    int MountedSpeakerHeadHeight = 73;
    int ConversationAutoAdvance = 0;
    int ConversationDebugPrint = 0;
    int ChatVoiceNearDistance = 256;
    int ChatVoiceFarDistance = 2560;
    // Sign applied to mouse-wheel steps of a running game (-1 inverts the wheel).
    int WheelDirection = 1;
    // ---- the overweight notice ----
    int OverweightNoticeTime = 90;        // ticks the notice stays
    int OverweightNoticeInterval = 1800;  // ticks after which a lasting overload is told again
    // ---- screen display lines of the console commands ----
    int ScreenTextTime = -1;  // ticks; -1 until replaced
    int ScreenTextMarkup = 0;  // the option word the lines are shown with
    // ---- units ----
    int UnitStateReselect = 0;
    // The day-state keys give the level fog (else the fog stays off).
    int bFogFromDayState = 1;
};

SPresentationVars& PresentationVars();
// Registers the four groups, each in its order and stopping at the first name the console refuses;
// true when every entry was taken. Runs once from a static initialiser.
bool RegisterPresentationConsoleEntries();
