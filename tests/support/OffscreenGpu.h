#pragma once
// The GPU backend drawing into an offscreen EGL target (no display needed), one per test
// program, for tests that hold its pictures against the CPU compositor's.
#include <memory>
#include <string>

#include "engine/backend/gl/EglOffscreen.h"
#include "engine/backend/gl/GlRenderer.h"
#include "engine/render/DrawList.h"

namespace testing_support {

class OffscreenGpu {
public:
    /// The program's GPU, or nullptr with why() saying what is missing.
    static OffscreenGpu* Get();
    static const std::string& Why();

    /// list drawn by the GPU backend, read back as straight RGBA.
    void Draw(const engine::DrawList& list, engine::RgbaImage& out);
    /// The same with another renderer of this context drawing into the same target.
    void DrawWith(engine::GlRenderer& renderer, const engine::DrawList& list, engine::RgbaImage& out);
    engine::GlRenderer& Renderer() { return *gpu; }

private:
    std::unique_ptr<engine::EglOffscreen> target;
    std::unique_ptr<engine::GlRenderer> gpu;
};

struct PictureDifference {
    double share = 0;  // of the pixels, those with a channel off by more than the tolerance
    int worst = 0;     // the largest difference of any channel
};

/// a and b, of one size, compared channel by channel.
PictureDifference ComparePictures(const engine::RgbaImage& a, const engine::RgbaImage& b, int tolerance);

/// Blending and filtering round a channel differently by a few steps (llvmpipe: at most 4
/// in the game's scenes), and an edge through a pixel centre may take that pixel on one
/// side only. More than a thousandth of the pixels off by more than 8 means a shape is
/// wrong, not rounded: a sprite out of order or a mask ignored changes hundreds.
constexpr int kGpuTolerance = 8;
constexpr double kGpuMostOff = 0.001;

}  // namespace testing_support
