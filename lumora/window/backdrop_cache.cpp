// Backdrop cache
//   claim ............ the drawer's backdrop into a list of its own, once a frame
//   offscreen buffer . a colour texture at the window's pixel size, in its byte order
//   render_gui_frame . copy (or first render) the backdrop, then the GUI
#include "lumora/window/backdrop_cache.h"

#include "imgui_impl_opengl3.h"
#include "imgui_internal.h"

#include <SDL3/SDL_opengl.h>
#include <SDL3/SDL_opengl_glext.h>
#include <SDL3/SDL_video.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// GL 3.0 entry points the OpenGL headers do not declare for us, loaded through SDL.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC gen_framebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC delete_framebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bind_framebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebuffer_texture = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC check_framebuffer_status = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blit_framebuffer = nullptr;
    bool load() {
        if (blit_framebuffer) return true;
        gen_framebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glGenFramebuffers"));
        delete_framebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glDeleteFramebuffers"));
        bind_framebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
        framebuffer_texture =
            reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(SDL_GL_GetProcAddress("glFramebufferTexture2D"));
        check_framebuffer_status =
            reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(SDL_GL_GetProcAddress("glCheckFramebufferStatus"));
        PFNGLBLITFRAMEBUFFERPROC blit = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBlitFramebuffer"));
        if (!gen_framebuffers || !delete_framebuffers || !bind_framebuffer || !framebuffer_texture ||
            !check_framebuffer_status || !blit)
            return false;
        blit_framebuffer = blit;
        return true;
    }
};

// What the cached pixels were made from; the same key gives the same pixels.
struct Key {
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
    ImVec2 display_pos, display_size, framebuffer_scale;
    ImVec4 clip, clear;
    ImTextureID texture = ImTextureID_Invalid;
    int width = 0, height = 0;
    bool operator==(const Key& o) const {
        return vertices.size() == o.vertices.size() && indices.size() == o.indices.size() &&
               std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(ImDrawVert)) == 0 &&
               std::memcmp(indices.data(), o.indices.data(), indices.size() * sizeof(ImDrawIdx)) == 0 &&
               std::memcmp(&display_pos, &o.display_pos, sizeof(ImVec2)) == 0 &&
               std::memcmp(&display_size, &o.display_size, sizeof(ImVec2)) == 0 &&
               std::memcmp(&framebuffer_scale, &o.framebuffer_scale, sizeof(ImVec2)) == 0 &&
               std::memcmp(&clip, &o.clip, sizeof(ImVec4)) == 0 && std::memcmp(&clear, &o.clear, sizeof(ImVec4)) == 0 &&
               texture == o.texture && width == o.width && height == o.height;
    }
};

struct Cache {
    bool enabled = false;
    bool broken = false;            // the offscreen buffer could not be made: draw as usual
    int claimed_frame = -1;         // ImGui frame count of this frame's claim
    std::unique_ptr<ImDrawList> list;
    FramebufferCalls gl;
    GLuint framebuffer = 0, colour = 0;
    int width = 0, height = 0;      // of the texture
    bool have_pixels = false;
    Key key;
};

Cache cache;

ImDrawData draw_data_of(ImDrawList* list, const ImDrawData* frame) {
    ImDrawData d;
    d.Valid = true;
    d.CmdLists.push_back(list);
    d.CmdListsCount = 1;
    d.TotalVtxCount = list->VtxBuffer.Size;
    d.TotalIdxCount = list->IdxBuffer.Size;
    d.DisplayPos = frame->DisplayPos;
    d.DisplaySize = frame->DisplaySize;
    d.FramebufferScale = frame->FramebufferScale;
    d.OwnerViewport = frame->OwnerViewport;
    d.Textures = nullptr;   // the frame's own render updates textures
    return d;
}

Key key_of(const ImDrawList* list, const ImDrawData* frame, const ImVec4& clear, int w, int h) {
    Key k;
    k.vertices.assign(list->VtxBuffer.begin(), list->VtxBuffer.end());
    k.indices.assign(list->IdxBuffer.begin(), list->IdxBuffer.end());
    k.display_pos = frame->DisplayPos;
    k.display_size = frame->DisplaySize;
    k.framebuffer_scale = frame->FramebufferScale;
    k.clip = list->CmdBuffer.Size ? list->CmdBuffer[0].ClipRect : ImVec4();
    k.texture = list->CmdBuffer.Size ? list->CmdBuffer[0].GetTexID() : ImTextureID_Invalid;
    k.clear = clear;
    k.width = w;
    k.height = h;
    return k;
}

void free_buffer() {
    if (cache.framebuffer) cache.gl.delete_framebuffers(1, &cache.framebuffer);
    if (cache.colour) glDeleteTextures(1, &cache.colour);
    cache.framebuffer = cache.colour = 0;
    cache.width = cache.height = 0;
    cache.have_pixels = false;
}

