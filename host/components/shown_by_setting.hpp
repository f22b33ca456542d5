#pragma once
// Keeps its object only when a setting of the configuration (data/config.json, a scenario's
// "settings") has a given value: a debug overlay switched on by "show_fps": "true", say. It looks
// once, when the object is first created; without a match the object switches itself off.
#include <string>

#include "host/component.hpp"
#include "host/object.hpp"
#include "host/runtime.hpp"
#include "host/type_registry.hpp"

namespace host {

class ShownBySetting : public Component {
public:
    std::string setting;
    std::string value = "true";

    void on_create() override {
        if (runtime().setting(setting) != value) object().set_active(false);
    }

    static void describe(TypeBuilder<ShownBySetting>& t) {
        t.field("setting", &ShownBySetting::setting);
        t.field("value", &ShownBySetting::value);
    }
};

}  // namespace host
