// The wx scope in a host that is not a wx program: it starts wx, lets an inner scope use it, and
// ends it again, as often as asked.
#include <gtest/gtest.h>
#include <wx/app.h>

#include <kvplat/ui_host.h>

namespace {

class NamedApp : public wxApp {
 public:
  bool OnInit() override {
    SetAppName("scope-test");
    return true;
  }
};

wxApp* MakeNamedApp() { return new NamedApp; }

TEST(UiHostScope, StartsWxForItsLengthOnlyAndNests) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(nullptr, wxTheApp);
    {
      kvplat::UiHostScope outer("ui-host-test", MakeNamedApp);
      ASSERT_TRUE(outer.ok());
      EXPECT_TRUE(outer.ownsApp());
      ASSERT_NE(nullptr, wxTheApp);
      EXPECT_EQ("scope-test", wxTheApp->GetAppName());
      wxApp* const app = static_cast<wxApp*>(wxTheApp);
      {
        kvplat::UiHostScope inner("inner");
        EXPECT_TRUE(inner.ok());
        EXPECT_FALSE(inner.ownsApp());
        EXPECT_EQ(app, wxTheApp);
      }
      EXPECT_EQ(app, wxTheApp);  // the inner scope left it alone
    }
    EXPECT_EQ(nullptr, wxTheApp);
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
