// What the page tests share: a zero-filled model with a selected ROM, as the window's
// drawers and the PLAY road see it.
#pragma once
#include "lumora/model/console_profiles.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"

#include <cstring>
#include <memory>

namespace pages_test {

inline std::unique_ptr<LauncherModel> make_ds_model(MeridoLauncherCModHost* mod_host = nullptr) {
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof *m);
    m->title = "Zelvane";
    m->console_name = "NINTENDO DS";
    m->media_noun = "ROM";
    m->profile = console_profile_by_code("nds");
    m->players = 1;
    m->current_disc = -1;
    m->content_selected = true;
    copy_text_bounded(m->content_path, sizeof m->content_path, "/games/Zelvane.nds");
    copy_text_bounded(m->content_size_text, sizeof m->content_size_text, "16 KiB");
    m->content_verdict = kVerdictVerified;
    m->mod_host = mod_host;
    return m;
}

}  // namespace pages_test
