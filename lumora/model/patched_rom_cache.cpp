// ROM patch row, patched-ROM cache and MSU-1 copies
//   file names ......... cache file name from the two digests, MSU-1 copy name
//   patch row .......... set, clear, toggle
//   cache .............. model_prepare_patched_rom
//   MSU-1 offer ........ model_write_msu1_patched_rom, model_play_unpatched
#include "lumora/model/patched_rom_cache.h"

#include "lumora/model/checksums.h"
#include "lumora/model/content_identification.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/rom_patch.h"
#include "lumora/model/safe_write.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Longest path accepted, in characters without the terminator: a path of exactly this length still
// passes, one more is refused.
constexpr size_t kCachePathMax = 511;
constexpr size_t kMsu1PathMax = 599;
// Counts the dot, so ".sfc" measures 4.
constexpr size_t kExtensionMax = 12;

const char kNeedsVerifiedSource[] = "The source ROM must verify before applying a patch.";
const char kUnavailable[] = "Patch file or cache directory is unavailable.";
const char kReadFailed[] = "Could not read the source ROM or patch file.";
const char kRejected[] = "Patch rejected: wrong source, invalid data, or checksum failure.";
const char kOtherRelease[] = "This executable was built for a different patch release.";
const char kPathTooLong[] = "The patched-ROM cache path is too long.";
const char kWriteFailed[] = "Could not write the patched-ROM cache.";
const char kPublishFailed[] = "Could not publish the patched-ROM cache.";
const char kPrepared[] = "Patch prepared and checksum-verified.";
const char kSelectFirst[] = "Select a patch file first.";

struct FreeBlock {
    // The blocks arrive as raw pointers from the file reader and the patch functions and are
    // released with free, so the default delete of unique_ptr would not match.
    void operator()(uint8_t* p) const { std::free(p); }
};
using Block = std::unique_ptr<uint8_t, FreeBlock>;

// A whole file read into a block; false when it could not be read.
bool read_block(const char* path, Block& block, size_t& size) {
    uint8_t* data = nullptr;
    // The block takes ownership only after a successful read; on failure it keeps what it held.
    if (!read_whole_file(path, &data, &size)) return false;
    block.reset(data);
    return true;
}

inline bool non_empty(const char* text) { return text && *text; }
inline bool is_separator(char c) { return c == '/' || c == '\\'; }

// Answers a pointer into the given text, not a copy: "a/b\c.sfc" gives "c.sfc", and a path ending
// in a separator gives "".
const char* last_path_part(const char* path) {
    const char* part = path;
    for (const char* p = path; *p; ++p)
        if (is_separator(*p)) part = p + 1;
    return part;
}

std::string sha1_text(const uint8_t* data, size_t size) {
    // 20 digest bytes become 40 hex digits, and the terminator makes 41.
    uint8_t digest[20];
    sha1(data, size, digest);
    char text[41];
    hex_digest(digest, text);
    return text;
}

// ---------------------------------------------------------------------------- file names

// "<folder>/<source SHA-1>-<patch SHA-1><extension of the source ROM>".
std::string cache_file_path(const char* folder, const char* source_sha1, const std::string& patch_sha1,
                            const char* source_path) {
    // Only the last path part is searched, so a dot in a folder name is not taken for an
    // extension: "roms.v1/game" has none and gets ".rom", as does an extension longer than the
    // limit.
    const char* dot = std::strrchr(last_path_part(source_path), '.');
    std::string extension = dot && std::strlen(dot) <= kExtensionMax ? dot : ".rom";
    std::string path = folder;
    if (path.empty() || !is_separator(path.back())) path += '/';
    return path + source_sha1 + "-" + patch_sha1 + extension;
}

// x/game.sfc gives x/game.msu1.sfc.
std::string msu1_copy_path(const char* source_path) {
    // As above, a dot in a folder name does not count. Without one in the file name the suffix
    // goes at the end: "x/game" gives "x/game.msu1".
    const char* part = last_path_part(source_path);
    const char* dot = std::strrchr(part, '.');
    // Both pointers lie inside source_path, so their difference is the length of the part kept: 6
    // for "x/game.sfc". The folder is part of it, which puts the copy beside the source.
    std::string path(source_path, size_t((dot ? dot : part + std::strlen(part)) - source_path));
    return path + ".msu1" + (dot ? dot : "");
}

}  // namespace

