// Test main of the dialog tests: GTK is started once, on the virtual display.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing needs no display: test discovery lists the cases on machines without one. The flag
  // is read after InitGoogleTest, which takes it out of argv.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "the dialog tests need a display (run them under xvfb-run)\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
