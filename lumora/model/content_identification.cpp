// Content identification
//   small helpers ........... nouns, SBI paths, digest texts
//   digests and verdict ..... copier headers, rules, known dumps, archives, notes
//   disc sets ............... bookkeeping after a selection, disc identity
//   model_select_content, model_complete_content_digests
//   disc-set operations ..... select, set path, find siblings
//   texts ................... required ROM, verdict line, report
#include "lumora/model/content_identification.h"

#include "lumora/model/bios_status.h"
#include "lumora/model/checksums.h"
#include "lumora/model/file_digests.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/content_rules.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/remembered_selection.h"
#include "lumora/model/safe_write.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kSbiNotice = "Select a supported disc first, then select its matching SBI file.";
constexpr const char* kNotReadNote = "This file could not be read.";
constexpr const char* kNotOpenedNote = "This file could not be opened. It may have been moved or deleted.";
constexpr const char* kEmptyNote = "This file is empty.";
// Unlike the notes above, this one is a format string: read_and_identify fills in the noun and the
// limit in MiB before it passes the result to set_unreadable.
constexpr const char* kTooLargeNote = "This file is too large to be the supported %s (over %u MiB).";

// ---------------------------------------------------------------------------- small helpers

inline char fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Falls back when the host's noun is null or empty, so callers can hand the result straight to a
// "%s" without a test of their own.
const char* noun_of(const LauncherModel* model) {
    return model->media_noun && *model->media_noun ? model->media_noun : "ROM";
}

const char* title_of(const LauncherModel* model) {
    return model->title && *model->title ? model->title : "This game";
}

bool is_disc_profile(const LauncherModel* model) { return model->profile && model->profile->disc_based; }

// The length test comes first because path[n - 4] would lie before the string for anything shorter
// than four characters. The ending is compared in either case, so "Game.SBI" counts, and so does a
// bare ".sbi".
bool is_sbi_path(const char* path) {
    size_t n = std::strlen(path);
    return n > 3 && path[n - 4] == '.' && fold(path[n - 3]) == 's' && fold(path[n - 2]) == 'b' &&
           fold(path[n - 1]) == 'i';
}

// Both separators count, so a Windows-style path is cut as well. A path that ends in a separator
// gives an empty string, and one without any separator comes back whole. The result points into
// the argument and lives only as long as it does.
const char* last_path_part(const char* path) {
    const char* part = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') part = p + 1;
    return part;
}

bool non_empty(const char* text) { return text && *text; }

// Each step writes two digits and a terminator, and the next step overwrites that terminator. The
// last one lands at out[64], which is why the buffer needs 65 characters.
void sha256_text(const uint8_t digest[32], char out[65]) {
    for (int i = 0; i < 32; ++i) std::snprintf(out + 2 * i, 3, "%02x", digest[i]);
}

// ---------------------------------------------------------------------------- digests and verdict

// The file's text of each digest kind, compared with a known dump's texts.
bool dump_matches(const MeridoLauncherCKnownDump& dump, const LauncherModel* m) {
    const char* wanted[3] = {dump.sha256, dump.sha1, dump.crc32};
    const char* have[3] = {m->content_sha256, m->content_sha1, m->content_crc32};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        if (!non_empty(wanted[i])) continue;
        if (!equals_ignore_case(wanted[i], have[i])) return false;
        any = true;
    }
    return any;
}

// The first matching entry, unless a later match is accepted and the kept one is not.
const MeridoLauncherCKnownDump* match_known_dump(const LauncherModel* m) {
    const MeridoLauncherCKnownDump* kept = nullptr;
    if (!m->known_dumps) return nullptr;
    for (int i = 0; i < m->known_dump_count; ++i) {
        const MeridoLauncherCKnownDump& dump = m->known_dumps[i];
        if (!dump_matches(dump, m)) continue;
        // Several entries can describe the same bytes. With a rejected entry first and an accepted
        // one third, the third replaces the first; after that nothing replaces it, so order
        // decides only between entries of equal standing.
        if (!kept || (!kept->accepted && dump.accepted)) kept = &dump;
    }
    return kept;
}

