#include "app/demo_board.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <string_view>
#include <vector>

#include "params/settings_image.h"
#include "remote/sequence_file.h"
#include "storage/settings_file.h"
#include "app/resources.h"

#ifdef ZENTAVO_HAVE_SIM
#include "sim_external_modem.h"
#include "sim_external_modem_args.h"
#include "sim_modem.h"
#include "sim_modem_pool.h"
#include "sim_server.h"
#endif

namespace zentavo::gui {

namespace {

// One remote number of a phone book. m_What is only shown to the user, while m_Kind and m_Fault go
// to the simulator's parsers, so the text and the fault plan have to be changed together:
// "carrier-lost:1:40" stands beside a text that speaks of the first call and 40 requests.
struct DemoNumber {
    const char* m_Number;
    const char* m_What;   // UTF-8
    const char* m_Kind;   // the board's kind, as the simulator names it
    const char* m_Fault;  // what calls meet, as the simulator's --call-fault takes it
};

// The first number is the phone number's default: "Установить соединение"
// reaches it as the program comes.
constexpr DemoNumber kPhoneBook[] = {
    {"+79169876543", "плата GSM модема, отвечает всегда", "gsm", "none"},
    {"+79160000002", "плата со всеми командами, отвечает всегда", "universal", "none"},
    {"+79160000003", "занято (BUSY) при первом звонке", "gsm", "busy:1"},
    {"+79160000004", "связь рвётся после 40 запросов при первом звонке", "gsm", "carrier-lost:1:40"},
    {"+79160000005", "не отвечает (NO ANSWER)", "gsm", "no-answer"},
    {"+79160000006", "ERROR при первом наборе номера", "gsm", "error:1"},
};

// The fleet pool's phone book: mostly boards that answer, a few that meet
// the faults a real fleet meets, so that the table shows every outcome.
constexpr int kPoolNumbers = 24;
// Rows are found by comparing the whole number with what PoolNumber makes, so a row takes effect
// only for +79162000001 to +79162000024. These four fall on indexes 4, 8, 13 and 18 and leave 20
// of the 24 numbers without a fault.
constexpr DemoNumber kPoolFaults[] = {
    {"+79162000005", "занято (BUSY) при первом звонке", "gsm", "busy:1"},
    {"+79162000009", "не отвечает (NO ANSWER)", "gsm", "no-answer"},
    {"+79162000014", "связь рвётся после 40 запросов при первом звонке", "gsm", "carrier-lost:1:40"},
    {"+79162000019", "ERROR при первом наборе номера", "gsm", "error:1"},
};

std::string PoolNumber(int i) {
    char buf[24];  // room for any int: a Debug build's GCC checks the whole range
    std::snprintf(buf, sizeof buf, "+791620000%02d", i + 1);
    return buf;
}

// Null means the number has no row of its own: StartPool then keeps the simulator's default
// options and PoolBook gives the plain description.
const DemoNumber* PoolFault(const std::string& number) {
    for (const DemoNumber& n : kPoolFaults)
        if (number == n.m_Number) return &n;
    return nullptr;
}

// Replaces the file's contents. A write that takes fewer bytes than given counts as a failure too,
// and error is touched only on failure.
bool WriteFile(const QString& path, const std::string& bytes, std::string& error) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        error = "cannot write " + path.toStdString();
        return false;
    }
    return true;
}

}  // namespace

struct DemoBoard::Impl {
#ifdef ZENTAVO_HAVE_SIM
    sim::SimServer server;
    std::unique_ptr<sim::SimExternalModem> modem;
    // Holds a plain pointer to modem, set in StartModem. Members are destroyed in reverse order,
    // so this server has to stay declared after modem to go before it.
    sim::SimServer modemServer;
    std::unique_ptr<sim::SimModemPool> pool;
#endif
    std::string poolPhones;
    std::string poolSettings;
    std::string device;
    std::string modemDevice;
    std::unique_ptr<QTemporaryDir> folder;
};

