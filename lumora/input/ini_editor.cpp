// In-place INI key editor.
//
// Sections:
//   1. Line tests (headers, blank lines, key lines)
//   2. ini_set_key
#include "lumora/input/ini_editor.h"

#include "lumora/input/binding_file_io.h"
#include "lumora/model/safe_write.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kKeyLineMax = 767;
constexpr size_t kSectionNameMax = 95;

// ---- 1. Line tests ------------------------------------------------------------------

size_t skip_blanks(std::string_view line, size_t at) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    return at;
}

bool is_blank(std::string_view line) { return skip_blanks(line, 0) == line.size(); }

// A header's name is the text between '[' and the first ']', or to the end of the line.
bool header_name(std::string_view line, std::string_view* name) {
    size_t at = skip_blanks(line, 0);
    if (at >= line.size() || line[at] != '[') return false;
    std::string_view rest = line.substr(at + 1);
    size_t close = rest.find(']');
    *name = close == std::string_view::npos ? rest : rest.substr(0, close);
    return true;
}

// "key", then blanks or tabs, then '='.
bool begins_with_key(std::string_view text, std::string_view key) {
    if (text.size() < key.size() || !equal_ignoring_case(text.substr(0, key.size()), key)) return false;
    size_t at = skip_blanks(text, key.size());
    return at < text.size() && text[at] == '=';
}

// The first line of [begin, end) that holds the key: live lines only, or else the first
// line commented out with one '#'.
size_t find_key_line(const std::vector<std::string>& lines, size_t begin, size_t end, std::string_view key,
                     bool commented) {
    for (size_t i = begin; i < end; ++i) {
        std::string_view line = lines[i];
        size_t at = skip_blanks(line, 0);
        bool hashed = at < line.size() && line[at] == '#';
        if (hashed != commented) continue;
        if (hashed) at = skip_blanks(line, at + 1);
        if (begins_with_key(line.substr(at), key)) return i;
    }
    return std::string::npos;
}

}  // namespace

// ---- 2. ini_set_key -----------------------------------------------------------------

void ini_set_key(const char* path, const char* section, const char* key, const char* value) {
    if (!path || !*path || !section || !key) return;
    const std::string wanted = remove_control_characters(section);
    // A cut name would never match its own header again and be appended on every call.
    if (wanted.size() > kSectionNameMax) return;

    std::string text;
    if (read_binding_file(path, text) == ReadResult::Failed) return;  // never overwrite what we cannot read
    std::vector<std::string> lines = split_file_lines(text);

    const std::string clean_key = remove_control_characters(key);
    std::string new_line = clean_key + " = " + remove_control_characters(value ? value : "");
    if (new_line.size() > kKeyLineMax) new_line.resize(kKeyLineMax);
    const std::string header = "[" + wanted + "]";

    if (lines.empty()) {
        lines = {header, new_line};
    } else {
        size_t found = std::string::npos;
        std::string_view name;
        for (size_t i = 0; i < lines.size() && found == std::string::npos; ++i)
            if (header_name(lines[i], &name) && equal_ignoring_case(name, wanted)) found = i;

        if (found == std::string::npos) {
            if (!lines.back().empty()) lines.emplace_back();
            lines.push_back(header);
            lines.push_back(new_line);
        } else {
            size_t begin = found + 1, end = begin;
            while (end < lines.size() && !header_name(lines[end], &name)) ++end;
            size_t at = find_key_line(lines, begin, end, clean_key, false);
            if (at == std::string::npos) at = find_key_line(lines, begin, end, clean_key, true);
            if (at != std::string::npos) {
                lines[at] = new_line;
            } else {
                // Below the section's last non-blank line, so trailing blank lines stay below.
                size_t insert = begin;
                for (size_t i = begin; i < end; ++i)
                    if (!is_blank(lines[i])) insert = i + 1;
                lines.insert(lines.begin() + std::ptrdiff_t(insert), new_line);
            }
        }
    }

    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += '\n';
    }
    safe_write_file(path, out);
}
