// A job's working folder in Ondrel's private temporary folder, held by the
// Ondrel that uses it (a lock on its ".held" file) for as long as it does. An
// Ondrel that finds a job's or a preview's folder nobody holds, left by one
// that ended without tidying up, removes it; one that is held is never touched.
#pragma once

#include <memory>
#include <string>

namespace ondrel {

class HeldFolder {
  public:
    // Makes the folder at path, which must not exist yet, and holds it. The
    // folder appears at its name already held. Nothing when it cannot be made.
    static std::unique_ptr<HeldFolder> make(const std::string& path);
    // Holds a folder made earlier by make whose Ondrel has let go of it.
    static std::unique_ptr<HeldFolder> hold(const std::string& path);
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    const std::string& path() const { return m_path; }
    // Removes the folder and everything in it, then lets go of it.
    void remove();

  private:
    HeldFolder(std::string path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    std::string m_path;
    int m_fd;
};

// Removes the job and preview folders in tempFolder that no Ondrel holds.
void removeAbandonedFolders(const std::string& tempFolder);

} // namespace ondrel
