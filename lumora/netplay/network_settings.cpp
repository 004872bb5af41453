// The network settings file and the local address candidates.
//
//   1. State and reading    the loaded flag, the line reader
//   2. Loading              load_network_settings
//   3. Saving               save_network_settings
//   4. Address candidates   refresh_lan_addresses
#include "lumora/netplay/network_settings.h"

#include "lumora/model/launcher_model.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/model/safe_write.h"
#include "lumora/netplay/peer_text.h"
#include "lumora/window/translate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

const char kNetworkSettingsFolder[] = "saves/netplay";
const char kNetworkSettingsFile[] = "saves/netplay/network settings";

// ---- 1. State and reading ------------------------------------------------------------------

namespace {

bool g_loaded = false;
bool g_unreadable = false;   // the file exists but could not be read: never overwrite it

enum class FileRead { Read, Missing, Unreadable };

constexpr size_t kLineBytes = 319;   // what counts of one line

// Hands each line of the file to use. A line ends at its LF, whatever bytes it holds: only
// its first 319 bytes count (the rest is dropped, never read as a line of its own), cut at
// its first CR, and a line holding a NUL anywhere is skipped whole. Only a regular file is
// read: a FIFO or a device in its place would block the reader or never end. *why says
// what kept an existing file from being read ("is a folder", ...).
FileRead read_settings_lines(const std::function<void(char* line)>& use, std::string* why = nullptr) {
    // A path through something that is not a folder ("saves" a file) names nothing.
    struct stat st{};
    if (::stat(kNetworkSettingsFile, &st) != 0 && errno == ENOTDIR) return FileRead::Missing;
    ReadResult opened = ReadResult::Ok;
    std::string error;
    const int fd = open_regular_file(kNetworkSettingsFile, &opened, &error);
    if (fd < 0) {
        // The reader's sentence begins with the path.
        const std::string path = std::string(kNetworkSettingsFile) + " ";
        if (why) *why = error.compare(0, path.size(), path) == 0 ? error.substr(path.size()) : error;
        return opened == ReadResult::Missing ? FileRead::Missing : FileRead::Unreadable;
    }
    char line[kLineBytes + 1];
    size_t length = 0;
    bool started = false, holds_nul = false;
    auto end_line = [&] {
        if (!holds_nul) {
            line[length] = '\0';
            line[std::strcspn(line, "\r")] = '\0';
            use(line);
        }
        length = 0;
        started = holds_nul = false;
    };
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            if (why) *why = std::string("a read failed: ") + std::strerror(errno);
            ::close(fd);
            return FileRead::Unreadable;
        }
        if (got == 0) break;
        for (ssize_t i = 0; i < got; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                end_line();
                continue;
            }
            started = true;
            if (c == '\0') holds_nul = true;
            if (length < kLineBytes) line[length++] = c;
        }
    }
    ::close(fd);
    if (started) end_line();   // the last line, without a line feed
    return FileRead::Read;
}

// An empty value is ignored, and so is one of control characters only, which cleaning
// would empty.
void store_value(LauncherModel* m, const char* key, const char* value) {
    auto store = [value](char* field, size_t size) {
        const std::string clean = clean_peer_text(value, size - 1);
        if (clean.empty()) return false;
        std::memcpy(field, clean.c_str(), clean.size() + 1);
        return true;
    };
    if (std::strcmp(key, "lobby_url") == 0) {
        store(m->lobby_url, sizeof m->lobby_url);
    } else if (std::strcmp(key, "preferred_ip") == 0) {
        if (store(m->advertised_ip, sizeof m->advertised_ip)) store(m->preferred_ip, sizeof m->preferred_ip);
    } else if (std::strcmp(key, "preferred_port") == 0) {
        store(m->lobby_port, sizeof m->lobby_port);
    }
}

void report_unreadable(const std::string& why) {
    std::fprintf(stderr, "[lum] %s cannot be read (%s); it will not be overwritten\n", kNetworkSettingsFile,
                 why.c_str());
}

}  // namespace

bool network_settings_loaded() { return g_loaded; }

void reset_network_settings_state() {
    g_loaded = false;
    g_unreadable = false;
}

// ---- 2. Loading ----------------------------------------------------------------------------

