#pragma once
// Small component types and helpers shared by the runtime's tests. A Probe writes one line per
// hook it receives ("Door.tick") into the test's trace, so a test can read back the exact order
// in which the runtime called it, and can run an action of the test's choosing at any hook.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/host.hpp"

namespace host_test {

using Lines = std::vector<std::string>;

/// The trace of the running test; probes write to it while a Traced fixture is alive.
inline Lines* current_trace = nullptr;

inline void note(std::string line) {
    if (current_trace) current_trace->push_back(std::move(line));
}

/// Records every hook, every operation call and every routine step it takes.
class Probe : public host::Component {
public:
    std::string label;  // shown in the trace; the object's name when empty
    /// Actions run right after the named hook is recorded ("tick", "start", ...).
    std::map<std::string, std::function<void(Probe&)>> on;

    // values received through operations
    int pings = 0;
    std::string said;
    int count = 0;
    float scale = 0;
    bool flag = false;
    host::Ref<host::Object> pointed;
    host::Ref<Probe> linked;

    [[nodiscard]] std::string name() const { return label.empty() ? object().name() : label; }

    void on_create() override { hit("create"); }
    void on_enable() override { hit("enable"); }
    void on_start() override { hit("start"); }
    void on_physics_tick() override { hit("physics"); }
    void on_tick() override { hit("tick"); }
    void on_late_tick() override { hit("late"); }
    void on_ik() override { hit("ik"); }
    void on_gui() override { hit("gui"); }
    void on_disable() override { hit("disable"); }
    void on_destroy() override { hit("destroy"); }
    void on_trigger_enter(host::Collider& other) override { contact("enter", other); }
    void on_trigger_stay(host::Collider& other) override { contact("stay", other); }
    void on_trigger_exit(host::Collider& other) override { contact("exit", other); }
    void on_collision_enter(host::Collider& other) override { contact("collision_enter", other); }
    void on_collision_stay(host::Collider& other) override { contact("collision_stay", other); }
    void on_collision_exit(host::Collider& other) override { contact("collision_exit", other); }

    // operations
    void Ping() {
        ++pings;
        hit("Ping");
    }
    void Say(std::string s) {
        said = s;
        note(name() + ".Say(" + s + ")");
    }
    void Count(int n) {
        count = n;
        note(name() + ".Count(" + std::to_string(n) + ")");
    }
    void Scale(float f) {
        scale = f;
        note(name() + ".Scale(" + std::to_string(f) + ")");
    }
    void Flag(bool b) {
        flag = b;
        note(name() + ".Flag(" + (b ? "true" : "false") + ")");
    }
    void Point(host::Object* o) {
        pointed = o;
        note(name() + ".Point(" + (o ? o->name() : "null") + ")");
    }
    void Link(Probe* p) {
        linked = p;
        note(name() + ".Link(" + (p ? p->name() : "null") + ")");
    }

    /// A routine that notes each frame it runs in, three frames long.
    host::Routine Blink() {
        for (int i = 0; i < 3; ++i) {
            note(name() + ".blink" + std::to_string(i));
            co_await host::next_frame();
        }
        note(name() + ".blink done");
    }
    /// A routine that waits the given game seconds, then notes it.
    host::Routine BlinkAfter(float seconds) {
        co_await host::wait_seconds(seconds);
        note(name() + ".blinked");
    }

    static void describe(host::TypeBuilder<Probe>& t) {
        t.field("label", &Probe::label);
        t.op("Ping", &Probe::Ping);
        t.op("Say", &Probe::Say);
        t.op("Count", &Probe::Count);
        t.op("Scale", &Probe::Scale);
        t.op("Flag", &Probe::Flag);
        t.op("Point", &Probe::Point);
        t.op("Link", &Probe::Link);
        t.op("Blink", &Probe::Blink);
        t.op("BlinkAfter", &Probe::BlinkAfter);
    }

private:
    void hit(const std::string& hook) {
        note(name() + "." + hook);
        if (auto it = on.find(hook); it != on.end()) {
            auto action = it->second;  // the action may replace itself
            action(*this);
        }
    }
    void contact(const char* what, host::Collider& other) {
        note(name() + "." + what + "(" + other.object().name() + ")");
        if (auto it = on.find(what); it != on.end()) {
            auto action = it->second;
            action(*this);
        }
    }
};

/// A platform of headless doubles whose physics world is `contacts`.
inline host::Platform with_physics(host::PhysicsWorld& contacts) {
    host::Platform p;
    p.physics = &contacts;
    return p;
}

/// A fixture with a runtime whose probes write into `trace`.
class Traced : public ::testing::Test {
protected:
    explicit Traced(const host::Platform& platform = {}) : rt(platform) {
        current_trace = &trace;
        rt.types().add<Probe>("Probe");
    }
    ~Traced() override { current_trace = nullptr; }

    /// The trace so far, which is then cleared.
    Lines take() { return std::exchange(trace, {}); }
    /// Lines of the trace that end with this suffix (".tick"), trace kept.
    [[nodiscard]] Lines ending(const std::string& suffix) const {
        Lines out;
        for (const auto& l : trace)
            if (l.size() >= suffix.size() &&
                l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(l);
        return out;
    }
    /// Lines of the trace that contain this text, trace kept.
    [[nodiscard]] Lines containing(const std::string& part) const {
        Lines out;
        for (const auto& l : trace)
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }
    /// An active object with one probe.
    Probe& probe(const std::string& name, host::Object* parent = nullptr) {
        return rt.create_object(name, parent).add_component<Probe>();
    }
    void frames(int n, double dt = 0.25) {
        for (int i = 0; i < n; ++i)
            rt.step(dt);
    }
    [[nodiscard]] bool logged_error_containing(const std::string& part) {
        for (const auto& l : rt.log().lines())
            if (l.level == host::LogLevel::error && l.text.find(part) != std::string::npos)
                return true;
        return false;
    }

    Lines trace;
    host::Runtime rt;
};

/// FNV-1a over the numbers of a run (their bits), for determinism checks across builds.
inline std::uint64_t fingerprint(const std::vector<std::uint32_t>& bits) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t b : bits)
        for (int i = 0; i < 4; ++i) {
            h ^= (b >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    return h;
}

/// A fresh folder for level files, removed afterwards.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        std::string name =
            "chores-host-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            for (char c : std::string(info->name()))
                name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// Writes text to name (folders created as needed) and returns the full path.
    std::string write(const std::string& name, const std::string& text) const {
        auto p = path_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    [[nodiscard]] std::string path(const std::string& name) const {
        return (path_ / name).string();
    }

private:
    std::filesystem::path path_;
};

}  // namespace host_test
