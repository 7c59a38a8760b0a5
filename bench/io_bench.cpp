// Costs of the engine's file formats: picture codecs at the sizes the game writes
// (1024x1024 screenshots as PNG, 512x512 thumbnails as JPEG quality 75) and the preference
// store's save.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/io/image_codec.h"
#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"
#include "engine/platform/desktop_folders.h"

namespace {

using namespace engine;

// A rendered-looking picture: flat-shaded 32-pixel blocks on a soft vertical gradient.
Image RenderedLike(int size) {
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int bx = x / 32, by = y / 32;
            // Along a row the remainder runs through all five values, so two blocks in every five
            // are coloured. With by = 0, bx = 0 gives 0 (coloured) and bx = 1 gives 2 (gradient).
            bool block = ((bx * 7 + by * 3) % 5) < 2;
            // Runs from 200 in row 0 to 239 in the last row: for size 1024, 1023 * 40 / 1024 is
            // 39.
            uint8_t shade = uint8_t(200 + (y * 40) / size);
            // The product is taken before the remainder, so red stays within 40 to 239 and green
            // within 90 to 239, and neither cast wraps.
            Color32 c = block ? Color32(uint8_t(40 + bx * 13 % 200), uint8_t(90 + by * 29 % 150), 180, 255)
                              : Color32(shade, shade, uint8_t(shade + 10 > 255 ? 255 : shade + 10), 255);
            image.Set(x, y, c);
        }
    return image;
}

void BM_EncodePNG_Rendered1024x1024(benchmark::State& state) {
    Image image = RenderedLike(1024);
    size_t bytes = 0;
    for (auto _ : state) {
        auto png = EncodePNG(image);
        // The picture is the same on each pass, so the last size stands for all of them in
        // file_KB.
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["file_KB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_EncodePNG_Rendered1024x1024)->Unit(benchmark::kMillisecond);

void BM_DecodePNG_Rendered1024x1024(benchmark::State& state) {
    // Encoded once before the loop, so only decoding is timed.
    auto png = EncodePNG(RenderedLike(1024));
    for (auto _ : state) {
        auto image = DecodePNG(png);
        benchmark::DoNotOptimize(image->rgba.data());
    }
}
BENCHMARK(BM_DecodePNG_Rendered1024x1024)->Unit(benchmark::kMillisecond);

void BM_EncodeJPEG_Rendered512x512_Quality75(benchmark::State& state) {
    Image image = RenderedLike(512);
    size_t bytes = 0;
    for (auto _ : state) {
        auto jpeg = EncodeJPEG(image, 75);
        bytes = jpeg.size();
        benchmark::DoNotOptimize(jpeg.data());
    }
    state.counters["file_KB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_EncodeJPEG_Rendered512x512_Quality75)->Unit(benchmark::kMillisecond);

void BM_DecodeJPEG_Rendered512x512(benchmark::State& state) {
    // Quality 75 matches the encoding benchmark, so both work on the same kind of file.
    auto jpeg = EncodeJPEG(RenderedLike(512), 75);
    for (auto _ : state) {
        auto image = DecodeJPEG(jpeg);
        benchmark::DoNotOptimize(image->rgba.data());
    }
}
BENCHMARK(BM_DecodeJPEG_Rendered512x512)->Unit(benchmark::kMillisecond);

// One setter followed by Save, as the game does, with 200 keys in the store (flushed to disk
// each time).
void BM_PlayerPrefs_SetIntAndSave_200Keys(benchmark::State& state) {
    std::string root = (std::filesystem::temp_directory_path() / "kiln-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside root itself, so from here on root names the folder that was
    // really made.
    if (mkdtemp(root.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // Comes before the first PlayerPrefs call, so the 200 keys are set with the paths already
    // pointing at the temporary folder.
    Paths::ResetForTests(root);
    for (int i = 0; i < 200; ++i) PlayerPrefs::SetInt("key" + std::to_string(i), i);
    int n = 0;
    for (auto _ : state) {
        // The value differs from the stored one on each pass (7 becomes 1, then 2, 3 and so on),
        // so no save is of unchanged data.
        PlayerPrefs::SetInt("key7", ++n);
        benchmark::DoNotOptimize(PlayerPrefs::Save());
    }
    PlayerPrefs::ReloadForTests();
    std::error_code ec;
    // The error_code form does not throw on a file system error, so the paths below are still put
    // back if the folder cannot be removed.
    std::filesystem::remove_all(root, ec);
    UseDesktopFolders();
    Paths::ResetToDefaults();
}
BENCHMARK(BM_PlayerPrefs_SetIntAndSave_200Keys)->Unit(benchmark::kMicrosecond);

void BM_PlayerPrefs_GetInt_200Keys(benchmark::State& state) {
    std::string root = (std::filesystem::temp_directory_path() / "kiln-bench-XXXXXX").string();
    if (mkdtemp(root.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    Paths::ResetForTests(root);
    for (int i = 0; i < 200; ++i) PlayerPrefs::SetInt("key" + std::to_string(i), i);
    // Nothing is set or saved inside the loop, so this is the cost of a lookup alone, including
    // building the key argument.
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt("key150"));
    PlayerPrefs::ReloadForTests();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    UseDesktopFolders();
    Paths::ResetToDefaults();
}
BENCHMARK(BM_PlayerPrefs_GetInt_200Keys);

}  // namespace
