// The DISPLAY block drawn headless in the page harness for sets of host flags (which form,
// which rows in which order, disabled rows, the VSync forms), and the shader presets over
// a fixture folder: the scan, the names, the preview and the path a choice stores.
#include "lumora/model/file_helpers.h"
#include "lumora/pages/display_section.h"
#include "lumora/pages/section_drawers.h"
#include "lumora/window/url_opener.h"
#include "model/model_test_support.h"
#include "pages_test_support.h"
#include "support/page_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using pages_test::in_order;
using testing_support::PageHarness;

// Collects the cycling buttons of the page in the order the harness recorded them. The match is on
// the "###cycle" suffix because the text before it follows the current value. The result holds
// copies, so calling it again after a step gives a fresh picture and leaves the earlier one alone.
std::vector<RecordedItem> cycle_buttons(const PageHarness& page) {
    std::vector<RecordedItem> found;
    for (const RecordedItem& item : page.items())
        if (item.label.find("###cycle") != std::string::npos) found.push_back(item);
    return found;
}

// A mod host whose one feature is on and forces VSync off.
MeridoLauncherCModHost vsync_forcing_mods() {
    // Value-initialised, so callbacks not set below stay null. The two lambdas capture nothing,
    // which lets them stand in as plain C callbacks.
    MeridoLauncherCModHost mods{};
    mods.feature_count = [](void*) { return 1; };
    mods.get_feature = [](void*, int, MeridoLauncherCModFeature* out, int) {
        // This name comes back in the text "Off while this mod is on: Frame pacing", which the
        // override test looks for.
        copy_text_bounded(out->name, sizeof out->name, "Frame pacing");
        out->enabled = 1;
        out->forces_vsync_off = 1;
        return 1;
    };
    return mods;
}

// One model and one page that draws only the DISPLAY block. Tests set flags on `m` after
// construction and step the page to see the effect, since the drawer reads the model afresh in
// each frame. `m` is declared before `page`, so it is built first and destroyed last.
struct DisplayPage {
    DisplayPage() : m(pages_test::make_ds_model()) {
        page.capture_text(true);
        // The callback keeps `this`, so a DisplayPage must stay where it was built: a copy or a
        // move would leave it drawing the old object.
        page.draw_in_window([this] { draw_display_controls(m.get(), page.theme); });
    }
    std::unique_ptr<LauncherModel> m;
    PageHarness page;
};

}  // namespace

TEST(DisplaySection, ShortAndFullFormsByTheHostsFlags) {
    {
        SCOPED_TRACE("nothing declared: the short form");
        DisplayPage d;
        d.page.step(2);
        EXPECT_FALSE(display_uses_full_form(d.m.get()));
        EXPECT_TRUE(in_order(d.page.text(), {"Window scale", "Fullscreen", "Linear filtering"}));
        EXPECT_FALSE(d.page.drew_text("VSync"));
    }
    {
        SCOPED_TRACE("VSync alone: the short form with its checkbox");
        DisplayPage d;
        d.m->vsync_offered = true;
        // Clicking the checkbox takes the stored mode from 1 to 2, not to 0: this setting is no
        // plain boolean.
        d.m->settings.vsync_mode = 1;
        d.page.step(2);
        EXPECT_TRUE(in_order(d.page.text(), {"Window scale", "Fullscreen", "Linear filtering", "VSync"}));
        ASSERT_TRUE(d.page.find("##vsync"));
        EXPECT_FALSE(d.page.find_unlabelled("##vsync_mode"));
        ASSERT_TRUE(d.page.click("##vsync"));
        EXPECT_EQ(d.m->settings.vsync_mode, 2);   // off
    }
    {
        SCOPED_TRACE("a renderer list: the full form with the Off/On/Adaptive combo");
        DisplayPage d;
        d.m->vsync_offered = true;
        d.m->renderer_offered = true;   // the built-in two renderers
        d.m->settings.vsync_mode = 2;
        d.page.step(2);
        EXPECT_TRUE(display_uses_full_form(d.m.get()));
        EXPECT_TRUE(in_order(d.page.text(), {"Window scale", "Renderer", "Fullscreen", "Linear filtering", "VSync"}));
        EXPECT_FALSE(d.page.find("##vsync"));
        const RecordedItem* combo = d.page.find_unlabelled("##vsync_mode");
        ASSERT_TRUE(combo);
        // The combo is opened through its id, and its entries can be found only after the popup
        // has been drawn, hence the step before "Off", "On" and "Adaptive" are looked up.
        ASSERT_TRUE(d.page.click_id(combo->id));
        d.page.step();
        const RecordedItem *off = d.page.find("Off"), *on = d.page.find("On"), *adaptive = d.page.find("Adaptive");
        ASSERT_TRUE(off && on && adaptive);
        // The order on screen is not the order of the stored values: Off comes first but is stored
        // as 2, and Adaptive comes last as 3.
        EXPECT_LT(off->rect.Min.y, on->rect.Min.y);
        EXPECT_LT(on->rect.Min.y, adaptive->rect.Min.y);
        ASSERT_TRUE(d.page.click("Adaptive"));
        EXPECT_EQ(d.m->settings.vsync_mode, 3);
    }
}

