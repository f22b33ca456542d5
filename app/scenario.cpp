#include "app/scenario.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/config.hpp"
#include "app/field_peek.hpp"
#include "app/game_assembly.hpp"
#include "app/game_runtime.hpp"
#include "app/https_server.hpp"
#include "app/online_services.hpp"
#include "app/quote.hpp"
#include "app/run_folder.hpp"
#include "app/state_dump.hpp"
#include "app/step_applier.hpp"
#include "app/transcript.hpp"
#include "app/walk.hpp"
#include "host/level/build_list.hpp"
#include "host/net/curl_http_client.hpp"
#include "host/net/deferred_http_client.hpp"
#include "host/net/fixed_latency_http_client.hpp"

namespace app {

std::int64_t Serve::latency_frames(double frame_time) const {
    const double frames = std::ceil(latency / frame_time - 1e-9);
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(frames));
}

namespace {

/// The network of a run that serves a folder: the local server, the real client sent only to
/// it, and the fixed simulated latency over that. Made before the runtime, which holds the
/// client; connected once the configuration has been read.
class ServedNetwork {
public:
    ServedNetwork(const Serve& serve, double frame_time)
        : serve_(serve), frame_time_(frame_time), certificates_("certificates") {
        server_ = std::make_unique<HttpsServer>(certificates_.path(),
                                                std::vector<std::string>{serve.host});
        server_->set_delay(serve.delay);
    }

    /// What the runtime's http slot gets.
    host::HttpClient* slot() { return &forward_; }

    /// Serves the folder and starts the client with the configuration's settings; false with the
    /// problems written to err.
    bool connect(host::Runtime& rt, const std::string& file, std::ostream& err) {
        std::string error;
        if (!server_->serve_folder(serve_.folder, error)) {
            err << name_shown(file) << ": serve.folder: " << error << "\n";
            return false;
        }
        for (const Serve::Answer& a : serve_.answers) {
            if (a.status == 0)
                server_->stall(a.path);
            else
                server_->serve(a.path, "answered " + std::to_string(a.status), a.status,
                               "text/plain");
        }
        std::vector<std::string> problems;
        host::CurlHttpSettings settings = host::http_settings_from(rt, problems);
        for (const std::string& p : problems)
            err << name_shown(file) << ": settings: " << p << "\n";
        if (!problems.empty()) return false;
        // Only the run's own server is trusted, and every connection goes to it, whatever host
        // and port its address names: no scenario reaches outside the machine.
        settings.ca_bundle_path = server_->ca_file();
        settings.connect_to = {"::127.0.0.1:" + std::to_string(server_->port())};
        settings.log = &rt.log();
        curl_ = std::make_unique<host::CurlHttpClient>(settings);
        host::FixedLatencySettings paced;
        paced.latency_frames = serve_.latency_frames(frame_time_);
        paced.frame_time = frame_time_;
        paced.time_limit_seconds = settings.time_limit_seconds;
        paced.wait_limit_seconds = serve_.wait_limit_seconds;
        paced.never_answers = [server = server_.get()](const std::string& url) {
            return server->stalls(url);
        };
        paced_ = std::make_unique<host::FixedLatencyHttpClient>(*curl_, std::move(paced));
        forward_.connect(*paced_);
        return true;
    }

    /// Why the network cannot go on (the local server stopped answering); empty while it can.
    [[nodiscard]] std::string stuck() const { return paced_ ? paced_->stuck() : std::string(); }

private:
    const Serve& serve_;
    double frame_time_;
    RunFolder certificates_;
    std::unique_ptr<HttpsServer> server_;
    std::unique_ptr<host::CurlHttpClient> curl_;
    std::unique_ptr<host::FixedLatencyHttpClient> paced_;
    host::DeferredHttpClient forward_;
};

}  // namespace

