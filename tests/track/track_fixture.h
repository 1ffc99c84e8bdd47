// Catalogues and settings written into a scratch directory for track tests (LowOrbit, Site,
// WriteCatalogues, WriteSettings come from the test-support records).
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "core/record_codec.h"
#include "core/records.h"
#include "support/records.h"
