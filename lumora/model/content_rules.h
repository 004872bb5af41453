// Whether the host declares anything to verify the content against: digest rules and
// accepted known dumps.
#pragma once

struct LauncherModel;

// 1 when the host declares a CRC, SHA-256 or SHA-1 rule, or an accepted known dump.
int model_has_content_rules(const LauncherModel* model);

bool has_sha256_rule(const LauncherModel* m);
bool has_sha1_rule(const LauncherModel* m);
bool has_accepted_dump(const LauncherModel* m);
