#pragma once
// The services of the machine the game runs on: its folders and its preference
// store. The executable and the test harness make one and hand it to the world.
#include <memory>
#include <string>

#include "engine/io/Folders.h"
#include "engine/prefs/Prefs.h"

namespace engine {

struct Platform {
    /// Folders as given; the preference store is the file "prefs.json" of the data folder.
    explicit Platform(Folders folders_)
        : folders(std::move(folders_)), prefs(Folders::PathJoin(folders.DataDir(), "prefs.json")) {}

    Folders folders;
    Prefs prefs;
};

}  // namespace engine
