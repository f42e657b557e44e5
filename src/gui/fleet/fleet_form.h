#pragma once
// The fleet window's form: the modems (ports) to call through, and what a
// new run is made of and where it is kept: the settings file, the phone
// list, the store, the run chosen, the new run's name and its options.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "fleet/fleet_types.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace zentavo {
class CProgramConfig;
}
namespace zentavo::fleet {
struct RunDraft;
}

namespace zentavo::gui {

class IPrompts;

class FleetForm : public QWidget {
    Q_OBJECT
public:
    // The ports checked at first; the three fields as they start.
    FleetForm(const QStringList& ports, const QString& settings, const QString& phones,
              const QString& store, QWidget* parent);

    QListWidget* Ports() const { return m_Ports; }
    QLineEdit* SettingsField() const { return m_Settings; }
    QLineEdit* PhonesField() const { return m_Phones; }
    QLineEdit* StoreField() const { return m_StorePath; }
    QPushButton* OpenStoreButton() const { return m_OpenStore; }
    QLineEdit* NameField() const { return m_Name; }
    QComboBox* RunList() const { return m_Runs; }
    QCheckBox* VerifyBox() const { return m_Verify; }
    QCheckBox* SnapshotBox() const { return m_Snapshot; }
    QSpinBox* AttemptsBox() const { return m_Attempts; }
    QSpinBox* CanaryBox() const { return m_Canary; }
    QSpinBox* MaxFailuresBox() const { return m_MaxFailures; }

    // Adds a port to the list (a device path), checked or not.
    void AddPort(const QString& device, bool checked);
    // The checked ports' devices, in the system's encoding.
    std::vector<std::string> CheckedPorts() const;

    // The run chosen in the list; empty: none.
    QString CurrentRun() const;
    void ChooseRun(const QString& name);
    // The runs as the store lists them (newest first), the choice kept;
    // the list is built again only when a name or a status changed.
    void ShowRuns(const std::vector<fleet::RunInfo>& runs);
    const std::vector<fleet::RunInfo>& Runs() const { return m_RunInfos; }
    // The chosen run as last listed; null: none.
    const fleet::RunInfo* ChosenRun() const;
    // The list is built again at the next ShowRuns (another store).
    void ForgetRuns() { m_RunInfos.clear(); }
    // No store: no runs.
    void ClearRuns();

    // A new run's options: the boxes, and the call options of the
    // configuration (the profile, the sequence files, the waits).
    fleet::RunOptions Options(const CProgramConfig& config) const;

    // A new run drafted from the fields, checked as zentavo-cli's fleet
    // start checks it (fleet/run_draft.h), created at `now`; empty, or the
    // text of the box that says why not.
    QString Draft(const CProgramConfig& config, int64_t now, fleet::RunDraft& draft) const;

    // The file dialogs of the two "..." buttons.
    void ChooseSettingsFile(IPrompts& prompts);
    void ChoosePhoneList(IPrompts& prompts);

signals:
    void openStoreClicked();
    void runChosen();
    void settingsPickClicked();
    void phonesPickClicked();

private:
    void BuildPorts();

    std::vector<fleet::RunInfo> m_RunInfos;  // as last listed
    QListWidget* m_Ports = nullptr;
    QLineEdit* m_OtherPort = nullptr;
    QLineEdit* m_Settings = nullptr;
    QLineEdit* m_Phones = nullptr;
    QLineEdit* m_StorePath = nullptr;
    QPushButton* m_OpenStore = nullptr;
    QComboBox* m_Runs = nullptr;
    QLineEdit* m_Name = nullptr;
    QCheckBox* m_Verify = nullptr;
    QCheckBox* m_Snapshot = nullptr;
    QSpinBox* m_Attempts = nullptr;
    QSpinBox* m_Canary = nullptr;
    QSpinBox* m_MaxFailures = nullptr;
};

}  // namespace zentavo::gui
