#pragma once
// Recording a level's solution as step words, and playing a recorded one back
// as a hint sign next to the head. The records table is read from the packaged
// records file when the play scene starts; a recording (an author tool) writes
// the whole table back into the writable folder.
#include <string>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/data/Assets.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace game {

class GuideManager : public engine::Component {
public:
    std::string path;
    engine::Template guidingSignTemplate;
    bool Recording = false;
    std::vector<engine::Vec3> guidePath;
    engine::Vec3 currentGuideDirection;
    int step = 0;
    engine::Ref<engine::SceneObject> guidingSign;
    bool guiding = false;
    std::vector<std::string> Records;

    /// The guide of the running play scene, or nullptr before its scene starts.
    static GuideManager* Instance() { return instance.Get(); }

    void OnSceneStart() override;
    void OnEdited(const std::string& field) override;

    bool Guiding() const { return guiding; }
    /// Appends the step word of direction and "," to the recording.
    void RecordStep(engine::Vec3 direction);
    /// After a completed step: checks it against the shown step and shows the next one.
    void GetNextStep(engine::Vec3 direction);
    void DestroySign();
    void EndGuiding();
    /// Plays the current level's record back as hint signs; hides the hint button.
    void StartGuide();
    /// The current level's record as steps of one grid unit.
    void ReadCurrentRecord();
    /// Ends a recording, stores it for the current level and writes the records file.
    void EndRecording();
    /// Fills Records from the packaged records file.
    void ReadAllRecord();
    /// The records table (MaxLevel + 1 entries) that the lines of a records file give by the
    /// reading rule, logging as ReadAllRecord does; a plain function of the lines.
    static std::vector<std::string> RecordsFromLines(const std::vector<std::string>& lines);

    static std::string DirectionToString(engine::Vec3 direction);
    static engine::Vec3 StringToDirection(const std::string& directionStr);

private:
    static engine::Ref<GuideManager> instance;
};

}  // namespace game
