// The launcher's pictures: loaded from assets/img (or the host's box art) once before the
// first frame, read by the pages, released when the frame loop ends.
#pragma once
#include "lumora/window/textures.h"

#include <string>
#include <vector>

struct LauncherModel;

struct LauncherImages {
    LauncherTexture boxart;
    LauncherTexture pad;
    LauncherTexture analog_pad;
    LauncherTexture digital_pad;
    LauncherTexture brand;
    LauncherTexture wordmark;
    LauncherTexture carts[5];       // empty, red, blue, yellow, green
    LauncherTexture tpak_empty;
    LauncherTexture verdict_ok;
    LauncherTexture verdict_warn;
    LauncherTexture verdict_bad;
    LauncherTexture verdict_none;
    LauncherTexture memcard;
};

extern LauncherImages launcher_images;

// One picture to load: where it goes and its path relative to the executable's folder
// (an absolute path for the host's box art). The pad picture may get a colour key.
struct LauncherImageFile {
    LauncherTexture* slot;
    std::string path;
    bool pad_picture;
};
// The pictures a model asks for, in loading order.
std::vector<LauncherImageFile> launcher_image_files(const LauncherModel* model);
// The pad picture is keyed unless it is a 32-bit TGA (byte 16 of its header).
bool pad_picture_needs_colour_key(const char* absolute_path);

// Loads every picture (absolute from the executable's folder; missing ones stay zero) in
// two halves: the files are decoded on a thread of their own from the first call, the
// second (on the GL thread) waits for them and makes the textures.
void begin_launcher_images(const LauncherModel* model);
void finish_launcher_images();
void delete_launcher_images();
