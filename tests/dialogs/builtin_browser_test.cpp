// The built-in browser: where it starts, what it lists and in which order, navigation, the
// primary button in each mode, and whole requests driven through a headless GUI with
// mouse and keyboard events, from the request to the model's verdict.
#include "dialog_test_support.h"

#include "lumora/window/game_file_pickers.h"

using namespace dialog_test;
using testing_support::write_file;

namespace {

using Strings = std::vector<std::string>;

// The browser over a folder of known entries.
class BrowserTest : public PickerTest {
protected:
    // The names mix upper and lower case, a leading dot, a double extension and no extension, so a
    // wrong order or filter shows up. By plain bytes "GAME.NDS" would precede "alpha.nds"; by
    // lower-cased name it follows. An entry added here changes the lists that the listing and
    // layout tests expect.
    void SetUp() override {
        PickerTest::SetUp();
        root_ = dir_.path() / "browse";
        fs::create_directories(root_ / "b_dir");
        fs::create_directories(root_ / "A_dir");
        for (const char* name : {"GAME.NDS", "game.nds.txt", "alpha.nds", ".hidden.nds", "README"})
            write_file(root_ / name, name);
        fs::create_directory_symlink(root_ / "b_dir", root_ / "link_dir");
        fs::create_symlink(root_ / "alpha.nds", root_ / "linked.nds");
        // Nothing creates gone.nds, so this link has no target to resolve to.
        fs::create_symlink(root_ / "gone.nds", root_ / "dangling.nds");
    }

    // Opens a request of the kind at the folder (or file) given, with these patterns.
    CallbackLog& open_at(const fs::path& start, int kind = kPickerKindOpen, Strings patterns = {},
                         const char* description = "") {
        // Every request opened through here reports to the one log_, so its call count adds up
        // over several opens in the same test.
        LauncherPickerRequest request;
        request.kind = kind;
        request.default_path = start.string();
        request.patterns = std::move(patterns);
        request.description = description;
        request.on_result = log_.callback();
        // With a null model there is no selected game to start from; the start path in the request
        // decides instead.
        open_builtin_browser(nullptr, request);
        return log_;
    }

    // Reads whatever folder the browser state holds at that moment, so a test can change the
    // folder text first. A folder that cannot be read gives an empty list and may set the status
    // text.
    Strings listed_names() {
        Strings names;
        for (const BrowserEntry& e : list_builtin_browser_folder())
            names.push_back((e.is_folder ? "[dir] " : "") + e.path.filename().string());
        return names;
    }

    // Writes the buffer directly, bypassing the pick and navigation functions, so neither the
    // status nor a pending overwrite confirmation is reset by this call itself. Text longer than
    // the buffer is cut.
    void set_selected(const std::string& text) {
        std::snprintf(builtin_browser_state().selected, sizeof builtin_browser_state().selected, "%s", text.c_str());
    }
    void set_folder(const std::string& text) {
        std::snprintf(builtin_browser_state().folder, sizeof builtin_browser_state().folder, "%s", text.c_str());
    }

    // The folder of known entries, under the test's own temporary directory.
    fs::path root_;
    CallbackLog log_;
};

// Labels of the listing rows drawn in the last frame.
Strings drawn_rows() {
    // A row's label ends in "##" and the entry's absolute path, which starts with a slash. Looking
    // for "##/" therefore keeps the rows and leaves out fields such as
    // "##builtin_picker_directory".
    Strings rows;
    for (const RecordedItem& item : imgui_recorder_items())
        if (item.label.find("##/") != std::string::npos) rows.push_back(item.label);
    return rows;
}

}  // namespace

