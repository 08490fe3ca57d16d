// The name of a parameterised test's case: the `name` its parameter carries.
// GoogleTest takes it as the case's name, so it must be letters, digits and
// underscores only.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_support {

struct ByName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& test) const {
    return std::string(test.param.name);
  }
};

}  // namespace test_support
