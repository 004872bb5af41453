// BIOS status and selection
//   asking the host ............ bios_status_for_content, else bios_status
//   model_refresh_bios_status .. the status fields for the chosen BIOS
//   storing and selecting ...... real paths, the host's verdict, the prepare prompt
#include "lumora/model/bios_status.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/remembered_selection.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kVerificationFailed = "BIOS verification failed.";
constexpr const char* kUsingOpenBios = "Using OpenBIOS.";
constexpr const char* kNotFound = "BIOS file not found.";
constexpr const char* kNotUsable = "That file is not a usable BIOS.";
constexpr const char* kNotCompiledIn =
    "This retail BIOS is not compiled into the current build. Generate & rebuild to add it (or Use OpenBIOS).";

bool host_checks_bios(const LauncherModel* m) { return m->bios_status_for_content || m->bios_status; }

// The host's answer about one BIOS path, in a record zeroed first. The content-aware
// callback is preferred.
int ask_host(const LauncherModel* m, const char* bios_path, MeridoLauncherCBiosStatus* status) {
    *status = MeridoLauncherCBiosStatus{};
    int result = m->bios_status_for_content
                     ? m->bios_status_for_content(m->bios_status_user, bios_path, m->content_path, status)
                     : m->bios_status(bios_path, status);
    status->text[sizeof status->text - 1] = '\0';  // the host need not terminate it
    return result;
}

void set_status_text(LauncherModel* m, const char* text) {
    copy_text_bounded(m->bios_status_text, sizeof m->bios_status_text, text);
}

// The real path of a picked BIOS, or the path as given when it does not resolve; at most
// 511 characters. Null or empty is the built-in BIOS ("").
std::string bios_candidate(const char* path) {
    if (!path || !*path) return {};
    std::string candidate = path;
    if (char* real = ::realpath(path, nullptr)) {
        candidate = real;
        std::free(real);
    }
    if (candidate.size() > 511) candidate.resize(511);
    return candidate;
}

}  // namespace

void model_refresh_bios_status(LauncherModel* m) {
    if (!m) return;
    m->bios_ok = m->bios_refused = m->bios_needs_prepare = false;
    m->bios_embedded = m->bios_rejected = false;
    m->bios_status_text[0] = '\0';
    if (!m->needs_bios) {
        m->bios_ok = true;
        return;
    }
    const char* path = m->settings.bios_path;
    if (!host_checks_bios(m)) {
        if (!*path) {
            m->bios_ok = true;
            set_status_text(m, kUsingOpenBios);
        } else if (file_opens_for_reading(path)) {
            m->bios_ok = true;
        } else {
            set_status_text(m, kNotFound);
        }
        return;
    }
    MeridoLauncherCBiosStatus status;
    if (!ask_host(m, path, &status)) {
        set_status_text(m, kVerificationFailed);
        return;
    }
    m->bios_embedded = status.embedded != 0;
    m->bios_ok = status.embedded || status.ok;
    m->bios_refused = status.refuse != 0;
    if (*path) {
        m->bios_needs_prepare = status.needs_prepare != 0;
        set_status_text(m, status.text);
    } else if (status.text[0]) {
        set_status_text(m, status.text);
    } else if (m->bios_ok && !m->builtin_bios_name) {
        set_status_text(m, kUsingOpenBios);
    }
}

void model_store_bios_path(LauncherModel* m, const char* path) {
    if (!m) return;
    std::string candidate = bios_candidate(path);
    copy_text_bounded(m->settings.bios_path, sizeof m->settings.bios_path, candidate.c_str());
    m->pending_bios_path[0] = '\0';
    m->previous_bios_saved = false;
    m->previous_bios_path[0] = '\0';
    m->bios_embedded = false;
    m->bios_rejected = false;
    model_refresh_bios_status(m);
    remember_selection(m);
}

void model_select_bios(LauncherModel* m, const char* path) {
    if (!m) return;
    std::string candidate = bios_candidate(path);
    if (candidate == m->settings.bios_path) return;
    if (!host_checks_bios(m)) {
        model_store_bios_path(m, candidate.c_str());
        return;
    }
    MeridoLauncherCBiosStatus status;
    if (!ask_host(m, candidate.c_str(), &status)) {
        status = MeridoLauncherCBiosStatus{};
        copy_text_bounded(status.text, sizeof status.text, kVerificationFailed);
        status.needs_prepare = !candidate.empty();
    }
    if (candidate.empty() || (status.ok && !status.needs_prepare)) {
        model_store_bios_path(m, candidate.c_str());
        return;
    }
    if (!status.ok && !status.needs_prepare) {
        set_status_text(m, status.text[0] ? status.text : kNotUsable);
        m->bios_rejected = true;
        return;
    }
    // The BIOS must be compiled into the build before it can be used.
    copy_text_bounded(m->pending_bios_path, sizeof m->pending_bios_path, candidate.c_str());
    set_status_text(m, status.text[0] ? status.text : kNotCompiledIn);
    if (!m->setup_wizard_open) {
        m->bios_prompt_pending = true;
        return;
    }
    // Inside the wizard the pick is adopted at once; the previous BIOS is kept for the case
    // that the preparation is abandoned.
    if (!m->previous_bios_saved)
        copy_text_bounded(m->previous_bios_path, sizeof m->previous_bios_path, m->settings.bios_path);
    copy_text_bounded(m->settings.bios_path, sizeof m->settings.bios_path, candidate.c_str());
    m->previous_bios_saved = true;
    std::string before = m->bios_status_text;
    model_refresh_bios_status(m);
    if (!m->bios_status_text[0]) set_status_text(m, before.c_str());
}

void model_recheck_bios_status(LauncherModel* m) {
    if (!m) return;
    m->bios_prompt_pending = false;
    m->pending_bios_path[0] = '\0';
    if (m->prompt_from_wizard) {
        m->prompt_from_wizard = false;
        m->setup_wizard_open = true;
    }
    model_refresh_bios_status(m);
}

int model_bios_section_visible(const LauncherModel* m) { return m && m->needs_bios && !m->bios_embedded; }

int model_bios_selection_needed(const LauncherModel* m) {
    return m && m->needs_bios && !m->bios_embedded && !m->bios_ok;
}
