/*
 * Provides the dialogs around a modem connection: request and answer pairs, the command sequences
 * made of them, the wait times, the phone number, and the window that runs the connection itself.
 * The editing dialogs work on their fields or a model, and storing happens in accept. The
 * connection window starts a job on a runner it does not own, shows the lines that come through
 * its host, and polls by timer for the end. While the job runs the window refuses to close, since
 * the worker still uses its host.
 */
#include "remote_dialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "commands/job_runner.h"
#include "config/program_config.h"
#include "dialogs.h"
#include "history_combo_box.h"
#include "modem/history_combo.h"
#include "qt_text.h"

namespace zentavo::gui {

namespace {

QDialogButtonBox* OkCancelButtons(QDialog* d) {
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    // accept and reject are virtual, so a dialog that overrides them gets its own version called
    // by these buttons.
    QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

QLineEdit* NumberField(QWidget* parent, uint32_t value, const char* name) {
    auto* e = new QLineEdit(QString::number(value), parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

}  // namespace

// ---- Pair dialog ----------------------------------------------------------

AddCnctDialog::AddCnctDialog(const std::string& caption, const std::string& request,
                             const std::string& answer, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(Q(caption));
    m_Request = new QLineEdit(Q(request), this);
    m_Answer = new QLineEdit(Q(answer), this);
    m_Request->setObjectName(QStringLiteral("request"));
    m_Answer->setObjectName(QStringLiteral("answer"));
    // What the settings dialog can read back whole.
    m_Request->setMaxLength(static_cast<int>(kDialogLineMax));
    m_Answer->setMaxLength(static_cast<int>(kDialogLineMax));
    m_Request->setMinimumWidth(300);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Запрос"), m_Request);
    form->addRow(QStringLiteral("Ответ"), m_Answer);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(OkCancelButtons(this));
}

std::string AddCnctDialog::Request() const { return Cp(m_Request->text()); }
std::string AddCnctDialog::Answer() const { return Cp(m_Answer->text()); }

// ---- Sequence settings dialog --------------------------------------------

ModemConnectionSettingDialog::ModemConnectionSettingDialog(std::string filesFolder,
                                                           QWidget* parent)
    : QDialog(parent), m_Host(this), m_Folder(std::move(filesFolder)) {
    setWindowTitle(QStringLiteral("Настройка параметров соединения"));
    m_PairDialog = [this](const std::string& caption, std::string& request, std::string& answer) {
        AddCnctDialog d(caption, request, answer, this);
        // The strings go in as the starting texts and come back changed only on OK. On Cancel they
        // are untouched and false tells the model so.
        if (d.exec() != QDialog::Accepted) return false;
        request = d.Request();
        answer = d.Answer();
        return true;
    };

    auto* grid = new QGridLayout;
    for (const SequenceInfo& info : kSequences) {
        // The sequence's id is its index in m_Lists and in the model's selections, and it also
        // gives the place in the two-column grid: id 3 goes to row 1, column 1.
        const int i = static_cast<int>(info.m_Id);
        auto* list = new QTreeWidget(this);
        list->setObjectName(QString::fromLatin1(info.m_FileName));
        list->setColumnCount(2);
        list->setHeaderLabels({QStringLiteral("Тип"), QStringLiteral("Данные")});
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setAllColumnsShowFocus(true);
        // The filter reports which list gets the focus, and so which sequence the buttons act on.
        list->installEventFilter(this);
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list, info] {
            const auto items = list->selectedItems();
            // The model is told each change of selection by row index, with -1 for none.
            m_Model.m_Selected[static_cast<std::size_t>(info.m_Id)] =
                items.isEmpty() ? -1 : list->indexOfTopLevelItem(items.first());
        });
        m_Lists[static_cast<std::size_t>(i)] = list;
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(QString::fromUtf8(info.m_Title), this));
        box->addWidget(list);
        grid->addLayout(box, i / 2, i % 2);
    }

    m_AddButton = new QPushButton(QStringLiteral("Добавить"), this);
    m_ChangeButton = new QPushButton(QStringLiteral("Изменить"), this);
    m_DeleteButton = new QPushButton(QStringLiteral("Удалить"), this);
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
    buttons->addWidget(OkCancelButtons(this));

    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addWidget(
        new QLabel(QStringLiteral("* - Первая ат-команда должна быть - переход в режим команд (+++)"), this));
    v->addLayout(buttons);

