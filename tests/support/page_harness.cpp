// The page test harness.
#include "support/page_harness.h"

#include "lumora/pages/launcher_window.h"
#include "lumora/pages/page_views.h"
#include "lumora/window/builtin_browser.h"
#include "lumora/window/launcher_images.h"
#include "support/headless_textures.h"

#include <string>

namespace testing_support {

namespace {

std::string font_file(const char* name) { return std::string(LUMORA_BINARY_DIR) + "/assets/fonts/" + name; }

// Page state that lives for the whole run starts and ends each test empty.
void reset_process_state() {
    init_launcher_page_globals();
    builtin_browser_state() = BuiltinBrowserState{};
    launcher_images = LauncherImages{};
}

}  // namespace

// Builds the context in the order Dear ImGui needs: back end flags first, then the fonts, then the
// recorder, then the page globals. The theme is chosen in the initializer list, so it exists
// before its address is published.
PageHarness::PageHarness(ImVec2 display, const char* console_id) : theme(select_launcher_theme(console_id)) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No ini file, so window positions are neither loaded from nor left behind for another run.
    io.IniFilename = nullptr;
    io.DisplaySize = display;
    // With this flag the font atlas grows on demand and posts its textures as requests, which
    // update_headless_textures answers after each Render.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    io.BackendRendererName = "page-harness";
    apply_launcher_theme(theme, font_file("LatoLatin-Regular.ttf").c_str(), font_file("NotoSansJP-Subset.ttf").c_str(),
                         font_file("NotoSansSymbols2-Regular.ttf").c_str(),
                         font_file("OpenMoji-black-glyf.ttf").c_str(), 1.0f);
    // Shapes without their anti-aliasing fringe, so drawn pictures measure exactly.
    ImGui::GetStyle().AntiAliasedFill = false;
    ImGui::GetStyle().AntiAliasedLines = false;
    imgui_recorder_start(context_);
    // These globals point into this object, so two harnesses cannot be in use at once and the
    // destructor has to clear them.
    current_theme = &theme;
    current_commit_job = &commit_job;
    reset_process_state();
}

// Undoes the constructor with the context last: releasing the textures goes through
// ImGui::GetPlatformIO, which needs the context to be alive still.
PageHarness::~PageHarness() {
    reset_process_state();
    current_theme = nullptr;
    current_commit_job = nullptr;
    imgui_recorder_clear();
    release_headless_textures();
    ImGui::DestroyContext(context_);
}

// Only stores the drawer, replacing the one before; it runs in each later frame, so whatever it
// captures by reference must outlive those frames.
void PageHarness::draw_in_window(std::function<void()> drawer) {
    drawer_ = std::move(drawer);
    in_window_ = true;
}

void PageHarness::draw_raw(std::function<void()> drawer) {
    drawer_ = std::move(drawer);
    in_window_ = false;
}

// The width is read inside the lambda, once per frame, so a later set_display_size takes effect
// without setting the drawer again.
void PageHarness::draw_launcher(LauncherModel* model) {
    draw_raw([this, model] { draw_launcher_window(model, theme, int(ImGui::GetIO().DisplaySize.x)); });
}

void PageHarness::set_display_size(ImVec2 size) { ImGui::GetIO().DisplaySize = size; }

// One complete frame, which the other input and stepping methods are built on. The recorder is
// emptied first, so item pointers from an earlier frame are dead afterwards. Input is queued
// before NewFrame because NewFrame is what consumes the event queue.
void PageHarness::frame(const std::function<void()>& input) {
    imgui_recorder_clear();
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = frame_time;
    if (input) input();
    ImGui::NewFrame();
    if (capture_text_) ImGui::LogToBuffer();
    if (in_window_) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        if (drawer_) drawer_();
        ImGui::End();
    } else if (drawer_) {
        drawer_();
    }
    // The text is copied out before LogFinish, which empties the log buffer.
    if (capture_text_) {
        text_ = ImGui::GetCurrentContext()->LogBuffer.c_str();
        ImGui::LogFinish();
    }
    ImGui::Render();
    // Textures the frame asked for get their ids now, so the next frame and image_rects find them
    // valid.
    update_headless_textures();
}

void PageHarness::step(int frames) {
    for (int i = 0; i < frames; ++i) frame({});
}

void PageHarness::move_mouse(ImVec2 point) {
    frame([&] { ImGui::GetIO().AddMousePosEvent(point.x, point.y); });
}

// Three separate frames: the item must be hovered before the press, and an ordinary button fires
// on the release, so its effect comes in the last frame at the earliest.
void PageHarness::click_at(ImVec2 point, ImGuiMouseButton button) {
    move_mouse(point);
    frame([button] { ImGui::GetIO().AddMouseButtonEvent(button, true); });
    frame([button] { ImGui::GetIO().AddMouseButtonEvent(button, false); });
}

