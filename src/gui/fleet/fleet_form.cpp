#include "fleet/fleet_form.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/prompts.h"
#include "config/program_config.h"
#include "dialogs/port_entries.h"
#include "fleet/run_draft.h"
#include "fleet/fleet_table_model.h"
#include "link/link_settings.h"

namespace zentavo::gui {

namespace {

QString U8(const std::string& s) { return QString::fromStdString(s); }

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

// A file's bytes (at most `limit` of them; below 0: all); false when it
// cannot be opened (`why` says why).
bool ReadBytes(const QString& path, std::string& bytes, QString& why, qint64 limit = -1) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return false;
    }
    const QByteArray read = limit < 0 ? file.readAll() : file.read(limit);
    bytes.assign(read.constData(), static_cast<std::size_t>(read.size()));
    return true;
}

}  // namespace

FleetForm::FleetForm(const QStringList& ports, const QString& settings, const QString& phones,
                     const QString& store, QWidget* parent)
    : QWidget(parent) {
    // ---- through which modems
    m_Ports = new QListWidget(this);
    m_Ports->setObjectName(QStringLiteral("ports"));
    m_Ports->setMinimumWidth(300);
    BuildPorts();
    for (const QString& p : ports) AddPort(p, true);
    m_OtherPort = new QLineEdit(this);
    m_OtherPort->setPlaceholderText(tr("другой порт, например /dev/ttyUSB4"));
    auto* addPort = new QPushButton(tr("Добавить"), this);
    auto* portsBox = new QGroupBox(tr("Модемы (порты)"), this);
    auto* pv = new QVBoxLayout(portsBox);
    pv->addWidget(m_Ports);
    pv->addLayout(Row({m_OtherPort, addPort}));

    // ---- what to write, where it is kept
    m_Settings = new QLineEdit(settings, this);
    m_Settings->setObjectName(QStringLiteral("settingsFile"));
    m_Phones = new QLineEdit(phones, this);
    m_Phones->setObjectName(QStringLiteral("phoneList"));
    m_StorePath = new QLineEdit(store, this);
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

    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(portsBox, 2);
    top->addWidget(runBox, 3);

    connect(addPort, &QPushButton::clicked, this, [this] {
        const QString device = m_OtherPort->text().trimmed();
        if (device.isEmpty()) return;
        AddPort(device, true);
        m_OtherPort->clear();
    });
    connect(pickSettings, &QPushButton::clicked, this, &FleetForm::settingsPickClicked);
    connect(pickPhones, &QPushButton::clicked, this, &FleetForm::phonesPickClicked);
    connect(m_OpenStore, &QPushButton::clicked, this, &FleetForm::openStoreClicked);
    connect(m_Runs, &QComboBox::currentIndexChanged, this, &FleetForm::runChosen);
}

