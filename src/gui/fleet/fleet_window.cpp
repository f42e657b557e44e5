#include "fleet/fleet_window.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <ctime>

#include "commands/global_commands.h"
#include "config/program_config.h"
#include "dialogs/port_entries.h"
#include "fleet/fleet_history_dialog.h"
#include "fleet/fleet_phones.h"
#include "fleet/fleet_session.h"
#include "fleet/fleet_table_model.h"
#include "fleet/sha256.h"
#include "link/link_settings.h"
#include "storage/settings_file.h"
#include "workspace.h"

namespace zentavo::gui {

using fleet::FleetEnd;
using fleet::NumberState;
using fleet::RunInfo;
using fleet::RunStatus;

namespace {

FleetStartValues& StartValues() {
    static FleetStartValues values;
    return values;
}

QString U8(const std::string& s) { return QString::fromStdString(s); }
std::string Path8(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A store as the core takes it: a server's connection string as UTF-8, a
// file's path in the system's encoding.
std::string StoreAddress8(const QString& text) {
    const std::string utf8 = text.toStdString();
    return fleet::IsServerStore(utf8) ? utf8 : Path8(text);
}

QString EndText(FleetEnd end) {
    switch (end) {
    case FleetEnd::AllDone: return QCoreApplication::translate("FleetWindow", "все номера записаны");
    case FleetEnd::BoardErrors: return QCoreApplication::translate("FleetWindow", "все номера записаны, часть плат сообщила об ошибках");
    case FleetEnd::Remaining: return QCoreApplication::translate("FleetWindow", "остались незаписанные номера");
    case FleetEnd::Stopped: return QCoreApplication::translate("FleetWindow", "остановлен");
    case FleetEnd::Halted: return QCoreApplication::translate("FleetWindow", "остановлен: превышен порог отказов");
    case FleetEnd::StoreFailed: return QCoreApplication::translate("FleetWindow", "ошибка хранилища");
    }
    return {};
}

// "1 ч 05 мин", "12 мин", "меньше минуты".
QString DurationText(int64_t seconds) {
    const int64_t minutes = (seconds + 59) / 60;
    if (minutes <= 0) return QCoreApplication::translate("FleetWindow", "0 мин");
    if (minutes < 60) return QCoreApplication::translate("FleetWindow", "%1 мин").arg(minutes);
    return QCoreApplication::translate("FleetWindow", "%1 ч %2 мин").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QPushButton* Browse(QWidget* parent) {
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setFixedWidth(32);
    return b;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) h->addWidget(w);
    return h;
}

}  // namespace

void SetFleetStartValues(const FleetStartValues& values) { StartValues() = values; }

std::string DefaultFleetRunName(int64_t unixSeconds) {
    return QDateTime::fromSecsSinceEpoch(unixSeconds)
        .toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"))
        .toStdString();
}

FleetWindow::FleetWindow(Workspace& ws, QWidget* parent)
    : QWidget(parent, Qt::Window), m_Space(ws), m_Host(this),
      m_Now([] { return static_cast<int64_t>(std::time(nullptr)); }) {
    setWindowTitle(tr("Запись в парк плат"));
    setObjectName(QStringLiteral("fleetWindow"));
    const FleetStartValues& start = StartValues();

    // ---- what to write, where, through which modems
    m_Ports = new QListWidget(this);
    m_Ports->setObjectName(QStringLiteral("ports"));
    m_Ports->setMinimumWidth(300);
    BuildPorts();
    for (const QString& p : start.m_Ports) AddPort(p, true);
    m_OtherPort = new QLineEdit(this);
    m_OtherPort->setPlaceholderText(tr("другой порт, например /dev/ttyUSB4"));
    auto* addPort = new QPushButton(tr("Добавить"), this);
    auto* portsBox = new QGroupBox(tr("Модемы (порты)"), this);
    auto* pv = new QVBoxLayout(portsBox);
    pv->addWidget(m_Ports);
    pv->addLayout(Row({m_OtherPort, addPort}));

    m_Settings = new QLineEdit(start.m_Settings, this);
    m_Settings->setObjectName(QStringLiteral("settingsFile"));
    m_Phones = new QLineEdit(start.m_PhoneList, this);
    m_Phones->setObjectName(QStringLiteral("phoneList"));
    const QString storePath = start.m_Store.isEmpty()
                                  ? U8(fleet::DefaultStorePath(ws.Config().m_ProgramFolder))
                                  : start.m_Store;
    m_StorePath = new QLineEdit(storePath, this);
    m_StorePath->setObjectName(QStringLiteral("store"));
    m_StorePath->setToolTip(tr("Файл хранилища или сервер PostgreSQL: строка соединения "
                                           "postgresql://... (пароль - из ~/.pgpass, PGPASSFILE "
                                           "или PGPASSWORD; в поле не показывается)"));
    m_OpenStore = new QPushButton(tr("Открыть"), this);
    m_Runs = new QComboBox(this);
    m_Runs->setObjectName(QStringLiteral("runs"));
    m_Runs->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_Runs->setMinimumContentsLength(30);
    m_Name = new QLineEdit(this);
    m_Name->setObjectName(QStringLiteral("runName"));
    m_Name->setPlaceholderText(tr("по дате и времени запуска"));
    auto* pickSettings = Browse(this);
    auto* pickPhones = Browse(this);

    m_Verify = new QCheckBox(tr("Проверять запись"), this);
    m_Snapshot = new QCheckBox(tr("Сохранять прежние настройки"), this);
    m_Snapshot->setToolTip(tr("Перед записью считать настройки платы и сохранить их в "
                                          "хранилище: по ним плату можно вернуть как была"));
    const fleet::RunOptions defaults;
    m_Verify->setChecked(defaults.m_Verify);
    m_Snapshot->setChecked(defaults.m_Snapshot);
    m_Attempts = new QSpinBox(this);
    m_Attempts->setRange(1, 99);
    m_Attempts->setValue(defaults.m_MaxAttempts);
    m_Canary = new QSpinBox(this);
    m_Canary->setRange(0, 100000);
    m_Canary->setValue(defaults.m_Canary);
    m_Canary->setToolTip(tr("Сначала записать столько плат и остановиться, если отказов "
                                        "больше порога; 0 - без пробы"));
    m_MaxFailures = new QSpinBox(this);
    m_MaxFailures->setRange(0, 100);
    m_MaxFailures->setSuffix(QStringLiteral(" %"));
    m_MaxFailures->setValue(defaults.m_MaxFailuresPercent);

    auto* form = new QFormLayout;
    form->addRow(tr("Файл настроек"), Row({m_Settings, pickSettings}));
    form->addRow(tr("Список номеров"), Row({m_Phones, pickPhones}));
    form->addRow(tr("Хранилище"), Row({m_StorePath, m_OpenStore}));
    form->addRow(tr("Рассылка"), m_Runs);
    form->addRow(tr("Имя новой рассылки"), m_Name);
    auto* opts = new QHBoxLayout;
    opts->setContentsMargins(0, 0, 0, 0);
    opts->addWidget(m_Verify);
    opts->addWidget(m_Snapshot);
    opts->addStretch(1);
    form->addRow(QString(), opts);
    auto* limits = new QHBoxLayout;
    limits->setContentsMargins(0, 0, 0, 0);
    limits->addWidget(new QLabel(tr("Попыток на номер"), this));
    limits->addWidget(m_Attempts);
    limits->addSpacing(12);
    limits->addWidget(new QLabel(tr("Проба"), this));
    limits->addWidget(m_Canary);
    limits->addSpacing(12);
    limits->addWidget(new QLabel(tr("Порог отказов"), this));
    limits->addWidget(m_MaxFailures);
    limits->addStretch(1);
    form->addRow(QString(), limits);
    auto* runBox = new QGroupBox(tr("Настройки рассылки"), this);
    runBox->setLayout(form);

    m_Start = new QPushButton(tr("Старт"), this);
    m_Start->setToolTip(tr("Создать рассылку из файла настроек и списка номеров и начать запись"));
    m_Stop = new QPushButton(tr("Стоп"), this);
    m_Stop->setToolTip(tr("Дописать платы, которые пишутся сейчас, и завершить звонки"));
    m_Resume = new QPushButton(tr("Продолжить"), this);
    m_Resume->setToolTip(tr("Продолжить выбранную рассылку на отмеченных модемах"));
    m_Retry = new QPushButton(tr("Повторить неудачные"), this);
    m_Retry->setToolTip(tr("Вернуть неудачным номерам выбранной рассылки их попытки"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_Start, m_Stop, m_Resume, m_Retry}) buttons->addWidget(b);
    buttons->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(portsBox, 2);
    top->addWidget(runBox, 3);

    // ---- the bar: counts, rate, time left
    auto* bar = new QHBoxLayout;
    for (NumberState s : fleet::kAllStates) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("count-") + QLatin1String(fleet::StateName(s)));
        m_CountLabels[static_cast<std::size_t>(s)] = l;
        bar->addWidget(l);
    }
    bar->addStretch(1);
    m_Rate = new QLabel(this);
    m_Rate->setObjectName(QStringLiteral("rate"));
    m_Left = new QLabel(this);
    m_Left->setObjectName(QStringLiteral("left"));
    bar->addWidget(m_Rate);
    bar->addSpacing(12);
    bar->addWidget(m_Left);
    auto* barFrame = new QFrame(this);
    barFrame->setFrameShape(QFrame::StyledPanel);
    barFrame->setLayout(bar);

