// Desktop file pickers.
//
// Index:
//   1. Finding the programs and the desktop
//   2. Filter text and the picked file's type
//   3. Running one dialog program (environment, pipes, exit decoding)
//   4. Argument vectors of zenity and kdialog
//   5. Entry points and the preference order
//   6. Self-test
#include "lumora/window/desktop_pickers.h"

#include "lumora/model/program_search.h"

#include <SDL3/SDL_messagebox.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Lets the user pick a file, a save target or a folder by running zenity or kdialog as a child
// process. A native_ entry point orders the two programs by the desktop's name, and the helper of
// the chosen one builds its argument vector. run_picker_process then spawns it with a filtered
// environment, reads stdout and stderr through two pipes and turns the exit status into a
// PickerResult. A failed program is logged to stderr and the other one gets its turn, while a path
// or a cancel ends the search. An open pick is also checked against the patterns after the dialog
// closes. The state kept between calls is the warning box pointer.
extern char** environ;

namespace {

// A PATH of 4096 bytes or more is cut to 4095, so folders named after that point are not searched.
constexpr size_t kPathCopySize = 4096;
constexpr size_t kCandidateSize = 512;
// Limits on what is remembered of stdout and stderr. Bytes past them are still read and dropped,
// so a talkative child does not block on a full pipe.
constexpr size_t kOutputKeep = 4095;
constexpr size_t kErrorKeep = 511;
constexpr size_t kReadChunk = 1024;

const char* text_or(const char* text, const char* fallback) { return text && *text ? text : fallback; }

// ASCII case-insensitive "needle occurs in haystack".
bool contains_ignore_case(const char* haystack, const char* needle) {
    // An empty needle matches any haystack that has at least one character, and an empty haystack
    // matches nothing. strncasecmp stops at the terminator, so a needle longer than the rest of
    // the text is not read past its end.
    const size_t n = std::strlen(needle);
    for (const char* h = haystack; *h; ++h)
        if (::strncasecmp(h, needle, n) == 0) return true;
    return false;
}

}  // namespace

// ---- 1. Finding the programs and the desktop ------------------------------------------

namespace {

// The absolute path of a picker program on PATH, "" when there is none.
std::string picker_program_path(const char* name) {
    // An unset PATH and a null or empty name give the same empty result as a program that is not
    // found, so callers test for emptiness alone.
    const char* path = std::getenv("PATH");
    if (!path || !name || !*name) return {};
    char copy[kPathCopySize];
    std::snprintf(copy, sizeof copy, "%s", path);
    return find_program_in_folders(name, copy, kCandidateSize - 1);
}

}  // namespace

int find_on_path(const char* name) { return picker_program_path(name).empty() ? 0 : 1; }

bool native_picker_available() { return find_on_path("zenity") || find_on_path("kdialog"); }

// XDG_SESSION_DESKTOP decides whenever it is not empty; XDG_CURRENT_DESKTOP is read just as its
// substitute. With "gnome" in the first and "KDE" in the second the result is 0. The words match
// anywhere in the value, so "plasmawayland" gives 1.
int prefer_kdialog() {
    const char* desktop = std::getenv("XDG_SESSION_DESKTOP");
    if (!desktop || !*desktop) desktop = std::getenv("XDG_CURRENT_DESKTOP");
    if (!desktop || !*desktop) return 0;
    for (const char* word : {"KDE", "plasma", "LXQt"})
        if (contains_ignore_case(desktop, word)) return 1;
    return 0;
}

// ---- 2. Filter text and the picked file's type ----------------------------------------

void join_picker_patterns(char out[256], const char* const* patterns, int count) {
    // Repeats the 256 of the parameter, because an array parameter is a pointer and sizeof out
    // would give the pointer's size.
    constexpr size_t kSize = 256;
    out[0] = '\0';
    size_t used = 0;
    if (patterns && count > 0) {
        for (int i = 0; i < count; ++i) {
            const char* p = patterns[i];
            if (!p || !*p) continue;
            // The blank is written only once something precedes it, so skipped entries leave no
            // double blanks: "*.iso", "", "*.cue" becomes "*.iso *.cue", with used going from 0 to
            // 5 to 11.
            const int n = std::snprintf(out + used, kSize - used, "%s%s", used ? " " : "", p);
            // snprintf returns the length it wanted to write. With used at 250 there are 6 bytes
            // of room, so " *.cue" returns 6, is cut to " *.cu" and ends the loop.
            if (n < 0 || size_t(n) >= kSize - used) break;   // the cut piece stays
            used += size_t(n);
        }
    }
    // Also reached when the list had entries but each was null or empty.
    if (!out[0]) std::snprintf(out, kSize, "*");
}

