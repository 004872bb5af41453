// Model accessors for the renderer and the rendering quality.
//
// Sections:
//   1. Renderer list and choice
//   2. Supersampling, antialiasing, automatic quality
//   3. Internal resolution
#include "lumora/model/model_renderer.h"

#include "lumora/model/console_profiles.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/model_cycles.h"

#include <cstdio>
#include <cstring>

using namespace model_cycles;

namespace {

// A list without entries counts as no list, which makes the callers fall back to the built-in pair
// of renderers.
bool has_renderer_names(const LauncherModel* m) { return m->renderer_names && m->renderer_count > 0; }

// Reads the array without a bounds check; the caller must have checked the list and the index. A
// null entry becomes "", so the result can go straight to strcmp.
const char* renderer_id(const LauncherModel* m, int index) {
    const char* id = m->renderer_names[index];
    return id ? id : "";
}

// With ids, the index and the id always move together.
void store_renderer_id(LauncherModel* m, int index) {
    m->settings.renderer_index = index;
    copy_text_bounded(m->settings.renderer_name, sizeof m->settings.renderer_name, renderer_id(m, index));
}

// All parts are needed together: names for display, values for the setting. The choice also
// depends on supersampling being offered.
bool has_resolution_list(const LauncherModel* m) {
    return m->supersampling_offered && m->resolution_names && m->resolution_values && m->resolution_count > 0;
}

int resolution_position(const LauncherModel* m, int value) {
    for (int i = 0; i < m->resolution_count; ++i)
        if (m->resolution_values[i] == value) return i;
    return -1;
}

}  // namespace

// ---- 1. Renderer list and choice ----------------------------------------------------

bool model_renderer_ids_given(const LauncherModel* model) {
    return model && model->renderer_labels && model->renderer_names;
}

// A host that gives ids may have an empty list and gets 0. Otherwise an absent or empty list means
// the two built-in renderers.
int model_renderer_count(const LauncherModel* model) {
    if (!model) return 2;
    if (model_renderer_ids_given(model)) return model->renderer_count > 0 ? model->renderer_count : 0;
    return has_renderer_names(model) ? model->renderer_count : 2;
}

bool model_has_renderer_choice(const LauncherModel* model) {
    return model && model->renderer_offered && (!model_renderer_ids_given(model) || model->renderer_count > 0);
}

// With ids, an empty label falls back to the id. Without any host list the profile's own pair of
// names is tried for index 0 and 1, then the built-in names, where every index except 0 reads
// "OpenGL".
const char* model_renderer_name(const LauncherModel* model, int index) {
    if (model && model_renderer_ids_given(model)) {
        if (index < 0 || index >= model->renderer_count) return "";
        const char* label = model->renderer_labels[index];
        return label && *label ? label : renderer_id(model, index);
    }
    if (model && has_renderer_names(model)) {
        if (index < 0 || index >= model->renderer_count) return "";
        const char* name = model->renderer_names[index];
        return name ? name : "";
    }
    if (model && model->profile && model->profile->renderer_names && (index == 0 || index == 1) &&
        model->profile->renderer_names[index])
        return model->profile->renderer_names[index];
    return index == 0 ? "Software" : "OpenGL";
}

const char* model_current_renderer_name(const LauncherModel* model) {
    int index = model ? model->settings.renderer_index : 0;
    // Only a negative index is corrected; one past the end of a host list gives an empty name.
    return model_renderer_name(model, index < 0 ? 0 : index);
}

const char* model_stored_renderer_name(const LauncherModel* model) {
    return model ? model->settings.renderer_name : "";
}

// The id is stored only when the host gives ids. In the other cases renderer_name is emptied, so
// no id from an earlier choice stays beside an unrelated index.
void model_select_renderer(LauncherModel* model, int index) {
    if (!model || !model->renderer_offered) return;
    if (model_renderer_ids_given(model)) {
        if (model->renderer_count > 0) {
            store_renderer_id(model, clamp_index(index, model->renderer_count));
        } else {
            model->settings.renderer_index = 0;
            model->settings.renderer_name[0] = '\0';
        }
        return;
    }
    model->settings.renderer_index = clamp_index(index, has_renderer_names(model) ? model->renderer_count : 2);
    model->settings.renderer_name[0] = '\0';
}

// Works only with host ids and needs a full match. An unknown id changes nothing, and if an id
// appears twice the first entry is taken.
void model_select_renderer_by_name(LauncherModel* model, const char* id) {
    if (!model || !model->renderer_offered || !id || !model_renderer_ids_given(model)) return;
    for (int i = 0; i < model->renderer_count; ++i)
        if (std::strcmp(renderer_id(model, i), id) == 0) {
            store_renderer_id(model, i);
            return;
        }
}

void model_cycle_renderer(LauncherModel* model) {
    if (!model) return;
    int32_t& index = model->settings.renderer_index;
    if (model_renderer_ids_given(model)) {
        if (model->renderer_count > 0) store_renderer_id(model, next_index(index, model->renderer_count));
    } else if (has_renderer_names(model)) {
        index = next_index(index, model->renderer_count);
    } else {
        // Any non-zero index, even one out of range, returns to 0.
        index = index == 0 ? 1 : 0;
    }
}

