// Both stores' schemas as their engines' catalogs tell them: the same
// tables, columns, keys, indexes and triggers, whether the store was made
// new or by an earlier schema, so that the two cannot drift apart. What
// only the server's claims use is listed here by name.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fleet/pg_store.h"
#include "fleet/sqlite_store.h"
#include "store_catalog.h"
#include "support/pg_server.h"
#include "support/temp_folder.h"

namespace zentavo::fleet {
namespace {

using test::PgServer;
using test::TempFolder;


// The server's claims walk the numbers not yet written through an index of
// their own; the embedded store's claim walks numbers_claim instead.
const std::vector<std::string> kServerOnly = {"index numbers_open on numbers(run, position)"};

using Rows = std::vector<std::vector<std::string>>;

Rows PgQuery(PGconn* conn, const std::string& sql) {
    Rows out;
    PGresult* r = PQexec(conn, sql.c_str());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        out.push_back({std::string("error: ") + PQerrorMessage(conn)});
    } else {
        for (int i = 0; i < PQntuples(r); ++i) {
            auto& row = out.emplace_back();
            for (int j = 0; j < PQnfields(r); ++j) row.emplace_back(PQgetvalue(r, i, j));
        }
    }
    PQclear(r);
    return out;
}

// "a, b" of the first parenthesis after `from` in `text`, names unquoted
// (the server quotes those that are also its words, like "position").
std::string Parenthesised(const std::string& text, std::size_t from = 0) {
    const auto open = text.find('(', from);
    const auto close = text.find(')', open);
    std::string out = open == std::string::npos ? text : text.substr(open + 1, close - open - 1);
    std::erase(out, '"');
    return out;
}

std::string KindOf(const std::string& type) {
    if (type == "integer" || type == "bigint") return "integer";
    if (type == "text") return "text";
    if (type == "bytea") return "bytes";
    return "unknown " + type;
}

// From information_schema, pg_constraint, pg_indexes and pg_trigger, in
// the words of SqliteCatalog; the version table is the server store's own.
std::vector<std::string> PgCatalog(const std::string& conninfo) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    std::vector<std::string> out;
    for (const auto& t : PgQuery(conn,
             "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public'"
             " AND table_type = 'BASE TABLE' AND table_name <> 'fleet_schema'"))
        out.push_back("table " + t.at(0));
    for (const auto& c : PgQuery(conn,
             "SELECT c.table_name, c.column_name, c.data_type, c.is_nullable,"
             " coalesce(c.column_default, ''),"
             " EXISTS (SELECT 1 FROM information_schema.table_constraints k"
             "   JOIN information_schema.key_column_usage u ON u.constraint_name = k.constraint_name"
             "   AND u.table_schema = k.table_schema"
             "   WHERE k.constraint_type = 'PRIMARY KEY' AND k.table_name = c.table_name"
             "   AND u.column_name = c.column_name)"
             " FROM information_schema.columns c WHERE c.table_schema = 'public'"
             " AND c.table_name <> 'fleet_schema'")) {
        std::string dflt = c.at(4);
        if (const auto cast = dflt.find("::"); cast != std::string::npos) dflt.erase(cast);
        out.push_back(catalog::ColumnLine(c.at(0), c.at(1), KindOf(c.at(2)), c.at(5) == "t",
                                       c.at(3) == "NO", dflt));
    }
    for (const auto& k : PgQuery(conn,
             "SELECT conrelid::regclass::text, contype, pg_get_constraintdef(oid) FROM pg_constraint"
             " WHERE connamespace = 'public'::regnamespace AND contype IN ('u', 'f')")) {
        const std::string& def = k.at(2);
        if (k.at(1) == "u") {
            out.push_back("unique " + k.at(0) + "(" + Parenthesised(def) + ")");
        } else {
            const auto refs = def.find("REFERENCES ");
            const std::string target = def.substr(refs + 11, def.find('(', refs) - refs - 11);
            out.push_back("foreign " + k.at(0) + "(" + Parenthesised(def) + ") -> " + target + "(" +
                          Parenthesised(def, refs) + ")");
        }
    }
    for (const auto& i : PgQuery(conn,
             "SELECT indexname, tablename, indexdef FROM pg_indexes WHERE schemaname = 'public'"
             " AND indexname NOT IN (SELECT conname FROM pg_constraint)"))
        out.push_back("index " + i.at(0) + " on " + i.at(1) + "(" +
                      Parenthesised(i.at(2), i.at(2).find(" USING ")) + ")");
    for (const auto& g : PgQuery(conn,
             "SELECT t.tgname, c.relname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid"
             " WHERE NOT t.tgisinternal"))
        out.push_back("trigger " + g.at(0) + " on " + g.at(1));
    PQfinish(conn);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> Without(std::vector<std::string> lines, const std::vector<std::string>& gone) {
    for (const std::string& g : gone) {
        const auto it = std::find(lines.begin(), lines.end(), g);
        EXPECT_NE(it, lines.end()) << g << " is no longer there";
        if (it != lines.end()) lines.erase(it);
    }
    return lines;
}

// The server store's first schema as released (version 1).
constexpr const char* kFirstServerSchema[] = {
    "CREATE TABLE fleet_schema(version integer NOT NULL)",
    "INSERT INTO fleet_schema(version) VALUES (1)",
    "CREATE TABLE runs(id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
    " name text NOT NULL UNIQUE, settings_name text NOT NULL, settings bytea NOT NULL,"
    " settings_sha256 text NOT NULL, verify integer NOT NULL, snapshot integer NOT NULL,"
    " canary integer NOT NULL, max_failures_percent integer NOT NULL,"
    " max_attempts integer NOT NULL, lease_seconds integer NOT NULL, profile integer NOT NULL,"
    " files_folder text NOT NULL, wait_answer bigint NOT NULL, wait_connect bigint NOT NULL,"
    " status text NOT NULL, created bigint NOT NULL)",
    "CREATE TABLE numbers(id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
    " run bigint NOT NULL REFERENCES runs(id), position integer NOT NULL, phone text NOT NULL,"
    " state text NOT NULL, reason text NOT NULL DEFAULT '', attempts integer NOT NULL DEFAULT 0,"
    " modem text NOT NULL DEFAULT '', station text NOT NULL DEFAULT '',"
    " os_user text NOT NULL DEFAULT '', pid bigint NOT NULL DEFAULT 0,"
    " message text NOT NULL DEFAULT '', updated bigint NOT NULL,"
    " lease_until bigint NOT NULL DEFAULT 0, token bigint NOT NULL DEFAULT 0,"
    " UNIQUE(run, position))",
    "CREATE INDEX numbers_open ON numbers(run, position) WHERE state NOT IN ('done', 'board-errors')",
    "CREATE INDEX numbers_claim ON numbers(run, state, position)",
    "CREATE SEQUENCE claim_tokens",
    "CREATE TABLE events(id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " number bigint NOT NULL REFERENCES numbers(id), run bigint NOT NULL REFERENCES runs(id),"
    " time bigint NOT NULL, state text NOT NULL, reason text NOT NULL, station text NOT NULL,"
    " modem text NOT NULL, message text NOT NULL)",
    "CREATE INDEX events_number ON events(number)",
    "CREATE FUNCTION events_append_only() RETURNS trigger LANGUAGE plpgsql AS "
    "$$BEGIN RAISE EXCEPTION 'events are append-only'; END$$",
    "CREATE TRIGGER events_keep_rows BEFORE UPDATE OR DELETE ON events "
    "FOR EACH ROW EXECUTE FUNCTION events_append_only()",
    "CREATE TRIGGER events_keep_all BEFORE TRUNCATE ON events "
    "FOR EACH STATEMENT EXECUTE FUNCTION events_append_only()",
    "CREATE TABLE attempts(id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
    " number bigint REFERENCES numbers(id), token bigint NOT NULL DEFAULT 0, phone text NOT NULL,"
    " run text NOT NULL, station text NOT NULL, modem text NOT NULL, os_user text NOT NULL,"
    " started bigint NOT NULL, ended bigint NOT NULL, before_sha256 text NOT NULL,"
    " after_sha256 text NOT NULL, result text NOT NULL, reason text NOT NULL,"
    " message text NOT NULL)",
    "CREATE INDEX attempts_phone ON attempts(phone, id)",
    "CREATE INDEX attempts_token ON attempts(token)",
    "CREATE TABLE changed_keys(attempt bigint NOT NULL REFERENCES attempts(id),"
    " position integer NOT NULL, section text NOT NULL, name text NOT NULL,"
    " old_value text NOT NULL, new_value text NOT NULL, PRIMARY KEY(attempt, position))",
    "CREATE TABLE snapshots(id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
    " phone text NOT NULL, run text NOT NULL, taken bigint NOT NULL, sha256 text NOT NULL,"
    " settings bytea NOT NULL)",
    "CREATE INDEX snapshots_phone ON snapshots(phone, id)",
};

class StoreCatalogs : public ::testing::Test {
protected:
    void SetUp() override {
        if (PgServer::FindBinaries().empty()) GTEST_SKIP() << test::kNoServerPrograms;
        ASSERT_TRUE(s_Server.Start(m_Error)) << m_Error;
    }
    static void TearDownTestSuite() { s_Server.Stop(); }