    m_Filter = new QComboBox(this);
    m_Filter->setObjectName(QStringLiteral("filter"));
    m_Filter->addItem(tr("все"), -1);
    for (NumberState s : fleet::kAllStates) m_Filter->addItem(FleetStateText(s), static_cast<int>(s));
    m_Status = new QLabel(this);
    m_Status->setObjectName(QStringLiteral("status"));
    m_Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(tr("Показывать:"), this));
    filterRow->addWidget(m_Filter);
    filterRow->addSpacing(16);
    filterRow->addWidget(m_Status, 1);

    m_Model = new FleetTableModel(this);
    m_Table = new QTableView(this);
    m_Table->setObjectName(QStringLiteral("numbers"));
    m_Table->setModel(m_Model);
    m_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_Table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_Table->verticalHeader()->hide();
    m_Table->verticalHeader()->setDefaultSectionSize(m_Table->fontMetrics().height() + 6);
    QHeaderView* h = m_Table->horizontalHeader();
    h->setStretchLastSection(false);
    h->resizeSection(FleetTableModel::Phone, 150);
    h->resizeSection(FleetTableModel::State, 170);
    h->resizeSection(FleetTableModel::Modem, 150);
    h->resizeSection(FleetTableModel::Attempts, 70);
    h->setSectionResizeMode(FleetTableModel::Message, QHeaderView::Stretch);
    h->resizeSection(FleetTableModel::Time, 150);
    m_Table->setToolTip(tr("Двойной щелчок: история платы"));

    m_Log = new QListWidget(this);
    m_Log->setObjectName(QStringLiteral("log"));
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_Table);
    split->addWidget(m_Log);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(buttons);
    v->addWidget(barFrame);
    v->addLayout(filterRow);
    v->addWidget(split, 1);

    connect(addPort, &QPushButton::clicked, this, [this] {
        const QString device = m_OtherPort->text().trimmed();
        if (device.isEmpty()) return;
        AddPort(device, true);
        m_OtherPort->clear();
    });
    connect(pickSettings, &QPushButton::clicked, this, &FleetWindow::ChooseSettingsFile);
    connect(pickPhones, &QPushButton::clicked, this, &FleetWindow::ChoosePhoneList);
    connect(m_OpenStore, &QPushButton::clicked, this, [this] {
        // The field shows a server without its connection string: opened again as it was.
        const QString text = m_StorePath->text().trimmed();
        OpenStore(m_Store && text == m_StoreShown ? U8(m_StoreAddress) : text);
    });
    connect(m_Runs, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    connect(m_Filter, &QComboBox::currentIndexChanged, this, [this] {
        const int s = m_Filter->currentData().toInt();
        m_Model->SetFilter(s < 0 ? std::nullopt : std::optional(static_cast<NumberState>(s)));
    });
    connect(m_Start, &QPushButton::clicked, this, [this] { StartRun(); });
    connect(m_Stop, &QPushButton::clicked, this, &FleetWindow::StopRun);
    connect(m_Resume, &QPushButton::clicked, this, [this] { ResumeRun(); });
    connect(m_Retry, &QPushButton::clicked, this, &FleetWindow::RetryFailed);
    connect(m_Table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenHistory(index.row()); });

    // The store is read again once a second: runs of other processes show too.
    m_Timer = new QTimer(this);
    m_Timer->setInterval(1000);
    connect(m_Timer, &QTimer::timeout, this, &FleetWindow::Refresh);
    m_Timer->start();

    resize(1100, 760);
    OpenStore(storePath);
}

