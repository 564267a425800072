#include "engine/input/Input.h"

namespace engine {

void Input::Latch() {
    for (bool& d : down) d = false;
    if (keysHeld > 0) --keysHeld;
    else
        for (Key k : queuedKeys) down[static_cast<int>(k)] = true;
    queuedKeys.clear();
    presses = std::move(queuedPresses);
    queuedPresses.clear();
}

}  // namespace engine
