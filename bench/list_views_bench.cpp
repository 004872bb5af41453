// The per-frame cost of the launcher's list views at 10, 100 and 1000 entries, drawn
// headless (a Dear ImGui context with no renderer, the launcher's fonts, 1100 x 880) over
// fake hosts: the page tests' fake mod host, and a netplay host of this program's own:
//
//   Features tab              N features in 6 groups, over N / 4 packages
//   Installed packages tab    N packages of one feature each; with a host that hides
//                             restricted features (every tenth package's is restricted) and
//                             with one that shows them
//   lobby browser             N LAN rooms
//   lobby room                two seats and N chat lines (every fifth with an emoji)
//
// Each view is drawn alone in a window that covers the display, in a context of its own;
// after 10 frames of warm-up the median time of at least 20 frames (and 0.25 s) is taken.
// Where valgrind is at hand the program runs itself once more under callgrind, which counts
// the instructions of 3 frames of each case after the same warm-up: a figure that repeats
// whatever else the machine does. Every figure is printed beside its ratio to the same
// view's at N = 10; the target is at most 3x at N = 1000.
//
//   bench_list_views                 both figures
//   bench_list_views --time          the times only
//   bench_list_views --instructions  the instruction counts only
#include "lumora/model/launcher_model.h"
#include "lumora/netplay/netplay_views.h"
#include "lumora/pages/page_views.h"
#include "pages/pages_test_support.h"
#include "support/page_harness.h"

#include "imgui_internal.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_HAS_CALLGRIND 1
#else
#define BENCH_HAS_CALLGRIND 0
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::set_text;

constexpr int kSizes[] = {10, 100, 1000};
constexpr int kWarmUpFrames = 10;
constexpr int kTimedFramesMin = 20;
constexpr double kTimedSecondsMin = 0.25;
constexpr int kCountedFrames = 3;
constexpr double kTargetRatio = 3.0;

// ---- The cases

// A word from a small list, picked by a number so that the order is not the sorted one.
const char* word(int n) {
    static const char* const words[] = {"Crisp", "Amber", "Quiet", "Rapid", "Lunar", "Bold", "Misty", "Vivid",
                                        "Noble", "Swift", "Dusky", "Glassy", "Hollow", "Ivory", "Jade"};
    return words[unsigned(n * 7 + 3) % (sizeof words / sizeof *words)];
}

const char* const kGroups[] = {"Graphics", "Audio", "Gameplay", "Camera", "Interface", "Fixes"};

void add_features(testing_support::FakeModHost& host, int n) {
    for (int i = 0; i < n; ++i) {
        const std::string name = std::string(word(i)) + " " + word(i / 15) + " " + std::to_string(i);
        testing_support::FakeModFeature& f = host.add_feature("pkg" + std::to_string(i / 4), "f" + std::to_string(i),
                                                              name, kGroups[(i * 5) % 6], i % 3 == 0);
        set_text(f.record.author, "Somebody");
        set_text(f.record.version, "1.2.0");
        set_text(f.record.description, "Changes how " + name + " looks and behaves; switch it off to get the game's own.");
        if (i == 0) {
            f.add_option("strength", 2, "3", "Strength");
            f.add_option("smooth", 0, "true", "Smooth");
        }
    }
}

void add_packages(testing_support::FakeModHost& host, int n, bool hide_restricted) {
    for (int i = 0; i < n; ++i) {
        const std::string id = "pkg" + std::to_string(i);
        testing_support::FakeModPackage& p =
            host.add_package(id, std::string(word(i)) + " pack " + std::to_string(i), "1." + std::to_string(i % 7));
        set_text(p.record.author, "Somebody");
        set_text(p.record.description, "A package of the game's mods.");
        testing_support::FakeModFeature& f = host.add_feature(id, "main", "Main " + std::to_string(i));
        f.record.restricted = i % 10 == 9;
    }
    host.table.restrict_flagged = hide_restricted ? 1 : 0;
}

MeridoLauncherCNetplayLobby lobby_record(int i) {
    MeridoLauncherCNetplayLobby lobby{};
    set_text(lobby.address, "lan:10.0.0." + std::to_string(i % 250 + 1) + ":7777");
    set_text(lobby.name, std::string(word(i)) + " room " + std::to_string(i));
    set_text(lobby.country, i % 4 == 0 ? "SE" : "");
    lobby.players = 1 + i % 2;
    lobby.max_players = 2;
    lobby.password_required = i % 5 == 0;
    lobby.latency_ms = i % 3 == 0 ? -1 : 20 + i % 90;
    return lobby;
}

