// Checksums
//   CRC-32 ........ zlib's
//   SHA-1/SHA-256 . streams over pieces, and one-shot calls over them: whole blocks are
//                   hashed in place, only a partial block is copied; the block transforms
//                   use the x86 SHA extensions when the CPU has them
//   hex_digest .... text form of a SHA-1
#include "lumora/model/checksums.h"

#include <zlib.h>

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
// This only says the SHA extension transforms can be built for the target. Whether the running CPU
// has them is asked at run time, so the portable transforms are needed on x86 as well.
#define LUMORA_HAVE_SHANI 1
#endif

namespace {

// ---------------------------------------------------------------------------- helpers

inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
// The count n must stay between 1 and 31, as in rotl: with 0 the other shift would be by 32, which
// is undefined for a 32-bit value.
inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
// Building the word from single bytes works at any alignment and on either byte order. Each byte
// is widened to uint32_t first, because a byte promoted to int could shift into the sign bit.
inline uint32_t load_be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void store_be32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}

// ---------------------------------------------------------------------------- SHA-1

void sha1_blocks_portable(uint32_t h[5], const uint8_t* p, uint64_t blocks) {
    for (; blocks > 0; --blocks, p += 64) {
        // Sixteen words serve all 80 rounds, since a new word depends only on those 3, 8, 14 and
        // 16 back. Round 16 reads w[13], w[8], w[2] and w[0], then overwrites w[0], which no later
        // round needs.
        uint32_t w[16];
        for (int i = 0; i < 16; ++i) w[i] = load_be32(p + 4 * i);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        // A rolling 16-word schedule; the five registers rotate through the macro
        // arguments so that no round moves them.
#define SHA1_W(i) (w[(i) & 15] = rotl(w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i) & 15], 1))
// One round changes only u and x: u becomes the newest register and x is rotated by 30. The
// argument wi must appear once here, because SHA1_W also writes to the schedule.
#define SHA1_R(v, x, y, z, u, f, k, wi) \
        u += rotl(v, 5) + (f) + (k) + (wi); x = rotl(x, 30);
#define F1(x, y, z) (z ^ (x & (y ^ z)))
#define F2(x, y, z) (x ^ y ^ z)
#define F3(x, y, z) ((x & y) | (z & (x | y)))
// The names shift by one place each round, so after five rounds they are back where they began.
// That is why the loops below step by 5 and why a group can follow another with the same letters.
#define SHA1_FIVE(i, F, K, W)                                   \
        SHA1_R(a, b, c, d, e, F(b, c, d), K, W(i + 0))          \
        SHA1_R(e, a, b, c, d, F(a, b, c), K, W(i + 1))          \
        SHA1_R(d, e, a, b, c, F(e, a, b), K, W(i + 2))          \
        SHA1_R(c, d, e, a, b, F(d, e, a), K, W(i + 3))          \
        SHA1_R(b, c, d, e, a, F(c, d, e), K, W(i + 4))
// Rounds 0 to 14 run in fives on the loaded words. Rounds 15 to 19 are written out singly because
// round 15 still takes a loaded word while 16 to 19 need the schedule.
#define W0(i) w[i]
        SHA1_FIVE(0, F1, 0x5A827999u, W0)
        SHA1_FIVE(5, F1, 0x5A827999u, W0)
        SHA1_FIVE(10, F1, 0x5A827999u, W0)
        SHA1_R(a, b, c, d, e, F1(b, c, d), 0x5A827999u, w[15])
        SHA1_R(e, a, b, c, d, F1(a, b, c), 0x5A827999u, SHA1_W(16))
        SHA1_R(d, e, a, b, c, F1(e, a, b), 0x5A827999u, SHA1_W(17))
        SHA1_R(c, d, e, a, b, F1(d, e, a), 0x5A827999u, SHA1_W(18))
        SHA1_R(b, c, d, e, a, F1(c, d, e), 0x5A827999u, SHA1_W(19))
        for (int i = 20; i < 40; i += 5) { SHA1_FIVE(i, F2, 0x6ED9EBA1u, SHA1_W) }
        for (int i = 40; i < 60; i += 5) { SHA1_FIVE(i, F3, 0x8F1BBCDCu, SHA1_W) }
        for (int i = 60; i < 80; i += 5) { SHA1_FIVE(i, F2, 0xCA62C1D6u, SHA1_W) }
#undef W0
#undef SHA1_FIVE
#undef F1
#undef F2
#undef F3
#undef SHA1_R
#undef SHA1_W
        // Eighty rounds are a multiple of five, so each letter again stands for its own register
        // and can be added to the matching word of h.
        h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e;
    }
}

