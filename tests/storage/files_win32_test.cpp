// Files on Windows by UTF-8 path: Cyrillic names arrive whole at the wide
// calls, saves replace whole or not at all, and the program finds its folder.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "config/data_folder.h"
#include "storage/append_file.h"
#include "storage/atomic_file.h"
#include "storage/file_open.h"
#include "storage/local_time.h"
#include "support/temp_folder.h"

namespace zentavo {
namespace {

using test::TempFolder;

// The names in the folder as UTF-8.
std::vector<std::string> Names(const TempFolder& dir) {
    // The directory iterator gives no promised order, so callers compare a folder of one file, or
    // just the number of names.
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        // u8string converts from the wide name straight to UTF-8, where string() would go through
        // the system code page and could lose Cyrillic letters. Its char8_t units are then copied
        // into a plain string.
        const std::u8string n = e.path().filename().u8string();
        out.emplace_back(n.begin(), n.end());
    }
    return out;
}

TEST(Win32Files, AtomicSaveUnderACyrillicNameReplacesWholeAndLeavesNoTemporary) {
    TempFolder dir;
    const std::string path = dir.File("настройки модема.dat");
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(path, "first\r\n", error)) << error;
    // The second save meets an existing target, which is the replacing case; the single name below
    // shows that no temporary file stays beside it.
    ASSERT_TRUE(WriteFileAtomic(path, "second\r\n", error)) << error;
    EXPECT_EQ(Names(dir), std::vector<std::string>{"настройки модема.dat"});
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes, error)) << error;
    EXPECT_EQ(bytes, "second\r\n");
}

TEST(Win32Files, AReadOnlyFileIsNotReplaced) {
    TempFolder dir;
    const std::string path = dir.File("только чтение.dat");
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(path, "kept", error)) << error;
    // On Windows, permissions without a write bit set the file's read-only attribute.
    std::filesystem::permissions(PathFromUtf8(path), std::filesystem::perms::owner_read);
    EXPECT_FALSE(WriteFileAtomic(path, "lost", error));
    EXPECT_FALSE(error.empty());
    // Write permission comes back before the folder is cleaned up, because Windows refuses to
    // delete a read-only file.
    std::filesystem::permissions(PathFromUtf8(path), std::filesystem::perms::owner_all);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes, error));
    EXPECT_EQ(bytes, "kept");
    // The refused save leaves no temporary file behind either.
    EXPECT_EQ(Names(dir).size(), 1u);
}

TEST(Win32Files, AFolderThatIsMissingFailsWithTheSystemsText) {
    TempFolder dir;
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(dir.File("нет/файла.dat"), "x", error));
    EXPECT_FALSE(error.empty());
    // Windows ends its message texts with a line break, which must be gone before the text is
    // shown or joined to another.
    EXPECT_NE(error.back(), '\n');
    // The missing parent folder is not created along the way.
    EXPECT_TRUE(Names(dir).empty());
}

TEST(Win32Files, AppendAndOpenTakeCyrillicNames) {
    TempFolder dir;
    const std::string path = dir.File("Журнал.txt");
    std::string error;
    // The first append creates the file and the second adds to its end.
    ASSERT_TRUE(AppendToFile(path, "one\r\n", error)) << error;
    ASSERT_TRUE(AppendToFile(path, "two\r\n", error)) << error;
    // Binary mode keeps both \r\n pairs; text mode would read each as a single \n.
    std::FILE* f = OpenFile(path, "rb");
    ASSERT_NE(f, nullptr);
    char buf[32] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, n), "one\r\ntwo\r\n");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"Журнал.txt"});
}

TEST(Win32Files, TheProgramFolderIsTheModulesFolder) {
    const std::string folder = ExecutableFolder("nothing");
    ASSERT_FALSE(folder.empty());
    // The trailing backslash lets callers add a file name directly, as the next line does.
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_TRUE(std::filesystem::exists(PathFromUtf8(folder + "storage_tests.exe"))) << folder;
}

TEST(Win32Files, LocalTimeFormats) {
    std::tm tm{};
    EXPECT_TRUE(LocalTime(std::time(nullptr), tm));
    // tm_year counts from 1900, so 120 is the year 2020.
    EXPECT_GE(tm.tm_year, 120);
    // Lengths are compared, not texts, so the test holds on any date with a four-digit year.
    EXPECT_EQ(DatedFileName("IntegrBuf", std::time(nullptr)).size(),
              std::string("IntegrBuf-2026-01-01.txt").size());
}

}  // namespace
}  // namespace zentavo
