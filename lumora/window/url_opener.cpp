/*
 * Opens URLs through a replaceable function pointer, SDL's opener by default, refusing empty ones.
 */
#include "lumora/window/url_opener.h"

#include <SDL3/SDL_misc.h>

namespace {

bool open_with_sdl(const char* url) { return SDL_OpenURL(url); }

}  // namespace

UrlOpener url_opener = open_with_sdl;

bool open_url(const char* url) { return url && *url && url_opener && url_opener(url); }
