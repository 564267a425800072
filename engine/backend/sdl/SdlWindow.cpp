#include "engine/backend/sdl/SdlWindow.h"

#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#endif
#include <GLES2/gl2.h>
#include <SDL.h>

#include <string>

#include "engine/backend/gl/GlRenderer.h"
#include "engine/backend/sdl/SdlKeys.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/loop/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/Raster.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

void WindowToReference(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight, float px, float py,
                       float& rx, float& ry) {
    // Events come in window points; the picture is laid out in drawable pixels,
    // which differ on high-density screens.
    const float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / windowWidth : 1.0f;
    const float sy = windowHeight > 0 ? static_cast<float>(drawableHeight) / windowHeight : 1.0f;
    Viewport::Letterboxed(drawableWidth, drawableHeight).ToReference(px * sx, py * sy, rx, ry);
}

bool KeepPixelsAcrossSwaps() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    // Nothing current through EGL (GLX, say): no such promise to ask for.
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    // Refused where the surface's configuration cannot keep them (EGL_BAD_MATCH).
    if (!eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) {
        eglGetError();
        return false;
    }
    EGLint behaviour = 0;
    return eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
#endif
}

void KeepVideoOffscreen() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
}

FramePacer::FramePacer(std::uint64_t ticksPerSecond, int fps) : period(ticksPerSecond / (fps > 0 ? fps : 60)) {}

std::uint64_t FramePacer::TicksToWait(std::uint64_t now) {
    if (!started) {
        started = true;
        next = now + period;
        return 0;
    }
    if (now >= next) {
        // A little late: the next frame is shorter. Far behind (a dragged window, a
        // debugger stop): start afresh rather than run a burst of frames.
        next = now - next > period ? now + period : next + period;
        return 0;
    }
    const std::uint64_t wait = next - now;
    next += period;
    return wait;
}

struct SdlWindow::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> gpu;
    DrawList drawn;                       // what the GPU last drew
    unsigned long long drawnVersion = 0;  // the renderer's list version it was, or one found to draw the same
    const SceneRenderer* drawnBy = nullptr;
    bool videoUp = false;

    void CloseGl() {
        gpu.reset();  // its GL objects go while their context is current
        if (context) SDL_GL_DeleteContext(context);
        context = nullptr;
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
    }

    ~Handles() {
        CloseGl();
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last user of SDL also lets go of what SDL keeps for the process (its
        // session-bus connection, for one).
        if (videoUp && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
};

Result<std::unique_ptr<SdlWindow>> SdlWindow::Open(const WindowOptions& options) {
    // A finger would otherwise also arrive as a synthetic mouse click: two presses per touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->sdl = std::make_unique<Handles>();
    Handles& h = *w->sdl;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Error{std::string("cannot start the video system: ") + SDL_GetError()};
    h.videoUp = true;
    if (!options.gpu || !w->OpenGl(options)) {
        std::string error;
        if (!w->OpenCpu(options, error)) return Error{error};
    }
    w->pacer = std::make_unique<FramePacer>(SDL_GetPerformanceFrequency(), 60);
    return w;
}

bool SdlWindow::OpenGl(const WindowOptions& options) {
    Handles& h = *sdl;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // Without asking, drivers give no stencil and masks would silently do nothing.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    std::string why;
    auto open = [&] {
        h.window =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (h.window) h.context = SDL_GL_CreateContext(h.window);
        return h.window && h.context;
    };
    // On X11 the context comes through EGL rather than GLX: an EGL window can be asked to
    // keep its pixels across swaps (KeepPixelsAcrossSwaps), so that each frame's changes
    // are drawn straight into it. Without EGL, GLX as before (a variable of the user's
    // naming either wins over this).
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool x11 = driver && std::string(driver) == "x11";
    const bool viaEgl = x11 && SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    bool opened = open();
    if (!opened && viaEgl) {
        Log(std::string("no OpenGL ES 2.0 context through EGL (") + SDL_GetError() + "); trying GLX");
        h.CloseGl();
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        opened = open();
    }
    if (!opened) {
        why = SDL_GetError();
    } else {
        SDL_GL_MakeCurrent(h.window, h.context);
        // No vsync: frames are paced by the clock, so a 144 Hz screen still gets 60.
        SDL_GL_SetSwapInterval(0);
        Result<std::unique_ptr<GlRenderer>> made = GlRenderer::Create();
        if (made) h.gpu = std::move(made.Value());
        else
            why = made.ErrorMessage();
    }
    if (!h.gpu) {
        Log("no OpenGL ES 2.0 drawing (" + why + "); the CPU draws the picture");
        h.CloseGl();
        return false;
    }
    const bool keeps = KeepPixelsAcrossSwaps();
    // The picture of the GPU's own (a window-sized framebuffer, copied whole into the window
    // each frame) is needed only where the window forgets what it showed.
    h.gpu->SetTargetKeepsPixels(keeps);
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log(std::string("window open; video driver ") + SDL_GetCurrentVideoDriver() + ", GPU renderer " +
        (name ? name : "?") +
        (keeps ? "; the window keeps its pixels between frames"
               : "; the GPU keeps the picture in a framebuffer of its own"));
    return true;
}

bool SdlWindow::OpenCpu(const WindowOptions& options, std::string& error) {
    Handles& h = *sdl;
    // The CPU's picture is copied into the window's own surface (shared memory with the X
    // server). Left to itself SDL would put that surface in a texture of an OpenGL renderer,
    // which loads the GL driver (a software one is some 60 MB and 50 ms) for a plain copy.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    h.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!h.window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    if (!SDL_GetWindowSurface(h.window)) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    Log(std::string("window open; video driver ") + SDL_GetCurrentVideoDriver() +
        ", renderer software (the window's own surface)");
    return true;
}

SdlWindow::~SdlWindow() = default;

bool SdlWindow::UsesGpu() const { return sdl->gpu != nullptr; }

const GlFrameStats* SdlWindow::GpuFrameStats() const { return sdl->gpu ? &sdl->gpu->LastFrameStats() : nullptr; }

void SdlWindow::DrawableSize(int& w, int& h) const {
    w = h = 0;
    if (sdl->gpu) SDL_GL_GetDrawableSize(sdl->window, &w, &h);
    else
        SDL_GetWindowSizeInPixels(sdl->window, &w, &h);
}

bool SdlWindow::PollEvents(Input& input) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_KEYDOWN:
                // Held keys repeat in the system; the game counts presses, not repeats.
                if (!e.key.repeat) input.HoldKey(KeyFromSdl(e.key.keysym.sym));
                break;
            case SDL_KEYUP: input.ReleaseKey(KeyFromSdl(e.key.keysym.sym)); break;
            case SDL_MOUSEBUTTONDOWN: {
                if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
                int ww = 0, wh = 0, dw = 0, dh = 0;
                SDL_GetWindowSize(sdl->window, &ww, &wh);
                DrawableSize(dw, dh);
                float rx = 0, ry = 0;
                // The middle of the pixel clicked.
                WindowToReference(ww, wh, dw, dh, e.button.x + 0.5f, e.button.y + 0.5f, rx, ry);
                input.PressPointer(rx, ry);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int ww = 0, wh = 0, dw = 0, dh = 0;
                SDL_GetWindowSize(sdl->window, &ww, &wh);
                DrawableSize(dw, dh);
                float rx = 0, ry = 0;
                WindowToReference(ww, wh, dw, dh, e.tfinger.x * ww, e.tfinger.y * wh, rx, ry);
                const long finger = static_cast<long>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) input.FingerDown(finger, rx, ry);
                else
                    input.FingerMoved(finger, rx, ry);
                if (e.type == SDL_FINGERUP) input.FingerUp(finger);
                break;
            }
            case SDL_WINDOWEVENT:
                // Resizes need nothing here (Draw reads the drawable size every frame), but
                // an uncovered window may have lost the picture it kept.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    mustRedraw = true;
                // Keys let go of elsewhere never come up here: none stays held.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.ReleaseAllKeys();
                break;
            default: break;
        }
    }
    return open;
}

