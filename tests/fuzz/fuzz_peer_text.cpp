// Fuzzes the peer text cleaning with its header's promises as the oracle: a cleaned text
// holds no control character (C0, DEL, C1) and is valid UTF-8, fits its limit, is cut only
// between two characters (the longest whole-character head of the text cleaned without a
// limit), loses nothing with peer_text_room of the raw length, leaves a clean text as it
// is, and fills a fixed field the same way. Input: the limit (2 bytes, little-endian),
// then the text up to its first NUL.
#include "lumora/netplay/peer_text.h"

#include "fuzz_input.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using patch_fuzz::require;

namespace {

// The length of the well-formed, non-control UTF-8 character at p, else 0. Written from
// the Unicode table of well-formed byte sequences.
size_t clean_character(const unsigned char* p, size_t left) {
    const unsigned char c = p[0];
    if (c < 0x80) return c >= 0x20 && c != 0x7F ? 1 : 0;
    size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) n = 3, low = 0xA0;
    else if (c >= 0xE1 && c <= 0xEC) n = 3;
    else if (c == 0xED) n = 3, high = 0x9F;
    else if (c >= 0xEE && c <= 0xEF) n = 3;
    else if (c == 0xF0) n = 4, low = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else if (c == 0xF4) n = 4, high = 0x8F;
    else return 0;
    if (n > left || p[1] < low || p[1] > high) return 0;
    for (size_t i = 2; i < n; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    if (n == 2 && c == 0xC2 && p[1] <= 0x9F) return 0;   // C1
    return n;
}

// Every character of the text is clean; the lengths of its characters in order.
bool all_clean(const std::string& text, std::vector<size_t>* lengths = nullptr) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const size_t n = clean_character(p + i, text.size() - i);
        if (n == 0) return false;
        if (lengths) lengths->push_back(n);
        i += n;
    }
    return true;
}

// The one host text the table helper hands over.
std::string host_text;
bool host_text_call(const LauncherModel*, char* out, size_t size) {
    if (host_text.empty() || size == 0) return false;
    const size_t n = std::min(host_text.size(), size - 1);
    std::memcpy(out, host_text.data(), n);
    out[n] = '\0';
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t limit = size_t(data[0]) | size_t(data[1]) << 8;
    const char* bytes = reinterpret_cast<const char*>(data + 2);
    const std::string text(bytes, strnlen(bytes, size - 2));

    const std::string whole = clean_peer_text(text.c_str(), peer_text_room(text.size()));
    std::vector<size_t> lengths;
    require(all_clean(whole, &lengths));
    require(whole == clean_peer_text(text.c_str(), SIZE_MAX));   // the room is enough
    if (all_clean(text)) require(whole == text);                  // a clean text stays as it is
    require(clean_peer_text(whole.c_str(), whole.size()) == whole);

    // Cut to the limit: the longest head of whole characters that fits.
    const std::string cut = clean_peer_text(text.c_str(), limit);
    require(cut.size() <= limit);
    require(whole.compare(0, cut.size(), cut) == 0);
    size_t head = 0;
    for (size_t n : lengths) {
        if (head + n > limit) break;
        head += n;
    }
    require(cut.size() == head);

    // Into a fixed field: at most size - 1 bytes and the terminator.
    char field[300];
    const size_t field_size = limit % sizeof field + 1;
    std::memset(field, 0x55, sizeof field);
    copy_peer_text(field, field_size, text.c_str());
    require(clean_peer_text(text.c_str(), field_size - 1) == field);

    // A host text read through its helper (read no further than 4,096 bytes).
    host_text = text;
    const std::string told = netplay_peer_text(host_text_call, nullptr, limit);
    require(told.size() <= limit && all_clean(told));
    return 0;
}
