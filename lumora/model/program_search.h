// Finding a program in a PATH-style list of folders. A program found this way is started
// at the absolute path returned, never through a second search.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The first "folder/name" of the ':'-separated list that is a regular file the process may
// execute, or "" for none. Empty and relative folders are skipped (both would search the
// working folder), a name holding '/' finds nothing, and a candidate longer than
// max_length characters is skipped.
std::string find_program_in_folders(const char* name, std::string_view folders, size_t max_length = SIZE_MAX);
