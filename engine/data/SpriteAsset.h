#pragma once
// A sprite: an image file of the packaged folder and how it maps to world units.
#include <string>

#include "engine/core/Vec3.h"

namespace engine {

struct SpriteAsset {
    std::string name;  // asset name, e.g. "snake/head"
    std::string file;  // path of the PNG, relative to the packaged folder
    float pixelsPerUnit = 100;
    Vec3 pivot{0.5f, 0.5f, 0};  // in the image, from its bottom left, as fractions
    int width = 0;              // pixels; 0 until known
    int height = 0;
};

}  // namespace engine
