#pragma once
// A session played in the window, kept as a scenario: the build list, the scene, the frame time,
// the store as it was at the start, the screen's size, and each step with the real time of the
// frame boundary where it was applied. `chores run` replays it headless with the same log.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scenario.hpp"
#include "host/files/data_file.hpp"
#include "host/store/settings_store.hpp"

namespace app {

/// How the session started.
struct SessionStart {
    std::string build_list;  // as the player named it; written relative to the recording's folder
    int scene = 0;
    double frame_time = Scenario{}.frame_time;
    int load_frames = Scenario{}.load_frames;
    std::vector<host::StoreEntry> store;  // the store's whole contents before the start
    int screen_width = 1, screen_height = 1;
};

/// A number for the JSON whose text reads back as the same float: the float's shortest text
/// (float_text: "0.1", not "0.100000001") read as a double.
[[nodiscard]] double as_written(float value);

class SessionRecording {
public:
    explicit SessionRecording(SessionStart start) : start_(std::move(start)) {}

    /// A step applied at the frame boundary at real time `at` (axis, key, click, press, release,
    /// screen; other kinds are not made by a player and are left out).
    void add(double at, const Action& action);
    /// Where the session ended: the real time after its last frame.
    void end_at(double time) { end_ = time; }

    [[nodiscard]] std::size_t steps() const { return steps_.size(); }
    [[nodiscard]] double end() const { return end_; }

    /// The scenario, its build list named relative to the folder the recording goes in.
    [[nodiscard]] nlohmann::ordered_json to_json(const std::string& recording_file) const;

private:
    SessionStart start_;
    std::vector<nlohmann::ordered_json> steps_;
    double end_ = 0;
};

/// The recording's file, claimed before the session starts so that a path that cannot be written
/// is known before anything is played: the text goes to a file beside it ("FILE.part"), which
/// takes FILE's place only once it is whole, so a recording made earlier is never half
/// overwritten. Only a regular file is replaced: a folder, FIFO or device is refused.
class RecordingFile {
public:
    /// Null, with why (the system's reason, or what the file is), when it cannot be written.
    [[nodiscard]] static std::unique_ptr<RecordingFile> claim(const std::string& file,
                                                              std::string& why);

    /// Writes the text and puts it in the file's place; false with why.
    bool write(const std::string& text, std::string& why);

    [[nodiscard]] const std::string& file() const { return replacement_->file(); }

private:
    explicit RecordingFile(std::unique_ptr<host::FileReplacement> replacement)
        : replacement_(std::move(replacement)) {}
    std::unique_ptr<host::FileReplacement> replacement_;  // removes the part file when unwritten
};

}  // namespace app
