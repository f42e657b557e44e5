#pragma once
// "Интегральный буфер": the records of the board's integral buffer, read
// once ("Читать", the toolbar's "Читать всё") or periodically ("Читать все",
// the toolbar's "Периодически считывать всё"). The periodic command starts
// the reading and, pressed again, asks it to stop: it stays the one board
// command enabled while the reading runs.
#include "modem/clock.h"
#include "modem/integral_reader.h"
#include "pages/output_page.h"

namespace zentavo::gui {

class CIntegralBufferPage : public COutputPage {
    Q_OBJECT
public:
    CIntegralBufferPage(Workspace& ws, QWidget* parent);
    QString TabText() const override { return tr("Интегральный буфер"); }
    void AddEnableState(EnableState& s) const override;

    // The period and the logging choice from the configuration; a running
    // reading takes a new period at its next pause.
    void ApplyPeriodicSettings();
    // The periodic flag and settings the reading worker shares.
    IntegralReadingState& State() { return m_State; }
    // Where a reading waits: a test may replace it.
    void SetClock(IClock* clock) { m_Clock = clock; }

private:
    void Read(bool periodic);
    IntegralReadingState m_State;
    SystemClock m_SystemClock;
    IClock* m_Clock = &m_SystemClock;
};

}  // namespace zentavo::gui
