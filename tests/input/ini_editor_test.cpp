// In-place INI key editor: one table of edits, the refusals that keep a file as it was,
// and a property test that lines the edit does not own survive byte for byte.
#include "lumora/input/ini_editor.h"

#include "input_test_support.h"
#include "lumora/input/binding_file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

using input_test::InWorkingFolder;

namespace {

// One row holds a whole file before the edit, the arguments of a single ini_set_key call and the
// whole file expected after it. Comparing whole files means a stray change to a neighbouring line
// fails the row too.
struct EditCase {
    const char* name;
    // An empty string is not the same as nullopt: it writes a file of zero bytes before the edit,
    // so a missing file and an empty one are tested apart.
    std::optional<std::string> before;  // nullopt: no file
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

// The new line takes the caller's spelling while the header keeps its own: editing KeyMap/Reset
// turns "[keymap]" and "reset = none" into "[keymap]" and "Reset = Ctrl+R". Control characters are
// dropped, not replaced: "Na\tme" becomes "Name". The bytes C2 85 go as a pair because they encode
// the control character U+0085, while C3 A9 is a letter and stays.
const EditCase kEdits[] = {
    {"windows line ends become line feeds", "[GamepadMap]\r\nControls = A\r\n", "GamepadMap", "Controls", "B",
     "[GamepadMap]\nControls = B\n"},
    {"a longer key is not the key", "[Controller.abc]\nNameCustom = 1\n", "Controller.abc", "Name", "Pad",
     "[Controller.abc]\nNameCustom = 1\nName = Pad\n"},
    {"the live line wins over a commented one", "[S]\n# Controls = X\nControls = Y\n", "S", "Controls", "Z",
     "[S]\n# Controls = X\nControls = Z\n"},
    {"a commented line is taken and uncommented", "[S]\n#Controls = X\n", "S", "Controls", "Z",
     "[S]\nControls = Z\n"},
    {"two hashes never match", "[S]\n## Controls = X\n", "S", "Controls", "Z",
     "[S]\n## Controls = X\nControls = Z\n"},
    {"sections and keys ignore case", "[keymap]\nreset = none\n", "KeyMap", "Reset", "Ctrl+R",
     "[keymap]\nReset = Ctrl+R\n"},
    {"blanks and tabs around the key", "[A]\n  Key\t = old\n", "A", "key", "new", "[A]\nkey = new\n"},
    {"a new key goes above trailing blank lines", "[A]\nx = 1\n\n\n[B]\ny = 2\n", "A", "z", "3",
     "[A]\nx = 1\nz = 3\n\n\n[B]\ny = 2\n"},
    {"an empty section gets the key after its header", "[A]\n[B]\n", "A", "k", "v", "[A]\nk = v\n[B]\n"},
    {"a blank section gets the key after its header", "[A]\n\n \t\n[B]\n", "A", "k", "v",
     "[A]\nk = v\n\n \t\n[B]\n"},
    {"a missing section is appended after an empty line", "[A]\nx = 1\n", "B", "k", "v",
     "[A]\nx = 1\n\n[B]\nk = v\n"},
    {"no second empty line before an appended section", "[A]\nx = 1\n\n", "B", "k", "v",
     "[A]\nx = 1\n\n[B]\nk = v\n"},
    {"only the first of two equal sections changes", "[A]\nx = 1\n[A]\nx = 2\n", "A", "x", "9",
     "[A]\nx = 9\n[A]\nx = 2\n"},
    {"only the first of two equal keys changes", "[A]\nx = 1\nx = 2\n", "A", "x", "9", "[A]\nx = 9\nx = 2\n"},
    {"a missing file is created", std::nullopt, "A", "k", "v", "[A]\nk = v\n"},
    {"an empty file is created over", "", "A", "k", "v", "[A]\nk = v\n"},
    {"lines before the first header stay", "x = 1\n; top\n[A]\nx = 2\n", "A", "x", "3",
     "x = 1\n; top\n[A]\nx = 3\n"},
    {"a last line without a line feed", "[A]\nx = 1", "A", "x", "2", "[A]\nx = 2\n"},
    {"a header with blanks before it and text after it", "  [A] ; note\nx=1\n", "A", "x", "2",
     "  [A] ; note\nx = 2\n"},
    {"a header without its bracket runs to the line end", "[A\nx = 1\n", "A", "x", "2", "[A\nx = 2\n"},
    {"no trimming inside the brackets", "[ A ]\nx = 1\n", "A", "x", "2", "[ A ]\nx = 1\n\n[A]\nx = 2\n"},
    {"a null value writes an empty one", "[A]\nx = 1\n", "A", "x", nullptr, "[A]\nx = \n"},
    {"control characters never reach the file", "[A]\n", "A", "Na\tme", "Pad\r\nTwo\x01\x7f\xc2\x85!",
     "[A]\nName = PadTwo!\n"},
    {"text other than control characters stays", "[A]\n", "A", "Name", "Caf\xc3\xa9 \xe2\x80\xa6 pad",
     "[A]\nName = Caf\xc3\xa9 \xe2\x80\xa6 pad\n"},
};

// The base fixture moves into a temporary folder, so the bare names given to ini_set_key and the
// paths built by file() mean the same files.
class IniEditor : public InWorkingFolder {};

}  // namespace

TEST_F(IniEditor, EditsTable) {
    for (const EditCase& c : kEdits) {
        SCOPED_TRACE(c.name);
        // The rows share one file name, so the result of the row before must go first; otherwise
        // the nullopt row would edit a leftover file. Removing a file that is not there is no
        // error.
        std::filesystem::remove(file("edit.ini"));
        if (c.before) write("edit.ini", *c.before);
        ini_set_key("edit.ini", c.section, c.key, c.value);
        EXPECT_EQ(read("edit.ini"), c.after);
    }
}

TEST_F(IniEditor, KeyLineIsCutAndLongSectionNamesAreRefused) {
    // The file does not exist yet, so this call also creates the section. The value is longer than
    // the line may be.
    ini_set_key("long.ini", "A", "key", std::string(900, 'v').c_str());
    std::string text = read("long.ini");
    // The limit covers the whole line without its line feed: "key = " takes 6 of the 767
    // characters, which leaves 761 of the 900 v's.
    EXPECT_EQ(text, "[A]\nkey = " + std::string(767 - 6, 'v') + "\n");

    // A cut header would never match its own name again and be appended on every call.
    const std::string fits(95, 's'), too_long(96, 's');
    // 95 characters is the longest section name accepted. The second call must find the header
    // written by the first and replace the value, which shows that the name was stored uncut.
    ini_set_key("sections.ini", fits.c_str(), "k", "1");
    ini_set_key("sections.ini", fits.c_str(), "k", "2");
    EXPECT_EQ(read("sections.ini"), "[" + fits + "]\nk = 2\n");
    ini_set_key("sections.ini", too_long.c_str(), "k", "3");
    EXPECT_EQ(read("sections.ini"), "[" + fits + "]\nk = 2\n");
    // The refusal comes before the file is created, so a name of 96 characters leaves no empty
    // file behind.
    ini_set_key("absent.ini", too_long.c_str(), "k", "3");
    EXPECT_FALSE(std::filesystem::exists(file("absent.ini")));
}

TEST_F(IniEditor, FilesThatCannotBeReadOrWrittenAreLeftAlone) {
    // A folder in the file's place reads as unreadable, not as empty.
    std::filesystem::create_directory(file("config.ini"));
    ini_set_key("config.ini", "KeyMap", "Reset", "None");
    EXPECT_TRUE(std::filesystem::is_directory(file("config.ini")));
    // The folder must also stay empty, which rules out a file written inside it.
    EXPECT_TRUE(std::filesystem::is_empty(file("config.ini")));

    // So does a file above the cap of binding files, which a write would replace.
    write("large.ini", "[KeyMap]\nReset = F1\n");
    // Growing the file keeps its text at the start and fills the rest with zero bytes, so the size
    // ends up one byte over the cap while the key would still be found by a reader that ignored
    // it.
    std::filesystem::resize_file(file("large.ini"), kBindingFileMax + 1);
    ini_set_key("large.ini", "KeyMap", "Reset", "None");
    EXPECT_EQ(std::filesystem::file_size(file("large.ini")), kBindingFileMax + 1);
    // The first 20 bytes are the header line (9 with its line feed) and the key line (11), so the
    // old value F1 is still there.
    EXPECT_EQ(read("large.ini").substr(0, 20), "[KeyMap]\nReset = F1\n");
    // The entry count at the end of this test relies on this file being gone.
    std::filesystem::remove(file("large.ini"));

    // Missing parent folders are not created for the caller.
    ini_set_key("no-such-folder/config.ini", "KeyMap", "Reset", "None");
    EXPECT_FALSE(std::filesystem::exists(file("no-such-folder")));

    // A null path, section or key makes the call do nothing. A null value is different: the edit
    // table expects it to write an empty one.
    ini_set_key(nullptr, "A", "k", "v");
    ini_set_key("x.ini", nullptr, "k", "v");
    ini_set_key("x.ini", "A", nullptr, "v");
    EXPECT_FALSE(std::filesystem::exists(file("x.ini")));

    // The replacement is atomic: no temporary file stays beside the target.
    write("kept.ini", "[A]\nx = 1\n");
    ini_set_key("kept.ini", "A", "x", "2");
    int entries = 0;
    // The iterator does not go into subfolders, so it counts just what lies directly in the
    // working folder. A temporary file left by one of the earlier calls would raise the count as
    // well.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2);  // the folder config.ini and kept.ini
}

TEST_F(IniEditor, EditKeepsEveryLineItDoesNotOwn) {
    // The fixed seed makes a failing round come back on the next run of the same build.
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1; n must be above zero because it is the divisor.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const char* sections[] = {"Alpha", "beta", "KeyMap", "Controller.0300abcd"};
    const char* keys[] = {"Controls", "name", "Reset", "x"};
    // The closing letter from a to z keeps a carriage return or a blank off the line end, where
    // the editor may treat it as part of the line end. The printable range 0x20 to 0x7e includes
    // '[' and '#', so a random line can also look like a header or a comment.
    auto random_text = [&] {
        std::string s;
        int length = pick(24);
        for (int i = 0; i < length; ++i) {
            int kind = pick(10);
            if (kind == 0) s += '\t';
            else if (kind == 1) s += "\xc3\xa9";
            else if (kind == 2) s += '\r';  // inside a line, never at its end
            else s += char(0x20 + pick(0x5f));
        }
        return s + char('a' + pick(26));
    };
    // Cases 0 to 5 come up once in nine each and the default takes 6, 7 and 8, so about a third of
    // the lines are free text.
    auto random_line = [&]() -> std::string {
        switch (pick(9)) {
        case 0: return std::string(pick(2) ? "" : "  ") + "[" + sections[pick(4)] + "]" + (pick(3) ? "" : " ;c");
        case 1: return std::string(keys[pick(4)]) + (pick(2) ? " = " : "=") + random_text();
        case 2: return std::string(pick(2) ? "#" : "# ") + keys[pick(4)] + " = " + random_text();
        case 3: return "";
        case 4: return " \t";
        case 5: return std::string("\t") + keys[pick(4)] + "\t=" + random_text();
        default: return random_text();
        }
    };

    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> before;
        int count = 1 + pick(30);
        std::string text;
        for (int i = 0; i < count; ++i) {
            before.push_back(random_line());
            text += before.back() + "\n";
        }
        write("prop.ini", text);
        // Section and key come from the same lists as the generated lines, so the rounds mix
        // replaced keys, keys added to a section and appended sections.
        const char* section = sections[pick(4)];
        const char* key = keys[pick(4)];
        ini_set_key("prop.ini", section, key, "NEW");
        const std::string out = read("prop.ini");
        // These two checks must stop the test: back() needs a non-empty string, and the split
        // below needs a final line feed, without which find would give npos and start would wrap
        // round to 0 and loop for good.
        ASSERT_FALSE(out.empty());
        ASSERT_EQ(out.back(), '\n');

        std::vector<std::string> after;
        for (size_t start = 0; start < out.size();) {
            size_t end = out.find('\n', start);
            after.push_back(out.substr(start, end - start));
            start = end + 1;
        }
        // The lines equal from the front and from the back are stripped, and what is left in the
        // middle is the edit.
        size_t prefix = 0;
        while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
        size_t suffix = 0;
        // The bounds stop the suffix from counting a line the prefix already took. With a, a
        // before and a, a, a after, the prefix is 2 and the suffix 0, so one added line remains
        // instead of a negative range.
        while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
               before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
            ++suffix;
        std::vector<std::string> removed(before.begin() + long(prefix), before.end() - long(suffix));
        std::vector<std::string> added(after.begin() + long(prefix), after.end() - long(suffix));
        SCOPED_TRACE("round " + std::to_string(round) + ":\n" + text + "-->\n" + out);
        // At most the one key line is replaced; at most a header, an empty line and the key line come in.
        ASSERT_LE(removed.size(), 1u);
        // There is always a difference to find: generated lines that carry a value end in a
        // lower-case letter, so none of them can already read "key = NEW".
        ASSERT_GE(added.size(), 1u);
        ASSERT_LE(added.size(), 3u);
        EXPECT_EQ(added.back(), std::string(key) + " = NEW");
        // More than one added line means the section was missing, so no old line may have gone.
        // The header is the last but one of them, at index 1 of three lines or index 0 of two when
        // no empty line had to be added.
        if (added.size() > 1) {
            EXPECT_TRUE(removed.empty());
            EXPECT_EQ(added[added.size() - 2], std::string("[") + section + "]");
        }
    }
}