FleetWindow::~FleetWindow() {
    // Before the host goes: the session's last hand-overs land in it.
    m_Session.reset();
}

void FleetWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Refresh();
}

void FleetWindow::SetClock(std::function<int64_t()> now) {
    m_Now = std::move(now);
    ShowProgress();
}

// The port dialog's entries: the machine's serial devices and those of this
// run first (modems are USB devices), then the numbered ports.
void FleetWindow::BuildPorts() {
    QComboBox entries;
    AddPortEntries(&entries);
    std::vector<QListWidgetItem*> numbered;
    for (int i = 0; i < entries.count(); ++i) {
        QString device;
        if (i < kComPortCount) {
            LinkSettings s;
            s.ComPort = i + 1;
            device = U8(DevicePath(s));
        } else {
            device = DeviceOfEntry(entries.itemText(i));
        }
        auto* item = new QListWidgetItem(entries.itemText(i));
        item->setData(Qt::UserRole, device);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        const QVariant tip = entries.itemData(i, Qt::ToolTipRole);
        item->setToolTip(tip.isValid() ? tip.toString() : device);
        const QVariant fg = entries.itemData(i, Qt::ForegroundRole);
        if (fg.isValid()) item->setForeground(fg.value<QColor>());
        if (i < kComPortCount)
            numbered.push_back(item);
        else
            m_Ports->addItem(item);
    }
    for (QListWidgetItem* item : numbered) m_Ports->addItem(item);
}