// ---------------------------------------------------------------------------- patch row

void model_set_patch_path(LauncherModel* m, const char* path) {
    if (!m || !m->patching_offered) return;
    LauncherUserSettings& s = m->settings;
    copy_text_bounded(s.patch_path, sizeof s.patch_path, path ? path : "");
    // Judged by the stored copy, so a null or empty path also switches the patch off.
    s.patch_enabled = s.patch_path[0] != '\0';
    // The prepared ROM belonged to the former patch; forgetting it keeps it from being taken for
    // the result of the new one.
    m->patched_rom_path[0] = '\0';
    m->patched_rom_sha1[0] = '\0';
    m->patch_status[0] = '\0';
}

// Unlike setting and toggling, this also works when patching is not offered, so a stored patch can
// still be removed.
void model_clear_patch(LauncherModel* m) {
    if (!m) return;
    LauncherUserSettings& s = m->settings;
    s.patch_enabled = 0;
    s.patch_path[0] = '\0';
    s.patch_source_path[0] = '\0';
    s.patch_result_sha1[0] = '\0';
    s.patch_result_crc32[0] = '\0';
    m->patched_rom_path[0] = '\0';
    m->patched_rom_sha1[0] = '\0';
    m->patch_status[0] = '\0';
}

void model_toggle_rom_patch(LauncherModel* m) {
    if (!m || !m->patching_offered) return;
    LauncherUserSettings& s = m->settings;
    if (s.patch_path[0]) {
        // Either direction of the switch drops the prepared ROM; model_prepare_patched_rom has to
        // fill these fields again.
        m->patched_rom_path[0] = '\0';
        m->patched_rom_sha1[0] = '\0';
        s.patch_enabled = !s.patch_enabled;
    } else {
        s.patch_enabled = 0;
        copy_text_bounded(m->patch_status, sizeof m->patch_status, kSelectFirst);
    }
}

// ---------------------------------------------------------------------------- cache

int model_prepare_patched_rom(LauncherModel* m) {
    if (!m) return 1;
    LauncherUserSettings& s = m->settings;
    auto refuse = [m](const char* why) {
        copy_text_bounded(m->patch_status, sizeof m->patch_status, why);
        return 0;
    };

    if (!m->patching_offered || !s.patch_enabled) {
        // With the patch off this counts as success: the content itself is recorded as the source
        // and the result digests are emptied, so none remain from an earlier patch.
        m->patched_rom_path[0] = '\0';
        m->patched_rom_sha1[0] = '\0';
        copy_text_bounded(s.patch_source_path, sizeof s.patch_source_path, m->content_path);
        s.patch_result_sha1[0] = '\0';
        s.patch_result_crc32[0] = '\0';
        return 1;
    }
    // The source digest is needed beyond verification, since it forms the first half of the cache
    // file name.
    if (!m->content_selected || m->content_verdict != kVerdictVerified || !m->content_sha1[0])
        return refuse(kNeedsVerifiedSource);
    if (!s.patch_path[0] || !non_empty(m->patch_cache_folder)) return refuse(kUnavailable);

    Block source, patch;
    size_t source_size = 0, patch_size = 0;
    if (!read_block(m->content_path, source, source_size) || !read_block(s.patch_path, patch, patch_size))
        return refuse(kReadFailed);

    uint8_t* patched_data = nullptr;
    size_t patched_size = 0;
    int applied = apply_rom_patch(source.get(), source_size, patch.get(), patch_size, &patched_data, &patched_size);
    // The source is no longer needed once the patched ROM exists, so it is freed before hashing to
    // avoid holding both. The patch stays until its own digest is taken.
    source.reset();
    if (!applied) return refuse(kRejected);
    Block patched(patched_data);

    const std::string patch_sha1 = sha1_text(patch.get(), patch_size);
    patch.reset();
    const std::string patched_sha1 = sha1_text(patched.get(), patched_size);
    // An empty expected digest accepts any result. The comparison is by exact text, so the
    // expected digest must use the same letter case as hex_digest writes.
    if (non_empty(m->expected_patched_sha1) && patched_sha1 != m->expected_patched_sha1) return refuse(kOtherRelease);
    char crc_text[11];
    // Padded with zeros to eight digits, so 0x1a2b becomes "00001a2b".
    std::snprintf(crc_text, sizeof crc_text, "%08x", crc32(patched.get(), patched_size));

    const std::string cache_path = cache_file_path(m->patch_cache_folder, m->content_sha1, patch_sha1, m->content_path);
    // Checked before the writer is created, so a refused path leaves nothing on disk.
    if (cache_path.size() > kCachePathMax) return refuse(kPathTooLong);

    // A temporary file beside the cache file, renamed over it: the cache file is always whole.
    SafeFileWriter writer(cache_path);
    if (!writer.write(patched.get(), patched_size)) return refuse(kWriteFailed);
    // Both digests and the CRC are already taken, so the data can go before the rename.
    patched.reset();
    if (!writer.commit()) return refuse(kPublishFailed);

    // Recorded only after the commit, so a failed write or rename does not put its path or digests
    // in the model or settings.
    copy_text_bounded(m->patched_rom_path, sizeof m->patched_rom_path, cache_path.c_str());
    copy_text_bounded(m->patched_rom_sha1, sizeof m->patched_rom_sha1, patched_sha1.c_str());
    copy_text_bounded(s.patch_source_path, sizeof s.patch_source_path, m->content_path);
    copy_text_bounded(s.patch_result_sha1, sizeof s.patch_result_sha1, patched_sha1.c_str());
    copy_text_bounded(s.patch_result_crc32, sizeof s.patch_result_crc32, crc_text);
    copy_text_bounded(m->patch_status, sizeof m->patch_status, kPrepared);
    return 1;
}

