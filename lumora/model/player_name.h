// The player name the game shows and sends online (the console nickname): what a name may
// hold, shared by the window's name field and the game's settings file.
#pragma once
#include <cstddef>

// At most this many characters (bytes: every accepted character is one byte).
constexpr size_t kPlayerNameMaxLength = 10;

// 1 to 10 bytes, no space first or last, each an ASCII letter, an ASCII digit or one of
// " -_.,!?'()[]{}+=@#&*:;/". Any other byte (every byte of a multi-byte character too)
// refuses the name.
bool is_valid_player_name(const char* text, size_t length);
