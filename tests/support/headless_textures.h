// What a renderer back end does with Dear ImGui's textures, done without a GPU: tests that
// run frames in a context with no renderer call these after each Render and at the end.
#pragma once
#include "imgui.h"
#include "lumora/window/textures.h"

#include <string>

namespace testing_support {

// Accepts every texture the frame asked for (the font atlas, as it grows).
inline void update_headless_textures() {
    for (ImTextureData* tex : ImGui::GetPlatformIO().Textures) {
        if (tex->Status == ImTextureStatus_WantCreate) {
            tex->SetTexID(ImTextureID(tex->UniqueID + 1));
            tex->SetStatus(ImTextureStatus_OK);
        } else if (tex->Status == ImTextureStatus_WantUpdates) {
            tex->SetStatus(ImTextureStatus_OK);
        } else if (tex->Status == ImTextureStatus_WantDestroy && tex->UnusedFrames > 0) {
            tex->SetTexID(ImTextureID_Invalid);
            tex->SetStatus(ImTextureStatus_Destroyed);
        }
    }
}

// Textures still alive go the way a renderer shutdown would take them.
inline void release_headless_textures() {
    for (ImTextureData* tex : ImGui::GetPlatformIO().Textures)
        if (tex->RefCount == 1) {
            tex->SetTexID(ImTextureID_Invalid);
            tex->SetStatus(ImTextureStatus_Destroyed);
        }
}

// A picture of the built assets (a path under assets/img) as the frame loop loads it, but
// without GL: only its size counts, for layouts that depend on it. 0 x 0 when unreadable.
inline LauncherTexture headless_asset_texture(const char* picture, unsigned id) {
    int w = 0, h = 0;
    const std::string path = std::string(LUMORA_BINARY_DIR) + "/assets/img/" + picture;
    if (!read_image_size(path.c_str(), &w, &h)) w = h = 0;
    return {id, w, h};
}

}  // namespace testing_support