// ---------------------------------------------------------------------------- SHA-256

const uint32_t kSha256K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

void sha256_blocks_portable(uint32_t h[8], const uint8_t* p, uint64_t blocks) {
    for (; blocks > 0; --blocks, p += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i) w[i] = load_be32(p + 4 * i);
        // Starting at 16 keeps the furthest look-back, w[i - 16], inside the array. Unlike the
        // SHA-1 code this keeps all 64 words, so the round loop can simply index them.
        for (int i = 16; i < 64; ++i) {
            uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kSha256K[i] + w[i];
            uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The registers move from the last to the first so that each takes its neighbour's old
            // value. Setting d before e, for instance, would add t1 to the wrong word.
            hh = g; g = f; f = e; e = d + t1; d = c; c = b; b = a; a = t1 + t2;
        }
        h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
    }
}

#ifdef LUMORA_HAVE_SHANI

// SHA-1 with the SHA extensions: four rounds per sha1rnds4, message schedule in xmm.
__attribute__((target("sha,sse4.1")))
void sha1_blocks_shani(uint32_t h[5], const uint8_t* p, uint64_t blocks) {
    // This mask reverses all 16 bytes, which both turns the big-endian words into native ones and
    // puts the earliest word in the top lane, where the SHA-1 instructions expect it.
    const __m128i mask = _mm_set_epi64x(0x0001020304050607ULL, 0x08090a0b0c0d0e0fULL);
    __m128i abcd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h));
    // The fifth word travels alone in the top lane; the shuffle below likewise reverses the other
    // four so that h[0] ends up on top.
    __m128i e0 = _mm_set_epi32(int(h[4]), 0, 0, 0);
    abcd = _mm_shuffle_epi32(abcd, 0x1B);

    for (; blocks > 0; --blocks, p += 64) {
        const __m128i abcd_save = abcd;
        const __m128i e_save = e0;
        __m128i m0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 0)), mask);
        __m128i m1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), mask);
        __m128i m2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), mask);
        __m128i m3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)), mask);
        __m128i e1;

        // Rounds 0-3
        e0 = _mm_add_epi32(e0, m0);
        // The state must be copied before the four rounds replace it: its top word, rotated by 30,
        // is the fifth register four rounds later, and sha1nexte takes it from this copy.
        e1 = abcd;
        abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);
        // Rounds 4-7
        e1 = _mm_sha1nexte_epu32(e1, m1);
        e0 = abcd;
        abcd = _mm_sha1rnds4_epu32(abcd, e1, 0);
        // The schedule for a later group is built in three steps: msg1, an xor, then msg2. For m0
        // they use m1, m2 and m3 in turn and yield words 16 to 19.
        m0 = _mm_sha1msg1_epu32(m0, m1);
        // Rounds 8-11
        e0 = _mm_sha1nexte_epu32(e0, m2);
        e1 = abcd;
        abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);
        m1 = _mm_sha1msg1_epu32(m1, m2);
        m0 = _mm_xor_si128(m0, m2);