// Every test checks the size before it looks at the bytes, because a file under 16 bytes leaves
// the rest of the caller's head buffer unset. Null means that none of these archive signatures was
// found.
const char* archive_kind(const uint8_t* data, size_t size) {
    if (size >= 4 && data[0] == 'P' && data[1] == 'K' &&
        ((data[2] == 3 && data[3] == 4) || (data[2] == 5 && data[3] == 6) || (data[2] == 7 && data[3] == 8)))
        return "ZIP";
    static const uint8_t k7z[6] = {0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C};
    static const uint8_t kRar[6] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07};
    if (size >= 6 && std::memcmp(data, k7z, 6) == 0) return "7-Zip";
    if (size >= 6 && std::memcmp(data, kRar, 6) == 0) return "RAR";
    if (size >= 2 && data[0] == 0x1F && data[1] == 0x8B) return "gzip";
    return nullptr;
}

// Where the hashed bytes start, from the file's first bytes (head, up to 16) and its size.
// A DS ROM is always hashed whole, as the launch check does; other consoles skip a copier
// header.
uint64_t copier_header_size(const LauncherModel* m, const uint8_t* head, uint64_t size) {
    if (m->profile && std::strcmp(m->profile->code, "nds") == 0) return 0;
    // The size test both guarantees that four head bytes were read and leaves at least one byte to
    // hash after the header. A 40976-byte file with this signature is hashed from byte 16, so
    // 40960 bytes count.
    if (size > 16 && std::memcmp(head, "NES\x1A", 4) == 0) return 16;
    // Without a signature only the length tells: 1049088 bytes is 1024 whole KiB plus 512, so the
    // first 512 bytes are skipped, while a file of exactly 1048576 bytes is hashed from its start.
    if (size % 1024 == 512) return 512;
    return 0;
}

// SHA-1 always; SHA-256 and CRC-32 only when a rule or a known dump compares them. The
// others wait for model_complete_content_digests.
unsigned digests_needed(const LauncherModel* m) {
    // SHA-1 is the base for everything later: model_complete_content_digests refuses to work
    // without it and uses it to confirm that the file still holds the same bytes.
    unsigned kinds = kDigestSha1;
    if (has_sha256_rule(m)) kinds |= kDigestSha256;
    if (m->accepted_crc32_set) kinds |= kDigestCrc32;
    if (m->known_dumps)
        for (int i = 0; i < m->known_dump_count; ++i) {
            if (non_empty(m->known_dumps[i].sha256)) kinds |= kDigestSha256;
            if (non_empty(m->known_dumps[i].crc32)) kinds |= kDigestCrc32;
        }
    return kinds;
}

// Only the kinds that were computed are written. The other texts stay as they were, and after a
// fresh selection that means empty, which the report and the dump comparison read as "not taken".
void store_digest_texts(LauncherModel* m, const FileDigests& d) {
    if (d.kinds & kDigestSha1) hex_digest(d.sha1, m->content_sha1);
    if (d.kinds & kDigestSha256) sha256_text(d.sha256, m->content_sha256);
    if (d.kinds & kDigestCrc32) std::snprintf(m->content_crc32, sizeof m->content_crc32, "%08X", d.crc32);
}

