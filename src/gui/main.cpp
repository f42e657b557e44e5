// zentavo: the window program.
//   zentavo [/type:default|/type:production] [/prog:FILE]
//   zentavo --demo          a simulated board on a private pseudo-terminal, and
//                           beside it a simulated external modem with remote
//                           boards (the port dialog offers both)
//   zentavo --demo-modem    the same, starting on the external modem
//   zentavo --port DEVICE   the given device for this run
#include <QApplication>
#include <QMessageBox>
#include <memory>
#include <string>
#include <vector>

#include "demo_board.h"
#include "dialogs.h"
#include "frame/main_frame.h"
#include "qt_config_store.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kestrima"));
    QApplication::setApplicationName(QStringLiteral("Zentavo"));

    zentavo::gui::StartOptions options;
    options.argv0 = argc > 0 ? argv[0] : "";
    bool demo = false;
    bool demoModem = false;
    std::vector<const char*> rest = {options.argv0.c_str()};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--demo") {
            demo = true;
        } else if (a == "--demo-modem") {
            demo = demoModem = true;
        } else if (a == "--port" && i + 1 < argc) {
            options.runDevice = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    options.args = zentavo::JoinArguments(static_cast<int>(rest.size()), rest.data());

    zentavo::gui::QtConfigStore store;
    std::unique_ptr<zentavo::gui::DemoBoard> board;
    if (demo) {
        board = std::make_unique<zentavo::gui::DemoBoard>();
        std::string error;
        // The board answers at the stored addresses: the routing needs no change.
        const zentavo::LinkSettings d;
        const auto through = static_cast<uint32_t>(store.GetInt(
            zentavo::kConfigSection, "m_VortaThroughAddr", static_cast<int32_t>(d.m_VortaThroughAddr)));
        const auto address = static_cast<uint32_t>(
            store.GetInt(zentavo::kConfigSection, "m_Address", static_cast<int32_t>(d.m_Address)));
        if (!board->Start(through, address, error) || !board->StartModem(error)) {
            QMessageBox::critical(nullptr, QStringLiteral("Zentavo"),
                                  QStringLiteral("Не удалось запустить имитатор платы: %1")
                                      .arg(QString::fromStdString(error)));
            return 1;
        }
        const QString boardPath = QString::fromStdString(board->DevicePath());
        const QString modemPath = QString::fromStdString(board->ModemDevicePath());
        zentavo::gui::AddRunDeviceEntry(boardPath + QStringLiteral(" - имитатор платы"));
        zentavo::gui::AddRunDeviceEntry(modemPath + QStringLiteral(" - имитатор внешнего модема"));
        options.runDevice = demoModem ? board->ModemDevicePath() : board->DevicePath();
        options.sequenceFolder = board->SequenceFolder();
        options.forceDefault = true;
    }

    int rc = 0;
    {
        zentavo::gui::CMainFrame frame(&store, options);
        frame.RestorePlacementAndShow();
        rc = QApplication::exec();
    }
    store.Sync();
    if (board) board->Stop();
    return rc;
}
