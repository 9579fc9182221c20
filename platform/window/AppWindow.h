#pragma once
#include <cstdint>

struct SDL_Window;

// The program's top-level window: a borderless full-screen window or a captioned window whose client
// area has the requested size, placed at the top-left corner. Needs the video system (VideoSystem.h).
class CAppWindow {
public:
    CAppWindow() = default;
    ~CAppWindow() { Destroy(); }
    CAppWindow(const CAppWindow&) = delete;
    CAppWindow& operator=(const CAppWindow&) = delete;

    // Opens the window with an empty title; false when the window system refuses.
    bool Create(int nWidth, int nHeight, bool bFullScreen);
    void Destroy();
    bool IsOpen() const { return m_pWindow != nullptr; }

    void SetTitle(const char* szTitle);
    // Restyles (borderless or captioned) and resizes the client area.
    void SetMode(int nWidth, int nHeight, bool bFullScreen);
    void Show();
    void Hide();
    void Minimize();
    void Restore();
    // True when the window has the keyboard focus; a headless window always counts as in front.
    bool IsForeground() const;
    // Confines the mouse to the window (true) or frees it.
    void SetInputGrab(bool bGrab);
    // Moves the mouse pointer to a point of the client area.
    void WarpCursor(int nX, int nY);
    // Fills the client area with nFill (0xRRGGBB) and copies a picture (0xAARRGGBB pixels, top row
    // first) to nX, nY; false when the window has no drawable surface.
    bool PaintPicture(const uint32_t* pPixels, int nWidth, int nHeight, int nX, int nY, uint32_t nFill);
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    bool IsFullScreen() const { return m_bFullScreen; }
    // The window system's window, for the render device's context.
    SDL_Window* GetSdlWindow() const { return m_pWindow; }

private:
    SDL_Window* m_pWindow = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bFullScreen = false;
};
