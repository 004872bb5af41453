// Writes the fuzzers' seeds in their input layouts: the sample patches of the patch tests
// as <folder>/ips/* and <folder>/bps/*, network settings files as <folder>/settings/*, and
// peer texts with their limits as <folder>/peer/*.
#include "fuzz_input.h"
#include "model/rom_patch_builders.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

bool write_seed(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (out) return true;
    std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
    return false;
}

// Files as a user or the launcher leaves them, and the damaged ones the reader must survive.
const std::vector<std::string>& settings_files() {
    static const std::vector<std::string> files = {
        "lobby_url=wss://lobby.example/zelvane\npreferred_ip=192.168.1.5\npreferred_port=7800\n",
        "lobby_url=wss://x\r\npreferred_ip=10.1.1.1\r\npreferred_port=7790\r",
        "lobby_url =x\nLobby_URL=y\nlobby_url\nlobby_url=\npreferred_port=1\npreferred_port=7801\n",
        "x\0y\nlobby_url=http://a\n"s,
        "lobby_url=http://b\0c\npreferred_port=7803\r\0\n"s,
        "preferred_ip=Unavailable\nlobby_url=\xC3\xA9\xFF\x01\x1B[31m\n",
        "x=" + std::string(317, 'a') + "preferred_port=9999\n",
        "lobby_url=" + std::string(400, 'u') + "\n",
    };
    return files;
}

// A limit (2 bytes, little-endian) and a text.
std::string peer_seed(size_t limit, const std::string& text) {
    return std::string(1, char(limit & 0xFF)) + char((limit >> 8) & 0xFF) + text;
}

const std::vector<std::string>& peer_texts() {
    static const std::vector<std::string> texts = {
        peer_seed(63, "Mira"),
        peer_seed(63, "a\x01" "b\nc\r\td\x7F" "e\x1B[31m"),
        peer_seed(63, "x\xC2\x85y\xC2\x9Bz\xC2\xA0"),
        peer_seed(7, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"),
        peer_seed(4, "ab\xFF"),
        peer_seed(9, "p/\xFF" "abc"),
        peer_seed(63, "\xE2\x82" "A\xF0\x9F\x98" "!\x80\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80\xF4\x8F\xBF\xBF"),
        peer_seed(4200, std::string(4095, 'a') + "\xE2\x82\xAC"),
    };
    return texts;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    int written = 0;
    for (const patch_test::SamplePatch& s : patch_test::sample_patches()) {
        const bool bps = s.patch.compare(0, 4, "BPS1") == 0;
        // BPS seeds ask for the CRC rewrite, so their mutations reach the decoder.
        if (!write_seed(root / (bps ? "bps" : "ips"), s.name, patch_fuzz::join_input(bps ? 1 : 0, s.source, s.patch)))
            return 1;
        ++written;
    }
    const std::pair<const char*, const std::vector<std::string>*> sets[] = {{"settings", &settings_files()},
                                                                           {"peer", &peer_texts()}};
    for (const auto& [folder, seeds] : sets)
        for (size_t i = 0; i < seeds->size(); ++i) {
            if (!write_seed(root / folder, "seed-" + std::to_string(i), (*seeds)[i])) return 1;
            ++written;
        }
    std::printf("[fuzz] %d seeds in %s\n", written, root.c_str());
    return 0;
}
