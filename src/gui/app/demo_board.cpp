#include "app/demo_board.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string_view>
#include <vector>

#include "remote/sequence_file.h"
#include "app/resources.h"

#ifdef ZENTAVO_HAVE_SIM
#include "sim_external_modem.h"
#include "sim_external_modem_args.h"
#include "sim_modem.h"
#include "sim_server.h"
#endif

namespace zentavo::gui {

namespace {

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

}  // namespace

struct DemoBoard::Impl {
#ifdef ZENTAVO_HAVE_SIM
    sim::SimServer server;
    std::unique_ptr<sim::SimExternalModem> modem;
    sim::SimServer modemServer;
#endif
    std::string device;
    std::string modemDevice;
    std::unique_ptr<QTemporaryDir> folder;
};

DemoBoard::DemoBoard() : m_Impl(std::make_unique<Impl>()) {}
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

void DemoBoard::Stop() {
#ifdef ZENTAVO_HAVE_SIM
    m_Impl->server.Stop();
    m_Impl->modemServer.Stop();
#endif
}

std::string DemoBoard::DevicePath() const { return m_Impl->device; }
std::string DemoBoard::ModemDevicePath() const { return m_Impl->modemDevice; }

std::string DemoBoard::SequenceFolder() const {
    return m_Impl->folder ? m_Impl->folder->path().toStdString() : std::string();
}

std::vector<std::pair<std::string, std::string>> DemoBoard::PhoneBook() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const DemoNumber& n : kPhoneBook) out.emplace_back(n.m_Number, n.m_What);
    return out;
}

}  // namespace zentavo::gui