DemoBoard::DemoBoard() : m_Impl(std::make_unique<Impl>()) {}
// The servers are stopped while the whole of Impl still exists. The main program calls Stop itself
// before this, so Stop has to bear being called twice.
DemoBoard::~DemoBoard() { Stop(); }

bool DemoBoard::Start(uint32_t systemAddr, uint32_t boardAddr, std::string& error) {
#ifdef ZENTAVO_HAVE_SIM
    sim::SimOptions o;
    o.m_SystemAddr = systemAddr;
    o.m_BoardAddr = boardAddr;
    if (!m_Impl->server.Start(o)) {
        error = m_Impl->server.m_Message;
        return false;
    }
    m_Impl->device = m_Impl->server.SlavePath();
    // Something to see in the integral buffer before the first AT command.
    m_Impl->server.WithBoard([](sim::SimBoard& b) {
        // Direction 0 goes with the AT commands below and 1 with the replies to them.
        auto add = [&b](uint8_t direction, std::string_view text) {
            sim::AddIntegralRecord(b, direction, std::vector<uint8_t>(text.begin(), text.end()));
        };
        add(0, "AT+CPIN?\r");
        add(1, "\r\n+CME ERROR: 10\r\n");
        add(0, "AT+CREG?\r");
        add(1, "\r\n+CREG: 0,1\r\n\r\nOK\r\n");
    });
    return true;
#else
    (void)systemAddr;
    (void)boardAddr;
    error = "the simulator is not built into this program";
    return false;
#endif
}

