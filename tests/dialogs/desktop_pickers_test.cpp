// Desktop pickers: PATH search, desktop preference, argument vectors, the child's
// environment and pipes, exit decoding, the type check and the self-test, against stand-in
// zenity and kdialog programs.
#include "dialog_test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace dialog_test;
using testing_support::write_file;

namespace {

using Strings = std::vector<std::string>;

// The patterns are passed with a separate count, so a case may use both entries or, with a count
// of 1, "*.nds" alone.
const char* const kNds[] = {"*.nds", "*.srl"};
constexpr const char* kNdsText = "Nintendo DS ROM (.nds .srl)";

// fs::permissions replaces the mode unless told otherwise, so the file ends up with read, write
// and execute for the owner and nothing for anyone else.
void make_executable(const fs::path& path, const std::string& text) {
    write_file(path, text);
    fs::permissions(path, fs::perms::owner_all);
}

}  // namespace

// Each decoy fails for a different reason: "other" holds a folder of the right name, "plain" a
// file without the execute bit, and the working folder a runnable script that only an empty or
// relative entry could reach. The one real program is the zenity link in bin_, so kdialog must not
// be found by any row of the table.
TEST_F(PickerTest, PathSearchSkipsEmptyRelativeAndUnusableEntries) {
    install("zenity");
    fs::create_directories(dir_.path() / "other" / "kdialog");             // a folder, not a program
    write_file(dir_.path() / "plain" / "kdialog", "#!/bin/sh\n");          // not executable
    fs::permissions(dir_.path() / "plain" / "kdialog", fs::perms::owner_read | fs::perms::owner_write);
    // SetUp made work_ the current folder, so a search that honoured an empty entry or "." would
    // find this script.
    make_executable(work_ / "kdialog", "#!/bin/sh\n");                     // only in the working folder

    const std::string bin = bin_.string(), other = (dir_.path() / "other").string(),
                      plain = (dir_.path() / "plain").string();
    struct Case {
        std::string path;
        int zenity, kdialog;
    } cases[] = {
        {bin, 1, 0},
        {"::" + bin + "::", 1, 0},
        {other + ":" + plain, 0, 0},
        {":.:work:" + other, 0, 0},   // "" and "." would name the working folder
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        env_.set("PATH", c.path);
        EXPECT_EQ(find_on_path("zenity"), c.zenity) << c.path;
        EXPECT_EQ(find_on_path("kdialog"), c.kdialog) << c.path;
        // One program is enough for the desktop pickers to count as available, so this follows
        // from the two searches above.
        EXPECT_EQ(native_picker_available(), c.zenity || c.kdialog) << c.path;
    }
    // An unset PATH is a different input from the empty one in the table, as getenv returns null
    // for it, yet it must give the same answer.
    env_.unset("PATH");
    EXPECT_EQ(find_on_path("zenity"), 0);
    // PATH is usable again here, so the 0 for an empty name comes from the name. Joined to the
    // entry, it would give the bin folder itself.
    env_.set("PATH", bin);
    EXPECT_EQ(find_on_path(""), 0);

    // A candidate of more than 511 characters is skipped.
    fs::path deep = dir_.path();
    while (deep.string().size() < 520) deep /= std::string(60, 'd');
    // Each turn of the loop adds a slash and 60 letters, which keeps every component within the
    // usual limit for one file name while the whole path passes 511 characters.
    fs::create_directories(deep);
    // The link is the same kind that install() makes, so the length of the path is the only thing
    // that can keep it from being found.
    fs::create_symlink(picker_standin_script(), deep / "kdialog");
    env_.set("PATH", deep.string());
    EXPECT_EQ(find_on_path("kdialog"), 0);
}

