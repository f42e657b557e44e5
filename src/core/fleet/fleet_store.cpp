/*
 * Picks the store that stands behind a text: a server address goes to PgStore in a build with
 * ZENTAVO_HAVE_PG and is refused with an error in a build without it, and anything else is opened
 * by SqliteStore as a file.
 */
#include "fleet/fleet_store.h"

#include <string_view>

#include "base/translate.h"
#include "fleet/sqlite_store.h"
#ifdef ZENTAVO_HAVE_PG
#include "fleet/pg_store.h"
#endif

namespace zentavo::fleet {

namespace {

#ifndef ZENTAVO_HAVE_PG
// Without libpq only the plain forms of a server's address are told from a path.
bool LooksLikeServer(std::string_view where) {
    // Only the start counts: "host=db" is a server, "./host=db" a path.
    for (std::string_view start : {"postgresql://", "postgres://", "host=", "dbname=", "service="})
        if (where.substr(0, start.size()) == start) return true;
    return false;
}
#endif

}  // namespace

bool IsServerStore(const std::string& where) {
#ifdef ZENTAVO_HAVE_PG
    return PgStore::IsConnectionString(where);
#else
    return LooksLikeServer(where);
#endif
}

std::unique_ptr<IFleetStore> OpenFleetStore(const std::string& where, std::string& error) {
#ifdef ZENTAVO_HAVE_PG
    if (PgStore::IsConnectionString(where)) return PgStore::Open(where, error);
#else
    // Tested first, or SqliteStore would be handed the address as a file's path.
    if (LooksLikeServer(where)) {
        error = Tr("core", "Эта сборка программы не работает с хранилищем на сервере PostgreSQL");
        return nullptr;
    }
#endif
    return SqliteStore::Open(where, error);
}

std::string DefaultStorePath(const std::string& programFolder) {
    return programFolder + "files/fleet.db";
}

}  // namespace zentavo::fleet
