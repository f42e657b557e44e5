#pragma once
// "Запись в парк плат": a settings file written into many remote boards over
// several external modems at once, kept in the fleet store. The window
// chooses the ports, the settings file, the phone list and the store; it
// starts, stops and resumes runs and gives failed numbers their attempts
// back. Its table follows the store once a second (a store object of its
// own), so a run worked by zentavo-cli on the same store shows here too.
// A run started here is worked by the pool on a thread of its own
// (FleetSession); what the pool tells reaches the window through its host.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fleet/fleet_pool.h"
#include "fleet/fleet_progress.h"
#include "fleet/fleet_store.h"
#include "gui_host.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;

namespace zentavo::gui {

class FleetSession;
class FleetTableModel;
class Workspace;

// What the window offers when it first opens, beyond the program's own
// defaults: the demonstration's modem ports (checked), phone list,
// settings file and store.
struct FleetStartValues {
    QStringList m_Ports;
    QString m_PhoneList;
    QString m_Settings;
    QString m_Store;
};
void SetFleetStartValues(const FleetStartValues& values);

class FleetWindow : public QWidget {
    Q_OBJECT
public:
    // `ws` is used on the interface thread only, while the frame lives.
    FleetWindow(Workspace& ws, QWidget* parent = nullptr);
    // A run worked here is stopped and waited for.
    ~FleetWindow() override;

    // The parts, for the tests.
    QListWidget* Ports() const { return m_Ports; }
    QLineEdit* SettingsField() const { return m_Settings; }
    QLineEdit* PhonesField() const { return m_Phones; }
    QLineEdit* StoreField() const { return m_StorePath; }
    QLineEdit* NameField() const { return m_Name; }
    QComboBox* RunList() const { return m_Runs; }
    QComboBox* StateFilter() const { return m_Filter; }
    QTableView* Table() const { return m_Table; }
    FleetTableModel* Model() const { return m_Model; }
    QLabel* CountLabel(fleet::NumberState s) const { return m_CountLabels[static_cast<std::size_t>(s)]; }
    QLabel* RateLabel() const { return m_Rate; }
    QLabel* LeftLabel() const { return m_Left; }
    QLabel* StatusLabel() const { return m_Status; }
    QListWidget* Log() const { return m_Log; }
    QPushButton* StartButton() const { return m_Start; }
    QPushButton* StopButton() const { return m_Stop; }
    QPushButton* ResumeButton() const { return m_Resume; }
    QPushButton* RetryButton() const { return m_Retry; }
    QCheckBox* VerifyBox() const { return m_Verify; }
    QCheckBox* SnapshotBox() const { return m_Snapshot; }
    QSpinBox* AttemptsBox() const { return m_Attempts; }
    QSpinBox* CanaryBox() const { return m_Canary; }
    QSpinBox* MaxFailuresBox() const { return m_MaxFailures; }

    // The clock of the rate and the time left (Unix seconds); tests fix it.
    void SetClock(std::function<int64_t()> now);
    // Changes the pool of each run before it starts (tests shorten its waits).
    void SetPoolSetup(std::function<void(fleet::FleetPool&)> setup) { m_PoolSetup = std::move(setup); }
    // The store the window reads (and creates runs in); false after a box.
    bool OpenStore(const QString& path);
    // Reads the runs and the chosen run's numbers again (the timer's work).
    void Refresh();
    // Adds a port to the list (a device path), checked or not.
    void AddPort(const QString& device, bool checked);
    std::vector<std::string> CheckedPorts() const;
    // The run chosen in the list; empty: none.
    QString CurrentRun() const;
    void ChooseRun(const QString& name);
    // The last figures shown.
    const FleetProgress& Progress() const { return m_Progress; }

    // The buttons' work; false when nothing started (a box says why).
    bool StartRun();
    bool ResumeRun();
    void StopRun();
    void RetryFailed();
    void ChooseSettingsFile();
    void ChoosePhoneList();
    // The history of the phone in a table row, in a modal dialog.
    void OpenHistory(int row);
    // A run is worked from this window.
    bool Running() const { return m_Session != nullptr; }

protected:
    void showEvent(QShowEvent* e) override;

signals:
    // A run worked here has ended (after its thread was joined).
    void runEnded(int end);

private:
    void BuildPorts();
    void UpdateRunList(const std::vector<fleet::RunInfo>& runs);
    void ShowProgress();
    void UpdateButtons();
    bool Work(const QString& run);
    void Ended(fleet::FleetEnd end);
    void AppendLog(const QString& line);
    void Refuse(const QString& text);
    fleet::RunOptions OptionsFromControls() const;

    Workspace& m_Space;
    GuiHost m_Host;  // the session's hand-over; lives as long as the window
    std::function<int64_t()> m_Now;
    std::function<void(fleet::FleetPool&)> m_PoolSetup;
    std::unique_ptr<fleet::IFleetStore> m_Store;
    std::unique_ptr<FleetSession> m_Session;
    std::vector<fleet::RunInfo> m_RunInfos;  // as last listed
    FleetProgress m_Progress;

    QListWidget* m_Ports = nullptr;
    QLineEdit* m_OtherPort = nullptr;
    QLineEdit* m_Settings = nullptr;
    QLineEdit* m_Phones = nullptr;
    QLineEdit* m_StorePath = nullptr;
    std::string m_StoreAddress;  // the open store's path or connection string (never shown)
    QString m_StoreShown;        // what the field shows of it
    QPushButton* m_OpenStore = nullptr;
    QComboBox* m_Runs = nullptr;
    QLineEdit* m_Name = nullptr;
    QCheckBox* m_Verify = nullptr;
    QCheckBox* m_Snapshot = nullptr;
    QSpinBox* m_Attempts = nullptr;
    QSpinBox* m_Canary = nullptr;
    QSpinBox* m_MaxFailures = nullptr;
    QPushButton* m_Start = nullptr;
    QPushButton* m_Stop = nullptr;
    QPushButton* m_Resume = nullptr;
    QPushButton* m_Retry = nullptr;
    std::array<QLabel*, fleet::kStateCount> m_CountLabels{};
    QLabel* m_Rate = nullptr;
    QLabel* m_Left = nullptr;
    QLabel* m_Status = nullptr;
    QComboBox* m_Filter = nullptr;
    QTableView* m_Table = nullptr;
    FleetTableModel* m_Model = nullptr;
    QListWidget* m_Log = nullptr;
    QTimer* m_Timer = nullptr;
};

// The name a run gets when none is typed: its start, "2026-12-14_20-47-04".
std::string DefaultFleetRunName(int64_t unixSeconds);

}  // namespace zentavo::gui
