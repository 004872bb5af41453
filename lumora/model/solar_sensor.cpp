// Solar sensor settings.
#include "lumora/model/solar_sensor.h"

#include "lumora/model/model_cycles.h"

#include <cstring>

using namespace model_cycles;

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The text without surrounding blanks and tabs, cut to the field (and trimmed again, so a
// cut never leaves a blank at the end).
template <size_t N>
void store_trimmed(char (&field)[N], const char* text) {
    const char* begin = text ? text : "";
    while (is_blank(*begin)) ++begin;
    size_t length = std::strlen(begin);
    if (length > N - 1) length = N - 1;
    while (length > 0 && is_blank(begin[length - 1])) --length;
    std::memmove(field, begin, length);
    field[length] = '\0';
}

}  // namespace

void model_set_solar_postal_code(LauncherModel* model, const char* text) {
    if (model && model->solar_offered) store_trimmed(model->settings.solar_postal_code, text);
}

void model_set_solar_country(LauncherModel* model, const char* text) {
    if (model && model->solar_offered) store_trimmed(model->settings.solar_country, text);
}

void model_set_solar_fixed(LauncherModel* model, int fixed) {
    if (model && model->solar_offered) model->settings.solar_fixed = fixed != 0;
}

void model_set_solar_level(LauncherModel* model, int level) {
    if (model && model->solar_offered) model->settings.solar_level = clamp_value(level, 0, 8);
}

void model_set_solar_full_sun(LauncherModel* model, int irradiance) {
    if (model && model->solar_offered) model->settings.solar_full_sun = clamp_value(irradiance, 300, 1200);
}
