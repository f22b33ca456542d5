#pragma once
// Where scenes come from (the build list of numbered scene files), and a background load's
// progress as its caller sees it.
#include <string>

namespace host {

class Runtime;

class SceneSource {
public:
    virtual ~SceneSource() = default;
    [[nodiscard]] virtual int scene_count() const = 0;
    [[nodiscard]] virtual std::string scene_name(int number) const = 0;
    /// Checks scene `number` (reading it if needed); false, with every problem logged, when it
    /// cannot be built. Nothing in the runtime changes.
    virtual bool prepare_scene(int number, Runtime& runtime) = 0;
    /// Builds the prepared scene's objects as new roots of the runtime (which holds their hooks
    /// back until the whole scene is built).
    virtual void build_scene(int number, Runtime& runtime) = 0;
};

/// A background scene load: progress runs from 0 to 0.9, then the scene activates at the end of
/// that frame and the load reports done.
struct AsyncLoad {
    int scene = -1;
    float progress = 0.0f;
    bool done = false;
    bool failed = false;
};

}  // namespace host
