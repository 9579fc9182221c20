#pragma once
// Records what a capture device delivers into a WAV file in the user folder: typically the game's own
// output looped back through a virtual cable, so that recorded sessions come with their sound. Off
// unless the console variable enables it before sound starts; then InitAudioCapture opens the device
// and starts the capture thread, and StartAudioCapture / StopAudioCapture (the shell's input capture
// and two console commands) record into a named file. Data moves in whole notification blocks (an
// eighth of a second, at least 1024 bytes). The capture state is shared by the main thread and the
// capture thread under one lock.
#include "platform/audio/AudioEngine.h"

// 1 when the device and the thread are ready.
int InitAudioCapture();
void ShutdownAudioCapture();
// Records into the user folder under szFileName (a plain file name: no separator, no ".."); an
// existing file of that name is replaced. 1 when recording runs.
int StartAudioCapture(const char* szFileName);
// 1 when a recording was stopped and its file finished.
int StopAudioCapture();
// Moves whole blocks from the device into the file (the capture thread's round); tests call it.
int WriteCapturedData();
// The capture device's clock and device name ("null": the null capture; empty: chosen as above);
// set before InitAudioCapture.
void SetAudioCaptureClock(AudioClockFn pfnClock);
void SetAudioCaptureDevice(const char* szDevice);
// Bytes per notification block of the current format.
int GetAudioCaptureBlockBytes();
