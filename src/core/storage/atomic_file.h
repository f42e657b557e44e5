#pragma once
// Replaces a file whole or not at all: a temporary file in the same folder
// is written, flushed to disk and renamed over the target.
#include <string>
#include <string_view>

namespace zentavo {

// False on any failure, with the system's text in `error`; the old file (if
// any) is then untouched and no temporary file is left behind.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string& error);

// Reads a whole file; false with the system's text in `error`.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   std::size_t maxBytes = static_cast<std::size_t>(-1));

// A file-error message as the user sees it, Windows-1251, from a whole
// format (Windows-1251, as TrCp gives it): %1 the path (UTF-8), %2 the
// system's text (UTF-8), e.g.
//   FillFileMessage(TrCp("core", "Ошибка записи в файл %1 - %2"), path, why)
std::string FillFileMessage(const std::string& format, const std::string& path,
                            const std::string& why);

}  // namespace zentavo
