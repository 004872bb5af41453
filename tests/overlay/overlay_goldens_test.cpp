// Frames of the stand-in runtime against the committed pictures, pixel for pixel: the
// renderer and the effects are integer-only, so any difference is a change. A mismatch
// leaves the frame and a diff in test-screens/overlay/; tests/fixtures/README.md says how a
// deliberate change is made again.
#include "support/test_helpers.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using testing_support::ProcessResult;
using testing_support::read_file;
using testing_support::run_process;
using testing_support::TempDir;

namespace {

// Both the picture comparison and the README check read this one table, so a change to an entry's
// arguments has to be made in the README's command as well.
struct Golden {
    const char* name;
    std::vector<std::string> args;   // "@SHOT@" stands for the picture's path
};

// The notice entry's doubled backslashes reach the child as a backslash and an "n", two
// characters, so the text stays inside one step; a real line break would separate steps, at least
// on standard input.
const Golden kGoldens[] = {
    {"menu_sections_256x192.png", {"--size", "256x192", "--script", "menu;frames:8;shot:@SHOT@"}},
    {"menu_graphics_256x384.png", {"--script", "open:Graphics;up;up;right;down;frames:6;shot:@SHOT@"}},
    {"menu_system_640x480.png",
     {"--console", "psx", "--subtitle", "Zelvane (US) - state slot 3 loaded", "--size", "640x480", "--script",
      "open:System;up;up;accept;frames:2;shot:@SHOT@"}},
    {"notice_256x384.png",
     {"--script",
      "notice:Controllers|Pad 1: keyboard\\nPad 2: disconnected\\nPad 3: not assigned\\nPad 4: not assigned\\n"
      "Press Start to join\\nHold Select to leave\\nSaves go to slot 3\\nLine 9 is cut\\nLine 10 is cut;"
      "frames:3;shot:@SHOT@"}},
};

// Only the first placeholder is replaced, and an argument without one comes back unchanged; 6 is
// the length of "@SHOT@".
std::string with_shot(std::string arg, const std::string& path) {
    const size_t at = arg.find("@SHOT@");
    if (at != std::string::npos) arg.replace(at, 6, path);
    return arg;
}

// The command line that tests/fixtures/README.md gives for a golden.
std::string readme_command(const Golden& g) {
    // The program and picture paths are fixed text relative to the source root, not the paths the
    // test itself runs with, because the result is only searched for in the README.
    std::string line = "build-test/tests/standins/overlay_runtime";
    for (const std::string& arg : g.args) {
        const std::string a = with_shot(arg, std::string("tests/fixtures/overlay/") + g.name);
        // An argument with a space, ";" or "|" is quoted, since a shell would split it there:
        // 256x192 stays bare, while menu;frames:8;shot:... gets quotes.
        line += a.find_first_of(" ;|") == std::string::npos ? " " + a : " \"" + a + "\"";
    }
    return line;
}

// Pixels are packed four bytes each with no row padding; an empty rgba means the file could not be
// loaded.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

Picture load_png(const std::string& path) {
    Picture p;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, so both pictures can be
    // compared in steps of four bytes.
    stbi_uc* data = stbi_load(path.c_str(), &p.w, &p.h, &channels, 4);
    if (!data) return p;
    p.rgba.assign(data, data + size_t(p.w) * size_t(p.h) * 4);
    stbi_image_free(data);
    return p;
}

// The frame and a diff (red where a pixel differs, the golden dimmed elsewhere) for a
// person to look at.
void keep_mismatch(const Golden& g, const Picture& got, const Picture& want) {
    const std::filesystem::path dir = std::filesystem::path(LUMORA_BINARY_DIR) / "test-screens" / "overlay";
    std::filesystem::create_directories(dir);
    stbi_write_png((dir / g.name).c_str(), got.w, got.h, 4, got.rgba.data(), got.w * 4);
    // Pictures of different sizes have no matching pixels to pair, and one index could run past
    // the other buffer, so only the frame is kept.
    if (got.w != want.w || got.h != want.h) return;
    std::vector<uint8_t> diff(want.rgba.size());
    for (size_t i = 0; i < diff.size(); i += 4) {
        const bool same = std::equal(&got.rgba[i], &got.rgba[i] + 4, &want.rgba[i]);
        // A golden byte of 200 becomes 50 where the pixels agree; a differing pixel becomes 255,
        // 0, 0.
        for (size_t c = 0; c < 3; ++c) diff[i + c] = same ? uint8_t(want.rgba[i + c] / 4) : (c == 0 ? 255 : 0);
        // The diff is opaque throughout, so a pixel that differs only in alpha still shows as red.
        diff[i + 3] = 255;
    }
    const std::string name = std::filesystem::path(g.name).stem().string() + "-diff.png";
    stbi_write_png((dir / name).c_str(), want.w, want.h, 4, diff.data(), want.w * 4);
}

}  // namespace