TEST_F(BrowserTest, StartFolderAndTitle) {
    // Everything but content_path stays zero, content_selected included, so the fallback to the
    // selected game has to work from the path alone.
    auto model = std::make_unique<LauncherModel>();
    std::memset(model.get(), 0, sizeof *model);
    const std::string content = (root_ / "alpha.nds").string();
    std::snprintf(model->content_path, sizeof model->content_path, "%s", content.c_str());
    const fs::path app = dir_.path() / "app";
    fs::create_directories(app);
    // A reference to the one state that each open refills, so it shows the latest request in every
    // case below.
    const BuiltinBrowserState& s = builtin_browser_state();
    const std::string cwd = fs::current_path().string();

    // The table walks down the fallbacks: an existing default path, the model's game, the
    // AppImage's folder, HOME, then the working folder. An existing file as the start gives its
    // parent as the folder and itself as the selection, except in folder mode, where the selection
    // stays empty. An empty optional means the variable is unset.
    struct Case {
        const char* what;
        std::string default_path;
        int kind;
        bool with_model;
        std::optional<std::string> appimage, home;
        std::string folder, selected;
    } cases[] = {
        {"default file", (root_ / "GAME.NDS").string(), kPickerKindOpen, true, {}, {}, root_.string(),
         (root_ / "GAME.NDS").string()},
        {"default file, save", (root_ / "GAME.NDS").string(), kPickerKindSave, false, {}, {}, root_.string(),
         (root_ / "GAME.NDS").string()},
        {"default file, folder mode", (root_ / "GAME.NDS").string(), kPickerKindFolder, false, {}, {},
         root_.string(), ""},
        {"default folder", (root_ / "b_dir").string(), kPickerKindOpen, true, {}, {}, (root_ / "b_dir").string(),
         ""},
        {"missing default, the selected game", (root_ / "missing.nds").string(), kPickerKindOpen, true, {}, {},
         root_.string(), content},
        {"the AppImage's folder", "", kPickerKindOpen, false, (app / "Launcher.AppImage").string(), {},
         app.string(), ""},
        {"AppImage folder missing, HOME", "", kPickerKindOpen, false, (dir_.path() / "no/x.AppImage").string(),
         (root_ / "A_dir").string(), (root_ / "A_dir").string(), ""},
        {"HOME missing, the working folder", "", kPickerKindOpen, false, {}, (dir_.path() / "nohome").string(),
         cwd, ""},
        {"nothing, the working folder", "", kPickerKindOpen, false, {}, {}, cwd, ""},
    };
    // Both variables are set or unset in every turn, so no case inherits a value from the one
    // before or from the environment the tests run in.
    for (const Case& c : cases) {
        if (c.appimage) env_.set("MERIDO_APPIMAGE_PATH", *c.appimage);
        else env_.unset("MERIDO_APPIMAGE_PATH");
        if (c.home) env_.set("HOME", *c.home);
        else env_.unset("HOME");
        LauncherPickerRequest request;
        request.kind = c.kind;
        request.default_path = c.default_path;
        open_builtin_browser(c.with_model ? model.get() : nullptr, request);
        EXPECT_TRUE(s.open) << c.what;
        EXPECT_TRUE(s.focus_name) << c.what;
        EXPECT_EQ(s.mode, c.kind) << c.what;
        EXPECT_EQ(std::string(s.folder), c.folder) << c.what;
        EXPECT_EQ(std::string(s.selected), c.selected) << c.what;
    }

    // 9 is none of the three kinds; it gets the title of an open request.
    const struct {
        int kind;
        const char* title;
    } titles[] = {{kPickerKindOpen, "Select file"}, {kPickerKindSave, "Save file"},
                  {kPickerKindFolder, "Select folder"}, {9, "Select file"}};
    for (const auto& t : titles) {
        LauncherPickerRequest request;
        request.kind = t.kind;
        open_builtin_browser(nullptr, request);
        EXPECT_STREQ(s.title, t.title);
    }
    // An overlong title is cut, not refused: of 120 characters the first 95 remain.
    LauncherPickerRequest titled;
    titled.title = std::string(120, 'T');
    open_builtin_browser(nullptr, titled);
    EXPECT_EQ(std::string(s.title), std::string(95, 'T'));
}

TEST_F(BrowserTest, ListingOrderAndFilters) {
    open_at(root_, kPickerKindOpen, {"*.nds"});
    // Folders first, then files, each by lower-cased name; the dangling link is dropped and
    // the links count as what they point to.
    EXPECT_EQ(listed_names(), (Strings{"[dir] A_dir", "[dir] b_dir", "[dir] link_dir", ".hidden.nds", "alpha.nds",
                                       "GAME.NDS", "linked.nds"}));
    EXPECT_STREQ(builtin_browser_state().status, "");

    // Without patterns every file is listed. "GAME.NDS" comes before "game.nds.txt" because its
    // lower-cased form is a prefix of the other, and "README" sorts as "readme", so it comes last
    // and not before "alpha.nds".
    open_at(root_);
    EXPECT_EQ(listed_names(), (Strings{"[dir] A_dir", "[dir] b_dir", "[dir] link_dir", ".hidden.nds", "alpha.nds",
                                       "GAME.NDS", "game.nds.txt", "linked.nds", "README"}));

    // Folder mode leaves out files altogether, even those that match the pattern.
    open_at(root_, kPickerKindFolder, {"*.nds"});
    EXPECT_EQ(listed_names(), (Strings{"[dir] A_dir", "[dir] b_dir", "[dir] link_dir"}));

    // A path that does not exist and a path to a regular file fail in the same way.
    for (const fs::path& bad : {root_ / "missing", root_ / "README"}) {
        open_at(root_);
        set_folder(bad.string());
        EXPECT_TRUE(listed_names().empty()) << bad;
        EXPECT_STREQ(builtin_browser_state().status, "Unable to open this folder.");
    }
    // An earlier message is not replaced.
    std::snprintf(builtin_browser_state().status, sizeof builtin_browser_state().status, "earlier");
    // The folder is still README from the loop's last turn, so this read fails too and has to
    // leave the text already there.
    EXPECT_TRUE(listed_names().empty());
    EXPECT_STREQ(builtin_browser_state().status, "earlier");
}