bool make_buffer(int w, int h) {
    if (cache.framebuffer && cache.width == w && cache.height == h) return true;
    free_buffer();
    // Texels in the window's byte order (blue first), so that a copy between the two can
    // be a plain copy rather than a drawn pass.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGenTextures(1, &cache.colour);
    glBindTexture(GL_TEXTURE_2D, cache.colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    cache.gl.gen_framebuffers(1, &cache.framebuffer);
    cache.gl.bind_framebuffer(GL_FRAMEBUFFER, cache.framebuffer);
    cache.gl.framebuffer_texture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cache.colour, 0);
    const bool complete = cache.gl.check_framebuffer_status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    cache.gl.bind_framebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        free_buffer();
        return false;
    }
    cache.width = w;
    cache.height = h;
    return true;
}

void clear_to(const ImVec4& c) {
    glClearColor(c.x, c.y, c.z, c.w);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The backdrop drawn straight into the frame, as without the cache.
void render_uncached(ImDrawList* list, const ImDrawData* frame, const ImVec4& clear) {
    clear_to(clear);
    ImDrawData d = draw_data_of(list, frame);
    ImGui_ImplOpenGL3_RenderDrawData(&d);
}

}  // namespace

void backdrop_cache_enable(bool on) {
    cache.enabled = on;
    cache.claimed_frame = -1;
}

bool backdrop_cache_enabled() { return cache.enabled && !cache.broken; }

bool backdrop_cache_claim(const std::function<void(ImDrawList*)>& paint) {
    if (!backdrop_cache_enabled() || !GImGui) return false;
    ImGuiContext& g = *GImGui;
    if (cache.claimed_frame == g.FrameCount) return false;
    // The list belongs to the GUI context's shared data; a new context needs a new list
    // (the old one went with its context's release).
    if (cache.list && cache.list->_Data != ImGui::GetDrawListSharedData()) static_cast<void>(cache.list.release());
    if (!cache.list) cache.list = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    // Set up as the frame's background list is: the font atlas bound, clipped to the viewport.
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImDrawList* list = cache.list.get();
    list->_ResetForNewFrame();
    list->PushTexture(g.IO.Fonts->TexRef);
    list->PushClipRect(viewport->Pos, ImVec2(viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y),
                       false);
    paint(list);
    list->_PopUnusedDrawCmd();
    cache.claimed_frame = g.FrameCount;
    return true;
}

const ImDrawList* backdrop_cache_claimed_list() {
    return GImGui && cache.claimed_frame == GImGui->FrameCount ? cache.list.get() : nullptr;
}

void render_gui_frame(ImDrawData* draw_data, const ImVec4& clear, int pixel_width, int pixel_height) {
    glViewport(0, 0, pixel_width, pixel_height);
    const bool claimed = GImGui && cache.claimed_frame == GImGui->FrameCount && cache.list && draw_data;
    if (!claimed) {
        clear_to(clear);
    } else if (pixel_width <= 0 || pixel_height <= 0 || !cache.gl.load() || !make_buffer(pixel_width, pixel_height)) {
        cache.broken = true;
        render_uncached(cache.list.get(), draw_data, clear);
    } else {
        // The backdrop samples the font atlas: bring its texture up to date first, as the
        // frame's own render would.
        if (draw_data->Textures)
            for (ImTextureData* tex : *draw_data->Textures)
                if (tex->Status != ImTextureStatus_OK) ImGui_ImplOpenGL3_UpdateTexture(tex);
        while (glGetError() != GL_NO_ERROR) {}
        Key key = key_of(cache.list.get(), draw_data, clear, pixel_width, pixel_height);
        GLint draw_binding = 0, read_binding = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_binding);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_binding);
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        auto copy = [&](GLuint from, GLuint to) {
            cache.gl.bind_framebuffer(GL_READ_FRAMEBUFFER, from);
            cache.gl.bind_framebuffer(GL_DRAW_FRAMEBUFFER, to);
            cache.gl.blit_framebuffer(0, 0, pixel_width, pixel_height, 0, 0, pixel_width, pixel_height,
                                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
        };
        if (cache.have_pixels && key == cache.key) {
            copy(cache.framebuffer, GLuint(draw_binding));
        } else {
            // Drawn into the frame itself, then kept: the kept pixels are those the window's
            // own buffer rasterised, whatever its orientation or format.
            render_uncached(cache.list.get(), draw_data, clear);
            copy(GLuint(draw_binding), cache.framebuffer);
            cache.key = std::move(key);
            cache.have_pixels = true;
        }
        cache.gl.bind_framebuffer(GL_READ_FRAMEBUFFER, GLuint(read_binding));
        cache.gl.bind_framebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw_binding));
        if (scissor) glEnable(GL_SCISSOR_TEST);
        if (glGetError() != GL_NO_ERROR) {
            // A copy the driver refused: draw it as usual from now on.
            cache.broken = true;
            free_buffer();
            render_uncached(cache.list.get(), draw_data, clear);
        }
    }
    if (draw_data) ImGui_ImplOpenGL3_RenderDrawData(draw_data);
}

void backdrop_cache_release() {
    if (cache.gl.blit_framebuffer) free_buffer();
    cache.list.reset();
    cache.enabled = false;
    cache.broken = false;
    cache.claimed_frame = -1;
}