int run_scenario(const Scenario& s, std::ostream& out, std::ostream& err,
                 const RunOptions& options) {
    // Made before the game, which holds its client, and gone after it.
    std::optional<ServedNetwork> network;
    try {
        if (s.serve) network.emplace(*s.serve, s.frame_time);
    } catch (const std::exception& e) {
        err << name_shown(s.file) << ": " << e.what() << "\n";
        return 1;
    }
    AssemblyOptions assembly;
    assembly.file = s.file;
    assembly.build_list = s.build_list;
    assembly.store_file = options.store_file;
    assembly.data_folder = options.data_folder;
    assembly.echo = options.echo;
    assembly.settings = s.settings;
    if (network) {
        assembly.http = network->slot();
        assembly.configured = [&](host::Runtime& rt) { return network->connect(rt, s.file, err); };
    }
    auto game = GameAssembly::make(assembly, err);
    if (!game) return 1;
    host::Runtime* rt = &game->runtime();
    host::HeadlessPlatform& platform = game->platform();
    host::BuildList& list = game->build_list();
    write_store(s.store, rt->store());
    rt->set_load_frames(s.load_frames);
    if (s.screen) platform.screen.set_size(s.screen->width, s.screen->height);
    if (!open_scene(list, *rt, s.build_list, s.scene, err)) return 1;
    Transcript transcript(*rt);
    std::size_t next = 0;
    // Held axes waiting to let go, by the time they do; a later step on the same axis replaces
    // the hold.
    struct Hold {
        double until;
        std::string axis;
        std::string held_for;
    };
    std::vector<Hold> holds;
    std::optional<Walk> walk;  // a walk_to on its way; the steps after it wait for it
    double delay = 0;          // how much later than written the steps apply: the walks' times
    // Frames run until the end time; a step applies between frames, once its time has come.
    const double eps = 1e-9;
    auto due = [&](double at) { return at <= rt->clock().real_time() + eps; };
    // The earliest held axis due by `by`, or holds.end().
    auto first_hold = [&](double by) {
        auto h = std::min_element(holds.begin(), holds.end(),
                                  [](const Hold& a, const Hold& b) { return a.until < b.until; });
        return h != holds.end() && h->until <= by + eps && due(h->until) ? h : holds.end();
    };
    auto fail = [&](const Step& st, const std::string& why) {
        // What led up to it stays on record.
        transcript.print(out);
        err << name_shown(s.file) << ": " << st.where << ": " << why << "\n";
        return 1;
    };
    while (true) {
        if (walk) {
            std::string why;
            switch (walk->steer(*rt, why)) {
                case Walk::State::walking:
                    break;
                case Walk::State::arrived:
                    transcript.arrived(walk->step());
                    delay += rt->clock().real_time() - walk->started();
                    walk.reset();
                    break;
                case Walk::State::failed:
                    return fail(s.steps[next - 1], why);
            }
        }
        while (true) {
            // Held axes let go at their times, during a walk too; the steps wait for the walk.
            const double step_at = !walk && next < s.steps.size()
                                       ? s.steps[next].at + delay
                                       : std::numeric_limits<double>::infinity();
            if (auto h = first_hold(step_at); h != holds.end()) {
                rt->input().set_axis(h->axis, 0);
                transcript.axis_released(h->axis, h->held_for);
                holds.erase(h);
                continue;
            }
            if (walk || next >= s.steps.size() || !due(step_at)) break;
            const Step& st = s.steps[next++];
            if (const auto* peek = std::get_if<steps::Peek>(&st.action)) {
                for (const std::string& path : peek->paths) {
                    transcript.peek(peek_line(*rt, path, peek->pose));
                    if (peek->fields)
                        for (const std::string& line : field_lines(*rt, path, *peek->fields))
                            transcript.peek(line);
                }
                continue;
            }
            transcript.step(st.action);
            std::string called;
            if (auto why = apply_step(st.action, *rt, platform, &called)) return fail(st, *why);
            if (!called.empty()) transcript.called(called);
            if (const auto* a = std::get_if<steps::Axis>(&st.action)) {
                std::erase_if(holds, [&](const Hold& h) { return h.axis == a->name; });
                if (a->hold_for)
                    holds.push_back(
                        {st.at + delay + a->hold_for->value, a->name, a->hold_for->text});
            }
            if (const auto* w = std::get_if<steps::WalkTo>(&st.action)) {
                walk.emplace(*w, rt->clock().real_time());
                std::string why;
                if (walk->steer(*rt, why) == Walk::State::arrived) {
                    transcript.arrived(*w);
                    walk.reset();
                }
            }
        }
        if (!walk && next >= s.steps.size() && holds.empty() &&
            rt->clock().real_time() + eps >= s.end + delay)
            break;
        const std::uint64_t loads_before = rt->scene_loads();
        rt->step(s.frame_time);
        if (network && !network->stuck().empty()) {
            // Playing on would show the game a network the scenario did not describe.
            transcript.print(out);
            err << name_shown(s.file) << ": serve: " << network->stuck() << "\n";
            return 1;
        }
        if (rt->quit_requested()) {
            // The game asked to quit: like the real app, the run ends with this frame.
            transcript.quit();
            break;
        }
        if (rt->scene_loads() != loads_before)
            transcript.scene_up(rt->active_scene(), list.scene_name(rt->active_scene()));
    }
    transcript.print(out);
    // Store keys come from a store file too: text that is not UTF-8 is shown replaced, not thrown.
    nlohmann::ordered_json state = dump_state(*rt, platform);
    dump_online_services(state, game->ads(), game->analytics());
    out << "# state\n"
        << state.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}

}  // namespace app
