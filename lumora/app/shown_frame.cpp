/*
 * Decides whether a frame would repaint the same pixels by flattening what determines them into
 * bytes and comparing those with the bytes of the frame last presented. same_as builds the
 * candidate in next_ and shown moves it to shown_, so shown belongs after the same_as call for the
 * frame that was presented. When the frame is invalid or a texture is pending, next_ stays empty;
 * shown then drops the stored frame and the following comparison fails, which forces a render.
 */
#include "lumora/app/shown_frame.h"

#include <cstring>

namespace {

template <typename T>
void put(std::vector<uint8_t>& out, const T& value) {
    const size_t at = out.size();
    out.resize(at + sizeof value);
    std::memcpy(out.data() + at, &value, sizeof value);
}

void put_bytes(std::vector<uint8_t>& out, const void* data, size_t size) {
    if (!size) return;
    const size_t at = out.size();
    out.resize(at + size);
    std::memcpy(out.data() + at, data, size);
}

// Everything of a frame that decides its pixels, in one byte string.
void describe_list(std::vector<uint8_t>& out, const ImDrawList* list) {
    put(out, list->CmdBuffer.Size);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
        // Fields are copied one by one, so padding inside ImDrawCmd can't make equal commands look
        // different.
        put(out, cmd.ClipRect);
        put(out, cmd.GetTexID());
        put(out, cmd.VtxOffset);
        put(out, cmd.IdxOffset);
        put(out, cmd.ElemCount);
        put(out, cmd.UserCallback);
        put(out, cmd.UserCallbackData);
    }
    put(out, list->VtxBuffer.Size);
    put_bytes(out, list->VtxBuffer.Data, size_t(list->VtxBuffer.Size) * sizeof(ImDrawVert));
    put(out, list->IdxBuffer.Size);
    put_bytes(out, list->IdxBuffer.Data, size_t(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
}

void describe(std::vector<uint8_t>& out, const ImDrawData* d, const ImDrawList* extra, const ImVec4& clear, int w,
              int h) {
    out.clear();
    put(out, extra != nullptr);
    if (extra) describe_list(out, extra);
    put(out, w);
    put(out, h);
    put(out, clear);
    put(out, d->DisplayPos);
    put(out, d->DisplaySize);
    put(out, d->FramebufferScale);
    put(out, d->CmdListsCount);
    for (const ImDrawList* list : d->CmdLists) describe_list(out, list);
}

}  // namespace

bool ShownFrame::same_as(const ImDrawData* frame, const ImDrawList* extra, const ImVec4& clear, int pixel_width,
                         int pixel_height) {
    next_.clear();
    if (!frame || !frame->Valid) return false;
    // A texture waiting for an upload changes pixels under the same draw data.
    if (frame->Textures)
        for (const ImTextureData* tex : *frame->Textures)
            if (tex->Status != ImTextureStatus_OK) return false;
    describe(next_, frame, extra, clear, pixel_width, pixel_height);
    return !shown_.empty() && next_ == shown_;
}

void ShownFrame::shown() {
    // After the swap next_ holds the older frame; a second call without same_as in between would
    // bring it back.
    if (next_.empty()) shown_.clear();
    else shown_.swap(next_);
}
