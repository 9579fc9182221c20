#pragma once
// The presentation's tuning values and debugging commands, published through the console: the game
// renderer's group, the cut-scene group and the unit state switch. The code reads the values at the point
// of use, so a change takes effect at the next read; they are not saved with a game. One record behind
// one accessor; main thread only.

struct SPresentationVars {
    // Every console entry starts at its declared default.
    SPresentationVars();

    // ---- game renderer ----
    int CursorMode = 1;
    int DebugOverlayCursorLine;
    float SelectionMarkerSizeFactor;
    float SelectionMarkerMaxSize;
    float MarkerScreenX;
    float MarkerScreenY;
    float MarkerScreenXAlt;
    float MarkerScreenYAlt;
    float WindSwayFactor;
    int StepAheadIndicatorWidth;
    int StepAheadIndicatorHeight;
    float PreviewFieldOfViewTarget;
    float PreviewFieldOfViewScreen;
    float LevelFadeStep; // level fade per tick: a full fade in 5 seconds
    float SunAzimuthStart;
    float SunAzimuthSpan;
    float SunElevationBase;
    float SunElevationAmplitude;
    float NightAzimuthStart;
    float NightAzimuthSpan;
    float NightElevationBase;
    float NightElevationAmplitude;
    int StreamPrefetchInterval;
    int StreamReleaseInterval;
    float StreamPrefetchRange;
    float StreamReleaseMargin;
    float StreamHiddenReleaseRange;
    float PreloadPriorityLimit;
    float NearUnitDistance;
    float OtherHeroRange;
    float OtherHeroReleaseMargin;
    int MaxOtherHeroEntities;
    int OtherHeroNamesSingle;
    int OwnHeroNameSingle;
    int OtherHeroNamesNetwork;
    int OwnHeroNameNetwork;
    int HeroNameRange;
    int HeroNameHeight;
    int LabelOffsetA;
    int LabelScreenMargin;
    int LabelOffsetB;
    int LabelMinSize;
    int LabelMaxSize;
    unsigned LabelShadowColour;
    int HuntLabels;
    int HuntLabelRange;
    int HuntLabelHeight;
    int LevelUpMarker;
    int FloatingNumbers;
    int FloatingNumbersNetwork;
    int FloatingNumbersOnOwnHero;
    int FloatingNumbersOnOtherHeroes;
    int FloatingNumbersOnUnits;
    int FloatingNumbersOnObjects;
    int FloatingNumbersFromOwnHero;
    int FloatingNumbersFromOtherHeroes;
    int FloatingNumbersFromOthers;
    int FloatingNumberRange;
    int FloatingNumberHeight;
    int FloatingNumberScreenMargin;
    // The first world frame drawn at or after this world turn is saved into the output folder (0: none),
    // to compare the pictures of two runs where the last frame shows no post-processing.
    int SaveWorldFrameTurn;
    int RendererShowcase;
    int FloatingNumberOffset;
    int FloatingNumberMinSize;
    int FloatingNumberMaxSize;
    unsigned FloatingNumberShadowColour;
    unsigned FloatingNumberColour;
    int FloatingNumberLifetime;
    int FloatingNumberFadeAge;
    int FloatingNumberRise;
    int MarkerIdleLimit;
    int ShowHeroCopy;
    // ---- cut-scenes ----
    int LongOpeningSoundTest;
    int AllCutsceneSoundsAsOpening;
    // ---- conversations ----
    int LinePauseAfterBranchingLine; // ticks
    int LinePauseAfterLastLine;      // ticks
    int ConversationVoiceNearDistance;
    int ConversationVoiceFarDistance;
    int SpeakerHeadHeight; // world units
    int MountedSpeakerHeadHeight;
    int ConversationAutoAdvance;
    int ConversationDebugPrint;
    int ChatVoiceNearDistance;
    int ChatVoiceFarDistance;
    // Sign applied to mouse-wheel steps of a running game (-1 inverts the wheel).
    int WheelDirection;
    // ---- the overweight notice ----
    int OverweightNoticeTime;     // ticks the notice stays
    int OverweightNoticeInterval; // ticks after which a lasting overload is told again
    // ---- screen display lines of the console commands ----
    int ScreenTextTime;   // ticks; -1 until replaced
    int ScreenTextAccumulate; // non-zero: the lines' texts join what they show
    // The screen display dialog's line limit, layout value and mode, as the console commands set them.
    int ScreenDisplayLineLimit = 10;
    int ScreenDisplayLayoutValue = 724;
    int ScreenDisplayMode = 0;
    // ---- in-game interface ----
    // Largest difference in direction steps between the way to a target and a facing that the
    // interface's direction test accepts.
    int InterfaceAngleTolerance;
    // A size in pixels, scaled by the horizontal interface scale.
    int InterfacePixelSize;
    // Direction steps the way to a candidate of the cursor picking may differ from the view direction,
    // by what the hero would do to it: cast a spell, shoot, strike, anything else.
    int PickAngleSpell;
    int PickAngleShot;
    int PickAngleMelee;
    int PickAngleOther;
    // The crosshair the pick ray goes through, as shares of the screen's width and height: for shots and
    // for spells.
    int CrosshairShotX, CrosshairShotXWhole, CrosshairShotY, CrosshairShotYWhole;
    int CrosshairSpellX, CrosshairSpellXWhole, CrosshairSpellY, CrosshairSpellYWhole;
    // Percent the interface fade moves toward its target each interface tick.
    float InterfaceFadeStep;
    // The local hero's direct-control input paths (movement by keys and pad) are on.
    int DirectHeroControl;
    // The aim step turns the hero with the camera while it aims a shot or a spell.
    int AimCommands;
    // The automatic test walker walks the local hero on, steers it round what stops it and fights what it
    // meets, for unattended runs.
    int TestWalker;
    // ---- units ----
    int UnitStateReselect;
    // Units the turn does not reach keep their idle animation going while they are drawn.
    int UnitIdleAnimation;
    // The day-state keys give the level fog (else the fog stays off).
    int bFogFromDayState = 1;
};

SPresentationVars& PresentationVars();
// Registers the four groups, each in its order and stopping at the first name the console refuses;
// true when every entry was taken. Runs once from a static initialiser.
bool RegisterPresentationConsoleEntries();