// XDG_SESSION_DESKTOP decides when it holds text; XDG_CURRENT_DESKTOP is read when the first is
// unset or empty. So GNOME with KDE gives 0, while an empty session with "plasmawayland" gives 1.
// With neither set, kdialog is not preferred.
TEST_F(PickerTest, KdeLikeDesktops) {
    struct Case {
        const char* session;
        const char* current;
        int kde;
    } cases[] = {
        {"GNOME", "KDE", 0},             // only the session desktop counts when it is set
        {"", "plasmawayland", 1},
        {nullptr, "lxqt", 1},
        {"kde", nullptr, 1},
        {"XFCE", nullptr, 0},
        {nullptr, nullptr, 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        // A null in the table means the variable is removed and "" means it is set but empty; the
        // two are kept apart because both have to fall through to the other variable.
        if (c.session) env_.set("XDG_SESSION_DESKTOP", c.session);
        else env_.unset("XDG_SESSION_DESKTOP");
        if (c.current) env_.set("XDG_CURRENT_DESKTOP", c.current);
        else env_.unset("XDG_CURRENT_DESKTOP");
        EXPECT_EQ(prefer_kdialog(), c.kde) << (c.session ? c.session : "(unset)") << " / "
                                           << (c.current ? c.current : "(unset)");
    }
}

// Usable patterns are joined by one space, and null or empty entries leave no extra space behind.
// When nothing usable remains the text becomes "*", so the filter is never blank.
TEST(PickerPatterns, JoinedFilterText) {
    char out[256];
    const char* const mixed[] = {"*.nds", nullptr, "", "*.srl"};
    join_picker_patterns(out, mixed, 4);
    EXPECT_STREQ(out, "*.nds *.srl");
    // A count of 3 with no list must not lead to a read through the null pointer.
    join_picker_patterns(out, nullptr, 3);
    EXPECT_STREQ(out, "*");
    join_picker_patterns(out, mixed, 0);
    EXPECT_STREQ(out, "*");
    const char* const empties[] = {"", nullptr};
    join_picker_patterns(out, empties, 2);
    EXPECT_STREQ(out, "*");

    // The piece that does not fit is cut and nothing follows it.
    const std::string long_a(200, 'a'), long_b(100, 'b');
    // The third pattern is short, but it must still be left out once the second has been cut;
    // otherwise a filter could lose its middle and keep its end.
    const char* const wide[] = {long_a.c_str(), long_b.c_str(), "*.x"};
    join_picker_patterns(out, wide, 3);
    // 200 letters, one space and 54 letters make 255 characters, which with the terminating null
    // fill the 256-byte buffer.
    EXPECT_EQ(std::string(out), long_a + " " + std::string(54, 'b'));
}

// An accepted path is left as it was and no warning is shown. A refused one is emptied in place
// and exactly one warning goes to the box that SetUp replaced with record_warning. Letter case is
// ignored, so GAME.NDS passes "*.nds", and a missing list or a count of 0 accepts every name.
TEST_F(PickerTest, PickedFileTypeCheck) {
    const char* const nds[] = {"*.nds"};
    const char* const targz[] = {"*.tar.gz"};
    const char* const any[] = {"*.nds", "*"};
    // The count decides how much of this list is seen. With 3 no usable pattern is left, and the
    // file is refused, since a list was given; with 4 the "*.*" is included and accepts even a
    // name without an extension.
    const char* const odd[] = {"game.nds", "*.", nullptr, "*.*"};
    struct Case {
        const char* path;
        const char* const* patterns;
        int count;
        int accepted;
    } cases[] = {
        {"/roms/GAME.NDS", nds, 1, 1},
        {"/roms/game.nds.bak", nds, 1, 0},
        {"/roms/archive.tar.gz", targz, 1, 0},   // only the text from the last dot counts
        {"/roms/README", nds, 1, 0},
        {"/roms/README", any, 2, 1},
        {"/roms.d/game", nds, 1, 0},             // a dot in a folder name is no extension
        {"/roms/game.nds", odd, 3, 0},           // plain names and "*." are ignored
        {"/roms/x", odd, 4, 1},
        {"", nds, 1, 0},
        {"/roms/anything", nullptr, 3, 1},
        {"/roms/anything", nds, 0, 1},
    };
    for (const Case& c : cases) {
        // The list of warnings is static and outlives a single case, so it is emptied here to make
        // the size check below count this case alone.
        warnings().clear();
        char path[512];
        // The check writes into the path when it refuses it, so it gets a writable copy and not
        // the string literal from the table.
        std::snprintf(path, sizeof path, "%s", c.path);
        EXPECT_EQ(check_picked_file_type("Pick", c.patterns, c.count, path), c.accepted) << c.path;
        if (c.accepted) {
            EXPECT_STREQ(path, c.path);
            EXPECT_TRUE(warnings().empty());
        } else {
            EXPECT_STREQ(path, "");
            ASSERT_EQ(warnings().size(), 1u) << c.path;
            EXPECT_EQ(warnings()[0].title, "Pick");
            EXPECT_EQ(warnings()[0].message,
                      "That file type is not allowed for this picker.\nPlease choose a file matching the filter "
                      "(for PlayStation discs, select the .cue sheet).");
        }
    }
    warnings().clear();
    char path[16] = "/x/readme";
    // A null title is replaced by "Select file", the same default that the open pickers put in
    // their arguments.
    EXPECT_EQ(check_picked_file_type(nullptr, nds, 1, path), 0);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_EQ(warnings()[0].title, "Select file");
}

TEST_F(PickerTest, ArgumentVectors) {
    install("zenity");
    install("kdialog");
    char out[512];
    // 700 letters exceed both title buffers. "--title=" takes 8 bytes and the terminating null 1,
    // so 640 leaves 631 letters; the bare title in 512 bytes leaves 511.
    const std::string long_title(700, 't');
    // The calls have different parameters, so each is wrapped in a function without any. The
    // lambdas capture out by reference, which lets the loop check the one buffer after every call.
    struct Case {
        std::function<PickerResult()> call;
        Strings argv;
    } cases[] = {
        {[&] { return zenity_open_file("Select ROM", kNds, 2, kNdsText, out, sizeof out); },
         {"zenity", "--file-selection", "--title=Select ROM",
          "--file-filter=Nintendo DS ROM (.nds .srl) | *.nds *.srl"}},
        {[&] { return kdialog_open_file("Select ROM", kNds, 2, kNdsText, out, sizeof out); },
         {"kdialog", "--getopenfilename", ".", "*.nds *.srl | Nintendo DS ROM (.nds .srl)", "--title", "Select ROM"}},
        {[&] { return zenity_open_file(nullptr, nullptr, 0, nullptr, out, sizeof out); },
         {"zenity", "--file-selection", "--title=Select file", "--file-filter=*", "--file-filter=All files | *"}},
        {[&] { return zenity_open_file("", nullptr, 0, "Anything", out, sizeof out); },
         {"zenity", "--file-selection", "--title=Select file", "--file-filter=Anything | *",
          "--file-filter=All files | *"}},
        {[&] { return kdialog_open_file(nullptr, nullptr, 0, nullptr, out, sizeof out); },
         {"kdialog", "--getopenfilename", ".", "*", "--title", "Select file"}},
        {[&] { return kdialog_open_file(nullptr, nullptr, 0, "Anything", out, sizeof out); },
         {"kdialog", "--getopenfilename", ".", "* | Anything", "--title", "Select file"}},
        {[&] { return zenity_save_file(nullptr, kNds, 1, nullptr, out, sizeof out); },
         {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--title=Save file", "--file-filter=*.nds"}},
        {[&] { return zenity_save_file("Export", nullptr, 0, nullptr, out, sizeof out); },
         {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--title=Export", "--file-filter=*",
          "--file-filter=All files | *"}},
        {[&] { return kdialog_save_file(nullptr, kNds, 2, "DS", out, sizeof out); },
         {"kdialog", "--getsavefilename", ".", "*.nds *.srl | DS", "--title", "Save file"}},
        {[&] { return zenity_select_folder(nullptr, "/music", out, sizeof out); },
         {"zenity", "--file-selection", "--directory", "--title=Select folder", "--filename=/music/"}},
        {[&] { return zenity_select_folder("Music", nullptr, out, sizeof out); },
         {"zenity", "--file-selection", "--directory", "--title=Music", "--filename=./"}},
        {[&] { return kdialog_select_folder(nullptr, "", out, sizeof out); },
         {"kdialog", "--getexistingdirectory", ".", "--title", "Select folder"}},
        {[&] { return kdialog_select_folder("Music", "/music", out, sizeof out); },
         {"kdialog", "--getexistingdirectory", "/music", "--title", "Music"}},
        // Titles are cut to their buffers: 640 bytes with "--title=", 512 bytes alone.
        {[&] { return zenity_select_folder(long_title.c_str(), "/m", out, sizeof out); },
         {"zenity", "--file-selection", "--directory", "--title=" + std::string(631, 't'), "--filename=/m/"}},
        {[&] { return kdialog_select_folder(long_title.c_str(), "/m", out, sizeof out); },
         {"kdialog", "--getexistingdirectory", "/m", "--title", std::string(511, 't')}},
    };
    answer(0, "/picked/file.nds\n");
    for (size_t i = 0; i < std::size(cases); ++i) {
        fs::remove(log_);
        EXPECT_EQ(cases[i].call(), kPickerChosen) << "case " << i;
        EXPECT_STREQ(out, "/picked/file.nds");
        const auto r = runs();
        ASSERT_EQ(r.size(), 1u) << "case " << i;
        // The first element is the bare program name, even though the program is started at the
        // path where the search found it.
        EXPECT_EQ(r[0].argv, cases[i].argv) << "case " << i;
    }
}

// Exit 0 with a path is a pick and exit 1 is a cancel, both silent. Exit 0 without a path, another
// status, a signal or an error text about the display means unavailable, with one line on standard
// error. The path ends at the first line break, carriage return included, and the child's error
// text loses its trailing white space before it is appended after the dash.
TEST_F(PickerTest, ExitDecodingAndMessages) {
    install("zenity");
    const char* argv[] = {"zenity", "--file-selection", nullptr};
    struct Case {
        int status;
        std::string out, err;
        const char* signal;
        PickerResult result;
        std::string path;
        std::string message;   // the standard-error line, "" for none
    } cases[] = {
        {0, "/roms/a.nds\n", "", nullptr, kPickerChosen, "/roms/a.nds", ""},
        {0, "/roms/a b.nds\r\nsecond line\n", "", nullptr, kPickerChosen, "/roms/a b.nds", ""},
        {1, "", "", nullptr, kPickerCancelled, "", ""},
        // A toolkit warning on a cancel is still a cancel.
        {1, "", "Gtk-WARNING: theme parsing error\n", nullptr, kPickerCancelled, "", ""},
        {0, "", "", nullptr, kPickerUnavailable, "",
         "[launcher] file picker: zenity exited 0 without printing a path; falling back to the built-in browser\n"},
        {0, "\n", "no portal\n\t \n", nullptr, kPickerUnavailable, "",
         "[launcher] file picker: zenity exited 0 without printing a path; falling back to the built-in browser"
         " \xE2\x80\x94 no portal\n"},
        {5, "", "", nullptr, kPickerUnavailable, "",
         "[launcher] file picker: zenity exited 5; falling back to the built-in browser\n"},
        {0, "", "", "KILL", kPickerUnavailable, "",
         "[launcher] file picker: zenity was killed by signal 9; falling back to the built-in browser\n"},
        {1, "", "(zenity:42): Gtk-WARNING **: cannot open display: :standin\n", nullptr, kPickerUnavailable, "",
         "[launcher] file picker: zenity could not open the display; falling back to the built-in browser"
         " \xE2\x80\x94 (zenity:42): Gtk-WARNING **: cannot open display: :standin\n"},
    };
    for (const Case& c : cases) {
        answer(c.status, c.out, c.err);
        if (c.signal) env_.set("PICKER_STANDIN_SIGNAL", c.signal);
        else env_.unset("PICKER_STANDIN_SIGNAL");
        // Old text in the buffer shows that a cancel or a failure empties it and does not merely
        // leave it alone.
        char out[512] = "stale";
        testing::internal::CaptureStderr();
        // The cast only bridges the types: the function takes char* const*, as the exec calls do,
        // while the array holds string literals.
        const PickerResult result = run_picker_process(const_cast<char* const*>(argv), out, sizeof out);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result) << c.status << " " << c.err;
        EXPECT_EQ(std::string(out), c.path);
        // The comparison is exact in the silent cases too, so a pick or a cancel that printed
        // anything would fail here.
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(PickerTest, OutputLimitsAndLongPaths) {
    install("zenity");
    const char* argv[] = {"zenity", nullptr};
    // More than the kept 4,095 bytes of output, read to the end; the path is cut to the buffer.
    const std::string long_path = "/" + std::string(6000, 'p');
    // 6,002 bytes go to standard output and 3,000 to standard error, so both streams carry a large
    // amount in one run and the exit still has to be decoded as a pick.
    answer(0, long_path + "\n", std::string(3000, 'e'));
    char out[512];
    EXPECT_EQ(run_picker_process(const_cast<char* const*>(argv), out, sizeof out), kPickerChosen);
    // The 512-byte buffer keeps the slash, 510 letters and the terminating null.
    EXPECT_EQ(std::string(out), long_path.substr(0, 511));

    // The error text keeps its first 511 bytes.
    answer(7, "", std::string(600, 'e') + "TAIL");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_picker_process(const_cast<char* const*>(argv), out, sizeof out), kPickerUnavailable);
    const std::string message = testing::internal::GetCapturedStderr();
    // 600 letters and "TAIL" were sent. The kept text is followed directly by the line's own
    // newline, and the end of what was sent must not appear.
    EXPECT_NE(message.find(std::string(511, 'e') + "\n"), std::string::npos);
    EXPECT_EQ(message.find("TAIL"), std::string::npos);
}

// Variables are dropped by exact name, and the rest reach the child untouched and in order.
// LD_LIBRARY_PATH is the special one: the launcher's own value goes, and the value of
// MERIDO_HOST_LD_LIBRARY_PATH takes its place if it is not empty. That helper variable is not
// passed on. The three runs cover it with a value, empty and unset.
TEST_F(PickerTest, CleanedEnvironment) {
    install("zenity");
    const char* argv[] = {"zenity", nullptr};
    answer(0, "/x\n");
    const char* removed[] = {
        "LD_LIBRARY_PATH", "LD_PRELOAD", "LD_AUDIT", "GTK_PATH", "GTK_EXE_PREFIX", "GTK_DATA_PREFIX",
        "GTK_IM_MODULE_FILE", "GDK_PIXBUF_MODULE_FILE", "GDK_PIXBUF_MODULEDIR", "GIO_MODULE_DIR",
        "GSETTINGS_SCHEMA_DIR", "GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_SYSTEM_PATH_1_0", "GST_PLUGIN_PATH",
        "QT_PLUGIN_PATH", "QML2_IMPORT_PATH", "QML_IMPORT_PATH", "FONTCONFIG_FILE", "FONTCONFIG_PATH",
        "PYTHONHOME", "PYTHONPATH", "PERLLIB", "PERL5LIB", "APPDIR", "APPIMAGE", "ARGV0", "OWD",
    };
    // Every name gets a value in the launcher first; otherwise its absence in the child would
    // prove nothing.
    for (const char* name : removed) env_.set(name, std::string("/bundle/") + name);
    // These two are near misses: GTK_THEME shares a prefix with dropped names, and
    // LD_LIBRARY_PATHS is a dropped name with one letter more.
    env_.set("GTK_THEME", "Adwaita").set("LD_LIBRARY_PATHS", "kept: only the exact prefix goes");
    char out[64];

    env_.set("MERIDO_HOST_LD_LIBRARY_PATH", "/usr/lib/x86_64-linux-gnu");
    ASSERT_EQ(run_picker_process(const_cast<char* const*>(argv), out, sizeof out), kPickerChosen);
    // An empty host value must give no LD_LIBRARY_PATH entry at all, as the dynamic loader reads
    // an empty element in it as the current folder.
    env_.set("MERIDO_HOST_LD_LIBRARY_PATH", "");
    ASSERT_EQ(run_picker_process(const_cast<char* const*>(argv), out, sizeof out), kPickerChosen);
    // This run comes last because its environment is compared with environ below, so nothing may
    // be set or unset after it.
    env_.unset("MERIDO_HOST_LD_LIBRARY_PATH");
    ASSERT_EQ(run_picker_process(const_cast<char* const*>(argv), out, sizeof out), kPickerChosen);

    const auto r = runs();
    ASSERT_EQ(r.size(), 3u);
    for (size_t i = 0; i < r.size(); ++i) {
        // LD_LIBRARY_PATH is left out of this loop because the first run rightly has one; it is
        // checked for each run further down.
        for (const char* name : removed)
            EXPECT_TRUE(std::strcmp(name, "LD_LIBRARY_PATH") == 0 || r[i].values(name).empty()) << name;
        EXPECT_TRUE(r[i].values("MERIDO_HOST_LD_LIBRARY_PATH").empty());
        EXPECT_EQ(r[i].values("GTK_THEME"), Strings{"Adwaita"});
        EXPECT_EQ(r[i].values("LD_LIBRARY_PATHS").size(), 1u);
        EXPECT_EQ(r[i].values("PICKER_STANDIN_LOG"), Strings{log_});
    }
    EXPECT_EQ(r[0].values("LD_LIBRARY_PATH"), Strings{"/usr/lib/x86_64-linux-gnu"});
    EXPECT_EQ(r[0].env.back(), "LD_LIBRARY_PATH=/usr/lib/x86_64-linux-gnu");   // after every kept entry
    // values() would return one empty string for an entry "LD_LIBRARY_PATH=", so an empty list
    // shows that the entry itself is absent.
    EXPECT_TRUE(r[1].values("LD_LIBRARY_PATH").empty());
    EXPECT_TRUE(r[2].values("LD_LIBRARY_PATH").empty());

    // The kept entries keep the launcher's order.
    Strings expected;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool gone = false;
        // The name is compared together with its "=", from the start of the entry, which is why
        // LD_LIBRARY_PATHS stays in the expected list.
        for (const char* name : removed) gone |= entry.rfind(std::string(name) + "=", 0) == 0;
        if (!gone) expected.push_back(entry);
    }
    // Comparing the whole lists also catches an entry that was added, doubled or moved.
    EXPECT_EQ(r[2].env, expected);
}

TEST_F(PickerTest, NoDisplayMeansUnavailable) {
    install("zenity");
    const char* argv[] = {"zenity", nullptr};
    answer(1);
    char out[64];
    // SetUp has already removed WAYLAND_DISPLAY, so this takes away the last display name.
    env_.unset("DISPLAY");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_picker_process(const_cast<char* const*>(argv), out, sizeof out), kPickerUnavailable);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[launcher] file picker: zenity has no display to open; falling back to the built-in browser"
              " \xE2\x80\x94 neither DISPLAY nor WAYLAND_DISPLAY is set\n");
    EXPECT_TRUE(runs().empty());   // not started at all

    env_.set("DISPLAY", "").set("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_EQ(run_picker_process(const_cast<char* const*>(argv), out, sizeof out), kPickerCancelled);
    EXPECT_EQ(runs().size(), 1u);
}

TEST_F(PickerTest, ProgramInTheWorkingFolderNeverRuns) {
    // A ./zenity that leaves a mark when it runs.
    const fs::path mark = dir_.path() / "ran-from-working-folder";
    // The script also prints a path, so running it by mistake would show up as a pick of /evil as
    // well as by the mark.
    make_executable(work_ / "zenity", "#!/bin/sh\necho x > '" + mark.string() + "'\necho /evil\n");
    char out[512];
    // Two empty entries and "." all mean the current folder to an ordinary shell or execvp search.
    env_.set("PATH", "::.");
    EXPECT_FALSE(native_picker_available());
    EXPECT_EQ(native_open_file(nullptr, nullptr, 0, nullptr, out, sizeof out), kPickerUnavailable);

    // The empty PATH entry comes first; the program found later is started at its own path.
    install("zenity");
    // Starting the program by its bare name would search PATH again and reach ./zenity through the
    // empty entry first, so the path already found has to be used.
    env_.set("PATH", ":" + bin_.string());
    answer(0, "/good.nds\n");
    EXPECT_EQ(native_open_file(nullptr, nullptr, 0, nullptr, out, sizeof out), kPickerChosen);
    EXPECT_STREQ(out, "/good.nds");
    EXPECT_EQ(runs().size(), 1u);
    // The mark would remain from any earlier start, so one check at the end covers both halves.
    EXPECT_FALSE(fs::exists(mark));
}

TEST_F(PickerTest, PipesAreCloseOnExec) {
    install("zenity");
    const fs::path fifo = dir_.path() / "hold";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    env_.set("PICKER_STANDIN_WAIT", fifo.string());
    answer(0, "/x\n");

    // On Linux the links in /proc/self/fd read "pipe:[number]" for an anonymous pipe, while a FIFO
    // shows its file path, so the holding FIFO is not counted.
    auto pipe_descriptors = [] {
        std::vector<int> fds;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            const fs::path target = fs::read_symlink(entry.path(), ec);
            if (!ec && target.string().rfind("pipe:", 0) == 0) fds.push_back(std::stoi(entry.path().filename()));
        }
        return fds;
    };
    // The test runner may have pipes of its own open; those are noted first and left out of the
    // count.
    const std::vector<int> before = pipe_descriptors();
    // Only the observer writes these two while it runs, and they are read after join(), so they
    // need no lock.
    std::vector<int> held;
    int missing_flag = 0;
    std::thread observer([&] {
        // Opening the FIFO waits until the picker runs; its pipes exist from then on.
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        for (int p : pipe_descriptors()) {
            if (std::find(before.begin(), before.end(), p) != before.end()) continue;
            held.push_back(p);
            // Without the flag, a program started from another thread at this moment would inherit
            // the launcher's end of the pipe.
            if (!(::fcntl(p, F_GETFD) & FD_CLOEXEC)) ++missing_flag;
        }
        (void)!::write(fd, "\n", 1);
        ::close(fd);
    });
    char out[64];
    const char* argv[] = {"zenity", nullptr};
    EXPECT_EQ(run_picker_process(const_cast<char* const*>(argv), out, sizeof out), kPickerChosen);
    observer.join();
    EXPECT_EQ(held.size(), 2u);   // the two read ends
    EXPECT_EQ(missing_flag, 0);
}

