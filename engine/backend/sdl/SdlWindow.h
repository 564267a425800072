#pragma once
// The desktop window: an SDL2 window that shows the picture of a world, drawn by
// the GPU backend into an OpenGL ES 2.0 context (engine/backend/gl), or by the CPU
// compositor and copied into the window's own surface (no GL loaded at all) when asked
// or when no such context can be made; it feeds keys, mouse clicks and finger touches into the
// world's input, and paces frames to 60 per second by the clock. Game time does not
// depend on it: the world counts 1/60 s per frame.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/render/RgbaImage.h"

namespace engine {

class Input;
class SceneRenderer;
class World;
struct GlFrameStats;

struct WindowOptions {
    std::string title = "Coilgate";
    int width = 1280;  // window pixels at first; the window is resizable
    int height = 720;
    bool gpu = true;  // draw with OpenGL ES 2.0; without a context the CPU draws (one log line)
};

/// A press at window pixel (px, py) of a window of windowWidth x windowHeight whose
/// drawable is drawableWidth x drawableHeight (larger on high-density screens), in
/// user-interface reference pixels; presses in the letterbox bars land outside 0..1920 x 0..1080.
void WindowToReference(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight, float px, float py,
                       float& rx, float& ry);

/// Paces a loop to a fixed rate by a monotonic clock: Wait sleeps until the next
/// frame is due. A loop that falls behind by more than a frame starts afresh from
/// now instead of rushing frames to catch up.
class FramePacer {
public:
    /// ticksPerSecond: the clock's rate; fps: frames per second wanted.
    FramePacer(std::uint64_t ticksPerSecond, int fps);
    /// The ticks to sleep before the next frame, given the clock now; advances the schedule.
    std::uint64_t TicksToWait(std::uint64_t now);

private:
    std::uint64_t period;
    std::uint64_t next = 0;
    bool started = false;
};

/// Asks the context current through EGL to keep the window's pixels from one swap to the
/// next (EGL_BUFFER_PRESERVED); whether they are now kept. False under GLX, or where the
/// surface cannot keep them.
bool KeepPixelsAcrossSwaps();

/// For runs that draw offscreen and open no window: should anything start SDL's
/// video after this, it uses SDL's display-less driver instead of looking for a display.
void KeepVideoOffscreen();

class SdlWindow {
public:
    /// Opens the window; an error that says why when there is no display or SDL fails.
    static Result<std::unique_ptr<SdlWindow>> Open(const WindowOptions& options = {});
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Moves the pending window events into input; false once the player has closed the window.
    bool PollEvents(Input& input);
    /// Draws world at the window's drawable size and shows it. A frame that would draw
    /// what the window already shows is not drawn again (the game loop still runs).
    void Draw(World& world, SceneRenderer& renderer);
    /// Frames drawn and shown, and frames skipped as unchanged, since the window opened.
    int FramesShown() const { return shown; }
    int FramesUnchanged() const { return unchanged; }
    /// The picture last drawn (empty before the first Draw). The GPU's picture is read back
    /// only while frames are kept (it costs a copy from the GL each frame).
    const RgbaImage& LastFrame() const { return frame; }
    void KeepFrames(bool keep) { keepFrames = keep; }
    /// Whether the GPU draws; its figures for the last frame (nullptr on the CPU path).
    bool UsesGpu() const;
    const GlFrameStats* GpuFrameStats() const;
    /// Sleeps until the next frame of 60 per second is due.
    void WaitForNextFrame();

private:
    SdlWindow() = default;
    struct Handles;
    bool OpenGl(const WindowOptions& options);
    bool OpenCpu(const WindowOptions& options, std::string& error);
    void DrawableSize(int& w, int& h) const;
    std::unique_ptr<Handles> sdl;
    RgbaImage frame;
    bool keepFrames = false;
    bool mustRedraw = true;  // nothing shown yet, or the system lost the picture
    int shown = 0, unchanged = 0;
    std::unique_ptr<FramePacer> pacer;
};

}  // namespace engine
