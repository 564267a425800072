#include "support/OffscreenGpu.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// Mesa's software rasterizer frees some of a resized target's storage lazily, from
// structures the leak checker does not see, so whether it reports them at exit depends on
// timing and on the machine. Only allocations made inside the driver are let through; ours
// are still checked.
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\nleak:libLLVM\n"; }
#endif

namespace testing_support {
namespace {
std::string why;
}

OffscreenGpu* OffscreenGpu::Get() {
    // Kept to the end of the process on purpose: closing the context unloads the GL driver,
    // whose few allocations and thread-local blocks the leak checker then trips over.
    static OffscreenGpu* made = nullptr;
    static bool tried = false;
    if (tried) return made;
    tried = true;
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's shader cache writes from a thread of its own, whose thread-local block the
    // leak checker's stop-the-world then reads after it is gone (and crashes on).
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
#endif
    auto gpu = std::make_unique<OffscreenGpu>();
    engine::Result<std::unique_ptr<engine::EglOffscreen>> opened = engine::EglOffscreen::Open(64, 64);
    if (!opened) {
        why = opened.ErrorMessage();
        return nullptr;
    }
    gpu->target = std::move(opened.Value());
    engine::Result<std::unique_ptr<engine::GlRenderer>> renderer = engine::GlRenderer::Create();
    if (!renderer) {
        why = renderer.ErrorMessage();
        return nullptr;
    }
    gpu->gpu = std::move(renderer.Value());
    made = gpu.release();
    return made;
}

const std::string& OffscreenGpu::Why() { return why; }

void OffscreenGpu::Draw(const engine::DrawList& list, engine::RgbaImage& out) { DrawWith(*gpu, list, out); }

void OffscreenGpu::DrawWith(engine::GlRenderer& renderer, const engine::DrawList& list, engine::RgbaImage& out) {
    if (target->Width() != list.width || target->Height() != list.height) target->Resize(list.width, list.height);
    renderer.Draw(list);
    target->Read(out);
}

PictureDifference ComparePictures(const engine::RgbaImage& a, const engine::RgbaImage& b, int tolerance) {
    PictureDifference d;
    long off = 0;
    const std::size_t n = std::min(a.rgba.size(), b.rgba.size()) / 4;
    for (std::size_t i = 0; i < n; ++i) {
        int most = 0;
        for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]));
        d.worst = std::max(d.worst, most);
        if (most > tolerance) ++off;
    }
    d.share = n ? static_cast<double>(off) / n : 0;
    return d;
}

}  // namespace testing_support
