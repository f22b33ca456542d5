#pragma once
// What the runtime's audio sources ask to be heard, as tone commands for a ToneMixer. It watches
// every AudioSource by weak handle from one logic frame to the next:
//
//   a one-shot source played since the last look      one chime (however often it was played)
//   a looping source that is playing                  its loop keeps sounding
//   a looping source stopped, disabled, on an inactive object, or destroyed    its loop stops
//
// Plays made while a source cannot be heard (disabled, or on an inactive object) are not heard
// later either. The pitch comes from the clip's name; a loop sounds an octave below its clip's
// chime, under the effects. No device and no lock: SdlAudio hands the commands to its mixer.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "host/audio/tone_mixer.hpp"
#include "host/handle.hpp"

namespace host {
class AudioSource;
class Runtime;
}  // namespace host

namespace host::audio {

class SourceTones {
public:
    /// Looks at the runtime's sources (call once after each logic frame) and returns what changed,
    /// valid until the next call.
    std::span<const ToneCommand> sync(const Runtime& rt);

    /// Sources it keeps track of (forgotten once destroyed).
    [[nodiscard]] std::size_t tracked() const { return tracked_.size(); }

private:
    struct Tracked {
        Ref<AudioSource> source;
        int plays = 0;         // its plays() at the last look
        bool looping = false;  // a loop was asked to sound for it
        std::uint64_t seen = 0;
    };

    std::unordered_map<std::uint64_t, Tracked> tracked_;
    std::vector<ToneCommand> commands_;
    std::uint64_t syncs_ = 0;
};

}  // namespace host::audio
