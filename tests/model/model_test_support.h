// Shared by the model tests: a model holding what the host configuration gives the content,
// selection and BIOS code, and a fixture that works in a temporary working folder with its
// own executable folder.
#pragma once
#include "lumora/launcher_c_api.h"
#include "lumora/model/checksums.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/remembered_selection.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace model_test {

inline std::string fixture_path(const char* relative) {
    return std::string(LUMORA_SOURCE_DIR) + "/tests/fixtures/" + relative;
}

inline std::string real_path(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? buffer : path;
}

inline std::string sha1_of(const std::string& bytes) {
    uint8_t digest[20];
    sha1(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), digest);
    char text[41];
    hex_digest(digest, text);
    return text;
}

// The host fields the code under test reads, copied the way the model takes them. The
// profile is the host's, unless a code is given.
inline std::unique_ptr<LauncherModel> make_model(const MeridoLauncherCHostConfig& host,
                                                 const char* profile_code = nullptr) {
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof *m);
    m->title = host.title ? host.title : "Unknown Game";
    m->region = host.region ? host.region : "";
    m->console_name = host.console_name;
    m->media_noun = host.media_noun ? host.media_noun : "ROM";
    m->remembered_file_name = host.remembered_name;
    m->msu1_offered = host.msu1_choice;
    m->msu1_patch_path = host.msu1_patch_path;
    m->identify_disc = host.identify_disc;
    m->match_sbi = host.match_sbi;
    m->bios_status = host.bios_status;
    m->bios_status_for_content = host.bios_status_for_content;
    m->bios_status_user = host.bios_status_user;
    m->host_remembers_selection = host.host_remembers_selection;
    m->remember_selection = host.remember_selection;
    m->remember_disc_set = host.remember_disc_set;
    m->user = host.user;
    m->setup_jobs_on = host.setup_jobs;
    m->accepted_crc32 = host.accepted_crc32;
    m->accepted_crc32_set = host.accepted_crc32_set;
    m->accepted_sha256 = host.accepted_sha256;
    m->accepted_sha256_count = host.accepted_sha256 ? host.accepted_sha256_count : 0;
    m->accepted_sha1 = host.accepted_sha1;
    m->accepted_sha1_count = host.accepted_sha1 ? host.accepted_sha1_count : 0;
    if (host.known_dumps && host.known_dump_count > 0) {
        m->known_dumps = host.known_dumps;
        m->known_dump_count = host.known_dump_count;
    }
    m->identify_note = host.identify_note;
    m->identify_content = host.identify_content;
    m->identify_user = host.identify_user;
    m->needs_bios = host.needs_bios;
    m->builtin_bios_name = host.builtin_bios_name;
    m->content_locked = host.content_locked;
    m->current_disc = -1;
    if (host.disc_set && host.disc_count > 0 && host.disc_set[0].file && *host.disc_set[0].file) {
        int usable = 0;
        while (usable < host.disc_count && usable < kMaxDiscs && host.disc_set[usable].file &&
               *host.disc_set[usable].file)
            ++usable;
        m->disc_set = host.disc_set;
        m->disc_count = usable;
    }
    m->profile = profile_code ? console_profile_by_code(profile_code) : choose_console_profile(&host, nullptr);
    return m;
}

// Each test runs in a fresh working folder; the executable's folder is a sibling of it.
class WorkingFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        previous_cwd_ = cwd;
        work_ = root_.path() / "work";
        exe_ = root_.path() / "exe";
        std::filesystem::create_directories(work_);
        std::filesystem::create_directories(exe_);
        ASSERT_EQ(::chdir(work_.c_str()), 0);
        set_executable_folder_override(exe_.c_str());
    }
    void TearDown() override {
        set_executable_folder_override(nullptr);
        ASSERT_EQ(::chdir(previous_cwd_.c_str()), 0);
    }

    // A file under the temporary root, written with the given bytes; returns its path.
    std::string make_file(const std::string& relative, const std::string& bytes) {
        std::filesystem::path path = root_.path() / relative;
        testing_support::write_file(path, bytes);
        return path.string();
    }
    std::string path_of(const std::string& relative) const { return (root_.path() / relative).string(); }

    testing_support::TempDir root_;
    std::filesystem::path work_;
    std::filesystem::path exe_;
    std::string previous_cwd_;
};

}  // namespace model_test
