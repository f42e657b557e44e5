#pragma once
// A folder of the test's own under the system's temporary folder, removed
// with everything in it when the object goes; and whole-file reads and writes.
#include <filesystem>
#include <string>

namespace zentavo::test {

class TempFolder {
public:
    // "zentavo-TAG-NUMBER"; throws when no folder can be made, so that no
    // test writes where it should not.
    explicit TempFolder(const std::string& tag = "test");
    // Removes the folder even where a test took its own rights away.
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    // The folder as the program takes folders: UTF-8, ending in the separator.
    std::string Folder() const;
    // A file in the folder, UTF-8, as the program holds its paths.
    std::string File(const std::string& name) const;

private:
    std::filesystem::path m_Path;
};

// A whole file's bytes; paths in UTF-8.
void WriteBytes(const std::string& path, const std::string& bytes);
// Empty when the file cannot be read.
std::string ReadBytes(const std::string& path);

}  // namespace zentavo::test
