// What the lobby room tests share: a room over the fake netplay table whose members, seats,
// spectator places and host flag a test sets, the DS shell's model with a verified game,
// and frames of the whole launcher window on the room.
//
//   class MyTest : public netplay_test::RoomModel {};
//   TEST_F(MyTest, ...) {
//       members = {seat(0, "Kit", kHost | kSelf), seat(1, "Rook")};
//       open_room();
//       page.click(...);
//   }
#pragma once
#include "lumora/model/file_helpers.h"
#include "lumora/model/model_views_display.h"
#include "netplay_test_support.h"

#include <algorithm>
#include <string>
#include <vector>

namespace netplay_test {

using testing_support::set_text;

enum MemberFlag { kHost = 1, kSelf = 2, kNotReady = 4 };

// A player in a seat (flags: MemberFlag), 30 ms away unless it is this machine.
inline MeridoLauncherCNetplayMember seat(int slot, const char* name, int flags = 0) {
    MeridoLauncherCNetplayMember m{};
    m.seat = slot;
    set_text(m.name, name);
    set_text(m.account_id, std::string("id-") + name);
    m.ready = (flags & kNotReady) ? 0 : 1;
    m.is_host = (flags & kHost) ? 1 : 0;
    m.is_self = (flags & kSelf) ? 1 : 0;
    m.latency_ms = m.is_self ? -1 : 30;
    return m;
}
inline MeridoLauncherCNetplayMember watcher(int slot, const char* name, int flags = 0) {
    MeridoLauncherCNetplayMember m = seat(slot, name, flags);
    m.spectator = 1;
    return m;
}

class RoomModel : public NetplayModel {
protected:
    void SetUp() override {
        NetplayModel::SetUp();
        account_name = "Kit";
        build();
        select_game();
        page.capture_text(true);
        fake().fill<&Host::pump>()
            .on<&Host::in_lobby>([this] { return in_room; })
            .on<&Host::is_host>([this] { return hosting; })
            .on<&Host::room_seat_count>([this] { return seats; })
            .on<&Host::room_spectators_allowed>([this] { return spectator_places > 0 ? 1 : 0; })
            .on<&Host::room_spectator_limit>([this] { return spectator_places; })
            .on<&Host::first_spectator_seat>([this](int) { return first_spectator; })
            .on<&Host::member_count>([this] { return int(members.size()); })
            .on<&Host::get_member>([this](int i, MeridoLauncherCNetplayMember* out) {
                if (i < 0 || size_t(i) >= members.size()) return 0;
                *out = members[size_t(i)];
                return 1;
            });
        m->lan_room = true;
    }

    // A verified ROM selected, as model_can_play wants it.
    void select_game() {
        m->content_selected = true;
        copy_text_bounded(m->content_path, sizeof m->content_path, "/games/Zelvane.nds");
        copy_text_bounded(m->content_size_text, sizeof m->content_size_text, "16 KiB");
        m->content_verdict = kVerdictVerified;
    }
    void unselect_game() {
        m->content_selected = false;
        copy_text_bounded(m->content_size_text, sizeof m->content_size_text, "--");
        m->content_verdict = kVerdictNone;
    }

    // Frames of the whole window on the room.
    void open_room(int frames = 3) { show(kViewLobbyRoom, frames); }

    // The centre of the newest item with the label; the item must exist.
    ImVec2 centre_of(const char* label, size_t nth = 0) {
        const std::vector<RecordedItem> all = page.find_all(label);
        EXPECT_GT(all.size(), nth) << label;
        return all.size() > nth ? all[nth].rect.GetCenter() : ImVec2(-1.0f, -1.0f);
    }

    // How often exactly this call, arguments and all, was made.
    int calls_of(const std::string& call) {
        const std::vector<std::string>& calls = fake().calls();
        return int(std::count(calls.begin(), calls.end(), call));
    }

    std::vector<MeridoLauncherCNetplayMember> members;
    int in_room = 1;
    int hosting = 1;
    int seats = 2;
    int spectator_places = 0;
    int first_spectator = 0;
};

}  // namespace netplay_test
