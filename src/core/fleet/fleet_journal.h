#pragma once
// Attempts that ended while the store could not be reached and were still
// unrecorded when the station stopped. They wait in a small file of the
// station's own, one per store (named by a hash of the store's Where()),
// and the next start on that store records them before anything else.
//
// A line per attempt: fields separated by tabs, each field with '%', tab,
// CR, LF and other control bytes written as %XX, and a last field holding
// the first 16 hex digits of the SHA-256 of the rest, so a line cut short
// by a power cut is told from a whole one. The file is always replaced
// whole (storage/atomic_file.h), never edited in place.
//
//   JournalEntry e{claim, result};
//   AppendJournal(JournalPath(folder, store.Where()), {e}, error);
//   ReplayJournal(store, folder, notes, error);   // at the next start
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fleet/fleet_store.h"

namespace zentavo::fleet {

struct JournalEntry {
    Claim m_Claim;
    AttemptResult m_Result;
};

// <folder>fleet-journal-<16 hex digits>.txt; `folder` ends with its separator.
std::string JournalPath(const std::string& folder, const std::string& storeWhere);

std::string JournalLine(const JournalEntry& entry);  // with its "\n"
// One line without its "\n"; false when it is not a whole journal line.
bool ParseJournalLine(std::string_view line, JournalEntry& out);

// Records a late attempt unless the store holds it already (the same phone,
// run, station, modem, start and end and result: a Finish whose answer was
// lost with the connection, or a replay cut short). False with `error`
// when the store failed.
bool RecordOnce(IFleetStore& store, const JournalEntry& entry, bool& recorded, std::string& error);

// Adds `entries` to the journal at `path` (made when missing).
bool AppendJournal(const std::string& path, const std::vector<JournalEntry>& entries,
                   std::string& error);

// Records the journal of `store` kept in `folder`, oldest first, and keeps
// in the file only what could not be recorded (the file goes when nothing
// is left). An attempt whose record the store already holds (the same
// phone, run, station, modem, start and end: a replay cut short before the
// file was rewritten) is not recorded again; a claim since taken by another
// station records its history but no second done (IFleetStore::Finish).
// Lines that are not whole journal lines stay in the file and are told.
// `replayed` is how many were recorded now. False with `error` when the
// store or the file failed; what was recorded by then is out of the file.
bool ReplayJournal(IFleetStore& store, const std::string& folder, int& replayed,
                   const std::function<void(const std::string&)>& note, std::string& error);

}  // namespace zentavo::fleet
