// Peer texts: every text that reaches the launcher from the other side of the netplay
// table - the netplay host, a peer through the lobby server, a hand-edited moderation.ini -
// is cleaned by clean_peer_text before it is drawn, kept in a model field or handed back
// as a name:
//   - control characters are removed: C0 (U+0000-U+001F), DEL (U+007F) and C1
//     (U+0080-U+009F), so a cleaned text is always a single line and carries no codes;
//   - bytes that are not valid UTF-8 show as U+FFFD, one per broken sequence;
//   - a text is cut only between two characters, never inside one.
// A cleaned text is still the other side's words: draw it with "%s" or unformatted, never
// through translate_text, and end any label built from it in a fixed "###" id.
// Ids (account, message, lobby, match) are not peer texts: they go back byte for byte.
#pragma once
#include <cstddef>
#include <string>

struct LauncherModel;

// The cleaned text, at most max_bytes long; "" for null.
std::string clean_peer_text(const char* text, size_t max_bytes);
// What cleaning can make of raw_bytes of text: each broken byte can become the three bytes
// of U+FFFD. A text cleaned to this size loses nothing; one cleaned to its raw length can
// lose its end.
constexpr size_t peer_text_room(size_t raw_bytes) { return 3 * raw_bytes; }
// The same into a fixed field: at most size - 1 bytes and the terminator.
void copy_peer_text(char* out, size_t size, const char* text);
// A text field of a record the host filled (the table helpers terminate them), cleaned
// whole.
template <size_t N>
std::string clean_peer_field(const char (&field)[N]) {
    return clean_peer_text(field, peer_text_room(N - 1));
}

// A text slot of the netplay table, read whole through its helper (netplay_auth_error,
// netplay_signed_in_name, ...) and cleaned to at most max_bytes.
using NetplayTextCall = bool (*)(const LauncherModel* model, char* out, size_t size);
std::string netplay_peer_text(NetplayTextCall call, const LauncherModel* model, size_t max_bytes);
