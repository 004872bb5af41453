// The lobby room's toolbar (draw_lobby_toolbar, netplay_views.h): Leave Lobby, the room's
// settings, its mods and, at the right, the host's PLAY or the guest's state. PLAY decides
// the match timing: the input delay and the rollback window follow the worst latency in
// the room unless the host set them by hand. The rules are plain functions.
#pragma once

struct LauncherModel;
struct LobbySummary;

// Above this a peer's latency counts as this much: the delay is capped long before.
constexpr int kLatencyCapMs = 10000;

// Leave Lobby: the room's flags and seat limit cleared, the host told, the browser shown
// (asking for a fresh list), and the public address asked again in the next room.
void leave_lobby_room(LauncherModel* model);

// Why the host's PLAY cannot start the match, the first reason that applies (untranslated);
// null when it can.
const char* lobby_play_blocked_reason(const LobbySummary& summary);

// The highest latency of the other members (this machine and unmeasured ones left out),
// capped at kLatencyCapMs; 0 without members.
int worst_peer_latency(const LauncherModel* model);
// The input delay for that latency: by steps with rollback, else one frame per 33 ms plus
// three, at most 20.
int auto_input_delay(int worst_latency_ms, bool rollback);
// The rollback window that follows a delay: four more frames, 6-16.
int auto_input_prediction(int input_delay);

// PLAY: rollback, delay and prediction told, the mods' readiness, then the start; a launch
// the host has ready at once is taken.
void start_lobby_match(LauncherModel* model);
