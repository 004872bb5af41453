#include "lumora/window/disc_image_job.h"

// The setup jobs are not part of the library yet; a picked image starts nothing.
void start_disc_image_job(LauncherModel*, const char*) {}