// MA holds the words of the current group. MB is finished for the next group, MD gets its middle
// step for two groups ahead and MC its first step for three ahead. EB must be saved before the
// rounds change abcd.
#define SHA1_QUAD(EA, EB, MA, MB, MC, MD, F)                 \
        EA = _mm_sha1nexte_epu32(EA, MA);                    \
        EB = abcd;                                           \
        MB = _mm_sha1msg2_epu32(MB, MA);                     \
        abcd = _mm_sha1rnds4_epu32(abcd, EA, F);             \
        MC = _mm_sha1msg1_epu32(MC, MA);                     \
        MD = _mm_xor_si128(MD, MA);

        // The e pair swaps and the four m names move on by one with each use. The last argument
        // selects the round function and constant, so it must change exactly at rounds 20, 40 and
        // 60.
        SHA1_QUAD(e1, e0, m3, m0, m2, m1, 0)   // 12-15
        SHA1_QUAD(e0, e1, m0, m1, m3, m2, 0)   // 16-19
        SHA1_QUAD(e1, e0, m1, m2, m0, m3, 1)   // 20-23
        SHA1_QUAD(e0, e1, m2, m3, m1, m0, 1)   // 24-27
        SHA1_QUAD(e1, e0, m3, m0, m2, m1, 1)   // 28-31
        SHA1_QUAD(e0, e1, m0, m1, m3, m2, 1)   // 32-35
        SHA1_QUAD(e1, e0, m1, m2, m0, m3, 1)   // 36-39
        SHA1_QUAD(e0, e1, m2, m3, m1, m0, 2)   // 40-43
        SHA1_QUAD(e1, e0, m3, m0, m2, m1, 2)   // 44-47
        SHA1_QUAD(e0, e1, m0, m1, m3, m2, 2)   // 48-51
        SHA1_QUAD(e1, e0, m1, m2, m0, m3, 2)   // 52-55
        SHA1_QUAD(e0, e1, m2, m3, m1, m0, 2)   // 56-59
        SHA1_QUAD(e1, e0, m3, m0, m2, m1, 3)   // 60-63
        SHA1_QUAD(e0, e1, m0, m1, m3, m2, 3)   // 64-67
#undef SHA1_QUAD
        // Rounds 68-71
        e1 = _mm_sha1nexte_epu32(e1, m1);
        e0 = abcd;
        // Only m2 and m3 are still to come, so the steps that would prepare words beyond round 79
        // are left out from here on.
        m2 = _mm_sha1msg2_epu32(m2, m1);
        abcd = _mm_sha1rnds4_epu32(abcd, e1, 3);
        m3 = _mm_xor_si128(m3, m1);
        // Rounds 72-75
        e0 = _mm_sha1nexte_epu32(e0, m2);
        e1 = abcd;
        m3 = _mm_sha1msg2_epu32(m3, m2);
        abcd = _mm_sha1rnds4_epu32(abcd, e0, 3);
        // Rounds 76-79
        e1 = _mm_sha1nexte_epu32(e1, m3);
        e0 = abcd;
        abcd = _mm_sha1rnds4_epu32(abcd, e1, 3);

        // Here e0 is the state from before the last four rounds. One sha1nexte rotates its top
        // word into the final fifth register and adds the value saved at the start of the block.
        e0 = _mm_sha1nexte_epu32(e0, e_save);
        abcd = _mm_add_epi32(abcd, abcd_save);
    }

    abcd = _mm_shuffle_epi32(abcd, 0x1B);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h), abcd);
    // The fifth word is read from the top lane, the same place it was put in on entry.
    h[4] = uint32_t(_mm_extract_epi32(e0, 3));
}