void FleetWindow::AddPort(const QString& device, bool checked) {
    for (int i = 0; i < m_Ports->count(); ++i) {
        QListWidgetItem* item = m_Ports->item(i);
        if (item->data(Qt::UserRole).toString() == device) {
            if (checked) item->setCheckState(Qt::Checked);
            return;
        }
    }
    auto* item = new QListWidgetItem(device);
    item->setData(Qt::UserRole, device);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // Beside the other devices, ahead of the numbered ports.
    int at = 0;
    while (at < m_Ports->count() && !m_Ports->item(at)->text().startsWith(QStringLiteral("COM"))) ++at;
    m_Ports->insertItem(at, item);
}

std::vector<std::string> FleetWindow::CheckedPorts() const {
    std::vector<std::string> out;
    for (int i = 0; i < m_Ports->count(); ++i)
        if (m_Ports->item(i)->checkState() == Qt::Checked)
            out.push_back(Path8(m_Ports->item(i)->data(Qt::UserRole).toString()));
    return out;
}

bool FleetWindow::OpenStore(const QString& path) {
    if (Running()) return false;
    std::string error;
    const std::string address = StoreAddress8(path);
    std::unique_ptr<fleet::IFleetStore> store = fleet::OpenFleetStore(address, error);
    if (!store) {
        m_Store.reset();
        m_StoreAddress.clear();
        m_StoreShown.clear();
        // A connection string may hold a password: it leaves the field.
        if (fleet::IsServerStore(address)) m_StorePath->clear();
        m_RunInfos.clear();
        m_Runs->clear();
        m_Model->SetRows({});
        m_Status->setText(U8(error));
        Refuse(tr("Не удалось открыть хранилище: %1").arg(U8(error)));
        UpdateButtons();
        return false;
    }
    // A server is shown as the store names it, never by its connection string.
    m_StoreShown = fleet::IsServerStore(address) ? U8(store->Where()) : path;
    m_StoreAddress = address;
    m_Store = std::move(store);
    m_StorePath->setText(m_StoreShown);
    m_RunInfos.clear();
    Refresh();
    return true;
}

