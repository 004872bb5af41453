// Fuzzes the network settings reader through the file it reads, with its header's
// promises as the oracle: a line ends at its line feed whatever bytes it holds, counts
// with its first 319 bytes only, cut at its first CR; a line holding a NUL is skipped
// whole; the key is the text before the first '=', compared exactly; an empty value (or
// one that cleaning empties) is ignored; a later line wins; every stored value is a clean text that fits its field. What
// is saved then loads back as it was.
#include "lumora/model/launcher_model.h"
#include "lumora/netplay/network_settings.h"
#include "lumora/netplay/peer_text.h"

#include "fuzz_input.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

using patch_fuzz::require;

namespace {

namespace fs = std::filesystem;

fs::path work_folder;

void remove_work_folder() {
    std::error_code ec;
    if (!work_folder.empty()) fs::remove_all(work_folder, ec);
}

struct Values {
    std::string url, ip, port;
};

// What the file must give, from the rules above.
Values expected_values(std::string_view bytes, Values values) {
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (line.find('\0') != std::string_view::npos) continue;
        line = line.substr(0, 319);
        line = line.substr(0, line.find('\r'));
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, equals);
        const std::string value(line.substr(equals + 1));
        auto store = [&value](std::string& field, size_t max_bytes) {
            const std::string clean = clean_peer_text(value.c_str(), max_bytes);
            if (!clean.empty()) field = clean;
        };
        if (key == "lobby_url") store(values.url, 255);
        else if (key == "preferred_ip") store(values.ip, 63);
        else if (key == "preferred_port") store(values.port, 15);
    }
    return values;
}

template <size_t N>
void require_clean_field(const char (&field)[N]) {
    const size_t length = strnlen(field, N);
    require(length < N);
    require(clean_peer_text(field, N - 1) == field);
}

LauncherModel* fresh_model() {
    static LauncherModel model;
    std::memset(&model, 0, sizeof model);   // netplay off: only the file is read
    std::strcpy(model.lobby_url, "lobby.test");
    std::strcpy(model.advertised_ip, "Detecting...");
    std::strcpy(model.lobby_port, "7777");
    return &model;
}

void write_settings(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(kNetworkSettingsFile, "wb");
    require(f != nullptr);
    require(size == 0 || std::fwrite(data, 1, size, f) == size);
    require(std::fclose(f) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A working folder of its own, in memory where there is one: every run writes the file.
    // scripts/test names one (and removes it, also after a crash); else one is made here.
    std::error_code ec;
    if (const char* given = std::getenv("LUMORA_FUZZ_WORK"); given && *given) {
        fs::create_directories(given, ec);
        require(::chdir(given) == 0);
    } else {
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
        std::string pattern = (base / "network-settings-fuzz-XXXXXX").string();
        require(::mkdtemp(pattern.data()) != nullptr);
        work_folder = pattern;
        std::atexit(remove_work_folder);
        require(::chdir(work_folder.c_str()) == 0);
    }
    fs::create_directories(kNetworkSettingsFolder, ec);
    require(!ec);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    write_settings(data, size);
    LauncherModel* m = fresh_model();
    const Values start{m->lobby_url, "", m->lobby_port};
    reset_network_settings_state();
    load_network_settings(m);

    const Values want = expected_values(std::string_view(reinterpret_cast<const char*>(data), size), start);
    require(m->lobby_url == want.url);
    require(m->lobby_port == want.port);
    require(m->preferred_ip == want.ip);
    require(std::string(m->advertised_ip) == (want.ip.empty() ? "Detecting..." : want.ip));
    require_clean_field(m->lobby_url);
    require_clean_field(m->advertised_ip);
    require_clean_field(m->preferred_ip);
    require_clean_field(m->lobby_port);

    // Saved, then loaded into fresh values: the same settings.
    const Values loaded{m->lobby_url, m->advertised_ip, m->lobby_port};
    require(save_network_settings(m));
    LauncherModel* again = fresh_model();
    reset_network_settings_state();
    load_network_settings(again);
    require(again->lobby_url == loaded.url);
    require(again->advertised_ip == loaded.ip);
    require(again->preferred_ip == loaded.ip);
    require(again->lobby_port == loaded.port);
    return 0;
}
