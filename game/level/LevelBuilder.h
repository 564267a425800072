#pragma once
// Expands a parsed level into scene objects made from templates:
//
//   <ObjectName>            the level root, at the parent's origin
//     Block, Food, Box, Gate   one per map cell, at the cell's centre
//     Snake                 at the origin
//       Head                its PlayerController gets initBodies and speed here
//       Body0 ... BodyN     the chain from the head side to the tail
//
// The templates give layers, colliders, sprites and components; the builder only
// places copies, names the snake's pieces and turns them along the chain, and sorts
// each block and food as its "sortSpritOrder" switch would, and dresses each ground
// block by its neighbours (GroundSpriteName). The head's
// fields are set through the registry by name, so the builder does not depend on the
// snake's classes: without a registered "PlayerController" a level cannot be built.
#include <string>

#include "engine/core/Result.h"
#include "game/level/LevelFile.h"

namespace engine {
class AssetStore;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

/// The templates a level is made of, by asset name.
struct LevelTemplates {
    std::string block = "Block";
    std::string food = "Food";
    std::string box = "Box";
    std::string gate = "Gate";
    std::string head = "Head";
    std::string segment = "Segment";
};

/// Builds level under parent, or as a root of into when parent is nullptr; into must
/// not be live (scene loaders). On failure into holds a partial tree to drop unplayed.
engine::Result<engine::SceneObject*> BuildLevel(engine::AssetStore& store, const LevelData& level, engine::Scene& into,
                                                engine::SceneObject* parent = nullptr,
                                                const LevelTemplates& templates = {});

/// Builds level under a live parent (nullptr: a root of the active scene). The level is
/// built inactive and activated once complete, so the head's hooks see its fields set.
/// On failure nothing stays (the partial tree goes at the end of the frame).
engine::Result<engine::SceneObject*> InstantiateLevel(engine::AssetStore& store, const LevelData& level,
                                                      engine::SceneObject* parent = nullptr,
                                                      const LevelTemplates& templates = {});

/// The level file levels/<name>.txt of the store's packaged folder, parsed.
engine::Result<LevelData> FindLevel(engine::AssetStore& store, const std::string& name);

/// The back sprite of the ground block at `at`: "level/ground_" and the letters of its
/// open sides in the order u, r, d, l (a neighbour that is not ground, or off the map),
/// e.g. "level/ground_ul"; "level/ground" when all four neighbours are ground.
std::string GroundSpriteName(const LevelData& level, GridPos at);

/// The rotation about z, in degrees, that faces a piece from `from` toward the neighbouring cell `to`.
float FacingDegrees(GridPos from, GridPos to);

}  // namespace game
