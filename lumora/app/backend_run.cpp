// The GUI back end and the frame loop.
//
//   1. Loop state        pad input seen, the event routing
//   2. Frame parts       fonts, gamepad navigation, the high-density overrides, the
//                        "Preparing game" window, drawing
//   3. backend_run       start-up, the loop, shutdown; the wait before each frame
//                        (frame_pacing); a frame that would show the same pixels again
//                        is not rendered
#include "lumora/app/backend_run.h"

#include "lumora/app/capture_routing.h"
#include "lumora/app/debug_script.h"
#include "lumora/app/frame_pacing.h"
#include "lumora/app/shown_frame.h"
#include "lumora/input/controller_screen.h"
#include "lumora/input/psx_bindings.h"
#include "lumora/input/snes_bindings.h"
#include "lumora/model/launcher_model.h"
#include "lumora/netplay/moderation.h"
#include "lumora/pages/cover_cache.h"
#include "lumora/pages/footer_bar.h"
#include "lumora/pages/launcher_window.h"
#include "lumora/pages/mod_commit_job.h"
#include "lumora/pages/play_road.h"
#include "lumora/window/backdrop_cache.h"
#include "lumora/window/boot_timing.h"
#include "lumora/window/emoji_glyphs.h"
#include "lumora/window/gamepads.h"
#include "lumora/window/launcher_images.h"
#include "lumora/window/paths.h"
#include "lumora/window/platform_window.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"

#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "imgui_impl_sdl3.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_opengl.h>

#include <cstdio>
#include <cstring>
#include <future>
#include <string>
#include <system_error>

// ---- 1. Loop state ---------------------------------------------------------------------

bool pad_input_seen = false;

// Converts in place, so it must run once per event; route_event calls it before anything else
// reads the position. A factor of 1 changes nothing, and a zero or negative one is refused before
// it can become a divisor. With a factor of 2, a pointer at x 640 becomes 320.
void scale_event_coordinates(SDL_Event& e, float ppl) {
    if (ppl == 1.0f || ppl <= 0.0f) return;
    switch (e.type) {
    case SDL_EVENT_MOUSE_MOTION:
        e.motion.x /= ppl;
        e.motion.y /= ppl;
        // Movement takes the same factor as position, otherwise a drag would run ahead of the
        // pointer.
        e.motion.xrel /= ppl;
        e.motion.yrel /= ppl;
        break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
        e.button.x /= ppl;
        e.button.y /= ppl;
        break;
    case SDL_EVENT_MOUSE_WHEEL:
        // The pointer position is the part measured in window coordinates; the scroll amounts in
        // wheel.x and wheel.y are not, and stay as they came.
        e.wheel.mouse_x /= ppl;
        e.wheel.mouse_y /= ppl;
        break;
    default: break;
    }
}

namespace {

// Gives each event to one reader: the GUI, or the running capture. A close request is noted first
// and then travels on like other events, so it takes effect even in the middle of a capture.
void route_event(SDL_Event& e, PlatformWindow* window, LauncherModel* model, LauncherModCommitJob& job) {
    scale_event_coordinates(e, window->points_per_logical);
    if (e.type == SDL_EVENT_QUIT || e.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) {
        // While a job runs, a close is recorded on the job and close_requested stays as it was.
        // The preparing window reads the same flag to tell the user that closing will follow.
        if (job.running) {
            job.close_when_finished = true;
            ImGui_ImplSDL3_ProcessEvent(&e);
            return;
        }
        window->close_requested = true;
    }
    // A running job outranks a capture: its events go to the GUI even if a capture is still marked
    // active in the model.
    if (job.running || !capture_running(model)) {
        // Presses made during a job or a capture do not count, so binding a button does not by
        // itself switch on gamepad navigation. Joystick events are included for devices that SDL
        // has no gamepad mapping for.
        if (!job.running && (e.type == SDL_EVENT_JOYSTICK_BUTTON_DOWN || e.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN))
            pad_input_seen = true;
        ImGui_ImplSDL3_ProcessEvent(&e);
        return;
    }
    // The GUI never sees an event that takes this path, so a key being bound cannot also operate
    // the focused widget.
    route_capture_event(model, e, connected_gamepads, connected_gamepad_count, binding_capture_targets());
}

// ---- 2. Frame parts --------------------------------------------------------------------

struct FontFiles {
    std::string main, japanese, symbols, emoji;
};

// Works the flag out afresh each frame: it is cleared, then set again only if no job or capture
// runs, controller_screen_listening is negative and a pad button has been seen. A condition that
// changes therefore takes effect on the next frame without any code having to undo it.
void update_gamepad_navigation(const LauncherModel* model, const LauncherModCommitJob& job) {
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableGamepad;
    if (!job.running && !capture_running(model) && controller_screen_listening < 0 && pad_input_seen)
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;
}

// Compares the start of SDL's driver name, case included. "wayland" begins with none of these and
// yields false; there a client cannot learn its window's place on the desktop, which the caller's
// subtraction needs. Without a video driver the answer is also false.
bool driver_needs_own_mouse_position() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    for (const char* prefix : {"windows", "cocoa", "x11", "DIVE", "VMAN"})
        if (std::strncmp(driver, prefix, std::strlen(prefix)) == 0) return true;
    return false;
}