void SdlWindow::Draw(World& world, SceneRenderer& renderer) {
    Handles& h = *sdl;
    int w = 0, hgt = 0;
    DrawableSize(w, hgt);
    if (w <= 0 || hgt <= 0) return;  // minimised
    const Viewport view = Viewport::Letterboxed(w, hgt);
    world.SetScreenSize(view.width, view.height);
    if (h.gpu) {
        // A frame in which nothing drawn changed keeps its list (and its version): no
        // comparison, no GL call. A list made anew may still draw what is shown.
        const DrawList& list = renderer.Build(world, w, hgt);
        const bool same =
            h.drawnBy == &renderer && (renderer.ListVersion() == h.drawnVersion || SameDrawing(list, h.drawn));
        if (!mustRedraw && same) {
            h.drawnVersion = renderer.ListVersion();
            ++unchanged;
            return;
        }
        h.gpu->SetTexelSource([&renderer](const raster::Texture& image) { return renderer.RestoreImage(image); });
        h.gpu->Draw(list);
        // The GPU holds the images it drew: the CPU's decoded copies go, read again from their
        // files should the GPU ever need them again (its pages starting afresh, another level).
        renderer.ReleaseImagePixels();
        // The back buffer is undefined once swapped: read it before.
        if (keepFrames) ReadFramebuffer(w, hgt, frame);
        SDL_GL_SwapWindow(h.window);
        h.drawn = list;
        h.drawnVersion = renderer.ListVersion();
        h.drawnBy = &renderer;
        mustRedraw = false;
        ++shown;
        return;
    }
    const bool resized = frame.width != w || frame.height != hgt;
    if (resized) frame = RgbaImage(w, hgt);
    // The frame holds what this renderer drew last, unless it was just made.
    const int rows =
        resized || h.drawnBy != &renderer ? (renderer.Render(world, frame), hgt) : renderer.RenderChanges(world, frame);
    h.drawnBy = &renderer;
    if (rows == 0 && !mustRedraw) {
        ++unchanged;
        return;
    }
    // Made anew by SDL after a resize; the picture is drawn at the size it has.
    SDL_Surface* surface = SDL_GetWindowSurface(h.window);
    if (!surface || surface->w != w || surface->h != hgt) {
        if (!surface) Log(std::string("cannot draw into the window: ") + SDL_GetError());
        mustRedraw = true;
        return;
    }
    mustRedraw = false;
    ++shown;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    SDL_ConvertPixels(w, hgt, SDL_PIXELFORMAT_RGBA32, frame.rgba.data(), w * 4, surface->format->format,
                      surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(h.window);
}

void SdlWindow::WaitForNextFrame() {
    const std::uint64_t ticks = pacer->TicksToWait(SDL_GetPerformanceCounter());
    const std::uint64_t ms = ticks * 1000 / SDL_GetPerformanceFrequency();
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}

}  // namespace engine
