// Redraw requests: asked once, taken once, the earliest deadline first.
#include "lumora/window/redraw_requests.h"

#include <gtest/gtest.h>

TEST(FramePacing, RedrawRequestsAreTakenOnce) {
    double to_deadline = 0.0;
    EXPECT_FALSE(take_redraw_request(10.0, &to_deadline));
    EXPECT_LT(to_deadline, 0.0);

    request_redraw();
    EXPECT_TRUE(take_redraw_request(10.0, &to_deadline));
    EXPECT_FALSE(take_redraw_request(10.0, &to_deadline));

    // The earliest deadline wins; one already past is due now.
    request_redraw_at(12.5);
    request_redraw_at(11.0);
    request_redraw_at(14.0);
    EXPECT_FALSE(take_redraw_request(10.0, &to_deadline));
    EXPECT_DOUBLE_EQ(to_deadline, 1.0);
    EXPECT_FALSE(take_redraw_request(10.0, &to_deadline));
    EXPECT_LT(to_deadline, 0.0);
    request_redraw_at(9.0);
    take_redraw_request(10.0, &to_deadline);
    EXPECT_DOUBLE_EQ(to_deadline, 0.0);
}
