/*
 * Checks how the launcher model stores, repairs and displays the renderer and internal resolution
 * settings. Each test builds a blank model, plugs in host lists as borrowed pointers and counts,
 * then drives select, cycle and validate calls and reads the settings back. With labels present
 * the stored id decides and the index is recomputed from it; without labels the index alone
 * counts. Resolution differs again, because its setting holds the host's value and not a position.
 */
#include "lumora/model/model_renderer.h"

#include "accessor_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using accessor_test::blank_model;

namespace {

// What the DS shell gives: names, no labels.
const char* const kDsRenderers[] = {"Auto", "OpenGL", "Software"};

// The model keeps the pointer to the list, so the names sit in a constant with static lifetime
// that outlives the returned model.
std::unique_ptr<LauncherModel> ds_model() {
    auto m = blank_model("nds");
    m->renderer_offered = true;
    m->renderer_names = kDsRenderers;
    m->renderer_count = 3;
    return m;
}

}  // namespace

TEST(ModelRenderer, NamesWithoutLabelsKeepTheChoiceByIndex) {
    auto m = ds_model();
    EXPECT_FALSE(model_renderer_ids_given(m.get()));
    EXPECT_TRUE(model_has_renderer_choice(m.get()));
    EXPECT_EQ(model_renderer_count(m.get()), 3);

    // The stored choice survives validation (and so a restart) unchanged.
    m->settings.renderer_index = 2;
    // Index 2 is the last valid one of three, so it stays. The name stays empty because names
    // without labels are display text and are not stored as ids.
    model_validate_renderer(m.get());
    EXPECT_EQ(m->settings.renderer_index, 2);
    EXPECT_STREQ(m->settings.renderer_name, "");
    EXPECT_STREQ(model_current_renderer_name(m.get()), "Software");

    // Selecting clamps to the list: 9 becomes 2 and -4 becomes 0.
    model_select_renderer(m.get(), 1);
    EXPECT_EQ(m->settings.renderer_index, 1);
    EXPECT_STREQ(model_stored_renderer_name(m.get()), "");
    model_select_renderer(m.get(), 9);
    EXPECT_EQ(m->settings.renderer_index, 2);
    model_select_renderer(m.get(), -4);
    EXPECT_EQ(m->settings.renderer_index, 0);
    model_select_renderer_by_name(m.get(), "Software");  // names are no ids
    EXPECT_EQ(m->settings.renderer_index, 0);

    // Lookup by index gives an empty string outside 0..2, while the current name clamps first, so
    // a stored -5 reads as "Auto".
    EXPECT_STREQ(model_renderer_name(m.get(), 1), "OpenGL");
    EXPECT_STREQ(model_renderer_name(m.get(), 3), "");
    EXPECT_STREQ(model_renderer_name(m.get(), -1), "");
    m->settings.renderer_index = -5;
    EXPECT_STREQ(model_current_renderer_name(m.get()), "Auto");

    m->settings.renderer_index = 2;
    model_cycle_renderer(m.get());
    EXPECT_EQ(m->settings.renderer_index, 0);
    // The bad index is clamped before the step: -5 counts as 0, and the next entry is 1.
    m->settings.renderer_index = -5;
    model_cycle_renderer(m.get());
    EXPECT_EQ(m->settings.renderer_index, 1);

    // An index beyond the list goes to the first name holding "OpenGL".
    m->settings.renderer_index = 7;
    model_validate_renderer(m.get());
    EXPECT_EQ(m->settings.renderer_index, 1);
    const char* const others[] = {"Fast", "Accurate"};
    m->renderer_names = others;
    m->renderer_count = 2;
    // No name here holds "OpenGL", so the repair ends at index 0.
    m->settings.renderer_index = -1;
    model_validate_renderer(m.get());
    EXPECT_EQ(m->settings.renderer_index, 0);
}

