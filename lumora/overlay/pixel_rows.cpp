// Frame checks shared by the software renderer and the frame effects.
#include "lumora/overlay/pixel_rows.h"

bool pixel_frame(void* pixels, int width, int height, uint64_t stride, PixelFrame* out) {
    if (!pixels || width <= 0 || height <= 0) return false;
    const uint64_t row_bytes = 4 * uint64_t(width);
    if (stride < row_bytes) return false;
    // The last row's end must stay addressable: (height - 1) x stride + 4 x width.
    const uint64_t limit = uint64_t(PTRDIFF_MAX);
    if (uint64_t(height - 1) > (limit - row_bytes) / stride) return false;
    out->base = static_cast<unsigned char*>(pixels);
    out->width = width;
    out->height = height;
    out->stride = size_t(stride);
    return true;
}

bool pixel_frame_int(void* pixels, int width, int height, int stride, PixelFrame* out) {
    return stride >= 0 && pixel_frame(pixels, width, height, uint64_t(stride), out);
}
