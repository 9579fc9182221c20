#pragma once
// The pointer as the presentation and the interface move it: where it is, what lies under it, and
// whether the pad drives it. The shell implements this over the input layer and installs it at start-up
// (one object for every part of PresentationHost.h); null before start-up and after shutdown. Main
// thread only.
class CStoreable;

class IPresentationPointer {
public:
    virtual ~IPresentationPointer() = default;

    // True while pad input is enabled and a pad is connected (the pad then drives the pointer).
    virtual bool IsPadActive() { return false; }
    // Puts the pointer at a pixel (mouse look keeps it at the screen's centre).
    virtual void SetCursorPosition(int /*x*/, int /*y*/) {}
    // The object under the pointer, or null.
    virtual CStoreable* GetCursorObject() { return nullptr; }
    // The cursor in back-buffer pixels.
    virtual void GetCursorPosition(int& x, int& y) = 0;
};

IPresentationPointer* GetPresentationPointer();
// Installs pPointer (null: none); returns the one installed before.
IPresentationPointer* SetPresentationPointer(IPresentationPointer* pPointer);
