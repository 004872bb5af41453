// BIOS and firmware dump checks behind the launcher's BIOS status line.
#include "shell/bios_check.h"

#include "lumora/model/checksums.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/safe_write.h"
#include "shell/mod_settings.h"
#include "zelvane/build_settings.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

// Sizes are exact byte counts. A digest is compared as text, so it must use the same letter case
// as hex_digest writes; an empty one leaves the size as the sole test.
const BiosDump kBiosDumps[kBiosDumpCount] = {
    {"biosnds9.rom", 4096, ZELVANE_BIOS9_SHA1},
    {"biosnds7.rom", 16384, ZELVANE_BIOS7_SHA1},
    {"firmware.bin", 262144, ZELVANE_FIRMWARE_SHA1},
};

namespace {

fs::path& default_bios_folder() {
    // A function-local static is constructed on first use, so the folder can be set or read during
    // start-up regardless of initialisation order between source files.
    static fs::path folder;
    return folder;
}

}  // namespace

void set_default_bios_folder(const fs::path& folder) { default_bios_folder() = folder; }

bool bios_folder_dumps_usable(const fs::path& folder) {
    // An unset folder is refused before the path is joined with the file names, which would
    // otherwise be looked up in the working directory.
    if (folder.empty()) return false;
    const BiosFolderCount count = count_bios_dumps(kBiosDumps, folder);
    return count.missing == 0 && count.wrong == 0;
}

int verify_bios_dumps(const fs::path& folder, const BiosDump& dump) {
    std::string data;
    // A file that exists but cannot be read counts as wrong, not as missing, which leads to a
    // different message and, for a selected folder, to refuse being set.
    switch (read_file_checked((folder / dump.file_name).string(), data, dump.size)) {
    case ReadResult::Missing: return kBiosDumpMissing;
    case ReadResult::Failed: return kBiosDumpWrong;
    case ReadResult::Ok: break;
    }
    if (data.size() != dump.size) return kBiosDumpWrong;
    if (!dump.sha1 || !*dump.sha1) return kBiosDumpVerified;  // no digest in this build: size decides
    uint8_t digest[20];
    // Twenty digest bytes make 40 hex digits, plus the terminator.
    char text[41];
    sha1(reinterpret_cast<const uint8_t*>(data.data()), data.size(), digest);
    hex_digest(digest, text);
    return std::strcmp(text, dump.sha1) == 0 ? kBiosDumpVerified : kBiosDumpWrong;
}

// Sorts each dump into missing, wrong or verified. wrong_with_digest and wrong_size are parts of
// wrong and may overlap; size_only counts verified dumps that had no digest to compare.
BiosFolderCount count_bios_dumps(const BiosDump (&table)[kBiosDumpCount], const fs::path& folder) {
    BiosFolderCount count;
    for (const BiosDump& dump : table) {
        const bool has_digest = dump.sha1 && *dump.sha1;
        switch (verify_bios_dumps(folder, dump)) {
        case kBiosDumpMissing: ++count.missing; break;
        case kBiosDumpWrong: {
            ++count.wrong;
            if (has_digest) ++count.wrong_with_digest;
            std::error_code ec;
            const fs::path path = folder / dump.file_name;
            // Looks at the file again, since the verdict does not say why it was wrong. If
            // file_size fails it returns the largest value, so the dump counts as having the wrong
            // size.
            if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != dump.size) ++count.wrong_size;
            break;
        }
        default:
            if (!has_digest) ++count.size_only;
            break;
        }
    }
    return count;
}