// Looks in the items of the last frame, so something must have been drawn already. The centre is
// worked out before click_at runs, since its first frame clears the list that item points into.
bool PageHarness::click(std::string_view label) {
    const RecordedItem* item = find(label);
    if (!item) return false;
    click_at(item->rect.GetCenter());
    return true;
}

bool PageHarness::right_click(std::string_view label) {
    const RecordedItem* item = find(label);
    if (!item) return false;
    click_at(item->rect.GetCenter(), ImGuiMouseButton_Right);
    return true;
}

void PageHarness::drag(ImVec2 from, ImVec2 to, int frames) {
    move_mouse(from);
    frame([] { ImGui::GetIO().AddMouseButtonEvent(0, true); });
    for (int i = 1; i <= frames; ++i) {
        // Runs from 1/frames up to exactly 1: from x 100 to x 200 in 4 frames the mouse visits
        // 125, 150, 175 and 200. With frames 0 the button is released where it was pressed.
        const float t = float(i) / float(frames > 0 ? frames : 1);
        move_mouse(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    }
    frame([] { ImGui::GetIO().AddMouseButtonEvent(0, false); });
}

void PageHarness::type(const std::string& text) {
    frame([&] { ImGui::GetIO().AddInputCharactersUTF8(text.c_str()); });
}

void PageHarness::press(ImGuiKeyChord chord) {
    // Strips the modifier bits, so Ctrl+A leaves A; the modifier is then sent as an event of its
    // own ahead of the key.
    const ImGuiKey key = ImGuiKey(chord & ~ImGuiMod_Mask_);
    auto keys = [&](bool down) {
        ImGuiIO& io = ImGui::GetIO();
        if (chord & ImGuiMod_Ctrl) io.AddKeyEvent(ImGuiMod_Ctrl, down);
        if (chord & ImGuiMod_Shift) io.AddKeyEvent(ImGuiMod_Shift, down);
        io.AddKeyEvent(key, down);
    };
    frame([&] { keys(true); });
    frame([&] { keys(false); });
}

const RecordedItem* PageHarness::find(std::string_view label) const { return imgui_recorder_find(label); }

// Gives one box per draw command, not per picture: neighbouring pictures that Dear ImGui merged
// into one command come back as one box around them all. Empty before the first Render.
std::vector<ImRect> PageHarness::image_rects(ImTextureID texture) const {
    std::vector<ImRect> rects;
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data) return rects;
    for (const ImDrawList* list : data->CmdLists)
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback || cmd.GetTexID() != texture) continue;
            // Starts inside out, so the first vertex sets both corners.
            ImRect box(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
            for (unsigned i = 0; i < cmd.ElemCount; ++i)
                box.Add(list->VtxBuffer[int(cmd.VtxOffset + list->IdxBuffer[int(cmd.IdxOffset + i)])].pos);
            rects.push_back(box);
        }
    return rects;
}

// Hashes the label with the window's id as seed, as Dear ImGui does while no PushID is active.
// Gives 0 for an unknown window.
ImGuiID PageHarness::id_in_window(const char* window_name, const char* label) const {
    ImGuiWindow* window = ImGui::FindWindowByName(window_name);
    return window ? ImHashStr(label, 0, window->ID) : 0;
}

const RecordedItem* PageHarness::find_id(ImGuiID id) const {
    const std::vector<RecordedItem>& list = imgui_recorder_items();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

// Each item is tested against the label hashed with its own window's id, so the same label gives a
// different id for each window it is tried in.
const RecordedItem* PageHarness::find_unlabelled(const char* label) const {
    const std::vector<RecordedItem>& list = imgui_recorder_items();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        ImGuiWindow* window = ImGui::FindWindowByName(it->window.c_str());
        if (window && it->id == ImHashStr(label, 0, window->ID)) return &*it;
    }
    return nullptr;
}

bool PageHarness::click_id(ImGuiID id) {
    const RecordedItem* item = find_id(id);
    if (!item) return false;
    click_at(item->rect.GetCenter());
    return true;
}

// Returns copies, which stay valid over later frames, unlike the pointers from find.
std::vector<RecordedItem> PageHarness::find_all(std::string_view label) const {
    std::vector<RecordedItem> found;
    for (const RecordedItem& item : imgui_recorder_items())
        if (item.label == label) found.push_back(item);
    return found;
}

const std::vector<RecordedItem>& PageHarness::items() const { return imgui_recorder_items(); }

}  // namespace testing_support
