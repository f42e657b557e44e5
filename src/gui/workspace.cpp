/*
 * Holds what the window works on, from configuration and link to profile, settings image and job
 * runner, and changes it on behalf of the pages. The constructor reads the configuration first,
 * because the mode, profile and group flag used further down come from it. Jobs run on a worker
 * that asks for the link through CurrentLink, so access to the link goes through m_LinkLock.
 * Setters change the value in memory, write it to the store and then emit a signal where the
 * window has something to refresh.
 */
#include "workspace.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "commands/production.h"
#include "config/data_folder.h"
#include "app/qt_text.h"
#include "storage/settings_file.h"

namespace zentavo::gui {

namespace {

// The manual a build makes (doc/manual/manual.html in the build folder).
#ifdef ZENTAVO_BUILT_MANUAL
constexpr const char* kBuiltManual = ZENTAVO_BUILT_MANUAL;
#else
constexpr const char* kBuiltManual = "";
#endif

}  // namespace

Workspace::Workspace(IConfigStore* store, const StartOptions& options, IPrompts& prompts)
    : m_Config(store, &m_Host), m_Prompts(prompts), m_Port(&m_Host) {
    // m_Config already holds a pointer to the host, so the host gets its prompts before the
    // configuration is read.
    m_Host.SetPrompts(&m_Prompts);
    if (options.programFolder.empty())
        m_Config.SetProgramPath(options.argv0);
    else
        m_Config.SetProgramFolder(options.programFolder);
    m_Config.ReadConfiguration(options.args, options.forceDefault);
    m_Enable.SetGroup(m_Config.m_Values.ManyPhonesCheck == 1);
    m_RunDevice = options.runDevice;
    m_FleetStart = options.fleet;
    m_ExeFolder = options.exeFolder.empty() ? ExecutableFolder(options.argv0.c_str()) : options.exeFolder;
    // value_or tests only whether the option was given, so an empty path passed on purpose still
    // replaces the built-in one.
    m_BuiltManual = options.builtManual.value_or(kBuiltManual);
    m_Config.m_SequenceFolder = options.sequenceFolder;
    m_SettingsPath = m_Config.DefaultSettingsPath();

    m_Profile.m_ProfileType = m_Config.m_Values.ProfileType;
    m_Profile.m_ProfileFileName = m_Config.m_Values.ProfileFileName;
    m_Profile.BuildProfile(&m_Host);
    // The type is copied back so that the configuration agrees with whatever type the profile
    // holds after the build. This changes memory only; nothing is written to the store here.
    m_Config.m_Values.ProfileType = m_Profile.m_ProfileType;

    // The runner gets a function instead of a copy of the link, so a port or routing changed later
    // is seen the next time it asks.
    m_Runner = std::make_unique<JobRunner>(m_Port, [this] { return CurrentLink(); }, m_Host);
    // The slots are atomics, stored from the thread that changes the state;
    // the window looks at them again on its own thread.
    m_Runner->SetStateListener([this](RunnerState s) {
        m_Enable.Follow(s);
        m_Host.Post([this] { Changed(); });
    });
    // Set after the group flag above, so that first value is not announced while the object is
    // still being built.
    m_Enable.SetListener([this] { Changed(); });

    if (m_Config.m_Mode == ProgramMode::Production) {
        ApplyProductionRules(m_Port, m_Board.m_Commands);
        m_SettingsPath = m_Config.m_ProductionSettingsPath;
        // A failed load does not stop the start; the result is kept in m_ProductionFileLoaded.
        m_ProductionFileLoaded =
            LoadSettingsFile(m_SettingsPath, m_Settings.m_Image, nullptr, &m_Host, true);
    } else {
        m_Port.SetNeedReply(false);
    }
    connect(&m_Host, &GuiHost::bytesMoved, this, &Workspace::bytesMoved);
}

Workspace::~Workspace() {
    // The runner uses the port, the host and callbacks into this object, so it has to finish and
    // go while those members still exist.
    WaitForJob();
    m_Runner.reset();
}

bool Workspace::StartJob(std::shared_ptr<IBoardJob> job) { return m_Runner->Start(std::move(job)); }

void Workspace::WaitForJob() {
    // The worker may be waiting for something posted to this thread, so a plain blocking wait
    // could hang both. Events are served in passes of up to 20 ms until the job ends, and window
    // code can therefore run inside this call. Wait() then finishes off the runner.
    while (m_Runner && m_Runner->IsRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (m_Runner) m_Runner->Wait();
}

// Runs fn at once, inside the call, when no job is running; otherwise it looks again every 10 ms.
// A job with 35 ms left is found finished at the fourth look, after about 40 ms. The timer belongs
// to this object, so fn is dropped if the workspace is destroyed first.
void Workspace::WhenIdle(std::function<void()> fn) {
    if (!JobRunning()) {
        fn();
        return;
    }
    QTimer::singleShot(10, this, [this, fn = std::move(fn)]() mutable { WhenIdle(std::move(fn)); });
}

// Returns a copy, so the caller can use it without holding the lock. A device given at start
// replaces the port name only, and ConfiguredLink shows the link without that replacement.
LinkSettings Workspace::CurrentLink() {
    std::lock_guard lock(m_LinkLock);
    LinkSettings s = m_Config.m_Link;
    if (!m_RunDevice.empty()) s.PortName = m_RunDevice;
    return s;
}

LinkSettings Workspace::ConfiguredLink() {
    std::lock_guard lock(m_LinkLock);
    return m_Config.m_Link;
}

// edit works on the stored link while the lock is held, so a reader gets the link from before or
// after the change, never half of it. When the user has chosen a port, the device given at start
// is forgotten; otherwise CurrentLink would go on returning it instead of the choice.
void Workspace::ChangeLink(const std::function<void(LinkSettings&)>& edit, bool portChosen) {
    std::lock_guard lock(m_LinkLock);
    edit(m_Config.m_Link);
    if (portChosen) m_RunDevice.clear();
}

void Workspace::KeepRouting(const LinkSettings& found) {
    std::lock_guard lock(m_LinkLock);
    CopyRouting(found, m_Config.m_Link);
}

std::string Workspace::ManualPath() const { return ManualPathFor(m_ExeFolder, m_BuiltManual); }

std::string Workspace::ManualPlace() const { return ManualCandidates(m_ExeFolder, m_BuiltManual).front(); }

// The dialog starts in the folder of the current settings file, for profile files too.
QString Workspace::PickFile(bool save, const QString& filter, const QString& suffix) {
    return m_Prompts.PickFile(save, filter, suffix, QFileInfo(Q(m_SettingsPath)).absolutePath());
}

void Workspace::Message(const QString& text, MsgIcon icon) {
    m_Host.ShowMessage(Cp(text), icon, MsgButtons::Ok);
}

void Workspace::SelectProfile(int type) {
    if (JobRunning()) return;  // the worker walks the tree a rebuild would replace
    m_Profile.m_ProfileType = type;
    if (type == kFileProfile) {
        const QString path = PickFile(false, tr("Файлы настройки профиля команд (*.prof)"),
                                      QStringLiteral("prof"));
        if (!path.isEmpty()) {
            // The path is kept as bytes in the system's file name encoding; OpenAtStart decodes
            // such bytes back for display.
            m_Profile.m_ProfileFileName = QFile::encodeName(path).toStdString();
            m_Profile.LoadProfileFile(m_Profile.m_ProfileFileName, &m_Host);
        }
    } else {
        m_Profile.BuildProfile(&m_Host);
    }
    emit settingsTreeReset();
    m_Config.m_Values.ProfileType = m_Profile.m_ProfileType;
    m_Config.m_Values.ProfileFileName = m_Profile.m_ProfileFileName;
    m_Config.WriteProfileKeys();
}

void Workspace::AdoptIdentifiedBoard(const IdentifiedBoard& board) {
    KeepRouting(board.m_Routing);
    SelectProfile(board.m_ProfileType);
    const LinkSettings& r = board.m_Routing;
    const QString profile = Q(BuiltInProfileName(board.m_ProfileType));
    // A nonzero m_NoVorta gives the direct wording with the address alone. With zero, a through
    // address of 3 and an address of 12 are shown as block 3, address 12.
    Message(r.m_NoVorta != 0
                ? tr("Плата найдена (напрямую, адрес %1). Выбран профиль \"%2\".").arg(r.m_Address).arg(profile)
                : tr("Плата найдена (через системный блок %1, адрес %2). Выбран профиль \"%3\".")
                      .arg(r.m_VortaThroughAddr)
                      .arg(r.m_Address)
                      .arg(profile),
            MsgIcon::Information);
}

void Workspace::SaveProfile() {
    const QString path = PickFile(true, tr("Файлы настройки профиля команд (*.prof)"),
                                  QStringLiteral("prof"));
    // An empty path means the dialog was cancelled. The chosen name is used for this one save and
    // does not become the profile's own file name.
    if (path.isEmpty()) return;
    m_Profile.SaveProfileFile(QFile::encodeName(path).toStdString(), &m_Host);
}

void Workspace::SetProfileList(const std::vector<bool>& rowsOn) {
    m_Profile.m_List.clear();
    // Flags match ProfileItemTable by position: on, off, on gives the group ids of rows 0 and 2.
    // Rows beyond the end of a short list count as off, and surplus flags are ignored.
    for (std::size_t i = 0; i < kProfileItemRows && i < rowsOn.size(); ++i)
        if (rowsOn[i]) m_Profile.m_List.push_back(ProfileItemTable[i].m_GroupId);
    m_Profile.m_ProfileType = kFileProfile;
    emit settingsTreeReset();
    m_Config.m_Values.ProfileType = kFileProfile;
    m_Config.WriteProfileKeys();
}

void Workspace::SetLastSymbol(uint8_t value) {
    m_Config.m_Values.LastSymbol = value;
    m_Config.WriteLastSymbol();
}

void Workspace::OpenAtStart(const std::string& path) {
    if (path.empty() || m_Config.m_Mode != ProgramMode::Default) return;
    // The path is taken even if the load fails, so later file dialogs open in its folder;
    // m_OpenFile and the tree reset follow only a successful load.
    m_SettingsPath = path;
    if (LoadSettingsFile(m_SettingsPath, m_Settings.m_Image, nullptr, &m_Host, true)) {
        m_OpenFile = QFile::decodeName(QByteArray::fromStdString(path));
        emit settingsTreeReset();
    }
}

void Workspace::SetPhoneNumber(const std::string& number) {
    m_Config.m_Values.PhoneNumber = number;
    m_Config.WritePhoneNumber();
    emit phoneTextChanged(Q(number));
}

void Workspace::SetPeriodicSettings(uint8_t period, bool toFile) {
    ConfigValues& v = m_Config.m_Values;
    v.ReadIntrgBufPeriod = period;
    v.WritePrdReadIntgrBufInFile = toFile ? 1 : 0;
    m_Config.WritePeriodicRead();
    // Emitted after both values are set and written, so a listener that reads them back gets the
    // new pair.
    emit periodicSettingsChanged();
}

}  // namespace zentavo::gui