// `renderer_offered` alone picks the form here, so both VSync controls, the checkbox and the
// combo, are shown to give way to the same disabled item.
TEST(DisplaySection, AModForcingVsyncOffReplacesEitherVsyncControl) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full form" : "short form");
        DisplayPage d;
        // The model is given only the address of this local, so it has to stay in scope while
        // frames are drawn.
        MeridoLauncherCModHost mods = vsync_forcing_mods();
        d.m->mod_host = &mods;
        d.m->vsync_offered = true;
        d.m->renderer_offered = full;
        d.page.step(2);
        const RecordedItem* overridden = d.page.find_unlabelled("##vsync_overridden");
        ASSERT_TRUE(overridden);
        EXPECT_TRUE(overridden->disabled);
        EXPECT_FALSE(d.page.find("##vsync") || d.page.find_unlabelled("##vsync_mode"));
        EXPECT_TRUE(d.page.drew_text("Off while this mod is on: Frame pacing"));
    }
}

TEST(DisplaySection, RowsThatDependOnOtherSettings) {
    {
        SCOPED_TRACE("antialiasing off: FMV filtering shows a disabled Nearest");
        DisplayPage d;
        d.m->antialiasing_offered = true;
        d.m->fmv_filtering_offered = true;
        // The stored 2 survives while the row cannot be used: with antialiasing off the button
        // reads "Nearest", and once antialiasing is 4 the same 2 shows as "Bilinear".
        d.m->settings.fmv_filter = 2;
        d.page.step(2);
        const RecordedItem* nearest = d.page.find("Nearest###cycle");
        ASSERT_TRUE(nearest);
        EXPECT_TRUE(nearest->disabled);
        d.m->settings.antialiasing = 4;
        d.page.step();
        const RecordedItem* bilinear = d.page.find("Bilinear###cycle");
        ASSERT_TRUE(bilinear);
        EXPECT_FALSE(bilinear->disabled);
        EXPECT_EQ(bilinear->id, nearest->id);   // one row, one id
    }
    {
        SCOPED_TRACE("frame interpolation: hidden with renderer 0");
        DisplayPage d;
        d.m->frame_interpolation_offered = true;
        d.page.step(2);
        EXPECT_FALSE(d.page.find("##fi"));
        // The renderer list is not offered here, so the row depends on the stored index and not on
        // whether the user can see a renderer choice.
        d.m->settings.renderer_index = 1;
        d.page.step();
        EXPECT_TRUE(d.page.find("##fi"));
    }
    {
        SCOPED_TRACE("rewind off: its buffer and interval rows stay, disabled");
        DisplayPage d;
        d.m->rewind_offered = true;
        d.page.step(2);
        ASSERT_TRUE(d.page.find("##rewind_enabled"));
        EXPECT_TRUE(in_order(d.page.text(), {"Rewind", "Rewind buffer", "Rewind interval"}));
        std::vector<RecordedItem> buttons = cycle_buttons(d.page);
        // Nothing else that cycles is offered, so the two buttons are the buffer and the interval.
        // The count is asserted first because the loop below would pass on an empty list.
        ASSERT_EQ(buttons.size(), 2u);
        for (const RecordedItem& b : buttons) EXPECT_TRUE(b.disabled) << b.label;
        ASSERT_TRUE(d.page.click("##rewind_enabled"));
        d.page.step();
        buttons = cycle_buttons(d.page);
        ASSERT_EQ(buttons.size(), 2u);
        for (const RecordedItem& b : buttons) EXPECT_FALSE(b.disabled) << b.label;
    }
}