    // Loaded only now because Fill needs the lists to exist. The refusal texts are kept for later,
    // and the lists of locked sequences are switched off.
    const std::vector<std::string> refused = m_Model.Load(m_Folder);
    for (const SequenceInfo& info : kSequences) {
        Fill(info.m_Id);
        // A file that could not be taken over whole is left alone.
        List(info.m_Id)->setEnabled(!m_Model.List(info.m_Id).m_Locked);
    }
    if (!refused.empty()) {
        // A box opened from the constructor would come up before the dialog itself, so the
        // messages wait for the event loop.
        QTimer::singleShot(0, this, [this, refused] {
            for (const std::string& text : refused) m_Host.ShowMessage(text, MsgIcon::Warning, MsgButtons::Ok);
        });
    }
}

void ModemConnectionSettingDialog::Fill(Sequence s) {
    QTreeWidget* list = List(s);
    const SequenceList& rows = m_Model.List(s);
    // Without the blocker, clearing the list would fire itemSelectionChanged and its handler would
    // write -1 over the model's selection before it is read below.
    const QSignalBlocker block(list);
    list->clear();
    for (std::size_t i = 0; i < rows.m_Rows.size(); ++i) {
        auto* item = new QTreeWidgetItem(list);
        // The type text depends only on the row's position. Adding or deleting a row can therefore
        // relabel those after it, which is why the whole list is filled again after an edit.
        item->setText(0, Q(RowKindText(static_cast<int>(i))));
        item->setText(1, Q(rows.m_Rows[i]));
    }
    const int sel = m_Model.m_Selected[static_cast<std::size_t>(s)];
    // The remembered index may no longer fit: with two rows left, an index of 2 selects nothing.
    if (sel >= 0 && sel < list->topLevelItemCount()) {
        list->setCurrentItem(list->topLevelItem(sel));
        list->topLevelItem(sel)->setSelected(true);
    }
    list->resizeColumnToContents(0);
    list->resizeColumnToContents(1);
}

void ModemConnectionSettingDialog::AfterEdit() {
    Fill(m_Model.m_Current);
    // Focus goes back to the list that was edited, so the keyboard and the next button press carry
    // on with the same sequence.
    List(m_Model.m_Current)->setFocus();
}

bool ModemConnectionSettingDialog::eventFilter(QObject* obj, QEvent* ev) {
    // Only a gain of focus matters. Losing it leaves m_Current as it was, so the buttons act on
    // the list that had the focus last. The event is still passed on, so the list handles it as
    // usual.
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
    // The dialog saves the model here and nowhere else; Cancel goes past without it.
    m_Model.Save(m_Folder, &m_Host);
    QDialog::accept();
}

// ---- Wait times -------------------------------------------------------------

AnswerWaitTimeDlg::AnswerWaitTimeDlg(uint32_t connectWaitAnsTime, uint32_t waitAnsTime,
                                     QWidget* parent)
    : QDialog(parent), m_ConnectWaitAnsTime(connectWaitAnsTime), m_WaitAnsTime(waitAnsTime) {
    setWindowTitle(QStringLiteral("Время ожидания"));
    m_ConnectWait = NumberField(this, connectWaitAnsTime, "connectWait");
    m_Wait = NumberField(this, waitAnsTime, "wait");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Время ожидания соединения, мс"), m_ConnectWait);
    form->addRow(QStringLiteral("Время ожидания ответа, мс"), m_Wait);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(OkCancelButtons(this));
}

void AnswerWaitTimeDlg::accept() {
    const QString refusal = QStringLiteral("Введите целое число без знака.");
    // Both fields are parsed into locals first, so the members change together or not at all. With
    // 5000 in the first field and abc in the second, the second is refused, the dialog stays open
    // and both members keep their old values.
    uint32_t connectWait = 0, wait = 0;
    if (!ParseU32(Cp(m_ConnectWait->text()), connectWait)) {
        RefuseField(this, m_ConnectWait, refusal);
        return;
    }
    if (!ParseU32(Cp(m_Wait->text()), wait)) {
        RefuseField(this, m_Wait, refusal);
        return;
    }
    m_ConnectWaitAnsTime = connectWait;
    m_WaitAnsTime = wait;
    QDialog::accept();
}

// ---- Phone number -----------------------------------------------------------

PhoneNumberDialog::PhoneNumberDialog(IConfigStore& store, const std::string& number,
                                     QWidget* parent)
    : QDialog(parent), m_Number(number), m_Store(store) {
    setWindowTitle(QStringLiteral("Номер телефона"));
    m_Box = new HistoryComboBox(kPhoneHistorySection, kHistoryPrefix, true, this);
    m_Box->setObjectName(QStringLiteral("phone"));
    m_Box->Load(store);
    // The text that comes with the history goes first; the number handed in is used only when the
    // box is still empty after loading.
    if (m_Box->Text().empty()) m_Box->SetText(number);
    m_Box->setMinimumWidth(220);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_Box);
    v->addWidget(OkCancelButtons(this));
}

