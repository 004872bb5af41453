// The game password in its text file or its save record.
//
// Sections:
//   1. Password texts and records
//   2. Loading
//   3. Saving
#include "lumora/model/game_password.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/safe_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Record layout: magic in bytes 0-7, version at 8, digits at 9-20, checksum at 21, which makes the
// 22 bytes of kPasswordRecordSize.
constexpr uint8_t kRecordMagic[8] = {'Q', 'E', 'L', 'T', 'A', 'R', 'N', 0};
constexpr uint8_t kRecordVersion = 1;
constexpr size_t kDigitsAt = 9;
constexpr size_t kChecksumAt = 21;

const char* given(const char* path) { return path && *path ? path : nullptr; }

// pwrite may store less than asked, so the loop carries on from where it stopped; the descriptor's
// own position is not used.
bool write_all_at(int fd, const uint8_t* data, size_t size, off_t offset) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
        offset += n;
    }
    return true;
}

// Zero bytes from the file's end up to `size`; a file already that long is left alone.
bool grow_with_zeros(int fd, int64_t size) {
    off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) return false;
    static const uint8_t zeros[256] = {};
    while (end < size) {
        // Growing a 1900-byte file to 2048 takes one block of 148 zeros; an empty one takes eight
        // blocks of 256.
        size_t block = size - end < int64_t(sizeof zeros) ? size_t(size - end) : sizeof zeros;
        if (!write_all_at(fd, zeros, block, end)) return false;
        end += off_t(block);
    }
    return true;
}

bool save_password_text(const char* path, const char* text) {
    // Null and empty texts leave a file holding just a line feed, which loads back as no password.
    const char* value = text ? text : "";
    if (std::strpbrk(value, "\r\n")) return false;  // the file holds one line
    std::string line = value;
    line += '\n';
    return safe_write_file(path, line);
}

// Patches the record into the save, opened for update and created only when missing;
// an existing save is never truncated.
bool save_password_record(const LauncherModel* m, const char* path, const uint8_t (&digits)[kPasswordDigits]) {
    int64_t size = m->password_save_size > 0 ? m->password_save_size : kDefaultPasswordSaveSize;
    int64_t offset = m->password_record_offset > 0 ? m->password_record_offset : 0;
    // A record that would cross the end pushes the size out: with 2048, offset 2026 just fits
    // (2026 + 22 = 2048), while 2040 raises the size to 2062.
    if (offset + int64_t(kPasswordRecordSize) - 1 >= size) size = offset + int64_t(kPasswordRecordSize);

    int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    struct stat st{};
    uint8_t record[kPasswordRecordSize];
    build_game_password_record(digits, record);
    // Only a regular file has an end to grow from.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && grow_with_zeros(fd, size) &&
              write_all_at(fd, record, sizeof record, off_t(offset)) && ::fsync(fd) == 0;
    // close comes first so that the descriptor is released whatever ok holds, and a failing close
    // still counts as a failed save.
    return ::close(fd) == 0 && ok;
}

}  // namespace

// ---- 1. Password texts and records --------------------------------------------------

bool parse_game_password(const char* text, uint8_t (&digits)[kPasswordDigits]) {
    if (!text) return false;
    int count = 0;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (c >= '1' && c <= '8') {
            // Refuses a thirteenth digit before it could be written past the array.
            if (count == kPasswordDigits) return false;
            digits[count++] = uint8_t(c - '0');
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '-') {
            return false;
        }
    }
    // Too few digits fail here, with the array partly filled: use digits only after true.
    return count == kPasswordDigits;
}

// The order of the digits counts, not just their values: each step multiplies by 33 before mixing
// in the next digit. For a password starting 1, 1: 0x9A ^ 1 = 0x9B, then 0x9B * 33 = 0x13FB, ^ 1 =
// 0x13FA, cut to 0xFA.
uint8_t game_password_checksum(const uint8_t (&digits)[kPasswordDigits]) {
    uint32_t sum = 0x9Au ^ digits[0];
    for (int i = 1; i < kPasswordDigits; ++i) sum = ((sum * 33u) ^ digits[i]) & 0xFFu;
    return uint8_t(sum);
}

void build_game_password_record(const uint8_t (&digits)[kPasswordDigits], uint8_t (&record)[kPasswordRecordSize]) {
    std::memcpy(record, kRecordMagic, sizeof kRecordMagic);
    record[sizeof kRecordMagic] = kRecordVersion;
    std::memcpy(record + kDigitsAt, digits, kPasswordDigits);
    record[kChecksumAt] = game_password_checksum(digits);
}

// Writes text only after the magic, version, digit range and checksum all pass; the caller's old
// text survives a refusal. The full result needs 15 bytes with its terminator.
bool format_game_password_record(const uint8_t (&record)[kPasswordRecordSize], char* text, size_t size) {
    if (std::memcmp(record, kRecordMagic, sizeof kRecordMagic) != 0 || record[sizeof kRecordMagic] != kRecordVersion)
        return false;
    uint8_t digits[kPasswordDigits];
    std::memcpy(digits, record + kDigitsAt, kPasswordDigits);
    for (uint8_t d : digits)
        if (d < 1 || d > 8) return false;
    if (record[kChecksumAt] != game_password_checksum(digits)) return false;
    const uint8_t* d = digits;
    std::snprintf(text, size, "%u%u%u%u-%u%u%u%u-%u%u%u%u", d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8],
                  d[9], d[10], d[11]);
    return true;
}

// ---- 2. Loading ---------------------------------------------------------------------

void model_load_game_password(LauncherModel* model) {
    if (!model) return;
    model->game_password[0] = '\0';
    const char* save = given(model->password_save_path);
    // A named save takes the place of the text file: when it holds no valid record, the text file
    // is not tried.
    if (!save) {
        const char* path = given(model->password_text_path);
        FILE* in = path ? fopen_regular_file(path) : nullptr;
        if (!in) return;
        char line[sizeof model->game_password];
        if (std::fgets(line, sizeof line, in)) {
            size_t n = std::strlen(line);
            while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
            copy_text_bounded(model->game_password, sizeof model->game_password, line);
        }
        std::fclose(in);
        return;
    }
    FILE* in = fopen_regular_file(save);
    if (!in) return;
    uint8_t record[kPasswordRecordSize];
    // An offset of zero or less means the start of the save, as in save_password_record; the two
    // must agree or a saved password would not be found.
    bool read = (model->password_record_offset <= 0 || std::fseek(in, model->password_record_offset, SEEK_SET) == 0) &&
                std::fread(record, 1, sizeof record, in) == sizeof record;
    std::fclose(in);
    if (read) format_game_password_record(record, model->game_password, sizeof model->game_password);
}

// ---- 3. Saving ----------------------------------------------------------------------

bool model_save_game_password(LauncherModel* model, const char* text) {
    if (!model) return false;
    const char* save = given(model->password_save_path);
    bool saved = false;
    if (!save) {
        const char* path = given(model->password_text_path);
        saved = path && save_password_text(path, text);
    } else {
        uint8_t digits[kPasswordDigits];
        saved = parse_game_password(text, digits) && save_password_record(model, save, digits);
    }
    // Reloading makes the model show what the file now holds, such as typed digits in the
    // dddd-dddd-dddd form; a failed save leaves the shown text alone.
    if (saved) model_load_game_password(model);
    return saved;
}
