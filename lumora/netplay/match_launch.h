// Leaving the lobby for a match, and the blocked-player list the matchmaker is told about.
#pragma once

struct LauncherModel;

// A match the netplay host has ready: refused without a playable game (the host is told it
// was taken), held while the lobby's mods do not apply here (the host keeps it pending, so
// the next call tries again), else copied whole into the settings' netplay match and
// played. The lobby screens call it while the host reports a pending launch.
void take_netplay_launch(LauncherModel* model);

// Hands the blocked account ids (moderation.h), joined with ';', to the netplay host: once
// per connection, and again whenever they change. Every frame of the lobby browser.
void sync_blocked_players(LauncherModel* model);
// Forgets what was sent, as after a disconnection.
void reset_blocked_players_sync();
