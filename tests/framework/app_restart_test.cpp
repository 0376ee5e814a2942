// A restart of the application rebuilds its services without registering
// its class factories a second time.
#include <gtest/gtest.h>

#include "framework/zvf_application.h"

namespace {

class FactoryApp : public CZVFApplication {
 public:
  int32_t registerFactories() override {
    const int32_t status = CZVFApplication::registerFactories();
    registerFactory("frmA", [] { return new CZVFObject(); });
    registerFactory("frmB", [] { return new CZVFObject(); });
    ++registrations;
    return status;
  }
  int registrations = 0;
};

TEST(AppRestart, RegistersEachFactoryOnce) {
  FactoryApp app;
  ASSERT_EQ(app.initialise(), 0);
  // The base registers the gadget classes; the application adds its two forms.
  const auto first = app.factories().count();
  EXPECT_GE(first, 2u);
  app.setRestartRequested();
  ASSERT_EQ(app.restart(), 0);
  ASSERT_EQ(app.restart(), 0);
  EXPECT_EQ(app.registrations, 3);
  EXPECT_EQ(app.factories().count(), first);
  EXPECT_FALSE(app.restartRequested());
  EXPECT_FALSE(app.isRestarting());
  CZVFObject* made = CreateFormByName(app.factories(), "frmB");
  EXPECT_NE(made, nullptr);
  delete made;
}

}  // namespace