namespace {

void sdl_warning_box(const char* title, const char* message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title, message, nullptr);
}

// Never null, since the setter swaps null for the SDL box; check_picked_file_type calls it without
// a test.
PickerWarningBox warning_box = sdl_warning_box;

}  // namespace

void set_picker_warning_box(PickerWarningBox box) { warning_box = box ? box : sdl_warning_box; }

int check_picked_file_type(const char* title, const char* const* patterns, int count, char* path) {
    if (!patterns || count <= 0) return 1;
    // Stays null for an empty path or a name without a dot; then just the patterns "*" and "*.*"
    // can accept the pick.
    const char* extension = nullptr;
    if (path && *path) {
        // The dot is searched after the last slash, so "/games/v1.2/disc" has no extension instead
        // of ".2/disc".
        const char* slash = std::strrchr(path, '/');
        const char* base = slash ? slash + 1 : path;
        extension = std::strrchr(base, '.');
    }
    for (int i = 0; i < count; ++i) {
        const char* p = patterns[i];
        if (!p || !*p) continue;
        if (std::strcmp(p, "*") == 0 || std::strcmp(p, "*.*") == 0) return 1;
        // p + 1 skips the star but keeps the dot, as the extension does too: for "*.cue" it
        // compares ".cue" with ".CUE" and accepts.
        if (p[0] == '*' && p[1] == '.' && p[2] && extension && ::strcasecmp(extension, p + 1) == 0) return 1;
    }
    warning_box(text_or(title, "Select file"),
                "That file type is not allowed for this picker.\nPlease choose a file matching the filter "
                "(for PlayStation discs, select the .cue sheet).");
    // native_open_file passes its caller's output buffer here, so a rejected path does not stay
    // behind in it.
    if (path) path[0] = '\0';
    return 0;
}

// Stops at the first null, so a partly filled list can be freed as well, provided its unused slots
// are null.
void free_string_list(char** list) {
    if (!list) return;
    for (char** p = list; *p; ++p) std::free(*p);
    std::free(list);
}

// ---- 3. Running one dialog program ------------------------------------------------------

