// The URL opener.
#include "lumora/window/url_opener.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_misc.h>

#include <strings.h>

#include <utility>

namespace {

bool platform_open_url(const char* url, std::string& error) {
    if (SDL_OpenURL(url)) return true;
    const char* reason = SDL_GetError();
    error = reason ? reason : "";
    return false;
}

UrlOpener& current_opener() {
    static UrlOpener opener = platform_open_url;
    return opener;
}

}  // namespace

bool open_url(const char* url, std::string& error) {
    error.clear();
    if (!url || !*url) return false;
    return current_opener()(url, error);
}

void set_url_opener(UrlOpener opener) { current_opener() = opener ? std::move(opener) : UrlOpener(platform_open_url); }

bool is_web_address(const char* url) {
    if (!url) return false;
    // A scheme and nothing else is no address.
    if (strncasecmp(url, "https://", 8) == 0) return url[8] != '\0';
    if (strncasecmp(url, "http://", 7) == 0) return url[7] != '\0';
    return false;
}
