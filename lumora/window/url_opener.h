// The one way the launcher opens a web address or a folder: the platform's URL opener
// (SDL_OpenURL). Tests put an opener of their own in its place.
#pragma once
#include <functional>
#include <string>

// Opens the address; false with the reason in error (empty when the platform gives none).
using UrlOpener = std::function<bool(const char* url, std::string& error)>;

bool open_url(const char* url, std::string& error);
// Replaces the opener; an empty one puts the platform's back.
void set_url_opener(UrlOpener opener);

// Links that come from hosts and packages open only for these schemes (either case).
bool is_web_address(const char* url);