namespace {

// Search variables of the loader, the toolkits, fonts, script interpreters and the
// AppImage runtime: the desktop's program must load its own libraries, not ours.
constexpr const char* kRemovedPrefixes[] = {
    "LD_LIBRARY_PATH=", "LD_PRELOAD=", "LD_AUDIT=", "GTK_PATH=", "GTK_EXE_PREFIX=", "GTK_DATA_PREFIX=",
    "GTK_IM_MODULE_FILE=", "GDK_PIXBUF_MODULE_FILE=", "GDK_PIXBUF_MODULEDIR=", "GIO_MODULE_DIR=",
    "GSETTINGS_SCHEMA_DIR=", "GST_PLUGIN_SYSTEM_PATH=", "GST_PLUGIN_SYSTEM_PATH_1_0=", "GST_PLUGIN_PATH=",
    "QT_PLUGIN_PATH=", "QML2_IMPORT_PATH=", "QML_IMPORT_PATH=", "FONTCONFIG_FILE=", "FONTCONFIG_PATH=",
    "PYTHONHOME=", "PYTHONPATH=", "PERLLIB=", "PERL5LIB=", "APPDIR=", "APPIMAGE=", "ARGV0=", "OWD=",
    "MERIDO_HOST_LD_LIBRARY_PATH=",
};

// The prefixes end in "=", which makes this a match on the whole variable name: "GTK_PATH=" does
// not remove "GTK_PATH_EXTRA=x".
bool removed_from_child(const char* entry) {
    for (const char* prefix : kRemovedPrefixes)
        if (std::strncmp(entry, prefix, std::strlen(prefix)) == 0) return true;
    return false;
}

// The launcher's environment without the removed entries, plus the host's own library
// path when MERIDO_HOST_LD_LIBRARY_PATH gives one; null when memory runs out.
char** build_picker_environment() {
    size_t count = 0;
    if (environ)
        while (environ[count]) ++count;
    // Two slots beyond the count: one for the LD_LIBRARY_PATH entry added at the end, one for the
    // closing null. calloc zeroes the slots, so the list is null-terminated at every step and the
    // error paths below can hand it to free_string_list.
    char** list = static_cast<char**>(std::calloc(count + 2, sizeof(char*)));
    if (!list) return nullptr;
    size_t used = 0;
    for (size_t i = 0; i < count; ++i) {
        if (removed_from_child(environ[i])) continue;
        list[used] = ::strdup(environ[i]);
        if (!list[used]) {
            free_string_list(list);
            return nullptr;
        }
        ++used;
    }
    // Read from the launcher's own environment, because the loop has left this variable out of the
    // list. The launcher's LD_LIBRARY_PATH was left out too, so the entry added here is not a
    // duplicate.
    const char* host_path = std::getenv("MERIDO_HOST_LD_LIBRARY_PATH");
    if (host_path && *host_path) {
        // For "/usr/lib" this is 16 + 8 + 1 = 25 bytes, the last one for the terminator.
        const size_t size = std::strlen("LD_LIBRARY_PATH=") + std::strlen(host_path) + 1;
        list[used] = static_cast<char*>(std::malloc(size));
        if (!list[used]) {
            free_string_list(list);
            return nullptr;
        }
        std::snprintf(list[used], size, "LD_LIBRARY_PATH=%s", host_path);
    }
    return list;
}

// A desktop program needs an X11 or Wayland display named in its environment.
bool environment_names_display(char** list) {
    // The index after each comparison is the first character of the value, so a variable that is
    // set but empty, such as "DISPLAY=", does not count as a display.
    for (char** p = list; *p; ++p)
        if ((std::strncmp(*p, "DISPLAY=", 8) == 0 && (*p)[8]) ||
            (std::strncmp(*p, "WAYLAND_DISPLAY=", 16) == 0 && (*p)[16]))
            return true;
    return false;
}

// Logs the reason and returns the failure code, so a failing step can end in a single return
// statement. The dash and the detail are left out when the detail is empty.
PickerResult report_unavailable(const char* name, const std::string& reason, const std::string& detail) {
    std::fprintf(stderr, "[launcher] file picker: %s %s; falling back to the built-in browser%s%s\n", name,
                 reason.c_str(), detail.empty() ? "" : " \xE2\x80\x94 ", detail.c_str());
    std::fflush(stderr);
    return kPickerUnavailable;
}

std::string error_text(int error) { return std::strerror(error); }

void close_quietly(int fd) {
    if (fd >= 0) ::close(fd);
}

// Appends what fits of the chunk, keeping at most keep bytes.
void keep_bytes(std::string& text, const char* data, size_t size, size_t keep) {
    // The size test comes first because keep - text.size() is unsigned. With 4000 bytes held, a
    // limit of 4095 and a chunk of 1024, the last 95 bytes of room are filled and the rest is
    // dropped.
    if (text.size() < keep) text.append(data, std::min(size, keep - text.size()));
}

// Reads both pipes until both are closed; the child may write to either in any order.
void read_child_output(int out_fd, int err_fd, std::string& out, std::string& err) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* texts[2] = {&out, &err};
    const size_t keeps[2] = {kOutputKeep, kErrorKeep};
    bool open[2] = {true, true};
    char chunk[kReadChunk];
    while (open[0] || open[1]) {
        // poll skips negative descriptors and clears their revents, so a finished pipe is parked
        // as -1 while the other one is still read.
        for (int i = 0; i < 2; ++i) fds[i].fd = open[i] ? (i == 0 ? out_fd : err_fd) : -1;
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            // Any other poll error ends the reading; the caller still closes the pipes and waits
            // for the child with what was collected.
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up must lead to a read as well: the read that returns 0 is what marks the
            // pipe as closed. Skipping it would make poll return at once, over and over.
            if (!open[i] || !(fds[i].revents & (POLLIN | POLLERR | POLLHUP))) continue;
            const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) keep_bytes(*texts[i], chunk, size_t(n), keeps[i]);
            else if (n == 0 || (errno != EINTR && errno != EAGAIN)) open[i] = false;
        }
    }
}