MeridoLauncherCNetplayMember member(int seat, const char* name, bool self) {
    MeridoLauncherCNetplayMember m{};
    m.seat = seat;
    set_text(m.name, name);
    set_text(m.account_id, std::string("id-") + name);
    m.ready = 1;
    m.is_host = self;
    m.is_self = self;
    m.latency_ms = self ? -1 : 30;
    return m;
}

MeridoLauncherCNetplayChatMessage chat_line(int i) {
    MeridoLauncherCNetplayChatMessage line{};
    const bool own = i % 2 == 0;
    set_text(line.sender, own ? "Kit" : "Rook");
    set_text(line.sender_id, own ? "id-Kit" : "id-Rook");
    set_text(line.message_id, "m" + std::to_string(i));
    std::string text = "Line " + std::to_string(i) + ": ready when you are, the " + word(i) + " stage next?";
    if (i % 5 == 4) text += " \xF0\x9F\x99\x82";   // U+1F642
    set_text(line.text, text);
    line.own = own;
    line.serial = i + 1;
    return line;
}

template <typename Row>
int copy_row(const std::vector<Row>& rows, int index, Row* out) {
    if (index < 0 || size_t(index) >= rows.size()) return 0;
    *out = rows[size_t(index)];
    return 1;
}

// The netplay host of the two netplay views: the rows it lists, and the other slots the
// views call answering at once. Not the page tests' fake netplay host: that one logs every
// call, some 1,700 instructions a row, which would be measured with the view.
struct RowsNetplayHost {
    MeridoLauncherCNetplayHost table{};
    std::vector<MeridoLauncherCNetplayLobby> lobbies;
    std::vector<MeridoLauncherCNetplayMember> members;
    std::vector<MeridoLauncherCNetplayChatMessage> chat;

    RowsNetplayHost() { table.user = this; }
    RowsNetplayHost(const RowsNetplayHost&) = delete;
    RowsNetplayHost& operator=(const RowsNetplayHost&) = delete;

    static RowsNetplayHost& of(void* user) { return *static_cast<RowsNetplayHost*>(user); }

    // LAN rooms to browse, the connection up.
    void offer_lobbies() {
        table.pump = [](void*) {};
        table.set_browse_mode = [](void*, int) {};
        table.request_lobby_list = [](void*) {};
        table.connect = [](void*) {};
        table.is_connected = [](void*) { return 1; };
        table.lobby_count = [](void* u) { return int(of(u).lobbies.size()); };
        table.get_lobby = [](void* u, int i, MeridoLauncherCNetplayLobby* out) { return copy_row(of(u).lobbies, i, out); };
    }
    // A room of two seats that this machine hosts, with its chat.
    void offer_room() {
        table.pump = [](void*) {};
        table.in_lobby = [](void*) { return 1; };
        table.is_host = [](void*) { return 1; };
        table.room_seat_count = [](void*) { return 2; };
        table.member_count = [](void* u) { return int(of(u).members.size()); };
        table.get_member = [](void* u, int i, MeridoLauncherCNetplayMember* out) { return copy_row(of(u).members, i, out); };
        table.lobby_chat_send = [](void*, const char*) { return 1; };
        table.lobby_chat_count = [](void* u) { return int(of(u).chat.size()); };
        table.lobby_chat_get = [](void* u, int i, MeridoLauncherCNetplayChatMessage* out) {
            return copy_row(of(u).chat, i, out);
        };
    }
};

// One view over its host, ready for frames.
struct Case {
    testing_support::PageHarness page;
    RowsNetplayHost netplay;
    std::unique_ptr<LauncherModel> model = pages_test::make_ds_model();

    Case() {
        // The launcher program records no items; neither does this.
        ImGui::GetCurrentContext()->TestEngineHookItems = false;
    }

    void frames(int count) { page.step(count); }
};

struct View {
    const char* name;
    std::function<void(Case&, int n)> set_up;
};

