/*
 * Supplies a language file writer with the English texts of the options pages, the benchmark, the
 * update check, the actions that keys are bound to and the names of the keys. AddOptionsTexts is
 * the way in: it hands over three constant tables and then lets AddPrintedKeyNames build the
 * regular key names in loops. Nothing is kept between calls, and texts flow one way, from here to
 * the writer. The tables and the loops produce no key twice, so a key name added to a table must
 * not be one that the loops already make.
 */
#include "tools/lib/DemoTexts.h"

#include <string>

namespace {

// Texts with "%d" or "%s" are formats, and their placeholders must keep the number, type and order
// of the arguments the screen passes. The screen mode takes two numbers, so 1024 and 768 read
// "1024 x 768"; the shortcut takes two texts, so "Left Ctrl" and "S" read "Left Ctrl + S". The
// autosave format is also named as a checkbox caption by the options templates, so renaming its
// key means changing both files. In the credits, neighbouring literals without a comma between
// them join into one text; a comma there would break the entry into too many values.
constexpr SDemoText OPTIONS_TEXTS[] = {
    // The pages' tabs.
    {"translateOptionsTabGraphics", u"Graphics"},
    {"translateOptionsTabInterface", u"Interface"},
    {"translateOptionsTabKeyboard", u"Keys"},
    {"translateOptionsTabSound", u"Sound"},
    {"translateOptionsTabNetwork", u"Network"},
    {"translateOptionsTabCredits", u"Credits"},
    // Graphics: a screen mode (width, height), the details, the smoothing of edges.
    {"translateOptionsResolution", u"Screen"},
    {"translateOptionsResolutionFormat", u"%d x %d"},
    {"translateOptionsWindowedMode", u"In a window"},
    {"translateOptionsGraphicDetailsLevel", u"Details"},
    {"translateOptionsLevelLow", u"Low"},
    {"translateOptionsLevelMedium", u"Medium"},
    {"translateOptionsLevelHigh", u"High"},
    {"translateOptionsAAMode", u"Smooth edges"},
    {"translateOptionsAANone", u"Off"},
    {"translateOptionsAANonMaskable", u"On"},
    {"translateOptionsAA2", u"2 samples"},
    {"translateOptionsAA3", u"3 samples"},
    {"translateOptionsAA4", u"4 samples"},
    {"translateOptionsAA5", u"5 samples"},
    {"translateOptionsAA6", u"6 samples"},
    {"translateOptionsAA7", u"7 samples"},
    {"translateOptionsAA8", u"8 samples"},
    {"translateOptionsAA9", u"9 samples"},
    {"translateOptionsAA10", u"10 samples"},
    {"translateOptionsAA11", u"11 samples"},
    {"translateOptionsAA12", u"12 samples"},
    {"translateOptionsAA13", u"13 samples"},
    {"translateOptionsAA14", u"14 samples"},
    {"translateOptionsAA15", u"15 samples"},
    {"translateOptionsAA16", u"16 samples"},
    {"translateSetResolutionApplyMessageFormat", u"Keep this screen mode? The old one comes back in %d seconds."},
    {"translateOptionsMessageSetResolutionInGame", u"The screen mode changes now. Go on?"},
    {"translateOptionsMessageSetResolutionInNetwork", u"The screen mode changes now, and the others wait for you. Go on?"},
    {"translateOptionsMessageSetDetailsMustReinitializeInGame", u"The graphics start again with the new details. Go on?"},
    {"translateOptionsMessageSetDetailsMustReinitializeInNetwork",
     u"The graphics start again with the new details, and the others wait for you. Go on?"},
    // Interface: the autosave's interval (minutes).
    {"translateOptionsAutosaveFormat", u"Autosave every %d minutes"},
    // Sound: the voice over the network.
    {"translateOptionsMessageFirstTestNetVoice", u"Test your microphone first."},
    {"translateOptionsMessageChangedCodec", u"The others hear the new voice quality from the next game on."},
    {"translateOptionsMessageCantTestNetVoiceIngame", u"The microphone cannot be tested during a network game."},
    {"translateOptionsMessageStartTestNetVoiceInfo", u"Speak after the start: you hear yourself. Start the test?"},
    {"translateOptionsMessageNoVoiceCapture", u"No microphone was found."},
    // Keys: no key, a key with its modifier (the modifier, then the key).
    {"translateKeyNone", u"(none)"},
    {"translateShortcutKeyFormat", u"%s + %s"},
    {"translateDialogButtonCancel2", u"cancel"},
    // The credits page: its title, the game, then who made what and what it is built on.
    {"translateCredits0", u"Credits"},
    {"translateCredits", u"Quellmoor\n\nA role-playing game with an engine of its own,\nmade by the Quellmoor team."},
    {"translateCredits1", u"Engine, world and rules\nThe Quellmoor team\n\n"
                          u"The march of Westmarch and Eastmarch\nlevels, models, pictures, sounds and film\n"
                          u"made by the game's own tools"},
    {"translateCredits2", u"Built on\nSDL2, OpenGL through libepoxy and Mesa,\nBullet physics, ENet, OpenAL, Opus, Vorbis,\n"
                          u"FFmpeg, FreeType, libpng, stb, zlib,\nOpenSSL, libsodium, SQLite, curl,\n"
                          u"the Unicorn emulator and mimalloc"},
    {"translateCredits3", u"Thank you for playing."},
    // The benchmark.
    {"translateBenchmarkGameplayTest", u"Game test"},
    {"translateBenchmarkType", u"Test"},
    {"translateBenchmarkShadersTest", u"Shader test"},
    {"translatePixelShaderTest", u"Test shaders"},
    {"translateBenchmarkVideoOptions", u"Video"},
    {"translateBenchmarkStart", u"Start"},
    {"translateBenchmarkConfigTitle", u"Benchmark"},
    {"translateBenchmarkResultsTitle", u"Benchmark results"},
    {"translateBenchmarkResultsFPSHistogram", u"Frames per second"},
    {"translateBenchmarkResultsDIPHistogram", u"Draw calls per frame"},
    {"translateBenchmarkPSResTitle", u"Shader test results"},
    {"translateContinueTests", u"Continue"},
    {"translateExitTests", u"Stop"},
    // The update check: the status lines, the address's prefix (rich text), the offer (the address).
    {"translateDialogButtonClose", u"Close"},
    {"translateCheckUpdatesStatusConnecting", u"Asking the update server"},
    {"translateCheckUpdatesStatusNoServerAddress", u"No update server is set."},
    {"translateCheckUpdatesStatusConnectionFailed", u"The update server cannot be reached."},
    {"translateCheckUpdatesStatusServerErrorConnection", u"The update server failed to answer."},
    {"translateCheckUpdatesStatusServerErrorDatabase", u"The update server has a fault. Try again later."},
    {"translateCheckUpdatesNotAvailable", u"You have the newest version."},
    {"translateCheckUpdateNewAvailable", u"A new version is ready:\n%s"},
    {"translateUpdateAddressPrefix", u"<0xFF80C0FF>"},
    {"translateUpdateVersionSuffix", u""},
};

// The actions that keys are bound to.
constexpr SDemoText SHORTCUT_TEXTS[] = {
    {"translateShortcutCameraRotateLeft", u"Turn the camera left"},
    {"translateShortcutCameraRotateRight", u"Turn the camera right"},
    {"translateShortcutCameraAngleUp", u"Tilt the camera up"},
    {"translateShortcutCameraAngleDown", u"Tilt the camera down"},
    {"translateShortcutCameraZoomIn", u"Zoom in"},
    {"translateShortcutCameraZoomOut", u"Zoom out"},
    {"translateShortcutCameraStepZoomIn", u"Zoom in a step"},
    {"translateShortcutMenu", u"Game menu"},
    {"translateShortcutQuickSave", u"Quick save"},
    {"translateShortcutSave", u"Save"},
    {"translateShortcutLoad", u"Load"},
    {"translateShortcutShowSkillsDialog", u"Skills"},
    {"translateShortcutShowInventoryDialog", u"Inventory"},
    {"translateShortcutShowMagicDialog", u"Magic"},
    {"translateShortcutQuests", u"Quests"},
    {"translateShortcutReputation", u"Reputation"},
    {"translateShortcutShowMap", u"Map"},
    {"translateShortcutShowDefaultCommandsDialog", u"Commands"},
    {"translateShortcutShowCustom1CommandsDialog", u"Command set 1"},
    {"translateShortcutShowCustom2CommandsDialog", u"Command set 2"},
    {"translateShortcutShowCustom3CommandsDialog", u"Command set 3"},
    {"translateShortcutShowNextCommandsDialog", u"Next command set"},
    {"translateShortcutScrollNextSelectedCommand", u"Next command"},
    {"translateShortcutScrollPrevSelectedCommand", u"Previous command"},
    {"translateShortcutShowChatInput", u"Chat"},
    {"translateShortcutShowChatDialog", u"Chat window"},
    {"translateShortcutSetupZNGame", u"Set up an online game"},
    {"translateShortcutCancelZNGame", u"Cancel the online game"},
    {"translateShortcutPause", u"Pause"},
    {"translateShortcutAttack", u"Attack"},
    {"translateShortcutMakeSelectedCommand", u"Use the chosen command"},
    {"translateShortcutMoveStepForward", u"Walk forward"},
    {"translateShortcutMoveStepBack", u"Walk back"},
    {"translateShortcutMoveStepLeft", u"Step left"},
    {"translateShortcutMoveStepRight", u"Step right"},
    {"translateShortcutStartJump", u"Jump"},
    {"translateShortcutMoveOneStepBack", u"Step back"},
    {"translateShortcutHorseQuickStop", u"Halt the horse"},
    {"translateShortcutCallHorse", u"Call the horse"},
    {"translateShortcutCommandAction", u"Act"},
    {"translateShortcutCommandSetArmedMode", u"Draw or sheathe the weapon"},
    {"translateShortcutCommandUsePrevWeapon", u"Previous weapon"},
    {"translateShortcutCommandUseNextWeapon", u"Next weapon"},
    {"translateShortcutCommandMakeCommandSlot0", u"Command slot 1"},
    {"translateShortcutCommandMakeCommandSlot1", u"Command slot 2"},
    {"translateShortcutCommandMakeCommandSlot2", u"Command slot 3"},
    {"translateShortcutCommandMakeCommandSlot3", u"Command slot 4"},
    {"translateShortcutCommandMakeCommandSlot4", u"Command slot 5"},
    {"translateShortcutCommandMakeCommandSlot5", u"Command slot 6"},
    {"translateShortcutCommandMakeCommandSlot6", u"Command slot 7"},
    {"translateShortcutCommandMakeCommandSlot7", u"Command slot 8"},
    {"translateShortcutCommandMakeCommandSlot8", u"Command slot 9"},
    {"translateShortcutCommandMakeCommandSlot9", u"Command slot 10"},
};

// The names of the keys and buttons that are not their own label.
constexpr SDemoText KEY_NAME_TEXTS[] = {
    {"translateKeyESCAPE", u"Esc"},
    {"translateKeyMINUS", u"-"},
    {"translateKeyEQUALS", u"="},
    {"translateKeyBACK", u"Backspace"},
    {"translateKeyTAB", u"Tab"},
    {"translateKeyLBRACKET", u"["},
    {"translateKeyRBRACKET", u"]"},
    {"translateKeyRETURN", u"Enter"},
    {"translateKeyLCONTROL", u"Left Ctrl"},
    {"translateKeyRCONTROL", u"Right Ctrl"},
    {"translateKeySEMICOLON", u";"},
    {"translateKeyAPOSTROPHE", u"'"},
    {"translateKeyGRAVE", u"`"},
    {"translateKeyLSHIFT", u"Left Shift"},
    {"translateKeyRSHIFT", u"Right Shift"},
    {"translateKeyBACKSLASH", u"\\"},
    {"translateKeyCOMMA", u","},
    {"translateKeyPERIOD", u"."},
    {"translateKeySLASH", u"/"},
    {"translateKeyMULTIPLY", u"Num *"},
    {"translateKeyLMENU", u"Left Alt"},
    {"translateKeyRMENU", u"Right Alt"},
    {"translateKeySPACE", u"Space"},
    {"translateKeyCAPITAL", u"Caps Lock"},
    {"translateKeyNUMLOCK", u"Num Lock"},
    {"translateKeySCROLL", u"Scroll Lock"},
    {"translateKeySUBTRACT", u"Num -"},
    {"translateKeyADD", u"Num +"},
    {"translateKeyDECIMAL", u"Num ."},
    {"translateKeyDIVIDE", u"Num /"},
    {"translateKeyNUMPADENTER", u"Num Enter"},
    {"translateKeyNUMPADEQUALS", u"Num ="},
    {"translateKeyNUMPADCOMMA", u"Num ,"},
    {"translateKeyOEM_102", u"Extra key"},
    {"translateKeyKANA", u"Kana"},
    {"translateKeyKANJI", u"Kanji"},
    {"translateKeyCONVERT", u"Convert"},
    {"translateKeyNOCONVERT", u"No convert"},
    {"translateKeyYEN", u"Yen"},
    {"translateKeyABNT_C1", u"/?"},
    {"translateKeyABNT_C2", u"Num ."},
    {"translateKeyCIRCUMFLEX", u"^"},
    {"translateKeyAT", u"@"},
    {"translateKeyCOLON", u":"},
    {"translateKeyUNDERLINE", u"_"},
    {"translateKeySTOP", u"Stop"},
    {"translateKeyAX", u"AX"},
    {"translateKeyUNLABELED", u"Unlabelled"},
    {"translateKeySYSRQ", u"Print Screen"},
    {"translateKeyPAUSE", u"Pause"},
    {"translateKeyHOME", u"Home"},
    {"translateKeyEND", u"End"},
    {"translateKeyUP", u"Up"},
    {"translateKeyDOWN", u"Down"},
    {"translateKeyLEFT", u"Left"},
    {"translateKeyRIGHT", u"Right"},
    {"translateKeyPRIOR", u"Page Up"},
    {"translateKeyNEXT", u"Page Down"},
    {"translateKeyINSERT", u"Insert"},
    {"translateKeyDELETE", u"Delete"},
    {"translateKeyLWIN", u"Left Windows"},
    {"translateKeyRWIN", u"Right Windows"},
    {"translateKeyAPPS", u"Menu"},
    {"translateKeyPOWER", u"Power"},
    {"translateKeySLEEP", u"Sleep"},
    {"translateKeyWAKE", u"Wake"},
    {"translateKeyNEXTTRACK", u"Next track"},
    {"translateKeyMUTE", u"Mute"},
    {"translateKeyCALCULATOR", u"Calculator"},
    {"translateKeyPLAYPAUSE", u"Play"},
    {"translateKeyMEDIASTOP", u"Media stop"},
    {"translateKeyVOLUMEDOWN", u"Volume down"},
    {"translateKeyVOLUMEUP", u"Volume up"},
    {"translateKeyWEBHOME", u"Web home"},
    {"translateKeyWEBSEARCH", u"Web search"},
    {"translateKeyWEBFAVORITES", u"Web favourites"},
    {"translateKeyWEBREFRESH", u"Web refresh"},
    {"translateKeyWEBSTOP", u"Web stop"},
    {"translateKeyWEBFORWARD", u"Web forward"},
    {"translateKeyWEBBACK", u"Web back"},
    {"translateKeyMYCOMPUTER", u"My computer"},
    {"translateKeyMAIL", u"Mail"},
    {"translateKeyMEDIASELECT", u"Media"},
    {"translateKeyLMB", u"Left button"},
    {"translateKeyRMB", u"Right button"},
    {"translateKeyMMB", u"Middle button"},
    {"translateKeyMB4", u"Button 4"},
    {"translateKeyMB5", u"Button 5"},
    {"translateKeyMB6", u"Button 6"},
    {"translateKeyMB7", u"Button 7"},
    {"translateKeyMB8", u"Button 8"},
};

// The letter, digit, function and number-pad keys, named by what is printed on them: "translateKeyA"
// is "A", "translateKeyF1" "F1", "translateKeyNUMPAD7" "Num 7".
void AddPrintedKeyNames(CLanguageFileWriter& writer)
{
    // Puts the common prefix before the key's short name, so the loops below pass just the part
    // that varies: "F1" becomes "translateKeyF1". The prefix has to be the one the key name table
    // spells out in full, or the two halves of the key names would no longer follow one scheme.
    // The text is UTF-16 like the tables' texts, while the key stays a narrow string.
    const auto add = [&writer](const std::string& strKey, const std::u16string& strText) {
        // The joined key is a temporary that lives until this call returns, and the callers'
        // strings end soon after. The pointers are therefore good for the length of the call and
        // no longer, unlike those from the tables, which point to literals that last as long as
        // the program.
        writer.AddText(("translateKey" + strKey).c_str(), strText.c_str());
    };
    // Counting from 'A' to 'Z' relies on the letters having consecutive codes, as they do in
    // ASCII. The cast to char16_t then keeps the character, because ASCII codes have the same
    // values in UTF-16. A letter outside ASCII could not be added by widening a char like this; it
    // would need an entry in a table.
    for (char c = 'A'; c <= 'Z'; ++c)
        add(std::string(1, c), std::u16string(1, char16_t(c)));
    for (char c = '0'; c <= '9'; ++c) {
        // Each digit has two keys, the one in the main rows and the one on the number pad, so
        // every pass adds two texts. For '7' this line gives "translateKey7" the text "7".
        add(std::string(1, c), std::u16string(1, char16_t(c)));
        // The "Num " in front tells the pad's digit from the main one in a list of bindings, in
        // the same way as the table's "Num +" and "Num -". The pad's other keys, such as
        // "translateKeyNUMPADENTER", are in the table, because their text does not follow from the
        // key's name.
        add("NUMPAD" + std::string(1, c), u"Num " + std::u16string(1, char16_t(c)));
    }
    // Function keys start at 1 and the end is inclusive, so the last is F15. The number can have
    // two digits, which is why it goes through std::to_string instead of a single character as
    // above.
    for (int n = 1; n <= 15; ++n) {
        const std::string strName = "F" + std::to_string(n);
        // Here the key's name and its text are the same characters, so the text is the name
        // widened one char at a time: for n = 12, "F12" gives "translateKeyF12" the text "F12".
        // That is correct for ASCII, which is all that strName can hold; it is no general
        // conversion from UTF-8.
        add(strName, std::u16string(strName.begin(), strName.end()));
    }
}

} // namespace