void strip_trailing_blanks(std::string& text) {
    while (!text.empty() && std::strchr(" \t\r\n", text.back())) text.pop_back();
}

}  // namespace

// Empties out first, so it holds a path only after kPickerChosen. The steps acquire the
// environment list, then the pipes, then the spawn actions, and each early return has to release
// what exists by then.
PickerResult run_picker_process(char* const argv[], char* out, size_t out_size) {
    if (out && out_size) out[0] = '\0';
    const char* name = argv && argv[0] ? argv[0] : "(picker)";

    // A null argv or argv[0] ends here as "not found", since picker_program_path gives an empty
    // string for a null name.
    const std::string program = picker_program_path(argv ? argv[0] : nullptr);
    if (program.empty()) return report_unavailable(name, "could not be started", error_text(ENOENT));

    char** environment = build_picker_environment();
    if (!environment) return report_unavailable(name, "could not be prepared", {});
    if (!environment_names_display(environment)) {
        free_string_list(environment);
        return report_unavailable(name, "has no display to open", "neither DISPLAY nor WAYLAND_DISPLAY is set");
    }

    // Close-on-exec: a child that another thread starts meanwhile must not inherit them,
    // or it would hold the pipes open after the picker exits.
    int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) {
        // Saved at once, because the close and free calls that follow may change errno.
        const int error = errno;
        free_string_list(environment);
        return report_unavailable(name, "could not be piped", error_text(error));
    }
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
        const int error = errno;
        close_quietly(out_pipe[0]);
        close_quietly(out_pipe[1]);
        free_string_list(environment);
        return report_unavailable(name, "could not be piped", error_text(error));
    }
    auto close_all = [&] {
        for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close_quietly(fd);
    };

    // The duplicates on 1 and 2 lose close-on-exec; the originals close at exec.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        close_all();
        free_string_list(environment);
        return report_unavailable(name, "could not be prepared", {});
    }
    // Just descriptors 1 and 2 are replaced; the child keeps the launcher's standard input.
    if (posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1) != 0 ||
        posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        close_all();
        free_string_list(environment);
        return report_unavailable(name, "could not be prepared", {});
    }

    pid_t pid = 0;
    // Takes the full path found above, while argv[0] keeps the short name. posix_spawn returns the
    // error number instead of setting errno, so that value goes into the message.
    const int spawn_error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environment);
    posix_spawn_file_actions_destroy(&actions);
    // The launcher's write ends must be closed before reading. While one is open the pipe never
    // reports its end, and read_child_output would wait forever.
    close_quietly(out_pipe[1]);
    close_quietly(err_pipe[1]);
    free_string_list(environment);
    if (spawn_error != 0) {
        close_quietly(out_pipe[0]);
        close_quietly(err_pipe[0]);
        return report_unavailable(name, "could not be started", error_text(spawn_error));
    }

    std::string output, errors;
    // Reading comes before waitpid: a child that fills a pipe nobody empties cannot exit, and both
    // sides would wait on each other.
    read_child_output(out_pipe[0], err_pipe[0], output, errors);
    close_quietly(out_pipe[0]);
    close_quietly(err_pipe[0]);

    int status = 0;
    // Also reaps the child, so no zombie process is left behind. A signal that interrupts the wait
    // just repeats it.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno == EINTR) continue;
        return report_unavailable(name, "could not be waited on", error_text(errno));
    }
    strip_trailing_blanks(errors);

    if (WIFSIGNALED(status))
        return report_unavailable(name, "was killed by signal " + std::to_string(WTERMSIG(status)), errors);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 0) {
        // Takes the first line, so "/roms/a.iso\n" gives "/roms/a.iso". Without a line break
        // find_first_of returns npos and substr takes the whole output.
        const std::string line = output.substr(0, output.find_first_of("\r\n"));
        if (line.empty()) return report_unavailable(name, "exited 0 without printing a path", errors);
        // A path of out_size bytes or more is cut to out_size - 1; a null out still reports the
        // choice.
        if (out && out_size) std::snprintf(out, out_size, "%s", line.c_str());
        return kPickerChosen;
    }
    if (code == 1) {
        // A toolkit that finds no display exits 1 too; that is no answer from the user.
        if (contains_ignore_case(errors.c_str(), "cannot open display"))
            return report_unavailable(name, "could not open the display", errors);
        return kPickerCancelled;
    }
    // Codes other than 0 and 1 count as a failed program, not as the user's answer, which lets
    // run_preferred move on.
    return report_unavailable(name, "exited " + std::to_string(code), errors);
}