QString FleetWindow::CurrentRun() const { return m_Runs->currentData().toString(); }

void FleetWindow::ChooseRun(const QString& name) {
    const int at = m_Runs->findData(name);
    if (at >= 0) m_Runs->setCurrentIndex(at);
}

void FleetWindow::UpdateRunList(const std::vector<RunInfo>& runs) {
    bool same = runs.size() == m_RunInfos.size();
    for (std::size_t i = 0; same && i < runs.size(); ++i)
        same = runs[i].m_Name == m_RunInfos[i].m_Name && runs[i].m_Status == m_RunInfos[i].m_Status;
    m_RunInfos = runs;
    if (same) return;
    const QString keep = CurrentRun();
    const QSignalBlocker block(m_Runs);
    m_Runs->clear();
    for (const RunInfo& r : runs)
        m_Runs->addItem(QStringLiteral("%1 — %2").arg(U8(r.m_Name), FleetRunStatusText(r.m_Status)),
                        U8(r.m_Name));
    const int at = keep.isEmpty() ? -1 : m_Runs->findData(keep);
    m_Runs->setCurrentIndex(at >= 0 ? at : (m_Runs->count() > 0 ? 0 : -1));  // newest first
}

void FleetWindow::Refresh() {
    // A closed window reads nothing until it is shown again.
    if (!isVisible() && !Running()) return;
    if (!m_Store) {
        UpdateButtons();
        return;
    }
    std::string error;
    std::vector<RunInfo> runs;
    std::vector<fleet::NumberRow> rows;
    if (!m_Store->ListRuns(runs, error)) {
        // The store may be busy with a writer for a moment: say so, try again next second.
        m_Status->setText(U8(error));
        return;
    }
    UpdateRunList(runs);
    const QString run = CurrentRun();
    if (!run.isEmpty() && !m_Store->Numbers(run.toStdString(), rows, error)) {
        m_Status->setText(U8(error));
        return;
    }
    m_Model->SetRows(std::move(rows));
    QString status;
    for (const RunInfo& r : m_RunInfos)
        if (U8(r.m_Name) == run)
            status = tr("Рассылка «%1»: %2; файл настроек %3")
                         .arg(run, FleetRunStatusText(r.m_Status), U8(r.m_SettingsName));
    if (Running()) status += tr("; работает в этом окне");
    m_Status->setText(status);
    ShowProgress();
    UpdateButtons();
}

