// Peer texts: cleaned before they are drawn, stored or handed back.
#include "lumora/netplay/peer_text.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";   // U+FFFD

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point at p and its length in bytes; 0 with the length of the broken part when
// the bytes there are not valid UTF-8 (overlong forms, surrogates and values above
// U+10FFFF included).
size_t decode(const unsigned char* p, uint32_t* code_point, bool* valid) {
    const unsigned char lead = p[0];
    *valid = false;
    if (lead < 0x80) {
        *code_point = lead;
        *valid = true;
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;   // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    else return 1;
    uint32_t value = lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) {
        const unsigned char c = p[i];   // a terminator stops here: it is no continuation
        if (!continuation(c) || (i == 1 && (c < low || c > high))) return i;
        value = (value << 6) | (c & 0x3F);
    }
    *code_point = value;
    *valid = true;
    return length;
}

bool is_control(uint32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

}  // namespace

std::string clean_peer_text(const char* text, size_t max_bytes) {
    std::string out;
    if (!text) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t code_point = 0;
        bool valid = false;
        const size_t length = decode(p, &code_point, &valid);
        const char* bytes = valid ? reinterpret_cast<const char*>(p) : kReplacement;
        const size_t size = valid ? length : sizeof kReplacement - 1;
        p += length;
        if (valid && is_control(code_point)) continue;
        if (out.size() + size > max_bytes) break;
        out.append(bytes, size);
    }
    return out;
}

void copy_peer_text(char* out, size_t size, const char* text) {
    if (!out || !size) return;
    const std::string clean = clean_peer_text(text, size - 1);
    std::memcpy(out, clean.c_str(), clean.size() + 1);
}

std::string netplay_peer_text(NetplayTextCall call, const LauncherModel* model, size_t max_bytes) {
    // The table helpers read a host text up to 4,096 bytes: take it whole, then cut it
    // between characters.
    char raw[4097];
    if (!call || !call(model, raw, sizeof raw)) return std::string();
    size_t length = std::strlen(raw);
    if (length == sizeof raw - 1) {
        // The read stopped at its limit: a character it cut in two is dropped whole.
        size_t lead = length;
        while (lead > 0 && length - lead < 4 && continuation(static_cast<unsigned char>(raw[lead - 1]))) --lead;
        if (lead > 0) {
            const auto c = static_cast<unsigned char>(raw[lead - 1]);
            const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (length - (lead - 1) < need) raw[lead - 1] = '\0';
        }
    }
    return clean_peer_text(raw, max_bytes);
}
