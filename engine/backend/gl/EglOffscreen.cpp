/*
 * Sets up an OpenGL ES 2.0 context without a window and draws into a framebuffer object made of a
 * colour texture and a stencil renderbuffer. Open goes from display to configuration to context,
 * then makes the GL names and lets Resize give them storage and bind them. Each handle is stored
 * in Handles as soon as it exists, so a return at a failing step releases what was made up to
 * then. Read and Finish act on the context that is current, and Read on the framebuffer bound at
 * that moment.
 */
#include "engine/backend/gl/EglOffscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>
#include <string>

#include "engine/backend/gl/GlRenderer.h"

namespace engine {

struct EglOffscreen::Handles {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint framebuffer = 0, colour = 0, stencil = 0;

    // The GL names go first, while the context still exists, since GL deletes act on the current
    // context; then the context is released and destroyed, and the display ends last. Handles
    // never reached by Open keep their empty values and are skipped.
    ~Handles() {
        if (context != EGL_NO_CONTEXT) {
            if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
            if (colour) glDeleteTextures(1, &colour);
            if (stencil) glDeleteRenderbuffers(1, &stencil);
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        if (display != EGL_NO_DISPLAY) eglTerminate(display);
    }
};

namespace {
// eglGetError also resets the error, so this has to run before any other EGL call and gives the
// code only once.
std::string EglError(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " (EGL error " + code + ")";
}
}  // namespace

Result<std::unique_ptr<EglOffscreen>> EglOffscreen::Open(int width, int height) {
    // Without a display server the default display does not initialise; Mesa's surfaceless
    // platform needs none.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    // The query itself gives null where EGL has no client extensions, hence the null test before
    // strstr.
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless"))
        return Error{"EGL offers no surfaceless platform (EGL_MESA_platform_surfaceless)"};
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) return Error{"EGL has no eglGetPlatformDisplayEXT"};
    std::unique_ptr<EglOffscreen> o(new EglOffscreen());
    o->egl = std::make_unique<Handles>();
    Handles& h = *o->egl;
    h.display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    // A display that did not initialise is forgotten, so that ~Handles does not terminate it.
    if (h.display == EGL_NO_DISPLAY || !eglInitialize(h.display, &major, &minor)) {
        h.display = EGL_NO_DISPLAY;
        return Error{EglError("cannot start EGL on the surfaceless platform")};
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_STENCIL_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call can succeed and still match nothing, so the count is tested too.
    if (!eglChooseConfig(h.display, configAttributes, &config, 1, &count) || count < 1)
        return Error{EglError("EGL has no RGBA8 + stencil 8 configuration for ES 2.0")};
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    h.context = eglCreateContext(h.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (h.context == EGL_NO_CONTEXT) return Error{EglError("cannot make an ES 2.0 context")};
    if (!eglMakeCurrent(h.display, EGL_NO_SURFACE, EGL_NO_SURFACE, h.context))
        return Error{EglError("cannot use the context without a surface")};
    glGenFramebuffers(1, &h.framebuffer);
    glGenTextures(1, &h.colour);
    glGenRenderbuffers(1, &h.stencil);
    // Resize leaves the framebuffer bound, which the completeness check below relies on.
    o->Resize(width, height);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return Error{"the offscreen framebuffer is not complete"};
    return o;
}

// Defined here because unique_ptr can delete Handles only where its full type is known.
EglOffscreen::~EglOffscreen() = default;

// The GL names stay and only their storage is replaced, so this serves the first sizing as well as
// later ones.
void EglOffscreen::Resize(int w, int h) {
    width = w;
    height = h;
    Handles& e = *egl;
    glBindTexture(GL_TEXTURE_2D, e.colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, e.stencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, e.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, e.stencil);
}

// ReadFramebuffer flips GL's bottom-up rows and undoes the premultiplied alpha.
void EglOffscreen::Read(RgbaImage& out) const { ReadFramebuffer(width, height, out); }

void EglOffscreen::Finish() const { glFinish(); }

}  // namespace engine