// The desktop only decides which program is tried first. The second is started when the first is
// unavailable, as with exit 5, and not after a pick or a cancel. With KDE and kdialog failing,
// zenity runs next and its path is returned.
TEST_F(PickerTest, PreferenceOrder) {
    char out[512];
    struct Case {
        const char* desktop;
        bool zenity, kdialog;
        int zenity_status, kdialog_status;
        PickerResult result;
        Strings ran;
    } cases[] = {
        {"GNOME", true, true, 0, 0, kPickerChosen, {"zenity"}},
        {"KDE", true, true, 0, 0, kPickerChosen, {"kdialog"}},
        {"KDE", true, false, 0, 0, kPickerChosen, {"zenity"}},      // only zenity installed
        {"KDE", true, true, 0, 5, kPickerChosen, {"kdialog", "zenity"}},
        {"KDE", true, true, 0, 1, kPickerCancelled, {"kdialog"}},   // a cancel is final
        {"KDE", false, true, 0, 5, kPickerUnavailable, {"kdialog"}},
        {"GNOME", true, true, 1, 0, kPickerCancelled, {"zenity"}},
        {"GNOME", true, true, 5, 0, kPickerChosen, {"zenity", "kdialog"}},
        {"GNOME", true, true, 5, 5, kPickerUnavailable, {"zenity", "kdialog"}},
        {"GNOME", false, true, 0, 1, kPickerCancelled, {"kdialog"}},
        {"GNOME", false, false, 0, 0, kPickerUnavailable, {}},
    };
    for (const Case& c : cases) {
        // create_symlink fails if the link already exists, so the folder is rebuilt before the
        // programs for the next case are installed.
        fs::remove_all(bin_);
        fs::create_directories(bin_);
        fs::remove(log_);
        if (c.zenity) install("zenity");
        if (c.kdialog) install("kdialog");
        env_.set("XDG_SESSION_DESKTOP", c.desktop);
        answer(c.zenity_status, "/from/zenity\n", "", "zenity");
        answer(c.kdialog_status, "/from/kdialog\n", "", "kdialog");
        testing::internal::CaptureStderr();
        const PickerResult result = native_save_file(nullptr, nullptr, 0, nullptr, out, sizeof out);
        // The fallback lines are captured just to keep them out of the test output; their wording
        // is checked in ExitDecodingAndMessages.
        testing::internal::GetCapturedStderr();
        Strings ran;
        for (const PickerRun& run : runs()) ran.push_back(run.argv.at(0));
        EXPECT_EQ(result, c.result) << c.desktop << " " << c.zenity_status << "/" << c.kdialog_status;
        EXPECT_EQ(ran, c.ran) << c.desktop << " " << c.zenity_status << "/" << c.kdialog_status;
        // The program that ran last is the one that answered, so its name must be in the path.
        // back() is reached only after a pick, when the list cannot be empty.
        EXPECT_STREQ(out, result == kPickerChosen ? ("/from/" + ran.back()).c_str() : "");
    }
    EXPECT_EQ(native_save_file(nullptr, nullptr, 0, nullptr, nullptr, 16), kPickerUnavailable);
    EXPECT_EQ(native_select_folder(nullptr, nullptr, out, 0), kPickerUnavailable);
}