TEST_F(BrowserTest, FilterMatchAndEntryOrder) {
    // Case is ignored, and one matching pattern is enough. After a leading "*" the rest is
    // compared with the end of the name, which may be the whole name: "*.nds" takes ".nds" but not
    // "nds". Without it the whole name must match, so "?" is an ordinary character. An empty list,
    // an empty pattern, "*" and "*.*" take everything, even a name without a dot.
    struct Match {
        Strings patterns;
        const char* name;
        bool accepted;
    } matches[] = {
        {{}, "anything", true},
        {{"*.nds"}, "GAME.NDS", true},
        {{"*.NDS"}, "game.nds", true},
        {{"*.nds"}, "game.nds.txt", false},
        {{"*.nds"}, ".nds", true},
        {{"*.nds"}, "nds", false},
        {{"*.*"}, "README", true},
        {{"*"}, "README", true},
        {{""}, "README", true},
        {{"readme"}, "README", true},
        {{"read*"}, "readme", false},   // "*" is a wildcard only at the start
        {{"?.nds"}, "a.nds", false},
        {{"*.gba", "*.nds"}, "x.nds", true},
        {{"*.tar.gz"}, "a.tar.gz", true},
    };
    for (const Match& m : matches) {
        LauncherPickerRequest request;
        request.patterns = m.patterns;
        open_builtin_browser(nullptr, request);
        // Nothing is created under /f: the match goes by the file name and needs no file on disk.
        EXPECT_EQ(browser_filter_match(fs::path("/f") / m.name), m.accepted)
            << m.name << " with " << (m.patterns.empty() ? "(none)" : m.patterns[0]);
    }

    // Only the kind and the lower-cased file name count, not the parent folder. Lower-casing
    // matters for '_' (0x5F): it lies below 'a' (0x61) but above 'A' (0x41), so upper-casing would
    // turn that case round. 0xC3 is 195 unsigned and sorts after 'z' (122); as a signed char it
    // would be -61 and sort first. Names that differ only in case are not less than each other, as
    // a sort's comparison requires.
    struct Order {
        BrowserEntry a, b;
        bool less;
    } orders[] = {
        {{"/x/zeta", true}, {"/x/alpha", false}, true},   // folders first
        {{"/x/alpha", false}, {"/x/zeta", true}, false},
        {{"/x/Alpha", false}, {"/x/beta", false}, true},
        {{"/x/ab", false}, {"/x/abc", false}, true},      // a prefix comes first
        {{"/x/Z_", false}, {"/x/za", false}, true},       // '_' sorts before 'a'
        {{"/x/z", false}, {"/x/\xC3\xA9", false}, true},  // bytes compare unsigned
        {{"/x/same", false}, {"/y/SAME", false}, false},
    };
    for (const Order& o : orders)
        EXPECT_EQ(browser_entry_less(o.a, o.b), o.less) << o.a.path << " < " << o.b.path;
}

TEST_F(BrowserTest, Navigation) {
    BuiltinBrowserState& s = builtin_browser_state();
    // A trailing slash does not count as a level of its own: "/data/x/" goes to "/data", not to
    // "/data/x". The root, an empty text and a relative text have no parent to go to and keep
    // their text.
    struct Up {
        const char* from;
        const char* to;
    } ups[] = {{"/data/x", "/data"}, {"/data/x/", "/data"}, {"/", "/"}, {"", ""}, {"relative", "relative"}};
    for (const Up& u : ups) {
        // Opening at a file fills the selection, so that the check below can tell whether going up
        // cleared it.
        open_at(root_ / "GAME.NDS");
        set_folder(u.from);
        std::snprintf(s.status, sizeof s.status, "message");
        builtin_browser_up();
        EXPECT_STREQ(s.folder, u.to) << u.from;
        // "/" counts as a move although the folder stays the same: selection and status are
        // cleared there too. For "" and "relative" nothing happens, so both keep their text.
        const bool moved = std::string(u.from) == "/" || std::string(u.from) != u.to;
        EXPECT_EQ(std::string(s.selected).empty(), moved) << u.from;
        EXPECT_EQ(std::string(s.status).empty(), moved) << u.from;
    }

    open_at(root_ / "GAME.NDS");
    // Without HOME the button does nothing and the folder stays where it was.
    env_.unset("HOME");
    builtin_browser_home();
    EXPECT_EQ(std::string(s.folder), root_.string());
    env_.set("HOME", (root_ / "A_dir").string());
    builtin_browser_home();
    EXPECT_EQ(std::string(s.folder), (root_ / "A_dir").string());
    EXPECT_STREQ(s.selected, "");

    // The text stands in for one typed into the folder field; the next call is what Enter does
    // with it. A folder that exists clears the message left by the failed one.
    set_folder((root_ / "nowhere").string());
    builtin_browser_folder_entered();
    EXPECT_STREQ(s.status, "That folder does not exist or cannot be opened.");
    set_folder(root_.string());
    builtin_browser_folder_entered();
    EXPECT_STREQ(s.status, "");

    // Picking a file puts its full path into the selection; picking a folder enters it and clears
    // the selection.
    const BrowserEntry file{root_ / "GAME.NDS", false}, folder{root_ / "b_dir", true};
    builtin_browser_pick_entry(file);
    EXPECT_EQ(std::string(s.selected), file.path.string());
    EXPECT_TRUE(builtin_browser_row_highlighted(file));
    // The selection is made equal to the folder's path, so a comparison of paths alone would
    // highlight the row. The false below comes from the entry being a folder.
    set_selected(folder.path.string());
    EXPECT_FALSE(builtin_browser_row_highlighted(folder));   // folder rows never are
    builtin_browser_pick_entry(folder);
    EXPECT_EQ(std::string(s.folder), folder.path.string());
    EXPECT_STREQ(s.selected, "");
}

