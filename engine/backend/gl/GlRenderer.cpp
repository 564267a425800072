#include "engine/backend/gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Positions come in target pixels, y down; the fragment sees its pixel centre in vPos.
const char* const kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
attribute vec4 aRect;
attribute vec2 aShape;
uniform vec2 uScale;
varying vec2 vUv;
varying vec4 vColor;
varying vec4 vRect;
varying vec2 vShape;
varying vec2 vPos;
void main() {
    vUv = aUv;
    vColor = aColor;
    vRect = aRect;
    vShape = aShape;
    vPos = aPos;
    gl_Position = vec4(aPos * uScale + vec2(-1.0, 1.0), 0.0, 1.0);
}
)";

// aShape.x picks what a quad is: 0 a texture (sprites, images, text) tinted, 1 a
// rectangle with its edge pixels partly covered, 2 a rounded rectangle of radius
// aShape.y; the coverage rules are the CPU compositor's.
const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uTex;
uniform float uAlphaCut;
varying vec2 vUv;
varying vec4 vColor;
varying vec4 vRect;
varying vec2 vShape;
varying vec2 vPos;
float Overlap(float p, float a, float b) {
    return clamp(min(p + 0.5, b) - max(p - 0.5, a), 0.0, 1.0);
}
void main() {
    vec4 c;
    if (vShape.x < 0.5) {
        c = texture2D(uTex, vUv) * vColor;
        if (c.a <= uAlphaCut) discard;
    } else if (vShape.x < 1.5) {
        c = vColor * (Overlap(vPos.x, vRect.x, vRect.z) * Overlap(vPos.y, vRect.y, vRect.w));
    } else {
        vec2 centre = (vRect.xy + vRect.zw) * 0.5;
        vec2 halfSize = (vRect.zw - vRect.xy) * 0.5;
        vec2 q = abs(vPos - centre) - (halfSize - vec2(vShape.y));
        float d = (q.x > 0.0 && q.y > 0.0 ? length(q) : max(q.x, q.y)) - vShape.y;
        c = vColor * clamp(0.5 - d, 0.0, 1.0);
    }
    gl_FragColor = c;
}
)";

struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float rx0, ry0, rx1, ry1;
    float kind, radius;
};

enum Attribute : GLuint { aPos, aUv, aColor, aRect, aShape };

// A square texture filled shelf by shelf, or one made for a single image too big for that.
struct Page {
    GLuint texture = 0;
    int width = 0, height = 0;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;

    bool Place(int w, int h, int& x, int& y) {
        if (w > width || h > height) return false;
        if (shelfX + w > width) {
            shelfY += shelfHeight;
            shelfX = 0;
            shelfHeight = 0;
        }
        if (shelfY + h > height) return false;
        x = shelfX;
        y = shelfY;
        shelfX += w;
        shelfHeight = std::max(shelfHeight, h);
        return true;
    }
};

// Where an image lies: its texel (0, 0) at (x, y) of a page.
struct Slot {
    int page = -1;
    float x = 0, y = 0;
};

GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        error = std::string("a shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

struct Premul {
    float r, g, b, a;
};

Premul PremulOf(Color c) {
    float a = std::clamp(c.a, 0.0f, 1.0f);
    return {std::clamp(c.r * a, 0.0f, 1.0f), std::clamp(c.g * a, 0.0f, 1.0f), std::clamp(c.b * a, 0.0f, 1.0f), a};
}

}  // namespace

struct GlRenderer::State {
    GLuint program = 0, buffer = 0;
    GLint scaleAt = -1, cutAt = -1, texAt = -1;
    // A page is held whole by the driver from the start (a software one clears all of it),
    // whatever share of it is used: a 2048-texel page was 16 MB for the menu's 4 MB of
    // images. So pages are 1024 a side, an image larger than that has a page of its own
    // size, and as many texels may be held before the pages start afresh as before.
    static constexpr int kPageSide = 1024;
    int pageSize = kPageSide;
    static constexpr std::size_t kMaxPages = 16;
    std::vector<Page> pages;                             // sprite images and texts alike, so that they share batches
    std::unordered_map<unsigned long long, Slot> slots;  // by serial
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> scratch;
    GLuint batchTexture = 0, bound = 0;
    raster::PixelRect scissor{-1, -1, -1, -1};
    int width = 0, height = 0;
    int stencilRef = 0;
    const std::uint32_t* stencilMasks = nullptr;  // the mask run now in the stencil buffer
    std::uint32_t stencilCount = 0;
    GlFrameStats* stats = nullptr;
    std::function<bool(const raster::Texture&)> texelSource;
    raster::PixelRect area;  // the part of the target drawn this frame
    // The picture is kept between frames (in a framebuffer object of its own unless the
    // target keeps its pixels), so that a frame redraws only where its list differs from
    // the last one.
    GLuint picture = 0, pictureTexture = 0, pictureStencil = 0;
    int pictureWidth = 0, pictureHeight = 0;
    bool pictureUsable = true;  // false once the driver refused such a framebuffer
    bool targetKeepsPixels = false;
    GLint keptTarget = -1;                         // the framebuffer previous was drawn into, when it keeps its pixels
    std::vector<raster::PixelRect> areas;          // where each command of the list being drawn draws
    DrawList previous;                             // what the picture shows; width 0: nothing yet
    std::vector<raster::PixelRect> previousAreas;  // where each of its commands draws

