// The global commands of the external modem: the phone number, the sequence
// settings, the wait times, and the three connection commands with their
// modal progress dialog.
#include "commands/global_commands.h"
#include "dialogs/answer_wait_time_dialog.h"
#include "dialogs/connecting_dialog.h"
#include "dialogs/modem_connection_setting_dialog.h"
#include "dialogs/phone_number_dialog.h"
#include "remote/connection_pass.h"
#include "workspace.h"

namespace zentavo::gui {

namespace {

void Connection(GlobalContext& c, ConnectionCommand command) {
    Workspace& ws = c.ws;
    const ConfigValues& v = ws.Config().m_Values;
    ConnectingDialog dlg(ws.Runner(),
                         MakeConnectionSetup(command, ws.Config().SequenceFolder(), ws.CurrentLink(),
                                             static_cast<uint32_t>(v.WaitAnsTime),
                                             static_cast<uint32_t>(v.ConnectWaitAnsTime),
                                             v.PhoneNumber),
                         c.parent);
    dlg.m_Host.SetPrompts(&ws.Prompts());
    ws.Prompts().RunDialog(dlg);
}

}  // namespace

void PhoneNumberCmd(GlobalContext& c) {
    CProgramConfig& config = c.ws.Config();
    PhoneNumberDialog dlg(*config.Store(), config.m_Values.PhoneNumber, c.parent);
    if (!c.ws.Prompts().RunDialog(dlg)) return;
    c.ws.SetPhoneNumber(dlg.m_Number);
}

void ConnectionSettingsCmd(GlobalContext& c) {
    ModemConnectionSettingDialog dlg(c.ws.Config().SequenceFolder(), c.parent);
    dlg.m_Host.SetPrompts(&c.ws.Prompts());
    c.ws.Prompts().RunDialog(dlg);
}

void WaitTimesCmd(GlobalContext& c) {
    ConfigValues& v = c.ws.Config().m_Values;
    // Stored as the registry's DWORD would hold them: the bits of an unsigned number.
    AnswerWaitTimeDlg dlg(static_cast<uint32_t>(v.ConnectWaitAnsTime),
                          static_cast<uint32_t>(v.WaitAnsTime), c.parent);
    if (!c.ws.Prompts().RunDialog(dlg)) return;
    v.ConnectWaitAnsTime = static_cast<int32_t>(dlg.m_ConnectWaitAnsTime);
    v.WaitAnsTime = static_cast<int32_t>(dlg.m_WaitAnsTime);
    c.ws.Config().WriteWaitTimes();
}

void ConnectCmd(GlobalContext& c) { Connection(c, ConnectionCommand::Connect); }
void EndCallCmd(GlobalContext& c) { Connection(c, ConnectionCommand::End); }
void AbortConnectCmd(GlobalContext& c) { Connection(c, ConnectionCommand::Abort); }

}  // namespace zentavo::gui
