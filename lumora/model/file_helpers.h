// Fixed-buffer text helpers and whole-file input and output for the model code.
// Both '/' and '\\' count as folder separators; case folding covers A-Z only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

int join_folder_path(const char* folder, const char* name, char* out, size_t size);   // 1 when it fit
void append_format(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int equals_ignore_case(const char* a, const char* b);
int file_names_equal(const char* path_a, const char* path_b);
void copy_text_bounded(char* buffer, size_t size, const char* text);
// Writes "text\n" (safely replacing the file), or removes the file for an empty text.
// A text holding CR or LF is refused: single-line files never receive one.
bool write_line_file(const char* folder, const char* name, const char* text);
// Writes each line followed by "\n" in the same way; refused, leaving the old file, when any
// line holds CR or LF. No lines removes the file.
bool write_lines_file(const char* folder, const char* name, const char* const* lines, size_t count);
// The path names a regular file that opens for reading (never a folder, a FIFO or a
// device). read_whole_file, read_first_line and copy_file read regular files only.
bool file_opens_for_reading(const char* path);
// Whole file into a malloc block the caller frees; files above max_size are refused.
constexpr uint64_t kReadWholeFileMax = uint64_t(1) << 30;
int read_whole_file(const char* path, uint8_t** data, size_t* size, uint64_t max_size = kReadWholeFileMax);
int read_first_line(const char* path, char buffer[1024]);
// The lines of a line file: split at line feeds, one carriage return right before the end of
// a line dropped with it (a file saved by a Windows editor reads as its LF twin); the last
// line counts without a final line feed, and a final line feed adds no empty line.
std::vector<std::string> split_file_lines(std::string_view text);
size_t lower_file_stem(const char* path, char buffer[128]);
// The text after the last '/' or '\'; "" for null.
const char* path_file_name(const char* path);
// Copies through a temporary file and a rename: the destination is complete or untouched.
bool copy_file(const char* source, const char* destination);