bool DemoBoard::StartModem(std::string& error) {
#ifdef ZENTAVO_HAVE_SIM
    // The example sequence files in a folder of this run.
    InitResources();
    // The directory is deleted together with this object, so the files in it last as long as Impl.
    m_Impl->folder = std::make_unique<QTemporaryDir>();
    if (!m_Impl->folder->isValid()) {
        error = m_Impl->folder->errorString().toStdString();
        return false;
    }
    const QDir dir(m_Impl->folder->path());
    for (const SequenceInfo& info : kSequences) {
        const QString name = QString::fromLatin1(info.m_FileName);
        const QString to = dir.filePath(name);
        if (!QFile::copy(QStringLiteral(":/examples/") + name, to)) {
            error = "cannot write " + to.toStdString();
            return false;
        }
        // Files copied out of Qt resources arrive read-only; the owner needs write access to edit
        // the examples.
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A modem whose profile keeps echo off, as a prepared one would.
    sim::ExternalModemOptions mo;
    mo.m_DialDelayMs = 1500;
    mo.m_StoredEchoOff = true;
    m_Impl->modem = std::make_unique<sim::SimExternalModem>(mo);
    for (const DemoNumber& n : kPhoneBook) {
        sim::RemoteOptions r;
        sim::ParseBoardKind(n.m_Kind, r.m_Kind);
        sim::ParseCallFaultPlan(n.m_Fault, r.m_CallFault);
        m_Impl->modem->AddRemote(n.m_Number, r);
    }
    // The modem gets its phone book and is attached before the server starts, so whoever opens the
    // device finds it complete.
    m_Impl->modemServer.SetPeer(m_Impl->modem.get());
    if (!m_Impl->modemServer.Start()) {
        error = m_Impl->modemServer.m_Message;
        return false;
    }
    m_Impl->modemDevice = m_Impl->modemServer.SlavePath();
    return true;
#else
    error = "the simulator is not built into this program";
    return false;
#endif
}

bool DemoBoard::StartPool(int modems, std::string& error) {
#ifdef ZENTAVO_HAVE_SIM
    // The pool's two files go into the folder that StartModem makes; without this check the
    // folder's path would be read through a null pointer further down.
    if (!m_Impl->folder) {
        error = "the demonstration's folder is not made yet";
        return false;
    }
    // The book is filled before the pool is built over it, so a number it refuses ends the start
    // with no modem running.
    auto book = std::make_shared<sim::SimPhoneBook>();
    std::string phones;
    for (int i = 0; i < kPoolNumbers; ++i) {
        const std::string number = PoolNumber(i);
        sim::RemoteOptions r;
        if (const DemoNumber* f = PoolFault(number)) {
            sim::ParseBoardKind(f->m_Kind, r.m_Kind);
            sim::ParseCallFaultPlan(f->m_Fault, r.m_CallFault);
        }
        if (!book->AddRemote(number, r, error)) return false;
        // One number a line, in the same order as PoolBook lists them.
        phones += number + "\r\n";
    }
    sim::ModemPoolOptions o;
    o.m_Modems = modems;
    // Calls take a few seconds, drawn per modem, as real ones vary.
    o.m_Modem.m_DialDelayMs = 1500;
    o.m_Modem.m_DialMaxMs = 4000;
    o.m_Modem.m_StoredEchoOff = true;
    m_Impl->pool = std::make_unique<sim::SimModemPool>(book);
    if (!m_Impl->pool->Start(o)) {
        // The message belongs to the pool and has to be copied before the reset. With the pointer
        // null again, PoolDevicePaths gives an empty list.
        error = m_Impl->pool->m_Message;
        m_Impl->pool.reset();
        return false;
    }
    // What a first run needs: the book's numbers and the default settings.
    const QDir dir(m_Impl->folder->path());
    m_Impl->poolPhones = dir.filePath(QStringLiteral("fleet_phones.txt")).toStdString();
    m_Impl->poolSettings = dir.filePath(QStringLiteral("fleet_settings.dat")).toStdString();
    SettingsImage image;
    image.SetDefaults();
    // SettingsText is already Windows-1251 with CR LF, so its bytes are written as they are. The
    // settings are written only after the phone list succeeded, and error names the file that
    // failed.
    return WriteFile(QString::fromStdString(m_Impl->poolPhones), phones, error) &&
           WriteFile(QString::fromStdString(m_Impl->poolSettings), SettingsText(image), error);
#else
    (void)modems;
    error = "the simulator is not built into this program";
    return false;
#endif
}

// Empty before StartPool, after a pool that failed to start, and in a build without the simulator.
std::vector<std::string> DemoBoard::PoolDevicePaths() const {
#ifdef ZENTAVO_HAVE_SIM
    if (m_Impl->pool) return m_Impl->pool->SlavePaths();
#endif
    return {};
}

std::string DemoBoard::PoolPhoneListPath() const { return m_Impl->poolPhones; }
std::string DemoBoard::PoolSettingsPath() const { return m_Impl->poolSettings; }

// Built from the same PoolNumber and PoolFault as the pool itself, so the descriptions follow what
// StartPool sets up, whether or not a pool is running.
std::vector<std::pair<std::string, std::string>> DemoBoard::PoolBook() {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < kPoolNumbers; ++i) {
        const std::string number = PoolNumber(i);
        const DemoNumber* f = PoolFault(number);
        out.emplace_back(number, f ? f->m_What : "плата GSM модема, отвечает всегда");
    }
    return out;
}

void DemoBoard::Stop() {
#ifdef ZENTAVO_HAVE_SIM
    // The pool exists only after StartPool, but the two servers are plain members and are stopped
    // even if they were never started.
    if (m_Impl->pool) m_Impl->pool->Stop();
    m_Impl->server.Stop();
    m_Impl->modemServer.Stop();
#endif
}

std::string DemoBoard::DevicePath() const { return m_Impl->device; }
std::string DemoBoard::ModemDevicePath() const { return m_Impl->modemDevice; }

std::string DemoBoard::SequenceFolder() const {
    // An empty string until StartModem has made the folder.
    return m_Impl->folder ? m_Impl->folder->path().toStdString() : std::string();
}

std::vector<std::pair<std::string, std::string>> DemoBoard::PhoneBook() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const DemoNumber& n : kPhoneBook) out.emplace_back(n.m_Number, n.m_What);
    return out;
}

}  // namespace zentavo::gui
