#include "tools/lib/FrontEndTexts.h"

#include "tools/lib/LanguageFileWriter.h"

namespace {

struct SFrontEndText {
    const char* m_szKey;
    const char16_t* m_szText;
};

constexpr SFrontEndText FRONT_END_TEXTS[] = {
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
    // The new game's customisation: its rows' labels and its buttons.
    {"translateCustomizeLabelHero", u"Hero"},
    {"translateCustomizeLabelBody", u"Body"},
    {"translateCustomizeLabelHair", u"Hair"},
    {"translateCustomizeLabelHairColour", u"Hair colour"},
    {"translateCustomizeLabelSkin", u"Skin"},
    {"translateCustomizeLabelEyes", u"Eyes"},
    {"translateCustomizeLabelLooks", u"Looks"},
    {"translateCustomizeLabelDifficulty", u"Difficulty"},
    {"translateCustomizeStart", u"Start"},
    {"translateCustomizeBack", u"Back"},
    // The save and load dialog's buttons, and the demo's levels as a new save's title names them.
    {"translateSaveLoadButtonSave", u"Save"},
    {"translateSaveLoadButtonLoad", u"Load"},
    {"translateSaveLoadButtonDelete", u"Delete"},
    {"translateSaveLoadButtonBack", u"Back"},
    {"translateMessageSaveFailed", u"The game could not be saved."},
    {"Levels\\West.lnd", u"The western moor"},
    {"Levels\\East.lnd", u"The eastern moor"},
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
    for (const SFrontEndText& text : FRONT_END_TEXTS)
        writer.AddText(text.m_szKey, text.m_szText);
}
