#pragma once
// The demo data's sound: global settings with the five categories, the speed of sound and the reverb
// variables, a sound bank of cues and four wave banks of tones the tool synthesises (nothing from
// outside), written into "XACT/Win/" below a data folder with the file names the game opens.
//
// Cues: "XXXDEFAULT" and "RPGDEFAULT" (the fallbacks), "UI_Click", "UI_Select", "UI_Scroll",
// "UI_OpenClose", "UI_SliderStep" and "UI_SliderLoop" (looped) (interface), "Step" (two
// variations), "Fire_Loop" (looped), "Bell" (Ogg Vorbis), "RPGMainMenu" and "Track_Meadow" (music,
// 3 s each), "Voice_Hello" (unit talk), "Wind_Loop" (environment, looped).
#include <string>

// Writes the banks; false (with the file in strError) when one cannot be written.
bool WriteDemoSoundBanks(const char* szDataFolder, std::string& strError);
