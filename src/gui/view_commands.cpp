// The view's commands that act the same on every tab: profiles, the port,
// controller and periodic-reading dialogs, the AT terminator, About and
// help; and the file dialog the pages use.
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>
#include <vector>

#include "config/version.h"
#include "dialogs/port_settings_dialog.h"
#include "dialogs/profile_setting_dialog.h"
#include "dialogs/prom_port_setting_dialog.h"
#include "dialogs/vorta_addr_dialog.h"
#include "frame/main_frame.h"
#include "pages/integral_buffer_page.h"
#include "pages/settings_page.h"
#include "dialogs/periodic_read_dialog.h"
#include "qt_text.h"
#include "view.h"

namespace zentavo::gui {

// Returns an empty string when the user cancels, which callers must test for. A set hook replaces
// the dialog entirely and is not given the suffix.
QString CZentavoView::PickFile(bool save, const QString& filter, const QString& suffix) {
    if (m_FileDialogHook) return m_FileDialogHook(save, filter);
    QFileDialog dlg(this);
    dlg.setNameFilter(filter);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet, while opening accepts only an existing one.
    // The default suffix is added to a name typed without one.
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(suffix);
    // The dialog starts in the folder that holds the settings file.
    dlg.setDirectory(QFileInfo(Q(m_SettingsPath)).absolutePath());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

void CZentavoView::RebuildSettingsTree() {
    if (auto* page = PageOf<CSettingsPage>()) page->RebuildTree();
}

// A file profile is loaded from a file the user picks; any other type is built by BuildProfile.
// The tree is rebuilt after that, since it has to reflect the new profile, and the choice is then
// copied into the configuration and written.
void CZentavoView::SelectProfile(int type) {
    if (JobRunning()) return;  // the worker walks the tree a rebuild would replace
    m_Profile.m_ProfileType = type;
    if (type == kFileProfile) {
        const QString path = PickFile(false, QStringLiteral("Файлы настройки профиля команд (*.prof)"),
                                      QStringLiteral("prof"));
        if (!path.isEmpty()) {
            m_Profile.m_ProfileFileName = QFile::encodeName(path).toStdString();
            m_Profile.LoadProfileFile(m_Profile.m_ProfileFileName, &m_Host);
        }
    } else {
        m_Profile.BuildProfile(&m_Host);
    }
    RebuildSettingsTree();
    // The configuration keeps its own copy of the type and file name, so both are refreshed from
    // m_Profile before the keys are written.
    m_Config.m_Values.ProfileType = m_Profile.m_ProfileType;
    m_Config.m_Values.ProfileFileName = m_Profile.m_ProfileFileName;
    m_Config.WriteProfileKeys();
}

void CZentavoView::SaveProfileCmd() {
    const QString path = PickFile(true, QStringLiteral("Файлы настройки профиля команд (*.prof)"),
                                  QStringLiteral("prof"));
    if (path.isEmpty()) return;
    m_Profile.SaveProfileFile(QFile::encodeName(path).toStdString(), &m_Host);
}

void CZentavoView::ProfileDialogCmd() {
    if (JobRunning()) return;
    std::vector<bool> flags;
    // The flags are matched to ProfileItemTable by position alone: flag i belongs to row i both
    // here and when the dialog's answer is read back. Both loops must therefore keep the table's
    // order.
    for (const ProfileItemRow& row : ProfileItemTable)
        flags.push_back(m_Profile.ProfileAllows(row.m_GroupId));
    ProfileSettingDlg dlg(flags, this);
    if (dlg.exec() != QDialog::Accepted) return;
    // The list is rebuilt from nothing, so a cleared box drops its group. With only rows 0 and 2
    // ticked, it ends up holding the group ids of those two rows.
    m_Profile.m_List.clear();
    for (std::size_t i = 0; i < kProfileItemRows; ++i)
        if (dlg.m_Flags[i]) m_Profile.m_List.push_back(ProfileItemTable[i].m_GroupId);
    // A selection made by hand is kept under the file profile type, in the profile and in the
    // configuration alike.
    m_Profile.m_ProfileType = kFileProfile;
    RebuildSettingsTree();
    m_Config.m_Values.ProfileType = kFileProfile;
    m_Config.WriteProfileKeys();
}

// ---- dialogs ------------------------------------------------------------------------

// The production face's port dialog: the port only.
void CZentavoView::ProdPortSettingsCmd() {
    // The lambda copies the link under the lock and releases it on return. Holding m_LinkLock
    // while the modal dialog is open would block every other thread that needs it until the user
    // answers.
    const LinkSettings current = [this] {
        std::lock_guard lock(m_LinkLock);
        return m_Config.m_Link;
    }();
    PromPortSettingDlg dlg(current, this);
    if (dlg.exec() != QDialog::Accepted) return;
    {
        std::lock_guard lock(m_LinkLock);
        // Only the two port fields are taken over. The rest of the dialog's copy dates from when
        // it opened, and writing it back could undo a change made since.
        m_Config.m_Link.ComPort = dlg.m_Settings.ComPort;
        m_Config.m_Link.PortName = dlg.m_Settings.PortName;
        m_RunDevice.clear();  // the user's choice wins over the run's device
    }
    m_Config.WriteProdPortKey();
}

void CZentavoView::PortSettingsCmd() {
    const LinkSettings current = [this] {
        std::lock_guard lock(m_LinkLock);
        return m_Config.m_Link;
    }();
    PortSettingsDialog dlg(current, this);
    if (dlg.exec() != QDialog::Accepted) return;
    {
        std::lock_guard lock(m_LinkLock);
        LinkSettings s = dlg.m_Settings;
        // Everything but these three fields comes from the dialog. They belong to ControllerCmd
        // and are carried over from the live link, read under this lock and not from the earlier
        // copy. A further controller field would need its own line here, or saving the port would
        // reset it to the dialog's value.
        s.m_Address = m_Config.m_Link.m_Address;
        s.m_VortaThroughAddr = m_Config.m_Link.m_VortaThroughAddr;
        s.m_NoVorta = m_Config.m_Link.m_NoVorta;
        m_Config.m_Link = s;
        m_RunDevice.clear();
    }
    m_Config.WritePortKeys();
}

void CZentavoView::ControllerCmd() {
    const LinkSettings current = [this] {
        std::lock_guard lock(m_LinkLock);
        return m_Config.m_Link;
    }();
    CVortaAddrDialog dlg(current, this);
    if (dlg.exec() != QDialog::Accepted) return;
    {
        std::lock_guard lock(m_LinkLock);
        // The counterpart of PortSettingsCmd: just the three controller fields change. The port
        // stays the same, so m_RunDevice is left alone.
        m_Config.m_Link.m_Address = dlg.m_Settings.m_Address;
        m_Config.m_Link.m_VortaThroughAddr = dlg.m_Settings.m_VortaThroughAddr;
        m_Config.m_Link.m_NoVorta = dlg.m_Settings.m_NoVorta;
    }
    m_Config.WriteControllerKeys();
}

void CZentavoView::PeriodicSettingsCmd() {
    ConfigValues& v = m_Config.m_Values;
    // The dialog or the hook works on local copies, so cancelling leaves the configuration
    // untouched. A hook signals cancel by returning false.
    uint8_t period = v.ReadIntrgBufPeriod;
    bool toFile = v.WritePrdReadIntgrBufInFile != 0;
    if (m_PeriodicDialogHook) {
        if (!m_PeriodicDialogHook(period, toFile)) return;
    } else {
        PeriodicReadIntgrBufSettings dlg(period, toFile, this);
        if (dlg.exec() != QDialog::Accepted) return;
        period = dlg.m_Period;
        toFile = dlg.m_WriteToFile;
    }
    v.ReadIntrgBufPeriod = period;
    v.WritePrdReadIntgrBufInFile = toFile ? 1 : 0;
    m_Config.WritePeriodicRead();
    // The page is told last, when the new values are already in the configuration. A face without
    // this page skips the step.
    if (auto* page = PageOf<CIntegralBufferPage>()) page->ApplyPeriodicSettings();
}

void CZentavoView::SetLastSymbol(uint8_t value) {
    m_Config.m_Values.LastSymbol = value;
    m_Config.WriteLastSymbol();
}

void CZentavoView::AboutCmd() {
    // The dialog lives on the stack and owns the labels, buttons and layouts created below, so
    // they are deleted with it when the method returns. The row layout gets its owner from
    // addLayout.
    QDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("About Zentavo"));
    auto* icon = new QLabel(&dlg);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/app.svg")).pixmap(32, 32));
    auto* text = new QLabel(TitleText() + QStringLiteral("\nВерсия ") +
                                QString::fromStdString(VersionText()),
                            &dlg);
    text->setObjectName(QStringLiteral("aboutText"));
    // Lets the user select and copy the version text.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
    connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    auto* v = new QVBoxLayout(&dlg);
    v->addLayout(row);
    v->addWidget(buttons);
    dlg.exec();
}

void CZentavoView::HelpCmd() {
    // The path is resolved against the current working directory, not the program's own folder, so
    // it depends on how the program was started.
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("ZentavoHelp.chm"));
    // Where no viewer for the help file exists, say so instead of failing silently.
    if (!QFileInfo::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        Message(QStringLiteral("Не удалось открыть файл справки %1: нет файла или программы для "
                               "его просмотра.")
                    .arg(path),
                MsgIcon::Information);
}

}  // namespace zentavo::gui
