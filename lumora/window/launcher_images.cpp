// The launcher's pictures.
#include "lumora/window/launcher_images.h"

#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_players.h"
#include "lumora/model/safe_write.h"
#include "lumora/window/paths.h"

#include <cstdio>
#include <system_error>
#include <thread>

// Loads the launcher's pictures in two halves around one shared pending record. The begin call
// lists the files for a model, makes their paths absolute and starts a worker that decodes pixels
// without touching the textures; the finish call joins that worker, uploads the results into the
// slots and clears the record. Deleting joins as well, then frees each texture. The record has no
// lock: the join is what hands the decoded pixels back, so the calling side must not touch them
// before it.
LauncherImages launcher_images;

namespace {

bool non_empty(const char* text) { return text && *text; }

std::string under_img(const char* name) { return std::string("assets/img/") + name; }

}  // namespace

std::vector<LauncherImageFile> launcher_image_files(const LauncherModel* model) {
    LauncherImages& im = launcher_images;
    const ConsoleProfile* profile = model ? model->profile : nullptr;
    std::vector<LauncherImageFile> files;
    auto add = [&](LauncherTexture* slot, std::string path, bool pad = false) { files.push_back({slot, path, pad}); };

    add(&im.boxart, model && non_empty(model->boxart_path) ? model->boxart_path : "assets/img/boxart.tga");
    // Only this picture is flagged, so only its file is opened to test for a colour key before
    // decoding.
    add(&im.pad, under_img(profile && non_empty(profile->pad_picture) ? profile->pad_picture : "pad.tga"), true);
    if (profile && non_empty(profile->analog_pad_picture)) add(&im.analog_pad, under_img(profile->analog_pad_picture));
    if (profile && non_empty(profile->digital_pad_picture))
        add(&im.digital_pad, under_img(profile->digital_pad_picture));
    // A null brand picture is the default mark; an empty one means none.
    if (!profile || !profile->brand_picture) add(&im.brand, "assets/img/brand_mark.tga");
    else if (*profile->brand_picture) add(&im.brand, under_img(profile->brand_picture));
    if (profile && non_empty(profile->wordmark_picture)) add(&im.wordmark, under_img(profile->wordmark_picture));
    // A slot left out of the list is not written by finish_launcher_images, so it keeps its
    // earlier value.
    if (model_pak_slot_count(model) > 0) {
        const char* carts[] = {"cart_empty.tga", "cart_red.tga", "cart_blue.tga", "cart_yellow.tga", "cart_green.tga"};
        for (int i = 0; i < 5; ++i) add(&im.carts[i], under_img(carts[i]));
        add(&im.tpak_empty, "assets/img/tpak_empty.tga");
    }
    add(&im.verdict_ok, "assets/img/verdict_ok.tga");
    add(&im.verdict_warn, "assets/img/verdict_warn.tga");
    add(&im.verdict_bad, "assets/img/verdict_bad.tga");
    add(&im.verdict_none, "assets/img/verdict_none.tga");
    add(&im.memcard, "assets/img/memcard.tga");
    return files;
}

bool pad_picture_needs_colour_key(const char* path) {
    unsigned char header[18];
    FILE* f = path ? fopen_regular_file(path) : nullptr;
    // A file that cannot be opened or is shorter than the header counts as keyed.
    if (!f) return true;
    const bool whole = std::fread(header, 1, sizeof header, f) == sizeof header;
    std::fclose(f);
    return !whole || header[16] != 32;
}

namespace {

// Pictures being decoded aside: the worker owns `decoded` until it is joined.
struct PendingImages {
    std::vector<LauncherImageFile> files;   // absolute paths
    std::vector<DecodedImage> decoded;
    std::thread worker;
    bool begun = false;
};
PendingImages pending;

void decode_pending(int max_side) {
    for (size_t i = 0; i < pending.files.size(); ++i) {
        const LauncherImageFile& file = pending.files[i];
        const int key = file.pad_picture && pad_picture_needs_colour_key(file.path.c_str()) ? 24 : -1;
        // A failed decode is reset to an empty picture, which becomes a zero texture at upload.
        if (!decode_image_for_texture(file.path.c_str(), key, max_side, &pending.decoded[i])) pending.decoded[i] = {};
    }
}

}  // namespace

void begin_launcher_images(const LauncherModel* model) {
    // An earlier load must be joined first: the worker reads `files` and writes `decoded`, and
    // assigning to a std::thread that is still joinable ends the program.
    finish_launcher_images();
    pending.files = launcher_image_files(model);
    for (LauncherImageFile& file : pending.files) file.path = absolute_from_base_dir(file.path.c_str());
    // Sized before the worker starts, so each result is written at its file's index without the
    // vector growing.
    pending.decoded.assign(pending.files.size(), DecodedImage{});
    pending.begun = true;
    const int max_side = max_texture_side();
    try {
        pending.worker = std::thread(decode_pending, max_side);
    } catch (const std::system_error&) {
        decode_pending(max_side);   // no thread to be had: decode here
    }
}

void finish_launcher_images() {
    if (!pending.begun) return;
    // There is nothing to join when the decoding ran on the calling thread.
    if (pending.worker.joinable()) pending.worker.join();
    for (size_t i = 0; i < pending.files.size(); ++i)
        *pending.files[i].slot = pending.decoded[i].rgba.empty() ? LauncherTexture{} : upload_texture(pending.decoded[i]);
    // This also clears `begun`, so a second call returns at once.
    pending = PendingImages{};
}

void delete_launcher_images() {
    if (pending.worker.joinable()) pending.worker.join();   // a decode never finished
    pending = PendingImages{};
    LauncherImages& im = launcher_images;
    // A new picture field must be added here too, or its texture is not released.
    LauncherTexture* all[] = {&im.boxart, &im.pad, &im.analog_pad, &im.digital_pad, &im.brand, &im.wordmark,
                              &im.carts[0], &im.carts[1], &im.carts[2], &im.carts[3], &im.carts[4], &im.tpak_empty,
                              &im.verdict_ok, &im.verdict_warn, &im.verdict_bad, &im.verdict_none, &im.memcard};
    for (LauncherTexture* t : all) {
        delete_texture(t);
        *t = {};
    }
}