// A cycling button's label follows its value; its id does not, so the focus stays on it.
TEST(DisplaySection, AClickedCyclingButtonKeepsItsIdAndTheFocus) {
    DisplayPage d;
    d.m->antialiasing_offered = true;
    d.page.step(2);
    const RecordedItem* off = d.page.find("Off###cycle");
    ASSERT_TRUE(off);
    // Copied out before the click, so the checks below compare with the id the button had while it
    // read "Off".
    const ImGuiID id = off->id;
    ASSERT_TRUE(d.page.click("Off###cycle"));
    EXPECT_EQ(d.m->settings.antialiasing, 2);
    d.page.step();
    const RecordedItem* two = d.page.find("2x###cycle");
    ASSERT_TRUE(two);
    // ImGui hashes a label only from "###" on, so "Off###cycle" and "2x###cycle" give one id under
    // the same parent. Were the value part of the id, the focus would be left on an item that is
    // no longer drawn.
    EXPECT_EQ(two->id, id);
    EXPECT_EQ(ImGui::GetCurrentContext()->NavId, id);
}

// ---- Shader presets

class ShaderPresets : public model_test::WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        folder = root_.path() / "assets/shaders";
        // Of these files, the scan must list four: the crt preset, a.glsl, a.glslp and
        // UPPER.GLSLP, whose extension matches in capitals too. Names that start with a dot or an
        // underscore are skipped, whether file or folder; notes.txt has the wrong extension, and
        // dir.glsl is a folder that only looks like a preset.
        for (const char* file : {"crt/crt-geom_fast.glslp", "a.glsl", "a.glslp", "UPPER.GLSLP", ".hidden.glsl",
                                 "_private/x.glsl", "crt/.cache/y.glsl", "notes.txt", "dir.glsl/z.txt"})
            testing_support::write_file(folder / file, "// preset\n");
        // A link's target is resolved from the folder that holds the link, so ".." in crt leads
        // back to the shader folder itself. A scan that followed it would meet the same presets
        // again.
        fs::create_directory_symlink("..", folder / "crt/loop");             // a folder link loop
        fs::create_symlink("crt/crt-geom_fast.glslp", folder / "linked.glsl");   // a file link
        // The target does not exist, so this link must not appear in the list although its
        // extension fits.
        fs::create_symlink("missing.glsl", folder / "dangling.glsl");
    }
    // After the page harness, which starts the page state afresh.
    void use_fixture_folder() { shader_folder = folder.generic_string(); }
    fs::path folder;
};

TEST_F(ShaderPresets, TheScanListsPresetsByNameAndSkipsHiddenOnes) {
    const std::vector<ShaderPreset> presets = scan_shader_presets(folder);
    std::vector<std::string> names, paths;
    for (const ShaderPreset& p : presets) {
        names.push_back(p.name);
        paths.push_back(p.path);
    }
    // Five entries: the four files and the file link. UPPER comes last, where a plain byte order
    // of the paths would put it first, and the two presets named "A" stay apart by path, .glsl
    // before .glslp.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A", "Crt Crt Geom Fast", "Linked", "UPPER"}));
    const std::string base = folder.generic_string() + "/";
    EXPECT_EQ(paths, (std::vector<std::string>{base + "a.glsl", base + "a.glslp", base + "crt/crt-geom_fast.glslp",
                                               base + "linked.glsl", base + "UPPER.GLSLP"}));
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(scan_shader_presets(root_.path() / "no such folder").empty());

    EXPECT_EQ(shader_preset_display_name("crt/crt-geom_fast"), "Crt Crt Geom Fast");
    // Each separator becomes one space, so the double underscore leaves two, and a word that
    // starts with a digit stays as it is.
    EXPECT_EQ(shader_preset_display_name("pal__vhs-2x"), "Pal  Vhs 2x");
    EXPECT_EQ(shader_preset_display_name("\xC3\xA9t\xC3\xA9/b"), "\xC3\xA9t\xC3\xA9 B");   // ASCII letters only
}

