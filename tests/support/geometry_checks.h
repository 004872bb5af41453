// The check of the click-point tests: the item was drawn and its centre is the point the
// end-to-end script clicks, to half a pixel.
#pragma once
#include "support/dashboard_geometry.h"
#include "support/imgui_recorder.h"

#include <gtest/gtest.h>

namespace testing_support {

inline void expect_centre(const RecordedItem* item, dashboard_geometry::Point at, const char* what) {
    ASSERT_TRUE(item) << what;
    EXPECT_NEAR(item->rect.GetCenter().x, float(at.x), 0.5f) << what;
    EXPECT_NEAR(item->rect.GetCenter().y, float(at.y), 0.5f) << what;
}

}  // namespace testing_support
