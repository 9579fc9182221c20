#include "tools/lib/DemoTexts.h"

namespace {

constexpr SDemoText FRONT_END_TEXTS[] = {
    // The language's identifier, which chooses among a module's language files.
    {"translateLanguageID", u"ENG"},
    // The main screen: the version line (the program's version), a choice the demo lacks.
    {"translateMainMenuVersionFormat", u"Version %s"},
    {"translateOptionNotAvailable", u"This is not available in the demo."},
    {"translateMenuEndGameQuestion", u"Leave Quellmoor?"},
    {"translateMenuEndGameQuestionMultiplayer", u"Leave this game? The others play on without you."},
    {"translateMenuEndGameQuestionNetworkChannel", u"Leave this game and go back to the town?"},
    {"translateEnterNetworkInfo", u"Play with others over the network or the online service."},
    {"translateMainMenuEnterNetworkContinue", u"Continue"},
    // The player selection: a name the file system cannot hold, the deletion question, a full disk
    // (the player's folder).
    {"translateInvalidCharactersInName", u"A name may not hold any of the characters \\ / : * ? \" < > |"},
    {"translatePlayerNameLettersBeyondCodePage",
     u"A player's name can hold the letters of Western and Central European languages only. Please type it without the others."},
    {"translatePlayerDeletionQuestion", u"Delete this player and every game saved by him?"},
    {"translateMessageNotEnoughDiskSpaceInfo", u"There is not enough free disk space in %s."},
    // The campaign choice.
    {"translateSelectCampaignDifficultyNone", u"Any"},
    {"translateSelectCampaignEnabledNamePrefix", u""},
    // The hero's customisation: the hero's name, four attributes and five skills; the body's parts.
    {"translateHero", u"Hero"},
    {"translateDemoHero", u"Hero"},
    {"translateHERO_Descr", u"%s\nStrength %d, dexterity %d, vitality %d, magic %d\nSkills: %s %s %s %s %s"},
    {"translateScalersGroup", u"Shape: "},
    {"translateScaler", u""},
    {"translateDeleteCharacterQuestion", u"Delete this character for ever?"},
    {"translateMainMenuDeleteCharacter", u"Delete the character"},
    // Loading: the end of a name cut to fit.
    {"translateLoadingTooLongNameDots", u"..."},
    // Saving and loading: the list's first line, the default name's play time (minutes and seconds;
    // hours, minutes and seconds), the questions about a save (its name), the errors.
    {"translateXSavesDialogNewSaveListItem", u"(new save)"},
    {"translateSaveLoadMinSecFormat", u"%d:%02d"},
    {"translateSaveLoadHourMinSecFormat", u"%d:%02d:%02d"},
    {"translateSaveLoadOverwriteMessage", u"Save over \"%s\"?"},
    {"translateSaveLoadDeleteMessage", u"Delete \"%s\"?"},
    {"translateLoadGameIngameQuestion", u"Load this game? What you have not saved is lost."},
    {"translateSaveLoadQuitGame", u"End game"},
    {"translateSaveLoadErrorMissingFileMessage", u"The saved game cannot be found."},
    {"translateSaveLoadErrorVersionMessage", u"This game was saved by another version and cannot be loaded."},
    {"translateMessageNotEnoughDiskSpaceForSave", u"Not enough disk space to save the game."},
    {"translateQuickSaveNamePrefix", u"Quick save: "},
    {"translateAutosaveName", u"Autosave"},
    // The levels' names, which saved games show.
    {"Levels\\West.lnd", u"Westmarch"},
    {"Levels\\East.lnd", u"Eastmarch"},
    // The player selection: its title, labels and buttons; at start-up its back button leaves the game.
    {"translateSelectPlayerTitle", u"Who is playing?"},
    {"translateSelectPlayerListLabel", u"Players"},
    {"translateSelectPlayerNameLabel", u"Name of a new player"},
    {"translateSelectPlayerSelect", u"Play"},
    {"translateSelectPlayerDelete", u"Delete"},
    {"translateSelectPlayerBack", u"Back"},
    {"translateSelectPlayerExit", u"Exit"},
    // The main screen's line naming the profile in use.
    {"translateMainMenuPlayerFormat", u"Player: %s"},
    // The options: the frame's buttons and each page's labels.
    {"translateOptionsButtonOK", u"OK"},
    {"translateOptionsButtonDefaults", u"Defaults"},
    {"translateOptionsButtonBack", u"Back"},
    {"translateOptionsButtonCancel", u"Cancel"},
    {"translateOptionsLabelWindowed", u"Play in a window"},
    {"translateOptionsLabelOnly4To3", u"Only 4:3 resolutions"},
    {"translateOptionsLabelResolution", u"Resolution"},
    {"translateOptionsLabelAntialiasing", u"Antialiasing"},
    {"translateOptionsLabelDetails", u"Detail level"},
    {"translateOptionsLabelGamma", u"Brightness"},
    // A display without a gamma ramp (many windowed X servers) cannot change the brightness.
    {"translateOptionsLabelGammaUnavailable", u"Brightness (not on this display)"},
    {"translateOptionsLabelViewDistance", u"View distance"},
    {"translateOptionsLabelDetailDistance", u"Detail distance"},
    {"translateOptionsLabelHdr", u"Glare (HDR)"},
    {"translateOptionsLabelQuality", u"Picture quality"},
    {"translateOptionsLabelShadows", u"Shadows"},
    {"translateOptionsLabelHorizon", u"Objects on the horizon"},
    {"translateOptionsLabelRenderSwitch", u"Detailed surfaces"},
    {"translateOptionsLabelHdrSwitch", u"Glare on bright surfaces"},
    {"translateOptionsLabelCameraSensitivity", u"Camera sensitivity"},
    {"translateOptionsLabelConsoleSpeed", u"Message scroll speed"},
    {"translateOptionsLabelReverseMouse", u"Swap the mouse buttons"},
    {"translateOptionsLabelHardwareCursor", u"Hardware mouse cursor"},
    {"translateOptionsLabelDialogTexts", u"Show the conversation texts"},
    {"translateOptionsLabelAutoJoin", u"Join items when equipping"},
    {"translateOptionsLabelInvertVertical", u"Invert the vertical look"},
    {"translateOptionsLabelInvertHorizontal", u"Invert the horizontal look"},
    {"translateOptionsLabelHitInfo", u"Show hit information"},
    {"translateOptionsLabelAutoAimShoot", u"Aim shots automatically"},
    {"translateOptionsLabelAutoAimMagic", u"Aim spells automatically"},
    {"translateOptionsLabelWheelScrollsCommands", u"Mouse wheel scrolls the commands"},
    {"translateOptionsLabelAutosaveMinutes", u"Autosave interval"},
    {"translateOptionsLabelAction", u"Action"},
    {"translateOptionsLabelPrimaryKey", u"Key"},
    {"translateOptionsLabelAlternateKey", u"Second key"},
    {"translateOptionsLabelVolumeGlobal", u"Volume"},
    {"translateOptionsLabelVolumeMusic", u"Music"},
    {"translateOptionsLabelVolumeEffects", u"Effects"},
    {"translateOptionsLabelVolumeSpeech", u"Speech"},
    {"translateOptionsLabelVolumeEnvironment", u"Surroundings"},
    {"translateOptionsLabelPlayMusic", u"Play music"},
    {"translateOptionsLabelSwapChannels", u"Swap left and right"},
    {"translateOptionsLabelEnvironmentEffects", u"Environment effects"},
    {"translateOptionsLabelVoice", u"Voice chat"},
    {"translateOptionsLabelCodec", u"Voice codec"},
    {"translateOptionsLabelChatLogs", u"Write chat logs"},
    {"translateOptionsLabelNetworkFlag", u"Show network information"},
    {"translateOptionsLabelOwnPort", u"Use an own game port"},
    {"translateOptionsLabelPort", u"Game port"},
    {"translateOptionsLabelNat", u"Announce an outside address"},
    {"translateOptionsLabelNatAddress", u"Outside address"},
    {"translateOptionsButtonVoiceTest", u"Test the voice"},
    {"translateOptionsButtonDeleteChatLogs", u"Delete chat logs"},
    {"translateOptionsButtonConnectionInfo", u"Connection"},
    // The customisation of a new game's hero and of a network character: its rows' labels and its buttons.
    {"translateCustomizeLabelRace", u"Race"},
    {"translateCustomizeLabelHero", u"Character"},
    {"translateCustomizeLabelBody", u"Body"},
    {"translateCustomizeLabelHair", u"Hair"},
    {"translateCustomizeLabelHairColour", u"Hair colour"},
    {"translateCustomizeLabelSkin", u"Skin"},
    {"translateCustomizeLabelEyes", u"Eyes"},
    {"translateCustomizeLabelLooks", u"Looks"},
    {"translateCustomizeLabelDifficulty", u"Difficulty"},
    {"translateCustomizeStart", u"Start"},
    {"translateCustomizeBack", u"Back"},
    // The customisation of a network character: its accept button, and the refusal of a role-playing
    // character the player's gold does not pay for.
    {"translateButtonCreateNewCharacter", u"Create"},
    // The save and load dialog's buttons, and the demo's levels as a new save's title names them.
    {"translateSaveLoadButtonSave", u"Save"},
    {"translateSaveLoadButtonLoad", u"Load"},
    {"translateSaveLoadButtonDelete", u"Delete"},
    {"translateSaveLoadButtonBack", u"Back"},
    {"translateMessageSaveFailed", u"The game could not be saved."},
    // The hero's points over his health and magic bars: value and maximum.
    {"translateHudPointsFormat", u"%d / %d"},
    // The game menu's buttons.
    {"translateGameMenuResume", u"Resume"},
    {"translateGameMenuSave", u"Save game"},
    {"translateGameMenuLoad", u"Load game"},
    {"translateGameMenuOptions", u"Options"},
    {"translateGameMenuEndGame", u"End game"},
};

} // namespace

void AddFrontEndTexts(CLanguageFileWriter& writer)
{
    AddDemoTexts(writer, FRONT_END_TEXTS);
}