TEST_F(BrowserTest, PrimaryButtonInEachMode) {
    BuiltinBrowserState& s = builtin_browser_state();
    // Decoy for the relative names below: if "GAME.NDS" were looked up in the process's working
    // folder, this file would be found and not the one in the folder shown.
    write_file(work_ / "GAME.NDS", "a file of the same name in the working folder");

    open_at(root_, kPickerKindFolder);
    EXPECT_STREQ(builtin_browser_primary_label(), "Use this folder");
    EXPECT_EQ(builtin_browser_accept(), root_.string());
    set_folder((root_ / "nowhere").string());
    EXPECT_EQ(builtin_browser_accept(), std::nullopt);
    EXPECT_STREQ(s.status, "Open an existing folder first.");

    // A result needs an existing regular file that passes the filter: README exists but does not
    // match, b_dir is a folder, and both are refused. A relative name is joined to the folder
    // shown and returned as joined, with ".." left in it. The request's description, when there is
    // one, is named in the message.
    struct Open {
        std::string selected;
        const char* description;
        std::optional<std::string> result;
        const char* status;
    } opens[] = {
        {(root_ / "GAME.NDS").string(), "DS ROM", (root_ / "GAME.NDS").string(), ""},
        {"GAME.NDS", "DS ROM", (root_ / "GAME.NDS").string(), ""},   // in the folder shown
        {"b_dir/../alpha.nds", "DS ROM", (root_ / "b_dir/../alpha.nds").string(), ""},
        {(root_ / "README").string(), "DS ROM", std::nullopt, "Select an existing file matching: DS ROM"},
        {(root_ / "README").string(), "", std::nullopt, "Select an existing file of the right type."},
        {(root_ / "b_dir").string(), "", std::nullopt, "Select an existing file of the right type."},
        {"missing.nds", "", std::nullopt, "Select an existing file of the right type."},
        {"", "", std::nullopt, "Select an existing file of the right type."},
    };
    // Each turn opens a new request, so the status checked belongs to this case and not to the
    // refusal before it.
    for (const Open& o : opens) {
        open_at(root_, kPickerKindOpen, {"*.nds"}, o.description);
        EXPECT_STREQ(builtin_browser_primary_label(), "Use selected file");
        set_selected(o.selected);
        EXPECT_EQ(builtin_browser_accept(), o.result) << o.selected;
        EXPECT_STREQ(s.status, o.status) << o.selected;
    }

    // Save: a new name at once, an existing one after a second press; names are not filtered.
    struct Save {
        // The outcome of two presses in a row. The folder part must exist already, and a text
        // ending in a slash has no file name, so it counts as empty. "new.sav" is taken although
        // the pattern is "*.nds". The status is compared only where the first press is refused.
        std::string selected;
        std::optional<std::string> first, second;
        const char* status;
    } saves[] = {
        {"new.sav", (root_ / "new.sav").string(), {}, ""},
        {"b_dir/new.sav", (root_ / "b_dir/new.sav").string(), {}, ""},
        {(root_ / "README").string(), std::nullopt, (root_ / "README").string(),
         "That file already exists. Press Overwrite to replace it."},
        {"GAME.NDS", std::nullopt, (root_ / "GAME.NDS").string(),
         "That file already exists. Press Overwrite to replace it."},
        {"", std::nullopt, std::nullopt, "Type a file name to save as."},
        {"b_dir/", std::nullopt, std::nullopt, "Type a file name to save as."},
        {"nowhere/x.sav", std::nullopt, std::nullopt, "That folder does not exist."},
        {(dir_.path() / "no/x.sav").string(), std::nullopt, std::nullopt, "That folder does not exist."},
    };
    for (const Save& v : saves) {
        open_at(root_, kPickerKindSave, {"*.nds"});
        set_selected(v.selected);
        EXPECT_STREQ(builtin_browser_primary_label(), "Save here");
        EXPECT_EQ(builtin_browser_accept(), v.first) << v.selected;
        if (v.first) continue;
        EXPECT_STREQ(s.status, v.status) << v.selected;
        // Nothing changes between the presses, so an existing file is now confirmed, while a
        // missing name or folder is refused again.
        EXPECT_EQ(builtin_browser_accept(), v.second) << v.selected;
    }

    // A confirmation stands for the file it was given for only.
    open_at(root_ / "README", kPickerKindSave);
    // The first press only arms the confirmation and changes the label. Picking another file
    // disarms it, so GAME.NDS needs two presses of its own. Accepting returns a path and does not
    // finish the request.
    EXPECT_EQ(builtin_browser_accept(), std::nullopt);
    EXPECT_STREQ(builtin_browser_primary_label(), "Overwrite");
    builtin_browser_pick_entry({root_ / "GAME.NDS", false});
    EXPECT_STREQ(builtin_browser_primary_label(), "Save here");
    EXPECT_EQ(builtin_browser_accept(), std::nullopt);
    EXPECT_EQ(builtin_browser_accept(), (root_ / "GAME.NDS").string());
}

