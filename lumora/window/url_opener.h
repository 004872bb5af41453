// Opening a URL (a file: URL of a folder, a web link) in the desktop's handler.
#pragma once

// Who opens URLs: SDL's opener unless a test put its own in place.
using UrlOpener = bool (*)(const char* url);
extern UrlOpener url_opener;

// Hands the URL to the opener; false when there is none or it failed.
bool open_url(const char* url);