void FleetWindow::ShowProgress() {
    int maxAttempts = fleet::RunOptions{}.m_MaxAttempts;
    const QString run = CurrentRun();
    for (const RunInfo& r : m_RunInfos)
        if (U8(r.m_Name) == run) maxAttempts = r.m_Options.m_MaxAttempts;
    m_Progress = MeasureProgress(m_Model->AllRows(), maxAttempts, m_Now());
    for (NumberState s : fleet::kAllStates) {
        const int n = m_Progress.m_Counts.Of(s);
        CountLabel(s)->setText(QStringLiteral("%1: %2").arg(FleetStateText(s)).arg(n));
        CountLabel(s)->setEnabled(n > 0);  // the states that hold numbers stand out
    }
    m_Rate->setText(m_Progress.m_PerHour
                        ? tr("плат в час: %1").arg(std::lround(*m_Progress.m_PerHour))
                        : tr("плат в час: —"));
    if (!m_Progress.m_SecondsLeft)
        m_Left->setText(tr("осталось: —"));
    else if (*m_Progress.m_SecondsLeft == 0)
        m_Left->setText(tr("осталось: 0"));
    else
        m_Left->setText(tr("осталось: ≈ %1").arg(DurationText(*m_Progress.m_SecondsLeft)));
}

void FleetWindow::UpdateButtons() {
    const bool store = m_Store != nullptr;
    const bool chosen = store && !CurrentRun().isEmpty();
    RunStatus status = RunStatus::Finished;
    for (const RunInfo& r : m_RunInfos)
        if (U8(r.m_Name) == CurrentRun()) status = r.m_Status;
    m_Start->setEnabled(store && !Running());
    m_Resume->setEnabled(chosen && !Running());
    // A run of another process is stopped through the store, as `fleet stop` does.
    m_Stop->setEnabled(Running() ? !m_Session->StopRequested() : chosen && status == RunStatus::Active);
    m_Retry->setEnabled(chosen && m_Progress.m_Counts.Of(NumberState::Failed) > 0);
    m_OpenStore->setEnabled(!Running());
    m_StorePath->setEnabled(!Running());
}

void FleetWindow::Refuse(const QString& text) {
    m_Space.Prompts().Message(text, MsgIcon::Warning, MsgButtons::Ok, windowTitle());
}

void FleetWindow::AppendLog(const QString& line) {
    m_Log->addItem(QDateTime::fromSecsSinceEpoch(m_Now()).toString(QStringLiteral("HH:mm:ss  ")) + line);
    m_Log->scrollToBottom();
}

fleet::RunOptions FleetWindow::OptionsFromControls() const {
    fleet::RunOptions o;
    o.m_Verify = m_Verify->isChecked();
    o.m_Snapshot = m_Snapshot->isChecked();
    o.m_MaxAttempts = m_Attempts->value();
    o.m_Canary = m_Canary->value();
    o.m_MaxFailuresPercent = m_MaxFailures->value();
    const CProgramConfig& c = m_Space.Config();
    o.m_Profile = c.m_Values.ProfileType;
    // Empty: the program's own "files", wherever the run is resumed.
    if (c.SequenceFolder() != c.FilesFolder()) o.m_FilesFolder = c.SequenceFolder();
    o.m_WaitAnswer = static_cast<uint32_t>(c.m_Values.WaitAnsTime);
    o.m_WaitConnect = static_cast<uint32_t>(c.m_Values.ConnectWaitAnsTime);
    return o;
}

void FleetWindow::ChooseSettingsFile() {
    const QString path = m_Space.Prompts().PickFile(
        false, tr("Файлы настройки модуля Nerita (*.dat);;Файлы настройки модуля Nerita (*.bin)"),
        QStringLiteral("dat"), QFileInfo(m_Settings->text()).absolutePath());
    if (!path.isEmpty()) m_Settings->setText(path);
}

void FleetWindow::ChoosePhoneList() {
    const QString path = m_Space.Prompts().PickFile(
        false, tr("Файлы с номерами телефонов модемов (*.txt)"), QStringLiteral("txt"),
        QFileInfo(m_Phones->text()).absolutePath());
    if (!path.isEmpty()) m_Phones->setText(path);
}