// Adds every text of this file to the writer, which the caller owns. Because no key appears in two
// of the groups, none of the four calls overrides another, and their order decides just the order
// in which the writer receives the texts. A new table has to be passed on here as well, since
// defining it adds nothing by itself.
void AddOptionsTexts(CLanguageFileWriter& writer)
{
    AddDemoTexts(writer, OPTIONS_TEXTS);
    // The command slots count from 0 in their keys but from 1 in what the player reads:
    // "translateShortcutCommandMakeCommandSlot0" is "Command slot 1" and the one ending in 9 is
    // "Command slot 10". Keep that shift when adding slots. Walking back and a single step back
    // are separate actions, so their texts have to stay different.
    AddDemoTexts(writer, SHORTCUT_TEXTS);
    // These names cannot be worked out from their keys: "translateKeyPRIOR" reads "Page Up",
    // "translateKeyLMENU" reads "Left Alt" and "translateKeyAPPS" reads "Menu". Mouse buttons are
    // in the same table under the same prefix, so a binding's name can be looked up alike for
    // keyboard and mouse.
    AddDemoTexts(writer, KEY_NAME_TEXTS);
    // Adds 61 more texts: 26 letters, 10 digits, 10 digits of the number pad and 15 function keys.
    AddPrintedKeyNames(writer);
}
