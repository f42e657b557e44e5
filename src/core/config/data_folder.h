#pragma once
// Where the program keeps its files. A portable copy (its folder writable by
// the user) keeps them beside the executable; an installed one keeps them in
// the user's data folder ($XDG_DATA_HOME/zentavo, by default
// ~/.local/share/zentavo). Every path the program writes hangs from the
// folder chosen here: files/, files/Log/, the mode file, the sequence files,
// Profiles/ and the production log.
#include <filesystem>
#include <string>
#include <vector>

namespace zentavo {

enum class DataLayout { Portable, PerUser };

inline constexpr const char* kDataFolderName = "zentavo";

// What the choice depends on, gathered from the system (GatherDataFolderFacts)
// or written by a test.
struct DataFolderFacts {
    std::string m_ExeFolder;          // with its trailing separator
    bool m_ExeFolderWritable = true;
    bool m_Installed = false;         // the executable lies in the install's bindir
    std::string m_XdgDataHome;        // as found in the environment
    std::string m_Home;
};

struct DataFolderPlace {
    std::string m_Folder;             // the program's folder, with its separator
    DataLayout m_Layout = DataLayout::Portable;
};

// The one decision. A relative $XDG_DATA_HOME is ignored, as the base
// directory rules say; with neither it nor $HOME the executable's folder stays.
DataFolderPlace ChooseDataFolder(const DataFolderFacts& facts);

DataFolderFacts GatherDataFolderFacts(const char* argv0);

// First start of the per-user folder: creates it for the user alone (0700)
// and copies the examples in (0600), never over a file already there. Then,
// at every start, SeedModeFile. A portable place is left as it is (without a
// mode file it starts in production mode, as a station's copy always has).
// False with the path and the system's words in `message` (Windows-1251)
// when the folder or the mode file cannot be created.
bool PrepareDataFolder(const DataFolderPlace& place, const std::string& examplesFolder,
                       std::string& message);

// The mode file of a desktop user: an installed copy started from the
// desktop opens the full window, while a station that keeps its own
// production file keeps it. Written (0600) only when files/Zentavo.ini does
// not exist; anything there, whatever it holds, is left alone.
inline constexpr const char* kDesktopModeFile =
    "p-rogram type = production\r\n"
    "program type = default\r\n"
    "settings file name = files\\GSMModemSettings.dat\r\n";
bool SeedModeFile(const std::filesystem::path& dataFolder, std::string& message);

// The examples of an installed copy: <prefix>/share/zentavo/examples beside
// <prefix>/bin, else the configured install's. Empty when neither exists.
std::string ExamplesFolderFor(const std::string& exeFolder);

// The user's manual. Its candidates, in the order they are tried:
//   <exeFolder>/<kManualFromBin>   an installed copy or an unpacked package
//                                  (bin/ beside share/doc/zentavo/)
//   the configured install's       kInstallManual
//   `builtManual`                  a build folder's doc/manual/manual.html (empty: none)
//   the platform's help file       Windows: ZentavoHelp.chm beside the executable
std::vector<std::string> ManualCandidates(const std::string& exeFolder,
                                          const std::string& builtManual);
// The first candidate that is a file; empty when none is.
std::string ManualPathFor(const std::string& exeFolder, const std::string& builtManual = {});

// Decides, prepares, and in the per-user layout keeps every file the
// program creates from now on private to the user. `message` as above;
// the program starts either way and each later save reports its own failure.
DataFolderPlace SetUpDataFolder(const char* argv0, std::string& message);

// ---- platform (data_folder_posix.cpp / data_folder_win32.cpp) ----
// The folder of the running executable with its separator, from the system
// where it tells, else from argv[0].
std::string ExecutableFolder(const char* argv0);
// True when the user may create files in `folder`.
bool FolderWritable(const std::string& folder);
// New files and folders of this process get no permissions for others.
void KeepNewFilesPrivate();
// The platform's own help file beside the executable (Windows: the compiled
// help the window has always looked for); empty where there is none.
std::string PlatformHelpFile(const std::string& exeFolder);

}  // namespace zentavo
