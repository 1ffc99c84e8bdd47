// The precompiled header of the test programs: GoogleTest, the standard headers most suites
// use and the widest project headers (the whole program, records, constants, images). Made
// once and reused by every suite; a suite includes what it uses as ever, so it builds the same
// without it. The test-support headers stay out: their namespace orb::testing would hide
// GoogleTest's ::testing from suites that name it unqualified inside namespace orb.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/install_program.h"
#include "app/program.h"
#include "core/record_codec.h"
#include "core/records.h"
#include "orbit/constants.h"
#include "platform/gfx/image.h"
