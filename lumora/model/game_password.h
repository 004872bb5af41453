// The game password: a one-line text file, or a 22-byte record inside the game's save,
// as the host names it. The model keeps the shown text in game_password ("" for none).
//
// Record at the host's offset in the save: "QELTARN\0", version 1, the 12 digits (1-8)
// in reading order, and a checksum byte.
#pragma once
#include "lumora/model/launcher_model.h"

#include <cstddef>
#include <cstdint>

constexpr size_t kPasswordRecordSize = 22;
constexpr int kPasswordDigits = 12;
constexpr int32_t kDefaultPasswordSaveSize = 2048;

// Reads the password from where the host keeps it; anything unreadable or invalid loads
// as an empty password.
void model_load_game_password(LauncherModel* model);
// Stores the password and reloads it; true when it was written. Into the save, the text
// must hold exactly 12 digits 1-8 (blanks, tabs, line breaks and '-' between them are
// skipped). The save is patched in place and only ever grows.
bool model_save_game_password(LauncherModel* model, const char* text);

// The digits of a password text, or false when the text is not one.
bool parse_game_password(const char* text, uint8_t (&digits)[kPasswordDigits]);
uint8_t game_password_checksum(const uint8_t (&digits)[kPasswordDigits]);
void build_game_password_record(const uint8_t (&digits)[kPasswordDigits], uint8_t (&record)[kPasswordRecordSize]);
// Fills `text` with "dddd-dddd-dddd" when the record is valid; false otherwise.
bool format_game_password_record(const uint8_t (&record)[kPasswordRecordSize], char* text, size_t size);
