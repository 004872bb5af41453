// Whole-file reads, line splitting and control-character removal for the binding files.
#include "lumora/input/binding_file_io.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

ReadResult read_binding_file(const char* path, std::string& out) {
    // Clearing first means a refused path leaves no text of an earlier read behind.
    out.clear();
    if (!path || !*path) return ReadResult::Failed;
    return read_file_checked(path, out, kBindingFileMax);
}

bool replace_binding_file(const char* path, std::string_view text) {
    std::string old;
    // Missing passes this test, so a file that doesn't exist yet can be created; only Failed stops
    // the write.
    if (read_binding_file(path, old) == ReadResult::Failed) return false;
    return safe_write_file(path, text);
}

char* read_file_text(const char* path, size_t* size) {
    if (size) *size = 0;
    std::string text;
    if (read_binding_file(path, text) != ReadResult::Ok) return nullptr;
    // The extra byte holds the NUL. It also makes an empty file a non-null block with size 0,
    // which a caller can tell from a failure.
    char* buffer = static_cast<char*>(std::malloc(text.size() + 1));
    if (!buffer) return nullptr;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    if (size) *size = text.size();
    return buffer;
}

std::string remove_control_characters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Tabs and line breaks go too. Bytes of multi-byte UTF-8 characters are 0x80 or higher and
        // pass this test.
        if (c < 0x20 || c == 0x7F) continue;
        // U+0080-U+009F are C2 80 to C2 9F in UTF-8.
        if (c == 0xC2 && i + 1 < text.size()) {
            unsigned char next = static_cast<unsigned char>(text[i + 1]);
            // The extra step skips the second byte as well, so both bytes of the control go. C2
            // A0, the no-break space, lies outside the range and is kept.
            if (next >= 0x80 && next <= 0x9F) { ++i; continue; }
        }
        out.push_back(char(c));
    }
    return out;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string_view trim_white_space(std::string_view text) {
    // The cast matters because std::isspace is undefined for negative values, which bytes from
    // 0x80 up can be where char is signed.
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string_view binding_content_line(std::string_view line) {
    line = trim_white_space(line);
    // The result is a view into the caller's text, so that text must outlive it.
    if (!line.empty() && (line[0] == '#' || line[0] == ';')) return {};
    return line;
}

std::string_view bracket_section_name(std::string_view line) {
    // The first character is dropped without checking that it is '['. An empty line needs offset
    // 0, since substr(1) on it would throw.
    std::string_view name = line.substr(line.empty() ? 0 : 1);
    return name.substr(0, name.find(']'));
}
