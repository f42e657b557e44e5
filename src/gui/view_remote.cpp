// The view's external-modem commands: the phone number, the sequence
// settings, the wait times, and the three connection commands with their
// modal progress dialog.
#include <QDialog>

#include "qt_text.h"
#include "dialogs/answer_wait_time_dialog.h"
#include "dialogs/connecting_dialog.h"
#include "dialogs/modem_connection_setting_dialog.h"
#include "dialogs/phone_number_dialog.h"
#include "view.h"

namespace zentavo::gui {

namespace {

// Modal, or handed to the tests' hook; true when it ended with OK.
bool Run(QDialog& dlg, const std::function<void(QDialog&)>& hook) {
    if (hook) {
        hook(dlg);
        return dlg.result() == QDialog::Accepted;
    }
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace

void CZentavoView::PhoneNumberCmd() {
    PhoneNumberDialog dlg(*m_Config.Store(), m_Config.m_Values.PhoneNumber, this);
    if (!Run(dlg, m_DialogHook)) return;
    m_Config.m_Values.PhoneNumber = dlg.m_Number;
    m_Config.WritePhoneNumber();
    emit phoneTextChanged(Q(dlg.m_Number));
}

void CZentavoView::ConnectionSettingsCmd() {
    ModemConnectionSettingDialog dlg(m_Config.SequenceFolder(), this);
    dlg.m_Host.m_MessageHook = m_Host.m_MessageHook;
    Run(dlg, m_DialogHook);
}

void CZentavoView::WaitTimesCmd() {
    // Stored as the registry's DWORD would hold them: the bits of an unsigned number.
    AnswerWaitTimeDlg dlg(static_cast<uint32_t>(m_Config.m_Values.ConnectWaitAnsTime),
                          static_cast<uint32_t>(m_Config.m_Values.WaitAnsTime), this);
    if (!Run(dlg, m_DialogHook)) return;
    m_Config.m_Values.ConnectWaitAnsTime = static_cast<int32_t>(dlg.m_ConnectWaitAnsTime);
    m_Config.m_Values.WaitAnsTime = static_cast<int32_t>(dlg.m_WaitAnsTime);
    m_Config.WriteWaitTimes();
}

void CZentavoView::ConnectionCmd(ConnectionCommand command) {
    const ConfigValues& v = m_Config.m_Values;
    ConnectingDialog dlg(*m_Runner,
                         MakeConnectionSetup(command, m_Config.SequenceFolder(), CurrentLink(),
                                             static_cast<uint32_t>(v.WaitAnsTime),
                                             static_cast<uint32_t>(v.ConnectWaitAnsTime),
                                             v.PhoneNumber),
                         this);
    dlg.m_Host.m_MessageHook = m_Host.m_MessageHook;
    Run(dlg, m_DialogHook);
}

}  // namespace zentavo::gui
