// A mods.ini that cannot be read or written is said at start, in the window: a line at the
// top of the dashboard, from the first frame, naming the file or the folder that is wrong
// and why, until the problem is gone. The file that could not be read is left as it is,
// and a close that cannot save still ends in status 3.
//
// Each run is the launcher's own main road in a child process, with a window entry that
// builds the model and draws the real launcher window headless. Run as root, the child
// becomes uid 65534 first: no permission would stop root, and users are not root.
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_init.h"
#include "lumora/pages/page_layouts.h"
#include "shell/shell_main.h"
#include "support/page_harness.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::PageHarness;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

constexpr unsigned kOrdinaryUser = 65534;

// What the window showed: the text of its first frames, and of the frames drawn after
// `mend` (when given) put the problem right a little over a second later.
struct WindowRun {
    int status = -1;
    std::string first;
    std::string later;
    std::string failure;   // what went wrong in the child before the window could tell
};

std::function<void()> g_mend;
WindowRun* g_run = nullptr;

int drawing_window(const char*, LauncherUserSettings* block, const MeridoLauncherCHostConfig* host, const char*,
                   const char* default_rom, char*, size_t) {
    auto model = std::make_unique<LauncherModel>();
    model_init(model.get(), block, host, default_rom);
    PageHarness page;
    page.capture_text(true);
    page.draw_launcher(model.get());
    page.step(2);
    g_run->first = page.text();
    if (g_mend) {
        g_mend();
        // The host looks at the problem again at most once a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        page.step(2);
        g_run->later = page.text();
    }
    model_write_back(model.get(), block);
    return int(RunWindowResult::NoLaunch);
}

void chown_tree(const fs::path& root) {
    if (::lchown(root.c_str(), kOrdinaryUser, kOrdinaryUser) != 0) return;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
        if (::lchown(it->path().c_str(), kOrdinaryUser, kOrdinaryUser) != 0) return;
}

// The pieces of a run go back to the parent as length-prefixed texts.
void send(int fd, const std::string& text) {
    const std::string framed = std::to_string(text.size()) + "\n" + text;
    for (size_t at = 0; at < framed.size();) {
        const ssize_t n = ::write(fd, framed.data() + at, framed.size() - at);
        if (n <= 0) return;
        at += size_t(n);
    }
}

bool receive(const std::string& all, size_t& at, std::string* out) {
    const size_t line = all.find('\n', at);
    if (line == std::string::npos) return false;
    const size_t length = std::stoul(all.substr(at, line - at));
    if (line + 1 + length > all.size()) return false;
    *out = all.substr(line + 1, length);
    at = line + 1 + length;
    return true;
}

class DashboardProblem : public ::testing::Test {
protected:
    void SetUp() override {
        ::chmod(dir.path().c_str(), 0755);
        fs::create_directories(home);
        fs::create_directories(release);
        fs::create_directories(data);
        fs::create_directories(no_programs);
    }

    // The main road with the window above, as an ordinary user; `make` sets the fault up
    // (as the test's user, before the tree is handed over).
    WindowRun run(const std::function<void()>& make, std::function<void()> mend = {}) {
        make();
        if (::geteuid() == 0) chown_tree(dir.path());
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0) return {};
        WindowRun result;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipe_fds[0]);
            WindowRun run;
            if (::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryUser) != 0 || ::setuid(kOrdinaryUser) != 0))
                run.failure = "could not become uid 65534";
            ::setenv("HOME", home.c_str(), 1);
            ::unsetenv("XDG_CONFIG_HOME");
            ::setenv("ZVN_MERIDO_DATA_DIR", data.c_str(), 1);
            ::setenv("PATH", no_programs.c_str(), 1);   // no dialog program: the close prints
            g_run = &run;
            g_mend = std::move(mend);
            if (run.failure.empty() && ::chdir(dir.path().c_str()) == 0) {
                ::testing::internal::CaptureStderr();
                run.status = shell_main(drawing_window, release);
                ::testing::internal::GetCapturedStderr();
            }
            send(pipe_fds[1], std::to_string(run.status));
            send(pipe_fds[1], run.first);
            send(pipe_fds[1], run.later);
            send(pipe_fds[1], run.failure);
            ::close(pipe_fds[1]);
            std::_Exit(0);
        }
        ::close(pipe_fds[1]);
        std::string all;
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) all.append(buffer, size_t(n));
        ::close(pipe_fds[0]);
        int wait_status = 0;
        ::waitpid(pid, &wait_status, 0);
        size_t at = 0;
        std::string status;
        if (receive(all, at, &status) && receive(all, at, &result.first) && receive(all, at, &result.later) &&
            receive(all, at, &result.failure))
            result.status = std::stoi(status);
        else
            result.failure = "the child sent no report";
        return result;
    }

    TempDir dir;
    const fs::path home = dir / "home";
    const fs::path folder = home / ".config/ZelvaneMerido";
    const fs::path ini = folder / "mods.ini";
    const fs::path release = dir / "release";
    const fs::path data = dir / "data";
    const fs::path no_programs = dir / "no-programs";
};

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

std::string unread(const fs::path& ini, const std::string& reason) {
    return "The launcher settings file " + ini.string() + " could not be read at start-up (it " + reason +
           "), so it is left as it is and the window shows the default settings. Move it away to start from the "
           "defaults.";
}