// ---------------------------------------------------------------------------- MSU-1 offer

void model_write_msu1_patched_rom(LauncherModel* m) {
    // Needs selected content but, unlike the cache, no verified verdict.
    if (!m || !m->msu1_prompt || !m->content_selected || !non_empty(m->msu1_patch_path)) return;

    Block rom, patch;
    size_t rom_size = 0, patch_size = 0;
    if (!read_block(m->content_path, rom, rom_size) || !read_block(m->msu1_patch_path, patch, patch_size)) return;

    uint8_t* patched_data = nullptr;
    size_t patched_size = 0;
    if (!apply_ips_patch(rom.get(), rom_size, patch.get(), patch_size, &patched_data, &patched_size)) {
        std::fprintf(stderr, "launcher: IPS patch failed (%s)\n", m->msu1_patch_path);
        return;
    }
    Block patched(patched_data);
    rom.reset();
    patch.reset();

    const std::string copy_path = msu1_copy_path(m->content_path);
    // This and the other failures return with the prompt and its answered flag unchanged, so the
    // offer stays open.
    if (copy_path.size() > kMsu1PathMax) {
        std::fprintf(stderr, "launcher: cannot write %s\n", copy_path.c_str());
        return;
    }
    SafeFileWriter writer(copy_path);
    if (!writer.ok()) {
        std::fprintf(stderr, "launcher: cannot write %s\n", copy_path.c_str());
        return;
    }
    if (!writer.write(patched.get(), patched_size)) {
        std::fprintf(stderr, "launcher: short write to %s\n", copy_path.c_str());
        return;
    }
    if (!writer.commit()) {
        std::fprintf(stderr, "launcher: cannot write %s\n", copy_path.c_str());
        return;
    }
    std::fprintf(stderr, "launcher: wrote MSU-1 patched ROM: %s\n", copy_path.c_str());
    // Set before the selection, so the flag already holds while model_select_content runs on the
    // copy.
    m->msu1_prompt_answered = true;
    model_select_content(m, copy_path.c_str());
}

void model_play_unpatched(LauncherModel* m) {
    if (!m || !m->msu1_prompt) return;
    // Closes the prompt and marks it answered; the selected content stays as it is.
    m->msu1_prompt = false;
    m->msu1_prompt_answered = true;
}
