#pragma once
// The bot's thumb: it presses an on-screen control only as a player could, at the centre of the
// control's drawn rectangle and through the same hit test the window uses, so that a control
// hidden, switched off or covered by a panel is never pressed.
#include "host/runtime.hpp"

namespace app {

class SessionRecording;

/// Where the thumb's taps are written down as scenario steps (click, press, release) while a
/// day is recorded: one per runtime, null while nothing is recorded.
struct ThumbRecord {
    SessionRecording* recording = nullptr;
};

/// Whether a press at the centre of o's widget lands on o (or a part of it) now.
[[nodiscard]] bool thumb_reaches(host::Runtime& rt, const host::Object& o);

/// Clicks o's Button when the thumb reaches it and it takes the click; false otherwise.
bool thumb_click(host::Runtime& rt, host::Object& o);

/// Puts the thumb down on o's JoystickPress when the thumb reaches it; false otherwise. The
/// caller lifts it (thumb_lift) on a later frame, as a tap takes at least one frame.
bool thumb_press(host::Runtime& rt, host::Object& o);
void thumb_lift(host::Object& o);

}  // namespace app
