/*
 * Gathers a live session step by step and turns it, with the state it started from, into a
 * scenario document. add appends one JSON object per recorded step in call order, and to_json only
 * reads what is there, so end_at must come before it: otherwise "end" is written as 0.
 * RecordingFile stands apart from the document and only passes finished text to the file it
 * claimed.
 */
#include "app/session_recording.hpp"

#include <charconv>
#include <filesystem>

#include "core/time_text.hpp"

namespace app {

using nlohmann::ordered_json;

double as_written(float value) {
    // The float's shortest text read as a double: JSON writes that double as the same short
    // text, and the reader's double rounds to the same float again.
    const std::string text = float_text(value);
    // Stays 0 if the text does not parse. For 0.1f the text "0.1" gives the double 0.1, where a
    // plain cast would give 0.10000000149011612.
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

void SessionRecording::add(double at, const Action& action) {
    ordered_json step;
    step["at"] = at;
    std::visit(Overloaded{
                   [&](const steps::Axis& a) {
                       step["axis"] = a.name;
                       step["value"] = a.value.value;
                   },
                   [&](const steps::Key& k) {
                       step["key"] = k.name;
                       // A press is written without "held", because apply_step takes a missing
                       // value as true.
                       if (k.held && !*k.held) step["held"] = false;
                   },
                   [&](const steps::Click& c) { step["click"] = c.path; },
                   [&](const steps::Press& p) { step["press"] = p.path; },
                   [&](const steps::Release& r) { step["release"] = r.path; },
                   [&](const steps::Screen& s) {
                       step["screen"] = ordered_json::array({s.width, s.height});
                   },
                   [&](const auto&) { step.clear(); },
               },
               action);
    // A kind that is left out has cleared the object, "at" included, so an empty object means
    // there is nothing to keep.
    if (!step.empty()) steps_.push_back(std::move(step));
}

ordered_json SessionRecording::to_json(const std::string& recording_file) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::absolute(recording_file, ec).parent_path();
    const fs::path build = fs::absolute(start_.build_list, ec);
    // Relative when both sit in one tree (a recording beside the game's scenarios), so the two
    // move together; absolute when they only share the root.
    auto top = [](const fs::path& p) {
        // The first element of an absolute path is its root, so the second is compared: "home" for
        // /home/a/rec. A bare root gives an empty path.
        auto it = p.begin();
        return it != p.end() && ++it != p.end() ? *it : fs::path();
    };
    fs::path named = build;
    if (!top(build).empty() && top(build) == top(folder)) {
        fs::path relative = fs::proximate(build, folder, ec);
        // With the folder /home/a/rec, the list /home/a/build.txt becomes ../build.txt. On an
        // error the absolute path stays.
        if (!ec && !relative.empty()) named = relative;
    }
    ordered_json doc;
    doc["// about"] = "A session played with chores play; chores run replays it.";
    doc["build"] = named.generic_string();
    doc["scene"] = start_.scene;
    doc["frame_time"] = start_.frame_time;
    doc["load_frames"] = start_.load_frames;
    ordered_json store = ordered_json::object();
    for (const host::StoreEntry& e : start_.store) {
        // Ints and floats stay apart in the text, as 1 and 1.0.
        if (const int* i = std::get_if<int>(&e.value))
            store[e.key] = *i;
        else
            store[e.key] = as_written(std::get<float>(e.value));
    }
    doc["store"] = std::move(store);
    doc["screen"] = ordered_json::array({start_.screen_width, start_.screen_height});
    doc["steps"] = steps_;
    doc["end"] = end_;
    return doc;
}

std::unique_ptr<RecordingFile> RecordingFile::claim(const std::string& file, std::string& why) {
    auto replacement = host::FileReplacement::claim(file, why);
    if (!replacement) return nullptr;
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<RecordingFile>(new RecordingFile(std::move(replacement)));
}

bool RecordingFile::write(const std::string& text, std::string& why) {
    return replacement_->write(text, why);
}

}  // namespace app
