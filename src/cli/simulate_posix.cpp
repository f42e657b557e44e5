// --simulate: a simulated board on a private pseudo-terminal in this process.
#include <utility>

#include "board_line.h"
#include "exit_codes.h"
#include "params/cp1251.h"
#include "sim_commands_settings.h"
#include "sim_controller.h"
#include "sim_server.h"

namespace zentavo::cli {

namespace {

// Holds the running simulator and the path its settings are dumped to. StartSimulatedBoard starts
// m_Server after construction, so DevicePath and Finish have something to work on only once that
// has succeeded.
class SimulatedBoard : public ISimulatedBoard {
public:
    explicit SimulatedBoard(std::string dump) : m_Dump(std::move(dump)) {}
    ~SimulatedBoard() override { m_Server.Stop(); }

    std::string DevicePath() const override { return m_Server.SlavePath(); }

    // An empty m_Dump means no dump is wanted and counts as success. Otherwise the result leaves
    // the lambda through ok and error, which are read once WithBoard returns.
    bool Finish(std::string& error) override {
        if (m_Dump.empty()) return true;
        bool ok = true;
        m_Server.WithBoard([&](sim::SimBoard& b) {
            std::string why;
            ok = sim::DumpBoardSettings(b, m_Dump, why);
            if (!ok) error = "Ошибка записи в файл " + m_Dump + " - " + Cp1251ToUtf8(why);
        });
        return ok;
    }

    sim::SimServer m_Server;

private:
    std::string m_Dump;
};

}  // namespace

// status is preset to kExitOpen for a failed start or an unknown kind; only an unreadable settings
// file changes it to kExitFile. Every early return destroys board, whose destructor stops the
// server.
std::unique_ptr<ISimulatedBoard> StartSimulatedBoard(const Options& o, std::string& error,
                                                     int& status) {
    status = kExitOpen;
    auto board = std::make_unique<SimulatedBoard>(o.m_SimDump);
    sim::SimOptions opt;
    opt.m_SystemAddr = o.m_Through;
    opt.m_BoardAddr = o.m_Address;
    if (!board->m_Server.Start(opt)) {
        error = "не удалось запустить имитатор платы: " + Cp1251ToUtf8(board->m_Server.m_Message);
        return nullptr;
    }
    sim::BoardKind kind = sim::BoardKind::Universal;
    if (!o.m_SimKind.empty() && !sim::ParseBoardKind(o.m_SimKind, kind)) {
        error = "неизвестный тип платы " + o.m_SimKind;
        return nullptr;
    }
    // A return inside the lambda would not leave this function, so the flag carries the failure
    // out.
    bool loaded = true;
    board->m_Server.WithBoard([&](sim::SimBoard& b) {
        sim::SetBoardKind(b, kind);
        b.m_SlotText = sim::SlotTextOfKind(kind);  // how the slot table names it
        std::string why;
        if (!o.m_SimSettings.empty() && !sim::LoadBoardSettings(b, o.m_SimSettings, why)) {
            error = "Ошибка чтения из файла " + o.m_SimSettings + " - " + Cp1251ToUtf8(why);
            loaded = false;
            status = kExitFile;
        }
    });
    if (!loaded) return nullptr;
    return board;
}

}  // namespace zentavo::cli