// The host's identify callback takes the hashed bytes themselves: the one road that holds
// the file whole, taken only for a file that matched nothing.
int ask_host_to_identify(LauncherModel* m, int fd, uint64_t offset, uint64_t length, char text[256]) {
    // One byte is requested for an empty range so that a null result can only mean that memory ran
    // out. The length is bounded by the kContentReadMax check made earlier in read_and_identify.
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(length ? size_t(length) : 1));
    if (!bytes) return 0;
    uint64_t done = 0;
    while (done < length) {
        // Reading by position leaves the descriptor's own offset alone. An interrupted read is
        // retried; an error or an early end stops the loop, and then done falls short of length
        // and the host is not asked about a partial file.
        ssize_t got = ::pread(fd, bytes + done, size_t(length - done), off_t(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += uint64_t(got);
    }
    int recognised = done == length ? m->identify_content(m->identify_user, bytes, size_t(length), text, 256) : 0;
    std::free(bytes);
    return recognised;
}

// The verdict from the digests of the hashed bytes (offset to the end of the file) and the
// file's first bytes.
void identify_digests(LauncherModel* m, const FileDigests& d, const uint8_t* head, size_t head_size, int fd,
                      uint64_t offset, uint64_t hashed_size) {
    m->crc_matched = m->accepted_crc32_set && (d.kinds & kDigestCrc32) && d.crc32 == m->accepted_crc32;
    // The loop stops at the first match and never resets the flag, so it depends on
    // model_select_content having cleared sha256_matched beforehand. The SHA-1 loop below works
    // the same way, and also passes over null or empty entries.
    if (has_sha256_rule(m) && (d.kinds & kDigestSha256))
        for (size_t i = 0; i < m->accepted_sha256_count && !m->sha256_matched; ++i)
            m->sha256_matched = std::memcmp(m->accepted_sha256[i], d.sha256, 32) == 0;
    if (has_sha1_rule(m))
        for (size_t i = 0; i < m->accepted_sha1_count && !m->sha1_matched; ++i)
            m->sha1_matched = non_empty(m->accepted_sha1[i]) && equals_ignore_case(m->accepted_sha1[i], m->content_sha1);

    const MeridoLauncherCKnownDump* dump = match_known_dump(m);
    // The name is kept whatever the verdict turns out to be, so the report can say what the file
    // is even when it is the wrong one.
    if (dump) copy_text_bounded(m->identified_name, sizeof m->identified_name, dump->name);

    bool any_rule = m->accepted_crc32_set || has_sha256_rule(m) || has_sha1_rule(m);
    // Each kind of rule that was given must be met, while within one kind a single matching entry
    // is enough. With a CRC-32 rule and a list of three SHA-1 texts, the file must match the
    // CRC-32 and any one of the three.
    bool all_matched = (!m->accepted_crc32_set || m->crc_matched) && (!has_sha256_rule(m) || m->sha256_matched) &&
                       (!has_sha1_rule(m) || m->sha1_matched);
    // The host's rules are settled before the dump table, so a file that meets them all is
    // verified even if its dump entry is not marked accepted.
    if (any_rule && all_matched) {
        m->content_verdict = kVerdictVerified;
        return;
    }
    // The archive test precedes the exit for hosts without rules, so a zipped ROM is reported
    // there too. It is skipped for a file that matched a known dump, since its bytes are already
    // accounted for.
    if (!dump) {
        if (const char* kind = archive_kind(head, head_size)) {
            const char* noun = noun_of(m);
            m->content_verdict = kVerdictArchive;
            std::snprintf(m->content_note, sizeof m->content_note,
                          "This is a %s archive, not a %s. Extract it first, then select the %s file that was inside.",
                          kind, noun, noun);
            return;
        }
    }
    // An accepted dump verifies the file on its own, even where one of the rules above did not
    // match.
    if (dump && dump->accepted) {
        m->content_verdict = kVerdictVerified;
        return;
    }
    // With neither a rule nor an accepted dump there is nothing to call the file wrong against.
    // This holds even when it matched a dump that is not accepted; only the name recorded above
    // shows that.
    if (!any_rule && !has_accepted_dump(m)) {
        m->content_verdict = kVerdictNotVerified;
        return;
    }

    char required[640];
    model_required_rom_text(m, required);
    const char* title = title_of(m);
    if (dump) {
        m->content_verdict = kVerdictWrong;
        std::snprintf(m->content_note, sizeof m->content_note, "This is %s. %s needs %s.",
                      non_empty(dump->name) ? dump->name : "a different ROM", title, required);
        if (non_empty(dump->note)) append_format(m->content_note, sizeof m->content_note, " %s", dump->note);
    } else {
        m->content_verdict = kVerdictNotRecognized;
        char host_text[256] = {};
        int recognised = m->identify_content ? ask_host_to_identify(m, fd, offset, hashed_size, host_text) : 0;
        // The host may have filled all 256 bytes without a terminator, so one is forced before the
        // text is tested or printed.
        host_text[sizeof host_text - 1] = '\0';
        if (recognised && host_text[0])
            std::snprintf(m->content_note, sizeof m->content_note, "This file matches no known dump. %s %s needs %s.",
                          host_text, title, required);
        else
            std::snprintf(m->content_note, sizeof m->content_note,
                          "This file matches no known dump: it may be another revision or region, a hack, a "
                          "translation or a bad dump. %s needs %s.",
                          title, required);
    }
    // Only the wrong and the unrecognised verdicts get this far; the earlier verdicts returned
    // above, so the host's extra advice is never added to them.
    if (non_empty(m->identify_note)) append_format(m->content_note, sizeof m->content_note, " %s", m->identify_note);
}

void set_unreadable(LauncherModel* m, const char* note) {
    m->content_verdict = kVerdictUnreadable;
    copy_text_bounded(m->content_note, sizeof m->content_note, note);
}

// Reads from the start of the file and accepts nothing short: reaching the end early counts as
// failure, so a file that shrank after its size was taken is not judged on a partly filled buffer.
bool read_exactly(int fd, uint8_t* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t got = ::pread(fd, out + done, size - done, off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += size_t(got);
    }
    return true;
}

// Closes the descriptor on every way out of the scope. A negative value stands for a failed open
// and is left alone.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens the selected file, takes its size and, for a ROM, identifies its bytes as they are
// read, a chunk at a time. False when the file did not open; an empty ROM is left without
// a verdict.
bool read_and_identify(LauncherModel* m) {
    struct stat st{};
    // Only a successful stat of something that is not a regular file is handled here. When stat
    // itself fails, the code goes on to the open below, whose failure makes the caller report that
    // the file could not be opened.
    if (::stat(m->content_path, &st) == 0 && !S_ISREG(st.st_mode)) {
        // A folder, a FIFO or a device: something is there, but no file to read (and
        // opening a FIFO would wait for a writer).
        if (!is_disc_profile(m)) set_unreadable(m, kNotReadNote);
        return true;
    }
    const FdCloser file{open_regular_file(m->content_path)};
    if (file.fd < 0) return false;
    const FileStamp stamp = file_stamp_of(file.fd);
    const long size = stamp.valid ? long(stamp.size) : -1;
    // A shift by 17 turns bytes into megabits, as 2^17 bytes hold 2^20 bits. A file of 4194304
    // bytes reads "4.00 MB (32 Mbit)".
    if (size > 0)
        std::snprintf(m->content_size_text, sizeof m->content_size_text, "%.2f MB (%ld Mbit)",
                      double(size) / 1048576.0, size >> 17);
    if (is_disc_profile(m)) return true;  // a disc image is never read
    if (size <= 0) return true;
    // Checked before any content is read. The verdict is the general "unreadable" one, and the
    // separate content_too_large flag lets model_rom_status_text say "too large" instead.
    if (uint64_t(size) > kContentReadMax) {
        char note[160];
        std::snprintf(note, sizeof note, kTooLargeNote, noun_of(m), unsigned(kContentReadMax >> 20));
        set_unreadable(m, note);
        m->content_too_large = true;
        return true;
    }
    uint8_t head[16];
    const size_t head_size = size < 16 ? size_t(size) : 16;
    if (!read_exactly(file.fd, head, head_size)) {
        set_unreadable(m, kNotReadNote);
        return true;
    }
    const uint64_t offset = copier_header_size(m, head, uint64_t(size));
    FileDigests digests;
    const unsigned kinds = digests_needed(m);
    // The digest made at start-up can stand in only when the hashed range is the whole file and
    // SHA-1 is the only kind wanted. A copier header or one more kind means reading the file here.
    if (offset == 0 && kinds == kDigestSha1 && take_prefetched_sha1(file.fd, digests.sha1)) {
        digests.kinds = kDigestSha1;   // hashed at start-up while the window opened
    } else if (!digest_file_range(file.fd, offset, uint64_t(size) - offset, kinds, &digests)) {
        set_unreadable(m, kNotReadNote);
        return true;
    }
    // The stamp and the offset are kept so that model_complete_content_digests can later check
    // that it has the same file and hash the same range again.
    m->content_stamp = stamp;
    m->content_hashed_offset = offset;
    store_digest_texts(m, digests);
    // The offset is not handed over, so only a digest that covers the whole file is remembered
    // under this stamp.
    if (offset == 0) remember_identified_sha1(stamp, m->content_sha1);
    identify_digests(m, digests, head, head_size, file.fd, offset, uint64_t(size) - offset);
    return true;
}

// ---------------------------------------------------------------------------- disc sets

bool same_disc(const char* disc_path, const char* content_path, const char* content_stem) {
    if (std::strcmp(disc_path, content_path) == 0) return true;
    if (!content_stem[0]) return false;
    char stem[128];
    return lower_file_stem(disc_path, stem) > 0 && std::strcmp(stem, content_stem) == 0;
}

// Ties the selected path to a slot of the disc set. A path found in the set makes its slot
// current; an unknown path overwrites the current slot instead. With an empty path the slots stay
// as they are. Without a set, current_disc is -1, and other code must not use it as an index then.
void bookkeep_disc_set(LauncherModel* m) {
    if (!m->disc_set || m->disc_count <= 0) {
        m->current_disc = -1;
        return;
    }
    if (m->current_disc < 0 || m->current_disc >= m->disc_count) m->current_disc = 0;
    if (m->content_path[0]) {
        char stem[128];
        lower_file_stem(m->content_path, stem);
        int match = -1;
        for (int i = 0; i < m->disc_count && match < 0; ++i)
            if (same_disc(model_disc_path(m, i), m->content_path, stem)) match = i;
        if (match >= 0)
            m->current_disc = match;
        else if (m->content_selected)
            copy_text_bounded(m->disc_paths[m->current_disc], sizeof m->disc_paths[0], m->content_path);
    }
    // The settings hold the disc's number as given by model_disc_number, not the slot index.
    m->settings.disc_number = model_disc_number(m, m->current_disc);
}

void clear_disc_identity(LauncherModel* m) {
    m->disc_serial[0] = '\0';
    m->disc_region[0] = '\0';
    m->disc_header_ok = false;
    m->disc_verdict = 0;
    m->disc_track_count = 0;
    m->disc_tracks_ok = 0;
    m->disc_identity[0] = '\0';
    m->disc_track_note[0] = '\0';
    m->disc_sbi_state = 0;
}

// Runs only for disc-based profiles, so m->profile is known to be set when it is dereferenced
// below. The old identity is cleared first, so deselecting a disc leaves no serial or region
// behind.
void identify_disc_content(LauncherModel* m) {
    clear_disc_identity(m);
    if (!m->content_selected) return;
    if (m->identify_disc) {
        MeridoLauncherCDiscInfo info{};
        // The host's answer takes precedence and ends the function. The profile's own
        // identification gets its turn only when the host has no callback or the callback
        // declined.
        if (m->identify_disc(m->content_path, &info, m->profile)) {
            // The host's texts need not be terminated within their fields.
            info.serial[sizeof info.serial - 1] = '\0';
            info.region[sizeof info.region - 1] = '\0';
            info.identity[sizeof info.identity - 1] = '\0';
            info.track_note[sizeof info.track_note - 1] = '\0';
            copy_text_bounded(m->disc_serial, sizeof m->disc_serial, info.serial);
            copy_text_bounded(m->disc_region, sizeof m->disc_region, info.region);
            m->disc_header_ok = info.header_ok != 0;
            m->disc_verdict = info.verdict;
            m->disc_track_count = info.track_count;
            m->disc_tracks_ok = info.tracks_ok;
            copy_text_bounded(m->disc_identity, sizeof m->disc_identity, info.identity);
            copy_text_bounded(m->disc_track_note, sizeof m->disc_track_note, info.track_note);
            m->disc_sbi_state = info.sbi_state;
            // The host can end the launcher from within the identification. Both the flag and the
            // quit action are set, and the identity fields are already filled in by then.
            if (info.exit_launcher) {
                m->host_requested_exit = true;
                m->action = kActionQuit;
            }
            return;
        }
    }
    if (m->profile->identify_disc && m->profile->identify_disc(m, m->content_path)) return;
    copy_text_bounded(m->disc_serial, sizeof m->disc_serial, "SXQD-70031");
    copy_text_bounded(m->disc_region, sizeof m->disc_region, non_empty(m->region) ? m->region : "NTSC-U");
    m->disc_header_ok = true;
    m->disc_verdict = 1;
}

// Hands an SBI file to the host for the disc at disc_path; true when the host named a
// path to select, which is then in out.
bool take_sbi(LauncherModel* m, const char* disc_path, const char* sbi_path, char out[512]) {
    m->setup_notice[0] = '\0';
    if (!non_empty(disc_path) || !m->match_sbi) {
        copy_text_bounded(m->setup_notice, sizeof m->setup_notice, kSbiNotice);
        return false;
    }
    // The buffer is cleared before the call and its last byte is set to zero after it, as is that
    // of the notice, so both are terminated strings whatever the callback wrote.
    std::memset(out, 0, 512);
    int taken = m->match_sbi(disc_path, sbi_path, out, 512, m->setup_notice, sizeof m->setup_notice);
    out[511] = '\0';
    m->setup_notice[sizeof m->setup_notice - 1] = '\0';
    return taken != 0;
}

}  // namespace

