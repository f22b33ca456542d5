/*
 * Smooths the frame time on every tick and draws it as text in the gui pass.
 */
#include "world/FPS.hpp"

#include <cmath>
#include <cstdio>

void FPS::on_tick() {
    const auto step = static_cast<float>(runtime().clock().delta_time());
    // Closes a tenth of the gap per tick. Starting from 0 with steady 0.016 s frames it holds
    // 0.0016, then 0.00304, so the first readouts show too high a rate.
    deltaTime += (step - deltaTime) * 0.1f;
}

std::string FPS::readout(float smoothed, double frame_step) {
    // Written as negated comparisons so that NaN ends here too.
    if (!(smoothed > 0) || !(frame_step > 0)) return "0.0 ms (0 fps)";
    // Halves round away from zero; the rate of any time above 0 is finite in double.
    const double ms = std::round(static_cast<double>(smoothed) * 1000.0 * 10.0) / 10.0;
    const double fps = std::round(1.0 / static_cast<double>(smoothed));
    char text[128];
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", ms, fps);
    return text;
}

void FPS::on_gui() {
    host::Screen& screen = runtime().screen();
    const int w = screen.width();
    // A fifteenth of the height in whole pixels: 1080 gives 72.
    const int s = (2 * screen.height()) / 30;
    host::LabelStyle style{host::TextAnchor::upper_left, s, color};
    runtime().gui().label({0, 0, static_cast<float>(w), static_cast<float>(s)},
                          readout(deltaTime, runtime().clock().delta_time()), style);
}

void FPS::describe(host::TypeBuilder<FPS>& t) {
    t.field("color", &FPS::color);
}
