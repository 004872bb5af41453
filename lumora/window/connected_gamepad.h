// One connected gamepad as the frame loop sees it. The window's gamepad slots fill these
// records each frame; the pad assignment of the binding files reads them.
#pragma once

struct ConnectedGamepad {
    int id;            // SDL instance id
    char name[64];     // "Gamepad" when SDL has no name
    char guid[40];     // SDL's GUID as text
    int gyro_valid;    // a gyro reading was taken this frame
    float gyro_value;  // third component of the reading
};