TEST(ModelRenderer, LabelsMakeTheNamesIdsThatSurviveAReorderedList) {
    const char* const ids[] = {"gl", "vk", "soft"};
    const char* const labels[] = {"OpenGL", "Vulkan", ""};
    auto m = blank_model("nds");
    m->renderer_offered = true;
    m->renderer_names = ids;
    m->renderer_labels = labels;
    m->renderer_count = 3;
    EXPECT_TRUE(model_renderer_ids_given(m.get()));
    EXPECT_STREQ(model_renderer_name(m.get(), 1), "Vulkan");
    EXPECT_STREQ(model_renderer_name(m.get(), 2), "soft");  // no label: the id
    EXPECT_STREQ(model_renderer_name(m.get(), 3), "");

    // With ids given, a selection writes both the index and the id.
    model_select_renderer(m.get(), 2);
    EXPECT_EQ(m->settings.renderer_index, 2);
    EXPECT_STREQ(m->settings.renderer_name, "soft");

    // The host moved "soft" to the front: the id finds it again.
    const char* const reordered[] = {"soft", "gl", "vk"};
    m->renderer_names = reordered;
    // Index 2 is now "vk", so trusting the index would silently switch renderers. The stored id
    // wins and the index is rewritten to 0.
    model_validate_renderer(m.get());
    EXPECT_EQ(m->settings.renderer_index, 0);
    EXPECT_STREQ(m->settings.renderer_name, "soft");

    model_select_renderer_by_name(m.get(), "vk");
    EXPECT_EQ(m->settings.renderer_index, 2);
    EXPECT_STREQ(m->settings.renderer_name, "vk");
    model_select_renderer_by_name(m.get(), "dx");  // unknown: unchanged
    EXPECT_EQ(m->settings.renderer_index, 2);
    // Index 2 wraps to 0, and the id has to move with it or the next validation would undo the
    // step.
    model_cycle_renderer(m.get());
    EXPECT_EQ(m->settings.renderer_index, 0);
    EXPECT_STREQ(m->settings.renderer_name, "soft");
    model_select_renderer(m.get(), 50);
    EXPECT_STREQ(m->settings.renderer_name, "vk");

    // A stored id the host no longer has falls back to the first one.
    std::strcpy(m->settings.renderer_name, "metal");
    // Both fields are rewritten, so the unknown id does not linger beside a valid index.
    model_validate_renderer(m.get());
    EXPECT_EQ(m->settings.renderer_index, 0);
    EXPECT_STREQ(m->settings.renderer_name, "soft");

    // An id longer than the field is kept cut and still found.
    std::string long_id(80, 'x');
    const char* const long_ids[] = {"gl", long_id.c_str()};
    m->renderer_names = long_ids;
    m->renderer_count = 2;
    model_select_renderer(m.get(), 1);
    // 80 characters are cut to 63, which leaves room for the terminator in a 64-byte field.
    EXPECT_EQ(std::strlen(m->settings.renderer_name), 63u);
    // The index is set wrong on purpose. Only a comparison that allows for the cut finds the
    // 80-character id again; a plain one would miss it and leave index 0.
    m->settings.renderer_index = 0;
    model_validate_renderer(m.get());
    EXPECT_EQ(m->settings.renderer_index, 1);

    // Ids with an empty list offer no choice.
    m->renderer_count = 0;
    EXPECT_FALSE(model_has_renderer_choice(m.get()));
    EXPECT_EQ(model_renderer_count(m.get()), 0);
    // With no entry to fall back to, validation resets the index to 0 and clears the stored id.
    model_validate_renderer(m.get());
    EXPECT_EQ(m->settings.renderer_index, 0);
    EXPECT_STREQ(m->settings.renderer_name, "");
}

