// State of the controller configuration screen that the frame loop reads.
#pragma once

// -1 while the screen waits for no input, 0 or more while it listens; the frame loop keeps
// gamepad navigation off while it listens.
extern int controller_screen_listening;