// ---------------------------------------------------------------------------- model_select_content

void model_select_content(LauncherModel* m, const char* path) {
    if (!m) return;
    // While the content is locked, the one selection still let through is that of the path already
    // chosen, which identifies the same file afresh. A null path is refused as well.
    if (m->content_locked && !(path && std::strcmp(path, m->content_path) == 0)) return;
    // The path may point into the model's own fields, which change below.
    std::string chosen = path ? path : "";

    // An SBI file never becomes the content itself. It is offered to the host together with the
    // current disc, and if the host names a path, the selection starts over with that one.
    // Otherwise the present selection stays untouched.
    if (is_sbi_path(chosen.c_str())) {
        char out[512];
        if (take_sbi(m, m->content_selected ? m->content_path : nullptr, chosen.c_str(), out))
            model_select_content(m, out);
        return;
    }

    m->setup_notice[0] = '\0';
    m->content_selected = !chosen.empty();
    copy_text_bounded(m->content_path, sizeof m->content_path, chosen.c_str());

    // Every result of the previous file is wiped before the new one is read. The match flags and
    // digest texts matter most: identify_digests only ever raises the SHA flags, and stale texts
    // could match a known dump.
    m->content_sha1[0] = '\0';
    m->patched_rom_path[0] = '\0';
    m->patched_rom_sha1[0] = '\0';
    copy_text_bounded(m->content_display_name, sizeof m->content_display_name,
                      m->content_selected ? last_path_part(m->content_path) : "(none)");
    m->crc_matched = m->sha256_matched = m->sha1_matched = false;
    m->content_size_text[0] = '\0';
    m->content_verdict = kVerdictNone;
    m->content_too_large = false;
    m->content_sha256[0] = '\0';
    m->content_crc32[0] = '\0';
    m->content_stamp = FileStamp{};
    m->content_hashed_offset = 0;
    m->identified_name[0] = '\0';
    m->content_note[0] = '\0';

    if (m->content_selected) {
        bool opened = read_and_identify(m);
        // For a ROM, a missing verdict at this point means that the file did not open or had no
        // bytes, and the return value tells the two apart. Discs are left out because their images
        // are not hashed and get no verdict.
        if (!is_disc_profile(m) && m->content_verdict == kVerdictNone)
            set_unreadable(m, opened ? kEmptyNote : kNotOpenedNote);
    }
    if (!m->content_size_text[0]) copy_text_bounded(m->content_size_text, sizeof m->content_size_text, "--");

    bookkeep_disc_set(m);
    if (is_disc_profile(m)) identify_disc_content(m);

    // The prompt depends on crc_matched, which is true only if a CRC-32 rule was given and met. A
    // ROM verified by SHA-1 or by a known dump alone does not raise it.
    m->msu1_prompt = m->msu1_offered && non_empty(m->msu1_patch_path) && m->content_selected && m->crc_matched &&
                     !m->msu1_prompt_answered;
    if (m->needs_bios && m->bios_status_for_content) model_refresh_bios_status(m);
}