// SHA-256 with the SHA extensions: two rounds per sha256rnds2.
__attribute__((target("sha,sse4.1")))
void sha256_blocks_shani(uint32_t h[8], const uint8_t* p, uint64_t blocks) {
    // Unlike the SHA-1 mask, this one swaps bytes within each word only, so the earliest word
    // stays in the lowest lane.
    const __m128i mask = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[0]));
    __m128i state1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[4]));
    // The instructions want the eight words as two mixed halves, so h is regrouped once before the
    // loop and put back once after it. The lane notes list the highest lane first.
    tmp = _mm_shuffle_epi32(tmp, 0xB1);          // CDAB
    state1 = _mm_shuffle_epi32(state1, 0x1B);    // EFGH
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);  // ABEF
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);       // CDGH

    const __m128i* k = reinterpret_cast<const __m128i*>(kSha256K);
    for (; blocks > 0; --blocks, p += 64) {
        const __m128i s0_save = state0, s1_save = state1;
        __m128i m[4];
        for (int i = 0; i < 4; ++i)
            m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), mask);
        // Each pass does four rounds, and m is a ring of four vectors: cur holds words 4g to 4g +
        // 3, and the vector of an old group is reused for the group four later.
        for (int g = 0; g < 16; ++g) {
            __m128i& cur = m[g & 3];
            __m128i& next = m[(g + 1) & 3];
            __m128i& prev = m[(g + 3) & 3];
            __m128i msg = _mm_add_epi32(cur, _mm_loadu_si128(k + g));
            // This uses the two low lanes of msg for two rounds. Its result is the new ABEF half,
            // while state0 now serves as CDGH; the second call swaps the roles back.
            state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
            // Passes 3 to 14 finish groups 4 to 15. In pass 3, next is m[0], which got its msg1
            // step in pass 1, and it becomes words 16 to 19.
            if (g >= 3 && g <= 14) {
                // Words of group g+1 need this group's words; schedule them now.
                next = _mm_add_epi32(next, _mm_alignr_epi8(cur, prev, 4));
                next = _mm_sha256msg2_epu32(next, cur);
            }
            // The two upper lanes move down because sha256rnds2 reads only the low pair.
            msg = _mm_shuffle_epi32(msg, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
            // This has to come after the alignr above, which still needs the plain words of prev.
            // Passes 1 to 12 prepare groups 4 to 15; later ones would prepare words nobody uses.
            if (g >= 1 && g <= 12) prev = _mm_sha256msg1_epu32(prev, cur);
        }
        state0 = _mm_add_epi32(state0, s0_save);
        state1 = _mm_add_epi32(state1, s1_save);
    }

    // The regrouping is undone so that a to d go back to h[0] to h[3] and e to h to h[4] to h[7],
    // the layout the portable transform uses.
    tmp = _mm_shuffle_epi32(state0, 0x1B);        // FEBA
    state1 = _mm_shuffle_epi32(state1, 0xB1);     // DCHG
    state0 = _mm_blend_epi16(tmp, state1, 0xF0);  // DCBA
    state1 = _mm_alignr_epi8(state1, tmp, 8);     // ABEF
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[0]), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[4]), state1);
}

// Asked through cpuid itself: not every compiler knows "sha" for __builtin_cpu_supports.
bool cpu_has_shani() {
    // A static local runs the query once, on first use, and the language guards that
    // initialisation between threads.
    static const bool has = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        // SSE4.1 is required too, since both transforms are compiled for it and use its blend and
        // extract instructions. A CPU that lacks a queried leaf counts as having no support.
        if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSE4_1)) return false;
        if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
        return (b & (1u << 29)) != 0;  // SHA extensions
    }();
    return has;
}
#endif

// Both dispatchers read this on each call, so a switch may even fall between two pieces of a
// stream: the transforms share one layout of h and give the same result.
bool g_use_cpu_extensions = true;

void sha1_blocks(uint32_t h[5], const uint8_t* p, uint64_t blocks) {
#ifdef LUMORA_HAVE_SHANI
    if (g_use_cpu_extensions && cpu_has_shani()) return sha1_blocks_shani(h, p, blocks);
#endif
    sha1_blocks_portable(h, p, blocks);
}

void sha256_blocks(uint32_t h[8], const uint8_t* p, uint64_t blocks) {
#ifdef LUMORA_HAVE_SHANI
    if (g_use_cpu_extensions && cpu_has_shani()) return sha256_blocks_shani(h, p, blocks);
#endif
    sha256_blocks_portable(h, p, blocks);
}

// Feeds a piece: first tops up a partial block, then hashes whole blocks in place from the
// caller's buffer and keeps the rest.
template <typename Blocks, typename State>
void stream_update(Blocks blocks, State& h, uint8_t tail[64], uint64_t& length, const uint8_t* data, uint64_t n) {
    // An empty or null piece changes nothing, not even the length, so it may come at any point in
    // a stream.
    if (!data || n == 0) return;
    // The number of bytes waiting in tail is not stored but follows from the length, so it has to
    // be read before n is added.
    const uint64_t have = length % 64;
    length += n;
    if (have) {
        // With 60 bytes waiting and 10 new ones, take is 4: that fills the block, and the other 6
        // start a new tail below.
        const uint64_t take = 64 - have < n ? 64 - have : n;
        std::memcpy(tail + have, data, take);
        data += take;
        n -= take;
        // The block is still not full, so all of the piece is now in tail and nothing can be
        // hashed yet.
        if (have + take < 64) return;
        blocks(h, tail, 1);
    }
    // From here on tail holds nothing pending, so full blocks can be read straight from the
    // caller's memory.
    const uint64_t whole = n / 64;
    if (whole) blocks(h, data, whole);
    if (n % 64) std::memcpy(tail, data + whole * 64, n % 64);
}

