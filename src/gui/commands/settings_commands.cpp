// The global commands of the "Настройка" and "&Помощь" menus: the port,
// controller, periodic-reading and profile dialogs, About and help.
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>
#include <vector>

#include "commands/global_commands.h"
#include "config/version.h"
#include "dialogs/periodic_read_dialog.h"
#include "dialogs/port_settings_dialog.h"
#include "dialogs/profile_setting_dialog.h"
#include "dialogs/prom_port_setting_dialog.h"
#include "dialogs/vorta_addr_dialog.h"
#include "app/qt_text.h"
#include "program_title.h"
#include "workspace.h"

namespace zentavo::gui {

// The production face's port dialog: the port only.
void ProdPortSettingsCmd(GlobalContext& c) {
    PromPortSettingDlg dlg(c.ws.ConfiguredLink(), c.parent);
    if (!c.ws.Prompts().RunDialog(dlg)) return;
    c.ws.ChangeLink(
        [&dlg](LinkSettings& l) {
            // Only the two port fields are taken over, so every other link setting keeps the value
            // it has in l.
            l.ComPort = dlg.m_Settings.ComPort;
            l.PortName = dlg.m_Settings.PortName;
        },
        true);
    // A cancelled dialog returns before this point, so it neither changes the link nor writes
    // keys.
    c.ws.Config().WriteProdPortKey();
}

void PortSettingsCmd(GlobalContext& c) {
    PortSettingsDialog dlg(c.ws.ConfiguredLink(), c.parent);
    if (!c.ws.Prompts().RunDialog(dlg)) return;
    c.ws.ChangeLink(
        [&dlg](LinkSettings& l) {
            // The controller's routing is its own dialog's.
            LinkSettings s = dlg.m_Settings;
            // The routing fields are copied from the current link into s before s replaces the
            // whole of l. Without these three lines the assignment would put back the values the
            // dialog was opened with or holds itself.
            s.m_Address = l.m_Address;
            s.m_VortaThroughAddr = l.m_VortaThroughAddr;
            s.m_NoVorta = l.m_NoVorta;
            l = s;
        },
        true);
    c.ws.Config().WritePortKeys();
}

// The counterpart of PortSettingsCmd: it changes just the three routing fields that command
// preserves. A new routing field has to be added in both places, or one dialog would overwrite the
// other's setting.
void ControllerCmd(GlobalContext& c) {
    CVortaAddrDialog dlg(c.ws.ConfiguredLink(), c.parent);
    if (!c.ws.Prompts().RunDialog(dlg)) return;
    c.ws.ChangeLink(
        [&dlg](LinkSettings& l) {
            l.m_Address = dlg.m_Settings.m_Address;
            l.m_VortaThroughAddr = dlg.m_Settings.m_VortaThroughAddr;
            l.m_NoVorta = dlg.m_Settings.m_NoVorta;
        },
        false);
    c.ws.Config().WriteControllerKeys();
}

// 32825: the periodic reading's period and logging.
void PeriodicSettingsCmd(GlobalContext& c) {
    const ConfigValues& v = c.ws.Config().m_Values;
    // The logging choice is stored as a number, and any non-zero value opens the dialog with it
    // switched on.
    PeriodicReadIntgrBufSettings dlg(v.ReadIntrgBufPeriod, v.WritePrdReadIntgrBufInFile != 0,
                                     c.parent);
    if (!c.ws.Prompts().RunDialog(dlg)) return;
    c.ws.SetPeriodicSettings(dlg.m_Period, dlg.m_WriteToFile);
}

void ProfileDialogCmd(GlobalContext& c) {
    // The menu row is already off while a job runs; this repeats the condition at the moment of
    // the call, before the dialog opens.
    if (c.ws.JobRunning()) return;
    std::vector<bool> flags;
    // The flags carry no group ids. Their position is the only link to ProfileItemTable, so flag 0
    // belongs to its first row, and the order must be kept.
    for (const ProfileItemRow& row : ProfileItemTable)
        flags.push_back(c.ws.CurrentProfile().ProfileAllows(row.m_GroupId));
    ProfileSettingDlg dlg(flags, c.parent);
    if (!c.ws.Prompts().RunDialog(dlg)) return;
    c.ws.SetProfileList(dlg.m_Flags);
}

void AboutCmd(GlobalContext& c) {
    QDialog dlg(c.parent);
    dlg.setWindowTitle(QStringLiteral("About Zentavo"));
    auto* icon = new QLabel(&dlg);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/app.svg")).pixmap(32, 32));
    auto* text = new QLabel(QCoreApplication::translate("GlobalCommands", "%1\nВерсия %2")
                                .arg(ProgramTitle(), QString::fromStdString(VersionText())),
                            &dlg);
    text->setObjectName(QStringLiteral("aboutText"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    auto* v = new QVBoxLayout(&dlg);
    v->addLayout(row);
    v->addWidget(buttons);
    c.ws.Prompts().RunDialog(dlg);
}

// Only stores the choice and tells the user it applies from the next start; no open window is
// retranslated here.
void LanguageCmd(GlobalContext& c, Language lang) {
    StoreLanguage(c.ws.Config().Store(), lang);
    c.ws.Message(QCoreApplication::translate("GlobalCommands",
                                             "Язык окна сменится при следующем запуске программы."),
                 MsgIcon::Information);
}

// The user's manual in the desktop's browser (on Windows the compiled help
// beside the programs, where the HTML one is not found).
void HelpCmd(GlobalContext& c) {
    // An empty result means no manual was found. ManualPlace then supplies a path for the message,
    // and the || below skips the attempt to open it.
    const std::string found = c.ws.ManualPath();
    const QString path = QFile::decodeName(QByteArray::fromStdString(found.empty() ? c.ws.ManualPlace() : found));
    // Where no manual or no viewer for it exists, say so instead of failing silently.
    if (found.empty() || !c.ws.Prompts().OpenUrl(QUrl::fromLocalFile(path)))
        c.ws.Message(QCoreApplication::translate("GlobalCommands",
                                                 "Не удалось открыть файл справки %1: нет файла или программы "
                                                 "для его просмотра.")
                         .arg(path),
                     MsgIcon::Information);
}

}  // namespace zentavo::gui
