/*
 * Puts the window's questions to the user through Qt's own modal boxes and dialogs and turns their
 * results into the program's own answer types. Each call builds its box on the stack and blocks in
 * exec until the user answers, so nothing but the parent window is kept between calls.
 */
#include "app/prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace zentavo::gui {

MsgResult QtPrompts::Message(const QString& text, MsgIcon icon, MsgButtons buttons,
                             const QString& title) {
    // With a modal dialog open, the box has to be its child: over m_Parent it could end up behind
    // the dialog that blocks that window.
    QWidget* modal = QApplication::activeModalWidget();
    QMessageBox box(modal ? modal : m_Parent);
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("Zentavo") : title);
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
    // Closing the box with Esc counts as its escape button: Cancel for OkCancel, No for YesNo, Ok
    // for a lone Ok.
    switch (box.exec()) {
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: return MsgResult::Ok;
    }
}

QString QtPrompts::PickFile(bool save, const QString& filter, const QString& suffix,
                            const QString& folder) {
    QFileDialog dlg(m_Parent);
    dlg.setNameFilter(filter);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving has to accept a name that does not exist yet; opening takes only an existing file.
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Added to a name typed without an extension: "board" with suffix "dat" becomes "board.dat".
    dlg.setDefaultSuffix(suffix);
    dlg.setDirectory(folder);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

bool QtPrompts::RunDialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

KeepEdits QtPrompts::AskUnsaved(const QString& text) {
    QWidget* modal = QApplication::activeModalWidget();
    QMessageBox box(modal ? modal : m_Parent);
    box.setWindowTitle(QStringLiteral("Zentavo"));
    box.setIcon(QMessageBox::Warning);
    box.setText(text);
    QPushButton* save =
        box.addButton(QCoreApplication::translate("QtPrompts", "Сохранить"), QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(QCoreApplication::translate("QtPrompts", "Не сохранять"), QMessageBox::DestructiveRole);
    box.addButton(QCoreApplication::translate("QtPrompts", "Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.exec();
    if (box.clickedButton() == save) return KeepEdits::Save;
    if (box.clickedButton() == discard) return KeepEdits::Discard;
    // Closing the box without choosing lands here as well, so edits are given up only by pressing
    // the discard button itself.
    return KeepEdits::Cancel;
}

bool QtPrompts::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace zentavo::gui
