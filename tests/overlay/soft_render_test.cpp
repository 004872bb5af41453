// The software renderer's frame: layout in pixels at two scales, header lines, scrolling,
// the toast's lifetime, dimming, invalid strides, the notice box and the palettes.
#include "lumora/overlay/soft_render.h"
#include "overlay/menu_test_support.h"
#include "overlay/pixel_test_support.h"

#include <gtest/gtest.h>

using namespace menu_test;
using pixel_test::Frame;
using testing_support::FakeRuntimeHost;

namespace {

constexpr uint32_t kGame = 0xFF808080;
const RuntimeMenuPalette kDefault = runtime_menu_palette(nullptr);

uint32_t opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

// Twelve rows in "Video" (the first with help), one in "Audio".
struct Fixture {
    FakeRuntimeHost host;
    std::vector<RuntimeMenuItem> items;
    MenuPtr menu;
    explicit Fixture(const char* subtitle = "nds", const char* console = nullptr) {
        const char* ids[] = {"v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", "v10", "v11"};
        for (const char* id : ids) {
            items.push_back(item(id, "Video"));
            host.values[id] = 1;
        }
        items[0].help = "First row help";
        items.push_back(item("a0", "Audio"));
        RuntimeMenuDesc desc = host.desc_for(items.data(), items.size());
        desc.subtitle = subtitle;
        desc.console_id = console;
        menu = MenuPtr(runtime_menu_create(&desc));
        runtime_menu_open(menu.get());
    }
    RuntimeMenu* get() { return menu.get(); }
};

Frame rendered(RuntimeMenu* menu, int w, int h) {
    Frame f(w, h, kGame);
    runtime_menu_render(menu, f.data(), w, h, f.istride());
    return f;
}

}  // namespace

TEST(SoftMenuLayout, InPixelsAtScaleOneAndTwo) {
    Fixture m;
    const struct {
        int w, h;
        int64_t s, panel_x, panel_y, panel_w, panel_h, cx, cr, rule, first, pitch;
        size_t visible;
        int64_t footer_rule, footer_text, toast;
    } cases[] = {
        {256, 192, 1, 6, 6, 244, 180, 14, 242, 30, 38, 15, 8, 154, 161, 174},
        {640, 480, 2, 76, 12, 488, 456, 92, 548, 60, 76, 30, 11, 404, 418, 444},
        {300, 447, 1, 28, 6, 244, 435, 36, 264, 30, 38, 15, 25, 409, 416, 429},   // below 448: s = 1
        {200, 100, 1, 6, 6, 188, 88, 14, 186, 30, 38, 15, 1, 62, 69, 82},         // nothing fits: 1 row
    };
    for (const auto& c : cases) {
        const SoftMenuLayout L = soft_menu_layout(m.get(), c.w, c.h);
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_EQ(L.s, c.s) << at;
        EXPECT_EQ(L.panel_x, c.panel_x) << at;
        EXPECT_EQ(L.panel_y, c.panel_y) << at;
        EXPECT_EQ(L.panel_w, c.panel_w) << at;
        EXPECT_EQ(L.panel_h, c.panel_h) << at;
        EXPECT_EQ(L.cx, c.cx) << at;
        EXPECT_EQ(L.cr, c.cr) << at;
        EXPECT_EQ(L.header_rule_y, c.rule) << at;
        EXPECT_EQ(L.first_row_y, c.first) << at;
        EXPECT_EQ(L.row_pitch, c.pitch) << at;
        EXPECT_EQ(L.visible, c.visible) << at;
        EXPECT_EQ(L.footer_rule_y, c.footer_rule) << at;
        EXPECT_EQ(L.footer_text_y, c.footer_text) << at;
        EXPECT_EQ(L.toast_y, c.toast) << at;
        EXPECT_FALSE(L.two_header_lines) << at;
        EXPECT_EQ(L.dim_alpha, 130) << at;
        EXPECT_EQ(L.panel_alpha, 238) << at;
    }
}