bool FleetWindow::StartRun() {
    if (Running() || !m_Store) return false;
    if (CheckedPorts().empty()) {
        Refuse(tr("Отметьте порты модемов, через которые звонить."));
        return false;
    }
    const QString typed = m_Name->text().trimmed();
    if (!typed.isEmpty()) {
        const std::string problem = fleet::RunNameProblem(typed.toStdString());
        if (!problem.empty()) {
            Refuse(tr("Имя рассылки «%1»: %2").arg(typed, U8(problem)));
            return false;
        }
    }
    const QString settingsPath = m_Settings->text().trimmed();
    if (settingsPath.isEmpty()) {
        Refuse(tr("Выберите файл настроек."));
        return false;
    }
    QFile file(settingsPath);
    if (!file.open(QIODevice::ReadOnly)) {
        Refuse(tr("Не удалось прочитать файл настроек %1: %2").arg(settingsPath, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    const std::string settings(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (settings.empty() || (!IsBinSettingsPath(Path8(settingsPath)) && !HoldsSettingsSection(settings))) {
        Refuse(tr("%1 - не файл настроек.").arg(settingsPath));
        return false;
    }
    const QString phonesPath = m_Phones->text().trimmed();
    if (phonesPath.isEmpty()) {
        Refuse(tr("Выберите список номеров."));
        return false;
    }
    QFile phoneFile(phonesPath);
    if (!phoneFile.open(QIODevice::ReadOnly)) {
        Refuse(tr("Не удалось прочитать список номеров %1: %2").arg(phonesPath, phoneFile.errorString()));
        return false;
    }
    const QByteArray phoneBytes = phoneFile.readAll();
    fleet::FleetPhones list = fleet::ReadFleetPhones(
        std::string_view(phoneBytes.constData(), static_cast<std::size_t>(phoneBytes.size())));
    std::vector<std::string> phones = std::move(list.m_Phones);
    QStringList refused;
    for (const fleet::RefusedLine& r : list.m_Refused) refused << U8(fleet::RefusedLineText(r));
    if (phones.empty()) {
        Refuse(tr("В списке %1 нет ни одного номера.").arg(phonesPath));
        return false;
    }
    if (!refused.isEmpty()) {
        const QString text = tr("Эти строки списка номеров не приняты:\n%1\n\n"
                                            "Начать запись без них?")
                                 .arg(refused.join(QLatin1Char('\n')));
        if (m_Space.Prompts().Message(text, MsgIcon::Question, MsgButtons::OkCancel, windowTitle()) !=
            MsgResult::Ok)
            return false;
    }

    RunInfo info;
    const int64_t now = m_Now();
    info.m_Name = typed.isEmpty() ? DefaultFleetRunName(now) : typed.toStdString();
    info.m_SettingsName = QFileInfo(settingsPath).fileName().toStdString();
    info.m_Settings = settings;
    info.m_SettingsSha256 = fleet::Sha256Hex(settings);
    info.m_Options = OptionsFromControls();
    info.m_Status = RunStatus::Active;
    info.m_Created = now;
    std::string error;
    if (!m_Store->CreateRun(info, phones, error)) {
        Refuse(error.empty() ? tr("Рассылка «%1» уже есть в хранилище.").arg(U8(info.m_Name))
                             : U8(error));
        return false;
    }
    m_Name->clear();
    Refresh();
    ChooseRun(U8(info.m_Name));
    AppendLog(tr("Рассылка «%1»: %n номеров, файл настроек %2", nullptr, static_cast<int>(phones.size()))
                  .arg(U8(info.m_Name), U8(info.m_SettingsName)));
    return Work(U8(info.m_Name));
}

bool FleetWindow::ResumeRun() {
    const QString run = CurrentRun();
    if (Running() || !m_Store || run.isEmpty()) return false;
    if (CheckedPorts().empty()) {
        Refuse(tr("Отметьте порты модемов, через которые звонить."));
        return false;
    }
    // The pool makes the run active again.
    return Work(run);
}

bool FleetWindow::Work(const QString& run) {
    const std::vector<std::string> ports = CheckedPorts();
    std::string error;
    std::unique_ptr<fleet::IFleetStore> store = fleet::OpenFleetStore(m_StoreAddress, error);
    if (!store) {
        Refuse(tr("Не удалось открыть хранилище: %1").arg(U8(error)));
        return false;
    }
    // From the pool's threads: handed over, never a widget touched there.
    FleetSession::Hooks hooks;
    hooks.attempt = [this](const fleet::AttemptRecord& r) {
        m_Host.Post([this, r] {
            QString line = tr("%1 через %2: %3")
                               .arg(U8(r.m_Phone), U8(r.m_Modem), FleetStateAndReason(r.m_Result, r.m_Reason));
            if (!r.m_Message.empty()) line += QStringLiteral(" - ") + FleetMessageText(r.m_Message);
            AppendLog(line);
            Refresh();
        });
    };
    hooks.note = [this](const std::string& line) { m_Host.Post([this, line] { AppendLog(U8(line)); }); };
    hooks.ended = [this](FleetEnd end) { m_Host.Post([this, end] { Ended(end); }); };
    m_Session = std::make_unique<FleetSession>(std::move(store), run.toStdString(), std::move(hooks));
    fleet::FleetPool& pool = m_Session->Pool();
    pool.m_Ports = ports;
    pool.m_Link = m_Space.CurrentLink();
    pool.m_ProgramFolder = m_Space.Config().m_ProgramFolder;
    pool.m_ProfileFile = m_Space.CurrentProfile().m_ProfileFileName;
    if (m_PoolSetup) m_PoolSetup(pool);
    m_Session->Start();
    AppendLog(tr("Рассылка «%1»: запись через %n модем(а/ов)", nullptr, static_cast<int>(ports.size())).arg(run));
    Refresh();
    return true;
}

void FleetWindow::StopRun() {
    if (Running()) {
        m_Session->RequestStop();
        AppendLog(tr("Остановка: платы, которые пишутся, будут дописаны"));
        UpdateButtons();
        return;
    }
    const QString run = CurrentRun();
    if (!m_Store || run.isEmpty()) return;
    std::string error;
    if (!m_Store->SetRunStatus(run.toStdString(), RunStatus::StopRequested, error)) {
        Refuse(U8(error));
        return;
    }
    AppendLog(tr("Рассылка «%1»: запрошена остановка").arg(run));
    Refresh();
}

void FleetWindow::RetryFailed() {
    const QString run = CurrentRun();
    if (!m_Store || run.isEmpty()) return;
    std::string error;
    if (!m_Store->RetryFailed(run.toStdString(), m_Now(), error)) {
        Refuse(U8(error));
        return;
    }
    AppendLog(tr("Рассылка «%1»: неудачным номерам возвращены попытки").arg(run));
    Refresh();
}

void FleetWindow::Ended(FleetEnd end) {
    if (!m_Session) return;
    const QString run = U8(m_Session->RunName());
    m_Session->Join();
    m_Session.reset();
    AppendLog(tr("Рассылка «%1»: %2").arg(run, EndText(end)));
    Refresh();
    emit runEnded(static_cast<int>(end));
}

void FleetWindow::OpenHistory(int row) {
    const fleet::NumberRow* r = m_Model->RowAt(row);
    if (!r || !m_Store) return;
    const std::string phone = r->m_Phone;
    std::vector<fleet::AttemptRecord> records;
    std::string error;
    if (!m_Store->History(phone, records, error)) {
        Refuse(U8(error));
        return;
    }
    FleetHistoryDialog dlg(U8(phone), std::move(records), this);
    m_Space.Prompts().RunDialog(dlg);
}

// ---- the menu command ---------------------------------------------------------------

void FleetWindowCmd(GlobalContext& c) {
    auto* w = c.parent->findChild<FleetWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!w) w = new FleetWindow(c.ws, c.parent);
    w->show();
    w->raise();
    w->activateWindow();
}

}  // namespace zentavo::gui
