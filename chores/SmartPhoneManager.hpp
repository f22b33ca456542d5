#pragma once
// The screen of the handheld device that some chores are played on: the phone plays a cartoon,
// one picture per rendered frame, and the tablet shows the dress pictures one at a time, to browse
// and to delete one. Its operations are bound to the screen's buttons; the end of the cartoon and a
// deletion are told through two designer-bound events, which the level binds to its sub-tasks.
#include <vector>

#include "host/host.hpp"

class SmartPhoneManager : public host::Component {
public:
    /// The cartoon's pictures, in playing order; an absent entry keeps the previous picture.
    std::vector<host::Sprite*> _Sprites;
    /// The tablet's dress pictures: exactly one is shown at a time. A deleted one stays in the
    /// list as a destroyed entry.
    std::vector<host::Ref<host::Object>> _Dresses;
    /// The phone screen that shows the cartoon.
    host::Ref<host::Image> Iphone_Screen;
    /// The tablet's delete panel.
    host::Ref<host::Object> Panel_Ipad;
    /// The phone panel, hidden when the cartoon ends.
    host::Ref<host::Object> Panel_Iphone;
    host::Event OnCartooonComplete;
    host::Event OnDeleteComplete;

    /// Hides every dress picture but the first.
    void on_create() override;

    /// Plays the cartoon from its first picture.
    void WatchCartoon();
    /// Opens the delete panel.
    void DeleteDress();
    void Next();
    void Previous();
    /// Deletes the dress picture shown and closes the delete panel. With no picture at the shown
    /// place (no pictures at all, or that one already deleted) nothing happens.
    void DeleteButton();

    [[nodiscard]] int sprite_id() const { return Sprite_ID; }
    [[nodiscard]] bool played_once() const { return isPlayed_Once; }
    [[nodiscard]] int dress_index() const { return index; }

    static void describe(host::TypeBuilder<SmartPhoneManager>& t);

private:
    /// Shows one picture, waits for the next frame, then goes on with the next picture in a new
    /// routine of its own, until the one past the last.
    host::Routine Play_Gif();
    /// Hides every dress picture and shows the one at `index`.
    void ShowDress() const;

    int Sprite_ID = 0;
    bool isPlayed_Once = false;
    int index = 0;
};
