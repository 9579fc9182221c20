#pragma once
// The video decoder the video items and the video cut-scene dialog drive: a film (loose on disk or
// inside an archive) decoded into a frame buffer by the video layer (platform/video), copied into a
// texture when the item draws, with its subtitles, pause, rewind and the completion event. One
// VideoDecoder per item; the main thread drives it, the layer's worker decodes.
#include "enginecore/StdLib/StringA.h"

#include "platform/video/VideoStream.h"

#include <memory>
#include <vector>

class c_D3DTEXTURE;

struct VideoSubtitle {
    CSStringA m_strText;
    double m_fStart = 0.0; // seconds
    double m_fEnd = 0.0;
};

struct VideoDecoderState;

struct VideoDecoder {
    std::vector<VideoSubtitle> m_arrSubtitles;
    VideoDecoderState* m_pState = nullptr;
};

void VideoDecoderInit(VideoDecoder& decoder);
void VideoDecoderRelease(VideoDecoder& decoder);
// Opens a film and its subtitle file (the name with "abc" for its three-letter extension); 1 when
// it is ready to run, 0 when it cannot be decoded. The volume (hundredths of a decibel) is kept for a
// film's sound, which is not played.
int VideoDecoderOpen(VideoDecoder& decoder, const char* szFileName, int nVolume);
void VideoDecoderClose(VideoDecoder& decoder);
// 1 when the call took effect, 0 when it failed or nothing is open.
int VideoDecoderRun(VideoDecoder& decoder);
int VideoDecoderPause(VideoDecoder& decoder);
int VideoDecoderRewind(VideoDecoder& decoder);
// 1 when the film reached its end since the last ask (also without an open film), else 0.
int VideoDecoderIsComplete(VideoDecoder& decoder);
int GetVideoWidth(const VideoDecoder& decoder);
int GetVideoHeight(const VideoDecoder& decoder);
// The attenuation the open film's sound was given (hundredths of a decibel; 0 without a film).
int GetVideoVolume(const VideoDecoder& decoder);
// Frames the decoder has delivered since the film was opened (0 without one).
int GetVideoFrameCount(const VideoDecoder& decoder);
// Hold the frame while reading the frame buffer directly.
void LockVideoFrame(VideoDecoder& decoder);
void UnlockVideoFrame(VideoDecoder& decoder);
// Copies the newest frame into the texture (top row first); with bOnlyWhenNew only a new frame.
void CopyVideoFrameToTexture(VideoDecoder& decoder, IVideoFrameTarget* pTexture, int bOnlyWhenNew);
// The same into level 0 of an engine texture (X8R8G8B8 or R5G6B5; other formats are left alone); the
// interface's state cache is reset first, as the lock goes round it.
void CopyVideoFrameToTexture(VideoDecoder& decoder, c_D3DTEXTURE* pTexture, int bOnlyWhenNew);
// The subtitle for the current position, or the empty string.
CSStringA GetVideoSubtitle(const VideoDecoder& decoder);

// The clock films are paced by from the next open on (null: the host's); tests drive their own.
void SetVideoDecoderClock(VideoClockFn pfnClock);

// Reads a subtitle file through the file system (a missing file leaves the list empty); the number read.
int LoadVideoSubtitles(VideoDecoder& decoder, const char* szFileName);
// One subtitle line: two times of four two-digit fields each (hours, minutes, seconds, hundredths;
// any separator characters), then the text from character 24, "//" becoming a line break. False for
// a line whose fields do not read.
bool ParseSubtitleLine(const char* szLine, VideoSubtitle& subtitleOut);
