/*
 * Checks importing and deleting a save file against real files in a temporary folder. Both
 * operations first copy the current save to the save path plus ".bak", and only then touch the
 * save. The tests therefore compare file contents after each success and each refusal: a refused
 * call must leave the save's bytes as they were.
 */
#include "lumora/model/model_audio_saves.h"

#include "accessor_test_support.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using accessor_test::blank_model;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;
namespace fs = std::filesystem;

namespace {

// Gives each test a model whose save path points into a fresh folder. The import source exists
// from the start, but the save and its backup do not, so a test that needs them writes them
// itself.
class SaveFiles : public ::testing::Test {
protected:
    void SetUp() override {
        model_ = blank_model("nds");
        save_ = (dir_ / "saves" / "zelvane.sav").string();
        backup_ = save_ + ".bak";
        source_ = (dir_ / "import.sav").string();
        fs::create_directories(dir_ / "saves");
        write_file(source_, "imported bytes");
        model_->has_save_path = true;
        // The model borrows this pointer, so save_ must stay unchanged and alive as long as the
        // model uses it.
        model_->save_path = save_.c_str();
    }
    TempDir dir_;
    std::string save_, backup_, source_;
    std::unique_ptr<LauncherModel> model_;
};

}  // namespace

TEST_F(SaveFiles, ImportBacksUpTheOldSaveFirst) {
    write_file(save_, "old progress");
    write_file(backup_, "older backup");
    ASSERT_TRUE(model_import_save(model_.get(), source_.c_str()));
    EXPECT_EQ(read_file(save_), "imported bytes");
    // There is one backup slot: the older backup is replaced by the save that was just
    // overwritten.
    EXPECT_EQ(read_file(backup_), "old progress");
    EXPECT_EQ(read_file(source_), "imported bytes");
}

TEST_F(SaveFiles, ImportWithoutASaveMakesNoBackup) {
    ASSERT_TRUE(model_import_save(model_.get(), source_.c_str()));
    EXPECT_EQ(read_file(save_), "imported bytes");
    EXPECT_FALSE(fs::exists(backup_));
}

TEST_F(SaveFiles, AFailedBackupLeavesTheSaveUntouched) {
    write_file(save_, "old progress");
    fs::create_directory(backup_);  // the backup cannot be written
    EXPECT_FALSE(model_import_save(model_.get(), source_.c_str()));
    EXPECT_EQ(read_file(save_), "old progress");
    // Deleting depends on the same backup step, so it refuses too.
    EXPECT_FALSE(model_delete_save(model_.get()));
    EXPECT_EQ(read_file(save_), "old progress");
    EXPECT_TRUE(fs::is_directory(backup_));
}

TEST_F(SaveFiles, ImportRefusals) {
    write_file(save_, "old progress");
    // A source that cannot be read: the backup was made, the save is as it was.
    EXPECT_FALSE(model_import_save(model_.get(), (dir_ / "missing.sav").c_str()));
    EXPECT_EQ(read_file(save_), "old progress");
    EXPECT_FALSE(model_import_save(model_.get(), ""));
    EXPECT_FALSE(model_import_save(model_.get(), nullptr));
    EXPECT_EQ(read_file(save_), "old progress");

    // A save whose backup name does not fit is refused, not backed up under a cut name.
    std::string long_save = dir_.str();
    while (597 - long_save.size() - 1 > 200) long_save += "/" + std::string(200, 'd');
    // The path is built from folder names of 200 characters, because file systems commonly limit a
    // single name to 255. The last part fills it up to exactly 597: 597 plus 4 for ".bak" plus the
    // terminator makes 602.
    long_save += "/" + std::string(597 - long_save.size() - 1, 'u');
    ASSERT_EQ(long_save.size(), 597u);  // "<save>.bak" needs 602 bytes
    write_file(long_save, "long");
    model_->save_path = long_save.c_str();
    EXPECT_FALSE(model_import_save(model_.get(), source_.c_str()));
    EXPECT_FALSE(model_delete_save(model_.get()));
    EXPECT_EQ(read_file(long_save), "long");
    // The folder may hold the save alone; a backup written under a shortened name would show up
    // here.
    for (const auto& entry : fs::directory_iterator(fs::path(long_save).parent_path()))
        EXPECT_EQ(entry.path().string(), long_save);

    // Without a save path there is nothing to import into.
    model_->save_path = nullptr;
    EXPECT_FALSE(model_import_save(model_.get(), source_.c_str()));
    model_->save_path = "";
    EXPECT_FALSE(model_import_save(model_.get(), source_.c_str()));
    EXPECT_FALSE(model_import_save(nullptr, source_.c_str()));
}

TEST_F(SaveFiles, DeleteKeepsABackup) {
    // A refused delete must not leave an empty backup behind.
    EXPECT_FALSE(model_delete_save(model_.get()));  // nothing to delete
    EXPECT_FALSE(fs::exists(backup_));
    write_file(save_, "old progress");
    ASSERT_TRUE(model_delete_save(model_.get()));
    EXPECT_FALSE(fs::exists(save_));
    EXPECT_EQ(read_file(backup_), "old progress");
    EXPECT_FALSE(model_delete_save(nullptr));
}
