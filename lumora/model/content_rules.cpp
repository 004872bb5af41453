// The rules the host declares for the content.
#include "lumora/model/content_rules.h"

#include "lumora/model/launcher_model.h"

bool has_sha256_rule(const LauncherModel* m) { return m->accepted_sha256 && m->accepted_sha256_count > 0; }
bool has_sha1_rule(const LauncherModel* m) { return m->accepted_sha1 && m->accepted_sha1_count > 0; }

// A dump table alone gives no rule: at least one entry must be marked accepted, so a table of only
// rejected dumps counts as none.
bool has_accepted_dump(const LauncherModel* m) {
    if (!m->known_dumps) return false;
    for (int i = 0; i < m->known_dump_count; ++i)
        if (m->known_dumps[i].accepted) return true;
    return false;
}

int model_has_content_rules(const LauncherModel* m) {
    if (!m) return 0;
    // The separate flag lets zero be a declared CRC.
    return m->accepted_crc32_set || has_sha256_rule(m) || has_sha1_rule(m) || has_accepted_dump(m);
}
