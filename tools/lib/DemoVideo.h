#pragma once
// The demo data's films: "Videos/Intro.avi" below a data folder, one second at 10 frames a second
// (red for half a second, then blue), with its subtitle file "Videos/Intro.abc" (two lines, the first
// with a line break); the intro's items, the film "Video/Intro0.wd1" and the picture
// "textures/Interface/Intro1.bmp"; and the film "textures/Films/Screen.avi" that the screen model shows
// in its texture.
#include <string>

// False (with the file in strError) when a file cannot be written.
bool WriteDemoVideo(const char* szDataFolder, std::string& strError);
