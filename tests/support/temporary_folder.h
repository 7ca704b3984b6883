// A folder of a test's own under the system's temporary folder, made
// afresh and removed, with all that is in it, when the object goes:
// however the test ends, an ASSERT that fails and returns early included.
#pragma once

#include <string>
#include <string_view>

namespace sleuth::support {

class TemporaryFolder {
 public:
  // The folder `prefix`.XXXXXX, the X's made unique; throws where none can
  // be made.
  explicit TemporaryFolder(std::string_view prefix);
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace sleuth::support