void describe_default_bios_folder(const BiosDump (&table)[kBiosDumpCount], const fs::path& folder,
                                  MeridoLauncherCBiosStatus* out) {
    if (!out) return;
    std::memset(out, 0, sizeof *out);
    const size_t size = sizeof out->text;
    // Set whatever the dumps are like, because the default folder is optional and the built-in
    // BIOS stands in; only the text differs.
    out->ok = 1;
    const BiosFolderCount count = folder.empty() ? BiosFolderCount{kBiosDumpCount} : count_bios_dumps(table, folder);
    if (count.missing == kBiosDumpCount) {
        copy_text_bounded(out->text, size, "Using built-in FreeBIOS + generated firmware (no dumps required).");
    } else if (count.missing == 0 && count.wrong == 0) {
        copy_text_bounded(out->text, size,
                          count.size_only == 0
                              ? "Using the retail BIOS + firmware dumps in the default BIOS folder (SHA-1 ok)."
                              : "Using the retail BIOS + firmware dumps in the default BIOS folder (checked by "
                                "size: no digests are configured in this build).");
    } else if (count.wrong_size > 0) {
        // Wrong sizes are reported before other failures, and both before missing dumps. One dump
        // missing and one of the wrong size gives "1 dump(s)" with the wrong size, and the missing
        // one goes unmentioned.
        std::snprintf(out->text, size,
                      "Using built-in FreeBIOS + generated firmware: %d dump(s) in the default BIOS folder have the "
                      "wrong size.",
                      count.wrong_size);
    } else if (count.wrong > 0) {
        std::snprintf(out->text, size,
                      "Using built-in FreeBIOS + generated firmware: %d dump(s) in the default BIOS folder fail "
                      "SHA-1 verification.",
                      count.wrong);
    } else {
        std::snprintf(out->text, size,
                      "Using built-in FreeBIOS + generated firmware: the default BIOS folder lacks %d of the three "
                      "dumps.",
                      count.missing);
    }
}

// Returns 0 only when out is null; problems with the folder are told through out, with a result of
// 1. ok and refuse are separate: both stay 0 for an unreadable or incomplete folder.
int describe_bios_folder_with(const BiosDump (&table)[kBiosDumpCount], const char* folder,
                              MeridoLauncherCBiosStatus* out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    const size_t size = sizeof out->text;
    // No selection means the default folder, which is judged by its own, more lenient rules.
    if (!folder || !*folder) {
        describe_default_bios_folder(table, default_bios_folder(), out);
        return 1;
    }
    std::error_code ec;
    fs::path dir = folder_of_path(folder, &ec);
    if (ec) {
        copy_text_bounded(out->text, size, "Could not read the selected BIOS folder.");
        return 1;
    }
    const BiosFolderCount count = count_bios_dumps(table, dir);
    // Missing dumps are tested first here, unlike for the default folder: one missing and one
    // wrong reports the missing one and leaves refuse at 0.
    if (count.missing > 0) {
        std::snprintf(out->text, size,
                      "Folder must contain biosnds9.rom, biosnds7.rom and firmware.bin (%d missing). Clear the "
                      "selection to use FreeBIOS.",
                      count.missing);
    } else if (count.wrong > 0) {
        out->refuse = 1;
        // SHA-1 is named as soon as one wrong dump has a digest; with none, the message speaks of
        // size.
        if (count.wrong_with_digest > 0)
            std::snprintf(out->text, size,
                          "%d dump(s) fail SHA-1 verification; the game will refuse to start. Clear the selection "
                          "to use FreeBIOS.",
                          count.wrong);
        else
            std::snprintf(out->text, size,
                          "%d dump(s) have the wrong size; the game will refuse to start. Clear the selection to "
                          "use FreeBIOS.",
                          count.wrong);
    } else {
        out->ok = 1;
        // Three cases: all dumps compared by digest (0), none (kBiosDumpCount), or a mix, where
        // size_only = 1 reports one dump checked by size only.
        if (count.size_only == 0)
            copy_text_bounded(out->text, size, "Retail BIOS + firmware dumps verified (SHA-1 ok).");
        else if (count.size_only == kBiosDumpCount)
            copy_text_bounded(out->text, size,
                              "Retail BIOS + firmware dumps have the right sizes (SHA-1 not checked: no digests are "
                              "configured in this build).");
        else
            std::snprintf(out->text, size,
                          "Retail BIOS + firmware dumps verified; %d checked by size only (no SHA-1 digest is "
                          "configured in this build).",
                          count.size_only);
    }
    return 1;
}

int describe_bios_folder(const char* folder, MeridoLauncherCBiosStatus* out) {
    return describe_bios_folder_with(kBiosDumps, folder, out);
}