TEST(ModelRenderer, WithoutHostNamesTheProfileOrBuiltInNamesApply) {
    auto m = blank_model("nds");
    m->renderer_offered = true;
    // No host list is set, so the two names come from the console profile, and their order differs
    // between "nds" and "nes".
    EXPECT_EQ(model_renderer_count(m.get()), 2);
    EXPECT_STREQ(model_renderer_name(m.get(), 0), "Software");
    EXPECT_STREQ(model_renderer_name(m.get(), 1), "OpenGL");
    auto nes = blank_model("nes");
    EXPECT_STREQ(model_renderer_name(nes.get(), 0), "Accelerated");
    EXPECT_STREQ(model_renderer_name(nes.get(), 1), "Software");

    struct Row { int from; int to; };
    // Two names allow indexes 0 and 1, so 5 is repaired to 1 and -1 to 0.
    for (Row row : {Row{5, 1}, Row{-1, 0}, Row{1, 1}}) {
        m->settings.renderer_index = row.from;
        model_validate_renderer(m.get());
        EXPECT_EQ(m->settings.renderer_index, row.to) << row.from;
    }
    model_select_renderer(m.get(), 4);
    EXPECT_EQ(m->settings.renderer_index, 1);

    // Validation belongs to a host that offers the choice.
    m->renderer_offered = false;
    m->settings.renderer_index = 5;
    model_validate_renderer(m.get());
    EXPECT_EQ(m->settings.renderer_index, 5);
    EXPECT_FALSE(model_has_renderer_choice(m.get()));

    m->render_thread_offered = true;
    // Availability follows the offer alone. Enabled also needs the setting switched on and a
    // fitting renderer: index 1 passes, index 2 does not.
    m->settings.renderer_index = 1;
    EXPECT_TRUE(model_render_thread_available(m.get()));
    EXPECT_FALSE(model_render_thread_enabled(m.get()));
    m->settings.render_thread = 1;
    EXPECT_TRUE(model_render_thread_enabled(m.get()));
    m->settings.renderer_index = 2;
    EXPECT_FALSE(model_render_thread_enabled(m.get()));
}

TEST(ModelRenderer, InternalResolutionFollowsTheHostValues) {
    const char* const names[] = {"Native", "2x", "4x"};
    const int values[] = {1, 2, 4};
    auto m = blank_model("nds");
    m->resolution_names = names;
    m->resolution_values = values;
    m->resolution_count = 3;
    m->resolution_note = "Higher costs more.";
    EXPECT_FALSE(model_has_resolution_choice(m.get()));  // needs the supersampling row
    EXPECT_EQ(model_resolution_count(m.get()), 0);
    EXPECT_EQ(model_resolution_note(m.get()), nullptr);
    m->supersampling_offered = true;
    EXPECT_TRUE(model_has_resolution_choice(m.get()));
    EXPECT_STREQ(model_resolution_note(m.get()), "Higher costs more.");

    // The setting holds a value, and 3 is not among 1, 2 and 4. It therefore has no index and no
    // label until validation replaces it with the first value, 1.
    m->settings.internal_resolution = 3;
    EXPECT_EQ(model_resolution_index(m.get()), -1);
    EXPECT_STREQ(model_resolution_label(m.get()), "");
    model_validate_resolution(m.get());
    EXPECT_EQ(m->settings.internal_resolution, 1);
    // The argument is an index: entry 2 stores the value 4.
    model_select_resolution(m.get(), 2);
    EXPECT_EQ(m->settings.internal_resolution, 4);
    EXPECT_EQ(model_resolution_index(m.get()), 2);
    EXPECT_STREQ(model_resolution_label(m.get()), "4x");
    // Indexes outside the list are ignored here, not clamped as they are for renderers, so the
    // value stays 4.
    model_select_resolution(m.get(), 3);
    model_select_resolution(m.get(), -1);
    EXPECT_EQ(m->settings.internal_resolution, 4);
    EXPECT_STREQ(model_resolution_name(m.get(), 5), "");
    model_validate_resolution(m.get());
    EXPECT_EQ(m->settings.internal_resolution, 4);
}
