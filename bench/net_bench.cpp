// The network and the picture cache. A frame's cost with 8 transfers in flight on a local HTTPS
// server that stalls them, beside the same frame with none (per_frame, in seconds: "12u" is
// 12 µs). And a 512 x 512 picture read from the cache and decoded as the picture cache does it
// (host::DataFolder::read_all and host::Texture::load_image), beside the codec library's own
// decode of the same bytes already in memory (libpng's simplified reader, TurboJPEG); ratio is
// ours / bare, the target at most 1.1.
#include <benchmark/benchmark.h>
#include <png.h>
#include <turbojpeg.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "app/game_runtime.hpp"
#include "app/https_server.hpp"
#include "app/run_folder.hpp"
#include "host/files/data_folder.hpp"
#include "host/image/texture.hpp"
#include "host/net/curl_http_client.hpp"
#include "tests/picture_files.hpp"

namespace {

void frame_with_transfers(benchmark::State& state) {
    const int in_flight = static_cast<int>(state.range(0));
    const app::RunFolder folder("net-bench");
    app::HttpsServer server(folder.path());
    server.stall("/stall");
    host::CurlHttpClient http({server.ca_file(), 60, 5, 1u << 20, {}});
    host::HeadlessPlatform headless;
    host::Platform slots = headless.platform();
    slots.http = &http;
    auto rt = app::make_game_runtime(slots);
    for (int i = 0; i < in_flight; ++i)
        http.start_get({server.url("/stall")});
    // Let the connections and handshakes finish: what is measured is the waiting.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < settle) {
        rt->step(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto _ : state)
        rt->step(0.02);
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["in_flight"] = static_cast<double>(http.transfers());
}

void BM_Net_EmptyFrame(benchmark::State& state) {
    frame_with_transfers(state);
}
BENCHMARK(BM_Net_EmptyFrame)->Arg(0)->Iterations(20000);

void BM_Net_FrameWith8Transfers(benchmark::State& state) {
    frame_with_transfers(state);
}
BENCHMARK(BM_Net_FrameWith8Transfers)->Arg(8)->Iterations(20000);

/// A 512 x 512 picture with some grain, so that it compresses like a picture and not a flat fill.
host::Picture grainy_picture() {
    host::Picture p = net_test::gradient(512, 512);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < p.rgba.size(); ++i) {
        if (i % 4 == 3) continue;
        seed = seed * 1664525u + 1013904223u;
        p.rgba[i] = static_cast<std::uint8_t>(p.rgba[i] ^ ((seed >> 24) & 0x1f));
    }
    return p;
}

bool bare_png(const std::string& bytes, std::vector<std::uint8_t>& out) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return false;
    img.format = PNG_FORMAT_RGBA;
    out.resize(PNG_IMAGE_SIZE(img));
    return png_image_finish_read(&img, nullptr, out.data(), 0, nullptr) != 0;
}

bool bare_jpeg(tjhandle tj, const std::string& bytes, std::vector<std::uint8_t>& out) {
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    int w = 0, h = 0, sub = 0, cs = 0;
    if (tjDecompressHeader3(tj, data, bytes.size(), &w, &h, &sub, &cs) != 0) return false;
    out.resize(static_cast<std::size_t>(w) * h * 4);
    return tjDecompress2(tj, data, bytes.size(), out.data(), w, 0, h, TJPF_RGBA, 0) == 0;
}

void cache_decode(benchmark::State& state, const std::string& bytes, bool jpeg) {
    const app::RunFolder folder("net-bench");
    const host::DataFolder cache(folder.path());
    std::string error;
    if (!cache.write_all("picture", net_test::as_bytes(bytes), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    tjhandle tj = tjInitDecompress();
    std::vector<std::uint8_t> file, bare_pixels;
    using clock = std::chrono::steady_clock;
    double ours = 0, bare = 0;
    long rounds = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        host::Texture t = host::Texture::blank(8, 8);
        const bool ok = cache.read_all("picture", file, error) && t.load_image(file, error);
        benchmark::DoNotOptimize(t.picture.rgba.data());
        const auto t1 = clock::now();
        const bool bare_ok =
            jpeg ? bare_jpeg(tj, bytes, bare_pixels) : bare_png(bytes, bare_pixels);
        benchmark::DoNotOptimize(bare_pixels.data());
        const auto t2 = clock::now();
        if (!ok || !bare_ok) {
            state.SkipWithError(("decoding failed: " + error).c_str());
            break;
        }
        ours += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
        ++rounds;
    }
    tjDestroy(tj);
    if (rounds == 0) return;
    state.counters["ours_ms"] = ours / static_cast<double>(rounds) * 1e3;
    state.counters["bare_ms"] = bare / static_cast<double>(rounds) * 1e3;
    state.counters["ratio"] = ours / bare;
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_Net_CachedPng512(benchmark::State& state) {
    cache_decode(state, net_test::png_bytes(grainy_picture()), false);
}
BENCHMARK(BM_Net_CachedPng512)->Unit(benchmark::kMillisecond);

void BM_Net_CachedJpeg512(benchmark::State& state) {
    cache_decode(state, net_test::jpeg_bytes(grainy_picture()), true);
}
BENCHMARK(BM_Net_CachedJpeg512)->Unit(benchmark::kMillisecond);

}  // namespace