// ---- 4. Argument vectors of zenity and kdialog -------------------------------------------

namespace {

// Formats into a buffer of the given size: longer texts are cut.
std::string cut_format(size_t size, const char* format, ...) __attribute__((format(printf, 2, 3)));
// size must be at least 1, because the result is read back from the buffer up to its terminator.
std::string cut_format(size_t size, const char* format, ...) {
    std::vector<char> buffer(size);
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer.data(), size, format, args);
    va_end(args);
    return n < 0 ? std::string() : std::string(buffer.data());
}

PickerResult run_arguments(std::vector<std::string> args, char* out, size_t out_size) {
    std::vector<char*> argv;
    // Loops by reference: data() of a copy would dangle after each round. The pointers stay valid
    // because args is not changed again and lives until the blocking call returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return run_picker_process(argv.data(), out, out_size);
}

bool no_patterns(const char* const* patterns, int count) { return !patterns || count <= 0; }

// zenity: the description first, the patterns after " | ".
std::string zenity_filter(const char* const* patterns, int count, const char* description) {
    // Description "Discs" with "*.cue" and "*.iso" gives "--file-filter=Discs | *.cue *.iso".
    char joined[256];
    join_picker_patterns(joined, patterns, count);
    if (description && *description) return cut_format(768, "--file-filter=%s | %s", description, joined);
    return cut_format(768, "--file-filter=%s", joined);
}

// kdialog: the patterns first, the description after " | ".
std::string kdialog_filter(const char* const* patterns, int count, const char* description) {
    // The same input gives "*.cue *.iso | Discs", without an option name, because kdialog takes
    // the filter as a positional argument.
    char joined[256];
    join_picker_patterns(joined, patterns, count);
    if (description && *description) return cut_format(768, "%s | %s", joined, description);
    return cut_format(768, "%s", joined);
}

PickerResult zenity_file(bool save, const char* title, const char* const* patterns, int count,
                         const char* description, char* out, size_t out_size) {
    std::vector<std::string> args = {"zenity", "--file-selection"};
    if (save) {
        args.push_back("--save");
        args.push_back("--confirm-overwrite");
    }
    args.push_back(cut_format(640, "--title=%s", text_or(title, save ? "Save file" : "Select file")));
    args.push_back(zenity_filter(patterns, count, description));
    // join_picker_patterns has already turned the missing list into "*", so this adds a second,
    // named entry that also shows everything.
    if (no_patterns(patterns, count)) args.push_back("--file-filter=All files | *");
    return run_arguments(std::move(args), out, out_size);
}

PickerResult kdialog_file(bool save, const char* title, const char* const* patterns, int count,
                          const char* description, char* out, size_t out_size) {
    // The order matters: kdialog reads the start folder and then the filter right after the
    // option. "." is the working directory, which the child inherits from the launcher.
    return run_arguments({"kdialog", save ? "--getsavefilename" : "--getopenfilename", ".",
                          kdialog_filter(patterns, count, description), "--title",
                          cut_format(512, "%s", text_or(title, save ? "Save file" : "Select file"))},
                         out, out_size);
}

}  // namespace

PickerResult zenity_open_file(const char* title, const char* const* patterns, int count, const char* description,
                              char* out, size_t out_size) {
    return zenity_file(false, title, patterns, count, description, out, out_size);
}

PickerResult kdialog_open_file(const char* title, const char* const* patterns, int count, const char* description,
                               char* out, size_t out_size) {
    return kdialog_file(false, title, patterns, count, description, out, out_size);
}

PickerResult zenity_save_file(const char* title, const char* const* patterns, int count, const char* description,
                              char* out, size_t out_size) {
    return zenity_file(true, title, patterns, count, description, out, out_size);
}

PickerResult kdialog_save_file(const char* title, const char* const* patterns, int count, const char* description,
                               char* out, size_t out_size) {
    return kdialog_file(true, title, patterns, count, description, out, out_size);
}

