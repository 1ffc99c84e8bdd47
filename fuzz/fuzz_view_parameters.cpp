// LoadViewParameters over any bytes, given as every map and globe parameter file at once.
#include "fuzz_support.h"
#include "graphics/graphics.h"
#include "graphics/view_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb;
  // Must come before WriteInput, which opens its files relative to the current directory.
  fuzz::EnterScratchDirectory();
  // The first byte chooses which files are present; the rest is their content.
  const std::uint8_t present = size > 0 ? data[0] : 0;
  // An empty input selects no files and has no body, so nothing is read through data.
  const std::uint8_t* body = size > 0 ? data + 1 : data;
  const std::size_t body_size = size > 0 ? size - 1 : 0;
  const std::string names[] = {graphics::SmallMapParameterFile(0), graphics::SmallMapParameterFile(3),
                               graphics::LargeMapParameterFile(0), graphics::LargeMapParameterFile(7),
                               graphics::GlobeCParameterFile(1),   graphics::GlobeCParameterFile(3),
                               graphics::GlobeFParameterFile(0),   graphics::GlobeFParameterFile(2)};
  for (int i = 0; i < 8; ++i) {
    // Bit i stands for names[i]: a first byte of 5 (binary 101) writes names[0] and names[2], both
    // with the same body.
    if (present & (1 << i)) fuzz::WriteInput(names[i].c_str(), body, body_size);
  }
  fuzz::Session s;
  graphics::GraphicsState g;
  // Run swallows ProgramExit, so the checks below also cover tables left by a load that ended
  // early.
  s.Run([&] { graphics::LoadViewParameters(s.core, g); });
  for (const auto& m : g.SmallMapTable) fuzz::Require(m.name.size() <= 15, "map names 15");
  for (const auto& m : g.GlobeTableF) fuzz::Require(m.name.size() <= 15, "globe names 15");
  (void)graphics::AnySmallMap(g);
  (void)graphics::AnyGlobeC(g);
  // Removes the unwritten names too, which does no harm, so the next input starts without
  // leftovers.
  for (const std::string& name : names) fuzz::Remove(name.c_str());
  return 0;
}
