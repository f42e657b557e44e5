// zentavo: the window program.
//   zentavo [/type:default|/type:production] [/prog:FILE]
//   zentavo --demo          a simulated board on a private pseudo-terminal, and
//                           beside it a simulated external modem with remote
//                           boards (the port dialog offers both), and a pool of
//                           four simulated modems for fleet runs
//   zentavo --demo-modem    the same, starting on the external modem
//   zentavo --port DEVICE   the given device for this run
//   zentavo FILE            opens the settings file FILE (default mode)
//   zentavo --version, --help
#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/stop_signals.h"
#include "config/data_folder.h"
#include "config/version.h"
#include "app/demo_board.h"
#include "dialogs/port_entries.h"
#include "frame/main_frame.h"
#include "params/cp1251.h"
#include "app/language.h"
#include "app/qt_config_store.h"

namespace {

constexpr int kExitNoDisplay = 3;  // scripts/run.sh tells it from other failures
#ifdef ZENTAVO_HAVE_FLEET
constexpr int kDemoPoolModems = 4;
#endif

const char* const kHelp =
    "Использование: zentavo [ПАРАМЕТРЫ]\n"
    "Окно настройки параметров платы расширения GSM модема Nerita.\n"
    "\n"
    "Параметры:\n"
    "  /type:default               полный режим настройки\n"
    "  /type:production /prog:ФАЙЛ режим производства с файлом настроек ФАЙЛ (путь от\n"
    "                              папки программы); без них режим берётся из\n"
    "                              files/Zentavo.ini\n"
    "  --port УСТРОЙСТВО           работать в этот раз с заданным последовательным\n"
    "                              портом (например /dev/ttyUSB0)\n"
    "  --demo                      имитатор платы и внешнего модема на\n"
    "                              псевдотерминалах, без оборудования\n"
    "  --demo-modem                то же, начиная с внешнего модема\n"
    "  ФАЙЛ                        в полном режиме открыть файл настроек ФАЙЛ\n"
    "  --version                   версия программы\n"
    "  --help                      эта справка\n"
    "\n"
    "Без дисплея окно не открывается: программа сообщает об этом одной строкой и\n"
    "завершается с кодом 3. Те же действия без окна выполняет zentavo-cli; окно без\n"
    "дисплея можно открыть через xvfb-run zentavo.\n";

void NoDisplay(const char* why) {
    std::fprintf(stderr,
                 "zentavo: нет дисплея (%s): окно не открыть; без окна работает zentavo-cli, "
                 "окно без дисплея - xvfb-run zentavo\n",
                 why);
}

#if defined(Q_OS_LINUX)
// Qt ends the process with abort() when its platform finds no display. Its
// warnings before that are kept back and the first one names the cause.
QtMessageHandler g_QtHandler = nullptr;
QString g_PlatformWarning;

void StartupMessages(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type == QtFatalMsg) {
        const QString why = g_PlatformWarning.isEmpty() ? msg : g_PlatformWarning;
        NoDisplay(why.simplified().toUtf8().constData());
        std::_Exit(kExitNoDisplay);
    }
    if (ctx.category && std::strncmp(ctx.category, "qt.qpa", 6) == 0) {
        if (g_PlatformWarning.isEmpty()) g_PlatformWarning = msg;
        return;
    }
    if (g_QtHandler) g_QtHandler(type, ctx, msg);
}

// Without a platform asked for, X11 or Wayland is needed.
bool DisplayNamed() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
#endif

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", zentavo::VersionLine("zentavo").c_str());
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
    }
    // Before the toolkit starts a thread of its own.
    zentavo::gui::BlockStopSignals();
#if defined(Q_OS_LINUX)
    if (!DisplayNamed()) {
        NoDisplay("DISPLAY и WAYLAND_DISPLAY не заданы");
        return kExitNoDisplay;
    }
    g_QtHandler = qInstallMessageHandler(StartupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_QtHandler);
#else
    QApplication app(argc, argv);
#endif
    QApplication::setOrganizationName(QStringLiteral("Kestrima"));
    QApplication::setApplicationName(QStringLiteral("Zentavo"));

    // The language before the first window text and before any worker starts.
    zentavo::gui::QtConfigStore store;
    zentavo::gui::InstallLanguage(zentavo::gui::EffectiveLanguage(zentavo::gui::StoredLanguage(&store),
                                                                  QLocale::system().uiLanguages()));

    zentavo::gui::StartOptions options;
    options.argv0 = argc > 0 ? argv[0] : "";
    std::string folderMessage;
    options.programFolder = zentavo::SetUpDataFolder(options.argv0.c_str(), folderMessage).m_Folder;
    if (!folderMessage.empty())
        QMessageBox::critical(nullptr, QStringLiteral("Zentavo"),
                              QString::fromStdString(zentavo::Cp1251ToUtf8(folderMessage)));
    bool demo = false;
    bool demoModem = false;
    std::vector<const char*> rest = {options.argv0.c_str()};
    bool progSeen = false;  // "/prog:" takes the rest of the line
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool modeArg = a.rfind("/type:", 0) == 0 || a.rfind("/prog:", 0) == 0;
        progSeen = progSeen || a.rfind("/prog:", 0) == 0;
        if (!modeArg && !progSeen && QFileInfo(QString::fromLocal8Bit(argv[i])).isFile()) {
            options.openFile = a;
        } else if (a == "--demo") {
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
                                  QCoreApplication::translate("main", "Не удалось запустить имитатор платы: %1")
                                      .arg(QString::fromStdString(error)));
            return 1;
        }
        const QString boardPath = QString::fromStdString(board->DevicePath());
        const QString modemPath = QString::fromStdString(board->ModemDevicePath());
        zentavo::gui::AddRunDeviceEntry(boardPath + QCoreApplication::translate("main", " - имитатор платы"));
        zentavo::gui::AddRunDeviceEntry(modemPath + QCoreApplication::translate("main", " - имитатор внешнего модема"));
#ifdef ZENTAVO_HAVE_FLEET
        // Four modems over one phone book for fleet runs; the rest of the demo
        // works without them.
        if (board->StartPool(kDemoPoolModems, error)) {
            zentavo::gui::FleetStartValues& fleet = options.fleet;
            int n = 0;
            for (const std::string& path : board->PoolDevicePaths()) {
                const QString device = QString::fromStdString(path);
                zentavo::gui::AddRunDeviceEntry(
                    device + QCoreApplication::translate("main", " - имитатор модема парка %1").arg(++n));
                fleet.m_Ports << device;
            }
            fleet.m_PhoneList = QString::fromStdString(board->PoolPhoneListPath());
            fleet.m_Settings = QString::fromStdString(board->PoolSettingsPath());
            fleet.m_Store = QString::fromStdString(board->SequenceFolder() + "/fleet.db");
        } else {
            std::fprintf(stderr, "zentavo: the demonstration's modem pool: %s\n", error.c_str());
        }
#endif
        options.runDevice = demoModem ? board->ModemDevicePath() : board->DevicePath();
        options.sequenceFolder = board->SequenceFolder();
        options.forceDefault = true;
    }

    int rc = 0;
    {
        zentavo::gui::CMainFrame frame(&store, options);
        zentavo::gui::CloseOnStopSignals(&frame);
        frame.RestorePlacementAndShow();
        rc = QApplication::exec();
    }
    store.Sync();
    if (board) board->Stop();
    return rc;
}