PickerResult zenity_select_folder(const char* title, const char* start_folder, char* out, size_t out_size) {
    // The slash added to --filename makes zenity open inside the folder instead of preselecting it
    // in its parent: "/home/me" becomes "--filename=/home/me/". The 4200 bytes hold a path of 4095
    // characters plus the option name and the slash.
    return run_arguments({"zenity", "--file-selection", "--directory",
                          cut_format(640, "--title=%s", text_or(title, "Select folder")),
                          cut_format(4200, "--filename=%s/", text_or(start_folder, "."))},
                         out, out_size);
}

PickerResult kdialog_select_folder(const char* title, const char* start_folder, char* out, size_t out_size) {
    return run_arguments({"kdialog", "--getexistingdirectory", cut_format(4096, "%s", text_or(start_folder, ".")),
                          "--title", cut_format(512, "%s", text_or(title, "Select folder"))},
                         out, out_size);
}

// ---- 5. Entry points and the preference order ------------------------------------------------

namespace {

// Runs one or both callables, which write to the same out. On a KDE-like desktop with kdialog
// present, kdialog goes first; in the other cases zenity does, including KDE without kdialog.
template <typename Zenity, typename Kdialog>
PickerResult run_preferred(char* out, size_t out_size, Zenity zenity, Kdialog kdialog) {
    if (!out || !out_size) return kPickerUnavailable;
    out[0] = '\0';
    const bool kde = prefer_kdialog();
    const bool has_kdialog = find_on_path("kdialog");
    const bool has_zenity = find_on_path("zenity");
    if (kde && has_kdialog) {
        const PickerResult result = kdialog();
        if (result == kPickerUnavailable && has_zenity) return zenity();
        return result;
    }
    if (has_zenity) {
        const PickerResult result = zenity();
        if (result == kPickerChosen || result == kPickerCancelled) return result;
    }
    // Not a second try of kdialog: when it ran above, the function has already returned.
    if (has_kdialog) return kdialog();
    return kPickerUnavailable;
}

}  // namespace

PickerResult native_open_file(const char* title, const char* const* patterns, int count, const char* description,
                              char* out, size_t out_size) {
    PickerResult result = run_preferred(
        out, out_size, [&] { return zenity_open_file(title, patterns, count, description, out, out_size); },
        [&] { return kdialog_open_file(title, patterns, count, description, out, out_size); });
    // A wrong type becomes a cancel and not kPickerUnavailable, so the caller does not open the
    // built-in browser after the warning.
    if (result == kPickerChosen && !check_picked_file_type(title, patterns, count, out)) result = kPickerCancelled;
    return result;
}

// The name comes back as the program printed it: no type check is made and no extension is added.
PickerResult native_save_file(const char* title, const char* const* patterns, int count, const char* description,
                              char* out, size_t out_size) {
    return run_preferred(
        out, out_size, [&] { return zenity_save_file(title, patterns, count, description, out, out_size); },
        [&] { return kdialog_save_file(title, patterns, count, description, out, out_size); });
}

PickerResult native_select_folder(const char* title, const char* start_folder, char* out, size_t out_size) {
    return run_preferred(
        out, out_size, [&] { return zenity_select_folder(title, start_folder, out, out_size); },
        [&] { return kdialog_select_folder(title, start_folder, out, out_size); });
}

// ---- 6. Self-test ---------------------------------------------------------------------------

int run_picker_selftest() {
    const char* asked = std::getenv("LUMORA_PICKER_SELFTEST");
    if (!asked || !*asked || std::strcmp(asked, "0") == 0 || std::strcmp(asked, "false") == 0) return 0;
    char path[4096] = "";
    // Stays at this value when neither program is found, so the lines below report the built-in
    // fallback.
    int result = kPickerUnavailable;
    if (find_on_path("zenity") || find_on_path("kdialog")) {
        std::printf("[picker-selftest] native_available=%d\n", 1);
        // Flushed before the blocking pick, so the line is visible while the dialog is still open.
        std::fflush(stdout);
        // Without patterns the type check accepts whatever file is picked.
        result = native_open_file("Select game file", nullptr, 0, nullptr, path, sizeof path);
    } else {
        std::printf("[picker-selftest] native_available=%d\n", 0);
    }
    std::printf("[picker-selftest] result=%d path=[%s]\n", result, path);
    std::printf("[picker-selftest] builtin_fallback=%s\n", result == kPickerUnavailable ? "yes" : "no");
    std::fflush(stdout);
    return 1;
}
