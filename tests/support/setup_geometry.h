// The setup launcher (tests/standins/setup_launcher): the DS shell's host configuration with
// the fake setup host's block, as one definition for the program and for the headless
// test that checks where the program's end-to-end script clicks, in its 1,100 x 880
// window. A layout change shows up in that test first.
#pragma once
#include "lumora/launcher_c_api.h"
#include "support/dashboard_geometry.h"
#include "support/fake_setup_host.h"

namespace setup_geometry {

using dashboard_geometry::Band;
using dashboard_geometry::kWindowHeight;
using dashboard_geometry::kWindowWidth;
using dashboard_geometry::Point;

// The host's wording of the disc step and its job.
constexpr const char* kDiscStepTitle = "Prepare your game image";
constexpr const char* kDiscStepHelp =
    "Pick the ROM you dumped from your own game card. The launcher checks it and keeps it ready for play.";
constexpr const char* kDiscStepButton = "Prepare ROM…";
constexpr const char* kPrepareMessage = "Checking the ROM…";
constexpr const char* kProgressMessage = "Checking the game image against the known dumps…";
constexpr float kProgressFraction = 0.4f;

// Setup required (the wizard confirms by itself once a preparation succeeded), a prepare
// callback that reports progress, holds until gate_file exists and hands back the image it
// was given.
inline void configure_setup_host(testing_support::FakeSetupHost& setup, MeridoLauncherCHostConfig& host,
                                 const char* gate_file) {
    setup.script.out_is_argument = true;
    setup.script.progress_message = kProgressMessage;
    setup.script.progress = kProgressFraction;
    setup.script.wait_for_gate = true;
    setup.script.gate_file = gate_file ? gate_file : "";
    setup.fill(host);
    host.setup_required = 1;
    host.setup_texts[0] = kDiscStepTitle;
    host.setup_texts[1] = kDiscStepHelp;
    host.setup_page_hook = kDiscStepButton;
    host.disc_prepare_message = kPrepareMessage;
}

// Centres of the controls the script clicks. The wizard is 640 wide, centred (left edge
// 230), with a padding of 24: the disc step's 240 px button starts at 254, under the
// main page's heading, BIOS step, ROM image step and the disc step's title and help. The
// browser inside the wizard widens it to 720, where "Use selected file" (180 x 34) stands
// where it stands in the launcher's own browser popup.
constexpr Point kDiscStepButtonCentre = {230 + 24 + 120, 631};
constexpr Point kBrowserAccept = {304, 725};

}  // namespace setup_geometry