bool model_complete_content_digests(LauncherModel* m) {
    // A stored SHA-1 is the sign that the content was read and hashed, so discs, unreadable files
    // and oversized files stop here.
    if (!m || !m->content_selected || !m->content_sha1[0]) return false;
    if (m->content_sha256[0] && m->content_crc32[0]) return true;
    const FdCloser file{open_regular_file(m->content_path)};
    // The path may lead to another file by now, or the file may have been rewritten. The stamp is
    // compared before the costly read, and the SHA-1 check below then covers the contents.
    if (file.fd < 0 || !same_file_stamp(file_stamp_of(file.fd), m->content_stamp)) return false;
    const uint64_t offset = m->content_hashed_offset;
    FileDigests digests;
    // The sizes are unsigned, so the subtraction would wrap to a huge length if the offset were
    // larger than the size. The comparison has to come first.
    if (m->content_stamp.size < offset ||
        !digest_file_range(file.fd, offset, m->content_stamp.size - offset, kDigestSha1 | kDigestSha256 | kDigestCrc32,
                           &digests))
        return false;
    // The bytes read now must be those identified.
    char sha1_text[41];
    hex_digest(digests.sha1, sha1_text);
    if (std::strcmp(sha1_text, m->content_sha1) != 0) return false;
    // Only the texts are filled in. The verdict, the match flags and the note stay as the
    // selection left them.
    store_digest_texts(m, digests);
    return true;
}