const std::vector<View>& views() {
    static const std::vector<View> list = {
        {"Features tab",
         [](Case& c, int n) {
             c.page.mod_host.offer_features();
             add_features(c.page.mod_host, n);
             c.model->mod_host = &c.page.mod_host.table;
             c.page.draw_in_window([&c] { draw_mod_features(c.model.get(), c.page.theme); });
         }},
        {"Installed packages, restricted hidden",
         [](Case& c, int n) {
             c.page.mod_host.offer_features();
             c.page.mod_host.offer_packages();
             add_packages(c.page.mod_host, n, true);
             c.model->mod_host = &c.page.mod_host.table;
             c.model->mods_tab = 1;
             c.page.draw_in_window([&c] { draw_mod_packages(c.model.get(), c.page.theme); });
         }},
        {"Installed packages, restricted shown",
         [](Case& c, int n) {
             c.page.mod_host.offer_features();
             c.page.mod_host.offer_packages();
             add_packages(c.page.mod_host, n, false);
             c.model->mod_host = &c.page.mod_host.table;
             c.model->mods_tab = 1;
             c.page.draw_in_window([&c] { draw_mod_packages(c.model.get(), c.page.theme); });
         }},
        {"Lobby browser (LAN rooms)",
         [](Case& c, int n) {
             for (int i = 0; i < n; ++i) c.netplay.lobbies.push_back(lobby_record(i));
             c.netplay.offer_lobbies();
             LauncherModel* m = c.model.get();
             m->netplay_on = true;
             m->netplay_active = true;
             m->netplay_host = &c.netplay.table;
             m->netplay_mode = 1;
             m->view = kViewLobbyBrowser;
             set_text(m->settings.netplay_name, "Kit");
             c.page.draw_in_window([&c] { draw_lobby_browser_view(c.model.get(), c.page.theme); });
         }},
        {"Lobby room (chat lines)",
         [](Case& c, int n) {
             c.netplay.members = {member(0, "Kit", true), member(1, "Rook", false)};
             for (int i = 0; i < n; ++i) c.netplay.chat.push_back(chat_line(i));
             c.netplay.offer_room();
             LauncherModel* m = c.model.get();
             m->netplay_on = true;
             m->netplay_active = true;
             m->netplay_host = &c.netplay.table;
             m->netplay_mode = 1;
             m->lan_room = true;
             m->view = kViewLobbyRoom;
             set_text(m->settings.netplay_name, "Kit");
             c.page.draw_in_window([&c] { draw_lobby_room_view(c.model.get(), c.page.theme); });
         }},
    };
    return list;
}

std::string case_key(size_t view, int n) { return std::to_string(view) + "/" + std::to_string(n); }

// ---- Time per frame

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

