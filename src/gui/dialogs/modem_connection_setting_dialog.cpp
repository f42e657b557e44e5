/*
 * Shows the model's request/answer sequences as tree lists and turns user actions into calls on
 * m_Model, which holds the rows. Focus and selection signals keep m_Current and m_Selected in the
 * model up to date, so the edit buttons need pass no list or row. After each edit the current list
 * is rebuilt from the model. The constructor loads the folder before filling the lists, and only
 * accept() saves, so a cancelled dialog drops its edits with the model.
 */
#include "dialogs/modem_connection_setting_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "dialogs/add_cnct_dialog.h"
#include "dialogs/dialog_parts.h"
#include "app/qt_text.h"

namespace zentavo::gui {

ModemConnectionSettingDialog::ModemConnectionSettingDialog(std::string filesFolder,
                                                           QWidget* parent)
    : QDialog(parent), m_Host(this), m_Folder(std::move(filesFolder)) {
    setWindowTitle(tr("Настройка параметров соединения"));
    // The model asks for a pair through this callback. Both strings are assigned only after OK; a
    // cancelled dialog returns false and this wrapper writes to neither.
    m_PairDialog = [this](const std::string& caption, std::string& request, std::string& answer) {
        AddCnctDialog d(caption, request, answer, this);
        if (d.exec() != QDialog::Accepted) return false;
        request = d.Request();
        answer = d.Answer();
        return true;
    };

    auto* grid = new QGridLayout;
    for (const SequenceInfo& info : kSequences) {
        const int i = static_cast<int>(info.m_Id);
        auto* list = new QTreeWidget(this);
        list->setObjectName(QString::fromLatin1(info.m_FileName));
        list->setColumnCount(2);
        list->setHeaderLabels({tr("Тип"), tr("Данные")});
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setAllColumnsShowFocus(true);
        list->installEventFilter(this);
        // Mirrors the selected row into the model, with -1 for no selection. The info entry is
        // captured by value because the loop variable is gone when the signal fires.
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list, info] {
            const auto items = list->selectedItems();
            m_Model.m_Selected[static_cast<std::size_t>(info.m_Id)] =
                items.isEmpty() ? -1 : list->indexOfTopLevelItem(items.first());
        });
        m_Lists[static_cast<std::size_t>(i)] = list;
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(QCoreApplication::translate("core", info.m_Title), this));
        box->addWidget(list);
        // Two lists per grid row: index 3 goes to row 1, column 1.
        grid->addLayout(box, i / 2, i % 2);
    }

    m_AddButton = new QPushButton(tr("Добавить"), this);
    m_ChangeButton = new QPushButton(tr("Изменить"), this);
    m_DeleteButton = new QPushButton(tr("Удалить"), this);
    // The list keeps the focus that tells which list the buttons act on.
    for (QPushButton* b : {m_AddButton, m_ChangeButton, m_DeleteButton}) b->setFocusPolicy(Qt::NoFocus);
    connect(m_AddButton, &QPushButton::clicked, this, &ModemConnectionSettingDialog::Add);
    connect(m_ChangeButton, &QPushButton::clicked, this, &ModemConnectionSettingDialog::Change);
    connect(m_DeleteButton, &QPushButton::clicked, this, &ModemConnectionSettingDialog::Delete);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_AddButton);
    buttons->addWidget(m_ChangeButton);
    buttons->addWidget(m_DeleteButton);
    buttons->addStretch();
    buttons->addWidget(OkCancel(this));

    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addWidget(
        new QLabel(tr("* - Первая ат-команда должна быть - переход в режим команд (+++)"), this));
    v->addLayout(buttons);

    // Must come before the Fill calls, which only copy what the model already holds.
    const std::vector<std::string> refused = m_Model.Load(m_Folder);
    for (const SequenceInfo& info : kSequences) {
        Fill(info.m_Id);
        // A file that could not be taken over whole is left alone.
        List(info.m_Id)->setEnabled(!m_Model.List(info.m_Id).m_Locked);
    }
    // The zero timer postpones the messages until the event loop runs, after the constructor has
    // returned. The lambda keeps its own copy of the texts, since the local vector is destroyed by
    // then.
    if (!refused.empty()) {
        QTimer::singleShot(0, this, [this, refused] {
            for (const std::string& text : refused) m_Host.ShowMessage(text, MsgIcon::Warning, MsgButtons::Ok);
        });
    }
}

// Rebuilds the whole list because the first column depends on a row's position, so adding or
// deleting a row can change the text of others.
void ModemConnectionSettingDialog::Fill(Sequence s) {
    QTreeWidget* list = List(s);
    const SequenceList& rows = m_Model.List(s);
    // Without the block, clear() could signal an empty selection and overwrite m_Selected with -1
    // before it is read below.
    const QSignalBlocker block(list);
    list->clear();
    for (std::size_t i = 0; i < rows.m_Rows.size(); ++i) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, Q(RowKindText(static_cast<int>(i))));
        item->setText(1, Q(rows.m_Rows[i]));
    }
    const int sel = m_Model.m_Selected[static_cast<std::size_t>(s)];
    // With three rows, indexes 0 to 2 are restored, while -1 or 3 selects nothing.
    if (sel >= 0 && sel < list->topLevelItemCount()) {
        list->setCurrentItem(list->topLevelItem(sel));
        list->topLevelItem(sel)->setSelected(true);
    }
    list->resizeColumnToContents(0);
    list->resizeColumnToContents(1);
}

// Runs after the model has changed. Giving the list the focus again keeps it the target of the
// next button press.
void ModemConnectionSettingDialog::AfterEdit() {
    Fill(m_Model.m_Current);
    List(m_Model.m_Current)->setFocus();
}

// Only observes the focus change and passes the event on, so the lists still handle it themselves.
bool ModemConnectionSettingDialog::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::FocusIn) {
        for (const SequenceInfo& info : kSequences)
            if (obj == List(info.m_Id)) m_Model.m_Current = info.m_Id;
    }
    return QDialog::eventFilter(obj, ev);
}

void ModemConnectionSettingDialog::Add() {
    m_Model.Add(m_PairDialog);
    AfterEdit();
}

void ModemConnectionSettingDialog::Change() {
    m_Model.Change(m_PairDialog);
    AfterEdit();
}

void ModemConnectionSettingDialog::Delete() {
    m_Model.Delete();
    AfterEdit();
}

void ModemConnectionSettingDialog::accept() {
    // Saving comes first, so messages shown through m_Host appear while this dialog is still open.
    m_Model.Save(m_Folder, &m_Host);
    QDialog::accept();
}

}  // namespace zentavo::gui