// ---------------------------------------------------------------------------- disc-set operations

void model_select_disc(LauncherModel* m, int index) {
    if (!m || index < 0 || index >= m->disc_count || index == m->current_disc) return;
    // Set before the selection because an empty slot passes an empty path, which bookkeep_disc_set
    // cannot look up; it then keeps the index stored here.
    m->current_disc = index;
    model_select_content(m, m->disc_set ? model_disc_path(m, index) : "");
}

void model_set_disc_path(LauncherModel* m, int index, const char* path) {
    if (!m || index < 0 || index >= m->disc_count) return;
    std::string chosen = path ? path : "";
    if (is_sbi_path(chosen.c_str())) {
        char out[512];
        // The SBI file is matched against the disc already in this slot, not against the selected
        // content. If the host names no path, the slot keeps its old one.
        if (!take_sbi(m, m->disc_set ? model_disc_path(m, index) : nullptr, chosen.c_str(), out)) return;
        chosen = out;
    }
    copy_text_bounded(m->disc_paths[index], sizeof m->disc_paths[index], chosen.c_str());
    // Only the current disc is selected and identified again; a change to another slot is just
    // stored until that disc is chosen.
    if (index == m->current_disc) model_select_content(m, model_disc_path(m, index));
}

namespace {

// Rewrites every "<word><separator><from>" of the path (letters of the word in any case, the
// number not followed by a further digit) to the same word and separator with <to>. Empty
// when nothing was rewritten.
std::string renumbered_path(const std::string& path, const char* word, const char* separator, int from, int to) {
    const std::string number = std::to_string(from);
    const size_t word_length = std::strlen(word);
    const size_t separator_length = std::strlen(separator);
    std::string out;
    bool rewritten = false;
    for (size_t i = 0; i < path.size();) {
        size_t digits = i + word_length + separator_length;
        size_t end = digits + number.size();
        // The bounds are settled before any character is compared; the loop and the comparisons
        // below all depend on this flag.
        bool match = end <= path.size();
        for (size_t k = 0; match && k < word_length; ++k) match = fold(path[i + k]) == word[k];
        // The last test keeps longer numbers whole: looking for 1, "disc 12" is not a match
        // because a digit follows, while "disc 1)" is.
        match = match && path.compare(i + word_length, separator_length, separator) == 0 &&
                path.compare(digits, number.size(), number) == 0 &&
                (end == path.size() || path[end] < '0' || path[end] > '9');
        if (match) {
            out.append(path, i, word_length + separator_length);
            out += std::to_string(to);
            i = end;
            rewritten = true;
        } else {
            out += path[i++];
        }
    }
    return rewritten ? out : std::string();
}

}  // namespace

