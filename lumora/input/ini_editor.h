// The one in-place writer of INI files shared with a console runtime: sets one key of one
// section and keeps every other line (comments, other keys and sections, blank lines and
// their order) as it was. Sections and keys compare without regard to ASCII case.
#pragma once

// The key line is "key = value" (a null value writes an empty one), at most 767 characters.
// A missing or empty file is created with the section header and the key line. Nothing is
// written when the file exists but cannot be read, when the section name is longer than a
// header holds (95 characters), or when the new file cannot be written. Control characters
// are removed from the section, key and value first. Lines are written with line feeds.
void ini_set_key(const char* path, const char* section, const char* key, const char* value);
