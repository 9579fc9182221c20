#pragma once
// Level 0 of a device texture as the target of video frames. The lock is the texture's own (its copy
// in memory), so it may be taken on any thread; the GL device uploads the new texels on its context
// thread when the texture is next drawn. X8R8G8B8 and R5G6B5 textures take frames; any other format
// locks as EVideoPixelFormat::Other, which the video layer leaves unwritten.
#include "platform/gfx/GfxResources.h"
#include "platform/video/VideoFrameTarget.h"

class CGfxTextureFrameTarget : public IVideoFrameTarget {
public:
    // The texture must outlive the target.
    explicit CGfxTextureFrameTarget(CGfxTexture& texture) : m_texture(texture) {}
    bool Lock(SVideoTargetLock& lockOut) override;
    void Unlock() override;

private:
    CGfxTexture& m_texture;
};