int model_find_sibling_discs(LauncherModel* m) {
    if (!m || !m->disc_set || m->disc_count <= 1) return 0;
    int reference = -1;
    for (int i = 0; i < m->disc_count && reference < 0; ++i)
        if (model_disc_present(m, i)) reference = i;
    if (reference < 0) return 0;
    // Copied into a string because model_set_disc_path, called in the loop, changes the model's
    // path fields and may even select new content.
    const std::string reference_path = model_disc_path(m, reference);
    const int reference_number = model_disc_number(m, reference);

    static const char* const kWords[] = {"disc", "cd"};
    static const char* const kSeparators[] = {" ", ""};
    int found = 0;
    for (int j = 0; j < m->disc_count; ++j) {
        if (model_disc_present(m, j)) continue;
        int number = model_disc_number(m, j);
        // A slot with the reference's number would be rewritten to the reference's own path, and
        // the same file would fill two slots.
        if (number == reference_number) continue;
        bool located = false;
        for (const char* word : kWords) {
            for (const char* separator : kSeparators) {
                std::string candidate = renumbered_path(reference_path, word, separator, reference_number, number);
                // An empty candidate means that this spelling does not occur in the reference
                // path. Paths over 511 characters would not fit a 512-byte field with their
                // terminator, and the file must really open before the slot is filled.
                if (candidate.empty() || candidate.size() > 511 || !file_opens_for_reading(candidate.c_str())) continue;
                model_set_disc_path(m, j, candidate.c_str());
                ++found;
                located = true;
                break;
            }
            // The inner break leaves only the separator loop, so this one ends the word loop too.
            // Each slot takes the first spelling that works, in the order "disc 1", "disc1", "cd
            // 1", "cd1", and is counted once.
            if (located) break;
        }
    }
    return found;
}

