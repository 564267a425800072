#include "engine/host/DesktopHost.h"

#include <cmath>
#include <deque>
#include <filesystem>
#include <system_error>
#include <typeindex>

#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Registry.h"
#include "engine/loop/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"

namespace engine {
namespace {

const char* const rewardedAdverts[] = {"AddHintVideo", "AddRetreatVideo", "AddDiamondtVideo"};
const char* const plainAdverts[] = {"LaunchAD", "StartAD", "ToMenuAD", "WinAD", "FailAD",
                                    "HintAD",   "NextAD",  "RetryAD",  "ShopAD"};
const char* const menuQueries[] = {"SetEmail", "SetMoreGame", "SetPolicy"};
const char* const menuPages[] = {"MoreGame", "Policy"};

template <std::size_t N>
bool OneOf(const std::string& name, const char* const (&names)[N]) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// A remaining time this close to zero counts as over: 120 frames of 1/60 s add up
// to a hair more or less than 2 s in floats.
constexpr double timeSlack = 1e-6;

}  // namespace

struct DesktopHost::State {
    struct Pending {
        HostMessage message;
        long long queuedFrame;  // delivered in a later frame than this one
    };
    struct Advert {
        std::string rewardOperation;
        long long startFrame;  // counting down starts in the frame after this one
        double remaining = advertSeconds;
    };

    std::vector<Pending> messages;
    std::deque<Advert> adverts;  // the front one is showing
    Ref<SceneObject> ticker;
    Ref<SceneObject> placeholder;
    Ref<TextLabel> countdown;

