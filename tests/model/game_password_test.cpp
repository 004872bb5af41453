/*
 * Checks how a game password travels between the model and its file, and at the end how the solar
 * settings are trimmed and clamped. With password_save_path set, the password is twelve digits
 * stored as a 22-byte record inside a save file; with password_text_path set, it is one line of
 * text. Saving writes the file and updates game_password, loading fills game_password from the
 * file or empties it. The tests compare the bytes on disk with a record from
 * build_game_password_record, whose layout the first test checks piece by piece.
 */
#include "lumora/model/game_password.h"

#include "accessor_test_support.h"
#include "lumora/model/solar_sensor.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

using accessor_test::blank_model;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

// The same password as text and as digit values; the two must be changed together.
const char kPassword[] = "1234-5678-8765";
const uint8_t kDigits[kPasswordDigits] = {1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5};

// The array reference keeps the length in the type, so digits of another count do not compile. The
// string is built with an explicit size because the record contains zero bytes.
std::string record_bytes(const uint8_t (&digits)[kPasswordDigits]) {
    uint8_t record[kPasswordRecordSize];
    build_game_password_record(digits, record);
    return std::string(reinterpret_cast<const char*>(record), sizeof record);
}

class GamePasswordSave : public ::testing::Test {
protected:
    // The model holds only a pointer into save_, so that string must not be changed or replaced
    // while the model is in use. The save itself is not created here.
    void SetUp() override {
        model_ = blank_model("gba");
        save_ = (dir_ / "game.sav").string();
        model_->password_save_path = save_.c_str();
    }
    TempDir dir_;
    std::string save_;
    std::unique_ptr<LauncherModel> model_;
};

}  // namespace

TEST(GamePasswordRecord, ChecksumAndLayout) {
    // 0x9A ^ d0, then * 33 ^ d for each further digit, low 8 bits.
    uint32_t sum = 0x9A ^ kDigits[0];
    // For 1, 2, 3 the sum goes from 0x9A ^ 1 = 155 to 155 * 33 = 5115, ^ 2 = 5113, low byte 249,
    // then to 249 * 33 = 8217, ^ 3 = 8218, low byte 26.
    for (int i = 1; i < kPasswordDigits; ++i) sum = ((sum * 33) ^ kDigits[i]) & 0xFF;
    EXPECT_EQ(game_password_checksum(kDigits), sum);

    std::string record = record_bytes(kDigits);
    // The length is given because the zero at the end belongs to the eight bytes.
    EXPECT_EQ(record.substr(0, 8), std::string("QELTARN\0", 8));
    EXPECT_EQ(record[8], 1);
    // The digits are stored as values 1 to 8, not as characters, in bytes 9 to 20. With the
    // checksum in byte 21 the record has 8 + 1 + 12 + 1 = 22 bytes.
    EXPECT_EQ(record.substr(9, 12), std::string(reinterpret_cast<const char*>(kDigits), 12));
    // Without the cast a signed char above 127 would be negative and never equal the sum.
    EXPECT_EQ(uint8_t(record[21]), sum);
}

TEST(GamePasswordRecord, TextsThatAreAndAreNotPasswords) {
    // Hyphens, blanks, tabs and line breaks are skipped; after that exactly twelve digits from 1
    // to 8 must remain. Any other character refuses the text.
    struct Row { const char* text; bool accepted; };
    const Row rows[] = {
        {"1234-5678-8765", true},
        {"123456788765", true},
        {" 1234 5678\t8765\r\n", true},
        {"1234-5678-8769", false},     // a 9
        {"1234-5678-876", false},      // eleven digits
        {"1234-5678-87651", false},    // thirteen
        {"1234-5678-0765", false},     // a 0
        {"1234_5678_8765", false},
        {"", false},
        {nullptr, false},
    };
    for (const Row& row : rows) {
        uint8_t digits[kPasswordDigits];
        EXPECT_EQ(parse_game_password(row.text, digits), row.accepted) << (row.text ? row.text : "(null)");
    }
}