TEST_F(BrowserTest, ReplacedAndFinishedRequests) {
    // One log for each request, to show which of the two is answered.
    CallbackLog first, second;
    LauncherPickerRequest a;
    a.on_result = first.callback();
    open_builtin_browser(nullptr, a);
    LauncherPickerRequest b;
    b.title = "Second";
    b.on_result = second.callback();
    open_builtin_browser(nullptr, b);
    EXPECT_STREQ(builtin_browser_state().title, "Second");

    // A null path is the answer for a cancelled request. Finishing also puts the state back to its
    // defaults, title and callback included, which is why the later finish with a path reaches
    // nobody.
    finish_builtin_browser(nullptr);
    EXPECT_EQ(first.calls, 0);   // replaced: never called
    ASSERT_EQ(second.calls, 1);
    EXPECT_EQ(second.paths[0], std::nullopt);
    const BuiltinBrowserState& s = builtin_browser_state();
    EXPECT_FALSE(s.open);
    EXPECT_STREQ(s.title, "Select file");
    EXPECT_FALSE(s.on_result);
    finish_builtin_browser("/again");   // nothing holds a callback any more
    EXPECT_EQ(second.calls, 1);
}

// ---- Through the GUI ----------------------------------------------------------------------------

TEST_F(BrowserTest, DrawnLayout) {
    BrowserGui gui;
    // The start file matches the filter and is selected. The filter also removes "game.nds.txt"
    // and "README" from the rows expected below.
    open_at(root_ / "GAME.NDS", kPickerKindOpen, {"*.nds"}, "DS ROM");
    gui.settle();
    gui.frame();
    for (const char* id : {"##builtin_picker_directory", "Up", "Home", "##builtin_picker_selected",
                           "Use selected file", "Cancel"})
        EXPECT_TRUE(gui.drawn(id)) << id;
    EXPECT_FLOAT_EQ(imgui_recorder_find("Up")->rect.GetWidth(), 82);
    EXPECT_FLOAT_EQ(imgui_recorder_find("Up")->rect.GetHeight(), 30);
    EXPECT_FLOAT_EQ(imgui_recorder_find("##builtin_picker_directory")->rect.GetWidth(), 500);
    EXPECT_FLOAT_EQ(imgui_recorder_find("Use selected file")->rect.GetWidth(), 180);
    EXPECT_FLOAT_EQ(imgui_recorder_find("Cancel")->rect.GetWidth(), 110);
    EXPECT_EQ(drawn_rows(), (Strings{row_label(root_ / "A_dir", true), row_label(root_ / "b_dir", true),
                                     row_label(root_ / "link_dir", true), row_label(root_ / ".hidden.nds", false),
                                     row_label(root_ / "alpha.nds", false), row_label(root_ / "GAME.NDS", false),
                                     row_label(root_ / "linked.nds", false)}));
    // The popup is centred and 720 wide. Its title is its own first line: no title bar
    // stands empty above it.
    const ImGuiWindow* popup = ImGui::GetCurrentContext()->NavWindow;
    ASSERT_NE(popup, nullptr);
    EXPECT_FLOAT_EQ(popup->Size.x, 720);
    // The tolerance of one pixel leaves room for a window position rounded to whole pixels.
    EXPECT_NEAR(popup->Pos.x + popup->Size.x / 2, ImGui::GetIO().DisplaySize.x / 2, 1);
    EXPECT_TRUE(popup->Flags & ImGuiWindowFlags_NoTitleBar);
    EXPECT_FLOAT_EQ(popup->TitleBarHeight, 0.0f);

    // Folder mode draws no name field.
    open_at(root_ / "GAME.NDS", kPickerKindFolder);
    gui.settle();
    EXPECT_FALSE(gui.drawn("##builtin_picker_selected"));
    EXPECT_TRUE(gui.drawn("Use this folder"));

    // An embedded request leaves the hosting to the wizard: no popup of its own.
    LauncherPickerRequest embedded;
    embedded.embed = true;
    open_builtin_browser(nullptr, embedded);
    gui.settle();
    EXPECT_FALSE(gui.drawn("Cancel"));
}

// The drawn browser reads its folder when the folder, the filter or the folder's contents
// change, and again after a second; not every frame.
TEST_F(BrowserTest, TheFolderIsReadWhenItsInputsChange) {
    // The cases run in order and build on each other: the second file change removes what the
    // first one added, the folder is typed back after being changed, and the last case still has
    // the "*.txt" filter.
    BrowserGui gui;
    open_at(root_ / "GAME.NDS", kPickerKindOpen, {"*.nds"});
    gui.settle();
    // At 1/60 s a frame, the short cases of 3 or 5 frames stay far below a second, so their reads
    // come from the change itself. The last case runs 70 frames, about 1.17 s: long enough for one
    // timed read, too short for a second.
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    struct Case {
        const char* what;
        std::function<void()> change;
        int frames;
        int reads;
        // Null where there is no row to look for: b_dir is empty.
        const char* row;   // a name then listed
    };
    const Case cases[] = {
        {"nothing changed", [] {}, 5, 0, "alpha.nds"},
        {"a file added", [&] { write_file(root_ / "beta.nds", "b"); }, 3, 1, "beta.nds"},
        {"a file removed", [&] { fs::remove(root_ / "beta.nds"); }, 3, 1, "alpha.nds"},
        {"the folder typed", [&] { set_folder((root_ / "b_dir").string()); }, 3, 1, nullptr},
        {"the folder typed back", [&] { set_folder(root_.string()); }, 3, 1, "alpha.nds"},
        {"another filter", [&] { open_at(root_, kPickerKindOpen, {"*.txt"}); }, 3, 1, "game.nds.txt"},
        {"a second passed", [] {}, 70, 1, "game.nds.txt"},
    };
    for (const Case& c : cases) {
        // The counter runs on over the whole test, so each case compares the difference.
        const int before = builtin_browser_listings_read();
        c.change();
        for (int i = 0; i < c.frames; ++i) gui.frame();
        EXPECT_EQ(builtin_browser_listings_read() - before, c.reads) << c.what;
        if (c.row) {
            EXPECT_TRUE(gui.drawn(row_label(root_ / c.row, false))) << c.what;
        }
    }
}

