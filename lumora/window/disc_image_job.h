// The job a picked disc image starts: the setup jobs' disc preparation.
#pragma once

struct LauncherModel;

void start_disc_image_job(LauncherModel* model, const char* image_path);
