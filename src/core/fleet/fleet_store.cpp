#include "fleet/fleet_store.h"

#include "fleet/sqlite_store.h"

namespace zentavo::fleet {

std::unique_ptr<IFleetStore> OpenFleetStore(const std::string& where, std::string& error) {
    return SqliteStore::Open(where, error);
}

std::string DefaultStorePath(const std::string& programFolder) {
    return programFolder + "files/fleet.db";
}

}  // namespace zentavo::fleet
