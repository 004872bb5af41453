// Model accessors for audio, language and the battery save.
#include "lumora/model/model_audio_saves.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/model_cycles.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace model_cycles;

namespace {

// Changes and shows the audio and language choices held in the launcher model, and replaces or
// removes the battery save on disk. The setters write straight into model->settings and do nothing
// for a null model, while the label functions only read it. Import and delete follow one order:
// find the save path, form the backup name, look at what is on disk, write the backup, and only
// then touch the save.
constexpr int32_t kSampleRates[] = {32000, 44100, 48000, 32040};

bool has_language_list(const LauncherModel* m) { return m->language_names && m->language_count > 0; }

const char* save_path_of(const LauncherModel* m) {
    return m && m->save_path && *m->save_path ? m->save_path : nullptr;
}

// "<save>.bak", refused rather than cut when it does not fit.
bool backup_path(const char* save, char (&out)[600]) {
    // snprintf returns the length it wanted to write, so a save path of 595 bytes still fits with
    // ".bak" and the terminator, and one of 596 is refused.
    int n = std::snprintf(out, sizeof out, "%s.bak", save);
    return n > 0 && size_t(n) < sizeof out;
}

enum class SaveFile { Present, Missing, Unknown };

// Only a save that does not exist is missing; one that cannot be looked at is unknown.
SaveFile save_file_state(const char* path) {
    struct stat st{};
    if (::stat(path, &st) == 0) return SaveFile::Present;
    return errno == ENOENT ? SaveFile::Missing : SaveFile::Unknown;
}

}  // namespace

void model_cycle_sample_rate(LauncherModel* model) {
    // 48000 steps to 32040, which wraps to 32000; a stored rate outside the table also becomes
    // 32000.
    if (model) model->settings.sample_rate = next_in_table(kSampleRates, model->settings.sample_rate, 32000);
}

const char* model_sample_rate_label(const LauncherModel* model) {
    // The buffer is shared by all calls, so the next call overwrites a label returned earlier.
    static char label[16];
    std::snprintf(label, sizeof label, "%d Hz", model ? model->settings.sample_rate : 0);
    return label;
}

void model_adjust_volume(LauncherModel* model, int step) {
    // Added in 64 bits, so a huge step cannot overflow before the clamp: 95 with a step of 10
    // gives 100.
    if (model) model->settings.volume = clamp_value(int64_t(model->settings.volume) + step, 0, 100);
}

void model_set_audio_device(LauncherModel* model, const char* name) {
    if (model) copy_text_bounded(model->settings.audio_device, sizeof model->settings.audio_device, name);
}

const char* model_audio_device_label(const LauncherModel* model) {
    return model && model->settings.audio_device[0] ? model->settings.audio_device : "(system default)";
}

void model_toggle_msu1_music(LauncherModel* model) {
    if (model && model->msu1_offered) flip(model->settings.msu1_music);
}

void model_set_msu1_folder(LauncherModel* model, const char* folder) {
    if (model) copy_text_bounded(model->settings.msu1_folder, sizeof model->settings.msu1_folder, folder);
}

void model_cycle_language(LauncherModel* model) {
    if (model && has_language_list(model))
        model->settings.language = next_index(model->settings.language, model->language_count);
}

const char* model_language_label(const LauncherModel* model) {
    if (!model || !has_language_list(model)) return "";
    // The stored index is clamped here because the list may be shorter than the one it was chosen
    // from.
    const char* name = model->language_names[clamp_index(model->settings.language, model->language_count)];
    return name ? name : "";
}

bool model_import_save(LauncherModel* model, const char* path) {
    const char* save = save_path_of(model);
    char backup[600];
    if (!save || !path || !*path || !backup_path(save, backup)) return false;
    switch (save_file_state(save)) {
    case SaveFile::Present:
        if (!copy_file(save, backup)) return false;
        break;
    case SaveFile::Missing: break;
    case SaveFile::Unknown: return false;
    }
    return copy_file(path, save);
}

bool model_delete_save(LauncherModel* model) {
    const char* save = save_path_of(model);
    char backup[600];
    if (!save || !backup_path(save, backup) || save_file_state(save) != SaveFile::Present) return false;
    if (!copy_file(save, backup)) return false;
    return ::unlink(save) == 0;
}