// Of a long folder only the rows in view are drawn; moving with the keyboard past the last
// one scrolls to the row it reaches, which is drawn and can be picked.
TEST_F(BrowserTest, ALongFolderDrawsTheRowsInViewAndScrollsToTheFocus) {
    const fs::path many = dir_.path() / "many";
    fs::create_directories(many);
    // The numbers are padded to three digits so that the order by name is the order by number and
    // row i is file i. Unpadded, "file10" would come before "file2".
    for (int i = 0; i < 300; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "file%03d.nds", i);
        write_file(many / name, "x");
    }
    BrowserGui gui;
    // Without this flag ImGui does not move the focus with the arrow keys.
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    open_at(many, kPickerKindOpen, {"*.nds"});
    gui.settle();
    gui.frame();
    Strings rows = drawn_rows();
    // How many rows fit depends on the font and the window, so only bounds are checked: a handful
    // at least, and far fewer than 300.
    ASSERT_GT(rows.size(), 3u);
    EXPECT_LT(rows.size(), 40u);
    EXPECT_EQ(rows.front(), row_label(many / "file000.nds", false));
    // The list's window is found through the name recorded with its first row, so the test need
    // not know that name.
    ImGuiWindow* list = nullptr;
    for (const RecordedItem& item : imgui_recorder_items())
        if (item.label == rows.front()) list = ImGui::FindWindowByName(item.window.c_str());
    ASSERT_NE(list, nullptr);
    // The largest scroll offset plus the visible height is the height of the whole content. It
    // must come to 300 rows, give or take one, even though only a few are drawn; otherwise the
    // scrollbar would be wrong.
    const float row = ImGui::GetTextLineHeightWithSpacing();
    EXPECT_NEAR(list->ScrollMax.y + list->InnerRect.GetHeight(), 300 * row, row) << "the full list's height";

    // The click selects the first row and also gives it the focus, from which the arrow keys
    // count.
    ASSERT_TRUE(gui.click(rows.front()));
    EXPECT_EQ(builtin_browser_state().selected, (many / "file000.nds").string());
    // Each press moves one row from row 0, so the count is also the number of the file reached.
    // With 12 rows drawn, 17 presses end at "file017.nds", beyond the last row first drawn.
    const int presses = int(rows.size()) + 5;
    for (int i = 0; i < presses; ++i) gui.key(ImGuiKey_DownArrow);
    gui.frame();
    EXPECT_GT(list->Scroll.y, row * 4);
    const RecordedItem* focused = nullptr;
    for (const RecordedItem& item : imgui_recorder_items())
        if (item.id == ImGui::GetFocusID()) focused = &item;
    ASSERT_NE(focused, nullptr) << "the focused row is drawn";
    // The focused row must lie wholly inside the visible part of the list, within a pixel, and not
    // merely have been drawn.
    EXPECT_GE(focused->rect.Min.y, list->InnerRect.Min.y - 1.0f);
    EXPECT_LE(focused->rect.Max.y, list->InnerRect.Max.y + 1.0f);
    char expected[32];
    std::snprintf(expected, sizeof expected, "file%03d.nds", presses);
    EXPECT_EQ(focused->label, row_label(many / expected, false));
    // Space activates the focused item, which must select the row reached and not the one clicked
    // at the start.
    gui.key(ImGuiKey_Space);
    EXPECT_EQ(builtin_browser_state().selected, (many / expected).string());
}