// Merkle-Damgard padding shared by both: the tail, 0x80, zeros, the bit length.
template <typename Blocks, typename State>
void stream_finish(Blocks blocks, State& h, const uint8_t tail[64], uint64_t length) {
    uint8_t last[128] = {};
    const uint64_t rest = length % 64;
    std::memcpy(last, tail, rest);
    last[rest] = 0x80;
    // The 0x80 byte and the 8 length bytes must fit after the rest: 55 + 1 + 8 is exactly 64,
    // while a rest of 56 spills into a second block.
    const int tail_blocks = rest <= 55 ? 1 : 2;
    const uint64_t bits = length * 8;
    // The bit count goes big-endian into the last eight bytes. A 3-byte message gives 24 bits, so
    // last[63] becomes 0x18 and the seven bytes before it stay zero.
    for (int i = 0; i < 8; ++i) last[tail_blocks * 64 - 1 - i] = uint8_t(bits >> (8 * i));
    blocks(h, last, tail_blocks);
}

}  // namespace

// The wish is stored even when the CPU cannot follow it; the dispatchers ask cpu_has_shani
// themselves, so turning it on is harmless there and just returns false.
bool checksums_use_cpu_extensions(bool on) {
    g_use_cpu_extensions = on;
#ifdef LUMORA_HAVE_SHANI
    return on && cpu_has_shani();
#else
    return false;
#endif
}

uint32_t crc32_update(uint32_t crc, const uint8_t* data, uint64_t length) {
    // zlib answers a null buffer with its starting value 0, which would lose the running CRC, so
    // an empty piece returns crc unchanged here.
    if (!data || length == 0) return crc;
    return uint32_t(crc32_z(crc, data, z_size_t(length)));
}

uint32_t crc32(const uint8_t* data, uint64_t length) { return crc32_update(0, data, length); }

Sha1Stream::Sha1Stream() : h_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u} {}

void Sha1Stream::update(const uint8_t* data, uint64_t length) { stream_update(sha1_blocks, h_, tail_, length_, data, length); }

// The padding is hashed into h_ itself and length_ is not reset, so the object cannot be continued
// or finished again afterwards.
void Sha1Stream::finish(uint8_t out[20]) {
    stream_finish(sha1_blocks, h_, tail_, length_);
    for (int i = 0; i < 5; ++i) store_be32(out + 4 * i, h_[i]);
}

Sha256Stream::Sha256Stream()
    : h_{0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au, 0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u} {}

void Sha256Stream::update(const uint8_t* data, uint64_t length) {
    stream_update(sha256_blocks, h_, tail_, length_, data, length);
}

void Sha256Stream::finish(uint8_t out[32]) {
    stream_finish(sha256_blocks, h_, tail_, length_);
    for (int i = 0; i < 8; ++i) store_be32(out + 4 * i, h_[i]);
}

// A fresh stream has no waiting bytes, so only the last partial block is copied. Null data or
// length 0 gives the digest of the empty message.
void sha1(const uint8_t* data, uint64_t length, uint8_t out[20]) {
    Sha1Stream s;
    s.update(data, length);
    s.finish(out);
}

void sha256(const uint8_t* data, uint64_t length, uint8_t out[32]) {
    Sha256Stream s;
    s.update(data, length);
    s.finish(out);
}

void hex_digest(const uint8_t digest[20], char out[41]) {
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 20; ++i) {
        // The high half of the byte comes first, so 0xA5 is written as "a5".
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 0x0F];
    }
    out[40] = '\0';
}