std::string unsaved(const fs::path& part, const std::string& reason) {
    return "The launcher settings cannot be saved: " + part.string() + " " + reason + ".";
}

TEST_F(DashboardProblem, EachFaultOfTheSettingsFileIsSaidAtStart) {
    const std::string kept = "settings_version=12\nvolume=40\n";
    struct Fault {
        const char* name;
        std::function<void()> make;
        std::string said;
        std::function<bool()> untouched;   // the file or folder is as the fault left it
    } faults[] = {
        {"too large", [&] { fs::create_directories(folder); write_file(ini, std::string(2 << 20, 'x')); },
         unread(ini, "is too large"), [&] { return fs::file_size(ini) == size_t(2 << 20); }},
        {"a named pipe", [&] { fs::create_directories(folder); ::mkfifo(ini.c_str(), 0644); },
         unread(ini, "is not a regular file"), [&] { return fs::is_fifo(ini); }},
        {"a folder", [&] { fs::create_directories(ini / "inside"); }, unread(ini, "is a folder"),
         [&] { return fs::is_directory(ini / "inside"); }},
        {"unreadable",
         [&] {
             fs::create_directories(folder);
             write_file(ini, kept);
             ::chmod(ini.c_str(), 0);
         },
         unread(ini, "cannot be opened: Permission denied"),
         [&] {
             ::chmod(ini.c_str(), 0644);
             return read_file(ini) == kept;
         }},
        {"a read-only folder",
         [&] {
             fs::create_directories(folder);
             write_file(ini, kept);
             ::chmod(folder.c_str(), 0555);
         },
         unsaved(folder, "is read-only"),
         [&] {
             ::chmod(folder.c_str(), 0755);
             // mods.ini alone: no temporary file was left either.
             return read_file(ini) == kept &&
                    std::distance(fs::directory_iterator(folder), fs::directory_iterator()) == 1;
         }},
        {"the configuration folder is a file", [&] { fs::create_directories(folder.parent_path()); write_file(folder, "x"); },
         unsaved(folder, "is a file, not a folder"), [&] { return read_file(folder) == "x"; }},
        {"~/.config is a file", [&] { write_file(home / ".config", "x"); },
         unsaved(home / ".config", "is a file, not a folder"), [&] { return read_file(home / ".config") == "x"; }},
        {"a read-only mods.ini",
         [&] {
             fs::create_directories(folder);
             write_file(ini, kept);
             ::chmod(ini.c_str(), 0444);
         },
         unsaved(ini, "is read-only"), [&] { return read_file(ini) == kept; }},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        fs::remove_all(home);
        fs::create_directories(home);
        const WindowRun r = run(f.make);
        ASSERT_EQ(r.failure, "");
        // Once, at the top of the dashboard, before its sections.
        EXPECT_EQ(occurrences(r.first, f.said), 1u) << r.first;
        EXPECT_LT(r.first.find(f.said), r.first.find("PLAYER 1")) << r.first;
        EXPECT_EQ(r.status, 3);
        EXPECT_TRUE(f.untouched());
        if (fs::exists(folder)) ::chmod(folder.c_str(), 0755);
    }

    // Without a fault there is nothing to say, and the close saves.
    fs::remove_all(home);
    fs::create_directories(home);
    const WindowRun clean = run([] {});
    EXPECT_EQ(clean.status, 0);
    EXPECT_FALSE(clean.first.find("The launcher settings") != std::string::npos) << clean.first;
    EXPECT_NE(read_file(ini).find("settings_version=12\n"), std::string::npos);
}

// The line stays until the problem is gone, then goes, and the close saves.
TEST_F(DashboardProblem, TheLineGoesWhenTheProblemIsGone) {
    // The configuration folder is a file, taken away while the window is open.
    const WindowRun blocked = run([&] { fs::create_directories(folder.parent_path()); write_file(folder, "x"); },
                                  [&] { fs::remove(folder); });
    ASSERT_EQ(blocked.failure, "");
    EXPECT_TRUE(blocked.first.find(unsaved(folder, "is a file, not a folder")) != std::string::npos) << blocked.first;
    EXPECT_EQ(blocked.later.find("The launcher settings"), std::string::npos) << blocked.later;
    EXPECT_EQ(blocked.status, 0);
    EXPECT_NE(read_file(ini).find("settings_version=12\n"), std::string::npos);

    // A mods.ini that could not be read, moved away: nothing is left to protect.
    fs::remove_all(home);
    fs::create_directories(home);
    const fs::path moved = home / "mods.ini.moved";
    const WindowRun unread_run = run([&] { fs::create_directories(ini / "inside"); }, [&] { fs::rename(ini, moved); });
    ASSERT_EQ(unread_run.failure, "");
    EXPECT_TRUE(unread_run.first.find(unread(ini, "is a folder")) != std::string::npos) << unread_run.first;
    EXPECT_EQ(unread_run.later.find("The launcher settings"), std::string::npos) << unread_run.later;
    EXPECT_EQ(unread_run.status, 0);
    EXPECT_TRUE(fs::is_directory(moved / "inside"));
    EXPECT_NE(read_file(ini).find("settings_version=12\n"), std::string::npos);
}

}  // namespace
