#pragma once
// "Запись в парк плат": a settings file written into many remote boards over
// several external modems at once, kept in the fleet store. The window
// chooses the ports, the settings file, the phone list and the store; it
// starts, stops and resumes runs and gives failed numbers their attempts
// back. Its table follows the store once a second (a store object of its
// own), so a run worked by zentavo-cli on the same store shows here too.
// A run started here is worked by the pool on a thread of its own
// (FleetSession); what the pool tells reaches the window through its host.
//
// Its parts: the form (fleet_form.h), the counts bar (fleet_counts_bar.h)
// and the run's table over the log (fleet_run_table.h); the window holds
// the store, the buttons and the session, and keeps the parts in step.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fleet/fleet_counts_bar.h"
#include "fleet/fleet_form.h"
#include "fleet/fleet_pool.h"
#include "fleet/fleet_progress.h"
#include "fleet/fleet_run_table.h"
#include "fleet/fleet_store.h"
#include "gui_host.h"
#include "workspace.h"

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

// Values that fleet windows opened from now on show over the workspace's
// start values (tests); empty values: the workspace's again.
void SetFleetStartValues(const FleetStartValues& values);

class FleetWindow : public QWidget {
    Q_OBJECT
public:
    // `ws` is used on the interface thread only, while the frame lives.
    FleetWindow(Workspace& ws, QWidget* parent = nullptr);
    // A run worked here is stopped and waited for.
    ~FleetWindow() override;

    // The parts, for the tests.
    QListWidget* Ports() const { return m_Form->Ports(); }
    QLineEdit* SettingsField() const { return m_Form->SettingsField(); }
    QLineEdit* PhonesField() const { return m_Form->PhonesField(); }
    QLineEdit* StoreField() const { return m_Form->StoreField(); }
    QLineEdit* NameField() const { return m_Form->NameField(); }
    QComboBox* RunList() const { return m_Form->RunList(); }
    QComboBox* StateFilter() const { return m_Table->StateFilter(); }
    QTableView* Table() const { return m_Table->Table(); }
    FleetTableModel* Model() const { return m_Table->Model(); }
    QLabel* CountLabel(fleet::NumberState s) const { return m_Bar->CountLabel(s); }
    QLabel* RateLabel() const { return m_Bar->RateLabel(); }
    QLabel* LeftLabel() const { return m_Bar->LeftLabel(); }
    QLabel* StatusLabel() const { return m_Table->StatusLabel(); }
    QListWidget* Log() const { return m_Table->Log(); }
    QPushButton* StartButton() const { return m_Start; }
    QPushButton* StopButton() const { return m_Stop; }
    QPushButton* ResumeButton() const { return m_Resume; }
    QPushButton* RetryButton() const { return m_Retry; }
    QCheckBox* VerifyBox() const { return m_Form->VerifyBox(); }
    QCheckBox* SnapshotBox() const { return m_Form->SnapshotBox(); }
    QSpinBox* AttemptsBox() const { return m_Form->AttemptsBox(); }
    QSpinBox* CanaryBox() const { return m_Form->CanaryBox(); }
    QSpinBox* MaxFailuresBox() const { return m_Form->MaxFailuresBox(); }

    // The clock of the rate and the time left (Unix seconds); tests fix it.
    void SetClock(std::function<int64_t()> now);
    // Changes the pool of each run before it starts (tests shorten its waits).
    void SetPoolSetup(std::function<void(fleet::FleetPool&)> setup) { m_PoolSetup = std::move(setup); }
    // The store the window reads (and creates runs in); false after a box.
    bool OpenStore(const QString& path);
    // Reads the runs and the chosen run's numbers again (the timer's work).
    void Refresh();
    // Adds a port to the list (a device path), checked or not.
    void AddPort(const QString& device, bool checked) { m_Form->AddPort(device, checked); }
    std::vector<std::string> CheckedPorts() const { return m_Form->CheckedPorts(); }
    // The run chosen in the list; empty: none.
    QString CurrentRun() const { return m_Form->CurrentRun(); }
    void ChooseRun(const QString& name) { m_Form->ChooseRun(name); }
    // The last figures shown.
    const FleetProgress& Progress() const { return m_Progress; }

    // The buttons' work; false when nothing started (a box says why).
    bool StartRun();
    bool ResumeRun();
    void StopRun();
    void RetryFailed();
    void ChooseSettingsFile() { m_Form->ChooseSettingsFile(m_Space.Prompts()); }
    void ChoosePhoneList() { m_Form->ChoosePhoneList(m_Space.Prompts()); }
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
    void ShowProgress();
    void UpdateButtons();
    bool Work(const QString& run);
    void Ended(fleet::FleetEnd end);
    void AppendLog(const QString& line);
    void Refuse(const QString& text);

    Workspace& m_Space;
    GuiHost m_Host;  // the session's hand-over; lives as long as the window
    std::function<int64_t()> m_Now;
    std::function<void(fleet::FleetPool&)> m_PoolSetup;
    std::unique_ptr<fleet::IFleetStore> m_Store;
    std::unique_ptr<FleetSession> m_Session;
    FleetProgress m_Progress;
    std::string m_StoreAddress;  // the open store's path or connection string (never shown)
    QString m_StoreShown;        // what the field shows of it

    FleetForm* m_Form = nullptr;
    QPushButton* m_Start = nullptr;
    QPushButton* m_Stop = nullptr;
    QPushButton* m_Resume = nullptr;
    QPushButton* m_Retry = nullptr;
    FleetCountsBar* m_Bar = nullptr;
    FleetRunTable* m_Table = nullptr;
    QTimer* m_Timer = nullptr;
};

}  // namespace zentavo::gui
