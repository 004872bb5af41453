// File and text helpers of the model code.
#include "lumora/model/file_helpers.h"

#include "lumora/model/safe_write.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

inline bool is_separator(char c) { return c == '/' || c == '\\'; }
inline char fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// A path ending in a separator gives an empty part.
const char* last_part(const char* path) {
    const char* part = path;
    for (const char* p = path; *p; ++p)
        if (is_separator(*p)) part = p + 1;
    return part;
}

}  // namespace

// Measures the result with a null-buffer snprintf first, so a name that does not fit leaves out
// untouched. A name that itself holds a separator is taken as a path and the folder is ignored:
// "saves" and "a/b.cfg" give "a/b.cfg".
int join_folder_path(const char* folder, const char* name, char* out, size_t size) {
    if (!name || !*name || !out || size == 0) return 0;
    bool name_alone = !folder || !*folder || std::strpbrk(name, "/\\") != nullptr;
    int n = name_alone ? std::snprintf(nullptr, 0, "%s", name)
                       : std::snprintf(nullptr, 0, "%s/%s", folder, name);
    // The terminator needs a byte too: 9 characters fit a size of 10, 10 do not.
    if (n <= 0 || size_t(n) >= size) return 0;
    if (name_alone) std::snprintf(out, size, "%s", name);
    else std::snprintf(out, size, "%s/%s", folder, name);
    return 1;
}

void append_format(char* buffer, size_t size, const char* format, ...) {
    if (!buffer || !format || size == 0) return;
    // The buffer must already hold a terminated string; text beyond the space left is cut.
    size_t length = std::strlen(buffer);
    if (length + 1 >= size) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer + length, size - length, format, args);
    va_end(args);
}

int equals_ignore_case(const char* a, const char* b) {
    if (!a || !b) return 0;
    for (; *a && *b; ++a, ++b)
        if (fold(*a) != fold(*b)) return 0;
    // The loop stops at the shorter text, so "ab" and "abc" are told apart here.
    return *a == '\0' && *b == '\0';
}

int file_names_equal(const char* path_a, const char* path_b) {
    if (!path_a || !path_b) return 0;
    return equals_ignore_case(last_part(path_a), last_part(path_b));
}

void copy_text_bounded(char* buffer, size_t size, const char* text) {
    if (!buffer || size == 0) return;
    size_t n = text ? std::strlen(text) : 0;
    if (n > size - 1) n = size - 1;
    // memmove lets text point into the buffer itself, for example to drop a prefix.
    if (n) std::memmove(buffer, text, n);
    buffer[n] = '\0';
}

bool write_line_file(const char* folder, const char* name, const char* text) {
    if (!text || !*text) return write_lines_file(folder, name, nullptr, 0);
    return write_lines_file(folder, name, &text, 1);
}

bool write_lines_file(const char* folder, const char* name, const char* const* lines, size_t count) {
    if (!name || !*name) return false;
    std::string path;
    if (folder && *folder) {
        path = folder;
        if (!is_separator(path.back())) path += '/';
    }
    path += name;
    if (path.size() > 1099) return false;
    if (!lines || count == 0) {
        // A file already gone counts as removed.
        return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    }
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        const char* line = lines[i] ? lines[i] : "";
        // Lines are checked while the text is put together, before the file is touched, so a
        // refusal leaves the old one as it was.
        if (std::strpbrk(line, "\r\n")) return false;
        text += line;
        text += '\n';
    }
    return safe_write_file(path, text);
}

bool file_opens_for_reading(const char* path) {
    int fd = open_regular_file(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

int read_whole_file(const char* path, uint8_t** data, size_t* size, uint64_t max_size) {
    if (!path || !data || !size) return 0;
    FILE* f = fopen_regular_file(path);
    if (!f) return 0;
    if (std::fseek(f, 0, SEEK_END) != 0) { std::fclose(f); return 0; }
    long length = std::ftell(f);
    if (length < 0 || uint64_t(length) > max_size || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return 0;
    }
    // An empty file still gets a one-byte block, so success hands back a pointer to free even with
    // size 0.
    uint8_t* block = static_cast<uint8_t*>(std::malloc(length > 0 ? size_t(length) : 1));
    if (!block) { std::fclose(f); return 0; }
    if (length > 0 && std::fread(block, 1, size_t(length), f) != size_t(length)) {
        std::free(block);
        std::fclose(f);
        return 0;
    }
    std::fclose(f);
    *data = block;
    *size = size_t(length);
    return 1;
}

int read_first_line(const char* path, char buffer[1024]) {
    if (!path || !buffer) return 0;
    FILE* f = fopen_regular_file(path);
    if (!f) return 0;
    // Reads at most 1023 characters, so a longer line comes back cut. A blank first line returns 0
    // like a missing file.
    if (!std::fgets(buffer, 1024, f)) {
        buffer[0] = '\0';
        std::fclose(f);
        return 0;
    }
    std::fclose(f);
    size_t n = std::strlen(buffer);
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r')) buffer[--n] = '\0';
    return n > 0;
}

// The text "a\r\n\nb" gives three lines, "a", "" and "b": the carriage return goes with its line
// feed and the blank line in the middle is kept.
std::vector<std::string> split_file_lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        size_t stop = end == std::string_view::npos ? text.size() : end;
        size_t length = stop - start;
        if (length > 0 && text[start + length - 1] == '\r') --length;
        lines.emplace_back(text.substr(start, length));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

size_t lower_file_stem(const char* path, char buffer[128]) {
    if (!buffer) return 0;
    buffer[0] = '\0';
    if (!path) return 0;
    const char* part = last_part(path);
    size_t length = std::strlen(part);
    const char* dot = std::strrchr(part, '.');
    // Only the last dot ends the stem, and a leading dot does not: "roms/Game.V1.SFC" gives
    // "game.v1", ".Hidden" gives ".hidden".
    if (dot && dot != part) length = size_t(dot - part);
    // Leaves room for the terminator in the 128-byte buffer.
    if (length > 127) length = 127;
    for (size_t i = 0; i < length; ++i) buffer[i] = fold(part[i]);
    buffer[length] = '\0';
    return length;
}

// Unlike last_part, accepts null; the result otherwise points into path and lives only as long as
// it.
const char* path_file_name(const char* path) {
    if (!path) return "";
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

bool copy_file(const char* source, const char* destination) {
    if (!source || !destination) return false;
    FILE* in = fopen_regular_file(source);
    if (!in) return false;
    SafeFileWriter out(destination);
    char block[8192];
    bool good = out.ok();
    while (good) {
        size_t n = std::fread(block, 1, sizeof block, in);
        // fread returns 0 both at the end and on an error; only ferror tells them apart, and a
        // failed read must not reach commit.
        if (n == 0) { good = !std::ferror(in); break; }
        good = out.write(block, n);
    }
    std::fclose(in);
    return good && out.commit();
}
