#pragma once
// The output window of the modem data tabs: a list view over the core's
// line model (at most 501 lines, the placeholder "Нет данных"). Board jobs
// append from their worker: each call only queues the line under a short
// lock, and the interface thread takes everything queued in one go, inserts
// it as one batch, drops the oldest lines in one step and scrolls once. So a
// periodic reading that pours lines in never makes the interface thread
// wait for it, nor redraw per line.
#include <QAbstractListModel>
#include <QListView>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "modem/output_window.h"

namespace zentavo::gui {

class OutputLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Appends in order, keeping 501 lines, with one removal and one insertion.
    void AppendBatch(std::vector<std::string>&& lines);
    void RemovePlaceholder();
    void Clear();
    const COutputWindow& Window() const { return m_Window; }
    // Every row is as wide as the widest line seen (starting at 4000
    // pixels), which sets the horizontal scroll extent. True when `width`
    // raised it.
    bool TrackWidth(int width, int rowHeight);

private:
    COutputWindow m_Window;
    QSize m_RowSize;
};

class COutputWindowView : public QListView, public IOutputWindow {
    Q_OBJECT
public:
    explicit COutputWindowView(WindowKind kind, QWidget* parent = nullptr);

    // Any thread: queued, shown on the interface thread.
    void RemovePlaceholder() override;
    void AppendLine(const std::string& line) override;

    // Interface thread.
    void Flush();              // shows what is queued now
    void ClearLines();         // "Очистить окно": everything, the placeholder too
    const std::deque<std::string>& Lines();  // after a Flush
    WindowKind Kind() const { return m_Kind; }
    int Widest() const { return m_Model.Window().Widest(); }
    OutputLinesModel& Model() { return m_Model; }

protected:
    // A new font: new metrics for the rows and the width tracker.
    void changeEvent(QEvent* e) override;

private:
    void TakeMetrics();
    struct Op {
        bool removePlaceholder;
        std::string line;
    };
    Q_INVOKABLE void OnQueued();
    // The width of a line that may be wider than the widest so far, else 0.
    int Measure(const std::string& line) const;

    WindowKind m_Kind;
    OutputLinesModel m_Model;
    int m_RowHeight = 0;
    int m_MaxCharWidth = 0;

    std::mutex m_Lock;          // guards the two below
    std::vector<Op> m_Queued;
    bool m_Posted = false;
};

}  // namespace zentavo::gui
