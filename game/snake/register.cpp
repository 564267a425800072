/*
 * Registers the snake's components with the engine, pairing a name with each member that belongs
 * to scene data, and teaches the field system to read and write one skin as a JSON object. A skin
 * is loaded key by key: Load checks the shape, LoadKey picks the member and Named lets the traits
 * of that asset type read the value. Dump writes the same eight keys back. The strings in LoadKey
 * and Dump must stay in step, or a dumped skin will not load again.
 */
#include "engine/data/Register.h"
#include "game/objects/PushableObject.h"
#include "game/register.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"
#include "game/snake/SnakeSkins.h"

namespace engine {

// One look of the snake, written in scene files as an object of asset names keyed
// like the fields they go onto: {"oddBodyImgNormal": "skins/1/body_odd", ...}.
template <>
struct FieldTraits<game::SnakeSkins::Skin> {
    using Field = game::SnakeSkins::Skin;
    // Member-wise assignment covers the eight assets, so the copy map goes unused.
    static void Copy(const Field& s, Field& d, const CopyMap&) { d = s; }
    // A key left out keeps what v already held; in a fresh Skin that is an empty asset, which
    // Dress passes over. The first failing key ends the load with the earlier ones already stored,
    // so v may be half filled on an error.
    static Status Load(const nlohmann::json& j, Field& v, FieldLoadContext& ctx) {
        if (!j.is_object()) return Expected("an object of asset names", j);
        for (auto it = j.begin(); it != j.end(); ++it) {
            Status s = LoadKey(it.key(), it.value(), v, ctx);
            if (!s) return s;
        }
        return {};
    }
    static nlohmann::json Dump(const Field& v) {
        // Only what the look names; the rest is the head's own.
        nlohmann::json out = nlohmann::json::object();
        // An empty asset writes no key, so a skin with only headImg set dumps to an object with
        // that single key.
        auto put = [&out](const char* key, const auto& asset) {
            if (asset) out[key] = asset->name;
        };
        put("oddBodyImgNormal", v.oddBodyImgNormal);
        put("evenBodyImgNormal", v.evenBodyImgNormal);
        put("tailImgNormal", v.tailImgNormal);
        put("tailImgTurn", v.tailImgTurn);
        put("headImg", v.headImg);
        put("headAnimator", v.headAnimator);
        put("rotateAnimation", v.rotateAnimation);
        put("bodyTemplate", v.bodyTemplate);
        return out;
    }

private:
    // T is deduced from the member passed in, so sprites, animator controllers and templates each
    // go through their own traits. The key is put before the error text to show which entry of the
    // look failed.
    template <class T>
    static Status Named(const std::string& key, const nlohmann::json& j, T& v, FieldLoadContext& ctx) {
        Status s = FieldTraits<T>::Load(j, v, ctx);
        if (!s) return Error{key + ": " + s.ErrorMessage()};
        return {};
    }
    // An unknown key is an error, not skipped: a misspelt "headImage" stops the load instead of
    // quietly leaving the head's own image in place. A new member of Skin needs a line here, one
    // in Dump and one in Dress.
    static Status LoadKey(const std::string& key, const nlohmann::json& j, Field& v, FieldLoadContext& ctx) {
        if (key == "oddBodyImgNormal") return Named(key, j, v.oddBodyImgNormal, ctx);
        if (key == "evenBodyImgNormal") return Named(key, j, v.evenBodyImgNormal, ctx);
        if (key == "tailImgNormal") return Named(key, j, v.tailImgNormal, ctx);
        if (key == "tailImgTurn") return Named(key, j, v.tailImgTurn, ctx);
        if (key == "headImg") return Named(key, j, v.headImg, ctx);
        if (key == "headAnimator") return Named(key, j, v.headAnimator, ctx);
        if (key == "rotateAnimation") return Named(key, j, v.rotateAnimation, ctx);
        if (key == "bodyTemplate") return Named(key, j, v.bodyTemplate, ctx);
        return Error{"unknown key \"" + key + "\""};
    }
};

}  // namespace engine

namespace game {

void RegisterSnake(engine::Registry& reg) {
    // Runtime state (the chain list, flags, listeners, tasks) stays out: a level
    // copy starts it afresh and rebuilds the chain from initBodies.
    reg.Component<PlayerController>("PlayerController")
        .Field("wallMask", &PlayerController::wallMask)
        .Field("floorMask", &PlayerController::floorMask)
        .Field("foodMask", &PlayerController::foodMask)
        .Field("pushMask", &PlayerController::pushMask)
        .Field("bodyTemplate", &PlayerController::bodyTemplate)
        .Field("initBodies", &PlayerController::initBodies)
        .Field("speed", &PlayerController::speed)
        .Field("oddBodyImgNormal", &PlayerController::oddBodyImgNormal)
        .Field("evenBodyImgNormal", &PlayerController::evenBodyImgNormal)
        .Field("tailImgNormal", &PlayerController::tailImgNormal)
        .Field("tailImgTurn", &PlayerController::tailImgTurn);
    // followCompleteEvents and ClearCorner are listeners: a copy starts without them.
    reg.Component<PlayerBody>("PlayerBody")
        .Field("controller", &PlayerBody::controller)
        .Field("previousBody", &PlayerBody::previousBody)
        .Field("nextBody", &PlayerBody::nextBody)
        .Field("velocityInMoving", &PlayerBody::velocityInMoving)
        .Field("touchGround", &PlayerBody::touchGround)
        .Field("moveDirection", &PlayerBody::moveDirection)
        .Field("moveTarget", &PlayerBody::moveTarget)
        .Field("typeId", &PlayerBody::typeId)
        .Field("stretchValve", &PlayerBody::stretchValve)
        .Field("renderer", &PlayerBody::renderer)
        .Field("bodyNo", &PlayerBody::bodyNo)
        .Field("rotateAnimation", &PlayerBody::rotateAnimation)
        .Field("cornerObject", &PlayerBody::cornerObject)
        .Field("teleportComplete", &PlayerBody::teleportComplete)
        .Field("sorted", &PlayerBody::sorted);
    // The list holds Skins, so their FieldTraits must stay above this line: C++ wants a
    // specialization declared before the first use that would instantiate the general template.
    reg.Component<SnakeSkins>("SnakeSkins").Field("skins", &SnakeSkins::skins);
}

}  // namespace game