void load_network_settings(LauncherModel* model) {
    g_loaded = true;
    g_unreadable = false;
    if (!model) return;
    std::string why;
    const FileRead read = read_settings_lines([model](char* line) {
        char* equals = std::strchr(line, '=');
        if (!equals) return;
        *equals = '\0';
        store_value(model, line, equals + 1);
    }, &why);
    if (read == FileRead::Unreadable) {
        g_unreadable = true;
        report_unreadable(why);
    }
    if (read == FileRead::Read && model->lobby_url[0]) netplay_set_lobby_url(model, model->lobby_url);
    netplay_prepare_browsing(model);
    netplay_start_browsing(model);
    refresh_lan_addresses(model);
}

// ---- 3. Saving -----------------------------------------------------------------------------

bool save_network_settings(LauncherModel* model) {
    if (!model) return false;
    // Before the first load the file on disk is checked the same way.
    if (!g_loaded && read_settings_lines([](char*) {}) == FileRead::Unreadable) g_unreadable = true;
    if (g_unreadable) {
        std::fprintf(stderr, "[lum] %s was not saved: the file there could not be read\n", kNetworkSettingsFile);
        return false;
    }
    ::mkdir("saves", 0755);
    ::mkdir(kNetworkSettingsFolder, 0755);
    // Values never carry a control character, so no value can start a line of its own.
    auto value = [](const char* text, size_t size) { return clean_peer_text(text, size - 1); };
    const char* ip = model->preferred_ip[0] ? model->preferred_ip : model->advertised_ip;
    const std::string text = "lobby_url=" + value(model->lobby_url, sizeof model->lobby_url) + "\n" +
                             "preferred_ip=" + value(ip, sizeof model->preferred_ip) + "\n" +
                             "preferred_port=" + value(model->lobby_port, sizeof model->lobby_port) + "\n";
    std::string error;
    if (!safe_write_file(kNetworkSettingsFile, text, &error)) {
        std::fprintf(stderr, "[lum] network settings were not saved: %s\n", error.c_str());
        return false;
    }
    return true;
}

// ---- 4. Address candidates -----------------------------------------------------------------

void refresh_lan_addresses(LauncherModel* model) {
    if (!netplay_table(model)) return;
    model->address_count = 0;
    auto listed = [model](const char* ip) {
        for (int i = 0; i < model->address_count; ++i)
            if (std::strcmp(model->address_candidates[i].ip, ip) == 0) return true;
        return false;
    };
    auto append = [model](const char* ip, const char* label) {
        MeridoLauncherCNetplayAddress& slot = model->address_candidates[model->address_count++];
        copy_peer_text(slot.ip, sizeof slot.ip, ip);
        copy_peer_text(slot.label, sizeof slot.label, label);
    };
    constexpr int kMaxCandidates = int(sizeof model->address_candidates / sizeof model->address_candidates[0]);
    if (netplay_offers<&MeridoLauncherCNetplayHost::enumerate_addresses>(model)) {
        for (int i = 0; i < kMaxCandidates; ++i) {
            MeridoLauncherCNetplayAddress candidate;
            if (!netplay_enumerate_addresses(model, i, &candidate)) break;
            const std::string ip = clean_peer_text(candidate.ip, sizeof candidate.ip - 1);
            if (!ip.empty() && !listed(ip.c_str())) append(ip.c_str(), candidate.label);
        }
    }
    if (model->address_count == 0) {
        char primary[64];
        if (netplay_primary_address(model, primary, sizeof primary)) {
            const std::string ip = clean_peer_text(primary, sizeof primary - 1);
            if (!ip.empty()) append(ip.c_str(), translate_text("Local network"));
        }
    }
    if (model->address_count == 0) {
        copy_peer_text(model->advertised_ip, sizeof model->advertised_ip, "Unavailable");
        return;
    }
    const char* wanted = model->preferred_ip[0] ? model->preferred_ip : model->advertised_ip;
    const MeridoLauncherCNetplayAddress* chosen = &model->address_candidates[0];
    for (int i = 0; i < model->address_count; ++i)
        if (std::strcmp(model->address_candidates[i].ip, wanted) == 0) {
            chosen = &model->address_candidates[i];
            break;
        }
    const std::string ip = chosen->ip;
    copy_peer_text(model->advertised_ip, sizeof model->advertised_ip, ip.c_str());
    copy_peer_text(model->preferred_ip, sizeof model->preferred_ip, ip.c_str());
}
