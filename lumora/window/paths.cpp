/*
 * Turns path text into the forms the launcher works with: paths rooted at SDL's base folder,
 * same-file answers and percent-encoded file URIs. same_file builds on absolute_from_base_dir, and
 * folder_to_file_url hands an existing folder to path_to_file_uri. File system failures come back
 * as false or as error text.
 */
#include "lumora/window/paths.h"

#include <SDL3/SDL_filesystem.h>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string forward_slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// Expects forward slashes already: "C:/x" passes, but "C:x" is relative to its drive and does not.
bool is_absolute_text(const std::string& s) {
    if (!s.empty() && s[0] == '/') return true;
    return s.size() >= 3 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':' && s[2] == '/';
}

// The error-code overload does not throw for a missing file; it counts as not the same.
bool equivalent_quietly(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    const bool same = fs::equivalent(a, b, ec);
    return !ec && same;
}

}  // namespace

// A null or empty path gives the base folder itself; without a base folder, a relative path comes
// back relative.
std::string absolute_from_base_dir(const char* path) {
    const std::string p = forward_slashes(path ? path : "");
    if (is_absolute_text(p)) return p;
    const char* base = SDL_GetBasePath();
    std::string folder = forward_slashes(base ? base : "");
    if (!folder.empty() && !p.empty() && folder.back() != '/') folder += '/';
    return folder + p;
}

bool same_file(const std::string& a, const char* b) {
    // Without this check an empty b would resolve to the base folder and could match it.
    if (!b || !b[0]) return false;
    // b is first tried as given, which for a relative path means the working directory, then under
    // the base folder.
    if (equivalent_quietly(a, b)) return true;
    return equivalent_quietly(a, absolute_from_base_dir(b));
}

std::string path_to_file_uri(const fs::path& p) {
    const std::string s = p.lexically_normal().string();
    std::string uri = s.rfind("//", 0) == 0 ? "file:" : s.rfind("/", 0) == 0 ? "file://" : "file:///";
    static const char hex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const bool plain = std::isalnum(c) || c == '-' || c == '.' || c == '/' || c == '_' || c == '~';
        const bool drive_colon = c == ':' && i == 1 && s.size() >= 3 && s[2] == '/';
        if ((plain && c < 0x80) || drive_colon) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

bool folder_to_file_url(const char* folder, std::string& url, std::string& error) {
    url.clear();
    error.clear();
    if (!folder || !folder[0]) {
        error = "No folder selected.";
        return false;
    }
    try {
        std::error_code ec;
        const fs::path absolute = fs::absolute(folder, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        const fs::file_status status = fs::status(absolute, ec);
        if (!ec && fs::is_directory(status)) {
            url = path_to_file_uri(absolute);
            return true;
        }
        // A missing folder can also arrive as an error code; it falls through to the plain message
        // below.
        if (ec && ec != std::errc::no_such_file_or_directory) {
            error = ec.message();
            return false;
        }
        error = "The selected folder does not exist.";
        return false;
    } catch (const std::exception& e) {
        url.clear();
        error = std::string("Invalid folder path: ") + e.what();
        return false;
    }
}
