#pragma once
// A fleet store's schema as its engine's own catalog tells it, one line an
// object, sorted, in words both engines share: column kinds (integer, text,
// bytes) rather than each dialect's types, so the two stores compare.
//   table T | column T.C KIND key | column T.C KIND [not null] [default V]
//   unique T(a, b) | foreign T(c) -> R(c) | index N on T(a, b) | trigger N on T
#include <string>
#include <vector>

namespace zentavo::fleet::catalog {

// From sqlite_schema and the table pragmas of the file at `path`.
std::vector<std::string> SqliteCatalog(const std::string& path);

// The words shared by both catalogs.
std::string ColumnLine(const std::string& table, const std::string& column,
                       const std::string& kind, bool key, bool notNull,
                       const std::string& defaultValue);

// The embedded store's first schema as released (version 1), statement by
// statement as a file of it keeps them in sqlite_schema.
extern const char* const kFirstSchema[];
extern const int kFirstSchemaCount;

// Makes `path` a store file of the first schema holding one run ("old", two
// numbers, one finished), its attempt with a changed key and a snapshot.
// False with the engine's words in `error`.
bool MakeFirstSchemaFile(const std::string& path, std::string& error);

}  // namespace zentavo::fleet::catalog
