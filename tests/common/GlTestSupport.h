#pragma once
// Shared by the tests that draw with OpenGL.

// Non-null when GL tests cannot run in this build: under LeakSanitizer the Mesa driver's allocations at
// context teardown are reported as leaks (from libraries already unloaded, so they cannot be suppressed).
inline const char* GlTestSkipReason()
{
#if defined(__SANITIZE_ADDRESS__)
    return "the GL driver's teardown allocations read as leaks under LeakSanitizer";
#else
    return nullptr;
#endif
}