double milliseconds_per_frame(size_t view, int n) {
    Case c;
    views()[view].set_up(c, n);
    c.frames(kWarmUpFrames);
    std::vector<double> times;
    const auto start = Clock::now();
    while (int(times.size()) < kTimedFramesMin ||
           std::chrono::duration<double>(Clock::now() - start).count() < kTimedSecondsMin) {
        const auto t0 = Clock::now();
        c.page.step();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return median(times);
}

// ---- Instructions per frame, under callgrind

// Run under callgrind (--instr-atstart=no): each case's counted frames end in a dump named
// after the case.
void count_instructions_under_callgrind() {
#if BENCH_HAS_CALLGRIND
    for (size_t v = 0; v < views().size(); ++v)
        for (int n : kSizes) {
            Case c;
            views()[v].set_up(c, n);
            c.frames(kWarmUpFrames);
            CALLGRIND_START_INSTRUMENTATION;
            CALLGRIND_ZERO_STATS;
            for (int i = 0; i < kCountedFrames; ++i) c.page.step();
            CALLGRIND_DUMP_STATS_AT(("case " + case_key(v, n)).c_str());
            CALLGRIND_STOP_INSTRUMENTATION;
        }
#endif
}

std::string find_on_path(const char* name) {
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = list.find(':', start);
        const std::string folder = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return folder + "/" + name;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

// Runs this program under callgrind and reads each case's dump: instructions per frame by
// case key; empty when callgrind is not to be had. why says what went wrong.
std::map<std::string, double> instructions_per_frame(std::string* why) {
    std::map<std::string, double> counts;
    if (!BENCH_HAS_CALLGRIND) {
        *why = "built without valgrind/callgrind.h";
        return counts;
    }
    const std::string valgrind = find_on_path("valgrind");
    if (valgrind.empty()) {
        *why = "no valgrind on PATH";
        return counts;
    }
    char folder_template[] = "/tmp/list_views_callgrind.XXXXXX";
    if (!::mkdtemp(folder_template)) {
        *why = "no temporary folder";
        return counts;
    }
    const fs::path folder = folder_template;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string out_file = "--callgrind-out-file=" + (folder / "cg.out").string();
    const std::string log = (folder / "valgrind.log").string();
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        ::execl(valgrind.c_str(), valgrind.c_str(), "--tool=callgrind", "--instr-atstart=no", out_file.c_str(),
                self.c_str(), "--under-callgrind", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *why = "the run under callgrind failed (see " + log + ")";
        return counts;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        std::string line, key;
        double total = -1;
        while (std::getline(in, line)) {
            if (line.rfind("desc: Trigger: Client Request: case ", 0) == 0)
                key = line.substr(std::strlen("desc: Trigger: Client Request: case "));
            else if (line.rfind("summary: ", 0) == 0 || line.rfind("totals: ", 0) == 0)
                total = std::atof(line.c_str() + line.find(' ') + 1);
        }
        if (!key.empty() && total >= 0) counts[key] = total / kCountedFrames;
    }
    fs::remove_all(folder);
    if (counts.empty()) *why = "callgrind wrote no case dumps";
    return counts;
}

// ---- The table

std::string with_commas(double value) {
    std::string digits = std::to_string((long long)(value + 0.5));
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
    return digits;
}

const char* verdict(double ratio) { return ratio <= kTargetRatio ? "met" : "not met"; }

}  // namespace

int main(int argc, char** argv) {
    bool time = true, instructions = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--under-callgrind") {
            count_instructions_under_callgrind();
            return 0;
        }
        if (arg == "--time") instructions = false;
        else if (arg == "--instructions") time = false;
        else {
            std::fprintf(stderr, "usage: %s [--time | --instructions]\n", argv[0]);
            return 2;
        }
    }
    // The netplay views read their settings file from the working folder: an empty one.
    char work_template[] = "/tmp/list_views_bench.XXXXXX";
    if (!::mkdtemp(work_template) || ::chdir(work_template) != 0) return 1;

    std::map<std::string, double> ms;
    if (time)
        for (size_t v = 0; v < views().size(); ++v)
            for (int n : kSizes) ms[case_key(v, n)] = milliseconds_per_frame(v, n);
    std::string why;
    std::map<std::string, double> ir;
    if (instructions) ir = instructions_per_frame(&why);

    std::printf("per-frame cost of the list views, drawn headless (1100 x 880, no renderer) over fake hosts,\n"
                "after %d frames; ratios against the same view at N = 10; target at N = 1000: at most %.2fx\n",
                kWarmUpFrames, kTargetRatio);
    std::printf("  %-38s %5s   %10s %9s   %16s %9s\n", "view", "N", "ms/frame", "ratio", "instructions", "ratio");
    for (size_t v = 0; v < views().size(); ++v) {
        for (int n : kSizes) {
            const std::string key = case_key(v, n), base = case_key(v, kSizes[0]);
            std::printf("  %-38s %5d", n == kSizes[0] ? views()[v].name : "", n);
            std::string verdicts;
            if (ms.count(key)) {
                const double ratio = ms[key] / ms[base];
                std::printf("   %10.3f %8.2fx", ms[key], ratio);
                if (n == kSizes[2]) verdicts += std::string("time ") + verdict(ratio);
            } else {
                std::printf("   %10s %9s", "-", "-");
            }
            if (ir.count(key) && ir.count(base)) {
                const double ratio = ir[key] / ir[base];
                std::printf("   %16s %8.2fx", with_commas(ir[key]).c_str(), ratio);
                if (n == kSizes[2])
                    verdicts += std::string(verdicts.empty() ? "" : ", ") + "instructions " + verdict(ratio);
            } else {
                std::printf("   %16s %9s", "-", "-");
            }
            if (!verdicts.empty()) std::printf("  target: %s", verdicts.c_str());
            std::printf("\n");
        }
    }
    if (instructions && ir.empty()) std::printf("  no instruction counts: %s\n", why.c_str());
    fs::remove_all(work_template);
    return 0;
}
