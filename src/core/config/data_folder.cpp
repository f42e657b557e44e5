/*
 * Chooses between the executable's folder and the user's data folder, and gets the latter ready
 * for use. SetUpDataFolder runs the chain: the facts are gathered from the system,
 * ChooseDataFolder decides from those facts alone, and PrepareDataFolder creates the folder,
 * copies the examples and seeds the mode file. Problems come back as a message while the chosen
 * place is returned regardless. The manual is found separately, through an ordered list of
 * candidates.
 */
#include "config/data_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/translate.h"
#include "config/program_config.h"
#include "install_dirs.h"
#include "params/cp1251.h"
#include "storage/atomic_file.h"
#include "storage/file_open.h"

namespace zentavo {

namespace fs = std::filesystem;

namespace {

// An empty folder stays empty, meaning the current directory; adding a separator would turn it
// into the root on Linux.
std::string WithSep(std::string folder) {
    if (!folder.empty() && folder.back() != kPathSep) folder.push_back(kPathSep);
    return folder;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable and an empty one both come out as an empty string, so callers need one
    // test.
    return v ? std::string(v) : std::string();
}

// Both resolved, without trailing separators.
std::string Resolved(const std::string& folder, std::error_code& ec) {
    // weakly_canonical accepts a path whose last parts do not exist. The loop below keeps one
    // character, so the root stays a path.
    std::string s = fs::weakly_canonical(folder, ec).string();
    while (s.size() > 1 && s.back() == kPathSep) s.pop_back();
    return s;
}

// Resolving first makes a symbolic link and its target count as the same folder. An empty or
// unresolvable path gives false, which GatherDataFolderFacts records as not installed.
bool SameFolder(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec1, ec2;
    const std::string ra = Resolved(a, ec1);
    const std::string rb = Resolved(b, ec2);
    return !ec1 && !ec2 && ra == rb;
}

constexpr auto kPrivateFolder = fs::perms::owner_all;
constexpr auto kPrivateFile = fs::perms::owner_read | fs::perms::owner_write;

// Copies what `from` holds into `to`, keeping files already there.
bool CopyExamples(const fs::path& from, const fs::path& to, std::error_code& ec) {
    // A folder is visited before its contents, so the target folder exists when its files are
    // copied.
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        // Keeps the tree's shape: a/b.dat below the source lands at a/b.dat below the target.
        const fs::path target = to / fs::relative(it->path(), from, ec);
        if (ec) return false;
        if (it->is_directory(ec)) {
            // create_directory returns false for a folder already there, so the user's own
            // permissions on it are kept.
            if (fs::create_directory(target, ec)) fs::permissions(target, kPrivateFolder, ec);
        } else if (it->is_regular_file(ec) && !fs::exists(target, ec)) {
            // copy_file brings the example's own permissions along, so the private ones are set
            // after it.
            if (fs::copy_file(it->path(), target, ec)) fs::permissions(target, kPrivateFile, ec);
        }
        if (ec) return false;
    }
    return !ec;
}

}  // namespace

