// Helpers of the core tests: scratch files, raw records, and the kit with the core over a
// headless display (all from the test-support libraries).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/record_codec.h"
#include "core/startup.h"
#include "support/core_fixture.h"
#include "support/records.h"
#include "support/scratch_dir.h"
#include "support/screen.h"
#include "support/ui_fixture.h"
