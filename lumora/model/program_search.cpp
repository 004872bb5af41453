/*
 * Walks the list from left to right and returns the first candidate that passes both stat and
 * access, so an earlier folder wins over a later one.
 */
#include "lumora/model/program_search.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::string find_program_in_folders(const char* name, std::string_view folders, size_t max_length) {
    if (!name || !*name || std::strchr(name, '/')) return {};
    size_t start = 0;
    while (start < folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string_view::npos) end = folders.size();
        const std::string_view folder = folders.substr(start, end - start);
        // Moved on before the checks below, so that a continue goes to the next folder instead of
        // repeating this one.
        start = end + 1;
        if (folder.empty() || folder[0] != '/') continue;
        std::string candidate(folder);
        if (candidate.back() != '/') candidate += '/';
        candidate += name;
        if (candidate.size() > max_length) continue;
        struct stat st{};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}