TEST(SoftMenuRender, PanelBandAndRulesAtScaleOne) {
    Fixture m;
    const Frame f = rendered(m.get(), 256, 192);
    EXPECT_EQ(f.at(0, 0), 0xFF3E3E3Eu);            // 128 x 125 / 255 outside the panel
    EXPECT_EQ(f.at(3, 100), 0xFF3E3E3Eu);
    for (auto [x, y] : {std::pair{6, 100}, {249, 100}, {100, 6}, {100, 185}})
        EXPECT_EQ(f.at(x, y), opaque(kDefault.accent)) << x << "," << y;
    EXPECT_NE(f.at(100, 186), opaque(kDefault.accent));
    // The header rule runs from cx to cr - 1 at y 30, the footer rule at y 154.
    for (int y : {30, 154}) {
        EXPECT_EQ(f.at(14, y), opaque(kDefault.rule)) << y;
        EXPECT_EQ(f.at(241, y), opaque(kDefault.rule)) << y;
        EXPECT_NE(f.at(13, y), opaque(kDefault.rule)) << y;
        EXPECT_NE(f.at(242, y), opaque(kDefault.rule)) << y;
    }
    // The cursor's band (section 0): x 10 to 245, y 35 to 49.
    EXPECT_EQ(f.at(10, 35), opaque(kDefault.highlight));
    EXPECT_EQ(f.at(245, 49), opaque(kDefault.highlight));
    EXPECT_NE(f.at(9, 35), opaque(kDefault.highlight));
    EXPECT_NE(f.at(246, 40), opaque(kDefault.highlight));
    EXPECT_NE(f.at(10, 34), opaque(kDefault.highlight));
    EXPECT_NE(f.at(10, 50), opaque(kDefault.highlight));
    // ">" at cr - 5: the cursor's in the accent colour, the next row's dimmed.
    EXPECT_EQ(f.at(238, 38), opaque(kDefault.accent));
    EXPECT_EQ(f.at(238, 53), opaque(kDefault.dim_text));
    // Section names: "VIDEO" lit on the cursor row, "AUDIO" dimmed ("V" and "A" start
    // with a pixel in their first column on row 0 and row 1).
    EXPECT_EQ(f.at(14, 38), opaque(kDefault.text));
    EXPECT_EQ(f.at(14, 54), opaque(kDefault.dim_text));
    // Every pixel is opaque.
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) ASSERT_EQ(f.at(x, y) >> 24, 0xFFu) << x << "," << y;
}

TEST(SoftMenuRender, ItemRowsValueRightAlignedAndCursorColours) {
    Fixture m;
    m.host.disabled.insert("v1");
    runtime_menu_enter_section(m.get(), 0);
    const Frame lit = rendered(m.get(), 256, 192);
    // "On" is 12 pixels wide, so it starts at cr - 12 = 230; "O" has its first pixel in
    // column 1 of row 0.
    EXPECT_EQ(lit.at(231, 38), opaque(kDefault.accent));
    EXPECT_EQ(lit.at(231, 53), opaque(kDefault.dim_text));
    EXPECT_EQ(lit.at(14, 38), opaque(kDefault.text));   // "V" of "v0": row 0 is 10001
    // The help of the cursor's item is the footer.
    EXPECT_STREQ(soft_menu_layout(m.get(), 256, 192).footer, "First row help");
    // A disabled row under the cursor keeps its band but is dimmed throughout.
    m.get()->selected_row = 1;
    const Frame dim = rendered(m.get(), 256, 192);
    EXPECT_EQ(dim.at(10, 50), opaque(kDefault.highlight));
    EXPECT_EQ(dim.at(231, 53), opaque(kDefault.dim_text));
    EXPECT_EQ(dim.at(14, 53), opaque(kDefault.dim_text));
    EXPECT_STREQ(soft_menu_layout(m.get(), 256, 192).footer, "UP/DOWN SELECT  LEFT/RIGHT CHANGE  ENTER ACCEPT");
}