TEST_F(ShaderPresets, TheStoredPathOnSuperNintendoAndElsewhere) {
    const std::string preset = (folder / "crt/a.glslp").generic_string();
    // SetUp makes no crt/a.glslp, so the result does not depend on the file being there. For this
    // console the path starts at "assets" even though the working folder is `work_`; for the other
    // console below, the same folder gives "../assets".
    EXPECT_EQ(shader_path_to_store(preset, folder.generic_string(), "SUPER NINTENDO", work_), "assets/shaders/crt/a.glslp");
    EXPECT_EQ(shader_path_to_store(preset, folder.generic_string(), "NINTENDO 64", root_.path()),
              "assets/shaders/crt/a.glslp");
    EXPECT_EQ(shader_path_to_store(preset, folder.generic_string(), "NINTENDO 64", work_),
              "../assets/shaders/crt/a.glslp");
    // With no working folder to be relative to, the full path is stored unchanged.
    EXPECT_EQ(shader_path_to_store(preset, folder.generic_string(), "NINTENDO 64", fs::path()), preset);
}

TEST_F(ShaderPresets, TheRowPreviewsNoneCustomOrThePresetAndStoresAChoice) {
    auto m = pages_test::make_ds_model();
    m->shader_offered = true;
    m->console_name = "NINTENDO 64";
    PageHarness page;
    use_fixture_folder();
    page.capture_text(true);
    page.draw_in_window([&] { draw_shader_row(m.get(), page.theme); });
    page.step(2);
    EXPECT_TRUE(page.drew_text("None"));
    EXPECT_TRUE(page.find("Clear###shader_clear")->disabled);

    // A path that matches no scanned preset is kept and previewed as "Custom", and there is now
    // something to clear.
    copy_text_bounded(m->settings.shader_path, sizeof m->settings.shader_path, "/elsewhere/mine.glsl");
    page.step();
    EXPECT_TRUE(page.drew_text("Custom"));
    EXPECT_FALSE(page.find("Clear###shader_clear")->disabled);

    // Open the combo and pick the preset: stored relative to the working folder, and the
    // preview then names it. Its twin of one name sits under its own index.
    ASSERT_TRUE(page.click_id(page.find_unlabelled("##shader_preset")->id));
    page.step();
    // a.glsl and a.glslp are both shown as "A", so their ids must differ for a click to reach the
    // right one.
    ASSERT_EQ(page.find_all("A").size(), 2u);
    EXPECT_NE(page.find_all("A")[0].id, page.find_all("A")[1].id);
    ASSERT_TRUE(page.click("Crt Crt Geom Fast"));
    EXPECT_STREQ(m->settings.shader_path, "../assets/shaders/crt/crt-geom_fast.glslp");
    page.step();
    EXPECT_TRUE(page.drew_text("Crt Crt Geom Fast"));
    // The list runs A, A, Crt Crt Geom Fast, so the index is 2. The stored path is relative and
    // the scanned one starts at the fixture's root, yet they match; an unknown or an empty path
    // gives -1.
    EXPECT_EQ(matching_shader_preset(shader_presets, m->settings.shader_path), 2);
    EXPECT_EQ(matching_shader_preset(shader_presets, "/elsewhere/mine.glsl"), -1);
    EXPECT_EQ(matching_shader_preset(shader_presets, ""), -1);

    ASSERT_TRUE(page.click("Clear###shader_clear"));
    EXPECT_STREQ(m->settings.shader_path, "");
}

// "Folder" makes the folder and hands its file URL to the URL opener.
TEST_F(ShaderPresets, FolderCreatesTheFolderAndOpensIt) {
    // The folder from SetUp has to go first, or the check that the button creates it would prove
    // nothing. `remove_all` deletes links themselves and does not follow them, so the loop in crt
    // does no harm.
    fs::remove_all(folder);
    // Static, so that the opener can reach it without a capture; cleared because a repeated run in
    // one process would still hold the earlier URL.
    static std::vector<std::string> opened;
    opened.clear();
    set_url_opener([](const char* url, std::string&) {
        opened.push_back(url);
        return true;
    });
    auto m = pages_test::make_ds_model();
    m->shader_offered = true;
    PageHarness page;
    use_fixture_folder();
    page.draw_in_window([&] { draw_shader_row(m.get(), page.theme); });
    page.step(2);
    ASSERT_TRUE(page.click("Folder###shader_folder"));
    // The opener is shared by the whole process, so the recorder is taken out again before the
    // results are checked.
    set_url_opener({});
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(opened, (std::vector<std::string>{"file://" + folder.string()}));
}
