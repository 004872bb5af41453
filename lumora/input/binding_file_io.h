// Reading and writing the binding files of the console runtimes: capped whole-file reads
// that tell a missing file from an unreadable one, and texts made fit for an INI line.
#pragma once
#include "lumora/model/file_helpers.h"
#include "lumora/model/safe_write.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Binding files are small; a larger one is refused rather than read.
constexpr uint64_t kBindingFileMax = uint64_t(8) << 20;

// The whole file, capped at kBindingFileMax. Only a file that does not exist is Missing.
ReadResult read_binding_file(const char* path, std::string& out);

// Replaces the whole file through the safe-write helper, unless the file is there but
// cannot be read: what the launcher could not read it never overwrites.
bool replace_binding_file(const char* path, std::string_view text);

// The whole file in a malloc block with a NUL after the data; *size gets the byte count.
// Null (and size 0) when the file is missing, unreadable or too large. The caller frees it.
char* read_file_text(const char* path, size_t* size);

// The text without ASCII control characters, DEL and the C1 controls (U+0080-U+009F),
// so that device names and other outside texts never break a line of a file.
std::string remove_control_characters(std::string_view text);

// ASCII case folding only, as the runtimes compare section and key names.
bool equal_ignoring_case(std::string_view a, std::string_view b);
// Without leading and trailing blanks and tabs.
std::string_view trim_blanks(std::string_view text);
// Without leading and trailing white space (blanks, tabs, CR, LF, VT, FF).
std::string_view trim_white_space(std::string_view text);
// ASCII lower case.
std::string lower_ascii(std::string_view text);

// The line without surrounding white space, or an empty view for a line the runtimes'
// readers skip: empty, or beginning with '#' or ';'.
std::string_view binding_content_line(std::string_view line);
// The name of a "[name]" line: the text after '[' up to the first ']', or to the end.
std::string_view bracket_section_name(std::string_view line);