TEST(SoftMenuLayout, HeaderLinesAndTheSecondText) {
    // "SETTINGS" is 48 pixels, 4 more between, content 228 wide at 256 x 192: a subtitle of
    // 30 characters (180 pixels) needs a second line, 28 do not.
    Fixture wide("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    const SoftMenuLayout two = soft_menu_layout(wide.get(), 256, 192);
    EXPECT_TRUE(two.two_header_lines);
    EXPECT_EQ(two.second_y, 24);
    EXPECT_EQ(two.second_x, 242 - 180);
    EXPECT_EQ(two.header_rule_y, 40);
    EXPECT_EQ(two.first_row_y, 48);
    EXPECT_EQ(two.visible, 7u);   // (192 - 34 - 48) / 15
    const Frame f = rendered(wide.get(), 256, 192);
    EXPECT_EQ(f.at(14, 40), opaque(kDefault.rule));
    EXPECT_EQ(f.at(10, 45), opaque(kDefault.highlight));   // the band moved down by 10

    for (const char* subtitle : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ12", "", static_cast<const char*>(nullptr)}) {
        Fixture m(subtitle);
        const SoftMenuLayout L = soft_menu_layout(m.get(), 256, 192);
        EXPECT_FALSE(L.two_header_lines) << (subtitle ? subtitle : "null");
        EXPECT_EQ(L.second_y, 14);
        EXPECT_EQ(L.first_row_y, 38);
    }
    // A subtitle wider than the content starts at cx.
    Fixture huge("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEF");
    EXPECT_EQ(soft_menu_layout(huge.get(), 256, 192).second_x, 14);

    // Inside a sub-level the breadcrumb takes the subtitle's place.
    FakeRuntimeHost host;
    std::vector<RuntimeMenuItem> items = {item("deep", "Graphics/Effects/Filters/Sharp")};
    MenuPtr menu = make_menu(host, items);
    runtime_menu_open_section(menu.get(), "Graphics");
    EXPECT_STREQ(soft_menu_layout(menu.get(), 256, 192).second, "");
    for (int level = 0; level < 3; ++level) runtime_menu_enter_sublevel(menu.get(), 0);
    const SoftMenuLayout crumb = soft_menu_layout(menu.get(), 256, 192);
    EXPECT_STREQ(crumb.second, "Graphics > Effects > Filters > Sharp");
    EXPECT_TRUE(crumb.two_header_lines);   // 48 + 216 + 4 > 228
    EXPECT_STREQ(crumb.footer, "UP/DOWN SELECT  LEFT/RIGHT CHANGE  ENTER ACCEPT");
    runtime_menu_leave_sublevel(menu.get());
    EXPECT_STREQ(soft_menu_layout(menu.get(), 256, 192).footer, "ENTER OPEN  ESC BACK");
}

TEST(SoftMenuLayout, ScrollsSoTheCursorIsTheLastRowShown) {
    Fixture m;
    runtime_menu_enter_section(m.get(), 0);
    const struct {
        size_t cursor, first;
    } cases[] = {{0, 0}, {7, 0}, {8, 1}, {10, 3}, {11, 4}};
    for (const auto& c : cases) {
        m.get()->selected_row = c.cursor;
        const SoftMenuLayout L = soft_menu_layout(m.get(), 256, 192);
        EXPECT_EQ(L.first_row, c.first) << c.cursor;
        EXPECT_EQ(L.row_count, 12u);
    }
    // The band is on the last visible row, y 38 + 7 x 15 - 3.
    m.get()->selected_row = 10;
    const Frame f = rendered(m.get(), 256, 192);
    EXPECT_EQ(f.at(10, 140), opaque(kDefault.highlight));
    EXPECT_NE(f.at(10, 35), opaque(kDefault.highlight));
}

TEST(SoftMenuRender, ToastLastsItsFramesOfAnOpenMenu) {
    Fixture m;
    runtime_menu_show_toast(m.get(), "HI");
    // "HI" ends at cr: "I" row 0 is 01110, so its pixel 242 - 6 + 1 = 237 is lit.
    auto toast_drawn = [](const Frame& f) { return f.at(237, 174) == opaque(kDefault.accent); };
    for (int i = 1; i <= 180; ++i) {
        const Frame f = rendered(m.get(), 256, 192);
        ASSERT_TRUE(toast_drawn(f)) << "frame " << i;
    }
    EXPECT_EQ(m.get()->toast_frames, 0u);
    EXPECT_FALSE(toast_drawn(rendered(m.get(), 256, 192)));
    // A closed menu, and an invalid stride, do not count it down.
    runtime_menu_show_toast(m.get(), "HI");
    runtime_menu_close(m.get());
    rendered(m.get(), 256, 192);
    EXPECT_EQ(m.get()->toast_frames, 180u);
}

TEST(SoftMenuRender, DimmingFollowsTheMenu) {
    Fixture m;
    const struct {
        float dim;
        uint32_t outside;
    } cases[] = {
        {0.0f, 0xFF808080},            // colours kept, alpha made opaque
        {150.0f / 255.0f, 0xFF3E3E3E},  // alpha 130
        {1.0f, 0xFF111111},            // alpha 220: 128 x 35 / 255
    };
    for (const auto& c : cases) {
        runtime_menu_set_dim(m.get(), c.dim, 1.0f);
        Frame f(256, 192, 0x00808080);
        runtime_menu_render(m.get(), f.data(), 256, 192, f.istride());
        EXPECT_EQ(f.at(0, 0), c.outside) << c.dim;
        EXPECT_EQ(f.at(255, 191), c.outside) << c.dim;
    }
}

TEST(SoftMenuRender, InvalidBuffersDrawNothingAndKeepTheToast) {
    Fixture m;
    runtime_menu_show_toast(m.get(), "HI");
    Frame f(256, 192, kGame, 4 * 256 + 8);
    const std::vector<uint8_t> before = f.bytes;
    runtime_menu_render(m.get(), f.data(), 256, 192, 4 * 256 - 1);
    runtime_menu_render(m.get(), f.data(), 0, 192, f.istride());
    runtime_menu_render(m.get(), f.data(), 256, -1, f.istride());
    runtime_menu_render(m.get(), nullptr, 256, 192, f.istride());
    runtime_menu_render(nullptr, f.data(), 256, 192, f.istride());
    draw_notice_panel(m.get(), f.data(), 256, 192, 4 * 256 - 1, 1);
    EXPECT_EQ(f.bytes, before);
    EXPECT_EQ(m.get()->toast_frames, 180u);
    // A padded stride draws the same pixels and leaves the padding alone.
    runtime_menu_render(m.get(), f.data(), 256, 192, f.istride());
    EXPECT_TRUE(f.padding_untouched());
    runtime_menu_show_toast(m.get(), "HI");
    const Frame plain = rendered(m.get(), 256, 192);
    for (int y = 0; y < 192; y += 7)
        for (int x = 0; x < 256; x += 5) ASSERT_EQ(f.at(x, y), plain.at(x, y)) << x << "," << y;
}

TEST(SoftNotice, EightOfTenLinesAndTheBox) {
    Fixture m;
    const struct {
        const char* title;
        const char* text;
        size_t lines;
        bool title_first;
        const char* last;
    } cases[] = {
        {"T", "1\n2\n3\n4\n5\n6\n7\n8\n9", 8, true, "7"},
        {"", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10", 8, false, "8"},
        {"T", "A\n", 2, true, "A"},          // a final line break adds no line
        {"", "A\n\nB", 3, false, "B"},       // two in a row give an empty line
        {"Only a title", "", 1, true, "Only a title"},
        {"", "", 0, false, nullptr},
    };
    for (const auto& c : cases) {
        runtime_menu_set_notice(m.get(), c.title, c.text);
        const SoftNoticeLayout N = soft_notice_layout(m.get(), 256, 1);
        EXPECT_EQ(N.line_count, c.lines) << c.text;
        EXPECT_EQ(N.first_is_title, c.title_first) << c.text;
        if (c.last) {
            EXPECT_EQ(std::string(N.line[N.line_count - 1], N.length[N.line_count - 1]), c.last) << c.text;
        }
    }
    // The box at s = 2: widest line + 8s, centred, 4s down, 9s a line + 6s.
    runtime_menu_set_notice(m.get(), "PAUSED", "PAD 2 LEFT\nPRESS START");
    const SoftNoticeLayout N = soft_notice_layout(m.get(), 640, 2);
    EXPECT_EQ(N.w, 11 * 12 + 16);
    EXPECT_EQ(N.x, (640 - N.w) / 2);
    EXPECT_EQ(N.y, 8);
    EXPECT_EQ(N.h, 18 * 3 + 12);
    EXPECT_EQ(N.border, 1);
    EXPECT_EQ(N.text_x, N.x + 8);
    EXPECT_EQ(N.line_y0, 16);
    EXPECT_EQ(N.line_pitch, 18);
    EXPECT_EQ(soft_notice_layout(m.get(), 640, 5).border, 2);
    EXPECT_EQ(soft_notice_layout(m.get(), 60, 1).w, 58);   // never wider than width - 2s
}

TEST(SoftNotice, ClosedMenuDrawsOnlyTheNotice) {
    Fixture m;
    runtime_menu_close(m.get());
    EXPECT_EQ(rendered(m.get(), 256, 192).count(kGame), 256 * 192);   // nothing at all
    runtime_menu_set_notice(m.get(), "T", "1\n2\n3\n4\n5\n6\n7\n8\n9");
    const Frame f = rendered(m.get(), 256, 192);
    const SoftNoticeLayout N = soft_notice_layout(m.get(), 256, 1);
    EXPECT_EQ(N.h, 9 * 8 + 6);
    EXPECT_EQ(f.at(int(N.x), 4), opaque(kDefault.accent));   // the border
    EXPECT_EQ(f.at(int(N.x) + 4, 8), opaque(kDefault.accent));   // "T" of the title, row 0
    EXPECT_EQ(f.at(int(N.x) + 6, 8 + 9 * 7), opaque(kDefault.text));   // "7", row 0 is 11111
    EXPECT_EQ(f.at(0, 0), kGame);                              // no dimming while closed
    EXPECT_EQ(f.at(0, 100), kGame);
    EXPECT_EQ(f.count(kGame), 256 * 192 - int(N.w * N.h));
}

TEST(SoftMenuPalette, EachConsoleRowByItsRuleBandAndAccent) {
    const struct {
        const char* id;
        uint32_t rule, highlight, accent;
    } cases[] = {
        {"psx", 0x283147, 0x202C45, 0x2D7CFF},     {"PS2", 0x283147, 0x202C45, 0x2D7CFF},
        {"gba", 0x342F52, 0x292545, 0x766CF0},     {"gbc", 0x3B2943, 0x2D1F34, 0x9A5CFF},
        {"gb", 0x2D381F, 0x232C18, 0x9A5CFF},      {"GBx", 0x2D381F, 0x232C18, 0x9A5CFF},
        {"genesis", 0x25344B, 0x1F2C43, 0x16A1E6}, {"nds", 0x343B44, 0x212A30, 0x5392EC},
        {"n64", 0x34363B, 0x2C2E34, 0x3473DF},     {"N64", 0x34363B, 0x2C2E34, 0x3473DF},
        {"nes", 0x33373C, 0x2C2F36, 0xE43127},     {"snes", 0x2B3550, 0x242F46, 0x9A5CFF},
        {"nX4", 0x2B3550, 0x242F46, 0x9A5CFF},     {nullptr, 0x2B3550, 0x242F46, 0x9A5CFF},
    };
    for (const auto& c : cases) {
        Fixture m("", c.id);
        const Frame f = rendered(m.get(), 256, 192);
        const char* name = c.id ? c.id : "null";
        EXPECT_EQ(f.at(14, 30), opaque(c.rule)) << name;
        EXPECT_EQ(f.at(10, 35), opaque(c.highlight)) << name;
        EXPECT_EQ(f.at(6, 100), opaque(c.accent)) << name;
        EXPECT_EQ(f.at(238, 38), opaque(c.accent)) << name;
    }
    const RuntimeMenuPalette nds = runtime_menu_palette("NdS");
    EXPECT_EQ(nds.panel, 0x13151Au);
    EXPECT_EQ(nds.dim_text, 0x8E97A2u);
    EXPECT_EQ(nds.text, 0xEBEFF4u);
}