// Only OK gets here, so after Cancel the number is still the one given to the constructor,
// whatever the box shows.
void PhoneNumberDialog::accept() {
    // Not checked: whatever the modem is to dial after its command.
    m_Number = m_Box->Text();
    m_Box->AddAndSave(m_Store);
    QDialog::accept();
}

// ---- Progress dialog --------------------------------------------------------

ConnectingDialog::ConnectingDialog(JobRunner& runner, ConnectionSetup setup, QWidget* parent)
    : QDialog(parent), m_Host(this), m_Runner(runner), m_Setup(std::move(setup)) {
    setWindowTitle(Q(m_Setup.m_Caption));
    setModal(true);
    m_Log = new QListWidget(this);
    m_Log->setObjectName(QStringLiteral("log"));
    m_Log->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_Log->setMinimumSize(420, 220);
    m_StartStop = new QPushButton(QStringLiteral("Старт"), this);
    m_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_StartStop->setDefault(true);
    connect(m_StartStop, &QPushButton::clicked, this, &ConnectingDialog::StartOrStop);
    connect(m_Cancel, &QPushButton::clicked, this, &ConnectingDialog::reject);
    // The worker's lines arrive here on the interface thread.
    connect(&m_Host, &GuiHost::logLine, this, [this](const QString& line) {
        m_Log->addItem(line);
        // The newest line is made current and scrolled into view, so the log follows the job.
        m_Log->setCurrentRow(m_Log->count() - 1);
        m_Log->scrollToBottom();
    });
    m_Timer = new QTimer(this);
    // The timer runs only while a job does, so the end of the worker is noticed within about 30
    // ms.
    m_Timer->setInterval(30);
    connect(m_Timer, &QTimer::timeout, this, &ConnectingDialog::Poll);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_StartStop);
    buttons->addWidget(m_Cancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_Log);
    v->addLayout(buttons);
}

ConnectingDialog::~ConnectingDialog() {
    // Never closed under its worker; should the window go anyway, stop the
    // job and let its last calls to this dialog through first.
    if (m_Running) {
        // The job reaches this dialog through m_Host, a member, so the worker has to be over
        // before the members are destroyed. Events are handled while waiting, in rounds of at most
        // 20 ms.
        m_Runner.RequestStop();
        while (m_Runner.IsRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        m_Runner.Wait();
    }
}

void ConnectingDialog::StartOrStop() {
    if (m_Running) {
        // This only asks for a stop. The button, the timer and m_Running stay as they are until
        // Poll sees that the worker has ended.
        m_Runner.RequestStop();
        return;
    }
    auto job = std::make_shared<ConnectionJob>(m_Setup);
    // Everything the job needs is set before Start, because the worker may begin using it at once.
    job->m_View = &m_Host;
    job->m_PauseMs = m_PauseMs;
    if (!m_Runner.Start(job)) {
        // The runner did not take the job. Nothing in the dialog has changed yet, so the button
        // still says start and can be pressed again.
        m_Host.ShowMessage(Cp(QStringLiteral("Дождитесь окончания текущей операции")),
                           MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    // Kept so that Poll can ask the job for its result after the run; the runner was handed its
    // own shared pointer.
    m_Job = std::move(job);
    m_Running = true;
    m_StartStop->setText(QStringLiteral("Стоп"));
    m_Cancel->setEnabled(false);
    m_Timer->start();
}

void ConnectingDialog::Poll() {
    if (m_Runner.IsRunning()) return;
    // The wait comes before the result is read, so the worker is through with the job by then.
    // Should there be no job, the result counts as stopped.
    m_Runner.Wait();
    m_LastResult = m_Job ? m_Job->Result() : PassResult::Stopped;
    Idle();
}

void ConnectingDialog::Idle() {
    // Takes back what StartOrStop set up, so the same window can run the connection again with the
    // same setup.
    m_Timer->stop();
    m_Running = false;
    m_StartStop->setText(QStringLiteral("Старт"));
    m_Cancel->setEnabled(true);
}

void ConnectingDialog::reject() {
    if (m_Running) return;  // "Cancel" is off while the worker runs; Esc too
    QDialog::reject();
}

void ConnectingDialog::closeEvent(QCloseEvent* ev) {
    if (m_Running) {
        // The window's own close button ends up here; ignoring the event keeps the window open
        // until the job is over.
        ev->ignore();
        return;
    }
    QDialog::closeEvent(ev);
}

}  // namespace zentavo::gui
