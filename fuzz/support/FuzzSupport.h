#pragma once
// What the harnesses share: a world with the game's registry over the shipped
// assets, a scratch folder, and a check that stops the run with the input saved.
//
// libFuzzer keeps the crashing input, so a broken property aborts: the message says
// which property, the saved file says on what.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/data/AssetStore.h"
#include "engine/data/Registry.h"
#include "engine/io/Platform.h"
#include "engine/loop/World.h"

namespace fuzz {

/// Prints what broke (and detail, if any) and aborts.
[[noreturn]] void Fail(std::string_view what, std::string_view detail = {});

/// Fail(what, detail) unless ok.
inline void Check(bool ok, std::string_view what, std::string_view detail = {}) {
    if (!ok) Fail(what, detail);
}

/// The input as text, bytes unchanged.
inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

/// The shipped assets: $COILGATE_ASSETS, else the source tree's assets folder.
std::string AssetsDir();

/// A fresh folder under the system temp folder, removed with its contents at exit.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return root; }
    std::string operator/(const std::string& name) const { return root + "/" + name; }
    /// Removes everything inside, keeping the folder.
    void Clear() const;

private:
    std::string root;
};

void WriteFile(const std::string& path, const std::string& bytes);
/// The file's bytes; a missing file reads as empty, and *found (if given) tells which.
std::string ReadFile(const std::string& path, bool* found = nullptr);

/// The game's registry, a platform on a scratch data folder (packaged folder given, the
/// shipped assets by default) and a world whose asset store reads the packaged folder.
/// Made once per process: templates and sprites stay cached between inputs.
class FuzzWorld {
public:
    explicit FuzzWorld(const std::string& tag, std::string packagedDir = AssetsDir());
    ~FuzzWorld();

    ScratchDir dataDir;
    engine::Registry registry;
    engine::Platform platform;
    engine::World world;
    engine::AssetStore store;
};

}  // namespace fuzz
