// LoadViewParameters over any bytes, given as every map and globe parameter file at once.
#include "fuzz_support.h"
#include "views/view_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb;
  fuzz::EnterScratchDirectory();
  // The first byte chooses which files are present; the rest is their content.
  const std::uint8_t present = size > 0 ? data[0] : 0;
  const std::uint8_t* body = size > 0 ? data + 1 : data;
  const std::size_t body_size = size > 0 ? size - 1 : 0;
  const std::string names[] = {views::SmallMapParameterFile(0), views::SmallMapParameterFile(3),
                               views::LargeMapParameterFile(0), views::LargeMapParameterFile(7),
                               views::GlobeCParameterFile(1),   views::GlobeCParameterFile(3),
                               views::GlobeFParameterFile(0),   views::GlobeFParameterFile(2)};
  for (int i = 0; i < 8; ++i) {
    if (present & (1 << i)) fuzz::WriteInput(names[i].c_str(), body, body_size);
  }
  fuzz::Session s;
  views::ViewCatalogue g;
  s.Run([&] { views::LoadViewParameters(s.core, g); });
  for (const auto& m : g.SmallMapTable) fuzz::Require(m.name.size() <= 15, "map names 15");
  for (const auto& m : g.GlobeTableF) fuzz::Require(m.name.size() <= 15, "globe names 15");
  (void)views::AnySmallMap(g);
  (void)views::AnyGlobeC(g);
  for (const std::string& name : names) fuzz::Remove(name.c_str());
  return 0;
}