TEST_F(GamePasswordSave, RoundTripIntoAMissingSaveMakesA2048ByteFile) {
    ASSERT_TRUE(model_save_game_password(model_.get(), "1234 5678 8765"));
    // The password was entered with blanks but is kept with hyphens, the form in which loading
    // returns it too.
    EXPECT_STREQ(model_->game_password, kPassword);
    std::string bytes = read_file(save_);
    ASSERT_EQ(bytes.size(), 2048u);
    EXPECT_EQ(bytes.substr(0, 22), record_bytes(kDigits));
    EXPECT_EQ(bytes.substr(22), std::string(2048 - 22, '\0'));

    // Cleared so that the text below can come only from the file.
    model_->game_password[0] = '\0';
    model_load_game_password(model_.get());
    EXPECT_STREQ(model_->game_password, kPassword);
}

TEST_F(GamePasswordSave, RefusedTextsLeaveTheSaveAlone) {
    // A valid password goes in first, so that a refusal has both a file and a model text that it
    // could spoil.
    ASSERT_TRUE(model_save_game_password(model_.get(), kPassword));
    std::string before = read_file(save_);
    for (const char* text : {"1234-5678-876", "1234-5678-8769", "abcd", "", static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(model_save_game_password(model_.get(), text)) << (text ? text : "(null)");
        EXPECT_STREQ(model_->game_password, kPassword);
    }
    EXPECT_EQ(read_file(save_), before);
}

TEST_F(GamePasswordSave, RecordBeyondTheSaveSizeGrowsTheFile) {
    model_->password_save_size = 2048;
    model_->password_record_offset = 4000;
    ASSERT_TRUE(model_save_game_password(model_.get(), kPassword));
    std::string bytes = read_file(save_);
    // The end of the record decides when it lies beyond the save size: 4000 + 22 = 4022, not 2048.
    // The gap before it is filled with zeros.
    ASSERT_EQ(bytes.size(), 4022u);
    EXPECT_EQ(bytes.substr(0, 4000), std::string(4000, '\0'));
    EXPECT_EQ(bytes.substr(4000), record_bytes(kDigits));
    model_load_game_password(model_.get());
    EXPECT_STREQ(model_->game_password, kPassword);

    // A negative offset reads as 0.
    model_->password_record_offset = -5;
    uint8_t other[kPasswordDigits] = {8, 8, 8, 8, 1, 1, 1, 1, 2, 2, 2, 2};
    ASSERT_TRUE(model_save_game_password(model_.get(), "8888-1111-2222"));
    EXPECT_EQ(read_file(save_).substr(0, 22), record_bytes(other));
    // The record now went to the start, and the file was not cut back to the smaller save size.
    EXPECT_EQ(read_file(save_).size(), 4022u);
}

TEST_F(GamePasswordSave, ALargerSaveIsPatchedInPlaceAndNeverShrinks) {
    std::vector<uint8_t> random = testing_support::random_bytes(8192, 7);
    std::string original(random.begin(), random.end());
    write_file(save_, original);
    ::chmod(save_.c_str(), 0640);
    model_->password_save_size = 4096;
    model_->password_record_offset = 100;
    ASSERT_TRUE(model_save_game_password(model_.get(), kPassword));
    std::string bytes = read_file(save_);
    // The file is larger than the save size of 4096 and keeps its 8192 bytes; only bytes 100 to
    // 121 change.
    ASSERT_EQ(bytes.size(), 8192u);
    EXPECT_EQ(bytes.substr(0, 100), original.substr(0, 100));
    EXPECT_EQ(bytes.substr(100, 22), record_bytes(kDigits));
    EXPECT_EQ(bytes.substr(122), original.substr(122));
    struct stat st{};
    ASSERT_EQ(::stat(save_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A shorter existing save grows only up to the save size.
    write_file(save_, std::string(1000, 'x'));
    ASSERT_TRUE(model_save_game_password(model_.get(), kPassword));
    bytes = read_file(save_);
    ASSERT_EQ(bytes.size(), 4096u);
    EXPECT_EQ(bytes.substr(0, 100), std::string(100, 'x'));
    // The old content runs on behind the record up to byte 999: 122 + 878 = 1000. From there zeros
    // fill the file up to 4096.
    EXPECT_EQ(bytes.substr(122, 878), std::string(878, 'x'));
    EXPECT_EQ(bytes.substr(1000), std::string(3096, '\0'));
}

TEST_F(GamePasswordSave, InvalidRecordsLoadAsNoPassword) {
    // Each row damages one byte of a good record: where it lies and what it becomes. The digits
    // start at byte 9, so 12 is the fourth digit and 20 the last.
    struct Row { const char* name; size_t at; uint8_t value; };
    const Row rows[] = {
        {"version 2", 8, 2}, {"magic", 0, 'X'}, {"digit 9", 12, 9}, {"digit 0", 20, 0}, {"checksum", 21, 0},
    };
    for (const Row& row : rows) {
        std::string record = record_bytes(kDigits);
        record[row.at] = char(row.value);
        // The row's value is replaced here: the right checksum with some bits flipped is wrong for
        // any digits, while a fixed value could happen to be right.
        if (row.at == 21) record[21] = char(game_password_checksum(kDigits) ^ 0x5A);
        write_file(save_, record + std::string(100, '\0'));
        // Old text shows that a failed load empties the field instead of leaving it.
        std::strcpy(model_->game_password, "stale");
        model_load_game_password(model_.get());
        EXPECT_STREQ(model_->game_password, "") << row.name;
    }
    // 21 of the 22 bytes: only the checksum is missing.
    write_file(save_, record_bytes(kDigits).substr(0, 21));  // cut short
    model_load_game_password(model_.get());
    EXPECT_STREQ(model_->game_password, "");
    model_->password_record_offset = 50;  // beyond the end
    write_file(save_, record_bytes(kDigits));
    model_load_game_password(model_.get());
    EXPECT_STREQ(model_->game_password, "");
}

TEST_F(GamePasswordSave, SavesThatCannotBeWrittenFailWithoutDamage) {
    // A folder in place of the save.
    std::filesystem::create_directory(save_);
    EXPECT_FALSE(model_save_game_password(model_.get(), kPassword));
    // Frees the path for the pipe made next.
    std::filesystem::remove(save_);
    // A pipe has no end to grow from: nothing is appended to it.
    ASSERT_EQ(::mkfifo(save_.c_str(), 0600), 0);
    EXPECT_FALSE(model_save_game_password(model_.get(), kPassword));
    struct stat st{};
    ASSERT_EQ(::lstat(save_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    std::filesystem::remove(save_);
    // A folder that does not exist.
    std::string nowhere = (dir_ / "none" / "game.sav").string();
    model_->password_save_path = nowhere.c_str();
    EXPECT_FALSE(model_save_game_password(model_.get(), kPassword));
    // The missing folder is not created for the save.
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST(GamePasswordText, OneLineFileWrittenSafelyAndReadBack) {
    TempDir dir;
    auto m = blank_model("nes");
    std::string path = (dir / "password.txt").string();
    m->password_text_path = path.c_str();

    model_load_game_password(m.get());  // missing: empty
    EXPECT_STREQ(m->game_password, "");
    // Letters are accepted here: the rule of twelve digits belongs to the record in a save, not to
    // the text file.
    ASSERT_TRUE(model_save_game_password(m.get(), "ABCD EFGH"));
    EXPECT_EQ(read_file(path), "ABCD EFGH\n");
    EXPECT_STREQ(m->game_password, "ABCD EFGH");

    // The file is replaced whole, its mode kept; a line break is never written into it.
    ::chmod(path.c_str(), 0600);
    EXPECT_FALSE(model_save_game_password(m.get(), "two\nlines"));
    EXPECT_EQ(read_file(path), "ABCD EFGH\n");
    // A null password is stored as an empty line. The file stays, unlike with write_line_file,
    // where an empty value removes it.
    ASSERT_TRUE(model_save_game_password(m.get(), nullptr));
    EXPECT_EQ(read_file(path), "\n");
    EXPECT_STREQ(m->game_password, "");
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Only the first line counts, without its CR/LF, at most 127 characters.
    write_file(path, "first\r\r\nsecond\n");
    model_load_game_password(m.get());
    // Both carriage returns before the line break are dropped, not just one.
    EXPECT_STREQ(m->game_password, "first");
    write_file(path, std::string(300, 'p'));
    model_load_game_password(m.get());
    EXPECT_EQ(std::strlen(m->game_password), 127u);
    write_file(path, "");
    model_load_game_password(m.get());
    EXPECT_STREQ(m->game_password, "");

    // A folder in place of the file fails and leaves the folder.
    std::string folder = (dir / "folder").string();
    std::filesystem::create_directory(folder);
    m->password_text_path = folder.c_str();
    EXPECT_FALSE(model_save_game_password(m.get(), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // Without any password file nothing happens.
    m->password_text_path = nullptr;
    EXPECT_FALSE(model_save_game_password(m.get(), "x"));
}

TEST(SolarSensor, TrimmingAndClamps) {
    auto m = blank_model("gba");
    model_set_solar_level(m.get(), 5);
    // While solar_offered is false the setter changes nothing, so the flag has to be set before
    // the rows below.
    EXPECT_EQ(m->settings.solar_level, 0);  // not offered
    m->solar_offered = true;

    // One input goes to both setters, which keep at most 15 characters for the postal code and 7
    // for the country. Blanks are trimmed before the cut: cutting "    12345" to seven first would
    // leave only "123" for the country.
    struct TextRow { const char* in; const char* postal; const char* country; };
    const TextRow rows[] = {
        {"    12345\t", "12345", "12345"},
        {nullptr, "", ""},
        {"\t \t", "", ""},
        {"  SW1A 1AA  ", "SW1A 1AA", "SW1A 1A"},
        {"1234567890123456789", "123456789012345", "1234567"},
        {"123456789012345678  9", "123456789012345", "1234567"},
        {" 1234567  x", "1234567  x", "1234567"},  // a cut does not leave a blank at the end
    };
    for (const TextRow& row : rows) {
        model_set_solar_postal_code(m.get(), row.in);
        model_set_solar_country(m.get(), row.in);
        EXPECT_STREQ(m->settings.solar_postal_code, row.postal) << (row.in ? row.in : "(null)");
        EXPECT_STREQ(m->settings.solar_country, row.country) << (row.in ? row.in : "(null)");
    }

    // Pointers to the setter and to the field let one loop check three settings. The level is held
    // to 0 to 8 and full sun to 300 to 1200, so 100 becomes 300 and 5000 becomes 1200; for the
    // fixed setting 7 becomes 1.
    struct NumberRow { void (*set)(LauncherModel*, int); int32_t LauncherUserSettings::*field; int in; int out; };
    const NumberRow numbers[] = {
        {model_set_solar_level, &LauncherUserSettings::solar_level, 12, 8},
        {model_set_solar_level, &LauncherUserSettings::solar_level, -1, 0},
        {model_set_solar_level, &LauncherUserSettings::solar_level, 3, 3},
        {model_set_solar_full_sun, &LauncherUserSettings::solar_full_sun, 100, 300},
        {model_set_solar_full_sun, &LauncherUserSettings::solar_full_sun, 5000, 1200},
        {model_set_solar_full_sun, &LauncherUserSettings::solar_full_sun, 900, 900},
        {model_set_solar_fixed, &LauncherUserSettings::solar_fixed, 7, 1},
        {model_set_solar_fixed, &LauncherUserSettings::solar_fixed, 0, 0},
    };
    for (const NumberRow& row : numbers) {
        row.set(m.get(), row.in);
        EXPECT_EQ(m->settings.*row.field, row.out) << row.in;
    }
}
