// Readable names for the cases of parameterised suites.
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace orb::testing {

// Names each case of INSTANTIATE_TEST_SUITE_P by the `name` field of its parameter, which must
// be letters, digits and underscores.
struct CaseName {
  template <typename Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return std::string(info.param.name);
  }
};

}  // namespace orb::testing