TEST_F(PickerTest, OpenPickOfTheWrongTypeIsACancel) {
    install("zenity");
    char out[512];
    answer(0, "/roms/notes.txt\n");
    // The picker itself succeeded, so a wrong type is reported as a cancel and not as unavailable,
    // which would bring up the fallback.
    EXPECT_EQ(native_open_file("Select ROM", kNds, 2, kNdsText, out, sizeof out), kPickerCancelled);
    EXPECT_STREQ(out, "");
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_EQ(warnings()[0].title, "Select ROM");

    answer(0, "/roms/GAME.SRL\n");
    EXPECT_EQ(native_open_file("Select ROM", kNds, 2, kNdsText, out, sizeof out), kPickerChosen);
    EXPECT_STREQ(out, "/roms/GAME.SRL");
    // A saved name is not checked.
    answer(0, "/saves/notes.txt\n");
    EXPECT_EQ(native_save_file("Save", kNds, 2, kNdsText, out, sizeof out), kPickerChosen);
    // The count is still 1 from the first pick, so neither the accepted file nor the saved name
    // added a warning.
    EXPECT_EQ(warnings().size(), 1u);
}

// The self-test is off when its variable is unset, empty, "0" or "false": it prints nothing and
// returns 0. Otherwise it asks for a file once, prints three lines and returns 1. The printed
// result is 1 for a pick and -1 for unavailable, and the built-in fallback is reported for the
// latter.
TEST_F(PickerTest, SelfTest) {
    auto selftest = [](int* ran) {
        testing::internal::CaptureStdout();
        *ran = run_picker_selftest();
        return testing::internal::GetCapturedStdout();
    };
    // The value starts at -1 so that a 0 must come from the call.
    int ran = -1;
    for (const char* off : {"", "0", "false"}) {
        env_.set("LUMORA_PICKER_SELFTEST", off);
        EXPECT_EQ(selftest(&ran), "");
        EXPECT_EQ(ran, 0) << off;
    }
    env_.unset("LUMORA_PICKER_SELFTEST");
    EXPECT_EQ(selftest(&ran), "");
    EXPECT_EQ(ran, 0);

    // The comparison with "false" respects letter case, so "FALSE" switches the self-test on. No
    // program is installed yet, which gives the report for a desktop without pickers.
    env_.set("LUMORA_PICKER_SELFTEST", "FALSE");
    EXPECT_EQ(selftest(&ran),
              "[picker-selftest] native_available=0\n[picker-selftest] result=-1 path=[]\n"
              "[picker-selftest] builtin_fallback=yes\n");
    EXPECT_EQ(ran, 1);

    install("zenity");
    env_.set("LUMORA_PICKER_SELFTEST", "1");
    answer(0, "/roms/Zelvane.nds\n");
    EXPECT_EQ(selftest(&ran),
              "[picker-selftest] native_available=1\n[picker-selftest] result=1 path=[/roms/Zelvane.nds]\n"
              "[picker-selftest] builtin_fallback=no\n");
    ASSERT_EQ(runs().size(), 1u);
    // The self-test passes no patterns and no label, so zenity gets the plain "*" filter and the
    // one for all files.
    EXPECT_EQ(runs()[0].argv, (Strings{"zenity", "--file-selection", "--title=Select game file", "--file-filter=*",
                                       "--file-filter=All files | *"}));

    // answer() also resets the output to empty, so the path from the previous run is gone. Exit 3
    // is neither a pick nor a cancel.
    answer(3);
    // The failure line goes to standard error, apart from the report on standard output, so it is
    // captured separately and dropped.
    testing::internal::CaptureStderr();
    EXPECT_EQ(selftest(&ran),
              "[picker-selftest] native_available=1\n[picker-selftest] result=-1 path=[]\n"
              "[picker-selftest] builtin_fallback=yes\n");
    testing::internal::GetCapturedStderr();
}
