/*
 * Makes a fresh, randomly numbered folder, hands out UTF-8 paths inside it and deletes the tree at
 * the end, if need be after restoring access rights.
 */
#include "support/temp_folder.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "storage/atomic_file.h"
#include "storage/file_open.h"

namespace fs = std::filesystem;

namespace zentavo::test {

namespace {

std::string Utf8(const fs::path& p) {
    // In C++20 this holds char8_t, which std::string takes only through a copy by iterators.
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

void GiveRightsBack(const fs::path& dir) {
    std::error_code ec;
    // Comes before the listing, which itself needs rights on the folder.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        // Following a link could change rights outside the folder.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) GiveRightsBack(it->path());
    }
}

}  // namespace

// Not mkdtemp: the Windows build has none.
TempFolder::TempFolder(const std::string& tag) {
    std::random_device rd;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    for (int i = 0; i < 100 && m_Path.empty() && !base.empty(); ++i) {
        const fs::path p = base / ("zentavo-" + tag + "-" + std::to_string(rd()));
        // False for a name already taken, so an existing folder is never adopted; the next try
        // draws a new number.
        if (fs::create_directory(p, ec)) m_Path = p;
    }
    if (m_Path.empty()) throw std::runtime_error("no temporary folder for zentavo-" + tag);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::remove_all(m_Path, ec);
    if (!ec) return;
    // A folder a test made read-only keeps its files: give the rights back first.
    GiveRightsBack(m_Path);
    fs::remove_all(m_Path, ec);
}

std::string TempFolder::Folder() const {
    // Joining an empty name adds the separator: /tmp/a becomes /tmp/a/.
    return Utf8((m_Path / "").make_preferred());
}

std::string TempFolder::File(const std::string& name) const {
    return Utf8((m_Path / PathFromUtf8(name)).make_preferred());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes as the statement ends, so a read may follow directly.
    std::ofstream(PathFromUtf8(path), std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
    std::string bytes, error;
    ReadWholeFile(path, bytes, error);
    return bytes;
}

}  // namespace zentavo::test