TEST_F(BrowserTest, SaveAsksBeforeOverwriting) {
    BrowserGui gui;
    const std::string existing = (root_ / "a.sav").string();
    write_file(existing, "save");

    open_at(existing, kPickerKindSave);
    gui.settle();
    EXPECT_TRUE(builtin_browser_row_highlighted({existing, false}));
    // Buttons are found by their label. The refused press renames this one, so the second click
    // has to ask for "Overwrite".
    ASSERT_TRUE(gui.click("Save here"));
    EXPECT_STREQ(builtin_browser_state().status, "That file already exists. Press Overwrite to replace it.");
    ASSERT_TRUE(gui.click("Overwrite"));
    ASSERT_EQ(log_.calls, 1);
    EXPECT_EQ(log_.paths[0], existing);
    EXPECT_FALSE(builtin_browser_state().open);

    // One typed character in between disarms it.
    open_at(existing, kPickerKindSave);
    gui.settle();
    ASSERT_TRUE(gui.click("Save here"));
    ASSERT_TRUE(gui.drawn("Overwrite"));
    ASSERT_TRUE(gui.click("##builtin_picker_selected"));
    // The click may leave the caret anywhere in the text; End makes sure the letter is appended.
    // The result, "a.savx", does not exist, so the next press saves without asking.
    gui.key(ImGuiKey_End);
    gui.type("x");
    EXPECT_EQ(std::string(builtin_browser_state().selected), existing + "x");
    EXPECT_TRUE(gui.drawn("Save here"));
    ASSERT_TRUE(gui.click("Save here"));
    ASSERT_EQ(log_.calls, 2);
    EXPECT_EQ(log_.paths[1], existing + "x");

    // A new name typed into the focused field saves at once, in the folder shown.
    open_at(root_, kPickerKindSave);
    gui.settle();
    // No click is needed first: a new request gives the name field the focus.
    gui.type("b.sav");
    ASSERT_TRUE(gui.click("Save here"));
    ASSERT_EQ(log_.calls, 3);
    EXPECT_EQ(log_.paths[2], (root_ / "b.sav").string());
}

TEST_F(BrowserTest, TypedFolderTexts) {
    BrowserGui gui;
    fs::create_directories(root_ / "sub" / "inner");
    open_at(root_);
    gui.settle();
    ASSERT_TRUE(gui.click("##builtin_picker_directory"));
    gui.key(ImGuiKey_End);
    // The folder text takes effect with each typed character, not only on Enter, so the half-typed
    // path is read and fails.
    gui.type("/su");   // on the way to "sub": no such folder yet
    EXPECT_STREQ(builtin_browser_state().status, "Unable to open this folder.");
    EXPECT_TRUE(drawn_rows().empty());
    // The path now names a folder and its contents show, yet a successful read does not clear the
    // message of the failed one.
    gui.type("b");
    EXPECT_EQ(drawn_rows(), Strings{row_label(root_ / "sub" / "inner", true)});
    EXPECT_STREQ(builtin_browser_state().status, "Unable to open this folder.");   // stays until Enter
    gui.key(ImGuiKey_Enter);
    EXPECT_STREQ(builtin_browser_state().status, "");

    ASSERT_TRUE(gui.click("##builtin_picker_directory"));   // Enter ended the edit
    gui.key(ImGuiKey_End);
    gui.type("/nothing");
    gui.key(ImGuiKey_Enter);
    EXPECT_STREQ(builtin_browser_state().status, "That folder does not exist or cannot be opened.");
    // The missing folder may be read again while drawing; its own message must not take the place
    // of the one Enter gave.
    gui.frame();
    EXPECT_STREQ(builtin_browser_state().status, "That folder does not exist or cannot be opened.");
    // Up works on the text, so it leads out of a folder that does not exist: ".../sub/nothing"
    // becomes ".../sub".
    ASSERT_TRUE(gui.click("Up"));
    EXPECT_EQ(std::string(builtin_browser_state().folder), (root_ / "sub").string());
    EXPECT_STREQ(builtin_browser_state().status, "");
}

TEST_F(BrowserTest, CancelAnswersOnceAndCloses) {
    BrowserGui gui;
    open_at(root_);
    gui.settle();
    ASSERT_TRUE(gui.click("Cancel"));
    ASSERT_EQ(log_.calls, 1);
    EXPECT_EQ(log_.paths[0], std::nullopt);
    EXPECT_FALSE(builtin_browser_state().open);
    // Further frames show that the closed popup stays away and the request is not answered a
    // second time.
    gui.frame();
    gui.frame();
    EXPECT_FALSE(gui.drawn("Cancel"));
    EXPECT_EQ(log_.calls, 1);
}

TEST_F(BrowserTest, CallbackThatOpensASecondDialog) {
    BrowserGui gui;
    env_.set("HOME", root_.string());   // where a folder request without a start path opens
    CallbackLog second;
    LauncherPickerRequest first;
    first.default_path = (root_ / "alpha.nds").string();
    // The callback opens a new request while the first is being finished. The state must therefore
    // be reset before the callback runs: a reset afterwards would wipe out the dialog just opened.
    first.on_result = [&](const char* path) {
        log_.callback()(path);
        request_folder(nullptr, "Where to copy it", second.callback());
    };
    open_builtin_browser(nullptr, first);
    gui.settle();
    ASSERT_TRUE(gui.click("Use selected file"));
    ASSERT_EQ(log_.calls, 1);
    EXPECT_EQ(log_.paths[0], (root_ / "alpha.nds").string());

    // The new dialog is open and shows in the next frames.
    EXPECT_TRUE(builtin_browser_state().open);
    EXPECT_STREQ(builtin_browser_state().title, "Where to copy it");
    gui.frame();
    gui.frame();
    ASSERT_TRUE(gui.drawn("Use this folder"));
    EXPECT_FALSE(gui.drawn("[Folder] b_dir"));   // rows carry their path as the identifier
    // A click on a folder row enters that folder, so the button then returns b_dir and not the
    // folder the dialog opened in.
    ASSERT_TRUE(gui.click(row_label(root_ / "b_dir", true)));
    ASSERT_TRUE(gui.click("Use this folder"));
    ASSERT_EQ(second.calls, 1);
    EXPECT_EQ(second.paths[0], (root_ / "b_dir").string());
    EXPECT_EQ(log_.calls, 1);
}