namespace {

std::string Utf8Of(const fs::path& p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

}  // namespace

bool SeedModeFile(const fs::path& dataFolder, std::string& message) {
    std::error_code ec;
    const fs::path files = dataFolder / "files";
    // The check below also asks for a symbolic link, because exists follows links and reports
    // false for a dangling one.
    const fs::path mode = files / "Zentavo.ini";
    // Whatever is there (a station's production file, even a folder) stays.
    if (fs::exists(mode, ec) || fs::is_symlink(mode, ec)) return true;
    if (fs::create_directory(files, ec)) fs::permissions(files, kPrivateFolder, ec);
    // An error from creating the folder is dropped here; if the folder is unusable, opening the
    // file fails and gives the message.
    ec.clear();
    std::FILE* f = OpenFile(Utf8Of(mode), "wb");
    if (!f) {
        message = FillFileMessage(TrCp("core", "Ошибка создания файла %1 - %2"), Utf8Of(mode),
                                  std::strerror(errno));
        return false;
    }
    const bool written = std::fputs(kDesktopModeFile, f) >= 0;
    // fputs may only fill the buffer, so a full disk can first show in fclose. It runs even after
    // a failed write, to release the file.
    const bool closed = std::fclose(f) == 0;
    fs::permissions(mode, kPrivateFile, ec);
    if (!written || !closed) {
        message = FillFileMessage(TrCp("core", "Ошибка записи в файл %1 - %2"), Utf8Of(mode),
                                  std::strerror(errno));
        return false;
    }
    return true;
}

DataFolderPlace ChooseDataFolder(const DataFolderFacts& facts) {
    DataFolderPlace place;
    place.m_Folder = WithSep(facts.m_ExeFolder);
    if (facts.m_ExeFolderWritable && !facts.m_Installed) return place;

    // XDG_DATA_HOME=/d gives /d/zentavo/, while a relative value such as data falls through to
    // HOME.
    fs::path base;
    if (!facts.m_XdgDataHome.empty() && fs::path(facts.m_XdgDataHome).is_absolute())
        base = facts.m_XdgDataHome;
    else if (!facts.m_Home.empty())
        base = fs::path(facts.m_Home) / ".local" / "share";
    else
        return place;  // no home to go to: saves report their own failures
    place.m_Folder = WithSep((base / kDataFolderName).lexically_normal().string());
    place.m_Layout = DataLayout::PerUser;
    return place;
}

DataFolderFacts GatherDataFolderFacts(const char* argv0) {
    DataFolderFacts facts;
    facts.m_ExeFolder = ExecutableFolder(argv0);
    facts.m_ExeFolderWritable = FolderWritable(facts.m_ExeFolder);
    // An installed copy stays installed for root too, who may write anywhere.
    facts.m_Installed = SameFolder(facts.m_ExeFolder, kInstallBinDir);
    facts.m_XdgDataHome = Env("XDG_DATA_HOME");
    facts.m_Home = Env("HOME");
    return facts;
}

std::string ExamplesFolderFor(const std::string& exeFolder) {
    std::error_code ec;
    const fs::path beside = fs::path(WithSep(exeFolder)) / kExamplesFromBin;
    if (fs::is_directory(beside, ec)) return beside.lexically_normal().string();
    if (fs::is_directory(kInstallExamplesDir, ec)) return kInstallExamplesDir;
    return {};
}

std::vector<std::string> ManualCandidates(const std::string& exeFolder,
                                          const std::string& builtManual) {
    // Candidates are listed without looking at the disk; ManualPathFor does the checking.
    std::vector<std::string> c;
    c.push_back((fs::path(WithSep(exeFolder)) / kManualFromBin).lexically_normal().string());
    c.emplace_back(kInstallManual);
    if (!builtManual.empty()) c.push_back(builtManual);
    if (std::string help = PlatformHelpFile(WithSep(exeFolder)); !help.empty())
        c.push_back(std::move(help));
    return c;
}

std::string ManualPathFor(const std::string& exeFolder, const std::string& builtManual) {
    std::error_code ec;
    for (const std::string& path : ManualCandidates(exeFolder, builtManual))
        if (fs::is_regular_file(path, ec)) return path;
    return {};
}

bool PrepareDataFolder(const DataFolderPlace& place, const std::string& examplesFolder,
                       std::string& message) {
    message.clear();
    if (place.m_Layout != DataLayout::PerUser) return true;
    std::error_code ec;
    // For /d/zentavo/ this gives /d/zentavo, so that parent_path below means /d and not the folder
    // itself.
    const fs::path folder = fs::path(place.m_Folder).parent_path();  // the trailing separator off
    // An existing folder skips this whole block, so examples the user has deleted do not come
    // back.
    if (!fs::is_directory(folder, ec)) {
        // Its parents (~/.local/share) are ordinary folders of the user.
        if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
        // A failure to create the parents shows again in the next call, which then supplies the
        // reason for the message.
        ec.clear();
        if (!fs::create_directory(folder, ec) || ec) {
            // create_directory can return false without an error when the name is taken; the
            // message still needs a reason.
            if (!ec) ec = std::make_error_code(std::errc::file_exists);
            message = FillFileMessage(TrCp("core", "Ошибка создания папки %1 - %2"), folder.string(),
                                      ec.message());
            return false;
        }
        fs::permissions(folder, kPrivateFolder, ec);
        if (ec) {
            message = FillFileMessage(TrCp("core", "Ошибка создания папки %1 - %2"), folder.string(),
                                      ec.message());
            return false;
        }
        // Examples are a convenience: a copy that fails leaves the folder usable.
        if (!examplesFolder.empty()) CopyExamples(examplesFolder, folder, ec);
    }
    return SeedModeFile(folder, message);
}

DataFolderPlace SetUpDataFolder(const char* argv0, std::string& message) {
    const DataFolderFacts facts = GatherDataFolderFacts(argv0);
    const DataFolderPlace place = ChooseDataFolder(facts);
    // Must come before PrepareDataFolder, so that on Linux new files are private from creation,
    // before their permissions are set.
    if (place.m_Layout == DataLayout::PerUser) KeepNewFilesPrivate();
    PrepareDataFolder(place, ExamplesFolderFor(facts.m_ExeFolder), message);
    return place;
}

}  // namespace zentavo