// ---------------------------------------------------------------------------- texts

void model_required_rom_text(const LauncherModel* m, char out[640]) {
    if (!out) return;
    out[0] = '\0';
    if (!m) return;
    constexpr size_t kSize = 640;
    int accepted = 0;
    if (m->known_dumps) {
        for (int i = 0; i < m->known_dump_count; ++i) {
            const MeridoLauncherCKnownDump& dump = m->known_dumps[i];
            if (!dump.accepted) continue;
            // The counter is zero for the first accepted dump, so " or " goes only between
            // entries. Each entry shows a single digest, the first it has of SHA-256, SHA-1 and
            // CRC-32.
            append_format(out, kSize, "%s%s", accepted++ ? " or " : "",
                          non_empty(dump.name) ? dump.name : "the supported ROM");
            if (non_empty(dump.sha256)) append_format(out, kSize, " (SHA-256 %s)", dump.sha256);
            else if (non_empty(dump.sha1)) append_format(out, kSize, " (SHA-1 %s)", dump.sha1);
            else if (non_empty(dump.crc32)) append_format(out, kSize, " (CRC32 %s)", dump.crc32);
        }
    }
    // The rules are described only if no accepted dump was listed. Where neither exists the text
    // stays empty, and the report then leaves out its "Required" line.
    if (accepted) return;
    if (has_sha256_rule(m)) {
        char digest[65];
        sha256_text(m->accepted_sha256[0], digest);
        append_format(out, kSize, "the ROM it was built from (SHA-256 %s)", digest);
    } else if (has_sha1_rule(m) && m->accepted_sha1[0]) {
        append_format(out, kSize, "the ROM it was built from (SHA-1 %s)", m->accepted_sha1[0]);
    } else if (m->accepted_crc32_set) {
        append_format(out, kSize, "the ROM it was built from (CRC32 %08X)", m->accepted_crc32);
    }
}

int model_rom_status_text(const LauncherModel* m, char* buffer, size_t size) {
    if (!m) return 0;
    // Indexed by the verdict's value, so the entries must stay in the order of the verdict
    // constants, and a new verdict needs its text at the matching place.
    static const char* const kTexts[] = {
        nullptr, "%s verified", "%s not verified", "Wrong %s", "%s not recognized", "Archive, not a %s",
        "%s unreadable",
    };
    const char* format = "%s not recognized";
    if (m->content_verdict == kVerdictUnreadable && m->content_too_large)
        format = "%s too large";
    else if (m->content_verdict >= kVerdictVerified && m->content_verdict <= kVerdictUnreadable)
        format = kTexts[m->content_verdict];
    else if (!m->content_selected)
        format = "No %s loaded";
    // A null buffer is passed with size 0, so the call only measures. The result is the length of
    // the full text, which can exceed what fitted into the buffer.
    return std::snprintf(buffer, buffer ? size : 0, format, noun_of(m));
}

size_t model_rom_report(const LauncherModel* m, char* buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    if (!m) return 0;
    char verdict[64];
    model_rom_status_text(m, verdict, sizeof verdict);
    append_format(buffer, size, "%s: %s\n", m->title ? m->title : "", verdict);
    append_format(buffer, size, "File: %s\n", m->content_path[0] ? m->content_path : "(none)");
    // Each digest that was taken (all three after model_complete_content_digests).
    if (m->content_sha256[0]) append_format(buffer, size, "SHA-256: %s\n", m->content_sha256);
    if (m->content_sha1[0]) append_format(buffer, size, "SHA-1: %s\n", m->content_sha1);
    if (m->content_crc32[0]) append_format(buffer, size, "CRC32: %s\n", m->content_crc32);
    if (m->identified_name[0]) append_format(buffer, size, "Identified as: %s\n", m->identified_name);
    char required[640];
    model_required_rom_text(m, required);
    if (required[0]) append_format(buffer, size, "Required: %s\n", required);
    if (m->content_note[0]) append_format(buffer, size, "%s\n", m->content_note);
    // Unlike model_rom_status_text, this returns the length of what the buffer really holds, so a
    // caller cannot tell from it that a small buffer cut the report short.
    return std::strlen(buffer);
}
