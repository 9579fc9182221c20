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
};

} // namespace

void AddFrontEndTexts(CLanguageFileWriter& writer)
{
    AddDemoTexts(writer, FRONT_END_TEXTS);
}
