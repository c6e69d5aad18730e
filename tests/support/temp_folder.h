// A fresh folder under the system temp folder for one test, removed with everything in it.
#pragma once

#include <filesystem>

namespace lb::test {

class TempFolder {
public:
    TempFolder();
    // Under base instead, e.g. the build folder for scripts a test runs (temp may be noexec).
    explicit TempFolder(const std::filesystem::path& base);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return m_path / name;
    }

private:
    std::filesystem::path m_path;
};

}  // namespace lb::test