TEST(OverlayGoldens, StandInFramesMatchTheCommittedPictures) {
    TempDir tmp;
    for (const Golden& g : kGoldens) {
        const std::string shot = (tmp / g.name).string();
        std::vector<std::string> argv = {ZVN_OVERLAY_RUNTIME};
        // The shot goes to the temporary directory, so a run never writes over the committed
        // picture.
        for (const std::string& arg : g.args) argv.push_back(with_shot(arg, shot));
        const ProcessResult r = run_process(argv);
        // A failed run ends the whole test here, whereas a mismatch further down is recorded and
        // the loop goes on to the next golden.
        ASSERT_EQ(r.exit_code, 0) << g.name << ": " << r.err;
        const Picture got = load_png(shot);
        const Picture want = load_png(std::string(LUMORA_SOURCE_DIR "/tests/fixtures/overlay/") + g.name);
        // Both pictures must have loaded before they are compared; two failed loads would
        // otherwise be 0 x 0 each and count as equal.
        ASSERT_FALSE(want.rgba.empty()) << g.name << " is missing from tests/fixtures/overlay";
        ASSERT_FALSE(got.rgba.empty()) << g.name;
        size_t differing = 0;
        // Without equal sizes the count stays 0, which is why the verdict below tests the sizes as
        // well.
        if (got.w == want.w && got.h == want.h)
            for (size_t i = 0; i < got.rgba.size(); i += 4)
                differing += !std::equal(&got.rgba[i], &got.rgba[i] + 4, &want.rgba[i]);
        const bool same = got.w == want.w && got.h == want.h && differing == 0;
        if (!same) keep_mismatch(g, got, want);
        EXPECT_TRUE(same) << g.name << ": " << got.w << "x" << got.h << " against " << want.w << "x" << want.h << ", "
                          << differing << " pixels differ; see test-screens/overlay/";
    }
}

// The search is for the exact text, so each command must stand on one line of the README with the
// same spacing and quotes.
TEST(OverlayGoldens, TheReadmeMakesThemWithTheSameCommands) {
    const std::string readme = read_file(LUMORA_SOURCE_DIR "/tests/fixtures/README.md");
    for (const Golden& g : kGoldens) EXPECT_NE(readme.find(readme_command(g)), std::string::npos) << readme_command(g);
}

TEST(OverlayGoldens, TheStandInRefusesBadSizesAndShots) {
    // The script is the same harmless "rows" each time, so the exit code 2 comes from the size.
    for (const char* size : {"0x10", "256", "256x", "x384", "9000x10", "256x384x2", "-4x4"}) {
        const ProcessResult r = run_process({ZVN_OVERLAY_RUNTIME, "--size", size, "--script", "rows"});
        EXPECT_EQ(r.exit_code, 2) << size;
    }
    for (const char* step : {"frames:", "frames:x", "frames:-1", "frames:2x"}) {
        const ProcessResult r = run_process({ZVN_OVERLAY_RUNTIME, "--script", step});
        EXPECT_EQ(r.exit_code, 2) << step;
    }
    // This step is well formed and fails only when the file is written, so it exits with 1 rather
    // than the 2 of a malformed argument.
    const ProcessResult r = run_process({ZVN_OVERLAY_RUNTIME, "--script", "frames:1;shot:/nonexistent/dir/a.png"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("cannot write the shot"), std::string::npos) << r.err;
}
