// Desktop file pickers: zenity or kdialog, run as a child process with a cleaned
// environment; the chosen path is read from its standard output. Every call blocks until
// the program exits. Also the picker self-test that run_window runs first.
#pragma once
#include <cstddef>

enum PickerResult : int {
    kPickerChosen = 1,        // exit 0 with a path, now in the output buffer
    kPickerCancelled = 0,     // exit 1, or an open pick of the wrong file type
    kPickerUnavailable = -1,  // no program, or it failed: use the built-in browser
};

int find_on_path(const char* name);          // 1 when PATH holds an executable of that name
bool native_picker_available();              // zenity or kdialog is on PATH
int prefer_kdialog();                        // 1 on a KDE-like desktop
void join_picker_patterns(char out[256], const char* const* patterns, int count);  // "*" for none

// Runs one dialog program (argv[0] is its name, found on PATH) and decodes its exit.
PickerResult run_picker_process(char* const argv[], char* out, size_t out_size);

PickerResult zenity_open_file(const char* title, const char* const* patterns, int count, const char* description,
                              char* out, size_t out_size);
PickerResult kdialog_open_file(const char* title, const char* const* patterns, int count, const char* description,
                               char* out, size_t out_size);
PickerResult zenity_save_file(const char* title, const char* const* patterns, int count, const char* description,
                              char* out, size_t out_size);
PickerResult kdialog_save_file(const char* title, const char* const* patterns, int count, const char* description,
                               char* out, size_t out_size);
PickerResult zenity_select_folder(const char* title, const char* start_folder, char* out, size_t out_size);
PickerResult kdialog_select_folder(const char* title, const char* start_folder, char* out, size_t out_size);

// The desktop's preferred program first; only Unavailable moves on to the other one.
PickerResult native_open_file(const char* title, const char* const* patterns, int count, const char* description,
                              char* out, size_t out_size);
PickerResult native_save_file(const char* title, const char* const* patterns, int count, const char* description,
                              char* out, size_t out_size);
PickerResult native_select_folder(const char* title, const char* start_folder, char* out, size_t out_size);

// 1 when the path's type matches a pattern; else shows the warning box, empties the path, 0.
int check_picked_file_type(const char* title, const char* const* patterns, int count, char* path);
void free_string_list(char** list);          // a null-terminated array of heap strings

// The warning box of a rejected file type (a modal SDL message box by default). Tests put
// their own in its place; null puts the SDL box back.
using PickerWarningBox = void (*)(const char* title, const char* message);
void set_picker_warning_box(PickerWarningBox box);

// LUMORA_PICKER_SELFTEST: prints three "[picker-selftest]" lines; 1 when it ran.
int run_picker_selftest();