// The port dialog's entries: the machine's serial devices and those of this
// run first (modems are USB devices), then the numbered ports.
void FleetForm::BuildPorts() {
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

void FleetForm::AddPort(const QString& device, bool checked) {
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

std::vector<std::string> FleetForm::CheckedPorts() const {
    std::vector<std::string> out;
    for (int i = 0; i < m_Ports->count(); ++i)
        if (m_Ports->item(i)->checkState() == Qt::Checked)
            out.push_back(QFile::encodeName(m_Ports->item(i)->data(Qt::UserRole).toString()).toStdString());
    return out;
}

QString FleetForm::CurrentRun() const { return m_Runs->currentData().toString(); }

void FleetForm::ChooseRun(const QString& name) {
    const int at = m_Runs->findData(name);
    if (at >= 0) m_Runs->setCurrentIndex(at);
}

void FleetForm::ShowRuns(const std::vector<fleet::RunInfo>& runs) {
    bool same = runs.size() == m_RunInfos.size();
    for (std::size_t i = 0; same && i < runs.size(); ++i)
        same = runs[i].m_Name == m_RunInfos[i].m_Name && runs[i].m_Status == m_RunInfos[i].m_Status;
    m_RunInfos = runs;
    if (same) return;
    const QString keep = CurrentRun();
    const QSignalBlocker block(m_Runs);
    m_Runs->clear();
    for (const fleet::RunInfo& r : runs)
        m_Runs->addItem(QStringLiteral("%1 — %2").arg(U8(r.m_Name), FleetRunStatusText(r.m_Status)),
                        U8(r.m_Name));
    const int at = keep.isEmpty() ? -1 : m_Runs->findData(keep);
    m_Runs->setCurrentIndex(at >= 0 ? at : (m_Runs->count() > 0 ? 0 : -1));  // newest first
}

const fleet::RunInfo* FleetForm::ChosenRun() const {
    const QString run = CurrentRun();
    const fleet::RunInfo* chosen = nullptr;
    for (const fleet::RunInfo& r : m_RunInfos)
        if (U8(r.m_Name) == run) chosen = &r;
    return chosen;
}

void FleetForm::ClearRuns() {
    m_RunInfos.clear();
    m_Runs->clear();
}

fleet::RunOptions FleetForm::Options(const CProgramConfig& c) const {
    fleet::RunOptions o;
    o.m_Verify = m_Verify->isChecked();
    o.m_Snapshot = m_Snapshot->isChecked();
    o.m_MaxAttempts = m_Attempts->value();
    o.m_Canary = m_Canary->value();
    o.m_MaxFailuresPercent = m_MaxFailures->value();
    o.m_Profile = c.m_Values.ProfileType;
    // Empty: the program's own "files", wherever the run is resumed.
    if (c.SequenceFolder() != c.FilesFolder()) o.m_FilesFolder = c.SequenceFolder();
    o.m_WaitAnswer = static_cast<uint32_t>(c.m_Values.WaitAnsTime);
    o.m_WaitConnect = static_cast<uint32_t>(c.m_Values.ConnectWaitAnsTime);
    return o;
}

QString FleetForm::Draft(const CProgramConfig& config, int64_t now, fleet::RunDraft& draft) const {
    const QString typed = m_Name->text().trimmed();
    const QString settingsPath = m_Settings->text().trimmed();
    const QString phonesPath = m_Phones->text().trimmed();
    fleet::RunRequest request;
    request.m_Name = typed.toStdString();
    request.m_SettingsPath = settingsPath.toStdString();
    request.m_Options = Options(config);
    request.m_Now = now;
    // A file that cannot be read is told where its check stands: after the
    // name, the settings file before the list.
    QString settingsUnread, phonesUnread, why;
    if (settingsPath.isEmpty())
        settingsUnread = tr("Выберите файл настроек.");
    else if (!ReadBytes(settingsPath, request.m_Settings, why, static_cast<qint64>(fleet::kMaxSettingsBytes) + 1))
        settingsUnread = tr("Не удалось прочитать файл настроек %1: %2").arg(settingsPath, why);
    if (phonesPath.isEmpty())
        phonesUnread = tr("Выберите список номеров.");
    else if (!ReadBytes(phonesPath, request.m_Phones, why))
        phonesUnread = tr("Не удалось прочитать список номеров %1: %2").arg(phonesPath, why);

    draft = fleet::DraftRun(request);
    using fleet::DraftRefusal;
    if (draft.m_Refusal == DraftRefusal::Name) return tr("Имя рассылки «%1»: %2").arg(typed, U8(draft.m_Message));
    if (!settingsUnread.isEmpty()) return settingsUnread;
    if (draft.m_Refusal == DraftRefusal::NotSettings) return tr("%1 - не файл настроек.").arg(settingsPath);
    // A value a board cannot hold refuses the run before it is stored, in
    // the command line's words.
    if (draft.m_Refusal == DraftRefusal::SettingsValues) return U8(draft.m_Message);
    if (!phonesUnread.isEmpty()) return phonesUnread;
    if (draft.m_Refusal == DraftRefusal::NoPhones) return tr("В списке %1 нет ни одного номера.").arg(phonesPath);
    return {};
}

void FleetForm::ChooseSettingsFile(IPrompts& prompts) {
    const QString path = prompts.PickFile(
        false, tr("Файлы настройки модуля Nerita (*.dat);;Файлы настройки модуля Nerita (*.bin)"),
        QStringLiteral("dat"), QFileInfo(m_Settings->text()).absolutePath());
    if (!path.isEmpty()) m_Settings->setText(path);
}

void FleetForm::ChoosePhoneList(IPrompts& prompts) {
    const QString path = prompts.PickFile(false, tr("Файлы с номерами телефонов модемов (*.txt)"),
                                          QStringLiteral("txt"), QFileInfo(m_Phones->text()).absolutePath());
    if (!path.isEmpty()) m_Phones->setText(path);
}

}  // namespace zentavo::gui
