/*
 * Wraps one SDL window and remembers the size and mode last requested for it. Create needs the
 * video system to be running and replaces a window that is already open. The other methods test
 * m_pWindow first, so before Create or after Destroy they do nothing or return false.
 */
#include "platform/window/AppWindow.h"

#include "platform/window/VideoSystem.h"

#include <SDL2/SDL.h>

bool CAppWindow::Create(int nWidth, int nHeight, bool bFullScreen)
{
    // Done before the checks, so a refused Create also leaves no window open, rather than the old
    // one.
    Destroy();
    if (!IsVideoStarted() || nWidth <= 0 || nHeight <= 0)
        return false;
    const uint32_t nFlags = SDL_WINDOW_SHOWN | (bFullScreen ? SDL_WINDOW_BORDERLESS : 0);
    // The render device draws with OpenGL; a driver without it (dummy) still gets a plain window.
    m_pWindow = SDL_CreateWindow("", 0, 0, nWidth, nHeight, nFlags | SDL_WINDOW_OPENGL);
    if (!m_pWindow)
        m_pWindow = SDL_CreateWindow("", 0, 0, nWidth, nHeight, nFlags);
    if (!m_pWindow)
        return false;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_bFullScreen = bFullScreen;
    // The game keeps the screen saver and display sleep away while it runs.
    SDL_DisableScreenSaver();
    SDL_RaiseWindow(m_pWindow);
    return true;
}

void CAppWindow::Destroy()
{
    if (!m_pWindow)
        return;
    SDL_DestroyWindow(m_pWindow);
    m_pWindow = nullptr;
    m_nWidth = m_nHeight = 0;
    m_bFullScreen = false;
}

void CAppWindow::SetTitle(const char* szTitle)
{
    if (m_pWindow)
        SDL_SetWindowTitle(m_pWindow, szTitle ? szTitle : "");
}

// The border is touched only when the mode changes, while size and position are set each time. The
// stored size is the one asked for; it is not read back from SDL.
void CAppWindow::SetMode(int nWidth, int nHeight, bool bFullScreen)
{
    if (!m_pWindow)
        return;
    if (bFullScreen != m_bFullScreen)
        SDL_SetWindowBordered(m_pWindow, bFullScreen ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowSize(m_pWindow, nWidth, nHeight);
    SDL_SetWindowPosition(m_pWindow, 0, 0);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_bFullScreen = bFullScreen;
}

void CAppWindow::Show()
{
    if (m_pWindow)
        SDL_ShowWindow(m_pWindow);
}

void CAppWindow::Hide()
{
    if (m_pWindow)
        SDL_HideWindow(m_pWindow);
}

void CAppWindow::Minimize()
{
    if (m_pWindow)
        SDL_MinimizeWindow(m_pWindow);
}

void CAppWindow::Restore()
{
    if (m_pWindow)
        SDL_RestoreWindow(m_pWindow);
}

bool CAppWindow::IsForeground() const
{
    if (!m_pWindow)
        return false;
    return IsHeadlessVideo() || (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void CAppWindow::SetInputGrab(bool bGrab)
{
    if (m_pWindow)
        SDL_SetWindowGrab(m_pWindow, bGrab ? SDL_TRUE : SDL_FALSE);
}

void CAppWindow::WarpCursor(int nX, int nY)
{
    if (m_pWindow && !IsHeadlessVideo())
        SDL_WarpMouseInWindow(m_pWindow, nX, nY);
}

bool CAppWindow::PaintPicture(const uint32_t* pPixels, int nWidth, int nHeight, int nX, int nY, uint32_t nFill)
{
    SDL_Surface* pTarget = m_pWindow ? SDL_GetWindowSurface(m_pWindow) : nullptr;
    if (!pTarget)
        return false;
    // The shifts split 0xRRGGBB: 0x336699 gives 0x33, 0x66 and 0x99. The whole surface is filled
    // first, so the fill shows around the picture.
    SDL_FillRect(pTarget, nullptr,
                 SDL_MapRGB(pTarget->format, uint8_t(nFill >> 16), uint8_t(nFill >> 8), uint8_t(nFill)));
    if (pPixels && nWidth > 0 && nHeight > 0) {
        // The surface borrows the caller's pixels, which are only read here, and SDL_FreeSurface
        // leaves them alone. Rows follow each other without padding, 1280 bytes for a width of
        // 320.
        SDL_Surface* pPicture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pPixels), nWidth, nHeight,
                                                                   32, nWidth * 4, SDL_PIXELFORMAT_ARGB8888);
        if (pPicture) {
            // A picture reaching over the edge is clipped. SDL_BlitSurface writes the clipped
            // rectangle back, hence a local one.
            SDL_Rect place{nX, nY, nWidth, nHeight};
            SDL_BlitSurface(pPicture, nullptr, pTarget, &place);
            SDL_FreeSurface(pPicture);
        }
    }
    return SDL_UpdateWindowSurface(m_pWindow) == 0;
}
