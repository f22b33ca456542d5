#include "host/audio/source_tones.hpp"

#include "host/components/audio_source.hpp"
#include "host/runtime.hpp"

namespace host::audio {

namespace {

// A source's slot and its generation: a later source in the same slot is another loop. Never 0,
// which names no loop.
std::uint64_t loop_key(const AudioSource& s) {
    const std::uint32_t index = s.handle_index();
    return (std::uint64_t{index} + 1) << 32 | s.handle_table()->generation(index);
}

}  // namespace

std::span<const ToneCommand> SourceTones::sync(const Runtime& rt) {
    commands_.clear();
    const std::uint64_t now = ++syncs_;
    auto stop = [&](std::uint64_t key, Tracked& t) {
        if (t.looping) commands_.push_back({ToneCommand::Kind::stop_loop, key, 0, 0});
        t.looping = false;
    };

    // Inactive ones too, so that what they were asked while they could not be heard is known
    // before they can be.
    for (AudioSource* s : rt.find_all<AudioSource>(/*include_inactive=*/true)) {
        if (!s->handle_table()) continue;
        const std::uint64_t key = loop_key(*s);
        auto [it, fresh] = tracked_.try_emplace(key);
        Tracked& t = it->second;
        if (fresh) t.source = s;
        t.seen = now;
        const bool played = s->plays() != t.plays;
        t.plays = s->plays();

        if (!s->is_active_and_enabled()) {
            stop(key, t);
        } else if (s->loop && s->is_playing()) {
            commands_.push_back(
                {ToneCommand::Kind::loop, key, pitch_for_clip(s->clip) / 2, s->volume});
            t.looping = true;
        } else {
            stop(key, t);
            if (played && !s->loop)
                commands_.push_back(
                    {ToneCommand::Kind::chime, 0, pitch_for_clip(s->clip), s->volume});
        }
    }

    // What was not found is destroyed (or on its way out of the world): its loop stops, and it is
    // forgotten.
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (it->second.seen == now) {
            ++it;
            continue;
        }
        stop(it->first, it->second);
        it = tracked_.erase(it);
    }
    return commands_;
}

}  // namespace host::audio
