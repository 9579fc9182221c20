#pragma once
// The video cut-scene dialog: a film played over the whole screen on black, kept to its aspect ratio,
// its subtitle keys translated onto the screen display while it plays. It asks to be closed once the
// film has finished (or could not be opened); closing hides a shown subtitle and hands the screen back
// to the game. The film decodes on the video layer's thread; the dialog runs on the main thread.
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Video/VideoDecoder.h"

class c_D3DTEXTURE;

struct SVideoRect {
    int x = 0, y = 0, nWidth = 0, nHeight = 0;
};

// Where a film of nVideoWidth x nVideoHeight goes on the screen: one wider than the screen takes the full
// width, centred vertically, any other the full height, centred horizontally; a film whose size is not
// known takes the full width and its own height, centred vertically.
SVideoRect FitVideoRect(int nVideoWidth, int nVideoHeight, int nScreenWidth, int nScreenHeight);

class CVideoCutsceneDialog {
public:
    // Opens the film and starts it.
    CVideoCutsceneDialog(const char* szName, int nScreenWidth, int nScreenHeight);
    ~CVideoCutsceneDialog();
    CVideoCutsceneDialog(const CVideoCutsceneDialog&) = delete;
    CVideoCutsceneDialog& operator=(const CVideoCutsceneDialog&) = delete;

    // Each interface update: shows the subtitle due; false once the film is over (close the dialog then).
    bool Update();
    // The black screen and the film's newest frame.
    void Draw();
    // The destroy step: hides a shown subtitle and ends the video cut-scene.
    void Close();
    const SVideoRect& GetRect() const { return m_rect; }

private:
    VideoDecoder m_decoder;
    c_D3DTEXTURE* m_pTexture = nullptr;
    SVideoRect m_rect;
    int m_nScreenWidth = 0, m_nScreenHeight = 0;
    int m_bSubtitleShown = 0;
    // The subtitle key last read from the film.
    CSStringA m_strLastSubtitle;
};