// Repairs a saved choice against the list the host gives now. With ids the saved id decides and
// the index is rewritten: if "gl" was saved at 0 and now sits at 1, the index becomes 1. Without
// ids, only the index can be checked.
void model_validate_renderer(LauncherModel* model) {
    if (!model || !model->renderer_offered) return;
    LauncherUserSettings& s = model->settings;
    if (model_renderer_ids_given(model)) {
        for (int i = 0; i < model->renderer_count; ++i) {
            // Compared as stored: a long id was kept cut to the field.
            char stored[sizeof s.renderer_name];
            copy_text_bounded(stored, sizeof stored, renderer_id(model, i));
            if (std::strncmp(stored, s.renderer_name, sizeof stored) == 0) {
                s.renderer_index = i;
                return;
            }
        }
        // The saved id is gone from the list, so the first entry is taken for index and id alike.
        s.renderer_index = 0;
        copy_text_bounded(s.renderer_name, sizeof s.renderer_name,
                          model->renderer_count > 0 ? renderer_id(model, 0) : nullptr);
        return;
    }
    if (!has_renderer_names(model)) {
        s.renderer_index = clamp_value(s.renderer_index, 0, 1);
        return;
    }
    if (s.renderer_index >= 0 && s.renderer_index < model->renderer_count) return;
    // The index is outside the list: the first name containing "OpenGL" is preferred, and entry 0
    // remains when there is none. Null names are skipped because strstr cannot take them.
    s.renderer_index = 0;
    for (int i = 0; i < model->renderer_count; ++i)
        if (model->renderer_names[i] && std::strstr(model->renderer_names[i], "OpenGL")) {
            s.renderer_index = i;
            return;
        }
}

const char* model_renderer_note(const LauncherModel* model) { return model ? model->renderer_note : nullptr; }

// Tied to index 1 itself, whatever name the list has there. Choosing another renderer hides the
// option but does not clear the saved switch.
bool model_render_thread_available(const LauncherModel* model) {
    return model && model->render_thread_offered && model->settings.renderer_index == 1;
}

bool model_render_thread_enabled(const LauncherModel* model) {
    return model_render_thread_available(model) && model->settings.render_thread;
}

// ---- 2. Supersampling, antialiasing, automatic quality ------------------------------

void model_cycle_supersampling(LauncherModel* model) {
    if (!model) return;
    int32_t& factor = model->settings.supersampling;
    // Cycles 1, 2, 3, 4 and back to 1. A stored 0 or less is displayed as 1x, so it steps to 2
    // like a real 1; anything above 4 goes to 1.
    factor = factor <= 0 ? 2 : factor >= 4 ? 1 : factor + 1;
}

// Factors from 2 up are written to a static buffer that the next call overwrites; values above 4
// are shown as "4x".
const char* model_supersampling_label(const LauncherModel* model) {
    static char label[8];
    int factor = model ? model->settings.supersampling : 1;
    if (factor <= 1) return "1x";
    std::snprintf(label, sizeof label, "%dx", factor > 4 ? 4 : factor);
    return label;
}

void model_cycle_antialiasing(LauncherModel* model) {
    if (!model) return;
    int32_t& samples = model->settings.antialiasing;
    // Cycles off, 2, 4, 8 and back to off. A value outside these steps, such as 1, which the label
    // shows as "On", goes to off.
    samples = samples == 0 ? 2 : samples == 2 ? 4 : samples == 4 ? 8 : 0;
}

const char* model_antialiasing_label(const LauncherModel* model) {
    switch (model ? model->settings.antialiasing : 0) {
    case 0: return "Off";
    case 2: return "2x";
    case 4: return "4x";
    case 8: return "8x";
    default: return "On";
    }
}

void model_toggle_automatic_quality(LauncherModel* model) {
    if (model && model->automatic_quality_offered) flip(model->settings.automatic_quality);
}

// ---- 3. Internal resolution ---------------------------------------------------------

bool model_has_resolution_choice(const LauncherModel* model) { return model && has_resolution_list(model); }

int model_resolution_count(const LauncherModel* model) {
    return model_has_resolution_choice(model) ? model->resolution_count : 0;
}

const char* model_resolution_name(const LauncherModel* model, int index) {
    if (index < 0 || index >= model_resolution_count(model)) return "";
    const char* name = model->resolution_names[index];
    return name ? name : "";
}

// The setting holds the resolution's value, not its position, so the position is looked up on each
// call. With values 1, 2, 4 a stored 4 gives 2, and a stored 3 gives -1, for which the name and
// label are empty.
int model_resolution_index(const LauncherModel* model) {
    if (!model_has_resolution_choice(model)) return -1;
    return resolution_position(model, model->settings.internal_resolution);
}

const char* model_resolution_label(const LauncherModel* model) {
    return model_resolution_name(model, model_resolution_index(model));
}

// The count is 0 for a null model or a missing list, so the range test also guards the pointers
// used below.
void model_select_resolution(LauncherModel* model, int index) {
    if (index >= 0 && index < model_resolution_count(model))
        model->settings.internal_resolution = model->resolution_values[index];
}

const char* model_resolution_note(const LauncherModel* model) {
    return model_has_resolution_choice(model) ? model->resolution_note : nullptr;
}

// A stored value that is not in the list is replaced by the first one. Without a list the setting
// is left untouched.
void model_validate_resolution(LauncherModel* model) {
    if (model_has_resolution_choice(model) && model_resolution_index(model) < 0)
        model->settings.internal_resolution = model->resolution_values[0];
}
