// A temporary folder that a browser profile lives in (a test's profile folder, or a data
// folder whose windows make the program's browsers).
//
// The web engine writes a profile's last files (its cache index, cookies, the profile
// folder itself) on threads of its own after the browser that used it is gone, up to
// the engine's shutdown, which comes with the end of the application object. A folder
// removed when the test object goes, before that, is written again or left
// half-removed ("Unable to remove ... read-only files"), and the next run finds it.
// This one is removed once the application object, and with it the engine, is gone:
// when the test program ends.
#pragma once

#include <QTemporaryDir>
#include <filesystem>
#include <system_error>
#include <vector>

class EngineTempDir : public QTemporaryDir {
 public:
  EngineTempDir() {
    setAutoRemove(false);
    if (isValid()) RemovedAtExit().push_back(std::filesystem::path(path().toStdU16String()));
  }

 private:
  // Made with the first folder, after main() has made the application object, so it is
  // destroyed after main() has returned and the application object is gone.
  struct Removal {
    std::vector<std::filesystem::path> folders;
    ~Removal() {
      for (const std::filesystem::path &folder : folders) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
      }
    }
  };
  static std::vector<std::filesystem::path> &RemovedAtExit() {
    static Removal removal;
    return removal.folders;
  }
};