    // A new database, made by a store of this program.
    std::string FreshDatabase() {
        const std::string db = s_Server.NewDatabase();
        EXPECT_FALSE(db.empty());
        EXPECT_TRUE(PgStore::Open(s_Server.Conninfo(db), m_Error)) << m_Error;
        return db;
    }

    static PgServer s_Server;
    TempFolder m_Folder{"catalog"};
    std::string m_Error;
};

PgServer StoreCatalogs::s_Server;

TEST_F(StoreCatalogs, BothStoresHoldTheSameTablesColumnsKeysIndexesAndTriggers) {
    const std::string file = m_Folder.File("fleet.db");
    ASSERT_TRUE(SqliteStore::Open(file, m_Error)) << m_Error;
    const std::vector<std::string> embedded = catalog::SqliteCatalog(file);
    const std::vector<std::string> server = PgCatalog(s_Server.Conninfo(FreshDatabase()));
    ASSERT_GT(embedded.size(), 60u);  // every table, column and index was read
    EXPECT_EQ(Without(server, kServerOnly), embedded);

    // An embedded file of the first schema, upgraded, is the same again.
    const std::string old = m_Folder.File("old.db");
    ASSERT_TRUE(catalog::MakeFirstSchemaFile(old, m_Error)) << m_Error;
    ASSERT_TRUE(SqliteStore::Open(old, m_Error)) << m_Error;
    EXPECT_EQ(catalog::SqliteCatalog(old), embedded);
}

TEST_F(StoreCatalogs, ADatabaseOfTheFirstServerSchemaOpensAsItIsAndWorks) {
    const std::string db = s_Server.NewDatabase();
    ASSERT_FALSE(db.empty());
    for (const char* sql : kFirstServerSchema) ASSERT_TRUE(s_Server.Sql(sql, m_Error, db)) << m_Error;
    const std::vector<std::string> before = PgCatalog(s_Server.Conninfo(db));
    auto store = PgStore::Open(s_Server.Conninfo(db), m_Error);
    ASSERT_TRUE(store) << m_Error;
    EXPECT_EQ(PgCatalog(s_Server.Conninfo(db)), before);
    EXPECT_EQ(before, PgCatalog(s_Server.Conninfo(FreshDatabase())));

    RunInfo run;
    run.m_Name = "r1";
    run.m_Settings = "[Net]";
    ASSERT_TRUE(store->CreateRun(run, {"101"}, m_Error)) << m_Error;
    const WorkerId w{"st1", "m1", "oper", 1};
    Claim c;
    ASSERT_EQ(store->ClaimNext("r1", w, 1000, c, m_Error), ClaimResult::Claimed) << m_Error;
    AttemptResult done;
    done.m_State = NumberState::Done;
    done.m_Record.m_Phone = "101";
    done.m_Record.m_Run = "r1";
    done.m_Record.m_Result = NumberState::Done;
    done.m_HasSnapshot = true;
    done.m_Snapshot = {"101", "r1", 1000, "", std::string("[A]\0\xff", 5)};
    ASSERT_TRUE(store->Finish(c, done, 1001, m_Error)) << m_Error;
    Snapshot sn;
    ASSERT_TRUE(store->LastSnapshot("101", "", sn, m_Error)) << m_Error;
    EXPECT_EQ(sn.m_Settings, done.m_Snapshot.m_Settings);
}

}  // namespace
}  // namespace zentavo::fleet
