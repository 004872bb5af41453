// The player-name rule.
#include "lumora/model/player_name.h"

#include <cstring>

bool is_valid_player_name(const char* text, size_t length) {
    if (!text || length < 1 || length > kPlayerNameMaxLength) return false;
    if (text[0] == ' ' || text[length - 1] == ' ') return false;
    static const char kPunctuation[] = " -_.,!?'()[]{}+=@#&*:;/";
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        // strchr also finds the string's own terminator, so without the test for a zero byte
        // first, a name such as "ab", zero, "c" would pass as if the zero were listed punctuation.
        if (!letter && !digit && (c == '\0' || !std::strchr(kPunctuation, c))) return false;
    }
    return true;
}