// Where the window system reports sizes in pixels, the GUI still lays out in logical units.
void override_display_for_density(const PlatformWindow* window) {
    // With a factor of 1 or no usable logical size, the values set by the SDL3 back end are left
    // standing.
    if (!window->window || window->points_per_logical == 1.0f || window->logical_width <= 0 ||
        window->logical_height <= 0)
        return;
    ImGuiIO& io = ImGui::GetIO();
    if (SDL_GetWindowFlags(window->window) & SDL_WINDOW_MINIMIZED) {
        // A zero display size leaves the OpenGL back end nothing to draw while the window is
        // minimized.
        io.DisplaySize = ImVec2(0, 0);
    } else {
        // Layout uses logical units and the framebuffer scale turns them back into pixels: a
        // logical width of 1280 at ui_scale 2 covers 2560 pixels.
        io.DisplaySize = ImVec2(float(window->logical_width), float(window->logical_height));
        io.DisplayFramebufferScale = ImVec2(window->ui_scale, window->ui_scale);
    }
    // The global mouse position is used only while this window has keyboard focus, so a pointer
    // over another program's window does not hover widgets here.
    if (driver_needs_own_mouse_position() && SDL_GetKeyboardFocus() == window->window) {
        float gx = 0, gy = 0;
        int wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(window->window, &wx, &wy);
        // Desktop position minus window position gives window points, and the division gives the
        // units that scale_event_coordinates produces, so both sources agree. With gx 900, wx 100
        // and a factor of 2 the result is 400.
        io.AddMousePosEvent((gx - float(wx)) / window->points_per_logical, (gy - float(wy)) / window->points_per_logical);
    }
}

void draw_preparing_window(const LauncherTheme& theme, const LauncherModCommitJob& job) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    draw_panel_backdrop(viewport->Pos, viewport->Size);
    // The pivot of 0.5 puts the window's middle, not its corner, on the viewport centre, and
    // ImGuiCond_Always repeats this each frame so that it stays centred when the size changes.
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // A height of 0 lets ImGui fit the window to its contents.
    ImGui::SetNextWindowSize(ImVec2(420.0f, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, theme.background);
    if (ImGui::Begin("Preparing game##launch_commit", nullptr,
                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                         ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::TextUnformatted(translate_text("Preparing your game..."));
        // A negative fraction makes ImGui draw an indeterminate bar, and the running time moves
        // it; no real progress is measured.
        ImGui::ProgressBar(-float(ImGui::GetTime()), ImVec2(-1.0f, 12.0f), "");
        ImGui::TextWrapped("%s", translate_text(job.close_when_finished
                                                    ? "Closing when preparation finishes."
                                                    : "Checking and preparing your selected content. Please wait."));
    }
    // ImGui requires End after Begin whatever Begin returned, so it stands outside the condition.
    ImGui::End();
    ImGui::PopStyleColor();
}

// Tells the background mod preparation that the user is in the middle of something: an item is
// held or edited, or a popup is open. ImGuiPopupFlags_AnyPopup makes the test cover popups of
// whatever id and level.
bool gui_busy() { return ImGui::IsAnyItemActive() || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup); }

}  // namespace

// ---- 3. backend_run --------------------------------------------------------------------

