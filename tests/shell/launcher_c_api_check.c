/* Compiled as C11: the C interface header and its layout checks must hold for C callers. */
#include "lumora/launcher_c_api.h"

int launcher_c_api_check_size(void) {
    MeridoLauncherCHostConfig config = {0};
    MeridoLauncherCModHost table = {0};
    config.mod_host = &table;
    RuntimeMenuOptions options = {0};
    options.capabilities = 1;
    return (int)(sizeof config + sizeof table + sizeof(LauncherUserSettings) + sizeof options);
}