    ~State() {
        DropPicture();
        for (const Page& p : pages) glDeleteTextures(1, &p.texture);
        if (buffer) glDeleteBuffers(1, &buffer);
        if (program) glDeleteProgram(program);
    }

    void Bind(GLuint texture) {
        if (bound == texture) return;
        glBindTexture(GL_TEXTURE_2D, texture);
        bound = texture;
        ++stats->textureSwitches;
    }

    Page NewPage(int w, int h) {
        const GLint filter = GL_LINEAR;
        Page p;
        p.width = w;
        p.height = h;
        glGenTextures(1, &p.texture);
        Bind(p.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        return p;
    }

    // Puts w x h texels into a page (a new one when none has room); the page and corner.
    // Past kMaxPages every page starts afresh, since what they hold may no longer be
    // shown (texts come and go); what the frame still draws is uploaded again.
    int Place(int w, int h, int& x, int& y) {
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i].Place(w, h, x, y)) return static_cast<int>(i);
        if (pages.size() >= kMaxPages) {
            Flush();
            for (const Page& p : pages) glDeleteTextures(1, &p.texture);
            pages.clear();
            slots.clear();
            batchTexture = 0;
            bound = 0;
        }
        bool alone = w > pageSize || h > pageSize;
        pages.push_back(alone ? NewPage(w, h) : NewPage(pageSize, pageSize));
        if (!pages.back().Place(w, h, x, y)) return -1;
        return static_cast<int>(pages.size()) - 1;
    }

    const Slot* Upload(unsigned long long serial, int w, int h, const void* texels) {
        int x = 0, y = 0;
        int page = Place(w, h, x, y);
        if (page < 0) return nullptr;
        Bind(pages[page].texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        return &(slots[serial] = Slot{page, x + 1.0f, y + 1.0f});
    }

    // The framed texels of a level of image, as the CPU compositor samples them; read back
    // into the image first when it let go of them.
    const Slot* SpriteSlot(const raster::Texture& image, const raster::Texture& level) {
        auto it = slots.find(level.serial);
        if (it != slots.end()) return &it->second;
        const std::size_t size = static_cast<std::size_t>(level.Stride()) * (level.height + 2);
        if (level.framed.size() != size && !(texelSource && texelSource(image) && level.framed.size() == size))
            return nullptr;
        return Upload(level.serial, level.Stride(), level.height + 2, level.framed.data());
    }

    // Texts are copied with a clear texel around them; drawn on whole pixels, each pixel
    // centre falls on a texel centre, so filtering reads the texel alone.
    const Slot* TextSlot(const raster::Coverage& cov) {
        auto it = slots.find(cov.serial);
        if (it != slots.end()) return &it->second;
        int w = cov.width + 2, h = cov.height + 2;
        scratch.assign(static_cast<std::size_t>(w) * h, 0);
        for (int row = 0; row < cov.height; ++row)
            for (int col = 0; col < cov.width; ++col)
                scratch[static_cast<std::size_t>(row + 1) * w + col + 1] =
                    0x01010101u * cov.alpha[static_cast<std::size_t>(row) * cov.width + col];
        return Upload(cov.serial, w, h, scratch.data());
    }

    void Flush() {
        if (vertices.empty()) return;
        Bind(batchTexture);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        ++stats->drawCalls;
        stats->quads += static_cast<int>(vertices.size() / 6);
        vertices.clear();
    }

    void DropPicture() {
        if (picture) glDeleteFramebuffers(1, &picture);
        if (pictureTexture) glDeleteTextures(1, &pictureTexture);
        if (pictureStencil) glDeleteRenderbuffers(1, &pictureStencil);
        picture = pictureTexture = pictureStencil = 0;
        pictureWidth = pictureHeight = 0;
        keptTarget = -1;
        previous.Clear(0, 0);
        previousAreas.clear();
    }

    // A w x h picture with an 8-bit stencil (made anew at another size); false when the
    // driver has none to give, and from then on the list is drawn straight into the target.
    bool EnsurePicture(int w, int h) {
        if (!pictureUsable) return false;
        if (picture && pictureWidth == w && pictureHeight == h) return true;
        DropPicture();
        glGenTextures(1, &pictureTexture);
        glBindTexture(GL_TEXTURE_2D, pictureTexture);
        bound = pictureTexture;
        // Copied pixel for pixel: the nearest texel is the one under each pixel's centre.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenRenderbuffers(1, &pictureStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, pictureStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
        glGenFramebuffers(1, &picture);
        glBindFramebuffer(GL_FRAMEBUFFER, picture);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pictureTexture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, pictureStencil);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log("the GPU keeps no picture between frames (no framebuffer with a stencil); each frame is drawn whole");
            DropPicture();
            pictureUsable = false;
            return false;
        }
        pictureWidth = w;
        pictureHeight = h;
        return true;
    }

    // The kept picture onto the target bound as outer, pixel for pixel and unblended.
    void Present(GLint outer) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outer));
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        // The picture's rows go bottom up, as GL draws them: its top row is at v = 1.
        const float px[4] = {0, w, 0, w}, py[4] = {0, 0, h, h};
        const float u[4] = {0, 1, 0, 1}, v[4] = {1, 1, 0, 0}, zero[4] = {0, 0, 0, 0};
        batchTexture = pictureTexture;
        Quad(px, py, u, v, {1, 1, 1, 1}, zero, 0, 0);
        Flush();
        glEnable(GL_BLEND);
    }

    void Scissor(const raster::PixelRect& wanted) {
        const raster::PixelRect a = wanted.Intersect(area);
        if (a.x0 == scissor.x0 && a.y0 == scissor.y0 && a.x1 == scissor.x1 && a.y1 == scissor.y1) return;
        Flush();
        scissor = a;
        const raster::PixelRect& r = scissor;
        glScissor(r.x0, height - r.y1, std::max(0, r.x1 - r.x0), std::max(0, r.y1 - r.y0));
    }

    // Quads of one texture (0: none needed) share a batch.
    void Use(GLuint texture) {
        if (texture == 0 || texture == batchTexture) return;
        Flush();
        batchTexture = texture;
    }

    void Quad(const float px[4], const float py[4], const float u[4], const float v[4], Premul c, const float rect[4],
              float kind, float radius) {
        static const int order[6] = {0, 1, 2, 2, 1, 3};
        for (int i : order)
            vertices.push_back(
                {px[i], py[i], u[i], v[i], c.r, c.g, c.b, c.a, rect[0], rect[1], rect[2], rect[3], kind, radius});
    }

    // A level's texel rectangle [0, w] x [0, h] through toTarget.
    void TexturedQuad(const Slot& slot, const Page& page, int w, int h, const raster::Affine& m, Premul c) {
        Use(page.texture);
        float px[4], py[4], u[4], v[4];
        const float cu[4] = {0, static_cast<float>(w), 0, static_cast<float>(w)};
        const float ct[4] = {0, 0, static_cast<float>(h), static_cast<float>(h)};
        for (int i = 0; i < 4; ++i) {
            px[i] = m.ox + cu[i] * m.ux + ct[i] * m.tx;
            py[i] = m.oy + cu[i] * m.uy + ct[i] * m.ty;
            u[i] = (slot.x + cu[i]) / page.width;
            v[i] = (slot.y + ct[i]) / page.height;
        }
        const float rect[4] = {0, 0, 0, 0};
        Quad(px, py, u, v, c, rect, 0, 0);
    }

    void Sprite(const raster::Texture& full, const raster::Affine& fullToTarget, Premul c, bool fullLevel) {
        raster::Affine m = fullToTarget;
        const raster::Texture* level = fullLevel ? &full : raster::ChooseLevel(full, fullToTarget, m);
        if (!level || level->width <= 0) return;
        const Slot* slot = SpriteSlot(full, *level);
        if (!slot) return;
        TexturedQuad(*slot, pages[slot->page], level->width, level->height, m, c);
    }

    void Shape(const DrawCommand& cmd, float kind) {
        Premul c = PremulOf(cmd.color);
        if (c.a <= 0 || !(cmd.x1 > cmd.x0) || !(cmd.y1 > cmd.y0)) return;
        float radius = 0;
        if (kind > 1) radius = std::clamp(cmd.radius, 0.0f, std::min(cmd.x1 - cmd.x0, cmd.y1 - cmd.y0) / 2);
        // Whole pixels around the shape: its edge pixels are partly covered.
        float x0 = std::floor(cmd.x0), y0 = std::floor(cmd.y0), x1 = std::ceil(cmd.x1), y1 = std::ceil(cmd.y1);
        const float px[4] = {x0, x1, x0, x1}, py[4] = {y0, y0, y1, y1}, zero[4] = {0, 0, 0, 0};
        const float rect[4] = {cmd.x0, cmd.y0, cmd.x1, cmd.y1};
        if (batchTexture == 0) batchTexture = pages.empty() ? 0 : pages[0].texture;
        Quad(px, py, zero, zero, c, rect, kind, radius);
    }

    void Text(const DrawCommand& cmd) {
        Premul c = PremulOf(cmd.color);
        if (c.a <= 0 || cmd.coverage->width <= 0) return;
        const Slot* slot = TextSlot(*cmd.coverage);
        if (!slot) return;
        raster::Affine m{static_cast<float>(cmd.x), static_cast<float>(cmd.y), 1, 0, 0, 1};
        TexturedQuad(*slot, pages[slot->page], cmd.coverage->width, cmd.coverage->height, m, c);
    }

    void Fill(const DrawCommand& cmd) {
        Flush();
        raster::PixelRect r = cmd.clip.Intersect({0, 0, width, height});
        if (r.Intersect(area).Empty()) return;
        Scissor(r);
        std::uint32_t p = raster::Premultiplied(cmd.color);
        glClearColor((p & 0xFF) / 255.0f, (p >> 8 & 0xFF) / 255.0f, (p >> 16 & 0xFF) / 255.0f, (p >> 24) / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void Masked(const DrawList& list, const DrawCommand& cmd, Premul c) {
        if (cmd.maskCount == 0) {
            // Nothing can cover it: hidden inside-only, plainly drawn outside-only.
            if (cmd.mask == raster::MaskMode::Outside) Sprite(*cmd.texture, cmd.toTarget, c, false);
            return;
        }
        Flush();
        const std::uint32_t* refs = list.MasksOf(cmd);
        bool same =
            stencilMasks && stencilCount == cmd.maskCount && std::equal(refs, refs + cmd.maskCount, stencilMasks);
        if (!same) {
            if (++stencilRef > 255) {
                glDisable(GL_SCISSOR_TEST);
                glClear(GL_STENCIL_BUFFER_BIT);
                glEnable(GL_SCISSOR_TEST);
                stencilRef = 1;
            }
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glStencilFunc(GL_ALWAYS, stencilRef, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            glUniform1f(cutAt, 127.5f / 255.0f);
            // Masks are tested on their full-size image, as the CPU compositor tests them.
            for (std::uint32_t i = 0; i < cmd.maskCount; ++i) {
                const raster::MaskShape& m = list.masks[refs[i]];
                if (m.texture && m.texture->width > 0) Sprite(*m.texture, m.toTarget, {1, 1, 1, 1}, true);
            }
            Flush();
            glUniform1f(cutAt, -1.0f);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            stencilMasks = refs;
            stencilCount = cmd.maskCount;
        }
        glStencilFunc(cmd.mask == raster::MaskMode::Inside ? GL_EQUAL : GL_NOTEQUAL, stencilRef, 0xFF);
        Sprite(*cmd.texture, cmd.toTarget, c, false);
        Flush();
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
    }

    void Begin(const DrawList& list, const raster::PixelRect& drawn) {
        width = list.width;
        height = list.height;
        area = drawn;
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glUseProgram(program);
        glUniform2f(scaleAt, 2.0f / width, -2.0f / height);
        glUniform1f(cutAt, -1.0f);
        glUniform1i(texAt, 0);
        glActiveTexture(GL_TEXTURE0);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        auto at = [](std::size_t floats) { return reinterpret_cast<const void*>(floats * sizeof(float)); };
        glVertexAttribPointer(aPos, 2, GL_FLOAT, GL_FALSE, stride, at(0));
        glVertexAttribPointer(aUv, 2, GL_FLOAT, GL_FALSE, stride, at(2));
        glVertexAttribPointer(aColor, 4, GL_FLOAT, GL_FALSE, stride, at(4));
        glVertexAttribPointer(aRect, 4, GL_FLOAT, GL_FALSE, stride, at(8));
        glVertexAttribPointer(aShape, 2, GL_FLOAT, GL_FALSE, stride, at(12));
        for (GLuint a : {aPos, aUv, aColor, aRect, aShape}) glEnableVertexAttribArray(a);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        stencilRef = 0;
        stencilMasks = nullptr;
        stencilCount = 0;
        scissor = {-1, -1, -1, -1};
        bound = 0;  // others may have bound textures since
        batchTexture = 0;
        vertices.clear();
    }
};

Result<std::unique_ptr<GlRenderer>> GlRenderer::Create() {
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits < 8)
        return Error{"the GL framebuffer has " + std::to_string(stencilBits) +
                     " stencil bits, masks need 8 (ask for them when making the context)"};
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->gl = std::make_unique<State>();
    State& s = *r->gl;
    std::string error;
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return Error{error};
    }
    s.program = glCreateProgram();
    glAttachShader(s.program, vs);
    glAttachShader(s.program, fs);
    glBindAttribLocation(s.program, aPos, "aPos");
    glBindAttribLocation(s.program, aUv, "aUv");
    glBindAttribLocation(s.program, aColor, "aColor");
    glBindAttribLocation(s.program, aRect, "aRect");
    glBindAttribLocation(s.program, aShape, "aShape");
    glLinkProgram(s.program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(s.program, GL_LINK_STATUS, &linked);
    if (!linked) return Error{"the GL program does not link"};
    s.scaleAt = glGetUniformLocation(s.program, "uScale");
    s.cutAt = glGetUniformLocation(s.program, "uAlphaCut");
    s.texAt = glGetUniformLocation(s.program, "uTex");
    glGenBuffers(1, &s.buffer);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    s.pageSize = std::clamp(static_cast<int>(maxSize), 64, State::kPageSide);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) return Error{"GL error " + std::to_string(e) + " while setting up"};
    return r;
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::SetTargetKeepsPixels(bool keeps) {
    if (keeps == gl->targetKeepsPixels) return;
    gl->targetKeepsPixels = keeps;
    gl->DropPicture();
}

void GlRenderer::SetTexelSource(std::function<bool(const raster::Texture& image)> source) {
    gl->texelSource = std::move(source);
}

void GlRenderer::Draw(const DrawList& list) {
    stats = {};
    if (list.width <= 0 || list.height <= 0) return;
    State& s = *gl;
    s.stats = &stats;
    GLint outer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &outer);
    const raster::PixelRect whole{0, 0, list.width, list.height};
    // Drawn only where the list differs from what the picture shows: the driver's cost goes
    // with the triangles it is given, so those elsewhere are not given at all.
    bool kept = false;
    if (s.targetKeepsPixels) {
        if (s.keptTarget != outer) s.DropPicture();
        s.keptTarget = outer;
        kept = true;
    } else {
        kept = s.EnsurePicture(list.width, list.height);
    }
    s.areas.clear();
    for (const DrawCommand& c : list.commands) s.areas.push_back(c.Area());
    const raster::PixelRect area = kept ? ChangedArea(s.previous, s.previousAreas, list) : whole;
    glBindFramebuffer(GL_FRAMEBUFFER, kept && !s.targetKeepsPixels ? s.picture : static_cast<GLuint>(outer));
    s.Begin(list, area);
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        if (s.areas[i].Intersect(area).Empty()) continue;
        switch (c.kind) {
            case DrawCommand::Kind::Fill: s.Fill(c); break;
            case DrawCommand::Kind::Texture: {
                Premul tint = PremulOf(c.color);
                if (tint.a <= 0 || !c.texture || c.texture->width <= 0) break;
                s.Scissor(c.clip.Intersect(whole));
                if (c.mask == raster::MaskMode::None) s.Sprite(*c.texture, c.toTarget, tint, false);
                else
                    s.Masked(list, c, tint);
                break;
            }
            case DrawCommand::Kind::Rect:
                s.Scissor(c.clip.Intersect(whole));
                s.Shape(c, 1);
                break;
            case DrawCommand::Kind::RoundedRect:
                s.Scissor(c.clip.Intersect(whole));
                s.Shape(c, 2);
                break;
            case DrawCommand::Kind::Text:
                s.Scissor(c.clip.Intersect(whole));
                s.Text(c);
                break;
        }
    }
    s.Flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    if (!kept) return;
    s.previous = list;
    std::swap(s.previousAreas, s.areas);
    if (!s.targetKeepsPixels) s.Present(outer);
}

void ReadFramebuffer(int width, int height, RgbaImage& out) {
    out = RgbaImage(width, height);
    if (width <= 0 || height <= 0) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = out.rgba.data() + y * row;
        std::uint8_t* b = out.rgba.data() + (height - 1 - y) * row;
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.data(), swap.data() + row, b);
    }
    raster::Unpremultiply(out);
}

}  // namespace engine