int backend_run(PlatformWindow* window, LauncherModel* model, const LauncherTheme& theme) {
    // Without a window or model nothing has been set up yet, so the function can return without
    // any teardown.
    if (!window || !window->window || !model) return kActionQuit;
    boot_timing_mark("lum:backend_run:begin");
    // The pictures and the flag sheet are decoded aside while the GUI library and the fonts
    // start; the fonts need the flag sheet, the first frame the pictures.
    begin_launcher_images(model);
    // The task receives only the character pointer, so this string has to outlive it. It is
    // declared before the future and is therefore destroyed after it.
    const std::string flag_sheet_path = absolute_from_base_dir("assets/img/flags.png");
    std::future<int> flag_sheet;
    try {
        flag_sheet = std::async(std::launch::async, load_flag_sheet, flag_sheet_path.c_str());
    } catch (const std::system_error&) {
        // If no thread can be started, the deferred task runs on this thread inside
        // flag_sheet.get(), and start-up goes on, only slower.
        flag_sheet = std::async(std::launch::deferred, load_flag_sheet, flag_sheet_path.c_str());
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    // Without a file name ImGui neither reads nor writes its layout file.
    io.IniFilename = nullptr;
    pad_input_seen = false;
    const char* nav = SDL_getenv("QTB_NAV_ALWAYS");
    if (nav && nav[0] == '1') io.ConfigNavCursorVisibleAlways = true;

    current_theme = &theme;
    ImGui_ImplSDL3_InitForOpenGL(window->window, window->gl_context);
    ImGui_ImplOpenGL3_Init("#version 330");
    boot_timing_mark("lum:imgui_gl_ready");

    // Waits for the decoding here, ahead of the first font build in the loop. A missing sheet is
    // reported and start-up continues.
    if (!flag_sheet.get())
        std::fprintf(stderr, "[lum] no flag sheet at assets/img/flags.png; flags fall back to the emoji provider\n");

    const FontFiles fonts = {absolute_from_base_dir("assets/fonts/LatoLatin-Regular.ttf"),
                             absolute_from_base_dir("assets/fonts/NotoSansJP-Subset.ttf"),
                             absolute_from_base_dir("assets/fonts/NotoSansSymbols2-Regular.ttf"),
                             absolute_from_base_dir("assets/fonts/OpenMoji-black-glyf.ttf")};
    load_debug_script();
    moderation_load(absolute_from_base_dir("").c_str());
    const char* smoke_text = SDL_getenv("QTB_SMOKE_FRAMES");
    // An unset variable or text without a number gives 0, which turns the smoke run off.
    const int smoke_frames = smoke_text ? SDL_atoi(smoke_text) : 0;
    int frame_count = 0;
    // Zero differs from a real scale, so the first pass through the loop builds the fonts.
    float built_scale = 0.0f;
    bool fonts_built = false, swapped = false;

    LauncherModCommitJob job;
    // Publishes a pointer to a local variable; it has to be cleared before this function returns.
    current_commit_job = &job;
    // A script or a smoke run counts frames: those draw every frame, as before.
    const bool scripted = debug_script_active() || smoke_frames > 0;
    FramePacer pacer;
    FrameConditions conditions;
    // The backdrop is cached from the second frame shown: the copies need shaders of their
    // own, whose first build would make the first frame later.
    backdrop_cache_enable(false);
    ShownFrame shown;
    int frames_shown = 0;

    for (;;) {
        if (commit_job_loop_should_end(model, job, window->close_requested)) break;
        // With smoke_frames at 3, passes one to three draw and the fourth stops here. If a job is
        // running then, the loop keeps drawing and leaves the close to the end of the job.
        if (smoke_frames > 0 && ++frame_count > smoke_frames) {
            if (!job.running) {
                window->close_requested = true;
                break;
            }
            job.close_when_finished = true;
        }

        SDL_Event event;
        bool had_event = false, had_input = false;   // input: an event other than a mouse move
        // The first frame waits for nothing.
        if (SDL_WaitEventTimeout(&event, swapped ? pacer.wait_ms(conditions) : 0)) {
            do {
                const bool counts = frame_event_counts(event.type);
                had_event = had_event || counts;
                had_input = had_input || (counts && event.type != SDL_EVENT_MOUSE_MOTION);
                route_event(event, window, model, job);
            } while (SDL_PollEvent(&event));
        }

        platform_update_scale(window);
        // Runs ahead of ImGui::NewFrame so that a whole frame is laid out with one set of fonts.
        // The first build also completes the pictures; later rebuilds, after a scale change or new
        // colour glyphs, skip that step.
        if (window->ui_scale != built_scale || color_glyph_atlas_dirty()) {
            apply_launcher_theme(theme, fonts.main.c_str(), fonts.japanese.c_str(), fonts.symbols.c_str(),
                                 fonts.emoji.c_str(), window->ui_scale);
            built_scale = window->ui_scale;
            if (!fonts_built) {
                boot_timing_mark("lum:fonts_built");
                finish_launcher_images();
                boot_timing_mark("lum:textures_loaded");
            }
            fonts_built = true;
        }

        // Pads are left alone while a job runs. Otherwise the list is refreshed first, because the
        // assignments and the capture poll below all read it.
        if (!job.running) {
            connected_gamepad_count = poll_gamepads(connected_gamepads, 8, model->motion_offered ? 1 : 0);
            psx_assign_connected_pads(model, connected_gamepads, connected_gamepad_count);
            snes_assign_connected_pads(model, connected_gamepads, connected_gamepad_count);
            poll_capture_pads(model, connected_gamepads, connected_gamepad_count, binding_capture_targets());
        }

        ImGui_ImplOpenGL3_NewFrame();
        update_gamepad_navigation(model, job);
        ImGui_ImplSDL3_NewFrame();
        // Has to sit between the two NewFrame calls: the SDL3 back end has just written its own
        // display size, and ImGui::NewFrame reads whatever stands there.
        override_display_for_density(window);
        ImGui::NewFrame();
        if (job.running) draw_preparing_window(theme, job);
        else draw_launcher_window(model, theme, window->logical_width);
        ImGui::Render();

        // This frame's draw data is already final, so a job started here shows its window from the
        // next pass on.
        run_background_mod_preparation(model, job, window->close_requested, gui_busy());
        start_requested_commit_job(job, window->close_requested);

        // A frame that would put the same pixels on screen again is not rendered: the window
        // keeps showing the last one. Input and scripts always get their frame.
        // A scripted run presents every frame and never compares.
        const bool present = scripted || !shown.same_as(ImGui::GetDrawData(), backdrop_cache_claimed_list(),
                                                        theme.background, window->pixel_width, window->pixel_height) ||
                             !swapped || had_input;
        if (present)
            render_gui_frame(ImGui::GetDrawData(), theme.background, window->pixel_width, window->pixel_height);

        // The script runs between rendering and swapping, because a "shot:" command reads the back
        // buffer, whose contents are undefined after a swap.
        if (job.running) {
            if (debug_script_tick_without_model(window)) job.close_when_finished = true;
        } else {
            debug_script_tick(window, model);
        }
        if (present) {
            platform_swap(window);
            shown.shown();
            ++frames_shown;
            if (!swapped) boot_timing_mark("lum:first_swap");
            swapped = true;
            backdrop_cache_enable(true);
        }
        // These conditions, taken after the script had its turn, decide how long the next pass may
        // wait for an event.
        conditions = frame_conditions(model, job.running, scripted);
        pacer.frame_drawn(had_event, conditions);
    }

    char frames_tag[64];
    std::snprintf(frames_tag, sizeof frames_tag, "lum:frames_drawn=%d shown=%d", pacer.frames_drawn(), frames_shown);
    boot_timing_mark(frames_tag);
    boot_timing_mark("lum:action_requested");
    close_all_gamepads();
    boot_timing_mark("lum:input_closed");
    // Pictures go before the back ends, the back ends before the ImGui context that holds their
    // state.
    release_cover_cache();
    delete_launcher_images();
    backdrop_cache_release();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL3_Shutdown();
    ImGui::DestroyContext();
    boot_timing_mark("lum:backend_closed");

    // An action already chosen wins over a close request; only a close without one is turned into
    // play or quit.
    if (window->close_requested && model->action == kActionNone) {
        if (model->resume_mode) {
            // Closing over a running game resumes it with the mods it had.
            prepare_mods_for_play(model);
            model->action = kActionPlay;
        } else {
            model->action = kActionQuit;
        }
    }
    // Masking out bit 1 makes the test true for the action values 1 and 3 and for no others: 3 &
    // ~2 is 1, while 2 & ~2 is 0.
    if ((model->action & ~2) == 1) psx_remember_player_pads(model, connected_gamepads, connected_gamepad_count);
    // Destroying a std::thread that is still joinable ends the program, so the join comes before
    // job goes out of scope.
    if (job.thread.joinable()) job.thread.join();
    current_commit_job = nullptr;
    current_theme = nullptr;
    return model->action;
}
