// A Dear ImGui context with no window and no GPU: a stand-in renderer that accepts the
// font texture the way a real back end would, so fonts load on demand and frames run.
#pragma once
#include "imgui.h"
#include "glyph_test_support.h"
#include "support/headless_textures.h"

#include <functional>
#include <string>

class HeadlessGui {
public:
    HeadlessGui() {
        IMGUI_CHECKVERSION();
        ctx_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1024, 768);
        io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
        io.BackendRendererName = "headless";
    }
    ~HeadlessGui() {
        testing_support::release_headless_textures();
        ImGui::DestroyContext(ctx_);
    }
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

    // One frame: NewFrame, the body inside a full-screen window, Render, texture updates.
    void frame(const std::function<void()>& body) {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("headless", nullptr, ImGuiWindowFlags_NoDecoration);
        if (body) body();
        ImGui::End();
        ImGui::Render();
        update_textures();
    }

    static void update_textures() { testing_support::update_headless_textures(); }

private:
    ImGuiContext* ctx_ = nullptr;
};
