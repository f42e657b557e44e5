#include "gui_host.h"

#include <QMessageBox>
#include <QThread>
#include <QWidget>

#include "qt_text.h"

namespace zentavo::gui {

GuiHost::GuiHost(QWidget* owner) : m_Owner(owner) {}

bool GuiHost::OnGuiThread() const { return QThread::currentThread() == thread(); }

MsgResult GuiHost::ShowNow(const QString& text, MsgIcon icon, MsgButtons buttons) {
    if (m_MessageHook) return m_MessageHook(text, icon);
    QMessageBox box(m_Owner);
    box.setWindowTitle(QStringLiteral("Zentavo"));
    box.setText(text);
    switch (icon) {
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: return MsgResult::Ok;
    }
}

MsgResult GuiHost::ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) {
    const QString q = Q(text);
    if (OnGuiThread()) return ShowNow(q, icon, buttons);
    MsgResult r = MsgResult::Ok;
    // The worker waits for the user's answer, as a modal box on its own would.
    QMetaObject::invokeMethod(
        this, [&] { r = ShowNow(q, icon, buttons); }, Qt::BlockingQueuedConnection);
    return r;
}

void GuiHost::BytesMoved() {
    // One pending refresh is enough however many transfers happen meanwhile.
    if (m_BytesPending.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_BytesPending = false;
            emit bytesMoved();
        },
        Qt::QueuedConnection);
}

void GuiHost::WithTree(const std::function<void()>& fn) {
    if (OnGuiThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(this, [&fn] { fn(); }, Qt::BlockingQueuedConnection);
}

void GuiHost::SelectRow(int row) {
    QMetaObject::invokeMethod(this, [this, row] { emit selectRowRequested(row); },
                              Qt::QueuedConnection);
}

void GuiHost::TreeChanged() {
    QMetaObject::invokeMethod(this, [this] { emit treeChanged(); }, Qt::QueuedConnection);
}

void GuiHost::SizeColumns() {
    QMetaObject::invokeMethod(this, [this] { emit sizeColumnsRequested(); }, Qt::QueuedConnection);
}

void GuiHost::LogLine(const std::string& line) {
    const QString q = Q(line);
    QMetaObject::invokeMethod(this, [this, q] { emit logLine(q); }, Qt::QueuedConnection);
}

void GuiHost::Progress(int pos, int max) {
    QMetaObject::invokeMethod(this, [this, pos, max] { emit progress(pos, max); },
                              Qt::QueuedConnection);
}

}  // namespace zentavo::gui
