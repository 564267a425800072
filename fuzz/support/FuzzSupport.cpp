/*
 * Gives fuzz harnesses a throwaway folder, whole-file reads and writes, and a game world to run
 * inputs in. FuzzWorld builds its members in declaration order: the scratch folder comes first
 * because the platform takes its path, and the filled registry and the platform's folders must
 * exist before the world and the store use them. A folder that cannot be made or a file that
 * cannot be written ends in Fail, which aborts the process.
 */
#include "support/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "game/register.h"

#ifndef COILGATE_SOURCE_ASSETS
#define COILGATE_SOURCE_ASSETS "assets"
#endif

namespace fuzz {

void Fail(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "\n==== property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    if (!detail.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
    std::fflush(stderr);
    std::abort();
}

std::string AssetsDir() {
    const char* env = std::getenv("COILGATE_ASSETS");
    return env && *env ? env : COILGATE_SOURCE_ASSETS;
}

ScratchDir::ScratchDir(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("coilgate-fuzz-" + tag + "-XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so pattern holds the real folder name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a scratch folder", pattern);
    root = pattern;
}

ScratchDir::~ScratchDir() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void ScratchDir::Clear() const {
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(root, ec)) std::filesystem::remove_all(entry.path(), ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Buffered bytes can fail as late as the flush, so it must come before the check.
    out.flush();
    if (!out) Fail("cannot write a scratch file", path);
}

std::string ReadFile(const std::string& path, bool* found) {
    std::ifstream in(path, std::ios::binary);
    if (found) *found = static_cast<bool>(in);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {
// Lets the member initialiser fill the registry before World's constructor receives it.
engine::Registry& Registered(engine::Registry& reg) {
    game::RegisterAll(reg);
    return reg;
}
}  // namespace

FuzzWorld::FuzzWorld(const std::string& tag, std::string packagedDir)
    : dataDir(tag),
      platform(engine::Folders(dataDir.Path(), std::move(packagedDir))),
      world(Registered(registry)),
      store(world, platform.folders.PackagedDir()) {
    world.SetPlatform(&platform);
    world.CreateScene("Fuzz");
}

FuzzWorld::~FuzzWorld() = default;

}  // namespace fuzz
