/*
 * Plays a level without a window and draws chosen frames of the run as numbered tiles on one
 * picture. RunFilm turns the flags into a FilmRequest, Film runs the session and returns the
 * sheet, and RunFilm writes it as a PNG. The drawing happens in a callback that the world calls
 * while frames run: it renders a wanted frame into a scratch picture, cuts the tile out and pastes
 * it into the sheet. The crop is settled at the first frame drawn and shared by the later ones.
 * The callback uses Film's local variables, so it must be removed before Film returns.
 */
#include "app/Film.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/GameSession.h"
#include "app/Sim.h"
#include "engine/io/Folders.h"
#include "engine/render/Camera.h"
#include "engine/render/Fonts.h"
#include "engine/render/SceneRenderer.h"
#include "game/snake/PlayerController.h"

namespace app {

const std::vector<std::string> kFilmValueFlags = {"--out",   "--level",   "--level-file", "--moves", "--from", "--to",
                                                  "--every", "--columns", "--size",       "--zoom",  "--lang"};

const char* FilmUsage() {
    return "usage: coilgate film --out FILE [--level N] [--level-file FILE] [--moves up,left,...]\n"
           "                     [--from F] [--to G] [--every K] [--columns C] [--size WxH]\n"
           "                     [--zoom Z] [--lang zh|en] [--data-dir DIR]\n"
           "\n"
           "Plays level N (or the level file FILE in its place) with sim moves, given whenever\n"
           "the snake rests (coilgate sim --help), and draws frames F to G of the run (default\n"
           "1 to 60, counted from the scene's first frame), every K-th of them, as one PNG\n"
           "contact sheet: C frames a row (default 8), each WxH pixels (default 480x270) with\n"
           "its frame number in the corner. --zoom Z (2 to 8) shows each frame Z times closer,\n"
           "around where the head is in the first frame drawn. The pixels are shot's. At most\n"
           "600 frames a sheet.\n";
}

namespace {

// The usage text and the error message in Film spell this number out, so they have to change with
// it.
constexpr int kMostFrames = 600;

// Returns the exit code so that callers can write return Fail(...); bad flags and failed runs both
// end with 1.
int Fail(const std::string& message) {
    std::fprintf(stderr, "coilgate film: %s\n", message.c_str());
    return 1;
}

// Digits of 3 x 5 cells, a row of bits each (top first, the high bit on the left).
constexpr unsigned char kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Paints an opaque rectangle, clipped to the image, so a label wider than what is left of the
// sheet cannot write outside the pixels.
void Fill(engine::RgbaImage& img, int x0, int y0, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int y = std::max(0, y0); y < std::min(img.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x0 + w); ++x) {
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
}

// The frame number in white on black at the top left of a tile: readable on any picture.
void Label(engine::RgbaImage& img, int x0, int y0, long long number) {
    // Each character is used as an index into kDigits, so the number must not be negative; Film
    // draws no frame below 1.
    const std::string text = std::to_string(number);
    // A digit takes 4 cells across, 3 of its own and a blank one. At 2 pixels a cell, the box for
    // "12" is 2 * 8 + 4 = 20 pixels wide and 7 * 2 = 14 high, which leaves a border of one cell
    // above and below the 5 rows.
    const int scale = 2, advance = 4 * scale;
    Fill(img, x0, y0, static_cast<int>(text.size()) * advance + scale * 2, 7 * scale, 0, 0, 0);
    // 4 >> col tests the bits 4, 2 and 1 from left to right, so a row value of 6 lights the left
    // and middle cells.
    for (std::size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (kDigits[text[i] - '0'][row] & (4 >> col))
                    Fill(img, x0 + scale + static_cast<int>(i) * advance + col * scale, y0 + scale + row * scale, scale,
                         scale, 255, 255, 255);
}

// The w x h part of picture at (sx, sy) into sheet at (x0, y0).
void Paste(engine::RgbaImage& sheet, const engine::RgbaImage& picture, int sx, int sy, int w, int h, int x0, int y0) {
    // Copies row by row, 4 bytes a pixel, without clipping: the caller must keep both areas inside
    // their images. Film does so by clamping the crop and by sizing the sheet in whole tiles.
    for (int y = 0; y < h; ++y)
        std::copy_n(&picture.rgba[(static_cast<std::size_t>(sy + y) * picture.width + sx) * 4], w * 4,
                    &sheet.rgba[(static_cast<std::size_t>(y0 + y) * sheet.width + x0) * 4]);
}

// Where the head is on a picture of w x h pixels, or its middle when there is no head or camera.
void HeadOnPicture(const engine::World& world, int w, int h, int& x, int& y) {
    x = w / 2, y = h / 2;
    const engine::Camera* camera = engine::Camera::Main(world);
    const game::PlayerController* head = game::PlayerController::Instance();
    // Written as !(size > 0) so that zero and NaN both keep the middle of the picture and never
    // reach the division below.
    if (!camera || !head || !(camera->orthographicSize > 0)) return;
    const engine::Viewport vp = engine::Viewport::Letterboxed(w, h);
    // Pixels per world unit: orthographicSize is half the visible height, so a 270 pixel high view
    // with size 5 gives 27.
    const float k = vp.height / (2 * camera->orthographicSize);
    const engine::Vec3 c = camera->GetTransform().Position(), p = head->GetTransform().Position();
    x = static_cast<int>(vp.x + vp.width / 2.0f + (p.x - c.x) * k);
    // World y grows upward and picture y downward, hence the minus. The result may lie outside the
    // picture when the head is out of view; the caller clamps it.
    y = static_cast<int>(vp.y + vp.height / 2.0f - (p.y - c.y) * k);
}

}  // namespace

engine::Result<engine::RgbaImage> Film(const FilmRequest& req) {
    // The ranges are checked here as well as in RunFilm because Film can be called directly; every
    // must be known to be at least 1 before the division below.
    if (req.from < 1 || req.to < req.from) return engine::Error{"the frames run from --from to --to, 1 or more"};
    if (req.every < 1 || req.columns < 1) return engine::Error{"--every and --columns are 1 or more"};
    // Counts both ends: frames 1 to 60 with every 7 give 59 / 7 + 1 = 9 tiles, the last one frame
    // 57.
    const long long count = (req.to - req.from) / req.every + 1;
    if (count > kMostFrames) return engine::Error{"more than 600 frames for one sheet; use --every or a shorter range"};
    if (req.width < 16 || req.height < 16 || req.width > 1920 || req.height > 1080)
        return engine::Error{"each frame is 16x16 to 1920x1080 pixels"};
    if (req.zoom < 1 || req.zoom > 8) return engine::Error{"--zoom is 1 to 8"};

    SessionConfig config;
    config.packagedDir = req.packagedDir;
    config.dataDir = req.dataDir;
    config.host = "none";
    if (req.language) config.scene.language = *req.language;
    if (req.level) config.loadLevel = *req.level;
    // The file takes the place of the given level's slot, or of slot 0, and loadLevel is pointed
    // at that same slot so that the scene opens the file.
    if (req.levelFile) {
        config.scene.levelFile = *req.levelFile;
        config.scene.levelFileSlot = req.level.value_or(0);
        config.loadLevel = config.scene.levelFileSlot;
    }
    engine::Result<std::unique_ptr<GameSession>> started = GameSession::Start(config);
    if (!started) return engine::Error{started.ErrorMessage()};
    engine::World& world = started.Value()->world;

    // Fewer frames than columns narrow the sheet, so 3 frames make it 3 tiles wide and not 8. Rows
    // are rounded up: 60 frames in 8 columns need 67 / 8 = 8.
    const int columns = static_cast<int>(std::min<long long>(req.columns, count));
    const int rows = static_cast<int>((count + columns - 1) / columns);
    engine::RgbaImage sheet(columns * req.width, rows * req.height);
    engine::SceneRenderer renderer(req.packagedDir, engine::ChooseTextFont(req.packagedDir).path);
    // Zoomed, the whole picture is drawn Z times larger and the tile cut out of it.
    engine::RgbaImage picture(req.width * req.zoom, req.height * req.zoom);
    const engine::Viewport view = engine::Viewport::Letterboxed(picture.width, picture.height);
    // Set to the enlarged picture's view, and before any frame runs, so the first frame already
    // has this size.
    world.SetScreenSize(view.width, view.height);
    bool placed = false;
    int cropX = 0, cropY = 0;
    // Drawn where the frame draws, as shot does, for each frame of the range the sheet wants.
    world.SetRenderer([&](engine::World& w) {
        // Frames outside the range or between the steps return before rendering; with from 10 and
        // every 5, frames 10, 15 and 20 are drawn.
        const long long f = w.FrameCount();
        if (f < req.from || f > req.to || (f - req.from) % req.every != 0) return;
        renderer.Render(w, picture);
        if (!placed) {
            placed = true;
            int hx = 0, hy = 0;
            HeadOnPicture(w, picture.width, picture.height, hx, hy);
            // Centres the tile on the head but keeps it inside the picture. At zoom 2 and the
            // default size the picture is 960 wide, so a head at 900 asks for 660 and gets 480. At
            // zoom 1 the limits are both 0 and the whole picture is used.
            cropX = std::clamp(hx - req.width / 2, 0, picture.width - req.width);
            cropY = std::clamp(hy - req.height / 2, 0, picture.height - req.height);
        }
        // The tile follows from the frame number and not from a running count: with 8 columns, i =
        // 9 lands in column 1 of row 1.
        const int i = static_cast<int>((f - req.from) / req.every);
        const int x = (i % columns) * req.width, y = (i / columns) * req.height;
        Paste(sheet, picture, cropX, cropY, req.width, req.height, x, y);
        Label(sheet, x, y, f);
    });
    engine::Result<MoveOutcome> played = PlayMoves(world, req.moves, static_cast<int>(std::max(req.to, 1LL)));
    // When the moves end before the last wanted frame, the world runs on without input until it is
    // reached.
    if (played) {
        while (world.FrameCount() < req.to) world.RunFrame();
    }
    // The world was created before the renderer, sheet and picture, so it outlives them; dropping
    // the callback first leaves it no references to destroyed locals. This is done ahead of the
    // error return so that both ways out are covered.
    world.SetRenderer(nullptr);
    if (!played) return engine::Error{played.ErrorMessage()};
    return sheet;
}

int RunFilm(const Options& o, const char* argv0) {
    // Null means the flag was not given. The pointer refers into o.values, which outlives the
    // call.
    auto value = [&](const char* flag) -> const std::string* {
        auto it = o.values.find(flag);
        return it == o.values.end() ? nullptr : &it->second;
    };
    FilmRequest req;
    req.packagedDir = engine::Folders::DefaultPackagedDir(argv0);
    req.dataDir = o.dataDir;
    if (auto* v = value("out")) req.out = *v;
    else
        return Fail("--out FILE is required");
    int n = 0;
    if (auto* v = value("level")) {
        if (!ParseCount(*v, n)) return Fail("bad --level " + *v);
        req.level = n;
    }
    if (auto* v = value("level-file")) req.levelFile = *v;
    std::string error;
    if (auto* v = value("moves"); v && !SplitMoves(*v, req.moves, error)) return Fail(error);
    struct Count {
        const char* flag;
        int* into;
    };
    // ParseCount writes an int while the request holds long long, so these two go through locals
    // that also carry the defaults.
    int from = 1, to = 60;
    // ParseCount accepts 0, so zero is refused separately. A --to below --from passes here and is
    // reported by Film.
    for (Count c : {Count{"from", &from}, Count{"to", &to}, Count{"every", &req.every}, Count{"columns", &req.columns}})
        if (auto* v = value(c.flag); v && (!ParseCount(*v, *c.into, 1000000) || *c.into == 0))
            return Fail("bad --" + std::string(c.flag) + " " + *v + " (1 or more)");
    req.from = from;
    req.to = to;
    if (auto* v = value("size"); v && !ParseSize(*v, req.width, req.height))
        return Fail("bad --size " + *v + " (WxH, e.g. 480x270)");
    if (auto* v = value("zoom"); v && (!ParseCount(*v, req.zoom, 8) || req.zoom == 0))
        return Fail("bad --zoom " + *v + " (1 to 8)");
    // Without the flag, language stays empty and Film leaves the scene options' own default in
    // place.
    if (auto* v = value("lang")) {
        game::TextTranslatorManager::Language language{};
        if (!ParseLanguage(*v, language)) return Fail("bad --lang " + *v + " (zh or en)");
        req.language = language;
    }
    engine::Result<engine::RgbaImage> sheet = Film(req);
    if (!sheet) return Fail(sheet.ErrorMessage());
    if (engine::Status s = engine::WritePng(sheet.Value(), req.out); !s) return Fail(s.ErrorMessage());
    std::printf("wrote %s (%dx%d)\n", req.out.c_str(), sheet.Value().width, sheet.Value().height);
    return 0;
}

}  // namespace app
