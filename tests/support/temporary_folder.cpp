/*
 * Makes a uniquely named directory on construction and deletes its whole tree on destruction,
 * first giving the owner access again so that the removal can go through.
 */
#include "support/temporary_folder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace sleuth::support {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
  // mkdtemp fills in the X's inside pattern itself, so pattern is the real path only once the call
  // succeeds.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("no temporary folder " + pattern);
  }
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // A test may have taken the owner's rights away from what it made.
  std::error_code error;
  // The root comes first, since the walk below cannot list a folder that its owner may not read.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  for (auto entry = fs::recursive_directory_iterator(path_, error);
       !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    // Both is_directory and permissions follow links, so a link would otherwise change the rights
    // of its target, perhaps outside this folder.
    if (entry->is_directory(error) && !entry->is_symlink(error)) {
      // Done before entry.increment, which is the step that opens this directory.
      fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  fs::remove_all(path_, error);
}

}  // namespace sleuth::support