TEST_F(BrowserTest, TypedOpenNameIsTakenInTheFolderShown) {
    BrowserGui gui;
    // Same name as the file wanted. The path returned shows that the typed name was joined to the
    // folder shown and not to the working folder.
    write_file(work_ / "alpha.nds", "same name in the working folder");
    open_at(root_, kPickerKindOpen, {"*.nds"});
    gui.settle();
    gui.type("alpha.nds");
    ASSERT_TRUE(gui.click("Use selected file"));
    ASSERT_EQ(log_.calls, 1);
    EXPECT_EQ(log_.paths[0], (root_ / "alpha.nds").string());
}

// A name whose bytes are not UTF-8 shows one U+FFFD per bad byte; the path picked is the
// bytes the name has.
TEST_F(BrowserTest, ANameThatIsNotUtf8IsShownReplacedAndPickedAsItIs) {
    // 0xE9 would begin a three-byte sequence but a space follows it, and 0xFF and 0xFE never occur
    // in UTF-8, so three bytes are bad. The file system has to store names as plain bytes, as the
    // usual ones on Linux do.
    const fs::path odd = root_ / "Zelvane caf\xE9 \xFF\xFE.nds";
    write_file(odd, "rom");
    BrowserGui gui;
    open_at(root_, kPickerKindOpen, {"*.nds"});
    gui.settle();
    const std::string r = "\xEF\xBF\xBD";
    // Only the part before "##" is displayed and has its bad bytes replaced. The identifier after
    // it keeps the path's raw bytes, so rows whose shown names coincide stay distinct.
    const std::string shown = "Zelvane caf" + r + " " + r + r + ".nds##" + odd.string();
    const Strings rows = drawn_rows();
    ASSERT_NE(std::find(rows.begin(), rows.end(), shown), rows.end()) << ::testing::PrintToString(rows);
    ASSERT_TRUE(gui.click(shown));
    EXPECT_EQ(std::string(builtin_browser_state().selected), odd.string());
    ASSERT_TRUE(gui.click("Use selected file"));
    ASSERT_EQ(log_.calls, 1);
    EXPECT_EQ(log_.paths[0], odd.string());
}

TEST_F(BrowserTest, PickingTheFixtureRomVerifiesIt) {
    DsModel ds(dir_.path());
    ASSERT_EQ(ds.host.accepted_sha1_count, 1u) << "the test build accepts the fixture's digest";
    LauncherModel* m = ds.model.get();
    const fs::path roms = dir_.path() / "roms";
    fs::create_directories(roms / "older");
    fs::copy_file(fixture_rom(), roms / "Zelvane.nds");
    // Passes the filter by its name alone, so it is listed next to the real ROM.
    write_file(roms / "Zelvane-beta.nds", std::string(16384, 'x'));
    write_file(roms / "notes.txt", "not a ROM");
    // The first variable makes the request go to the built-in browser; the second gives it a start
    // folder while no game is selected.
    env_.set("LUMORA_BUILTIN_FILE_PICKER", "1").set("HOME", roms.string());

    BrowserGui gui;
    request_rom_picker_for_profile(m);
    const BuiltinBrowserState& s = builtin_browser_state();
    ASSERT_TRUE(s.open);
    EXPECT_STREQ(s.title, "Select ROM");
    EXPECT_EQ(s.description, "Nintendo DS ROM (.nds .srl)");
    EXPECT_EQ(std::string(s.folder), roms.string());   // nothing selected yet: HOME
    gui.settle();
    // "Zelvane-beta.nds" comes first because '-' (0x2D) sorts before '.' (0x2E). notes.txt does
    // not match the filter and is missing.
    EXPECT_EQ(drawn_rows(), (Strings{row_label(roms / "older", true), row_label(roms / "Zelvane-beta.nds", false),
                                     row_label(roms / "Zelvane.nds", false)}));
    ASSERT_TRUE(gui.click(row_label(roms / "Zelvane.nds", false)));
    EXPECT_EQ(std::string(s.selected), (roms / "Zelvane.nds").string());
    ASSERT_TRUE(gui.click("Use selected file"));
    // By the time the click returns, the dialog has closed and its callback has stored the path
    // and the verdict in the model.
    EXPECT_FALSE(s.open);
    EXPECT_TRUE(m->content_selected);
    EXPECT_EQ(std::string(m->content_path), (roms / "Zelvane.nds").string());
    EXPECT_EQ(m->content_verdict, kVerdictVerified);

    // The next game-file dialog starts at the selected file, its name in the field.
    request_rom_picker(m, "", nullptr, 0, nullptr, false);
    EXPECT_STREQ(s.title, "Select game file");
    // HOME is this same folder, so it is the selected file checked next that shows the start came
    // from the model's content_path.
    EXPECT_EQ(std::string(s.folder), roms.string());
    EXPECT_EQ(std::string(s.selected), (roms / "Zelvane.nds").string());
    gui.settle();
    ASSERT_TRUE(gui.click("Cancel"));
    EXPECT_EQ(std::string(m->content_path), (roms / "Zelvane.nds").string());   // a cancel changes nothing
}
