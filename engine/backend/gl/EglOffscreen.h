#pragma once
// An OpenGL ES 2.0 context with no window and no display server (EGL on Mesa's
// surfaceless platform), drawing into a framebuffer object with an 8-bit stencil:
// for tests and benchmarks that check the GPU backend's picture against the CPU's.
#include <memory>

#include "engine/core/Result.h"
#include "engine/render/RgbaImage.h"

namespace engine {

class EglOffscreen {
public:
    /// Makes the context current with a width x height target bound; an error that says why
    /// there is none (no EGL, no surfaceless platform, no ES 2.0).
    static Result<std::unique_ptr<EglOffscreen>> Open(int width, int height);
    ~EglOffscreen();
    EglOffscreen(const EglOffscreen&) = delete;
    EglOffscreen& operator=(const EglOffscreen&) = delete;

    /// Makes the target width x height (its content is then undefined) and binds it.
    void Resize(int width, int height);
    /// The target as straight RGBA, rows top first.
    void Read(RgbaImage& out) const;
    /// Waits until the GL has finished every command given so far.
    void Finish() const;
    int Width() const { return width; }
    int Height() const { return height; }

private:
    EglOffscreen() = default;
    struct Handles;
    std::unique_ptr<Handles> egl;
    int width = 0, height = 0;
};

}  // namespace engine