    void Tick(World& world);
    void ShowPlaceholder(World& world);
    void ShowCountdown(double remaining);
};

namespace {

// Not in the registry on purpose: scenes cannot make one and host messages cannot reach it.
class DesktopHostTicker : public Component {
public:
    std::weak_ptr<DesktopHost::State> state;
    void OnFrame() override {
        // Held for the whole tick: a message delivered from here may replace the host.
        if (auto s = state.lock()) s->Tick(GetWorld());
    }
};

const ComponentType& TickerType() {
    static const ComponentType type = [] {
        ComponentType t;
        t.name = "DesktopHostTicker";
        t.type = typeid(DesktopHostTicker);
        t.make = [] { return std::unique_ptr<Component>(std::make_unique<DesktopHostTicker>()); };
        return t;
    }();
    return type;
}

}  // namespace

void DesktopHost::State::ShowCountdown(double left) {
    if (TextLabel* label = countdown.Get())
        label->text = "Advert: " + std::to_string(static_cast<int>(std::ceil(left - timeSlack))) + " s";
}

void DesktopHost::State::ShowPlaceholder(World& world) {
    SceneObject* host = ticker.Get();
    if (!host) return;
    const Registry& reg = world.GetRegistry();
    const ComponentType* imageType = reg.Find(std::type_index(typeid(Image)));
    const ComponentType* labelType = reg.Find(std::type_index(typeid(TextLabel)));
    if (!imageType || !labelType) return;  // a registry without controls: the advert runs unseen
    // Under the host's object, which has no element of its own, so it fills the screen;
    // the kept objects come last in the hierarchy, so it draws over the game.
    SceneObject& screen = world.CreateObject("Advert", host);
    auto& backdrop = static_cast<Image&>(screen.AddComponent(*imageType));
    backdrop.size = {0, 0, 0};
    backdrop.color = Color(0.08f, 0.08f, 0.12f, 1);
    backdrop.blocksPresses = true;
    SceneObject& text = world.CreateObject("Countdown", &screen);
    auto& label = static_cast<TextLabel&>(text.AddComponent(*labelType));
    label.size = {800, 160, 0};
    label.fontSize = 96;
    label.color = Color::White();
    placeholder = screen;
    countdown = label;
    ShowCountdown(adverts.empty() ? advertSeconds : adverts.front().remaining);
}

void DesktopHost::State::Tick(World& world) {
    const long long now = world.FrameCount();
    std::vector<HostMessage> due;
    std::vector<Pending> later;
    for (auto& p : messages) {
        if (p.queuedFrame < now) due.push_back(std::move(p.message));
        else
            later.push_back(std::move(p));
    }
    messages.swap(later);
    // Answers may make new calls; those are queued for a later frame again.
    for (auto& m : due) DeliverHostMessage(world, m);

    if (adverts.empty()) return;
    // Keys wait, like presses, while an advert covers the game: the next two frames'
    // worth, renewed every frame it shows.
    world.GetInput().HoldKeys(2);
    if (adverts.front().startFrame >= now) return;
    if (!placeholder) ShowPlaceholder(world);
    Advert& current = adverts.front();
    current.remaining -= world.DeltaTime();
    if (current.remaining > timeSlack) {
        ShowCountdown(current.remaining);
        return;
    }
    std::string reward = current.rewardOperation;
    adverts.pop_front();
    if (SceneObject* p = placeholder.Get()) world.Destroy(*p);
    placeholder.Reset();
    countdown.Reset();
    if (!adverts.empty()) {
        adverts.front().startFrame = now;
        ShowPlaceholder(world);
    }
    DeliverHostMessage(world, storeObject, reward, "");
}

DesktopHost::DesktopHost(const std::string& settingsPath) : state(std::make_shared<State>()) {
    std::error_code ec;
    if (!std::filesystem::exists(settingsPath, ec)) return;
    Result<nlohmann::json> read = ReadJsonFile(settingsPath, settingsPath);
    const char* fallback = "; the menu items get their default answers";
    if (!read) {
        Log("desktop host: " + read.ErrorMessage() + fallback);
        return;
    }
    const nlohmann::json& j = read.Value();
    if (!j.is_object()) {
        Log("desktop host: " + settingsPath + ": expected an object of answers" + fallback);
        return;
    }
    for (const char* key : menuQueries) {
        auto it = j.find(key);
        if (it == j.end()) continue;
        if (!it->is_string()) {
            Log("desktop host: " + settingsPath + ": \"" + key + "\" should be a string; it answers \"" +
                defaultAnswer + "\"");
            continue;
        }
        answers[key] = it->get<std::string>();
    }
}

DesktopHost::~DesktopHost() = default;

std::string DesktopHost::Answer(const std::string& query) const {
    auto it = answers.find(query);
    return it == answers.end() ? std::string(defaultAnswer) : it->second;
}

void DesktopHost::EnsureTicker(World& world) {
    if (SceneObject* t = state->ticker.Get(); t && &t->GetWorld() == &world) return;
    SceneObject& obj = world.CreateObject(hostObjectName);
    world.KeepAcrossScenes(obj);
    auto& tick = static_cast<DesktopHostTicker&>(obj.AddComponent(TickerType()));
    tick.state = state;
    state->ticker = obj;
}

Status DesktopHost::Call(World& world, const std::string& method, const std::vector<std::string>& args) {
    if (OneOf(method, rewardedAdverts) || OneOf(method, plainAdverts) || OneOf(method, menuPages)) {
        if (!args.empty()) return Error{method + " takes no arguments"};
    }
    if (OneOf(method, rewardedAdverts)) {
        EnsureTicker(world);
        state->adverts.push_back({method + "_CallBack", world.FrameCount()});
        world.GetInput().HoldKeys(2);
        if (state->adverts.size() == 1) state->ShowPlaceholder(world);
        return {};
    }
    if (OneOf(method, plainAdverts)) {
        Log("desktop host: no " + method + " advert to show on the desktop");
        return {};
    }
    if (OneOf(method, menuQueries)) {
        if (args.size() != 3) return Error{method + " takes an object name, an answer operation and a test value"};
        EnsureTicker(world);
        state->messages.push_back({{args[0], args[1], Answer(method)}, world.FrameCount()});
        return {};
    }
    if (OneOf(method, menuPages)) {
        Log("desktop host: " + method + " has no page to open on the desktop");
        return {};
    }
    return Error{"the desktop host has no method " + method};
}

}  // namespace engine
